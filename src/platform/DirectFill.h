#pragma once
// Opaque one-colour fills written straight into the pixels of a 32-bit image, cut to the
// image and to a clip region: the pixels the painter's aliased fill of the same
// rectangles gives, without the painter's cost per call, which outweighs filling the
// few pixels of a typical run many times over.
#include <QImage>
#include <QRect>
#include <QRegion>
#include <optional>
#include <vector>

#include "platform/Graphics.h"

namespace vellumix {

class TDirectFill {
public:
    // Device pixels; none: the whole image. An empty region lets nothing through.
    void SetClip(const std::optional<QRegion>& Clip);

    // Aims the fills at Image in Color. False when its pixels cannot be written
    // directly (no image, a format other than 32-bit RGB, a device pixel ratio, pixels
    // shared with a copy): then nothing may be filled through this object.
    bool Target(QImage* Image, TColor Color);

    // Pixels Left..Right-1 of rows Top..Bottom-1.
    void Fill(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) const;
    void Fill(const QRect& Rect) const {
        Fill(Rect.left(), Rect.top(), Rect.left() + Rect.width(), Rect.top() + Rect.height());
    }
    // Inline: a one-pixel line sets its pixels one by one.
    void Plot(int32_t X, int32_t Y) const {
        if (X < FLeft || X >= FRight || Y < FTop || Y >= FBottom) return;
        if (FClipped && FClipRects.size() > 1 && !InClip(X, Y)) return;
        reinterpret_cast<QRgb*>(FBits + Y * FStride)[X] = FValue;
    }

private:
    void FillClipped(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) const;
    bool InClip(int32_t X, int32_t Y) const;

    uchar* FBits = nullptr;
    qsizetype FStride = 0;
    QRgb FValue = 0;
    // The image, or the image cut to the clip's bounds: pixels FLeft..FRight-1 of rows
    // FTop..FBottom-1.
    int32_t FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
    bool FClipped = false;
    std::vector<QRect> FClipRects;
    QRect FClipBounds;
};

}  // namespace vellumix
