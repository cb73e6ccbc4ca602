#pragma once
// Panels that paint through their owner's handler and never erase their background: the
// plain frame with bevels and border, and the double-buffered one whose handler draws into
// an off-screen bitmap that is copied to the screen in one piece.
#include <cstdint>
#include <functional>

#include <QWidget>

#include "platform/Bitmap.h"

class QPainter;

namespace vellumix {

enum TBevelCut : uint8_t { bvNone = 0, bvLowered = 1, bvRaised = 2, bvSpace = 3 };

class TPanelFrame : public QWidget {
public:
    explicit TPanelFrame(QWidget* Parent = nullptr);

    // Only takes effect when the parent window is a TStyleForm painting its background.
    bool RenderThemeBackground = false;
    TBevelCut BevelInner = bvNone;
    TBevelCut BevelOuter = bvNone;
    int32_t BevelWidth = 1;
    int32_t BorderWidth = 0;
    std::function<void()> OnPaint;
    std::function<void()> OnResize;

    // The painter of the paint in progress, for OnPaint of a plain frame; null otherwise.
    QPainter* PaintPainter() const { return FPainter; }
    // Bevels and border taken together, on each side.
    int32_t FrameWidth() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    // The bevels, the border and the theme background; returns the rectangle inside them.
    QRect PaintFrame(QPainter& Painter);
    // True when the background comes from the parent form's theme.
    bool ThemeBackgroundInForce() const;
    void PaintThemeBackground(QPainter& Painter, const QRect& Area);

private:
    QPainter* FPainter = nullptr;
};

class TDoubleBufferedPanel : public TPanelFrame {
public:
    explicit TDoubleBufferedPanel(QWidget* Parent = nullptr);

    // What OnPaint draws on; it follows the client size inside the bevels (empty at zero).
    TBitmap32& Buffer() { return FBuffer; }
    TCanvas& Canvas() { return FBuffer.Canvas(); }

    // Fills the off-screen bitmap with Color, or with the theme background when that is in
    // force, and schedules a repaint when asked.
    void Clear(TColor Color, bool Invalidate);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    TBitmap32 FBuffer;
};

}  // namespace vellumix
