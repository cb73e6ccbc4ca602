// Bitmaps stretched onto the canvas, cut to what can show, and the raster operations without a source.
#include "platform/MetafileDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/Bitmap.h"
#include "platform/MetafileDeviceRounding.h"

namespace vellumix {

namespace {

// Narrows one axis of a stretched bitmap to what lies between lo and hi: the source
// span shrinks to whole pixels and the destination follows it. False when nothing shows.
bool ClipStretchAxis(double& D0, double& D1, int32_t& S0, int32_t& S1, double Lo, double Hi) {
    double low = std::min(D0, D1), high = std::max(D0, D1);
    if (high <= Lo || low >= Hi || D0 == D1) return false;
    if (low >= Lo && high <= Hi) return true;
    double f0 = (std::max(low, Lo) - D0) / (D1 - D0), f1 = (std::min(high, Hi) - D0) / (D1 - D0);
    if (f0 > f1) std::swap(f0, f1);
    int32_t span = S1 - S0;
    int32_t n0 = S0 + int32_t(std::floor(std::clamp(f0, 0.0, 1.0) * span));
    int32_t n1 = S0 + int32_t(std::ceil(std::clamp(f1, 0.0, 1.0) * span));
    double e0 = D0 + (D1 - D0) * (n0 - S0) / span, e1 = D0 + (D1 - D0) * (n1 - S0) / span;
    D0 = e0, D1 = e1, S0 = n0, S1 = n1;
    return n1 > n0;
}

}  // namespace

void TPlaybackDevice::StretchBitmap(TFloatPoint DestA, TFloatPoint DestB, const TBitmap32* Bitmap, const TRect& Src,
                                    uint32_t RasterOperation) {
    TSpace space = SetUpDrawingSpace();
    TFloatPoint a = Apply(space.ToDrawing, DestA), b = Apply(space.ToDrawing, DestB);
    FCanvas.SetWorldTransform(space.CanvasTransform);
    const TRectF& safe = space.FillSafe;
    // Operations without a source: the bitmap, if any, is not needed.
    if (Bitmap == nullptr || RasterOperation == gdi::BLACKNESS || RasterOperation == gdi::WHITENESS ||
        RasterOperation == gdi::PATCOPY || RasterOperation == gdi::DSTINVERT) {
        TRect area{ClampRound(std::max(std::min(a.X, b.X), safe.Left)), ClampRound(std::max(std::min(a.Y, b.Y), safe.Top)),
                   ClampRound(std::min(std::max(a.X, b.X), safe.Right)),
                   ClampRound(std::min(std::max(a.Y, b.Y), safe.Bottom))};
        if (RasterOperation == gdi::DSTINVERT) {
            TBitmap32 white(1, 1);
            white.SetPixel(0, 0, clWhite);
            FCanvas.CopyMode = TCopyMode::cmDstInvert;
            FCanvas.StretchDraw(area, white, false);
            FCanvas.CopyMode = TCopyMode::cmSrcCopy;
            return;
        }
        if (RasterOperation == gdi::BLACKNESS) FCanvas.Brush.SetSolid(clBlack);
        else if (RasterOperation == gdi::WHITENESS) FCanvas.Brush.SetSolid(clWhite);
        else if (RasterOperation == gdi::PATCOPY) PrepareCanvas(space, false, true);
        else return;
        FCanvas.FillRect(area);
        return;
    }
    // Operations that also take the brush are passed over.
    std::optional<TCopyMode> copyMode = CopyModeOf(RasterOperation);
    if (!copyMode) return;
    FCanvas.CopyMode = *copyMode;
    DrawBitmap(space, a, b, *Bitmap, Src);
    FCanvas.CopyMode = TCopyMode::cmSrcCopy;
}

void TPlaybackDevice::DrawBitmap(const TSpace& Space, TFloatPoint A, TFloatPoint B, const TBitmap32& Bitmap, TRect Src) {
    const TRectF& safe = Space.FillSafe;
    TRect whole{0, 0, Bitmap.Width(), Bitmap.Height()};
    TRect part{std::max(Src.Left, 0), std::max(Src.Top, 0), std::min(Src.Right, whole.Right),
               std::min(Src.Bottom, whole.Bottom)};
    if (part.IsEmpty() || safe.Left > safe.Right || safe.Top > safe.Bottom) return;
    if (!ClipStretchAxis(A.X, B.X, part.Left, part.Right, safe.Left, safe.Right) ||
        !ClipStretchAxis(A.Y, B.Y, part.Top, part.Bottom, safe.Top, safe.Bottom))
        return;
    bool halftone = FState.StretchMode == gdi::HALFTONE;
    // A few source pixels spread over far more than the drawable area: the visible part
    // is sampled here, so that the canvas never scales to a size beyond it.
    if (std::abs(B.X - A.X) > 2 * (safe.Right - safe.Left) || std::abs(B.Y - A.Y) > 2 * (safe.Bottom - safe.Top)) {
        const TRectF& v = Space.Visible;
        TRect shown{ClampRound(std::max(std::min(A.X, B.X), v.Left)), ClampRound(std::max(std::min(A.Y, B.Y), v.Top)),
                    ClampRound(std::min(std::max(A.X, B.X), v.Right)),
                    ClampRound(std::min(std::max(A.Y, B.Y), v.Bottom))};
        if (shown.IsEmpty()) return;
        TBitmap32 sampled(shown.Width(), shown.Height());
        auto source = [](int32_t D, double D0, double D1, int32_t S0, int32_t S1) {
            return std::clamp(S0 + int32_t(std::floor((D + 0.5 - D0) / (D1 - D0) * (S1 - S0))), S0, S1 - 1);
        };
        for (int32_t y = 0; y < shown.Height(); ++y) {
            const uint8_t* row = Bitmap.ScanLine(source(shown.Top + y, A.Y, B.Y, part.Top, part.Bottom));
            uint8_t* out = sampled.ScanLine(y);
            for (int32_t x = 0; x < shown.Width(); ++x)
                std::copy_n(row + size_t(source(shown.Left + x, A.X, B.X, part.Left, part.Right)) * 4, 4, out + size_t(x) * 4);
        }
        FCanvas.StretchDraw(shown, sampled, false);
        return;
    }
    TRect dest{ClampRound(A.X), ClampRound(A.Y), ClampRound(B.X), ClampRound(B.Y)};
    if (part == whole) {
        FCanvas.StretchDraw(dest, Bitmap, halftone);
        return;
    }
    TBitmap32 cropped(part.Width(), part.Height());
    for (int32_t y = 0; y < part.Height(); ++y)
        std::copy_n(Bitmap.ScanLine(part.Top + y) + part.Left * 4, part.Width() * 4, cropped.ScanLine(y));
    FCanvas.StretchDraw(dest, cropped, halftone);
}

}  // namespace vellumix
