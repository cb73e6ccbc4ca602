// The drawing area and the palette pane as views of the document and the palette: scrolling,
// zoom, the grid, the hit map the mouse tools read, the wheel and the coordinate display.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <cstdlib>
#include <algorithm>
#include <cmath>

#include "core/Exceptions.h"
#include "core/StringUtils.h"
#include "editor/MainForm.h"
#include "editor/PanelFrame.h"
#include "expression/ExpressionEval.h"
#include "model/PageRendering.h"
#include "services/CallbackGuard.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

// Fills the canvas when no page is shown, lies behind the palette, and is handed to the painter as
// the scene's surround.
const TColor SurroundColor = RGB(0xC1, 0xD2, 0xEE);
// Two inches of scrolling room around the page.
constexpr int32_t ScrollMargin = 128016;
// These limits bound the doubling and halving in ZoomClick. A typed percentage is checked against
// the wider range in ApplyZoomText.
constexpr double MinZoom = 0.0625;
constexpr double MaxZoom = 16;

// Routes what the main window handles for the whole window: the wheel anywhere in it, and
// the zoom box's focus and Escape key.
class TCanvasViewFilter : public QObject {
public:
    // The form is the QObject parent, so it owns the filter and deletes it.
    explicit TCanvasViewFilter(TMainForm& Form) : QObject(&Form), Form(Form) {}

    // Returning true ends the event, false passes it on. The filter sits on the application and on
    // some widgets too, so an event that is passed on can reach it twice; the handlers called for
    // such events must bear being repeated.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Wheel) {
            // Seen first at the widget under the mouse; once used it goes no further.
            auto* widget = qobject_cast<QWidget*>(Watched);
            // Wheel events of dialogs, and those sent to objects that are not widgets, keep their
            // normal handling.
            if (!widget || widget->window() != &Form) return false;
            return Form.FormMouseWheel(*static_cast<QWheelEvent*>(Event));
        }
        if (Event->type() == QEvent::Resize && Watched == Form.statusBar()) {
            Form.StatusBarResize();
            return false;
        }
        if (Watched != Form.ZoomBox->lineEdit() && Watched != Form.ZoomBox) return false;
        if (Event->type() == QEvent::FocusIn) Form.ZoomBoxEnter();
        if (Event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Escape) {
            // Leaves the box without applying what was typed.
            Form.setFocus();
            return true;
        }
        // Taken here once, before the box would also activate a matching entry of its list.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Form.ZoomBoxClick();
            return true;
        }
        return false;
    }

private:
    TMainForm& Form;
};

}  // namespace

void TMainForm::CreateCanvasView() {
    CanvasFrame->OnPaint = [this] { CanvasFramePaint(); };
    CanvasFrame->OnResize = [this] { DrawPanelResize(); };
    TemplateFrame->OnPaint = [this] { TemplateFramePaint(); };
    auto* filter = new TCanvasViewFilter(*this);
    CanvasViewFilter = filter;
    // Only a filter on the application sees the wheel before the widget under the mouse; a scroll
    // area there would otherwise use it up itself.
    qApp->installEventFilter(filter);
    ZoomBox->installEventFilter(filter);
    ZoomBox->lineEdit()->installEventFilter(filter);
    for (QScrollBar* bar : {ScrollBarX, ScrollBarY}) {
        bar->setPageStep(128);
        bar->setSingleStep(16);
    }
    // CanvasFramePaint reads the action's state afresh, so a toggle needs no more than a new
    // paint.
    connect(Action("PrintPreviewAction"), &QAction::toggled, this, Guarded([this] { InvalidateCanvas(); }));
    statusBar()->installEventFilter(filter);
}

// Only records the request; the drawing is done once in CanvasFramePaint, however many requests
// came before it.
void TMainForm::InvalidateCanvas(TCanvasChange Change) {
    // A pending full paint stays full when a confined change joins it.
    if (!CanvasDirty || Change == TCanvasChange::Everything) PendingCanvasChange = Change;
    CanvasDirty = true;
    if (CanvasFrame) CanvasFrame->update();
}

namespace {
// Rounds up so that a partly covered last pixel is kept: 100.2 gives 101. An empty palette still
// gets 1 x 1.
QSize PaletteFrameSize(const TTemplateSheet& Palette, double Scale) {
    return QSize(std::max(1, int(std::ceil(Palette.SheetWidth * Scale))),
                 std::max(1, int(std::ceil(Palette.NextY * Scale))));
}
}  // namespace

void TMainForm::InvalidatePalette() {
    PaletteDirty = true;
    // A frame of no size would never be painted, so it takes its size now as well.
    const double scale = PaletteContext.ScaleX > 0 ? PaletteContext.ScaleX : BaseScale * 0.5;
    // TemplateFramePaint works out its size from the same scale and fallback, so the frame
    // normally fits already when it is painted.
    TemplateFrame->resize(PaletteFrameSize(Palette, scale));
    TemplateFrame->update();
}

// Brings the image and the hit map up to date at once, for callers that cannot wait for the next
// paint event. CanvasFramePaint clears the dirty flag, so the update that follows shows the
// finished buffer without drawing it again.
void TMainForm::ForcePendingPaint() {
    if (!CanvasDirty) return;
    CanvasFramePaint();
    CanvasFrame->update();
}

void TMainForm::CanvasFramePaint() {
    if (!CanvasDirty) return;
    CanvasDirty = false;
    const TCanvasChange change = PendingCanvasChange;
    PendingCanvasChange = TCanvasChange::Everything;
    TBitmap32& image = CanvasFrame->Buffer();
    // The painter needs both bitmaps in one size. With the size unchanged the hit map must keep
    // its contents, because the painter reuses the pixels of its last paint.
    if (HitMapBitmap.Width() != image.Width() || HitMapBitmap.Height() != image.Height())
        HitMapBitmap.SetSize(image.Width(), image.Height());
    // The scroll bars hold the position and the context takes its negative: a scroll value of 200
    // becomes an offset of -200.
    CanvasContext.OffsetX = -ScrollBarX->value();
    CanvasContext.OffsetY = -ScrollBarY->value();
    // With no page to show, the blank hit map leaves nothing to hit, and the reset is needed
    // because the bitmaps no longer hold the painter's last paint.
    if (ActivePage < 0 || ActivePage >= Document.Count()) {
        CanvasFrame->Clear(SurroundColor, false);
        HitMapBitmap.Fill(HitMapBlank);
        CanvasPainter.Reset();
        return;
    }
    CanvasContext.PageIndex = ActivePage;
    CanvasContext.Container = &Document;
    TCanvasScene scene;
    scene.Document = &Document;
    scene.PageIndex = ActivePage;
    scene.ActiveLayer = ActiveLayer;
    scene.Preview = Action("PrintPreviewAction")->isChecked();
    scene.ShowGrid = Setup.ShowGrid;
    // A grid step of zero or less from the setup counts as 1.
    scene.GridX = std::max(1, Setup.GridX);
    scene.GridY = std::max(1, Setup.GridY);
    scene.Surround = SurroundColor;
    scene.Context = CanvasContext;
    CanvasPainter.Paint(scene, image, HitMapBitmap, change);
}

void TMainForm::TemplateFramePaint() {
    if (!PaletteDirty) return;
    PaletteDirty = false;
    const double scale = PaletteContext.ScaleX > 0 ? PaletteContext.ScaleX : BaseScale * 0.5;
    const QSize size = PaletteFrameSize(Palette, scale);
    if (TemplateFrame->size() != size) {
        // The resize brings its own paint with the bitmap of the new size.
        PaletteDirty = true;
        TemplateFrame->resize(size);
        return;
    }
    TemplateFrame->Clear(SurroundColor, false);
    if (TemplateFrame->Buffer().Empty()) return;
    Palette.DrawObjects(TemplateFrame->Canvas(), PaletteContext);
}

void TMainForm::DrawPanelResize() {
    // The off-screen bitmap may have been reallocated; nothing kept in it can be trusted.
    CanvasPainter.Reset();
    // Done here and not left to the paint, so that HitValueAt checks its bounds against the new
    // size straight away.
    HitMapBitmap.SetSize(CanvasFrame->width(), CanvasFrame->height());
    if (Document.Count() > 0) UpdateScrollRanges();
    // UpdateScrollRanges asks for a paint as well, but is skipped for a document without pages.
    InvalidateCanvas();
}

void TMainForm::UpdateScrollRanges() {
    // Scroll values are device positions at offset zero, so the old offset must be gone before the
    // conversions below. CanvasFramePaint sets it again from the scroll bars.
    CanvasContext.OffsetX = CanvasContext.OffsetY = 0;
    if (ActivePage >= 0 && ActivePage < Document.Count()) {
        const TDiagramPage& page = *Document[ActivePage];
        const TPoint low = CanvasContext.ModelToDevice(-ScrollMargin, -ScrollMargin);
        const TPoint high = CanvasContext.ModelToDevice(page.Width + ScrollMargin, page.Height + ScrollMargin);
        // The upper end stops where the far margin meets the frame's edge: with high.X 1500 and a
        // frame 800 wide it is 700. It never falls below 0, even when everything fits.
        ScrollBarX->setRange(low.X, std::max(0, high.X - CanvasFrame->width()));
        ScrollBarY->setRange(low.Y, std::max(0, high.Y - CanvasFrame->height()));
    }
    InvalidateCanvas();
}

// Takes the text before the percent sign, or all of it without one, as an expression: "150%" gives
// a zoom of 1.5. A failure throws before Zoom or the scale is touched.
void TMainForm::ApplyZoomText(const std::string& Text) {
    const size_t percent = Text.find('%');
    const double percentValue = double(EvaluateExpression(Text.substr(0, percent)));
    const double zoom = percentValue / 100;
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(zoom >= 0.0001 && zoom <= 100)) throw Exception(LoadResString(SInvalidNumericValue));
    Zoom = zoom;
    CanvasContext.ScaleX = CanvasContext.ScaleY = BaseScale * Zoom;
    if (percent == std::string::npos) {
        // A plain number stays as typed; an expression such as 1.5*100 shows its value,
        // so the box never reads "1.5*100%".
        const std::string typed = TrimSpaces(Text);
        // "75" becomes "75%", while "1.5*100" does not parse as a number and is shown as "150%".
        bool plainNumber = false;
        QString::fromStdString(typed).toDouble(&plainNumber);
        ZoomBox->setEditText(plainNumber ? QString::fromStdString(typed + "%")
                                         : QString::number(percentValue, 'g', 12) + "%");
    }
    ZoomBox->lineEdit()->deselect();
    UpdateScrollRanges();
}

// Runs inside Qt's event handling, which exceptions must not pass through, so every error is
// reported here.
void TMainForm::ZoomBoxClick() {
    try {
        ApplyZoomText(ZoomBox->currentText().toStdString());
    } catch (...) {
        ReportError();
    }
}

// Drops the selection and the active object when the zoom box takes the focus.
void TMainForm::ZoomBoxEnter() {
    if (ActivePage < 0 || ActivePage >= Document.Count()) return;
    // A negative layer index means the stencil layer; an index past the page's last layer gives
    // null, and then only the active object is cleared.
    TBaseObjectList* layer = ActiveLayer < 0 ? static_cast<TBaseObjectList*>(Document.StencilLayer.get())
                                             : ActiveLayer < (*Document[ActivePage]).Count()
                                                   ? (*Document[ActivePage])[ActiveLayer]
                                                   : nullptr;
    if (layer) layer->DeselectAll();
    SetActiveObject(nullptr);
    InvalidateCanvas();
}

void TMainForm::ZoomClick(bool ZoomIn, TPoint ModelPoint) {
    // From 10 a step in gives 16, not 20.
    Zoom = ZoomIn ? std::min(2 * Zoom, MaxZoom) : std::max(MinZoom, Zoom / 2);
    CanvasContext.ScaleX = CanvasContext.ScaleY = BaseScale * Zoom;
    // Only the shown text is rounded: at 0.0625 the box reads 6% while Zoom keeps its exact value.
    ZoomBox->setEditText(QString("%1%").arg(Round(Zoom * 100)));
    // Must come before the scroll values are set, since a scroll bar clamps them to its range. It
    // also leaves the offset at zero, so the conversion below yields a scroll position.
    UpdateScrollRanges();
    const TPoint device = CanvasContext.ModelToDevice(ModelPoint);
    // Centres the point as far as the range allows: device position 1000 in a frame 800 wide
    // scrolls to 600.
    ScrollBarX->setValue(device.X - CanvasFrame->width() / 2);
    ScrollBarY->setValue(device.Y - CanvasFrame->height() / 2);
    InvalidateCanvas();
}

void TMainForm::ZoomAtMouse(bool ZoomIn) {
    // Not while a button is down: a drag or a box in progress keeps its scale.
    if (QApplication::mouseButtons() != Qt::NoButton) return;
    const uint8_t saved = MouseMode;
    SetMouseMode(mmZoom);
    // MousePos is in model units, so the point under the mouse moves to the middle of the canvas.
    ZoomClick(ZoomIn, MousePos);
    SetMouseMode(saved);
}

// Returns true when the wheel was used. While the tree has the focus, the event is left to the
// widgets.
bool TMainForm::FormMouseWheel(QWheelEvent& Event) {
    if (TreeView->hasFocus()) return false;
    const int32_t delta = Event.angleDelta().y();
    if (Event.modifiers() & Qt::ControlModifier) {
        // One step per notch of a classic wheel (120); touchpads and fine wheels send
        // parts of a notch, which add up. A turn the other way starts afresh.
        if (delta == 0) return true;
        if ((delta > 0) != (WheelZoomRest > 0)) WheelZoomRest = 0;
        WheelZoomRest += delta;
        // With a notch of 120, a turn of 300 makes two steps and keeps 60 for the next event.
        // Notches turned while a mouse button is down are used up without zooming.
        while (std::abs(WheelZoomRest) >= WheelNotch) {
            const bool zoomIn = WheelZoomRest > 0;
            WheelZoomRest += zoomIn ? -WheelNotch : WheelNotch;
            ZoomAtMouse(zoomIn);
        }
        return true;
    }
    // The event's own position is relative to the widget that received it, so the global one is
    // mapped to the form. Everything right of the palette's left edge scrolls the palette.
    const QPoint at = mapFromGlobal(Event.globalPosition().toPoint());
    const bool overPalette = at.x() >= TemplateScrollBox->mapTo(this, QPoint(0, 0)).x();
    QScrollBar* vertical = overPalette ? TemplateScrollBox->verticalScrollBar() : ScrollBarY;
    QScrollBar* horizontal = overPalette ? TemplateScrollBox->horizontalScrollBar() : ScrollBarX;
    // One notch of 120 moves 60 pixels; the scroll bar clamps the result.
    vertical->setValue(vertical->value() - delta / 2);
    horizontal->setValue(horizontal->value() - Event.angleDelta().x() / 2);
    return true;
}

// Reads the scroll bars instead of the offset in CanvasContext, which UpdateScrollRanges sets to
// zero and which stays stale until the next paint.
TPoint TMainForm::DeviceToModel(QPoint DevicePixel) const {
    TDrawContext context = CanvasContext;
    context.OffsetX = -ScrollBarX->value();
    context.OffsetY = -ScrollBarY->value();
    return context.DeviceToModel(DevicePixel.x(), DevicePixel.y());
}

// Takes the offset from the scroll bars for the same reason as DeviceToModel, so both agree
// between paints.
QPoint TMainForm::ModelToDevice(TPoint ModelPoint) const {
    TDrawContext context = CanvasContext;
    context.OffsetX = -ScrollBarX->value();
    context.OffsetY = -ScrollBarY->value();
    const TPoint device = context.ModelToDevice(ModelPoint);
    return QPoint(device.X, device.Y);
}

// Positions outside the map count as blank. The map shows the last paint, so a change still
// pending is seen only after ForcePendingPaint or the next paint.
uint32_t TMainForm::HitValueAt(QPoint DevicePixel) const {
    if (DevicePixel.x() < 0 || DevicePixel.y() < 0 || DevicePixel.x() >= HitMapBitmap.Width() ||
        DevicePixel.y() >= HitMapBitmap.Height())
        return HitMapBlank;
    return HitMapBitmap.Pixel(DevicePixel.x(), DevicePixel.y());
}

void TMainForm::UpdateCoordinateDisplay() {
    const TDisplayUnit& unit = DisplayUnit(Setup.DisplayUnits);
    // Factor is the number of model units in one display unit.
    const auto shown = [&unit](int32_t Value) {
        return QString::number(Value / unit.Factor, 'f', unit.Decimals) + QString::fromLatin1(unit.Suffix);
    };
    StatusPanels[2]->setText("x=" + shown(MousePos.X) + "  y=" + shown(MousePos.Y));
}

void TMainForm::StatusBarResize() {
    // Set first, because the width of panel 0 is what the other two leave over: 1000 less 100 and
    // 250 gives 650, and a bar too narrow gives 0.
    StatusPanels[2]->setFixedWidth(std::max(1, TemplateScrollBox->width()));
    StatusPanels[0]->resize(
        std::max(0, statusBar()->contentsRect().width() - StatusPanels[1]->width() - StatusPanels[2]->width()),
        StatusPanels[0]->height());
}

}  // namespace vellumix
