// The drawing area of the real main window on the offscreen platform, 1920 x 1080 pixels at
// 100 % zoom, showing the seeded 10,000-object page of the export benchmark:
// - FullRepaint: the whole area is repainted with its hit map, as every command asks for
//   after it ran (here nothing changed since the last paint);
// - PropertyChange: one box changes its fill colour and the whole area is repainted;
// - DragStep: one mouse-move step of dragging one selected box with the mouse (pressed on
//   the box, then moved through the window's mouse handling, paint included);
// - ScrollStep: one wheel notch down or up, paint included.
// Each is also timed with the painter's caches off (every layer and the whole hit map each
// paint, which is also what the first paint after a zoom or page change costs) as the peer,
// so that the ratio says what the caches, the comparing and the partial repaint gain.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchRatios.h"
#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "editor/PanelFrame.h"
#include "export/BenchDiagram.h"
#include "objects/ObjectClassRegistration.h"
#include "objects/ShapeObject.h"
#include "support/ScriptedDialogs.h"

namespace {

using namespace vellumix;

TRefusingEditorDialogs Desktop;
TMainForm* Form = nullptr;
TBaseObject* Dragged = nullptr;
// Where the drag presses: a pixel of the dragged box's body that no other object covers.
QPoint Grip;

void SizeDrawingArea(int Width, int Height) {
    for (int i = 0; i < 3; ++i) {
        const QSize missing = QSize(Width, Height) - Form->CanvasFrame->size();
        Form->resize(Form->size() + missing);
        QApplication::processEvents();
    }
}

void Prepare() {
    RegisterAllObjectClasses();
    SetDialogs(std::make_unique<testing::TScriptedDialogs>());
    Form = new TMainForm(Desktop, {});
    Form->show();
    QApplication::processEvents();
    bench::TSvgWriter unused;
    bench::Generate(10000, 1, Form->Document, unused);
    Form->ResetView();
    SizeDrawingArea(1920, 1080);
    // The box nearest the middle of the page is the one dragged.
    TDiagramLayer& layer = *(*Form->Document[0])[0];
    int64_t best = INT64_MAX;
    for (TBaseObject* object : layer) {
        if (std::string(object->ClassName()) != "TRectangleObject") continue;
        const int64_t dx = (object->Bounds.Left + object->Bounds.Right) / 2 - DefaultPageWidth / 2;
        const int64_t dy = (object->Bounds.Top + object->Bounds.Bottom) / 2 - DefaultPageHeight / 2;
        if (dx * dx + dy * dy < best) best = dx * dx + dy * dy, Dragged = object;
    }
    Dragged->Selected = true;
    Form->SetActiveObject(Dragged);
    Form->InvalidateCanvas();
    Form->ForcePendingPaint();
    const uint32_t body = uint32_t(MakeHitColor(hcBody, layer.IndexOf(Dragged)));
    const QPoint topLeft = Form->ModelToDevice({Dragged->Bounds.Left, Dragged->Bounds.Top});
    const QPoint bottomRight = Form->ModelToDevice({Dragged->Bounds.Right, Dragged->Bounds.Bottom});
    for (int y = topLeft.y(); y < bottomRight.y() && Grip.isNull(); ++y)
        for (int x = topLeft.x(); x < bottomRight.x() && Grip.isNull(); ++x)
            if (Form->HitValueAt(QPoint(x, y)) == body) Grip = QPoint(x, y);
}

void SendMouse(QEvent::Type Type, Qt::MouseButton Button, Qt::MouseButtons Buttons, QPoint At) {
    QMouseEvent event(Type, QPointF(At), QPointF(Form->CanvasFrame->mapToGlobal(At)), Button, Buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(Form->CanvasFrame, &event);
}

void CheckSize(benchmark::State& State) {
    if (Form->CanvasFrame->width() != 1920 || Form->CanvasFrame->height() != 1080)
        State.SkipWithError("the drawing area is not 1920 x 1080 (screen too small?)");
}

void BM_FullRepaint(benchmark::State& State) {
    CheckSize(State);
    Form->CanvasPainter.UseCache = State.range(0) != 0;
    for (auto _ : State) {
        Form->InvalidateCanvas();
        Form->ForcePendingPaint();
    }
    Form->CanvasPainter.UseCache = true;
}

void BM_DragStep(benchmark::State& State) {
    CheckSize(State);
    if (Grip.isNull()) State.SkipWithError("no pixel of the dragged box is free to press");
    Form->CanvasPainter.UseCache = State.range(0) != 0;
    Form->InvalidateCanvas();
    Form->ForcePendingPaint();
    SendMouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Grip);
    int32_t step = 0;
    for (auto _ : State) {
        // Back and forth by 8 pixels, a little over two grid steps of 1 mm, so that every
        // step moves the box.
        const QPoint at = Grip + ((step++ % 2 == 0) ? QPoint(8, 8) : QPoint(0, 0));
        SendMouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at);
        Form->ForcePendingPaint();
    }
    SendMouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Grip);
    Form->CanvasPainter.UseCache = true;
}

void BM_PropertyChange(benchmark::State& State) {
    CheckSize(State);
    Form->CanvasPainter.UseCache = State.range(0) != 0;
    auto& box = static_cast<TShapeObject&>(*Dragged);
    const TColor original = box.FillColor;
    int32_t step = 0;
    for (auto _ : State) {
        box.FillColor = (step++ % 2 == 0) ? TColor(0x0080FF) : original;
        Form->InvalidateCanvas();
        Form->ForcePendingPaint();
    }
    box.FillColor = original;
    Form->CanvasPainter.UseCache = true;
}

void BM_ScrollStep(benchmark::State& State) {
    CheckSize(State);
    Form->CanvasPainter.UseCache = State.range(0) != 0;
    Form->InvalidateCanvas();
    Form->ForcePendingPaint();
    const QPoint middle(Form->CanvasFrame->width() / 2, Form->CanvasFrame->height() / 2);
    int32_t step = 0;
    for (auto _ : State) {
        const int delta = (step++ % 2 == 0) ? -120 : 120;
        QWheelEvent wheel(QPointF(middle), QPointF(Form->CanvasFrame->mapToGlobal(middle)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Form->CanvasFrame, &wheel);
        Form->ForcePendingPaint();
    }
    Form->CanvasPainter.UseCache = true;
}

// Each case with the caches off (the peer) and on.
const struct {
    const char* Name;
    void (*Run)(benchmark::State&);
} Cases[] = {{"BM_FullRepaint", BM_FullRepaint},
             {"BM_PropertyChange", BM_PropertyChange},
             {"BM_DragStep", BM_DragStep},
             {"BM_ScrollStep", BM_ScrollStep}};
constexpr int Repetitions = 5;

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("VELLUMIX_DPI", "96", 0);
    QApplication application(argc, argv);
    for (const auto& c : Cases)
        benchmark::RegisterBenchmark(c.Name, c.Run)
            ->ArgName("cached")
            ->Arg(0)
            ->Arg(1)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(Repetitions)
            ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    Prepare();
    bench::TRatioReporter reporter("");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nSpeed against the peer (caches off), mean processor time (> 1: faster)\n");
    for (const auto& c : Cases) {
        const std::string suffix = "/repeats:" + std::to_string(Repetitions);
        double speed = 0, size = 0;
        if (reporter.Compare(std::string(c.Name) + "/cached:1" + suffix, std::string(c.Name) + "/cached:0" + suffix,
                             speed, size))
            std::printf("%-20s %8.1f\n", c.Name, speed);
    }
    delete Form;
    return 0;
}
