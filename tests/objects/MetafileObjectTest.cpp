/*
 * Covers the object that shows a metafile picture: its record, properties, turning, mirroring and
 * drawing. The picture is kept beside an optional copy of its bytes, which is written back
 * unchanged when present and filled in by a save when not; a new or mirrored picture has to drop
 * it. Turning is kept as an angle and leaves the stored box upright, whereas mirroring makes a new
 * picture. The drawing tests look at screen and hit map separately, because the angle affects just
 * the screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "PictureTestSupport.h"
#include "objects/MetafileObject.h"
#include "platform/MetafileTestSupport.h"

namespace vellumix {
namespace {

using namespace test;

// The angle is left to the caller, since records before version 4 end after the picture.
std::string MetafileRecordBytes(const std::string& Name, const TRect& Bounds, const std::string& Picture) {
    return BaseRecordBytes(Name, Bounds) + LinkPointBytes({}) + Int32Bytes(static_cast<int32_t>(Picture.size())) +
           Picture;
}

TEST(MetafileObjectTest, WritesBackTheBytesItWasReadWith) {
    // A Windows metafile without the placeable header, which the picture itself would
    // write with one.
    const std::string picture = BytesOf(TWmfBuilder(40, 20).Bytes(false));
    const std::string record = MetafileRecordBytes("m", {1, 2, 3, 4}, picture) + FloatBytes(0.5f);
    TMetafileObject read;
    EXPECT_EQ(LoadRecord(read, record), 0);
    EXPECT_EQ(read.Metafile.Format(), TMetafileFormat::mfWindows);
    EXPECT_NE(BytesOf(read.Metafile.SaveToBytes()), picture);
    EXPECT_FLOAT_EQ(read.Angle, 0.5f);
    // Equal bytes here, with unequal ones above, show that the stored copy was written and not the
    // picture's own output.
    EXPECT_EQ(RecordOf(read), record);
}

TEST(MetafileObjectTest, APictureWithoutStoredBytesIsWrittenByThePlatform) {
    const TMetafile picture = RedBlueMetafile(40, 20);
    TMetafileObject object(picture);
    EXPECT_EQ(object.Name, "Metafile");
    EXPECT_FALSE(object.MetafileData.has_value());
    const std::string expected = MetafileRecordBytes("Metafile", {}, BytesOf(picture.Data())) + FloatBytes(0);
    EXPECT_EQ(RecordOf(object), expected);
    // The save itself filled the copy, although RecordOf takes the object as const. That is why
    // the new picture below must clear it: otherwise the next save would write the old picture.
    ASSERT_TRUE(object.MetafileData.has_value());
    EXPECT_EQ(*object.MetafileData, picture.Data());

    // A new picture drops the stored bytes.
    const TMetafile other = RedBlueMetafile(10, 10);
    object.AspectRatio = 1;
    object.SetProperty(piMetafile, &other);
    EXPECT_FALSE(object.MetafileData.has_value());
    EXPECT_EQ(object.AspectRatio, 0);
    EXPECT_EQ(RecordOf(object), MetafileRecordBytes("Metafile", {}, BytesOf(other.Data())) + FloatBytes(0));
    // The property hands out the address of the object's own picture, not of the one passed in.
    EXPECT_EQ(object.GetProperty(piMetafile).Address<TMetafile>(), &object.Metafile);
}

TEST(MetafileObjectTest, TheAnglePassesByReference) {
    TMetafileObject object;
    const float angle = 1.25f;
    object.SetProperty(piAngle, &angle);
    EXPECT_EQ(object.Angle, 1.25f);
    EXPECT_EQ(object.GetProperty(piAngle).Address<float>(), &object.Angle);
}

TEST(MetafileObjectTest, AnEmptyPictureStoresNoBytes) {
    const TMetafileObject object;
    const std::string record = MetafileRecordBytes("", {}, "") + FloatBytes(0);
    EXPECT_EQ(RecordOf(object), record);
    // Starts with a picture, so that a length of zero has to clear what was there.
    TMetafileObject read(RedBlueMetafile(4, 4));
    EXPECT_EQ(LoadRecord(read, record), 0);
    EXPECT_TRUE(read.Metafile.Empty());
}

TEST(MetafileObjectTest, FilesBeforeVersionFourHaveNoAngle) {
    const std::string picture = BytesOf(RedBlueMetafile(4, 4).Data());
    TMetafileObject read;
    // Version 3 leaves the four bytes after the picture unread, while version 4 takes them as the
    // angle.
    EXPECT_EQ(LoadRecord(read, MetafileRecordBytes("m", {}, picture) + "xyzw", 3), 4);
    EXPECT_EQ(read.Angle, 0);
    EXPECT_EQ(LoadRecord(read, MetafileRecordBytes("m", {}, picture) + FloatBytes(2), 4), 0);
    EXPECT_EQ(read.Angle, 2);
}

TEST(MetafileObjectTest, DamagedRecordsAreRefused) {
    TMetafileObject read;
    const std::string head = BaseRecordBytes("m", {}) + LinkPointBytes({});
    EXPECT_EQ(MessageOf([&] { LoadRecord(read, head + Int32Bytes(-1) + FloatBytes(0)); }), "Invalid diagram");
    // A length of 100 with five bytes left runs past the stream. The next record has a length that
    // fits, so it gets as far as the picture data and fails there with another message.
    EXPECT_EQ(MessageOf([&] { LoadRecord(read, head + Int32Bytes(100) + "short"); }), "Invalid diagram");
    EXPECT_EQ(MessageOf([&] { LoadRecord(read, MetafileRecordBytes("m", {}, "not a picture") + FloatBytes(0)); }),
              "Metafile is not valid");
}

TEST(MetafileObjectTest, CloneCopiesPictureAngleAndLinkPoints) {
    TMetafileObject object(RedBlueMetafile(40, 20));
    object.Bounds = TRect{5, 6, 70, 80};
    object.Angle = 0.75f;
    object.LinkPoints = {{0.5, 0}};
    const auto copy = object.Clone();
    // Comparing records covers the name, bounds, link points, picture and angle in one step.
    EXPECT_EQ(RecordOf(*copy), RecordOf(object));
}

// ---- Turning and mirroring ----

TEST(MetafileObjectTest, TurningKeepsTheBoxSizeAndAddsToTheAngle) {
    TMetafileObject object(RedBlueMetafile(40, 20));
    object.Bounds = TRect{0, 0, 4000, 2000};
    object.LinkPoints = {{1, 0.5}};
    object.Rotate(false, false, TPoint{2000, 1000}, std::numbers::pi / 6);
    EXPECT_EQ(object.Bounds, (TRect{0, 0, 4000, 2000}));
    EXPECT_FLOAT_EQ(object.Angle, static_cast<float>(std::numbers::pi / 6));
    // About another centre the box moves, still unturned.
    object.Rotate(false, false, TPoint{0, 0}, std::numbers::pi / 2);
    // A quarter turn about the origin takes the centre (2000, 1000) to (-1000, 2000), and the 4000
    // by 2000 box is laid around that.
    EXPECT_EQ(object.Bounds, (TRect{-3000, 1000, 1000, 3000}));
    EXPECT_FLOAT_EQ(object.Angle, static_cast<float>(std::numbers::pi * 2 / 3));
    // The link point turned twice, measured in the unchanged box.
    const double a = std::numbers::pi * 2 / 3;
    // The point starts 2000 to the right of the centre and is turned by 120° in total. X is -1000
    // / 4000 + 0.5 = 0.25 and Y is about 1.37, so link points may fall outside 0 to 1.
    EXPECT_NEAR(object.LinkPoints[0].X, 2000 * std::cos(a) / 4000 + 0.5, 1e-9);
    EXPECT_NEAR(object.LinkPoints[0].Y, 2000 * std::sin(a) / 2000 + 0.5, 1e-9);
}

TEST(MetafileObjectTest, MirroringRecordsAMirroredPictureThatIsSaved) {
    TMetafileObject object;
    LoadRecord(object, MetafileRecordBytes("m", {0, 0, 4000, 2000}, BytesOf(RedBlueMetafile(40, 20).Data())) +
                           FloatBytes(0));
    object.LinkPoints = {{0.25, 0.5}};
    object.Rotate(true, false, TPoint{2000, 1000}, 0);
    // The bytes read from the record show the unmirrored picture and would undo the mirroring at
    // the next save.
    EXPECT_FALSE(object.MetafileData.has_value());
    EXPECT_EQ(object.Bounds, (TRect{0, 0, 4000, 2000}));
    EXPECT_EQ(object.LinkPoints, (TFloatPointArray{{0.75, 0.5}}));
    EXPECT_EQ(object.Angle, 0);
    const TBitmap32 drawn = Render(object.Metafile, 40, 20);
    EXPECT_EQ(drawn.Pixel(5, 10), clBlue);
    EXPECT_EQ(drawn.Pixel(35, 10), clRed);
    // The saved bytes are the mirrored picture's.
    const std::string record = RecordOf(object);
    TMetafileObject read;
    LoadRecord(read, record);
    EXPECT_EQ(read.Metafile.Data(), object.Metafile.Data());
    EXPECT_TRUE(SamePixels(Render(read.Metafile, 40, 20), drawn));
    // Upside down as well.
    object.Rotate(false, true, TPoint{2000, 1000}, 0);
    // The halves lie side by side, so flipping top to bottom keeps blue on the left.
    EXPECT_EQ(Render(object.Metafile, 40, 20).Pixel(5, 10), clBlue);
}

TEST(MetafileObjectTest, MirroringATurnedPictureTurnsItTheOtherWay) {
    TMetafileObject object(RedBlueMetafile(40, 20));
    object.Bounds = TRect{0, 0, 4000, 2000};
    object.Angle = 0.5f;
    object.Rotate(true, false, TPoint{2000, 1000}, 0);
    EXPECT_EQ(object.Angle, -0.5f);
    // Each mirroring negates the angle, so both at once leave it as it was.
    object.Rotate(true, true, TPoint{2000, 1000}, 0);
    EXPECT_EQ(object.Angle, -0.5f);
}

// ---- Drawing ----

class MetafileDrawingTest : public DrawingFixture {
protected:
    MetafileDrawingTest() : object(RedBlueMetafile(40, 20)) {
        object.Bounds = TRect{1000, 1000, 5000, 3000};
        // 5000 × 0.01 = 50 is the last pixel, hence 51 as the exclusive edge. The offset also
        // makes room for the quarter turn, whose ink begins near row 19 and would start above the
        // screen without it.
        context.OffsetY = 20;  // device box (10, 30, 51, 51), centre (30, 40)
    }
    TMetafileObject object;
};

TEST_F(MetafileDrawingTest, StretchesThePictureOverTheBox) {
    Draw(object, 5);
    EXPECT_EQ(BoundsOfAllBut(screen, clWhite), (TRect{10, 30, 51, 51}));
    EXPECT_EQ(screen.Pixel(15, 40), clRed);
    EXPECT_EQ(screen.Pixel(45, 40), clBlue);
    EXPECT_EQ(BoundsOf(hitMap, 5), (TRect{10, 30, 51, 51}));
    EXPECT_EQ(CountOf(hitMap, 5), 41 * 21);
}

TEST_F(MetafileDrawingTest, AnEmptyPictureShowsNothingButCanStillBePicked) {
    TMetafileObject empty;
    empty.Bounds = object.Bounds;
    empty.Angle = 1;
    Draw(empty, 5);
    EXPECT_EQ(CountOf(screen, clWhite), 120 * 120);
    EXPECT_EQ(BoundsOf(hitMap, 5), (TRect{10, 30, 51, 51}));
}

TEST_F(MetafileDrawingTest, AQuarterTurnStandsThePictureUpAboutTheCentre) {
    object.Angle = static_cast<float>(std::numbers::pi / 2);
    Draw(object, 5);
    const TRect ink = BoundsOfAllBut(screen, clWhite);
    // Turning the 41 by 21 pixel box about (30, 40) swaps its sides; the tolerance of one pixel
    // allows for rounding.
    EXPECT_NEAR(ink.Left, 20, 1);
    EXPECT_NEAR(ink.Right, 41, 1);
    EXPECT_NEAR(ink.Top, 19, 1);
    EXPECT_NEAR(ink.Bottom, 61, 1);
    EXPECT_EQ(screen.Pixel(30, 25), clRed);
    EXPECT_EQ(screen.Pixel(30, 55), clBlue);
    EXPECT_EQ(screen.Pixel(15, 40), clWhite);
    // The hit map keeps the unturned box.
    EXPECT_EQ(BoundsOf(hitMap, 5), (TRect{10, 30, 51, 51}));
    // Whatever comes next is drawn without the turn.
    EXPECT_TRUE(screen.Canvas().GetWorldTransform().IsIdentity());
}

TEST_F(MetafileDrawingTest, ATurnOfThirtyDegreesKeepsTheCentre) {
    object.Rotate(false, false, TPoint{3000, 2000}, std::numbers::pi / 6);
    Draw(object);
    const TRect ink = BoundsOfAllBut(screen, clWhite);
    // 40 × 20 turned by 30°: about 44.6 × 37.3 pixels.
    EXPECT_NEAR(ink.Right - ink.Left, 45, 2);
    EXPECT_NEAR(ink.Bottom - ink.Top, 38, 2);
    EXPECT_NEAR((ink.Left + ink.Right) / 2.0, 30, 1);
    EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, 40, 1);
    // Clockwise: the middle of the red half rises to the upper left, the blue one sinks.
    EXPECT_EQ(screen.Pixel(21, 35), clRed);
    // This lies ten pixels from the centre along the turned axis: 30 + 10 cos 30° is about 39, and
    // 40 + 10 sin 30° is 45.
    EXPECT_EQ(screen.Pixel(39, 45), clBlue);
}

TEST_F(MetafileDrawingTest, AMirroredPictureDrawsMirrored) {
    object.Rotate(true, false, TPoint{3000, 2000}, 0);
    Draw(object);
    // The mirror axis runs through the box's centre, so the box stays and the colours change
    // sides.
    EXPECT_EQ(BoundsOfAllBut(screen, clWhite), (TRect{10, 30, 51, 51}));
    EXPECT_EQ(screen.Pixel(15, 40), clBlue);
    EXPECT_EQ(screen.Pixel(45, 40), clRed);
}

}  // namespace
}  // namespace vellumix
