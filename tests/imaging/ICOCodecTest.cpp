// The icon and cursor codec: DIB and PNG images, masks, hot spots, the formats written, and
// the choice of image.
#include <gtest/gtest.h>

#include <QBuffer>
#include <map>

#include "BitmapTestUtils.h"
#include "CodecTestSupport.h"
#include "PNGTestSupport.h"
#include "imaging/ICOLoader.h"

namespace vellumix {
namespace {

using namespace testing;

constexpr uint32_t Magenta = 0xFF00FF;

// A codec of its own per test: the program's one keeps its colour and hot spot.
struct ICOCodec : ::testing::Test {
    TICOLoader Codec;
    TLinearBitmap Load(const TBytes& Bytes) {
        TLinearBitmap bitmap;
        LoadBytes(Codec, Bytes, bitmap, "ICO");
        return bitmap;
    }
};

// The Qt reading with transparent pixels shown in magenta.
int DifferenceToQt(const TLinearBitmap& Bitmap, const TBytes& File) {
    QImage image;
    image.loadFromData(File.data(), int(File.size()), "ICO");
    image = image.convertToFormat(QImage::Format_ARGB32);
    // Pixels with alpha below 128 become opaque magenta, the same cut-off the codec applies to PNG
    // images, and the final RGB32 conversion drops the remaining alpha so that only colours are
    // compared.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) < 128) image.setPixel(x, y, qRgb(255, 0, 255));
    return LargestDifference(Bitmap, image.convertToFormat(QImage::Format_RGB32));
}

TBytes IconFile(TIconList& Icons) {
    TMemStream stream;
    Icons.SaveToStream(stream);
    TBytes bytes(size_t(stream.Size()));
    stream.Seek(0);
    stream.Read(bytes.data(), int32_t(bytes.size()));
    return bytes;
}

TEST_F(ICOCodec, RealIconsMatchQtWithTransparentPixelsInMagenta) {
    for (const char* name : {"codecs/bugcatcher.ico", "codecs/sysinfo.ico"}) {
        const TBytes file = ReadTestFile(name);
        const TLinearBitmap bitmap = Load(file);
        ASSERT_EQ(bitmap.PixelFormat, lpfIndexed8) << name;  // 4-bit icons
        EXPECT_EQ(DifferenceToQt(bitmap, file), 0) << name;
    }
    TMemStream stream;
    const TBytes file = ReadTestFile("codecs/sysinfo.ico");
    stream.Write(file.data(), int32_t(file.size()));
    stream.Seek(0);
    TIconList icons;
    icons.LoadFromStream(stream);
    ASSERT_EQ(icons.Count(), 2);
    EXPECT_EQ(icons.Description(0), "Icon 32 x 32 4 bit");
    EXPECT_EQ(icons.Description(1), "Icon 16 x 16 4 bit");
}

TEST_F(ICOCodec, FlatteningFollowsWhetherThePaletteHoldsTheTransparentColour) {
    // A 4-bit icon without magenta: a palette image with magenta added as entry 255.
    TIconList four;
    TIconImage& small = four.Add(2, 1, 4);
    small.Palette[1] = 0x0000FF;
    // Both 4-bit pixels use entry 1, which is red. The mask's highest bit belongs to the leftmost
    // pixel, so 0x80 hides the first one; its index becomes 255 while the second stays 1.
    small.XorBits[0] = 0x11;
    small.AndBits[0] = 0x80;
    const TLinearBitmap indexed = Load(IconFile(four));
    ASSERT_EQ(indexed.PixelFormat, lpfIndexed8);
    EXPECT_EQ(PaletteColorOf(indexed, 255), Magenta);
    EXPECT_EQ(Pixels(indexed), (TBytes{255, 1}));

    // An 8-bit icon without magenta: 24 bits.
    TIconList icons;
    TIconImage& image = icons.Add(2, 1, 8);
    // The palette has no magenta and, with 8 bits, no spare entry to add it to, so the result does
    // not stay indexed. Pixel 7 then reads 0, 0, 7 in blue, green, red order, and the masked one
    // 255, 0, 255.
    for (size_t i = 0; i < image.Palette.size(); ++i) image.Palette[i] = uint32_t(i);  // shades of red
    image.XorBits[0] = 7;
    image.XorBits[1] = 9;
    image.AndBits[0] = 0x40;  // the second pixel is transparent
    const TLinearBitmap bitmap = Load(IconFile(icons));
    ASSERT_EQ(bitmap.PixelFormat, lpfBGR24);
    EXPECT_EQ(Pixels(bitmap), (TBytes{0, 0, 7, 255, 0, 255}));
}

TEST_F(ICOCodec, OneBitRowsArePaddedToFourBytes) {
    TIconImage image(16, 16, 1);
    // 16 pixels of one bit need 2 bytes, padded to 4; 16 rows of 4 bytes make 64.
    EXPECT_EQ(image.XorLineLength, 4);
    EXPECT_EQ(image.XorSize(), 64);
    EXPECT_EQ(image.AndLineLength, 4);
    EXPECT_THROW_MESSAGE(TIconImage(16, 16, 2), Exception, "Unsupported pixel format (2)");
}

TEST_F(ICOCodec, PNGImagesLoadUprightWithTheirAlphaAsMask) {
    QImage png(3, 2, QImage::Format_ARGB32);
    png.fill(qRgba(10, 20, 30, 255));
    png.setPixel(0, 0, qRgba(200, 0, 0, 255));
    png.setPixel(2, 1, qRgba(0, 0, 0, 127));
    png.setPixel(1, 1, qRgba(0, 99, 0, 128));
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    // A hand-built file: 6 bytes of header and one 16-byte directory entry make 22. The type is at
    // 2 and the image count at 4; the entry has width and height at 6 and 7, the data length at 14
    // and the data offset at 18. The PNG data follows directly, so its offset is 22.
    TBytes file(22, 0);
    Put16(file, 2, 1);
    Put16(file, 4, 1);
    file[6] = 3;
    file[7] = 2;
    Put32(file, 14, uint32_t(encoded.size()));
    Put32(file, 18, 22);
    file.insert(file.end(), encoded.begin(), encoded.end());
    const TLinearBitmap bitmap = Load(file);
    ASSERT_EQ(bitmap.PixelFormat, lpfBGR24);
    // The red corner shows the row order: DIB rows run bottom up, PNG rows top down, so a flip
    // would move it to the bottom. Alpha 128 still counts as opaque, 127 is masked.
    EXPECT_EQ(Pixel(bitmap, 0, 0), (TBytes{0, 0, 200}));
    EXPECT_EQ(Pixel(bitmap, 1, 1), (TBytes{0, 99, 0}));
    EXPECT_EQ(Pixel(bitmap, 2, 1), (TBytes{255, 0, 255}));
}

TEST_F(ICOCodec, CursorHotSpotsCarryIntoTheNextFileWritten) {
    TIconList cursor;
    cursor.IconType = 2;
    TIconImage& image = cursor.Add(4, 4, 4);
    // The vertical value lies outside the 4 x 4 image and must still come through unchanged.
    image.HotSpotX = 3;
    image.HotSpotY = 5;
    TLinearBitmap bitmap;
    LoadBytes(Codec, IconFile(cursor), bitmap, "CUR");
    EXPECT_EQ(Codec.HotSpotX, 3);
    // The codec keeps the hot spot it loaded and puts it into bytes 4 and 6 of the directory entry
    // for both extensions; the type at byte 2 differs, 2 for a cursor and 1 for an icon.
    for (const char* ext : {"CUR", "ICO"}) {
        const TBytes written = SaveBytes(Codec, bitmap, ext);
        EXPECT_EQ(written[2], std::string(ext) == "CUR" ? 2 : 1) << ext;
        EXPECT_EQ(written[6 + 4], 3) << ext;
        EXPECT_EQ(written[6 + 6], 5) << ext;
    }
}

TEST_F(ICOCodec, PaletteImagesAreWrittenInFourOrEightBits) {
    struct TCase {
        uint8_t Largest;
        int Bits, TableEntries;
    };
    // Index 15 is the last that fits in 4 bits; 16 forces 8 bits and a full table.
    for (const TCase c : {TCase{15, 4, 16}, TCase{16, 8, 256}}) {
        TLinearBitmap bitmap(3, 2, lpfIndexed8);
        SetColorPalette(bitmap);
        // Entry 250 is the transparent colour; its pixel does not count.
        bitmap.Palette[3 * 250] = 255;
        bitmap.Palette[3 * 250 + 1] = 0;
        bitmap.Palette[3 * 250 + 2] = 255;
        const TBytes values = {1, c.Largest, 250, 0, 2, 3};
        std::copy(values.begin(), values.end(), bitmap.Map.get());
        const TBytes file = SaveBytes(Codec, bitmap, "ICO");
        EXPECT_EQ(GetLE(file, 22 + 14), c.Bits);
        // Directory 22, DIB header 40, 4 bytes per table entry, then two rows each of image and
        // mask. Three pixels take 2 bytes at 4 bits or 3 at 8 bits, both padded to 4, so the
        // 16-entry file has 22 + 40 + 64 + 8 + 8 = 142 bytes.
        EXPECT_EQ(file.size(), 22 + 40 + 4u * c.TableEntries + 2 * (c.Bits == 4 ? 4 : 4) + 2 * 4);
        const TLinearBitmap back = Load(file);
        TLinearBitmap expected;
        // Loading may number the palette differently, so the colours are compared, not the
        // indexes.
        expected.Assign(&bitmap);
        expected.ConvertPixelFormat(lpfBGR24);
        TLinearBitmap got;
        got.Assign(&back);
        got.ConvertPixelFormat(lpfBGR24);
        EXPECT_EQ(Pixels(got), Pixels(expected)) << int(c.Largest);
    }
}

TEST_F(ICOCodec, SizesFromTwoHundredFiftySixAreRefused) {
    TLinearBitmap large(256, 256, lpfBGR24);
    large.Clear(0);
    // The directory stores each side in one byte, so 255 is the largest side written. Reading goes
    // further: the next test accepts a stored 0 as 256.
    EXPECT_THROW_MESSAGE(SaveBytes(Codec, large, "ICO"), Exception, "Image is too large for icon");
    TLinearBitmap largest(255, 255, lpfBGR24);
    largest.Clear(0x123456);
    const TBytes file = SaveBytes(Codec, largest, "ICO");
    EXPECT_EQ(file[6], 255);
    EXPECT_EQ(file[7], 255);
    EXPECT_EQ(Pixels(Load(file)), Pixels(largest));
}

TEST_F(ICOCodec, ADirectorySizeOfZeroMeansTwoHundredFiftySix) {
    // A 256 x 256 4-bit DIB: white, a red rectangle near the top, a blue disc and a
    // transparent corner at the bottom left.
    const TLinearBitmap bitmap = Load(ReadTestFile("codecs/imagemagick-256-4bit.ico"));
    ASSERT_EQ(bitmap.Width, 256);
    ASSERT_EQ(bitmap.Height, 256);
    ASSERT_EQ(bitmap.PixelFormat, lpfIndexed8);
    // The counts add up to 65536, every pixel of the image, and the 800 magenta ones are the
    // corner of 40 columns by 20 rows.
    std::map<uint32_t, int> counts;
    for (int32_t y = 0; y < bitmap.Height; ++y)
        for (int32_t x = 0; x < bitmap.Width; ++x) ++counts[PaletteColorOf(bitmap, bitmap.ScanLine(y)[x])];
    // As ImageMagick counts them, its transparent pixels in magenta.
    EXPECT_EQ(counts, (std::map<uint32_t, int>{{0xFFFFFF, 43610}, {0x0000FF, 4641}, {0xFF0000, 16485}, {Magenta, 800}}));
    struct TPoint {
        int32_t X, Y;
        uint32_t Color;  // red low
    };
    // The points sit on both sides of edges, such as (9, 10) white beside (10, 10) red, or (39,
    // 255) masked beside (40, 255) white, so a shift by one pixel or an upside-down image fails.
    for (const TPoint p : {TPoint{9, 10, 0xFFFFFF}, TPoint{10, 10, 0x0000FF}, TPoint{100, 60, 0x0000FF},
                           TPoint{128, 200, 0xFF0000}, TPoint{128, 201, 0xFFFFFF}, TPoint{39, 235, 0xFFFFFF},
                           TPoint{0, 236, Magenta}, TPoint{39, 255, Magenta}, TPoint{40, 255, 0xFFFFFF}})
        EXPECT_EQ(PaletteColorOf(bitmap, bitmap.ScanLine(p.Y)[p.X]), p.Color) << p.X << ", " << p.Y;
}

TEST_F(ICOCodec, ThirtyTwoBitIconsAreWrittenAsRGBPNGFiles) {
    const TLinearBitmap bitmap = Load(ReadTestFile("codecs/imagemagick-32bit-5x3.ico"));
    ASSERT_EQ(bitmap.PixelFormat, lpfBGRX32);
    TPNGLoader png;
    TOracleImage written;
    ASSERT_TRUE(OracleDecode(EncodePNG(png, bitmap), written));
    // Colour type 2 is RGB without alpha. The rows are therefore red first, and the half
    // transparent pixel (3, 1) keeps its full colour 130, 110, 102.
    EXPECT_EQ(written.ColorType, 2);
    EXPECT_EQ(written.BitDepth, 8);
    // ImageMagick's reading; (1, 2) is masked out (magenta), (3, 1) half transparent.
    const std::vector<std::vector<uint8_t>> expected = {
        {10, 20, 200, 50, 20, 165, 90, 20, 130, 130, 20, 95, 170, 20, 60},
        {10, 110, 207, 50, 110, 172, 90, 110, 137, 130, 110, 102, 170, 110, 67},
        {10, 200, 214, 255, 0, 255, 90, 200, 144, 130, 200, 109, 170, 200, 74}};
    EXPECT_EQ(written.Rows, expected);
}

TEST_F(ICOCodec, ADamagedLaterImageLeavesTheEarlierOnes) {
    TIconList icons;
    icons.Add(16, 16, 4);
    icons.Add(32, 32, 8);
    icons.Add(8, 8, 4);
    TBytes file = IconFile(icons);
    // The third directory entry starts at 6 + 2 x 16, and its data offset is 12 bytes in. Byte 4
    // of the DIB header starts the width, so the 8 becomes 9.
    const uint32_t third = GetLE(file, 6 + 32 + 12);
    file[third + 4] = 9;  // header width no longer matches the directory

    // Notes which images it is offered, then picks the second and a green transparent colour; the
    // checks below show that both choices reach the codec.
    struct TCounter : TIconSelector {
        std::vector<std::string> Lines;
        bool Select(const TIconList& Icons, int& Index, uint32_t& Color) override {
            for (int i = 0; i < Icons.Count(); ++i) Lines.push_back(Icons.Description(i));
            Index = 1;
            Color = 0x00FF00;
            return true;
        }
    } counter;
    Codec.Silent = false;
    Codec.Selector = &counter;
    const TLinearBitmap bitmap = Load(file);
    EXPECT_EQ(counter.Lines, (std::vector<std::string>{"Icon 16 x 16 4 bit", "Icon 32 x 32 8 bit"}));
    EXPECT_EQ(bitmap.Width, 32);
    EXPECT_EQ(Codec.TransparentColor, 0x00FF00u);

    file.resize(6);  // a header without images
    Put16(file, 4, 0);
    EXPECT_THROW_MESSAGE(Load(file), ELinearBitmap, "No icons in file");
}

TEST_F(ICOCodec, CancellingTheChoiceAbortsSilently) {
    struct TCancel : TIconSelector {
        bool Select(const TIconList&, int&, uint32_t&) override { return false; }
    } cancel;
    Codec.Silent = false;
    Codec.Selector = &cancel;
    EXPECT_THROW(Load(ReadTestFile("codecs/bugcatcher.ico")), EAbort);
    // With Silent set the selector does not decide, so the one that would cancel has no effect
    // although it is still attached.
    Codec.Silent = true;
    EXPECT_TRUE(Load(ReadTestFile("codecs/bugcatcher.ico")).Present);
}

}  // namespace
}  // namespace vellumix
