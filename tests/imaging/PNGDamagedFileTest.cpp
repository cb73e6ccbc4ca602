// Damaged PNG and MNG files: cut short anywhere, or announcing more image than they can hold.
#include <gtest/gtest.h>

#include <set>

#include "BitmapTestUtils.h"
#include "PNGChunkEditor.h"
#include "PNGTestSupport.h"

namespace vellumix {
namespace {

using namespace vellumix::testing;

// Where the data of the last image chunk ends: a cut at or beyond it leaves the image complete
// (the reader stops with the compressed stream, before that chunk's CRC).
size_t EndOfImageData(const std::vector<uint8_t>& File) {
    size_t end = 0;
    for (size_t at = 8; at + 8 <= File.size();) {
        const uint32_t length = uint32_t(File[at]) << 24 | File[at + 1] << 16 | File[at + 2] << 8 | File[at + 3];
        const std::string type(reinterpret_cast<const char*>(File.data() + at + 4), 4);
        const size_t next = at + 12 + length;
        if (type == "IDAT") end = next - 4;
        at = next;
    }
    return end;
}

std::vector<std::vector<uint8_t>> Files() {
    TLinearBitmap picture;
    picture.New(37, 23, lpfBGR24);
    for (int32_t y = 0; y < picture.Height; ++y)
        for (int32_t x = 0; x < picture.Width; ++x)
            picture.SetPixel(x, y, (x * 7) | (y * 11) << 8 | ((x ^ y) * 5) << 16);
    TPNGLoader writer;
    return {
        ReadFileBytes(PngSuiteFolder() + "basi6a16.png"),  // interlaced, 16-bit with alpha
        ReadFileBytes(PngSuiteFolder() + "oi9n2c16.png"),  // image data in one-byte chunks
        ReadFileBytes(PngSuiteFolder() + "tbbn3p08.png"),  // palette and transparency
        EncodePNG(writer, picture, "PNG"),
        EncodePNG(writer, picture, "MNG"),
    };
}

// A cut file must fail with one of the codec's messages; only a file that already holds every
// image byte may load, and then with the whole image.
TEST(PNGDamagedFile, EveryCutFailsWithACodecMessageOrKeepsTheWholeImage) {
    const std::set<std::string> messages = {"Invalid PNG header", "Invalid PNG data", "Unsupported PNG data",
                                            "CRC error",          "Adler32 error",    "Read less than expected",
                                            "Error in compressed data"};
    for (const std::vector<uint8_t>& file : Files()) {
        TPNGLoader loader;
        TLinearBitmap whole;
        DecodePNG(loader, file, whole);
        const size_t complete = EndOfImageData(file);
        ASSERT_GT(complete, 8u);
        for (size_t length = 0; length < file.size(); ++length) {
            SCOPED_TRACE(length);
            const std::vector<uint8_t> cut(file.begin(), file.begin() + std::ptrdiff_t(length));
            TLinearBitmap bitmap;
            try {
                loader.ReadAlpha = length % 2 == 0;
                DecodePNG(loader, cut, bitmap);
                EXPECT_GE(length, complete) << "loaded without all of its image data";
                ASSERT_EQ(bitmap.Height, whole.Height);
                for (int32_t y = 0; y < bitmap.Height; ++y) ASSERT_EQ(Row(bitmap, y), Row(whole, y));
            } catch (const Exception& error) {
                EXPECT_EQ(messages.count(error.Message()), 1u) << error.Message();
            }
        }
    }
}

std::vector<uint8_t> WithSize(std::vector<uint8_t> File, uint32_t Width, uint32_t Height) {
    std::vector<TChunk> chunks = SplitChunks(File);
    for (TChunk& chunk : chunks) {
        if (chunk.Type != "IHDR") continue;
        for (int i = 0; i < 4; ++i) {
            chunk.Data[size_t(i)] = uint8_t(Width >> (24 - 8 * i));
            chunk.Data[size_t(4 + i)] = uint8_t(Height >> (24 - 8 * i));
        }
    }
    return JoinChunks(chunks, File.data());
}

// Deflate cannot expand a byte into more than 1032: a header announcing more samples than the
// rest of the file can hold would only take memory for pixels that never arrive.
TEST(PNGDamagedFile, ImageLargerThanItsDataIsRefusedBeforeItsMemoryIsTaken) {
    const auto small = ReadFileBytes(PngSuiteFolder() + "basn2c08.png");  // 32 x 32 RGB
    const std::vector<std::vector<uint8_t>> files = {
        ReadFileBytes(std::string(VELLUMIX_TEST_DATA) + "/fuzz/png-height-beyond-its-data.mng"),
        WithSize(small, 32, 10000000),
        WithSize(small, 30000, 30000),
    };
    for (const auto& file : files) {
        TPNGLoader loader;
        TLinearBitmap bitmap;
        EXPECT_THROW_MESSAGE(DecodePNG(loader, file, bitmap), Exception, "Invalid PNG data");
        EXPECT_FALSE(bitmap.Present);
    }
}

TEST(PNGDamagedFile, HighlyCompressedImageStillLoads) {
    TLinearBitmap white;
    white.New(1500, 1500, lpfBGR24);
    white.Fill(0xFF);
    TPNGLoader loader;
    const auto file = EncodePNG(loader, white);
    ASSERT_LT(file.size(), size_t(1500) * 1500 * 3 / 500);  // close to deflate's limit
    TLinearBitmap read;
    DecodePNG(loader, file, read);
    EXPECT_EQ(read.Width, 1500);
    EXPECT_EQ(Row(read, 1499), Row(white, 1499));
}

}  // namespace
}  // namespace vellumix
