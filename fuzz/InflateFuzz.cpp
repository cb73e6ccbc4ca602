// Raw inflate on arbitrary bytes: the first byte chooses strict or lenient reading and the
// size of the pieces asked for, the rest is the compressed data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "core/Deflate.h"

using namespace vellumix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 1) return 0;
    const bool strict = (Data[0] & 0x80) != 0;
    // 1 to 128 bytes, or a large piece, so that both the byte-wise and the bulk paths run.
    const int32_t piece = (Data[0] & 0x7F) == 0x7F ? 70000 : (Data[0] & 0x7F) + 1;
    TMemStream source;
    fuzz::Fill(source, Data + 1, Size - 1);
    fuzz::AnswersWithItsErrors([&] {
        TDeflateStream inflater(&source, 0);
        inflater.Strict = strict;
        std::vector<uint8_t> buffer(static_cast<size_t>(piece));
        // A stream of distance-258 copies grows about a thousand times; a bound on the
        // output keeps one input from running for minutes.
        int64_t total = 0;
        for (int32_t got; total < (int64_t{64} << 20) && (got = inflater.Read(buffer.data(), piece)) > 0;) {
            total += got;
            inflater.Available();
        }
        inflater.Finish();
    });
    return 0;
}
