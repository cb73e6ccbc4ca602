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

inline const std::string kMetafileFolder = std::string(VELLUMIX_TEST_DATA) + "/metafile/";

inline std::vector<uint8_t> MetafileFileBytes(const std::string& name) {
    std::ifstream in(kMetafileFolder + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline TBitmap32 ReferenceImage(const std::string& name) {
    QImage rgb = QImage(QString::fromStdString(kMetafileFolder + name)).convertToFormat(QImage::Format_RGB32);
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
inline TRect BoxIn(const TBitmap32& bitmap, TColor colour, const TRect& window, int tolerance = 40) {
    TBitmap32 part = WhiteBitmap(window.Width(), window.Height());
    for (int32_t y = 0; y < window.Height(); ++y)
        for (int32_t x = 0; x < window.Width(); ++x)
            if (window.Left + x >= 0 && window.Top + y >= 0 && window.Left + x < bitmap.Width() &&
                window.Top + y < bitmap.Height())
                part.SetPixel(x, y, bitmap.Pixel(window.Left + x, window.Top + y));
    TRect box = ColourBox(part, colour, tolerance);
    if (box.IsEmpty()) return box;
    return {box.Left + window.Left, box.Top + window.Top, box.Right + window.Left, box.Bottom + window.Top};
}

inline TRect Shifted(const TRect& r, TPoint by) { return {r.Left + by.X, r.Top + by.Y, r.Right + by.X, r.Bottom + by.Y}; }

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
inline TPoint PlacementOffset(const TBitmap32& reference, const TBitmap32& played, std::span<const TRegion> two,
                              int32_t topRows) {
    int32_t dx = 0, dy = 0;
    for (const TRegion& region : two) {
        TRect theirs = BoxIn(reference, region.Colour, region.PageWindow);
        TRect ours = BoxIn(played, region.Colour, {0, 0, played.Width(), topRows});
        dx += ours.Left + ours.Right - theirs.Left - theirs.Right;
        dy += ours.Top + ours.Bottom - theirs.Top - theirs.Bottom;
    }
    return {Round(dx / 4.0), Round(dy / 4.0)};
}

// Every part lies where the reference has it, within its tolerance; a part the played
// picture cuts at its edge is compared up to that edge.
inline void ExpectPartsWhereTheReferenceHasThem(const TBitmap32& reference, const TBitmap32& played,
                                                std::span<const TRegion> regions, TPoint offset) {
    for (const TRegion& region : regions) {
        SCOPED_TRACE(region.Name);
        TRect theirs = BoxIn(reference, region.Colour, region.PageWindow);
        TRect ours = BoxIn(played, region.Colour, Shifted(region.PageWindow, offset));
        ASSERT_FALSE(theirs.IsEmpty());
        ASSERT_FALSE(ours.IsEmpty());
        TRect expected = Shifted(theirs, offset);
        EXPECT_NEAR(ours.Left, expected.Left, region.Tolerance);
        EXPECT_NEAR(ours.Top, expected.Top, region.Tolerance);
        EXPECT_NEAR(ours.Right, std::min(expected.Right, played.Width()), region.Tolerance);
        EXPECT_NEAR(ours.Bottom, std::min(expected.Bottom, played.Height()), region.Tolerance);
    }
}

// Runs of orange along a row: the dashes of the drawings' dashed line.
inline int32_t OrangeRuns(const TBitmap32& bitmap, int32_t y) {
    int32_t runs = 0;
    bool on = false;
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
        TColor c = bitmap.Pixel(x, y);
        bool orange = std::abs(GetRValue(c) - 255) < 60 && std::abs(GetGValue(c) - 128) < 60 && GetBValue(c) < 60;
        runs += orange && !on;
        on = orange;
    }
    return runs;
}

}  // namespace vellumix
