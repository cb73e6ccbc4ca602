#pragma once
// What every fuzz target shares: the line between an answered error and a finding, and the
// stream the input is read from.
#include <cstddef>
#include <cstdint>

#include "core/Exceptions.h"
#include "core/MemStream.h"

namespace vellumix::fuzz {

// Runs a reader on hostile bytes. Its own error messages are the answer we want; anything
// else escaping (a foreign exception, a crash, a sanitizer report) is a finding.
template <class Reader>
void AnswersWithItsErrors(Reader&& Read) {
    try {
        Read();
    } catch (const Exception&) {
    }
}

// Puts the input into an empty stream, to be read from its start as strictly as files are.
inline void Fill(TMemStream& Stream, const uint8_t* Data, size_t Size) {
    if (Size > 0) Stream.Write(Data, static_cast<int32_t>(Size));
    Stream.Seek(0);
}

}  // namespace vellumix::fuzz
