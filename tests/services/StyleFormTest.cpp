/*
 * Checks how dialog backgrounds are coloured and drawn, first through plain functions that return
 * colours, an image and polygons, then through a live form whose pixels are grabbed. The form
 * tests rely on the first paint: that is when the translation hook runs and the ornament shows.
 * The switch for the drawing lives in two settings stores, and each change to them is followed by
 * UpdateUseStyleForm before the result is asked for. Hook and settings are shared by the whole
 * process, so the tests put them back.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

#include "services/DialogBackground.h"
#include "services/ProgramSetupRegistry.h"
#include "services/StyleForm.h"

namespace vellumix {
namespace {

TEST(DialogBackground, ColoursMixPerChannel) {
    // The first argument is the percentage of the first colour. Red is 0.7 * 255 + 0.3 * 200 =
    // 238.5 and is expected as 238, so the fraction is dropped.
    EXPECT_EQ(MixColors(70, Qt::white, QColor(200, 100, 0)), QColor(238, 208, 178));
    EXPECT_EQ(MixColors(40, QColor(160, 160, 160), QColor(240, 240, 240)), QColor(208, 208, 208));
    EXPECT_EQ(MixColors(100, QColor(1, 2, 3), QColor(9, 9, 9)), QColor(1, 2, 3));
}

TEST(DialogBackground, TextureIsTheEnlargedTileWithItsLightAndDarkPixels) {
    const QColor face(240, 240, 240), shadow(160, 160, 160);
    const QImage texture = DialogTexture(face, shadow);
    ASSERT_EQ(texture.size(), QSize(256, 256));
    // The light pixel sits in the top left corner, the dark one a third of the way down.
    EXPECT_GT(texture.pixelColor(0, 0).red(), face.red());
    EXPECT_LT(texture.pixelColor(200, 100).red(), face.red());
    int lightest = 0, darkest = 255;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            lightest = std::max(lightest, texture.pixelColor(x, y).red());
            darkest = std::min(darkest, texture.pixelColor(x, y).red());
        }
    // With face 240 the limits are 250 (70% white) and 208 (40% shadow). They are bounds only, so
    // blended pixels in between pass.
    EXPECT_LE(lightest, MixColors(70, Qt::white, face).red());
    EXPECT_GE(darkest, MixColors(40, shadow, face).red());
}

TEST(DialogBackground, OrnamentIsAStairOfTrianglesInTheCorner) {
    // The rows hold 4, 3, 2 and 1 triangles from the bottom up, each row s higher. Row 4 therefore
    // spans y = 90 - 4 * 10 = 50 to 60.
    const std::vector<QPolygon> triangles = OrnamentTriangles(200, 90);  // s = 10
    ASSERT_EQ(triangles.size(), 10u);
    EXPECT_EQ(triangles[0], QPolygon({QPoint(200, 80), QPoint(200, 90), QPoint(190, 90)}));
    EXPECT_EQ(triangles[3], QPolygon({QPoint(170, 80), QPoint(170, 90), QPoint(160, 90)}));  // row 1 ends 4 steps left
    EXPECT_EQ(triangles[9], QPolygon({QPoint(200, 50), QPoint(200, 60), QPoint(190, 60)}));  // row 4 has one
    EXPECT_EQ(OrnamentTriangles(400, 900)[0][0], QPoint(400, 884));                       // s is at most 16
    EXPECT_TRUE(OrnamentTriangles(100, 8).empty());
}

class TSampleForm : public TStyleForm {
public:
    TSampleForm() {
        auto* label = new QLabel(QStringLiteral("Name:"), this);
        label->setObjectName(QStringLiteral("NameLabel"));
        resize(300, 180);
    }
    const char* ClassName() const override { return "TSampleForm"; }
};

TEST(StyleForm, TranslationHookSeesTheBuiltFormOnce) {
    std::vector<std::string> seen;
    TStyleForm::SetTranslationHook([&seen](TStyleForm& Form) {
        seen.push_back(Form.ClassName());
        if (auto* label = Form.findChild<QLabel*>(QStringLiteral("NameLabel"))) label->setText(QStringLiteral("Nom :"));
    });
    TSampleForm form;
    // Nothing may be reported from the constructor: while the base part is being built, ClassName
    // would not yet reach the override and the label would not exist.
    EXPECT_TRUE(seen.empty());
    form.grab();
    // Showing and grabbing again must not call the hook a second time, which would add another
    // entry to seen.
    form.show();
    form.grab();
    // The hook holds a reference to the local vector, so it has to be removed before the test
    // returns.
    TStyleForm::SetTranslationHook(nullptr);
    EXPECT_EQ(seen, std::vector<std::string>{"TSampleForm"});
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("NameLabel"))->text(), "Nom :");
}

TEST(StyleForm, BackgroundCarriesTheOrnamentUnlessSwitchedOff) {
    TSampleForm form;
    const QColor face = form.palette().color(QPalette::Button), shadow = form.palette().color(QPalette::Dark);
    const QColor ornament = MixColors(50, shadow, face);
    // Inside the bottom right triangle (s = 16 for a height of 180).
    const QPoint inside(form.width() - 3, form.height() - 3);
    ASSERT_TRUE(UseStyleForm());
    // The point is 3 pixels from both edges, and 3 + 3 is less than the leg of 16, so it lies
    // within the triangle whose right angle is in the corner.
    EXPECT_EQ(form.grab().toImage().pixelColor(inside), ornament);

    TProgramSetupRegistry("Software\\Quorvane\\", false).WriteBool("UseStyleForm", false);
    UpdateUseStyleForm();
    EXPECT_FALSE(UseStyleForm());
    EXPECT_NE(form.grab().toImage().pixelColor(inside), ornament);

    TProgramSetupRegistry("Software\\Quorvane\\", false).WriteBool("UseStyleForm", true);
    // The user's own value is true again here, so the false result can only come from the
    // machine-wide value: either store can switch the drawing off.
    TProgramSetupRegistry("Software\\Quorvane\\", false, MachineSettingsFolder()).WriteBool("UseStyleForm", false);
    UpdateUseStyleForm();
    EXPECT_FALSE(UseStyleForm());
    // Leaves both stores at true, so tests that run later in this process find the drawing
    // switched on.
    TProgramSetupRegistry("Software\\Quorvane\\", false, MachineSettingsFolder()).WriteBool("UseStyleForm", true);
    UpdateUseStyleForm();
    EXPECT_TRUE(UseStyleForm());
}

}  // namespace
}  // namespace vellumix
