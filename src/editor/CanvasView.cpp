// The drawing area and the palette pane as views of the document and the palette. Editing
// on the canvas (selection marks, the hit map, the tools) belongs to the mouse tools.
#include <QComboBox>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "core/StringUtils.h"
#include "editor/MainForm.h"
#include "expression/ExpressionEval.h"
#include "editor/PanelFrame.h"
#include "model/PageRendering.h"
#include "platform/Bitmap.h"

namespace vellumix {

namespace {

const QColor SurroundColor(0xC1, 0xD2, 0xEE);
const TColor SurroundTColor = RGB(0xC1, 0xD2, 0xEE);
const QColor ShadowColor(0x80, 0x80, 0x80);
constexpr int ShadowDepth = 4;
constexpr int PageMargin = 8;
constexpr double MinZoom = 0.05;
constexpr double MaxZoom = 20;

}  // namespace

void TMainForm::CanvasFramePaint(QPainter& Painter) {
    const QRect area = CanvasFrame->rect();
    Painter.fillRect(area, SurroundColor);
    if (ActivePage < 0 || ActivePage >= Document.Count()) return;
    TDiagramPage& page = *Document[ActivePage];
    TDrawContext context = CanvasContext;
    context.ScaleX = context.ScaleY = BaseScale * Zoom;
    context.Mode = dmView;
    context.PageIndex = ActivePage;
    context.Container = &Document;
    const QRect sheet(-ScrollBarX->value(), -ScrollBarY->value(), std::max(1, Round(page.Width * context.ScaleX)),
                      std::max(1, Round(page.Height * context.ScaleY)));
    Painter.fillRect(sheet.translated(ShadowDepth, ShadowDepth).intersected(area), ShadowColor);
    const QRect visible = sheet.intersected(area);
    if (visible.isEmpty()) return;
    // Only the visible part is drawn, so that a page at high zoom costs no more than the window.
    context.OffsetX = sheet.left() - visible.left();
    context.OffsetY = sheet.top() - visible.top();
    const TBitmap32 bitmap = RenderPage(Document, context, visible.width(), visible.height());
    Painter.drawImage(visible.topLeft(), bitmap.Image());
}

void TMainForm::TemplateFramePaint(QPainter& Painter) {
    const QSize size = TemplateFrame->size();
    Painter.fillRect(QRect(QPoint(0, 0), size), SurroundColor);
    if (size.isEmpty()) return;
    TBitmap32 bitmap(size.width(), size.height());
    bitmap.Fill(SurroundTColor);
    Palette.DrawObjects(bitmap.Canvas(), PaletteContext);
    Painter.drawImage(0, 0, bitmap.Image());
}

void TMainForm::InvalidatePalette() {
    PaletteDirty = true;
    const double scale = PaletteContext.ScaleX > 0 ? PaletteContext.ScaleX : BaseScale * 0.5;
    TemplateFrame->resize(std::max(1, Round(Palette.SheetWidth * scale)), std::max(1, Round(Palette.NextY * scale)));
}

void TMainForm::UpdateScrollRanges() {
    if (ActivePage < 0 || ActivePage >= Document.Count()) return;
    const TDiagramPage& page = *Document[ActivePage];
    const double scale = BaseScale * Zoom;
    const int width = Round(page.Width * scale), height = Round(page.Height * scale);
    ScrollBarX->setRange(-PageMargin, std::max(-PageMargin, width + PageMargin + ShadowDepth - CanvasFrame->width()));
    ScrollBarY->setRange(-PageMargin,
                         std::max(-PageMargin, height + PageMargin + ShadowDepth - CanvasFrame->height()));
    InvalidateCanvas();
}

void TMainForm::ApplyZoomText(const std::string& Text) {
    // A percentage, or any expression giving one ("150", "200%", "100*1.5").
    std::string expression = TrimSpaces(Text);
    if (!expression.empty() && expression.back() == '%') expression.pop_back();
    double percent = 0;
    try {
        percent = double(EvaluateExpression(expression));
    } catch (const Exception&) {
        percent = 0;
    }
    if (!(percent / 100 >= MinZoom && percent / 100 <= MaxZoom)) {
        ZoomBox->setEditText(QString("%1%").arg(Round(Zoom * 100)));
        return;
    }
    Zoom = percent / 100;
    UpdateScrollRanges();
}

}  // namespace vellumix
