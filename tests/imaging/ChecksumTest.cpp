/*
 * Tests the running checksums and the two streams used for PNG chunks, against known values and
 * zlib. The checksum tests feed bytes straight to UpdateCRC32 and TAdler32, whole or in pieces.
 * The stream tests layer TCRC32Stream on a memory stream and TIDATStream on that, so a read of
 * image data passes through the CRC on its way up. Position is shared through the bottom stream,
 * so each test seeks before it builds its reader.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "core/MemStream.h"
#include "imaging/Adler32.h"
#include "imaging/CRC32Stream.h"
#include "imaging/PNGLoader.h"

namespace vellumix {
namespace {

using namespace std::string_literals;

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
std::vector<uint8_t> RandomBytes(size_t Count) {
    std::mt19937 generator(7);
    std::vector<uint8_t> bytes(Count);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(generator());
    return bytes;
}

TEST(Checksums, KnownValues) {
    const std::string digits = "123456789";
    // UpdateCRC32 takes and returns the register before the final inversion; the caller starts it
    // at all ones and inverts once at the end.
    EXPECT_EQ(~UpdateCRC32(0xFFFFFFFF, digits.data(), digits.size()), 0xCBF43926u);
    TAdler32 adler;
    adler.Update("Wikipedia", 9);
    EXPECT_EQ(adler.Value, 0x11E60398u);
    TAdler32 none;
    EXPECT_EQ(none.Value, 1u);
}

TEST(Checksums, AgreeWithZlibInAnyPieces) {
    // Long enough for the Adler sums to need their modulo several times over.
    const auto bytes = RandomBytes(100003);
    // zlib inverts inside crc32, so its start value is 0 where the loop below starts at
    // 0xFFFFFFFF.
    const uLong zlibCRC = crc32(0, bytes.data(), uInt(bytes.size()));
    const uLong zlibAdler = adler32(1, bytes.data(), uInt(bytes.size()));
    for (size_t piece : {size_t(1), size_t(7), size_t(5552), size_t(100003)}) {
        uint32_t crc = 0xFFFFFFFF;
        TAdler32 adler;
        for (size_t at = 0; at < bytes.size(); at += piece) {
            // The last piece may be short: pieces of 5552 leave 67 bytes after 18 full ones.
            const size_t n = std::min(piece, bytes.size() - at);
            crc = UpdateCRC32(crc, bytes.data() + at, n);
            adler.Update(bytes.data() + at, n);
        }
        EXPECT_EQ(~crc, zlibCRC) << piece;
        EXPECT_EQ(adler.Value, zlibAdler) << piece;
    }
    // The largest sums: every byte 255.
    const std::vector<uint8_t> ones(70000, 255);
    // Unreduced, the second sum would reach about 6.2 × 10^11, far past 32 bits, so the modulo has
    // to happen within this one call.
    TAdler32 adler;
    adler.Update(ones.data(), ones.size());
    EXPECT_EQ(adler.Value, adler32(1, ones.data(), uInt(ones.size())));
}

TEST(Checksums, TheCRCStreamSumsWhatPassesBothWays) {
    TMemStream memory;
    TCRC32Stream writer(&memory);
    EXPECT_TRUE(writer.CanWrite);
    EXPECT_TRUE(writer.CanRead);
    writer.Write("IEND", 4);
    EXPECT_EQ(writer.CRC(), 0xAE426082u);  // the CRC of every PNG's last chunk
    writer.ResetCRC();
    writer.Write("1234", 4);
    writer.Write("56789", 5);
    EXPECT_EQ(writer.CRC(), 0xCBF43926u);

    memory.Seek(4);
    TCRC32Stream reader(&memory);
    reader.SetStrict(false);
    char buffer[16];
    // Not strict, a request for 16 bytes with 9 left returns 9, and the CRC covers just those.
    EXPECT_EQ(reader.Read(buffer, 16), 9);
    EXPECT_EQ(reader.CRC(), 0xCBF43926u);
}

// Chunks of IDAT data: length, type, data and a CRC that the stream does not check.
std::vector<uint8_t> Chunk(const char* Type, const std::string& Data) {
    // The size fills only the lowest length byte, so Data must stay under 256 bytes. The s suffix
    // keeps the three zero bytes, which a plain C string would end at.
    const std::string text = "\0\0\0"s + char(Data.size()) + std::string(Type, 4) + Data + "\xEE\xEE\xEE\xEE";
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(Checksums, TheIDATStreamJoinsConsecutiveChunks) {
    std::vector<uint8_t> file;
    for (const auto& part : {Chunk("IDAT", "abc"), Chunk("IDAT", ""), Chunk("IDAT", "defg"), Chunk("IEND", "")})
        file.insert(file.end(), part.begin(), part.end());
    TMemBlockStream memory(file.data(), false, int32_t(file.size()));
    memory.Seek(8);  // past the first chunk's length and type
    TCRC32Stream crc(&memory);
    // The first chunk's header is already passed, so its data length, 3, is handed in.
    TIDATStream idat(crc, 3);
    char text[8] = {};
    EXPECT_EQ(idat.Read(text, 2), 2);
    EXPECT_EQ(idat.Remaining(), 1u);
    // Takes "c", steps over the empty chunk, then takes "defg": 1 + 0 + 4 bytes.
    EXPECT_EQ(idat.Read(text + 2, 5), 5);
    EXPECT_EQ(std::string(text), "abcdefg");
    EXPECT_EQ(idat.Remaining(), 0u);
    // The CRC restarts with each chunk's type.
    EXPECT_EQ(crc.CRC(), ~UpdateCRC32(0xFFFFFFFF, "IDATdefg", 8));
    try {
        idat.Read(text, 1);
        FAIL() << "read into IEND";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Invalid PNG data");
    }
}

}  // namespace
}  // namespace vellumix
