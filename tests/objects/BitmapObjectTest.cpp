/*
 * Exercises picture objects from the mouse to the file: corner drags that keep the proportions,
 * property access, the byte layout of records, refusal of damaged input, turning, and drawing to a
 * screen and a hit map. The parameterised class tests also cover the metafile and inherited layer
 * classes, which share the link point part of the record. AspectRatio is the state to watch: a
 * corner drag takes it from the box and later drags reuse it, while a plain move, new bounds, a
 * new image or a turn makes it void. Records are compared byte for byte, so a change in field
 * order or width fails here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "PictureTestSupport.h"
#include "core/Streams.h"
#include "model/ObjectClasses.h"
#include "model/PropertyObject.h"
#include "model/TestObjects.h"
#include "objects/BitmapObject.h"

namespace vellumix {
namespace {

using namespace test;

// A grid step of one unit, so that the mouse deltas reach the box unrounded.
const TPoint NoGrid{1, 1};

// ---- Corner drags keep the proportions ----

struct CornerDragCase {
    const char* Name;
    int32_t Handle;
    int32_t DX, DY;
    // Modifier keys held during the drag; ssCtrl lifts the fixed proportions.
    uint8_t Shift;
    TRect Expected;
};

// GoogleTest finds this by its name and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const CornerDragCase& Case, std::ostream* Out) { *Out << Case.Name; }

class PictureCornerDragTest : public ::testing::TestWithParam<CornerDragCase> {};

// The box is 200 x 100, a height to width ratio of 0.5. Dragging a corner outwards by 100 makes it
// 300 wide and therefore 150 high. The edge opposite the handle stays put: with a top handle the
// bottom remains at 100 and the top moves to 100 - 150 = -50. With Ctrl both deltas count, giving
// 300 x 107, and a side handle changes the width alone.
TEST_P(PictureCornerDragTest, MovesTheSideEdgeAndDerivesTheOther) {
    TBitmapObject picture;
    picture.Bounds = TRect{0, 0, 200, 100};
    TPoint delta;
    picture.MoveHandle(GetParam().DX, GetParam().DY, delta, GetParam().Shift, NoGrid, GetParam().Handle);
    EXPECT_EQ(picture.Bounds, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Handles, PictureCornerDragTest,
                         ::testing::Values(
                             // The vertical mouse movement does not count; the height follows the width.
                             CornerDragCase{"BottomRight", hcBottomRight, 100, 7, 0, {0, 0, 300, 150}},
                             CornerDragCase{"TopRight", hcTopRight, 100, 0, 0, {0, -50, 300, 100}},
                             CornerDragCase{"TopLeft", hcTopLeft, -100, 0, 0, {-100, -50, 200, 100}},
                             CornerDragCase{"BottomLeft", hcBottomLeft, -100, 0, 0, {-100, 0, 200, 150}},
                             CornerDragCase{"CtrlIsFree", hcBottomRight, 100, 7, ssCtrl, {0, 0, 300, 107}},
                             CornerDragCase{"SideHandle", hcRightMiddle, 100, 7, 0, {0, 0, 300, 100}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// AspectRatio is height divided by width, and 0 stands for "not taken yet". The second drag starts
// from a square but still uses the stored 0.5, so 400 wide gives 200 high. After the body move the
// ratio is 0 again, and the last drag takes 1 from the 300 x 300 box, giving 400 x 400.
TEST(PictureObjectTest, CornerDragKeepsTheRatioTakenAtItsStartUntilAPlainMove) {
    TBitmapObject picture;
    picture.Bounds = TRect{0, 0, 200, 100};
    TPoint delta;
    picture.MoveHandle(100, 0, delta, 0, NoGrid, hcBottomRight);
    EXPECT_EQ(delta, (TPoint{100, 0}));
    EXPECT_DOUBLE_EQ(picture.AspectRatio, 0.5);
    // A ratio taken once stays while dragging on, even when the box changed meanwhile.
    picture.Bounds = TRect{0, 0, 300, 300};
    picture.MoveHandle(100, 0, delta, 0, NoGrid, hcBottomRight);
    EXPECT_EQ(picture.Bounds, (TRect{0, 0, 400, 200}));
    // Moving the body forgets it; the next corner drag takes the box's own ratio.
    picture.Bounds = TRect{0, 0, 300, 300};
    picture.MoveHandle(10, 10, delta, 0, NoGrid, hcBody);
    EXPECT_EQ(picture.AspectRatio, 0);
    picture.MoveHandle(100, 0, delta, 0, NoGrid, hcBottomRight);
    EXPECT_EQ(picture.Bounds, (TRect{10, 10, 410, 410}));
}

TEST(PictureObjectTest, SettingTheBoundsForgetsTheRatioAndMovesGluedConnectors) {
    TBaseObjectList layer;
    auto* picture = new TBitmapObject;
    // The single link point is the bottom right corner, so the glued end has to land on Right and
    // Bottom of the new bounds, (30, 40).
    picture->LinkPoints = {{1, 1}};
    layer.Add(picture);
    auto* connector = new TTestConnector;
    layer.Add(connector);
    connector->LinkTo(1, picture, 0);
    picture->AspectRatio = 2;
    const TRect bounds{10, 20, 30, 40};
    // Bounds, like images and link points, go in by address; the object has to take over the
    // value, since the variable belongs to the caller.
    picture->SetProperty(piBounds, &bounds);
    EXPECT_EQ(picture->AspectRatio, 0);
    EXPECT_EQ(connector->Events, std::vector<std::string>{"moved"});
    EXPECT_EQ((TPoint{connector->Bounds.Right, connector->Bounds.Bottom}), (TPoint{30, 40}));
}

TEST(PictureObjectTest, ShorterLinkPointsUnglueConnectorsOfTheRemovedPoints) {
    TBaseObjectList layer;
    auto* picture = new TBitmapObject;
    picture->LinkPoints = {{0, 0}, {1, 0}, {1, 1}};
    layer.Add(picture);
    auto* connector = new TTestConnector;
    layer.Add(connector);
    // Glued to the point with index 2. The new array has one element, so that index is gone and
    // the connector must let go instead of keeping an index past the end.
    connector->LinkTo(1, picture, 2);
    const TFloatPointArray fewer{{0.5, 0.5}};
    picture->SetProperty(piLinkPoints, &fewer);
    EXPECT_EQ(picture->LinkPoints, fewer);
    EXPECT_EQ(connector->Target[1], nullptr);
    // Reading hands out the address of the object's own array, not of a copy, so it is valid only
    // as long as the picture lives.
    EXPECT_EQ(picture->GetProperty(piLinkPoints).Address<TFloatPointArray>(), &picture->LinkPoints);
}

// ---- Classes, properties and construction ----

struct PictureClassCase {
    uint8_t Code;
    const char* ClassName;
    uint32_t Mask;
};

void PrintTo(const PictureClassCase& Case, std::ostream* Out) { *Out << Case.ClassName; }

class PictureClassTest : public ::testing::TestWithParam<PictureClassCase> {};

// Registration has to come first, because CreateBlank finds the class by its type code. Bit 2 is
// clear in each of the three masks, which matches the refusal of piLineWidth, property number 2. A
// blank object has no link points; those are left to the record that is read into it.
TEST_P(PictureClassTest, IsRegisteredWithItsMask) {
    RegisterPictureObjectClasses();
    auto blank = TObjectRegistry::CreateBlank(GetParam().Code);
    ASSERT_NE(blank, nullptr);
    EXPECT_STREQ(blank->ClassName(), GetParam().ClassName);
    EXPECT_EQ(blank->TypeCode(), GetParam().Code);
    EXPECT_EQ(blank->GetPropertyMask(), GetParam().Mask);
    EXPECT_TRUE(blank->LinkPoints.empty());
    EXPECT_EQ(MessageOf([&] { blank->GetProperty(piLineWidth); }),
              std::string("Invalid property for ") + GetParam().ClassName + ": 2");
}

// NaN and infinity are put into the second point, so checking the first alone would not do.
// Writing accepts them; it is the reader that has to throw, in each class that stores link points.
TEST_P(PictureClassTest, LinkPointsThatAreNoNumbersAreRefused) {
    RegisterPictureObjectClasses();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const TFloatPoint& point : {TFloatPoint{std::nan(""), 0.5}, TFloatPoint{0.5, -infinity}}) {
        auto written = TObjectRegistry::CreateBlank(GetParam().Code);
        written->LinkPoints = {TFloatPoint{0, 0}, point};
        auto read = TObjectRegistry::CreateBlank(GetParam().Code);
        EXPECT_EQ(MessageOf([&] { LoadRecord(*read, RecordOf(*written)); }), "Invalid diagram") << point.X;
    }
}

// Skipping the first character drops the leading T, so the cases are called BitmapObject,
// MetafileObject and so on.
INSTANTIATE_TEST_SUITE_P(Classes, PictureClassTest,
                         ::testing::Values(PictureClassCase{6, "TBitmapObject", 0x144003},
                                           PictureClassCase{7, "TMetafileObject", 0xA4003},
                                           PictureClassCase{12, "TInheritedLayerObject", 0x3}),
                         [](const auto& Info) { return std::string(Info.param.ClassName + 1); });

// Two of the source formats are converted on the way in: 32-bit pixels become 24-bit BGR, and
// 16-bit grey becomes 8-bit with a grey palette. These are the two depths the record tests below
// read back, 24 and 8. The conversion works on the picture's own copy, so the source keeps its
// format.
TEST(BitmapObjectTest, ConstructionCopiesTheImageInAStorableForm) {
    TLinearBitmap wide(3, 2, lpfBGRX32);
    wide.Fill(0);
    wide.SetPixel(2, 1, 0x336699);
    const TBitmapObject fromWide(wide);
    EXPECT_EQ(fromWide.Name, "Bitmap");
    EXPECT_EQ(fromWide.Bitmap.PixelFormat, lpfBGR24);
    EXPECT_EQ(PixelOf(fromWide.Bitmap, 2, 1), 0x336699u);
    EXPECT_EQ(wide.PixelFormat, lpfBGRX32);

    TLinearBitmap grey(2, 1, lpfGray16);
    grey.Fill(0x80);
    TBitmapObject fromGrey(grey);
    EXPECT_EQ(fromGrey.Bitmap.PixelFormat, lpfIndexed8);
    EXPECT_TRUE(fromGrey.Bitmap.IsGrayScale());
    EXPECT_EQ(fromGrey.Bitmap.ScanLine(0)[1], 0x80);

    // Through the property as well, and the ratio is forgotten.
    fromGrey.AspectRatio = 3;
    fromGrey.SetProperty(piBitmap, &wide);
    EXPECT_EQ(fromGrey.Bitmap.PixelFormat, lpfBGR24);
    EXPECT_EQ(fromGrey.AspectRatio, 0);
    EXPECT_EQ(fromGrey.GetProperty(piBitmap).Address<TLinearBitmap>(), &fromGrey.Bitmap);
}

// Setting a fill colour replaces the whole 4 x 4 image by a single pixel, which drawing then
// stretches over the box. Halftone is switched off along with it.
TEST(BitmapObjectTest, AFillColourMakesAOnePixelPictureWithoutHalftone) {
    TBitmapObject picture(RedBlueBitmap(4, 4));
    picture.Halftone = true;
    picture.SetProperty(piFillColor, clLime);
    EXPECT_EQ(picture.Bitmap.Width, 1);
    EXPECT_EQ(picture.Bitmap.Height, 1);
    EXPECT_EQ(picture.Bitmap.PixelFormat, lpfBGR24);
    EXPECT_EQ(PixelOf(picture.Bitmap, 0, 0), clLime);
    EXPECT_FALSE(picture.Halftone);
    EXPECT_EQ(picture.GetProperty(piHalftone).AsInteger(), 0);
    // Write only.
    EXPECT_EQ(MessageOf([&] { picture.GetProperty(piFillColor); }), "Invalid property for TBitmapObject: 4");
}

// Equal records show that the fields were copied; changing a pixel in the clone and finding the
// original still red shows that the two do not share pixel memory.
TEST(BitmapObjectTest, CloneIsADeepCopy) {
    TBitmapObject picture(RedBlueBitmap(2, 1));
    picture.Bounds = TRect{1, 2, 3, 4};
    picture.LinkPoints = {{0.25, 0.75}};
    picture.Halftone = true;
    auto copy = picture.Clone();
    auto& clone = static_cast<TBitmapObject&>(*copy);
    EXPECT_EQ(RecordOf(clone), RecordOf(picture));
    clone.Bitmap.SetPixel(0, 0, clLime);
    EXPECT_EQ(PixelOf(picture.Bitmap, 0, 0), clRed);
}

TEST(BitmapObjectTest, NewObjectsTakeTheDefaultsTheyStore) {
    TPropertyObject defaults;
    defaults.SetProperty(piFillColor, clBlue);
    // A line width is not among a bitmap's properties (bit 2 of 0x144003 is clear), so creation
    // has to pass over it without raising the invalid property error.
    defaults.SetProperty(piLineWidth, 5);
    auto object = TBitmapObject::CreateDefault(&defaults);
    EXPECT_EQ(PixelOf(static_cast<TBitmapObject&>(*object).Bitmap, 0, 0), clBlue);
}

// ---- Records ----

TEST(BitmapObjectTest, RecordOfAColourPicture) {
    // After the base part and the link points come one halftone byte, one reserved byte, width and
    // height as 32-bit integers, and the bits per pixel, 0x18 = 24. Pixels follow as blue, green,
    // red: 00 00 FF is red and FF 00 00 is blue. Rows are not padded; this one takes 2 * 3 = 6
    // bytes, not 8.
    TBitmapObject picture(RedBlueBitmap(2, 1));
    picture.Bounds = TRect{1, 2, 3, 4};
    picture.LinkPoints = {{0.5, 1}};
    picture.Halftone = true;
    const std::string expected = BaseRecordBytes("Bitmap", picture.Bounds) + LinkPointBytes(picture.LinkPoints) +
                                 std::string("\x01\x00", 2) + Int32sBytes({2, 1}) + "\x18" +
                                 std::string("\x00\x00\xFF\xFF\x00\x00", 6);
    EXPECT_EQ(RecordOf(picture), expected);
    TBitmapObject read;
    EXPECT_EQ(LoadRecord(read, expected), 0);
    EXPECT_EQ(RecordOf(read), expected);
    EXPECT_EQ(read.Bitmap.PixelFormat, lpfBGR24);
}

TEST(BitmapObjectTest, RecordOfAPalettePictureCarriesThePalette) {
    TLinearBitmap image(3, 2, lpfIndexed8);
    image.CopyPaletteFrom(GrayPalette.data());
    // Palette entries are three bytes in the order blue, green, red, so entry 7 starts at 21 and
    // its red is at 23.
    image.Palette[3 * 7 + 2] = 0xAB;  // red of entry 7
    for (int32_t i = 0; i < 6; ++i) image.Map[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 5);
    const TBitmapObject picture(image);
    const std::string record = RecordOf(picture);
    const std::string head = BaseRecordBytes("Bitmap", {}) + LinkPointBytes({}) + std::string("\0\0", 2) +
                             Int32sBytes({3, 2}) + "\x08";
    // An 8-bit picture carries its whole palette, 256 * 3 = 768 bytes, ahead of the 3 * 2 = 6
    // pixel bytes.
    ASSERT_EQ(record.size(), head.size() + 768 + 6);
    EXPECT_EQ(record.substr(0, head.size()), head);
    EXPECT_EQ(record.substr(head.size() + 21, 3), std::string("\x07\x07\xAB"));
    EXPECT_EQ(record.substr(head.size() + 768), std::string("\x05\x06\x07\x08\x09\x0A"));
    TBitmapObject read;
    EXPECT_EQ(LoadRecord(read, record), 0);
    EXPECT_EQ(read.Bitmap.PixelFormat, lpfIndexed8);
    // Pixel (2, 0) holds index 2 + 5 = 7, the altered entry. Its bytes 07 07 AB read as the colour
    // 0x0707AB, because a TColor has blue in the high byte and red in the low one.
    EXPECT_EQ(PixelOf(read.Bitmap, 2, 0), 0x0707ABu);
}

TEST(BitmapObjectTest, AnEmptyPictureWritesNoPixelsAndReadsBackEmpty) {
    TBitmapObject picture;
    const std::string record = RecordOf(picture);
    // The last nine bytes are width, height and depth, all zero, with neither palette nor pixels
    // after them.
    EXPECT_EQ(record.substr(record.size() - 9), Int32sBytes({0, 0}) + std::string(1, '\0'));
    // The reader starts with an image so that the test fails if loading an empty record leaves the
    // old one in place.
    TBitmapObject read(RedBlueBitmap(2, 2));
    EXPECT_EQ(LoadRecord(read, record), 0);
    EXPECT_FALSE(read.Bitmap.Present);
}

// What follows the link points in the records below.
std::string RasterBytes(char Reserved, int32_t Width, int32_t Height, char Bits) {
    // The first byte is the halftone flag, always off here. Building the string from a list and a
    // count keeps the zero bytes, which a plain literal would end at.
    return std::string{'\0', Reserved} + Int32sBytes({Width, Height}) + std::string(1, Bits);
}

TEST(BitmapObjectTest, ARecordEndsEarlyAtAReservedByteOrAnUnknownDepth) {
    const std::string head = BaseRecordBytes("p", {}) + LinkPointBytes({});
    TBitmapObject read(RedBlueBitmap(2, 2));
    // A set reserved byte ends the record right after it.
    EXPECT_EQ(LoadRecord(read, head + RasterBytes('\x01', 2, 1, 24) + "rest"), 13);
    EXPECT_FALSE(read.Bitmap.Present);
    read.Bitmap = RedBlueBitmap(2, 2);
    // A depth of 32 is found only after size and depth have been read, so just the 4 bytes of
    // "rest" remain. In both cases the earlier image is dropped, not kept.
    EXPECT_EQ(LoadRecord(read, head + RasterBytes('\0', 2, 1, 32) + "rest"), 4);
    EXPECT_FALSE(read.Bitmap.Present);
}

// Each case gets past the checks that stop the others. 65536 * 16385 is 2^30 + 65536, just over
// the limit. -2 by 3 has six bytes behind it, so the sign alone must stop it. 30000 * 30000 =
// 900,000,000 is under 2^30, but needs 2.7 billion bytes, more than a signed 32-bit integer holds,
// so the comparison with the stream length must not overflow.
TEST(BitmapObjectTest, ImpossibleSizesAreRefusedBeforeAnyMemoryIsTaken) {
    const std::string head = BaseRecordBytes("p", {}) + LinkPointBytes({});
    TBitmapObject read;
    // More than 2^30 pixels.
    EXPECT_EQ(MessageOf([&] { LoadRecord(read, head + RasterBytes('\0', 65536, 16385, 8)); }), "Invalid diagram");
    EXPECT_EQ(MessageOf([&] { LoadRecord(read, head + RasterBytes('\0', -2, 3, 24) + "xxxxxx"); }),
              "Invalid diagram");
    // More pixels than the stream holds.
    EXPECT_EQ(MessageOf([&] { LoadRecord(read, head + RasterBytes('\0', 30000, 30000, 24) + "abc"); }),
              "Invalid diagram");
    // One byte short: 2 * 1 pixels at 24 bits need 6 bytes and the stream has 5.
    EXPECT_EQ(MessageOf([&] { LoadRecord(read, head + RasterBytes('\0', 2, 1, 24) + "abcde"); }),
              "Invalid diagram");
    EXPECT_FALSE(read.Bitmap.Present);
}

// A stream that cannot tell its length, as a compressed one.
class TOpaqueStream : public TFilterStream {
public:
    explicit TOpaqueStream(TBaseStream* Source) : TFilterStream(Source) {}
    // Says that something is left but not how much, so a reader cannot take the value for the
    // remaining length.
    int32_t Available() override { return 1; }
};

// The header promises 3000 * 1000 * 3 = 9,000,000 bytes and 3 follow, yet the length check cannot
// see it. A strict stream throws its own error on the short read and that error must come through
// unchanged; otherwise the reader has to notice the shortage itself and report an invalid diagram.
TEST(BitmapObjectTest, AShortStreamOfUnknownLengthFailsWithItsOwnErrorOrInvalidDiagram) {
    const std::string record = BaseRecordBytes("p", {}) + LinkPointBytes({}) + RasterBytes('\0', 3000, 1000, 24) + "abc";
    TMemStream memory;
    memory.Write(record.data(), static_cast<int32_t>(record.size()));
    TBitmapObject read;
    // The expected text is taken from a real short read, so the test does not depend on its
    // wording.
    const std::string shortReadError = MessageOf([] {
        TMemStream empty;
        char byte;
        empty.Read(&byte, 1);
    });
    for (bool strict : {true, false}) {
        // Each round reads the same bytes, so the source has to be rewound first.
        memory.Seek(0);
        TOpaqueStream stream(&memory);
        stream.SetStrict(strict);
        EXPECT_EQ(MessageOf([&] { read.LoadFromStream(stream, CurrentVersion); }),
                  strict ? shortReadError : "Invalid diagram");
    }
    // The same stream delivers a whole picture although it claims to hold one byte.
    TBitmapObject picture(RedBlueBitmap(300, 200));
    const std::string whole = RecordOf(picture);
    TMemStream source;
    source.Write(whole.data(), static_cast<int32_t>(whole.size()));
    source.Seek(0);
    TOpaqueStream stream(&source);
    // The picture needs 300 * 200 * 3 = 180,000 pixel bytes while Available() answers 1, so that
    // answer must not be treated as a reason to refuse.
    read.LoadFromStream(stream, CurrentVersion);
    EXPECT_EQ(RecordOf(read), whole);
}

// The version passed as 1 makes the reader go straight from the base part to the raster bytes. It
// must leave the link points it finds in the object alone, not clear them.
TEST(BitmapObjectTest, FilesBeforeVersionTwoHaveNoLinkPoints) {
    const std::string record = BaseRecordBytes("old", {0, 0, 5, 5}) + RasterBytes('\0', 1, 1, 24) + "\x01\x02\x03";
    TBitmapObject read;
    read.LinkPoints = {{1, 1}};
    EXPECT_EQ(LoadRecord(read, record, 1), 0);
    EXPECT_EQ(read.LinkPoints, (TFloatPointArray{{1, 1}}));
    EXPECT_EQ(PixelOf(read.Bitmap, 0, 0), 0x010203u);
}

// ---- Rotation and mirroring ----

TEST(BitmapObjectTest, AQuarterTurnTurnsThePixelsTheBoxAndTheLinkPoints) {
    // The angle is in radians, and positive turns clockwise on the screen. The 4000 x 2000 box
    // becomes 2000 x 4000 around the same centre (2000, 1000). A link point (x, y) goes to (1 - y,
    // x), so (0.25, 0) ends at (1, 0.25); the tolerance allows for rounding in sine and cosine.
    TBitmapObject picture(RedBlueBitmap(40, 20));
    picture.Bounds = TRect{0, 0, 4000, 2000};
    picture.LinkPoints = {{1, 0.5}, {0.25, 0}};
    picture.AspectRatio = 0.5;
    picture.Rotate(false, false, TPoint{2000, 1000}, std::numbers::pi / 2);
    EXPECT_EQ(picture.Bitmap.Width, 20);
    EXPECT_EQ(picture.Bitmap.Height, 40);
    // Clockwise: the left half goes to the top.
    EXPECT_EQ(PixelOf(picture.Bitmap, 10, 5), clRed);
    EXPECT_EQ(PixelOf(picture.Bitmap, 10, 35), clBlue);
    EXPECT_EQ(picture.Bounds, (TRect{1000, -1000, 3000, 3000}));
    ASSERT_EQ(picture.LinkPoints.size(), 2u);
    EXPECT_NEAR(picture.LinkPoints[0].X, 0.5, 1e-12);
    EXPECT_NEAR(picture.LinkPoints[0].Y, 1, 1e-12);
    EXPECT_NEAR(picture.LinkPoints[1].X, 1, 1e-12);
    EXPECT_NEAR(picture.LinkPoints[1].Y, 0.25, 1e-12);
    // The proportions of the old picture no longer apply to corner drags.
    TPoint delta;
    // The box is now 2000 wide and 4000 high, a ratio of 2. Widening it to 4000 gives a height of
    // 8000 and a bottom of -1000 + 8000 = 7000; the old 0.5 would have given 2000.
    picture.MoveHandle(2000, 0, delta, 0, NoGrid, hcBottomRight);
    EXPECT_EQ(picture.Bounds, (TRect{1000, -1000, 5000, 7000}));
}

TEST(BitmapObjectTest, AnOddTurnGrowsTheBoxWithTheImage) {
    TBitmapObject picture(RedBlueBitmap(100, 50));
    picture.Bounds = TRect{0, 0, 1000, 500};
    picture.Rotate(false, false, TPoint{500, 250}, std::numbers::pi / 4);
    // The box follows the size of the turned image: 1000 units over 100 pixels is 10 units a
    // pixel, so 104 pixels take 1040 units, 520 to each side of the centre.
    ASSERT_EQ(picture.Bitmap.Width, 104);
    EXPECT_EQ(picture.Bounds, (TRect{500 - 520, 250 - 520, 500 + 520, 250 + 520}));
    // The corners show the white background.
    EXPECT_EQ(PixelOf(picture.Bitmap, 0, 0), clWhite);
}

// The first flip is about x = 1000, so the box 0..400 lands on 1600..2000 and the link point goes
// from 0.25 to 0.75. The lime corner tells the flips apart: it moves to (3, 0), then with the
// vertical flip to (3, 1). That second flip is about the middle of the box and the point lies at
// half height, so neither moves.
TEST(BitmapObjectTest, MirroringFlipsThePixelsAndTheLinkPoints) {
    TBitmapObject picture(RedBlueBitmap(4, 2));
    picture.Bitmap.SetPixel(0, 0, clLime);
    picture.Bounds = TRect{0, 0, 400, 200};
    picture.LinkPoints = {{0.25, 0.5}};
    picture.Rotate(true, false, TPoint{1000, 100}, 0);
    EXPECT_EQ(PixelOf(picture.Bitmap, 0, 1), clBlue);
    EXPECT_EQ(PixelOf(picture.Bitmap, 3, 0), clLime);
    EXPECT_EQ(picture.Bounds, (TRect{1600, 0, 2000, 200}));
    EXPECT_EQ(picture.LinkPoints, (TFloatPointArray{{0.75, 0.5}}));
    picture.Rotate(false, true, TPoint{1800, 100}, 0);
    EXPECT_EQ(PixelOf(picture.Bitmap, 3, 1), clLime);
    EXPECT_EQ(picture.LinkPoints, (TFloatPointArray{{0.75, 0.5}}));
}

// ---- Drawing ----

class BitmapDrawingTest : public DrawingFixture {};

// One pixel is 100 units here, and the far edges are drawn too: 1000..5000 covers columns 10 to
// 50, which is 41, and 1000..3000 covers 21 rows. The rectangles exclude their right and bottom,
// hence 51 and 31. Of the 41 columns red gets 21 and blue 20.
TEST_F(BitmapDrawingTest, StretchesTheImageOverTheBoxAndFillsTheHitMap) {
    TBitmapObject picture(RedBlueBitmap(2, 1));
    picture.Bounds = TRect{1000, 1000, 5000, 3000};
    Draw(picture, 9);
    EXPECT_EQ(BoundsOfAllBut(screen, clWhite), (TRect{10, 10, 51, 31}));
    EXPECT_EQ(BoundsOf(screen, clRed), (TRect{10, 10, 31, 31}));
    EXPECT_EQ(BoundsOf(screen, clBlue), (TRect{31, 10, 51, 31}));
    EXPECT_EQ(BoundsOf(hitMap, 9), (TRect{10, 10, 51, 31}));
    EXPECT_EQ(CountOf(hitMap, 9), 41 * 21);
}

TEST_F(BitmapDrawingTest, AnEmptyPictureShowsNothingButCanStillBePicked) {
    TBitmapObject picture;
    picture.Bounds = TRect{1000, 1000, 5000, 3000};
    Draw(picture, 9);
    EXPECT_EQ(CountOf(screen, clWhite), 120 * 120);
    EXPECT_EQ(BoundsOf(hitMap, 9), (TRect{10, 10, 51, 31}));
    // With no pixels to measure the turned picture by, the box keeps its size.
    picture.Rotate(false, false, TPoint{0, 0}, std::numbers::pi / 2);
    // Only the centre turns, from (3000, 2000) to (-2000, 3000), and the box stays 4000 x 2000
    // around it.
    EXPECT_EQ(picture.Bounds, (TRect{-4000, 2000, 0, 4000}));
}

TEST_F(BitmapDrawingTest, ATurnedPictureDrawsTurned) {
    TBitmapObject picture(RedBlueBitmap(40, 20));
    picture.Bounds = TRect{0, 0, 4000, 2000};
    picture.Rotate(false, false, TPoint{2000, 1000}, std::numbers::pi / 2);
    // After the turn the top of the box is at -1000, which is pixel -10; the offset of 20 brings
    // the whole picture onto the screen, at rows 10 to 50.
    context.OffsetY = 20;
    Draw(picture);
    EXPECT_EQ(BoundsOfAllBut(screen, clWhite), (TRect{10, 10, 31, 51}));
    EXPECT_EQ(BoundsOf(screen, clRed), (TRect{10, 10, 31, 31}));
    EXPECT_EQ(BoundsOf(screen, clBlue), (TRect{10, 31, 31, 51}));
}

// The box covers 100 x 11 pixels. Without halftone each of them is pure red or pure blue; with it
// some are mixtures, so the count of pure ones has to drop. The outer columns lie far from the
// seam and keep their colour.
TEST_F(BitmapDrawingTest, HalftoneBlendsWhereTheColoursMeet) {
    TBitmapObject picture(RedBlueBitmap(2, 1));
    picture.Bounds = TRect{0, 0, 9900, 1000};
    Draw(picture);
    EXPECT_EQ(CountOf(screen, clRed) + CountOf(screen, clBlue), 100 * 11);
    // Wiped so that pixels of the first drawing cannot count for the second.
    screen.Fill(clWhite);
    picture.Halftone = true;
    Draw(picture);
    EXPECT_LT(CountOf(screen, clRed) + CountOf(screen, clBlue), 100 * 11);
    EXPECT_EQ(screen.Pixel(0, 5), clRed);
    EXPECT_EQ(screen.Pixel(99, 5), clBlue);
}

TEST_F(BitmapDrawingTest, LinkPointsAreMarkedOnlyWhileEditing) {
    TBitmapObject picture(RedBlueBitmap(2, 1));
    picture.Bounds = TRect{1000, 1000, 5000, 3000};
    // The point falls on pixel (40, 20), inside the blue half, so a red pixel there can only be
    // the mark.
    picture.LinkPoints = {{0.75, 0.5}};
    Draw(picture);
    EXPECT_EQ(screen.Pixel(40, 20), clBlue);
    context.Mode = dmEdit;
    Draw(picture);
    EXPECT_EQ(screen.Pixel(40, 20), clRed);
}

}  // namespace
}  // namespace vellumix
