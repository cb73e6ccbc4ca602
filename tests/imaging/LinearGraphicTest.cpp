/*
 * Checks how graphics built around a linear bitmap behave behind TPicture: which class a file
 * extension selects, how pixels pass through streams, drawing and assignment, and which input is
 * refused. The tests typically paint a small bitmap, send it through a graphic or picture and
 * compare raw pixel bytes with the source. The table of registered classes outlives a single test,
 * so the fixture registers the codec graphics again after each of its tests. A parameterised suite
 * sends several pixel formats through the BMP stream form and has Qt decode the same bytes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BitmapTestUtils.h"
#include "core/MemStream.h"
#include "imaging/BitmapLoaders.h"
#include "imaging/CodecGraphics.h"
#include "imaging/PNGGraphic.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

namespace vellumix {
namespace {

using namespace vellumix::testing;
using Bytes = std::vector<uint8_t>;

// Red sits in the lowest byte of a TColor, so Yellow, red plus green, is 0x00FFFF. BGR24 pixels
// hold blue first, which is why Red reads back as the bytes 0, 0, 255 further down.
constexpr TColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Yellow = 0x00FFFF, Gray = 0x808080,
                 White = 0xFFFFFF;

// Copies the whole stream whatever its position was. The reading position is then at the end, so
// callers seek back to 0 before they load from the same stream.
Bytes StreamBytes(TMemStream& Stream) {
    Bytes bytes(static_cast<size_t>(Stream.Size()));
    Stream.Seek(0);
    Stream.Read(bytes.data(), Stream.Size());
    return bytes;
}

// 3 × 2: red, green, blue over yellow, grey, white.
void MakeSixColours(TLinearBitmap& Bitmap) {
    Bitmap.New(3, 2, lpfBGR24);
    const TColor colours[6] = {Red, Green, Blue, Yellow, Gray, White};
    // i % 3 is the column and i / 3 the row: i = 4 sets pixel (1, 1) to Gray.
    for (int i = 0; i < 6; ++i) Bitmap.SetPixel(i % 3, i / 3, colours[i]);
}

// A graphic that is not a linear one: a filled rectangle of its colour.
class TSolidGraphic : public TGraphic {
public:
    // Graphic classes are told apart by the address of this object, as the lookups compared with
    // &TPNGGraphic::Class show, so each class needs one of its own.
    static const TGraphicClass Class;
    const TGraphicClass& GraphicClass() const override { return Class; }
    TColor Color = Blue;
    int32_t W = 4, H = 3;
    // Fills whatever rectangle it is given, so each pixel drawn has the same colour at any scale.
    void Draw(TCanvas& Canvas, const TRect& Rect) const override {
        Canvas.Brush.SetSolid(Color);
        Canvas.FillRect(Rect);
    }
    // One zero side is enough; the assignment test sets only W to 0 to get an empty graphic.
    bool Empty() const override { return W == 0 || H == 0; }
    int32_t Width() const override { return W; }
    int32_t Height() const override { return H; }
    void SetWidth(int32_t Value) override { W = Value; }
    void SetHeight(int32_t Value) override { H = Value; }
    // Loading and saving do nothing, because the tests only assign this graphic to a bitmap, which
    // draws it.
    void LoadFromStream(TBaseStream&) override {}
    void SaveToStream(TBaseStream&) const override {}
};
// The lambda is the factory for new instances. It spells out the base class pointer because its
// return type is deduced from that expression.
const TGraphicClass TSolidGraphic::Class = {"TSolidGraphic", [] { return std::unique_ptr<TGraphic>(new TSolidGraphic); }};

class LinearGraphic : public ::testing::Test {
protected:
    std::filesystem::path Folder;
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's files.
        // Tests within one process share the path and rely on TearDown to empty it.
        Folder = std::filesystem::temp_directory_path() / ("vellumix-graphics-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(Folder);
        RegisterPNGGraphics();  // as after start-up, whatever a test unregistered
        RegisterCodecGraphics();
    }
    // Only builds the path; nothing is created, so a test may also name files that do not exist.
    std::string File(const std::string& Name) const { return (Folder / Name).string(); }
};

TEST_F(LinearGraphic, StartUpRegistersTheCodecGraphicsWithTheirDescriptions) {
    BitmapLoaders();  // the codecs' start-up
    struct TExpected {
        const char* Ext;
        const char* Description;
        const TGraphicClass* Class;
    };
    const TExpected expected[] = {{"PNG", "Portable Network Graphics", &TPNGGraphic::Class},
                                  {"MNG", "Multiple-image Network Graphics", &TMNGGraphic::Class},
                                  {"bmp", "Windows bitmap", &TBMPBitmap::Class},
                                  {"PCX", "Zsoft Paintbrush", &TPCXGraphic::Class},
                                  {"cur", "Windows cursor", &TCursorGraphic::Class}};
    RegisterPNGGraphics();  // again: still one entry each
    RegisterCodecGraphics();
    const std::vector<TFileFormat> formats = TPicture::FileFormats();
    // Five entries, with five different classes found among them below, leave no room for
    // duplicates or extra classes. A class that another test left registered would fail here.
    ASSERT_EQ(formats.size(), std::size(expected));
    for (const TExpected& e : expected) {
        // Searches by class because the order of the list is not part of the check.
        const auto found = std::find_if(formats.begin(), formats.end(),
                                        [&](const TFileFormat& f) { return f.Class == e.Class; });
        ASSERT_NE(found, formats.end()) << e.Ext;
        EXPECT_EQ(found->Ext, e.Ext);
        EXPECT_EQ(found->Description, e.Description);
    }
    // The lookup ignores case in both directions: "png" finds the entry "PNG", and "BMP" finds
    // "bmp". The whole extension must match, so "pn" finds nothing.
    EXPECT_EQ(TPicture::FindGraphicClass("png"), &TPNGGraphic::Class);
    EXPECT_EQ(TPicture::FindGraphicClass("Mng"), &TMNGGraphic::Class);
    EXPECT_EQ(TPicture::FindGraphicClass("BMP"), &TBMPBitmap::Class);
    EXPECT_EQ(TPicture::FindGraphicClass("pn"), nullptr);
}

TEST_F(LinearGraphic, PictureLoadsCursorAndPCXFilesThroughTheirCodecs) {
    TLinearBitmap source(3, 2, lpfIndexed8);
    testing::FillPattern(source);
    testing::SetColorPalette(source);
    // The same bitmap is saved twice; only the extension in the name tells the two forms apart.
    source.SaveToFile(File("pattern.pcx"));
    source.SaveToFile(File("pattern.cur"));
    for (const char* name : {"pattern.pcx", "pattern.cur"}) {
        TPicture picture;
        picture.LoadFromFile(File(name));
        ASSERT_NE(picture.Graphic(), nullptr) << name;
        EXPECT_EQ(picture.Width(), 3) << name;
        auto* graphic = dynamic_cast<TLinearGraphic*>(picture.Graphic());
        ASSERT_NE(graphic, nullptr);
        TLinearBitmap loaded;
        loaded.Assign(graphic->Bitmap.get());
        // Both sides are brought to BGR24 before comparing, so the test holds the codecs to the
        // same colours and not to the same pixel format or palette order.
        loaded.ConvertPixelFormat(lpfBGR24);
        TLinearBitmap expected;
        expected.Assign(&source);
        expected.ConvertPixelFormat(lpfBGR24);
        EXPECT_EQ(testing::Pixels(loaded), testing::Pixels(expected)) << name;
    }
}

TEST_F(LinearGraphic, PictureLoadsAPNGFileAndDrawsIt) {
    TLinearBitmap source;
    MakeSixColours(source);
    source.SaveToFile(File("six.png"));

    TPicture picture;
    picture.LoadFromFile(File("six.png"));
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_STREQ(picture.Graphic()->ClassName(), "TPNGGraphic");
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Height(), 2);

    // Twice the size, one pixel in from the corner.
    TBitmap32 device(8, 6);
    // The background differs from all six colours, so a pixel left undrawn or drawn outside the
    // target shows up.
    device.Fill(0x123456);
    // Right and bottom are exclusive: the target is 6 × 4 pixels, and each source pixel covers a 2
    // × 2 block.
    picture.Draw(device.Canvas(), TRect{1, 1, 7, 5});
    const TColor colours[6] = {Red, Green, Blue, Yellow, Gray, White};
    // Integer division leads from a device pixel back to its source. For (4, 3) the index is (3 -
    // 1) / 2 * 3 + (4 - 1) / 2 = 3 + 1 = 4, which is Gray.
    for (int32_t y = 1; y < 5; ++y)
        for (int32_t x = 1; x < 7; ++x)
            EXPECT_EQ(device.Pixel(x, y), colours[(y - 1) / 2 * 3 + (x - 1) / 2]) << x << "," << y;
    // Rows 0 and 5 lie just outside the target and must keep the background; columns 0 and 7 are
    // sampled below.
    for (int32_t x = 0; x < 8; ++x) {
        EXPECT_EQ(device.Pixel(x, 0), 0x123456u);
        EXPECT_EQ(device.Pixel(x, 5), 0x123456u);
    }
    EXPECT_EQ(device.Pixel(0, 2), 0x123456u);
    EXPECT_EQ(device.Pixel(7, 2), 0x123456u);
}

TEST_F(LinearGraphic, MNGGraphicsWriteAndReadTheMNGForm) {
    TLinearBitmap source;
    MakeSixColours(source);
    TMNGGraphic written;
    written.Bitmap->Assign(&source);

    TMemStream stream;
    written.SaveToStream(stream);
    const Bytes bytes = StreamBytes(stream);
    const Bytes mngSignature = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), mngSignature);
    // Needed because StreamBytes left the stream at its end.
    stream.Seek(0);
    TMNGGraphic read;
    read.LoadFromStream(stream);
    EXPECT_EQ(Pixels(*read.Bitmap), Pixels(source));

    // Saved by the picture under its extension, and found again by it.
    TPicture picture;
    picture.Assign(&written);
    picture.SaveToFile(File("six.mng"));
    TPicture loaded;
    loaded.LoadFromFile(File("six.mng"));
    EXPECT_STREQ(loaded.Graphic()->ClassName(), "TMNGGraphic");
    EXPECT_EQ(Pixels(*static_cast<TLinearGraphic*>(loaded.Graphic())->Bitmap), Pixels(source));

    TPNGGraphic png;
    TMemStream pngStream;
    png.Bitmap->Assign(&source);
    png.SaveToStream(pngStream);
    // The same pixels written by the PNG class carry 'P' where the MNG form has 'M', so the
    // graphic's class decides the form.
    EXPECT_EQ(StreamBytes(pngStream)[1], 'P');
}

TEST_F(LinearGraphic, WidthAndHeightResizeTheCanvasWithZeroPixels) {
    TLinearGraphic graphic;
    EXPECT_TRUE(graphic.Empty());
    graphic.Bitmap->New(2, 2, lpfBGR24);
    graphic.Bitmap->Clear(Red);
    EXPECT_FALSE(graphic.Empty());

    // Widening keeps the old pixels in place, such as (1, 1), and adds a column of zero bytes on
    // the right.
    graphic.SetWidth(3);
    EXPECT_EQ(graphic.Width(), 3);
    EXPECT_EQ(graphic.Height(), 2);
    EXPECT_EQ(Pixel(*graphic.Bitmap, 1, 1), (Bytes{0, 0, 255}));
    EXPECT_EQ(Pixel(*graphic.Bitmap, 2, 0), (Bytes{0, 0, 0}));
    graphic.SetHeight(1);
    EXPECT_EQ(graphic.Height(), 1);
    // The second row is cut off. What remains is one row of two red pixels and the zero pixel
    // added before, three bytes each.
    EXPECT_EQ(Pixels(*graphic.Bitmap), (Bytes{0, 0, 255, 0, 0, 255, 0, 0, 0}));
    graphic.SetWidth(0);
    EXPECT_TRUE(graphic.Empty());

    // An empty graphic given a width only has no height yet: it stays empty.
    graphic.SetWidth(5);
    EXPECT_TRUE(graphic.Empty());
}

TEST_F(LinearGraphic, AssignmentCopiesBetweenGraphicsBitmapsAndPictures) {
    TPNGGraphic png;
    MakeSixColours(*png.Bitmap);

    TMNGGraphic mng;
    mng.Assign(&png);
    EXPECT_EQ(Pixels(*mng.Bitmap), Pixels(*png.Bitmap));

    // A picture keeps a copy of the same class, independent of the original.
    TPicture picture;
    picture.Assign(&png);
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_STREQ(picture.Graphic()->ClassName(), "TPNGGraphic");
    // Clearing the original after the assignment exposes shared pixels: the picture's copy must
    // still equal the one mng took earlier.
    png.Bitmap->Clear(0);
    auto* copy = static_cast<TLinearGraphic*>(picture.Graphic());
    EXPECT_EQ(Pixels(*copy->Bitmap), Pixels(*mng.Bitmap));
    TPicture second;
    second.Assign(&picture);
    EXPECT_STREQ(second.Graphic()->ClassName(), "TPNGGraphic");
    // The same class but a different object: each picture has its own graphic.
    EXPECT_NE(second.Graphic(), picture.Graphic());
    // Assigning null drops the graphic, and the width of a picture without one is 0.
    second.Assign(nullptr);
    EXPECT_EQ(second.Graphic(), nullptr);
    EXPECT_EQ(second.Width(), 0);

    // Anything else takes the bitmap: a picture gets a linear graphic.
    TPicture fromGraphic;
    // The direction matters: picture.Assign above kept the class TPNGGraphic, while AssignTo from
    // a graphic hands over the bitmap only and loses the class.
    mng.AssignTo(&fromGraphic);
    EXPECT_STREQ(fromGraphic.Graphic()->ClassName(), "TLinearGraphic");
    EXPECT_EQ(fromGraphic.Width(), 3);

    // A bitmap takes a linear graphic's pixels as they are, and draws any other graphic.
    TLinearBitmap bitmap;
    bitmap.Assign(&mng);
    EXPECT_EQ(bitmap.PixelFormat, lpfBGR24);
    EXPECT_EQ(Pixels(bitmap), Pixels(*mng.Bitmap));
    TSolidGraphic solid;
    // The bitmap takes its size from the graphic's Width and Height, 4 × 3, and is filled by its
    // Draw. Pixel (3, 2) is the last one, and Blue is 255, 0, 0 in byte order.
    bitmap.Assign(&solid);
    EXPECT_EQ(bitmap.PixelFormat, lpfBGR24);
    EXPECT_EQ(bitmap.Width, 4);
    EXPECT_EQ(bitmap.Height, 3);
    EXPECT_EQ(Pixel(bitmap, 3, 2), (Bytes{255, 0, 0}));
    // Makes Empty() true; the bitmap must then give up the pixels it got from the previous
    // assignment.
    solid.W = 0;
    bitmap.Assign(&solid);
    EXPECT_FALSE(bitmap.Present);
}

TEST_F(LinearGraphic, UnknownExtensionsAreRefusedAndThePictureKeepsItsGraphic) {
    TPicture picture;
    TPNGGraphic png;
    MakeSixColours(*png.Bitmap);
    picture.Assign(&png);
    // This file was never written, yet the message is about the extension, so the extension is
    // judged before the missing file matters.
    EXPECT_THROW_MESSAGE(picture.LoadFromFile(File("six.xyz")), EInvalidGraphic,
                         "Unknown picture file extension (.xyz)");
    // The dot in the folder name must not count. The file name has no extension, so the message
    // shows a bare dot.
    EXPECT_THROW_MESSAGE(picture.LoadFromFile(File("dir.png/noext")), EInvalidGraphic,
                         "Unknown picture file extension (.)");
    // Both failures must leave the graphic assigned before them in place.
    EXPECT_EQ(picture.Width(), 3);
}

TEST_F(LinearGraphic, UnregisteredClassesNoLongerLoad) {
    TLinearBitmap source;
    MakeSixColours(source);
    source.SaveToFile(File("six.png"));
    // One call takes away both the PNG and the MNG class. The file on disk is still a good one, so
    // the refusal below comes from the registration alone.
    UnregisterPNGGraphics();
    EXPECT_EQ(TPicture::FindGraphicClass("PNG"), nullptr);
    EXPECT_EQ(TPicture::FindGraphicClass("MNG"), nullptr);
    TPicture picture;
    EXPECT_THROW_MESSAGE(picture.LoadFromFile(File("six.png")), EInvalidGraphic,
                         "Unknown picture file extension (.png)");

    // Another class may read the extension meanwhile; the latest registration wins.
    TPicture::RegisterFileFormat("png", "png", TLinearGraphic::Class);
    picture.LoadFromFile(File("six.png"));
    EXPECT_STREQ(picture.Graphic()->ClassName(), "TLinearGraphic");
    // TLinearGraphic is still registered for "png" here; the PNG class wins because it was
    // registered last.
    RegisterPNGGraphics();
    EXPECT_EQ(TPicture::FindGraphicClass("PNG"), &TPNGGraphic::Class);
    // TearDown does not undo this registration, so the test must do it itself, or the start-up
    // test could count one entry too many.
    TPicture::UnregisterGraphicClass(TLinearGraphic::Class);
    EXPECT_EQ(TPicture::FindGraphicClass("png"), &TPNGGraphic::Class);
}

// The stream form of a plain linear graphic is the platform bitmap's: a BMP file, which an
// independent reader (Qt's) must show with the same pixels.
struct TBitmapFileCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* Name;
    TLinearPixelFormat Format;
    // BMP rows are padded to a multiple of four bytes. A width of 5 gives 5 bytes in Indexed8 and
    // 15 in BGR24, so both need padding, while two BGRX32 pixels fill 8 bytes exactly.
    int32_t Width;
};

class LinearGraphicStream : public ::testing::TestWithParam<TBitmapFileCase> {};

TEST_P(LinearGraphicStream, WritesABMPFileThatReadsBackToTheSamePixels) {
    const TBitmapFileCase& c = GetParam();
    TLinearGraphic graphic;
    graphic.Bitmap->New(c.Width, 3, c.Format);
    FillPattern(*graphic.Bitmap);
    if (c.Format == lpfIndexed8) SetColorPalette(*graphic.Bitmap);
    // The fourth byte carries no colour. It is set to zero so that the byte comparison after
    // reading back does not rest on what the pattern put there.
    if (c.Format == lpfBGRX32)
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < c.Width; ++x) graphic.Bitmap->ScanLine(y)[4 * x + 3] = 0;

    TMemStream stream;
    graphic.SaveToStream(stream);
    const Bytes bytes = StreamBytes(stream);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');

    TBitmap32 expected;
    // Turning the source into plain colours gives one yardstick for all formats, palette and
    // 16-bit grey included.
    graphic.Bitmap->AssignTo(expected);
    QImage oracle;
    ASSERT_TRUE(oracle.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "BMP"));
    ASSERT_EQ(oracle.width(), c.Width);
    ASSERT_EQ(oracle.height(), 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < c.Width; ++x) {
            const QRgb rgb = oracle.pixel(x, y);
            // A QRgb has red in its higher colour byte and a TColor in its lowest, so the channels
            // are taken out and packed again before comparing.
            EXPECT_EQ(RGB(uint8_t(qRed(rgb)), uint8_t(qGreen(rgb)), uint8_t(qBlue(rgb))), expected.Pixel(x, y))
                << x << "," << y;
        }

    stream.Seek(0);
    TLinearGraphic read;
    read.LoadFromStream(stream);
    // 16-bit grey is the one format here that does not come back as itself: it returns as an 8-bit
    // grey palette image. Raw bytes cannot match then, so the displayed colours are compared.
    if (c.Format == lpfGray16) {
        EXPECT_EQ(read.Bitmap->PixelFormat, lpfIndexed8);
        EXPECT_TRUE(read.Bitmap->IsGrayScale());
        TBitmap32 readBack;
        read.Bitmap->AssignTo(readBack);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < c.Width; ++x) EXPECT_EQ(readBack.Pixel(x, y), expected.Pixel(x, y));
    } else {
        EXPECT_EQ(read.Bitmap->PixelFormat, c.Format);
        EXPECT_EQ(Pixels(*read.Bitmap), Pixels(*graphic.Bitmap));
        if (c.Format == lpfIndexed8) {
            // Equal indexes mean equal colours only if the palettes agree too.
            EXPECT_EQ(Bytes(read.Bitmap->Palette.get(), read.Bitmap->Palette.get() + PaletteBytes),
                      Bytes(graphic.Bitmap->Palette.get(), graphic.Bitmap->Palette.get() + PaletteBytes));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, LinearGraphicStream,
                         ::testing::Values(TBitmapFileCase{"Indexed8", lpfIndexed8, 5},
                                           TBitmapFileCase{"Gray16", lpfGray16, 3},
                                           TBitmapFileCase{"BGR24", lpfBGR24, 5},
                                           TBitmapFileCase{"BGRX32", lpfBGRX32, 2}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(LinearGraphicStreamEdges, EmptyGraphicsWriteNothingAndDamagedFilesAreRefused) {
    TLinearGraphic empty;
    TMemStream stream;
    empty.SaveToStream(stream);
    EXPECT_EQ(stream.Size(), 0);
    TLinearGraphic read;
    read.Bitmap->New(2, 2, lpfBGR24);
    // The stream has no bytes at all. Loading it is not an error, but it must clear the 2 × 2
    // pixels the graphic held.
    read.LoadFromStream(stream);
    EXPECT_TRUE(read.Empty());

    TLinearGraphic source;
    source.Bitmap->New(4, 4, lpfBGR24);
    source.Bitmap->Clear(Red);
    TMemStream good;
    source.SaveToStream(good);
    const Bytes bytes = StreamBytes(good);
    // Each entry spoils a good file in one way. Bytes 2 to 5 hold the file size, lowest byte
    // first, so the third entry claims 20 bytes. Four BGR24 pixels make 12 bytes and need no
    // padding, so the 5 bytes cut from the last entry are real pixels.
    const std::vector<Bytes> damaged = {
        Bytes{'B', 'M', 1, 2},                                  // header cut short
        [&] { Bytes b = bytes; b[0] = 'X'; return b; }(),       // no signature
        [&] { Bytes b = bytes; b[2] = 20; b[3] = b[4] = b[5] = 0; return b; }(),  // size below a header
        Bytes(bytes.begin(), bytes.end() - 5),                  // pixels cut short
    };
    for (size_t i = 0; i < damaged.size(); ++i) {
        TMemStream in;
        in.Write(damaged[i].data(), static_cast<int32_t>(damaged[i].size()));
        in.Seek(0);
        in.SetStrict(false);
        EXPECT_THROW_MESSAGE(read.LoadFromStream(in), ELinearBitmap, "Bitmap image is not valid") << i;
    }
}

}  // namespace
}  // namespace vellumix
