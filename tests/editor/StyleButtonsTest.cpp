// The toolbar's line width and colour buttons: their glyphs, and what a click changes.
#include <QAction>
#include <QTest>
#include <QToolButton>

#include "EditorTestSupport.h"
#include "editor/StyleButton.h"
#include "objects/ShapeObject.h"
#include "platform/Graphics.h"

namespace vellumix {
namespace {

// Checks the glyphs of the style buttons pixel by pixel and follows clicks on the real toolbar to
// the properties they change. The glyph tests build a button by hand, call Show and read the
// 16-pixel image through Pixel, which drops the alpha byte so that 0xFF00FF stands for
// transparent. The toolbar tests call Start first, queue the answers a dialog will give, click,
// and then compare button tags, object properties, new-object defaults and the Modified counter.
QRgb Pixel(const TStyleButton& Button, int X, int Y) { return Button.Glyph().pixel(X, Y) & 0xFFFFFF; }

// The rows of column 8 that are not transparent.
std::vector<int> BarRows(const TStyleButton& Button) {
    std::vector<int> rows;
    for (int y = 0; y < 16; ++y)
        if (Pixel(Button, 8, y) != 0xFF00FF) rows.push_back(y);
    return rows;
}

TEST(StyleButtonGlyph, TheWidthBarGrowsWithTheWidthInQuarterPoints) {
    QAction action;
    // A quarter point is 222.25 units, and the bar grows around row 7. 666 / 222.25 = 2.997 gives
    // 3 rows, 6 to 8; 64008 / 222.25 = 288 is cut to 15, which leaves row 15 clear.
    const struct {
        int64_t Width;
        std::vector<int> Rows;
        QRgb Color;
    } cases[] = {
        {666, {6, 7, 8}, 0x000000},                                              // 3 quarter points
        {0, {7}, 0xA0A0A0},                                                      // none: a grey hairline
        {222, {7}, 0x000000},                                                    // rounds to 1: black
        {64008, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 0x000000},  // capped at 15 rows
    };
    for (const auto& c : cases) {
        // The starting tag -1 differs from each case, 0 included, so Show has to repaint; an equal
        // value would be skipped.
        TStyleButton button(action, TStyleGlyphKind::LineWidth, -1);
        button.Show(c.Width);
        EXPECT_EQ(button.Tag(), c.Width);
        EXPECT_EQ(BarRows(button), c.Rows) << c.Width;
        EXPECT_EQ(Pixel(button, 0, c.Rows.front()), c.Color) << c.Width;
        EXPECT_EQ(Pixel(button, 15, c.Rows.back()), c.Color) << c.Width;
    }
}

TEST(StyleButtonGlyph, ColoursFillTheBarAndNoColourShowsACross) {
    QAction action;
    TStyleButton button(action, TStyleGlyphKind::FillColor, 0xFFFFFF);
    EXPECT_EQ(Pixel(button, 5, 12), 0xFFFFFFu);  // the first glyph shows the tag's colour
    // Rows 0 to 8, copied before the next Show so that the later repaint cannot reach them.
    const QImage symbol = button.Glyph().copy(0, 0, 16, 9);

    button.Show(0x0000FF);  // TColor red
    // TColor keeps red in the low byte and QRgb in the third, so 0x0000FF reads back as 0xFF0000.
    // The two pixels are opposite corners of the bar: columns 1 to 14, rows 9 to 14.
    EXPECT_EQ(Pixel(button, 1, 9), 0xFF0000u);
    EXPECT_EQ(Pixel(button, 14, 14), 0xFF0000u);
    EXPECT_EQ(Pixel(button, 0, 12), 0xFF00FFu);   // the frame column stays transparent
    EXPECT_EQ(Pixel(button, 15, 12), 0xFF00FFu);
    EXPECT_EQ(button.Glyph().copy(0, 0, 16, 9), symbol);  // the symbol above is kept

    button.Show(0xFF00FF);  // fuchsia itself must not vanish as the transparent colour
    // This value is the same in both byte orders; red drops one step, from FF to FE, to differ
    // from the transparent marker.
    EXPECT_EQ(Pixel(button, 5, 12), 0xFE00FFu);

    button.Show(clNone);
    EXPECT_EQ(button.Tag(), int64_t(clNone));
    EXPECT_EQ(Pixel(button, 1, 9), 0xA0A0A0u);   // both diagonals start in the corners
    EXPECT_EQ(Pixel(button, 1, 14), 0xA0A0A0u);
    // Near column 8 the diagonals cross around rows 11 and 12, so row 10 lies outside both.
    EXPECT_EQ(Pixel(button, 8, 10), 0xFF00FFu);   // between the lines the bar is clear
}

TEST(StyleButtonGlyph, AnUnchangedValueDoesNotRedraw) {
    QAction action;
    TStyleButton button(action, TStyleGlyphKind::LineColor, 0);
    // The tag is what the glyph shows: a glyph painted over behind the tag's back stays so
    // until the value really changes.
    const_cast<QImage&>(button.Glyph()).setPixel(5, 12, 0x123456);
    // Equals the tag given to the constructor, so the planted pixel survives.
    button.Show(0);
    EXPECT_EQ(Pixel(button, 5, 12), 0x123456u);
    button.Show(0x00FF00);
    EXPECT_EQ(Pixel(button, 5, 12), 0x00FF00u);
}

class StyleButtons : public EditorTest {
public:
    QToolButton& Button(const char* Name) {
        auto* button = Form->findChild<QToolButton*>(Name);
        // Throwing names the missing button, where a null pointer would crash in the caller.
        if (!button) throw std::logic_error(std::string("no button ") + Name);
        return *button;
    }
    void Click(const char* Name) {
        QTest::mouseClick(&Button(Name), Qt::LeftButton);
        IdleTurn();
    }
    TBaseObject& AddSelectedRectangle() {
        TDiagramLayer& layer = Form->GetActiveLayer();
        // Add hands the object to the layer and returns its index; the reference returned below is
        // valid only while the layer keeps the object.
        TBaseObject* shape = layer.Items(layer.Add(TRectangleObject::CreateDefault(nullptr)));
        shape->Bounds = TRect{0, 0, 20000, 10000};
        shape->Selected = true;
        // Selection and active object are set separately: a click changes the selected objects,
        // while the buttons show the active object's values.
        Form->SetActiveObject(shape);
        IdleTurn();
        return *shape;
    }
};

TEST_F(StyleButtons, TheButtonsShowTheDefaultsForNewObjectsAtStart) {
    TMainForm& form = Start();
    // An ASSERT, because the lines below index the list: width, line colour, fill colour, text
    // colour.
    ASSERT_EQ(form.StyleButtons.size(), 4u);
    EXPECT_EQ(form.StyleButtons[0]->Tag(), 666);
    EXPECT_EQ(BarRows(*form.StyleButtons[0]), (std::vector<int>{6, 7, 8}));
    EXPECT_EQ(form.StyleButtons[1]->Tag(), 0);
    EXPECT_EQ(form.StyleButtons[2]->Tag(), 0xFFFFFF);
    EXPECT_EQ(form.StyleButtons[3]->Tag(), 0);
    for (const char* name : {"LineWidthButton", "LineColorButton", "FillColorButton", "TextColorButton"}) {
        EXPECT_EQ(Button(name).size(), QSize(23, 22)) << name;
        EXPECT_FALSE(Button(name).icon().isNull()) << name;
    }
}

TEST_F(StyleButtons, WithNothingSelectedOnlyTheNextObjectsChange) {
    TMainForm& form = Start();
    {
        TNumberAnswers answers({"4+2"});  // quarter points, as any expression
        Click("LineWidthButton");
    }
    // 6 × 222.25 = 1333.5, rounded up.
    EXPECT_EQ(form.NewObjectDefaults.GetProperty(piLineWidth).AsInteger(), 1334);  // round(6 × 222.25)
    EXPECT_EQ(BarRows(*form.StyleButtons[0]).size(), 6u);

    Desktop.ColorAnswers = {0x00FF00u};
    Click("FillColorButton");
    // With nothing selected the dialog opens at the default fill colour.
    EXPECT_EQ(Desktop.ColorStarts, std::vector<uint32_t>{0xFFFFFF});
    EXPECT_EQ(form.NewObjectDefaults.GetProperty(piFillColor).AsColor(), 0x00FF00u);
    EXPECT_EQ(form.StyleButtons[2]->Tag(), 0x00FF00);
    EXPECT_EQ(form.Modified, 0);
}

TEST_F(StyleButtons, WithASelectionTheSelectedObjectsChangeAndTheDocumentIsModified) {
    TMainForm& form = Start();
    TBaseObject& shape = AddSelectedRectangle();
    shape.SetProperty(piLineColor, uint32_t(0x0000FF));
    // The property was set directly on the shape, so the window must be told to refresh its
    // buttons at the next idle turn.
    form.InvalidateActions();
    IdleTurn();
    EXPECT_EQ(form.StyleButtons[1]->Tag(), 0x0000FF);  // the active object's value is shown

    Desktop.ColorAnswers = {0xFF0000u};
    Click("LineColorButton");
    EXPECT_EQ(Desktop.ColorStarts, std::vector<uint32_t>{0x0000FF});  // starts at the object's colour
    EXPECT_EQ(shape.GetProperty(piLineColor).AsColor(), 0xFF0000u);
    // The default keeps its black: with a selection, only the objects take the new colour.
    EXPECT_EQ(form.NewObjectDefaults.GetProperty(piLineColor).AsColor(), 0u);
    EXPECT_NE(form.Modified, 0);

    {
        TNumberAnswers answers({"8"});
        Click("LineWidthButton");
    }
    // 8 × 222.25 is exactly 1778.
    EXPECT_EQ(shape.GetProperty(piLineWidth).AsInteger(), 1778);
    EXPECT_EQ(form.StyleButtons[0]->Tag(), 1778);
}

TEST_F(StyleButtons, CancellingTheDialogChangesNothing) {
    TMainForm& form = Start();
    TBaseObject& shape = AddSelectedRectangle();
    const int32_t width = shape.GetProperty(piLineWidth).AsInteger();
    const uint32_t text = shape.GetProperty(piTextColor).AsColor();
    {
        // A null answer cancels the number prompt, as nullopt does for the colour dialog below.
        TNumberAnswers answers({nullptr});
        Click("LineWidthButton");
    }
    Desktop.ColorAnswers = {std::nullopt};
    Click("TextColorButton");
    EXPECT_EQ(shape.GetProperty(piLineWidth).AsInteger(), width);
    EXPECT_EQ(shape.GetProperty(piTextColor).AsColor(), text);
    // The helper adds its rectangle straight to the layer, which leaves the counter at 0, so a
    // change here could only come from the cancelled clicks.
    EXPECT_EQ(form.Modified, 0);
    EXPECT_TRUE(shape.Selected);
}

}  // namespace
}  // namespace vellumix
