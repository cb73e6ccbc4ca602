#pragma once
// Helpers of the tests that play metafiles written by other programs against the PNG
// another renderer made of the same drawing: coloured parts are compared by their
// bounding boxes, placed by an offset between the two pictures.
#include <QImage>
#include <fstream>
#include <iterator>
#include <span>

#include "core/MathUtils.h"

#include "MetafileTestSupport.h"

namespace vellumix {

inline const std::string MetafileFolder = std::string(VELLUMIX_TEST_DATA) + "/metafile/";

inline std::vector<uint8_t> MetafileFileBytes(const std::string& Name) {
    std::ifstream in(MetafileFolder + Name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline TBitmap32 ReferenceImage(const std::string& Name) {
    QImage rgb = QImage(QString::fromStdString(MetafileFolder + Name)).convertToFormat(QImage::Format_RGB32);
    TBitmap32 bitmap(rgb.width(), rgb.height());
    for (int32_t y = 0; y < rgb.height(); ++y)
        for (int32_t x = 0; x < rgb.width(); ++x) {
            QRgb p = rgb.pixel(x, y);
            bitmap.SetPixel(x, y, RGB(uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p))));
        }
    return bitmap;
}

// The box of a colour inside a window of the picture (parts of the window outside the
// picture count as white).
inline TRect BoxIn(const TBitmap32& Bitmap, TColor Colour, const TRect& Window, int Tolerance = 40) {
    TBitmap32 part = WhiteBitmap(Window.Width(), Window.Height());
    for (int32_t y = 0; y < Window.Height(); ++y)
        for (int32_t x = 0; x < Window.Width(); ++x)
            if (Window.Left + x >= 0 && Window.Top + y >= 0 && Window.Left + x < Bitmap.Width() &&
                Window.Top + y < Bitmap.Height())
                part.SetPixel(x, y, Bitmap.Pixel(Window.Left + x, Window.Top + y));
    TRect box = ColourBox(part, Colour, Tolerance);
    if (box.IsEmpty()) return box;
    return {box.Left + Window.Left, box.Top + Window.Top, box.Right + Window.Left, box.Bottom + Window.Top};
}

inline TRect Shifted(const TRect& R, TPoint By) { return {R.Left + By.X, R.Top + By.Y, R.Right + By.X, R.Bottom + By.Y}; }

// A coloured part of the drawing and the window of the reference it lies in.
struct TRegion {
    const char* Name;
    TColor Colour;
    TRect PageWindow;
    int32_t Tolerance;  // pixels each edge may differ by
};

// Where the reference's pixels lie in the played picture, from the centres of two parts
// found in the top rows of the played picture, whatever either renderer does with the
// pixels on their edges.
inline TPoint PlacementOffset(const TBitmap32& Reference, const TBitmap32& Played, std::span<const TRegion> Two,
                              int32_t TopRows) {
    int32_t dx = 0, dy = 0;
    for (const TRegion& region : Two) {
        TRect theirs = BoxIn(Reference, region.Colour, region.PageWindow);
        TRect ours = BoxIn(Played, region.Colour, {0, 0, Played.Width(), TopRows});
        dx += ours.Left + ours.Right - theirs.Left - theirs.Right;
        dy += ours.Top + ours.Bottom - theirs.Top - theirs.Bottom;
    }
    return {Round(dx / 4.0), Round(dy / 4.0)};
}

// Every part lies where the reference has it, within its tolerance; a part the played
// picture cuts at its edge is compared up to that edge.
inline void ExpectPartsWhereTheReferenceHasThem(const TBitmap32& Reference, const TBitmap32& Played,
                                                std::span<const TRegion> Regions, TPoint Offset) {
    for (const TRegion& region : Regions) {
        SCOPED_TRACE(region.Name);
        TRect theirs = BoxIn(Reference, region.Colour, region.PageWindow);
        TRect ours = BoxIn(Played, region.Colour, Shifted(region.PageWindow, Offset));
        ASSERT_FALSE(theirs.IsEmpty());
        ASSERT_FALSE(ours.IsEmpty());
        TRect expected = Shifted(theirs, Offset);
        EXPECT_NEAR(ours.Left, expected.Left, region.Tolerance);
        EXPECT_NEAR(ours.Top, expected.Top, region.Tolerance);
        EXPECT_NEAR(ours.Right, std::min(expected.Right, Played.Width()), region.Tolerance);
        EXPECT_NEAR(ours.Bottom, std::min(expected.Bottom, Played.Height()), region.Tolerance);
    }
}

// Runs of orange along a row: the dashes of the drawings' dashed line.
inline int32_t OrangeRuns(const TBitmap32& Bitmap, int32_t Y) {
    int32_t runs = 0;
    bool on = false;
    for (int32_t x = 0; x < Bitmap.Width(); ++x) {
        TColor c = Bitmap.Pixel(x, Y);
        bool orange = std::abs(GetRValue(c) - 255) < 60 && std::abs(GetGValue(c) - 128) < 60 && GetBValue(c) < 60;
        runs += orange && !on;
        on = orange;
    }
    return runs;
}

}  // namespace vellumix
