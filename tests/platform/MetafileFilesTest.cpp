// Metafiles written by another program (LibreOffice Draw) play with the geometry and
// colours of the PNG that program exported from the same drawing. Fonts differ between
// renderers, so regions are compared by their bounding boxes, not pixel by pixel.
#include <QImage>
#include <fstream>
#include <iterator>

#include "core/MathUtils.h"

#include "MetafileTestSupport.h"

namespace vellumix {
namespace {

const std::string kFolder = std::string(VELLUMIX_TEST_DATA) + "/metafile/";

std::vector<uint8_t> FileBytes(const std::string& name) {
    std::ifstream in(kFolder + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TBitmap32 FromImage(const QImage& image) {
    QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    TBitmap32 bitmap(rgb.width(), rgb.height());
    for (int32_t y = 0; y < rgb.height(); ++y)
        for (int32_t x = 0; x < rgb.width(); ++x) {
            QRgb p = rgb.pixel(x, y);
            bitmap.SetPixel(x, y, RGB(uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p))));
        }
    return bitmap;
}

// The box of a colour inside a window of the picture.
TRect BoxIn(const TBitmap32& bitmap, TColor colour, const TRect& window, int tolerance = 40) {
    TBitmap32 part(window.Width(), window.Height());
    part.Fill(clWhite);
    for (int32_t y = 0; y < window.Height(); ++y)
        for (int32_t x = 0; x < window.Width(); ++x) part.SetPixel(x, y, bitmap.Pixel(window.Left + x, window.Top + y));
    TRect box = ColourBox(part, colour, tolerance);
    if (box.IsEmpty()) return box;
    return {box.Left + window.Left, box.Top + window.Top, box.Right + window.Left, box.Bottom + window.Top};
}

TRect Shifted(const TRect& r, TPoint by) { return {r.Left + by.X, r.Top + by.Y, r.Right + by.X, r.Bottom + by.Y}; }

// Coloured parts of the drawing and the window of the page each lies in.
struct TRegion {
    const char* Name;
    TColor Colour;
    TRect PageWindow;
    int32_t Tolerance;  // pixels each edge may differ by
};

const TRegion kRegions[] = {
    {"blue rectangle", RGB(0, 0, 255), {10, 10, 140, 95}, 1},
    {"red ellipse", RGB(255, 0, 0), {140, 10, 285, 110}, 2},
    {"green ellipse outline", RGB(0, 160, 0), {140, 10, 285, 110}, 2},
    {"yellow triangle", RGB(255, 255, 0), {285, 5, 395, 110}, 3},  // a sharp, smoothed tip
    {"orange dashed line", RGB(255, 128, 0), {5, 115, 395, 145}, 2},
    {"wide purple line", RGB(128, 0, 128), {5, 155, 200, 265}, 2},
    {"sans text", RGB(0, 0, 128), {195, 145, 395, 190}, 4},
    {"mono text", RGB(128, 0, 0), {195, 195, 395, 230}, 4},
    {"rotated text", RGB(0, 128, 0), {15, 225, 150, 300}, 5},
    // Both programs smooth the enlarged image: its inner edges blur over a few pixels.
    {"image, green quarter", RGB(0, 160, 0), {290, 222, 395, 300}, 3},
    {"image, blue quarter", RGB(0, 0, 255), {290, 222, 395, 300}, 3},
};

class LibreOfficeMetafile : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        metafile_.LoadFromBytes(FileBytes(GetParam()));
        reference_ = FromImage(QImage(QString::fromStdString(kFolder + "drawing-reference.png")));
        ASSERT_FALSE(reference_.Empty());
        played_ = Render(metafile_, metafile_.Width(), metafile_.Height());
        // The metafile holds the drawing's bounding box, the PNG the whole page: the
        // centres of the rectangle and the ellipse give the offset between them, whatever
        // either renderer does with the pixels on their edges.
        int32_t dx = 0, dy = 0;
        for (int region : {0, 1}) {
            TRect theirs = BoxIn(reference_, kRegions[region].Colour, kRegions[region].PageWindow);
            TRect ours = BoxIn(played_, kRegions[region].Colour, {0, 0, played_.Width(), 120});
            dx += ours.Left + ours.Right - theirs.Left - theirs.Right;
            dy += ours.Top + ours.Bottom - theirs.Top - theirs.Bottom;
        }
        offset_ = {Round(dx / 4.0), Round(dy / 4.0)};
    }

    TMetafile metafile_;
    TBitmap32 reference_, played_;
    TPoint offset_;
};

TEST_P(LibreOfficeMetafile, HasTheSizeOfTheDrawing) {
    // The drawing spans about 98.6 x 72.1 mm: 372 x 272 pixels at 96 per inch.
    EXPECT_NEAR(metafile_.MMWidth(), 9856, 2);
    EXPECT_NEAR(metafile_.MMHeight(), 7210, 2);
    EXPECT_NEAR(metafile_.Width(), 372, 1);
    EXPECT_NEAR(metafile_.Height(), 272, 1);
}

TEST_P(LibreOfficeMetafile, DrawsEveryPartWhereTheProgramDrawsIt) {
    // The drawing's box begins about 15 pixels into the page.
    EXPECT_NEAR(offset_.X, -15, 2);
    EXPECT_NEAR(offset_.Y, -15, 2);
    for (const TRegion& region : kRegions) {
        SCOPED_TRACE(region.Name);
        TRect theirs = BoxIn(reference_, region.Colour, region.PageWindow);
        TRect window = Shifted(region.PageWindow, offset_);
        window.Left = std::max(window.Left, 0), window.Top = std::max(window.Top, 0);
        window.Right = std::min(window.Right, played_.Width()), window.Bottom = std::min(window.Bottom, played_.Height());
        TRect ours = BoxIn(played_, region.Colour, window);
        ASSERT_FALSE(theirs.IsEmpty());
        ASSERT_FALSE(ours.IsEmpty());
        TRect expected = Shifted(theirs, offset_);
        // The picture ends at the drawing's bounding box, which cuts the image's last rows.
        EXPECT_NEAR(ours.Left, expected.Left, region.Tolerance);
        EXPECT_NEAR(ours.Top, expected.Top, region.Tolerance);
        EXPECT_NEAR(ours.Right, expected.Right, region.Tolerance);
        EXPECT_NEAR(ours.Bottom, std::min(expected.Bottom, played_.Height()), region.Tolerance);
    }
}

TEST_P(LibreOfficeMetafile, DashesTheDashedLineAsTheProgramDoes) {
    auto dashes = [](const TBitmap32& bitmap, int32_t y, int32_t from, int32_t to) {
        int32_t runs = 0;
        bool on = false;
        for (int32_t x = from; x < to; ++x) {
            TColor c = bitmap.Pixel(x, y);
            bool orange = std::abs(GetRValue(c) - 255) < 60 && std::abs(GetGValue(c) - 128) < 60 && GetBValue(c) < 60;
            runs += orange && !on;
            on = orange;
        }
        return runs;
    };
    TRect line = BoxIn(reference_, RGB(255, 128, 0), kRegions[4].PageWindow);
    int32_t y = (line.Top + line.Bottom) / 2;
    int32_t theirs = dashes(reference_, y, 0, reference_.Width());
    int32_t ours = dashes(played_, y + offset_.Y, 0, played_.Width());
    EXPECT_GT(theirs, 15);
    EXPECT_NEAR(ours, theirs, 1);
}

TEST_P(LibreOfficeMetafile, TurnsTheRotatedText) {
    TRect box = BoxIn(played_, RGB(0, 128, 0), Shifted(kRegions[8].PageWindow, offset_));
    // Thirty degrees up: the words rise by about half their length.
    EXPECT_GT(box.Height(), box.Width() * 4 / 10);
}

TEST_P(LibreOfficeMetafile, IsWrittenBackUnchanged) {
    std::vector<uint8_t> bytes = FileBytes(GetParam());
    EXPECT_EQ(metafile_.SaveToBytes(), bytes);
}

INSTANTIATE_TEST_SUITE_P(Metafile, LibreOfficeMetafile, ::testing::Values("drawing.emf", "drawing.wmf"),
                         [](const auto& info) { return std::string(info.param).substr(8); });

}  // namespace
}  // namespace vellumix
