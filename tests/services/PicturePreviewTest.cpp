/*
 * Checks the calculations behind the picture preview and the colour panel with tables of inputs
 * and expected results, without opening a window. They cover the size label, the text for several
 * selected files, the reduced size in the preview box, the window and image rectangle of the full
 * view, and the caption of a colour. The size label depends on the default locale, which is state
 * shared by the whole process, so those tests put a known one in force for their own duration.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "services/ColorPanel.h"
#include "services/PicturePreview.h"

namespace vellumix {
namespace {

// Puts a locale in force for one test and the previous one back afterwards.
class TLocaleScope {
public:
    explicit TLocaleScope(const QLocale& Locale) { QLocale::setDefault(Locale); }
    ~TLocaleScope() { QLocale::setDefault(Previous); }

private:
    // A default constructed QLocale takes over the default in force. Members are initialised
    // before the constructor body runs, so this holds the old locale before the new one is set.
    QLocale Previous;
};

TEST(PicturePreview, SizeLabelGivesPixelsAndMegapixelsWithOneOrTwoDecimals) {
    // Fixes the decimal point, so the expected texts do not depend on the machine's settings.
    const TLocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    // Two decimals are rounded, then a last zero is dropped, but one decimal stays: 2,073,600
    // pixels give 2.07 and a full million gives 1.0. The last case has 4,294,836,225 pixels, which
    // does not fit a signed 32-bit product.
    const struct {
        int32_t Width, Height;
        const char* Text;
    } cases[] = {
        {1920, 1080, "1920 x 1080  (2.07 Mp)"},
        {10, 10, "10 x 10  (0.0 Mp)"},
        {1000, 1000, "1000 x 1000  (1.0 Mp)"},
        {1250, 1000, "1250 x 1000  (1.25 Mp)"},
        {1000, 5, "1000 x 5  (0.01 Mp)"},       // 0.005: the half goes up
        {1000, 4, "1000 x 4  (0.0 Mp)"},        // 0.004 goes down
        {4000, 3000, "4000 x 3000  (12.0 Mp)"},
        {65535, 65535, "65535 x 65535  (4294.84 Mp)"},
    };
    for (const auto& c : cases) EXPECT_EQ(PreviewSizeText(c.Width, c.Height), c.Text);
}

TEST(PicturePreview, SizeLabelUsesTheDecimalSeparatorOfTheLocale) {
    const TLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(PreviewSizeText(1920, 1080), "1920 x 1080  (2,07 Mp)");
}

TEST(PicturePreview, SeveralQuotedNamesAreCountedAsSelectedFiles) {
    // Each pair of quotes counts as one name: six quotes are three files. Fewer than two pairs
    // give an empty text, so a single name, quoted or not, is never announced as a selection.
    const std::pair<const char*, const char*> cases[] = {
        {"\"a.png\" \"b.png\" \"c.png\"", "3 files selected"},
        {"\"a.png\" \"b.png\"", "2 files selected"},
        {"\"a.png\"", ""},
        {"\"a.png\" \"b.png", ""},  // three quotes make one pair
        {"/home/ann/missing.png", ""},
        {"", ""},
    };
    for (const auto& [name, text] : cases) EXPECT_EQ(SelectionText(name), text) << name;
}

TEST(PicturePreview, ImagesLargerThanTheBoxAreReducedKeepingTheirProportions) {
    // The smaller of the two scales, 157 / width and 145 / height, applies to both sides. For 157
    // × 146 that is 145 / 146, which turns the width into 155.9 and so 156. A side never falls
    // below one pixel: 1 × 5000 would otherwise get a width of 0.
    const struct {
        int32_t Width, Height;
        TPreviewSize Shown;
    } cases[] = {
        {4000, 1000, {157, 39, true}},  // scale 157 / 4000
        {1, 5000, {1, 145, true}},      // the width stays one pixel
        {3000, 1, {157, 1, true}},
        {314, 5, {157, 2, true}},       // 2.5 rounds to even
        {314, 7, {157, 4, true}},       // 3.5 rounds to even
        {158, 145, {157, 144, true}},   // one pixel too wide is enough
        {157, 146, {156, 145, true}},
        {157, 145, {157, 145, false}},  // fits exactly: shown as it is
        {20, 10, {20, 10, false}},
    };
    for (const auto& c : cases) {
        const TPreviewSize shown = PreviewImageSize(c.Width, c.Height, 157, 145);
        EXPECT_EQ(shown.Width, c.Shown.Width) << c.Width << " x " << c.Height;
        EXPECT_EQ(shown.Height, c.Shown.Height) << c.Width << " x " << c.Height;
        EXPECT_EQ(shown.Reduced, c.Shown.Reduced) << c.Width << " x " << c.Height;
    }
}

TEST(PicturePreview, FullViewShrinksTheSideThatBreaksTheProportions) {
    // The client size holds width and height as a point. An image of 400 × 200 in a client of 300
    // × 200 keeps the width and lowers the height to 300 × 200 / 400 = 150, so no empty border
    // remains.
    const struct {
        int32_t Width, Height, ClientWidth, ClientHeight;
        TPoint Client;
    } cases[] = {
        {400, 200, 400, 200, {400, 200}},  // the whole image fits
        {400, 200, 300, 200, {300, 150}},  // the screen kept it narrower
        {200, 400, 200, 300, {150, 300}},  // the screen kept it lower
        {3000, 1000, 1000, 700, {1000, 333}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FullViewClientSize(c.Width, c.Height, c.ClientWidth, c.ClientHeight), c.Client)
            << c.ClientWidth << " x " << c.ClientHeight;
}

TEST(PicturePreview, FullViewCentresTheImageAsLargeAsItFits) {
    // The image is enlarged too when there is room: 400 × 200 in 500 × 500 becomes 500 × 250 and
    // starts at (500 - 250) / 2 = 125. Right and bottom lie just outside the image, here 125 + 250
    // = 375.
    const struct {
        int32_t Width, Height, ClientWidth, ClientHeight;
        TRect Image;
    } cases[] = {
        {400, 200, 500, 500, {0, 125, 500, 375}},
        {200, 400, 500, 500, {125, 0, 375, 500}},
        {3, 1, 10, 10, {0, 4, 10, 7}},  // 3.33 rows round to 3, the odd row goes below
        {400, 200, 400, 200, {0, 0, 400, 200}},
    };
    for (const auto& c : cases) {
        const TRect image = FullViewImageRect(c.Width, c.Height, c.ClientWidth, c.ClientHeight);
        EXPECT_EQ(image, c.Image) << c.Width << " x " << c.Height << " in " << c.ClientWidth << " x "
                                  << c.ClientHeight;
    }
}

TEST(ColorPanel, CaptionIsTheColourInRedGreenBlueOrderReadableOnIt) {
    // The colour value has red in its low byte while the caption starts with red, so 0x0000FF
    // reads FF0000. Bright colours get dark lettering, judged by a weighted sum: pure red reaches
    // only 2 × 255 = 510 and keeps a light caption, while 760 is already enough for a dark one.
    const struct {
        uint32_t Color;
        const char* Caption;
        bool Dark;
    } cases[] = {
        {0xFF00FF, "FF00FF", true},  // magenta: 2 × 255 + 255 = 765
        {0x0000FF, "FF0000", false},
        {0xFFFFFF, "FFFFFF", true},
        {0x00FFFF, "FFFF00", true},   // yellow
        {0x000000, "000000", false},
        {0x00C850, "50C800", true},   // 2 × 80 + 3 × 200 = 760
        {0x006432, "326400", false},  // 2 × 50 + 3 × 100 = 400
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorPanelCaption(c.Color), c.Caption);
        EXPECT_EQ(ColorPanelDarkCaption(c.Color), c.Dark) << c.Caption;
    }
}

}  // namespace
}  // namespace vellumix
