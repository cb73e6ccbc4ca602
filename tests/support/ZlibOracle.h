#pragma once
// zlib's raw deflate and inflate as an independent reference for tests and benchmarks.
// Only test and benchmark executables link zlib; the product never does.
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace vellumix::oracle {

inline std::vector<uint8_t> ZlibDeflate(const std::vector<uint8_t>& Data, int Level,
                                        int Strategy = Z_DEFAULT_STRATEGY) {
    z_stream z{};
    if (deflateInit2(&z, Level, Z_DEFLATED, -15, 8, Strategy) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(Data.size())));
    z.next_in = const_cast<Bytef*>(Data.data());
    z.avail_in = static_cast<uInt>(Data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    return out;
}

// Inflates a complete raw deflate stream; throws when zlib finds it invalid or incomplete.
inline std::vector<uint8_t> ZlibInflate(const std::vector<uint8_t>& Compressed) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) throw std::runtime_error("inflateInit2 failed");
    z.next_in = const_cast<Bytef*>(Compressed.data());
    z.avail_in = static_cast<uInt>(Compressed.size());
    std::vector<uint8_t> out;
    std::vector<uint8_t> piece(1 << 16);
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = piece.data();
        z.avail_out = static_cast<uInt>(piece.size());
        result = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), piece.data(), piece.data() + (piece.size() - z.avail_out));
        if (result == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END) throw std::runtime_error(z.msg != nullptr ? z.msg : "incomplete stream");
    return out;
}

// The BFINAL flag of every block of a raw deflate stream, in order.
inline std::vector<bool> ZlibBlockFinals(const std::vector<uint8_t>& Compressed) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) throw std::runtime_error("inflateInit2 failed");
    z.next_in = const_cast<Bytef*>(Compressed.data());
    z.avail_in = static_cast<uInt>(Compressed.size());
    std::vector<uint8_t> piece(1 << 16);
    std::vector<bool> finals;
    for (;;) {
        z.next_out = piece.data();
        z.avail_out = static_cast<uInt>(piece.size());
        const int result = inflate(&z, Z_BLOCK);
        if (result == Z_STREAM_END) break;
        if (result != Z_OK) {
            inflateEnd(&z);
            throw std::runtime_error("invalid deflate stream");
        }
        if ((z.data_type & 128) != 0) finals.push_back((z.data_type & 64) != 0);
    }
    inflateEnd(&z);
    return finals;
}

}  // namespace vellumix::oracle
