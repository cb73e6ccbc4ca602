// The drawing area as the user sees it: zoom, scrolling, the grid, which layers show, the
// hit map the mouse tools read, the wheel, the coordinates, and the cached painting.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "EditorTestSupport.h"
#include "editor/PanelFrame.h"
#include "objects/CurveLineObject.h"
#include "objects/InheritedLayerObject.h"
#include "objects/LineObject.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"

namespace vellumix {
namespace {

constexpr int32_t Mm = UnitsPerMillimetre;

class CanvasView : public EditorTest {
public:
    TMainForm& Form_() { return *Form; }

    TDiagramLayer& Layer(int32_t Index) {
        TDiagramPage& page = *Form->Document[0];
        while (page.Count() <= Index) page.Add(new TDiagramLayer);
        return *page[Index];
    }
    // A rectangle filled with Fill at Bounds, appended to List.
    TBaseObject& AddBox(TBaseObjectList& List, const TRect& Bounds, TColor Fill) {
        auto box = TRectangleObject::CreateDefault(nullptr);
        static_cast<TShapeObject&>(*box).FillColor = Fill;
        box->Bounds = Bounds;
        return *List[List.Add(std::move(box))];
    }
    void Repaint() {
        Form->InvalidateCanvas();
        Form->ForcePendingPaint();
    }
    TColor ShownAt(TPoint Model) {
        const QPoint p = Form->ModelToDevice(Model);
        return Form->CanvasFrame->Buffer().Pixel(p.x(), p.y());
    }
    uint32_t HitAt(TPoint Model) { return Form->HitValueAt(Form->ModelToDevice(Model)); }
    // What the pending (possibly cached, partial) paint shows, image and hit map, must be
    // what a full paint without the painter's caches shows.
    void ExpectAsFullPaint(const std::string& When) {
        const auto snapshot = [this] {
            return std::make_pair(Form->CanvasFrame->Buffer().Image().copy(), Form->HitMapBitmap.Image().copy());
        };
        Form->ForcePendingPaint();
        const auto shown = snapshot();
        Form->CanvasPainter.UseCache = false;
        Repaint();
        Form->CanvasPainter.UseCache = true;
        const auto full = snapshot();
        EXPECT_TRUE(shown.first == full.first) << When;
        EXPECT_TRUE(shown.second == full.second) << When;
        // The reference paint left the cache empty; the next step starts from a cached paint.
        Repaint();
    }
    void SendMouse(QEvent::Type Type, Qt::MouseButton Button, Qt::MouseButtons Buttons, QPoint At) {
        QMouseEvent event(Type, QPointF(At), QPointF(Form->CanvasFrame->mapToGlobal(At)), Button, Buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(Form->CanvasFrame, &event);
    }
    void TypeZoom(const char* Text) {
        Form->ZoomBox->setFocus();
        Form->ZoomBox->lineEdit()->selectAll();
        QTest::keyClicks(Form->ZoomBox->lineEdit(), Text);
        QTest::keyClick(Form->ZoomBox->lineEdit(), Qt::Key_Return);
    }
};

TEST_F(CanvasView, TheZoomBoxTakesPercentagesAndRefusesZoomsOutOfRange) {
    TMainForm& form = Start();
    const struct {
        const char* Typed;
        double Zoom;
        const char* Shown;
        bool Refused;
    } cases[] = {
        {"150", 1.5, "150%", false},     {"1.5*100", 1.5, "150%", false}, {" 200 ", 2, "200%", false},
        {"0.001%", 2, "0.001%", true},   {"20000%", 2, "20000%", true},       {"75% of it", 0.75, "75% of it", false},
    };
    for (const auto& c : cases) {
        Script().Asked.clear();
        TypeZoom(c.Typed);
        EXPECT_DOUBLE_EQ(form.Zoom, c.Zoom) << c.Typed;
        EXPECT_DOUBLE_EQ(form.CanvasContext.ScaleX, form.BaseScale * c.Zoom) << c.Typed;
        EXPECT_EQ(form.ZoomBox->currentText().toStdString(), c.Shown) << c.Typed;
        EXPECT_EQ(Script().Errors(), c.Refused ? std::vector<std::string>{"Invalid numeric value."}
                                               : std::vector<std::string>{})
            << c.Typed;
    }
}

TEST_F(CanvasView, EnteringTheZoomBoxDeselectsTheActiveLayer) {
    TMainForm& form = Start();
    TBaseObject& box = AddBox(Layer(0), {10 * Mm, 10 * Mm, 40 * Mm, 30 * Mm}, clRed);
    box.Selected = true;
    form.SetActiveObject(&box);
    form.ZoomBoxEnter();
    EXPECT_FALSE(box.Selected);
    EXPECT_EQ(form.ActiveObject, nullptr);
}

TEST_F(CanvasView, TheZoomToolStopsAtItsLimitsAndCentresTheClickedPoint) {
    TMainForm& form = Start();
    const TPoint middle{DefaultPageWidth / 2, DefaultPageHeight / 2};
    for (int i = 0; i < 8; ++i) form.ZoomClick(true, middle);
    EXPECT_DOUBLE_EQ(form.Zoom, 16);
    EXPECT_EQ(form.ZoomBox->currentText(), "1600%");
    const QPoint centre(form.CanvasFrame->width() / 2, form.CanvasFrame->height() / 2);
    EXPECT_EQ(form.ModelToDevice(middle), centre);
    for (int i = 0; i < 12; ++i) form.ZoomClick(false, middle);
    EXPECT_DOUBLE_EQ(form.Zoom, 0.0625);
    EXPECT_EQ(form.ZoomBox->currentText(), "6%");

    // At 200 % the page corner cannot come to the middle: the scroll limit holds it back.
    form.ZoomClick(true, middle);
    form.ZoomClick(true, middle);
    form.ZoomClick(true, middle);
    form.ZoomClick(true, middle);
    EXPECT_DOUBLE_EQ(form.Zoom, 1);
    form.ZoomClick(true, TPoint{10 * Mm, 20 * Mm});
    EXPECT_EQ(form.ModelToDevice(TPoint{10 * Mm, 20 * Mm}), centre);
    form.ZoomClick(true, TPoint{-200 * Mm, 0});
    EXPECT_EQ(form.ScrollBarX->value(), form.ScrollBarX->minimum());
}

TEST_F(CanvasView, TheGridShowsOnlyWhenItsStepsAreAtLeastSixPixels) {
    TMainForm& form = Start();
    ASSERT_DOUBLE_EQ(form.BaseScale, 96.0 / 64008);
    const TColor page = ShownAt({1 * Mm + 1000, 1 * Mm + 1000});
    const struct {
        int32_t Step;
        bool Shown;
    } cases[] = {{10 * Mm, true}, {4001, true}, {4000, false}, {1, false}};
    for (const auto& c : cases) {
        form.Setup.ShowGrid = true;
        form.Setup.GridX = form.Setup.GridY = c.Step;
        Repaint();
        const int32_t steps = 50 * Mm / c.Step;
        const TPoint point{c.Step * steps, c.Step * steps};
        EXPECT_EQ(ShownAt(point), c.Shown ? clBlack : page) << c.Step;
        EXPECT_EQ(ShownAt({point.X + c.Step / 2, point.Y}), page) << c.Step;
    }
    form.Setup.GridX = form.Setup.GridY = 10 * Mm;
    form.Setup.ShowGrid = false;
    Repaint();
    EXPECT_EQ(ShownAt({50 * Mm, 50 * Mm}), page);
}

TEST_F(CanvasView, EditingALayerShowsTheStencilAndTheLayersUpToItPreviewShowsAll) {
    TMainForm& form = Start();
    const TRect places[] = {{5 * Mm, 5 * Mm, 25 * Mm, 20 * Mm},
                            {35 * Mm, 5 * Mm, 55 * Mm, 20 * Mm},
                            {65 * Mm, 5 * Mm, 85 * Mm, 20 * Mm},
                            {95 * Mm, 5 * Mm, 115 * Mm, 20 * Mm}};
    const TColor fills[] = {clRed, TColor(0x008000), clBlue, TColor(0x00FFFF)};
    AddBox(*form.Document.StencilLayer, places[0], fills[0]);
    for (int32_t i = 0; i < 3; ++i) AddBox(Layer(i), places[i + 1], fills[i + 1]);
    const TPoint inside[] = {{15 * Mm, 12 * Mm}, {45 * Mm, 12 * Mm}, {75 * Mm, 12 * Mm}, {105 * Mm, 12 * Mm}};
    const TColor editTint = 0xF0F7F9;
    const struct {
        int32_t Active;
        bool Preview;
        bool Shown[4];  // stencil, layers 0 to 2
        TColor Page;
        int32_t Hit;  // which of the four carries hit colours
    } cases[] = {
        {-1, false, {true, false, false, false}, editTint, 0},
        {0, false, {true, true, false, false}, editTint, 1},
        {1, false, {true, true, true, false}, editTint, 2},
        {0, true, {true, true, true, true}, clWhite, 1},
        {-1, true, {true, true, true, true}, clWhite, 0},
    };
    for (const auto& c : cases) {
        form.ActiveLayer = c.Active;
        form.Action("PrintPreviewAction")->setChecked(c.Preview);
        Repaint();
        for (int i = 0; i < 4; ++i) {
            const TColor expected = c.Shown[i] ? fills[i] : c.Page;
            EXPECT_EQ(ShownAt(inside[i]), expected) << "active " << c.Active << " preview " << c.Preview << " #" << i;
            EXPECT_EQ(HitAt(inside[i]), i == c.Hit ? uint32_t(MakeHitColor(0, 0)) : HitMapBlank)
                << "active " << c.Active << " preview " << c.Preview << " #" << i;
        }
        EXPECT_EQ(ShownAt({100 * Mm, 80 * Mm}), c.Page);
    }
}

TEST_F(CanvasView, TheHitMapHoldsObjectIndicesAndHandleCodes) {
    TMainForm& form = Start();
    AddBox(Layer(0), {5 * Mm, 5 * Mm, 25 * Mm, 20 * Mm}, clRed);
    TBaseObject& second = AddBox(Layer(0), {40 * Mm, 40 * Mm, 80 * Mm, 70 * Mm}, clBlue);
    second.Selected = true;
    Repaint();
    const QPoint topLeft = form.ModelToDevice({40 * Mm, 40 * Mm});
    const QPoint bottomRight = form.ModelToDevice({80 * Mm, 70 * Mm});
    const QPoint topMiddle((topLeft.x() + bottomRight.x()) / 2, topLeft.y());
    const struct {
        QPoint At;
        uint32_t Hit;
    } cases[] = {
        {form.ModelToDevice({10 * Mm, 10 * Mm}), uint32_t(MakeHitColor(0, 0))},
        {form.ModelToDevice({60 * Mm, 55 * Mm}), uint32_t(MakeHitColor(0, 1))},
        {topLeft, uint32_t(MakeHitColor(1, 1))},
        {topLeft + QPoint(-4, -4), uint32_t(MakeHitColor(1, 1))},
        {bottomRight, uint32_t(MakeHitColor(4, 1))},
        {topMiddle, uint32_t(MakeHitColor(5, 1))},
        {form.ModelToDevice({100 * Mm, 80 * Mm}), HitMapBlank},
        {QPoint(-1, 5), HitMapBlank},
        {QPoint(form.CanvasFrame->width(), 5), HitMapBlank},
    };
    for (const auto& c : cases)
        EXPECT_EQ(form.HitValueAt(c.At), c.Hit) << c.At.x() << "," << c.At.y();
    EXPECT_EQ(form.HitMapBitmap.Width(), form.CanvasFrame->width());
    EXPECT_EQ(form.HitMapBitmap.Height(), form.CanvasFrame->height());
}

TEST_F(CanvasView, APageScrollsTwoInchesBeyondEachSide) {
    TMainForm& form = Start();
    EXPECT_EQ(form.ScrollBarX->value(), -8);
    EXPECT_EQ(form.ScrollBarY->value(), -8);
    EXPECT_EQ(form.ScrollBarX->singleStep(), 16);
    EXPECT_EQ(form.ScrollBarX->pageStep(), 128);
    const int32_t margin = Round(-128016 * form.BaseScale);
    form.Document[0]->Width = form.Document[0]->Height = 50 * Mm;
    form.UpdateScrollRanges();
    EXPECT_EQ(form.ScrollBarX->minimum(), margin);
    EXPECT_EQ(form.ScrollBarY->minimum(), margin);
    EXPECT_EQ(form.ScrollBarX->maximum(), 0);
    EXPECT_EQ(form.ScrollBarY->maximum(), 0);
    // A large page: the far margin ends at the area's right and bottom edges.
    form.Document[0]->Width = form.Document[0]->Height = 2000 * Mm;
    form.UpdateScrollRanges();
    const int32_t far = Round((2000 * Mm + 128016) * form.BaseScale);
    EXPECT_EQ(form.ScrollBarX->maximum(), far - form.CanvasFrame->width());
    EXPECT_EQ(form.ScrollBarY->maximum(), far - form.CanvasFrame->height());
}

TEST_F(CanvasView, TheWheelScrollsPaletteOrDrawingAndZoomsWithCtrl) {
    TMainForm& form = Start();
    form.Palette.NextY = 600 * Mm;
    form.InvalidatePalette();
    IdleTurn();
    QScrollBar* palette = form.TemplateScrollBox->verticalScrollBar();
    ASSERT_GT(palette->maximum(), 200);
    palette->setValue(100);
    form.ScrollBarY->setValue(50);
    const auto wheel = [](QWidget* Target, int Delta, Qt::KeyboardModifiers Modifiers) {
        const QPointF at(5, 5);
        QWheelEvent event(at, Target->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton, Modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(Target, &event);
    };
    wheel(form.CanvasFrame, 120, Qt::NoModifier);
    EXPECT_EQ(form.ScrollBarY->value(), -10);
    EXPECT_EQ(palette->value(), 100);
    wheel(form.TemplateFrame, -240, Qt::NoModifier);
    EXPECT_EQ(palette->value(), 220);
    EXPECT_EQ(form.ScrollBarY->value(), -10);


    // A palette wider than its column scrolls sideways too.
    form.Palette.SheetWidth = 800 * Mm;
    form.InvalidatePalette();
    IdleTurn();
    QScrollBar* across = form.TemplateScrollBox->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 200);
    QWheelEvent sideways(QPointF(5, 5), form.TemplateFrame->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(-240, 0),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.TemplateFrame, &sideways);
    EXPECT_EQ(across->value(), 120);
    EXPECT_EQ(palette->value(), 220);
}

// With Ctrl the wheel zooms at the mouse one step per notch of 120, whether the notch
// comes whole or in the parts touchpads and fine wheels send.
TEST_F(CanvasView, CtrlWheelZoomsOneStepPerNotchAndTheKeysZoomToo) {
    TMainForm& form = Start();
    const auto wheel = [&form](int Delta) {
        const QPointF at(5, 5);
        QWheelEvent event(at, form.CanvasFrame->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form.CanvasFrame, &event);
    };
    const double zoom = form.Zoom;
    const struct {
        std::vector<int> Deltas;
        double Factor;
    } turns[] = {
        {{120}, 2},
        {{-120}, 0.5},
        {{0}, 1},
        {{15, 15, 15, 15, 15, 15, 15}, 1},  // 105: not yet a notch
        {{15, 15, 15, 15, 15, 15, 15, 15}, 2},
        {{40, 40, 40, 40, 40, 40}, 4},  // two notches in six parts
        {{360}, 8},                     // three notches in one event
        {{60, -60, -60}, 0.5},          // the turn back starts afresh
        {{90, 90, 60}, 4},              // the rest of a notch and a half carries over
    };
    for (const auto& turn : turns) {
        form.WheelZoomRest = 0;
        form.Zoom = zoom;
        for (const int delta : turn.Deltas) wheel(delta);
        EXPECT_DOUBLE_EQ(form.Zoom, zoom * turn.Factor) << turn.Deltas.size() << " events from " << turn.Deltas[0];
    }

    form.Zoom = zoom;
    for (const Qt::Key key : {Qt::Key_Plus, Qt::Key_Equal, Qt::Key_Equal, Qt::Key_Minus}) QTest::keyClick(&form, key);
    EXPECT_DOUBLE_EQ(form.Zoom, zoom * 4);
}

TEST_F(CanvasView, TheStatusBarShowsTheMousePositionInTheDisplayUnit) {
    TMainForm& form = Start();
    const struct {
        uint8_t Unit;
        TPoint At;
        const char* Shown;
    } cases[] = {
        {0, {31500, 7560}, "x=12.5 mm  y=3.0 mm"},
        {2, {64008, -32004}, "x=1.00\"  y=-0.50\""},
        {3, {8890, 0}, "x=10 points  y=0 points"},
    };
    for (const auto& c : cases) {
        form.Setup.DisplayUnits = c.Unit;
        form.MousePos = c.At;
        form.UpdateCoordinateDisplay();
        EXPECT_EQ(form.StatusPanels[2]->text().toStdString(), c.Shown);
    }
}

// The cached, partial paint after a drag must leave exactly the pixels and hit colours of
// a full paint: objects below, glued connectors, texts and handles near the moved object.
TEST_F(CanvasView, APartialRepaintAfterAMoveMatchesAFullPaint) {
    TMainForm& form = Start();
    form.Setup.ShowGrid = true;
    AddBox(*form.Document.StencilLayer, {0, 0, 60 * Mm, 15 * Mm}, TColor(0x00FFFF));
    AddBox(Layer(0), {20 * Mm, 20 * Mm, 50 * Mm, 40 * Mm}, TColor(0xFFFF00));
    TDiagramLayer& layer = Layer(1);
    TBaseObject& from = AddBox(layer, {10 * Mm, 30 * Mm, 40 * Mm, 45 * Mm}, clRed);
    TBaseObject& to = AddBox(layer, {70 * Mm, 60 * Mm, 100 * Mm, 80 * Mm}, TColor(0x00FF00));
    auto* connector = static_cast<TConnectorObject*>(layer[layer.Add(TConnectorObject::CreateDefault(nullptr))]);
    connector->LinkTo(StartEnd, &from, 2);
    connector->LinkTo(FinishEnd, &to, 1);
    auto text = std::make_unique<TTextObject>("Moved around");
    text->Bounds = {15 * Mm, 50 * Mm, 60 * Mm, 58 * Mm};
    layer.Add(std::move(text));
    form.ActiveLayer = 1;
    from.Selected = true;
    Repaint();

    const struct {
        int32_t DX, DY;
        bool SelectOther;
    } steps[] = {{3 * Mm, 1 * Mm, false}, {40 * Mm, 25 * Mm, false}, {-7, 13, true}, {0, 0, true}};
    for (const auto& step : steps) {
        TPoint applied{};
        layer.MoveSelection(step.DX, step.DY, applied, 0, TPoint{1, 1}, -1);
        if (step.SelectOther) to.Selected = !to.Selected;
        form.InvalidateCanvas(TCanvasChange::ActiveLayerGeometry);
        ExpectAsFullPaint(std::to_string(step.DX) + "," + std::to_string(step.DY));
    }
    // The move did reach the screen and the hit map.
    EXPECT_EQ(form.HitValueAt(form.ModelToDevice({from.Bounds.Left + 5 * Mm, from.Bounds.Top + 5 * Mm})),
              uint32_t(MakeHitColor(0, 0)));
}

// A connector paints along its legs only, so a drag repaints only there; boxes inside its
// extent but off its legs, an arrow across a leg and a text beside it must still come out
// as a full paint draws them, during the drag (each mouse step) and after undo.
TEST_F(CanvasView, DraggingABoxWithABentConnectorRepaintsAsAFullPaintDoes) {
    TMainForm& form = Start();
    TDiagramLayer& layer = Layer(0);
    TBaseObject& from = AddBox(layer, {10 * Mm, 10 * Mm, 30 * Mm, 20 * Mm}, clRed);
    AddBox(layer, {40 * Mm, 30 * Mm, 60 * Mm, 45 * Mm}, TColor(0xFFFF00));
    TBaseObject& to = AddBox(layer, {90 * Mm, 70 * Mm, 110 * Mm, 85 * Mm}, TColor(0x00FF00));
    auto* connector = static_cast<TConnectorObject*>(layer[layer.Add(TConnectorObject::CreateDefault(nullptr))]);
    connector->LinkTo(StartEnd, &from, 2);
    connector->LinkTo(FinishEnd, &to, 3);
    auto arrow = TArrowObject::CreateDefault(nullptr);
    arrow->Bounds = {20 * Mm, 12 * Mm, 80 * Mm, 22 * Mm};
    layer.Add(std::move(arrow));
    auto text = std::make_unique<TTextObject>("Beside the leg");
    text->Bounds = {35 * Mm, 8 * Mm, 75 * Mm, 14 * Mm};
    layer.Add(std::move(text));
    from.Selected = true;
    form.SetActiveObject(&from);
    // Undo goes back to this layer.
    form.ResetUndoHistory();
    Repaint();

    const QPoint grip = form.ModelToDevice({20 * Mm, 15 * Mm});
    SendMouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grip);
    const QPoint steps[] = {{12, 9}, {60, 40}, {150, 30}, {-20, 90}};
    for (const QPoint& step : steps) {
        SendMouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, grip + step);
        ExpectAsFullPaint("step " + std::to_string(step.x()) + "," + std::to_string(step.y()));
    }
    SendMouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, grip + steps[3]);
    EXPECT_NE(from.Bounds.Left, 10 * Mm) << "the drag moved the box";
    IdleTurn();
    form.Action("UndoAction")->trigger();
    ExpectAsFullPaint("undo");
    EXPECT_EQ(HitAt({20 * Mm, 16 * Mm}), uint32_t(MakeHitColor(0, 0)));
}

// An inner point of a curve moves inside the curve's extent: each drag step, and the point
// added with the right button while the left one holds a point, must still reach the
// screen and the hit map.
TEST_F(CanvasView, DraggingACurvesInnerPointRepaintsAsAFullPaintDoes) {
    TMainForm& form = Start();
    TDiagramLayer& layer = Layer(0);
    AddBox(layer, {5 * Mm, 5 * Mm, 25 * Mm, 15 * Mm}, TColor(0xFFFF00));
    auto created = TCurveLineObject::CreateDefault(nullptr);
    auto& curve = static_cast<TCurveLineObject&>(*created);
    curve.Points = {{10 * Mm, 10 * Mm}, {30 * Mm, 50 * Mm}, {50 * Mm, 10 * Mm}, {70 * Mm, 50 * Mm}, {90 * Mm, 10 * Mm}};
    curve.UpdateBounds();
    layer.Add(std::move(created));
    curve.Selected = true;
    form.SetActiveObject(&curve);
    Repaint();

    const QPoint point = form.ModelToDevice(curve.Points[2]);
    ASSERT_EQ((HitAt(curve.Points[2]) >> 16) & 0xFF, 3u) << "the third point's handle";
    SendMouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, point);
    const QPoint steps[] = {{0, 25}, {-15, 40}, {10, 60}};
    for (const QPoint& step : steps) {
        SendMouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, point + step);
        ExpectAsFullPaint("point step " + std::to_string(step.x()) + "," + std::to_string(step.y()));
    }
    EXPECT_GT(curve.Points[2].Y, 10 * Mm) << "the drag moved the point";
    EXPECT_EQ(curve.Bounds.Top, 10 * Mm) << "inside the curve's extent";

    const QPoint held = point + steps[2];
    SendMouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, held);
    SendMouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton, held);
    ASSERT_EQ(curve.Points.size(), 6u) << "a point was added";
    ExpectAsFullPaint("added point");
    SendMouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, held + QPoint(20, -30));
    ExpectAsFullPaint("added point dragged");
    SendMouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, held + QPoint(20, -30));
}

// Commands repaint without saying what they changed; whatever changed, the paint that
// reuses what it kept must show what a full paint shows.
TEST_F(CanvasView, AnyChangeToTheDocumentRepaintsAsAFullPaintDoes) {
    TMainForm& form = Start();
    auto* source = new TDiagramPage;
    source->InitPage(form.Document[0]);
    form.Document.Add(source);
    TBaseObject& shown = AddBox(*(*source)[0], {0, 0, DefaultPageWidth, DefaultPageHeight}, TColor(0xFF00FF));
    TBaseObject& stencil = AddBox(*form.Document.StencilLayer, {0, 0, 60 * Mm, 8 * Mm}, TColor(0x00FFFF));
    TBaseObject& below = AddBox(Layer(0), {70 * Mm, 0, 90 * Mm, 8 * Mm}, TColor(0xFFFF00));
    TDiagramLayer& layer = Layer(1);
    form.ActiveLayer = 1;
    TBaseObject& box = AddBox(layer, {10 * Mm, 20 * Mm, 40 * Mm, 35 * Mm}, clRed);
    TBaseObject& other = AddBox(layer, {60 * Mm, 40 * Mm, 90 * Mm, 55 * Mm}, TColor(0x00FF00));
    // A selected connector whose end lies on a link point of the other box, not yet glued.
    auto* connector = static_cast<TConnectorObject*>(layer[layer.Add(TConnectorObject::CreateDefault(nullptr))]);
    connector->LinkTo(StartEnd, &box, 2);
    const TPoint target = other.LinkPointPosition(0);
    connector->Bounds.Right = target.X;
    connector->Bounds.Bottom = target.Y;
    connector->Selected = true;
    auto title = std::make_unique<TTextObject>("Page: \\P");
    title->Bounds = {10 * Mm, 60 * Mm, 80 * Mm, 70 * Mm};
    auto* text = static_cast<TTextObject*>(layer[layer.Add(std::move(title))]);
    auto inherited = std::make_unique<TInheritedLayerObject>(1, source, 0);
    inherited->Bounds = {100 * Mm, 60 * Mm, 130 * Mm, 100 * Mm};
    layer.Add(std::move(inherited));
    Repaint();

    const auto fill = [](TBaseObject& Object, TColor Color) { static_cast<TShapeObject&>(Object).FillColor = Color; };
    const struct {
        const char* Change;
        std::function<void()> Make;
    } changes[] = {
        {"a fill colour", [&] { fill(box, clBlue); }},
        {"a text", [&] { text->SetText("Title: \\P"); }},
        {"a selection", [&] { box.Selected = true; }},
        {"glue where the end already lies", [&] { connector->LinkTo(FinishEnd, &other, 0); }},
        {"the layer below", [&] { fill(below, clBlack); }},
        {"the stencil", [&] { fill(stencil, clBlack); }},
        {"the page title", [&] { (*form.Document[0]).Title = "Renamed"; }},
        {"the page an inherited layer shows", [&] { fill(shown, TColor(0x808000)); }},
        {"the default font", [&] { form.CanvasContext.Font.Height = -30; }},
        {"nothing", [] {}},
        {"many objects at once",
         [&] {
             for (int32_t i = 0; i < 300; ++i) AddBox(layer, {i * 500, 120 * Mm, i * 500 + 400, 125 * Mm}, clRed);
             Repaint();
             for (int32_t i = layer.Count() - 300; i < layer.Count(); ++i) fill(*layer[i], clBlue);
         }},
    };
    for (const auto& c : changes) {
        c.Make();
        form.InvalidateCanvas();
        ExpectAsFullPaint(c.Change);
    }
    EXPECT_EQ(ShownAt({25 * Mm, 25 * Mm}), clBlue) << "the changes reached the screen";
}

// A scroll keeps the pixels still in view and draws what it uncovers: grid points, handles,
// texts and the hit map come out as a full paint draws them, also left of the page where
// the grid's first column is rounded toward zero, and for steps of odd pixels or beyond the area.
TEST_F(CanvasView, ScrollingRepaintsAsAFullPaintDoes) {
    TMainForm& form = Start();
    form.Setup.ShowGrid = true;
    form.Setup.GridX = form.Setup.GridY = 2 * Mm;
    TDiagramLayer& layer = Layer(0);
    TBaseObject& box = AddBox(layer, {5 * Mm, 5 * Mm, 40 * Mm, 30 * Mm}, clRed);
    box.Selected = true;
    auto text = std::make_unique<TTextObject>("Scrolled into view");
    text->Bounds = {20 * Mm, 40 * Mm, 90 * Mm, 50 * Mm};
    layer.Add(std::move(text));
    form.ScrollBarX->setValue(form.ScrollBarX->minimum());
    form.ScrollBarY->setValue(form.ScrollBarY->minimum());
    Repaint();
    // Small steps first, while the left and top edges are left of and above the page, so
    // that the grid's rounded first column and row come round at several steps.
    std::vector<QPoint> steps(40, QPoint(2, 2));
    steps.insert(steps.end(), {{4, 6}, {16, 0}, {0, 16}, {-2, -2}, {60, -30}, {-128, 128}, {7, 0}, {0, -3},
                               {3000, 0}, {-3000, -3000}});
    for (const QPoint& step : steps) {
        form.ScrollBarX->setValue(form.ScrollBarX->value() + step.x());
        form.ScrollBarY->setValue(form.ScrollBarY->value() + step.y());
        ExpectAsFullPaint("scroll " + std::to_string(step.x()) + "," + std::to_string(step.y()));
    }
    // A scroll and a change together.
    form.ScrollBarX->setValue(form.ScrollBarX->value() + 20);
    TPoint applied{};
    layer.MoveSelection(3 * Mm, 2 * Mm, applied, 0, TPoint{1, 1}, -1);
    form.InvalidateCanvas();
    ExpectAsFullPaint("scroll and move");
}

}  // namespace
}  // namespace vellumix
