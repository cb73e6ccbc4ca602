/*
 * Writes one colour straight into image memory, cut to the image and to an optional clip region.
 * SetClip has to come before Target, because Target folds the clip's bounding box into the limits
 * that Fill tests against. Fill cuts a rectangle to those limits and, if the clip has several
 * rectangles, to each of them in turn. The pixel pointer is kept from Target, so it holds only as
 * long as the image keeps that buffer.
 */
#include "platform/DirectFill.h"

#include <algorithm>

namespace vellumix {

void TDirectFill::SetClip(const std::optional<QRegion>& Clip) {
    FClipped = Clip.has_value();
    FClipRects.clear();
    if (!FClipped) return;
    for (const QRect& rect : *Clip) FClipRects.push_back(rect);
    // An empty region leaves no rectangles and an empty bounding box, so the limits set by Target
    // let no pixel through.
    FClipBounds = Clip->boundingRect();
}

bool TDirectFill::Target(QImage* Image, TColor Color) {
    if (Image == nullptr || Image->devicePixelRatio() != 1.0) return false;
    const QImage::Format format = Image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return false;
    // Writing into pixels shared with a copy would detach them, away from the buffer the
    // painter draws in.
    if (!Image->isDetached()) return false;
    FBits = Image->bits();
    if (FBits == nullptr) return false;
    FStride = Image->bytesPerLine();
    const QRect bounds = FClipped ? Image->rect() & FClipBounds : Image->rect();
    FLeft = bounds.left();
    FTop = bounds.top();
    // Empty bounds may have their right or bottom edge before the left or top one.
    FRight = std::max(bounds.left() + bounds.width(), FLeft);
    FBottom = std::max(bounds.top() + bounds.height(), FTop);
    // qRgb gives alpha 0xFF, so the same value is right for all three accepted formats,
    // premultiplied or not.
    FValue = qRgb(GetRValue(Color), GetGValue(Color), GetBValue(Color));
    return true;
}

void TDirectFill::FillClipped(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) const {
    if (Right - Left == 1) {
        // A column, as upright lines draw them: one store a row.
        uchar* pixel = FBits + Top * FStride + Left * qsizetype(sizeof(QRgb));
        for (int32_t y = Top; y < Bottom; ++y, pixel += FStride) *reinterpret_cast<QRgb*>(pixel) = FValue;
        return;
    }
    for (int32_t y = Top; y < Bottom; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(FBits + y * FStride);
        std::fill(row + Left, row + Right, FValue);
    }
}

void TDirectFill::Fill(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) const {
    Left = std::max(Left, FLeft);
    Top = std::max(Top, FTop);
    Right = std::min(Right, FRight);
    Bottom = std::min(Bottom, FBottom);
    if (Left >= Right || Top >= Bottom) return;
    // A single clip rectangle equals the clip's bounds, to which the limits above have already
    // cut.
    if (!FClipped || FClipRects.size() == 1) {
        FillClipped(Left, Top, Right, Bottom);
        return;
    }
    for (const QRect& clip : FClipRects) {
        const int32_t l = std::max(Left, clip.left()), t = std::max(Top, clip.top());
        // QRect's right and bottom are inclusive: a clip 3 wide from column 2 has right() 4, so
        // the exclusive edge is 5.
        const int32_t r = std::min(Right, clip.right() + 1), b = std::min(Bottom, clip.bottom() + 1);
        if (l < r && t < b) FillClipped(l, t, r, b);
    }
}

bool TDirectFill::InClip(int32_t X, int32_t Y) const {
    return std::any_of(FClipRects.begin(), FClipRects.end(), [&](const QRect& R) { return R.contains(X, Y); });
}

}  // namespace vellumix
