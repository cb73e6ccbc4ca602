#include "core/SafeFile.h"
#include "core/StreamUtils.h"
#include "core/Streams.h"

namespace vellumix {

void TStreamClass::SaveToStream(TBaseStream&) const {}

void TStreamClass::LoadFromStream(TBaseStream&) {}

void TStreamClass::ReadFromStream(TBaseStream& Stream) { LoadFromStream(Stream); }

// A failed save must not cost the user the file saved before, so the data goes to a new
// file that replaces the old one only once it is complete.
void TStreamClass::SaveToFile(const std::string& FileName) const {
    WriteFileSafely(FileName, [this](TBaseStream& Stream) { SaveToStream(Stream); });
}

void TStreamClass::LoadFromFile(const std::string& FileName) {
    TStreamChain stream(OpenBufferedFile(FileName, false));
    LoadFromStream(*stream);
}

}  // namespace vellumix
