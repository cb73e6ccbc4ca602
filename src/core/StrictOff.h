#pragma once
// Clears a stream's strictness for the length of an operation that expects to come up
// short, and gives the stream its strictness back however the operation ends.
#include "core/Streams.h"

namespace vellumix {

class TStrictOff {
public:
    explicit TStrictOff(TBaseStream& Stream) : FStream(Stream), FWasStrict(Stream.Strict) { FStream.SetStrict(false); }
    ~TStrictOff() { FStream.SetStrict(FWasStrict); }
    TStrictOff(const TStrictOff&) = delete;
    TStrictOff& operator=(const TStrictOff&) = delete;

private:
    TBaseStream& FStream;
    bool FWasStrict;
};

}  // namespace vellumix
