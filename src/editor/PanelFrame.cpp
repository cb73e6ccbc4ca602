/*
 * Paints panels from the outside in: outer bevel, border, inner bevel, the theme background if it
 * applies, then whatever the owner's OnPaint handler adds. PaintFrame works on a rectangle that
 * shrinks with each part and returns what is left, and both paintEvent versions start from it. The
 * plain panel lends its painter to OnPaint for the length of the call, while the buffered one lets
 * OnPaint draw into FBuffer and then copies that bitmap inside the frame. FrameWidth gives the
 * same thickness as a number; the size of the buffer and the offset of its background rely on it
 * matching what PaintFrame draws.
 */
#include "editor/PanelFrame.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "services/DialogBackground.h"
#include "services/StyleForm.h"

namespace vellumix {

namespace {

// A 3-D frame Width pixels wide: Cut says which edges take the shadow colour.
void DrawBevel(QPainter& Painter, QRect& Rect, TBevelCut Cut, int32_t Width, const QPalette& Colours) {
    if (Cut == bvNone || Width <= 0) return;
    QColor topLeft = Colours.color(QPalette::Dark), bottomRight = Colours.color(QPalette::Light);
    // Raised is the lowered frame with its two colours exchanged, so light falls on the top and
    // left edges.
    if (Cut == bvRaised) std::swap(topLeft, bottomRight);
    if (Cut == bvSpace) topLeft = bottomRight = Colours.color(QPalette::Window);
    // Each pass draws one ring and shrinks Rect. Rect belongs to the caller, so the next part of
    // the frame starts where this one ended; a panel too small for its frame ends the loop early.
    for (int32_t i = 0; i < Width && Rect.width() > 0 && Rect.height() > 0; ++i) {
        Painter.fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), 1), topLeft);
        Painter.fillRect(QRect(Rect.left(), Rect.top(), 1, Rect.height()), topLeft);
        Painter.fillRect(QRect(Rect.left(), Rect.bottom(), Rect.width(), 1), bottomRight);
        Painter.fillRect(QRect(Rect.right(), Rect.top(), 1, Rect.height()), bottomRight);
        Rect.adjust(1, 1, -1, -1);
    }
}

}  // namespace

TPanelFrame::TPanelFrame(QWidget* Parent) : QWidget(Parent) {
    // Every pixel is painted by the panel, so Qt must not clear it first (no flicker).
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

int32_t TPanelFrame::FrameWidth() const {
    // A bvSpace bevel counts too, since it takes up room. With both bevels set, BevelWidth 2 and
    // BorderWidth 3, the result is 2 * 2 + 3 = 7 pixels on each side.
    const int32_t bevels = (BevelInner != bvNone ? 1 : 0) + (BevelOuter != bvNone ? 1 : 0);
    return BevelWidth * bevels + BorderWidth;
}

bool TPanelFrame::ThemeBackgroundInForce() const {
    return RenderThemeBackground && dynamic_cast<const TStyleForm*>(window()) != nullptr;
}

void TPanelFrame::PaintThemeBackground(QPainter& Painter, const QRect& Area) {
    QWidget* form = window();
    Painter.save();
    // The clip is set before the origin moves, so Area is read in the panel's own coordinates.
    Painter.setClipRect(Area);
    if (UseStyleForm()) {
        // The background is drawn for the whole form with the origin moved to the form's corner,
        // so the panel shows the piece lying behind it. A panel at (20, 30) draws from (-20, -30),
        // and the pattern runs on without a seam.
        const QPoint at = mapTo(form, QPoint(0, 0));
        Painter.translate(-at);
        PaintDialogBackground(Painter, form->width(), form->height(), form->palette().color(QPalette::Button),
                              form->palette().color(QPalette::Dark));
    } else {
        Painter.fillRect(Area, form->palette().color(QPalette::Window));
    }
    Painter.restore();
}

QRect TPanelFrame::PaintFrame(QPainter& Painter) {
    QRect client = rect();
    DrawBevel(Painter, client, BevelOuter, BevelWidth, palette());
    for (int32_t i = 0; i < BorderWidth && client.width() > 0 && client.height() > 0; ++i) {
        const QColor colour = palette().color(QPalette::Window);
        Painter.fillRect(QRect(client.left(), client.top(), client.width(), 1), colour);
        Painter.fillRect(QRect(client.left(), client.top(), 1, client.height()), colour);
        Painter.fillRect(QRect(client.left(), client.bottom(), client.width(), 1), colour);
        Painter.fillRect(QRect(client.right(), client.top(), 1, client.height()), colour);
        client.adjust(1, 1, -1, -1);
    }
    DrawBevel(Painter, client, BevelInner, BevelWidth, palette());
    if (ThemeBackgroundInForce()) PaintThemeBackground(Painter, client);
    return client;
}

void TPanelFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintFrame(painter);
    // The painter lives in this call, so the pointer is lent for OnPaint and cleared before the
    // painter goes.
    FPainter = &painter;
    if (OnPaint) OnPaint();
    FPainter = nullptr;
}

void TPanelFrame::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    if (OnResize) OnResize();
}

TDoubleBufferedPanel::TDoubleBufferedPanel(QWidget* Parent) : TPanelFrame(Parent) {}

// Pass false for Invalidate when calling from OnPaint; otherwise each paint would schedule the
// next one.
void TDoubleBufferedPanel::Clear(TColor Color, bool Invalidate) {
    if (!FBuffer.Empty()) {
        if (ThemeBackgroundInForce()) {
            QImage image(FBuffer.Width(), FBuffer.Height(), QImage::Format_RGB32);
            {
                QPainter painter(&image);
                const int32_t b = FrameWidth();
                // PaintThemeBackground expects panel coordinates, in which the buffer's first
                // pixel lies at (b, b). The shift brings that point to the corner of the image.
                painter.translate(-b, -b);
                PaintThemeBackground(painter, QRect(b, b, FBuffer.Width(), FBuffer.Height()));
            }
            // Copied row by row at 4 bytes a pixel, so the two bitmaps need not share a row
            // stride.
            for (int32_t y = 0; y < FBuffer.Height(); ++y)
                std::copy_n(image.constScanLine(y), size_t(FBuffer.Width()) * 4, FBuffer.ScanLine(y));
        } else {
            FBuffer.Fill(Color);
        }
    }
    if (Invalidate) update();
}

// FPainter stays null here, so OnPaint has to draw on Canvas(). It runs before the copy, which
// puts its drawing on the screen in the same paint.
void TDoubleBufferedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = PaintFrame(painter);
    if (OnPaint) OnPaint();
    if (!FBuffer.Empty()) painter.drawImage(client.topLeft(), FBuffer.Image());
}

void TDoubleBufferedPanel::resizeEvent(QResizeEvent* Event) {
    // A panel squeezed to nothing keeps an empty bitmap; handlers then have nothing to draw on.
    const int32_t b = FrameWidth();
    // The buffer gets its new size before the base class calls OnResize, so that a handler drawing
    // at once finds the right size. A panel 100 pixels wide with a frame of 7 gets a buffer 86
    // wide.
    FBuffer.SetSize(std::max(0, width() - 2 * b), std::max(0, height() - 2 * b));
    TPanelFrame::resizeEvent(Event);
}

}  // namespace vellumix
