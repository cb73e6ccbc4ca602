// The mapping of logical units to the canvas, and the space figures are drawn in.
#include "platform/MetafileDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/MetafileBytes.h"
#include "platform/MetafileDeviceRounding.h"

namespace vellumix {

TXForm TPlaybackDevice::PageTransform() const {
    const TState& s = FState;
    TFloatPoint viewportOrg = s.ViewportOrg, viewportExt = s.ViewportExt, windowExt = s.WindowExt;
    // Units of the fixed modes in millimetres; the y axis points up in all of them.
    double mm = 0;
    switch (s.MapMode) {
    case gdi::MM_LOMETRIC: mm = 0.1; break;
    case gdi::MM_HIMETRIC: mm = 0.01; break;
    case gdi::MM_LOENGLISH: mm = 0.254; break;
    case gdi::MM_HIENGLISH: mm = 0.0254; break;
    case gdi::MM_TWIPS: mm = 25.4 / 1440; break;
    default: break;
    }
    if (FFixedViewport) {
        viewportOrg = {double(FFixedViewport->Left), double(FFixedViewport->Top)};
        viewportExt = {double(FFixedViewport->Width()), double(FFixedViewport->Height())};
        // The picture's box is in the file's own units, whatever their size: a fixed mode
        // keeps the box's extent (window extents do not apply) and turns the y axis up.
        if (mm > 0) windowExt = {FPictureWindowExt.X, -FPictureWindowExt.Y};
    } else if (s.MapMode == gdi::MM_TEXT) {
        windowExt = viewportExt = {1, 1};
    } else if (mm > 0) {
        windowExt = {1, 1};
        viewportExt = {mm * FPixelsPerMm.X, -mm * FPixelsPerMm.Y};
    }
    if (s.MapMode == gdi::MM_ISOTROPIC) {
        // The viewport shrinks along one axis so that units are as long both ways.
        double sx = std::abs(viewportExt.X / windowExt.X), sy = std::abs(viewportExt.Y / windowExt.Y);
        double scale = std::min(sx, sy);
        viewportExt = {std::copysign(scale * std::abs(windowExt.X), viewportExt.X),
                       std::copysign(scale * std::abs(windowExt.Y), viewportExt.Y)};
    }
    double sx = viewportExt.X / windowExt.X, sy = viewportExt.Y / windowExt.Y;
    return {sx, 0, 0, sy, viewportOrg.X - s.WindowOrg.X * sx, viewportOrg.Y - s.WindowOrg.Y * sy};
}

TXForm TPlaybackDevice::LogicalToTarget() const {
    return Compose(Compose(FState.World, PageTransform()), FPicture);
}

TPlaybackDevice::TSpace TPlaybackDevice::SetUpDrawingSpace() {
    TXForm m = LogicalToTarget();
    // Extents and transforms of a file can multiply to infinity or NaN, which no figure
    // can be placed with.
    for (double v : {m.eM11, m.eM12, m.eM21, m.eM22, m.eDx, m.eDy})
        if (!std::isfinite(v)) throw EMetafileError("Metafile is damaged: a record sets a mapping that cannot be drawn");
    TSpace space;
    if (m.eM12 == 0 && m.eM21 == 0) {
        space.ToDrawing = m;
        space.CanvasTransform = FSavedTransform;
    } else {
        space.CanvasTransform = Compose(m, FSavedTransform);
    }
    space.Scale = LinearScale(space.ToDrawing);
    space.PointsToDrawing = space.ToDrawing;
    // Only the picture's own mirroring: within the picture, mappings that point up keep
    // the screen's rules.
    bool axes = m.eM12 == 0 && m.eM21 == 0;
    space.MirrorX = axes && FPicture.eM11 < 0;
    space.MirrorY = axes && FPicture.eM22 < 0;
    if (space.MirrorX) space.PointsToDrawing.eDx -= 1;
    if (space.MirrorY) space.PointsToDrawing.eDy -= 1;
    // Figures reaching far beyond the drawable area are cut to a margin around it, so
    // that no coordinate of a file makes the canvas walk or fill far outside.
    FCanvas.SetWorldTransform(space.CanvasTransform);
    TRect clip = FCanvas.ClipRect();
    // Under an extreme mapping the clip spans the whole int32 range: its sides are measured in doubles.
    double margin = std::max(double(clip.Right) - clip.Left, double(clip.Bottom) - clip.Top) / 2.0 + 64 +
                    std::min(FState.Pen.Width * space.Scale, 1e6);
    space.Safe = {clip.Left - margin, clip.Top - margin, clip.Right + margin, clip.Bottom + margin};
    space.FillSafe = space.Safe;
    space.Visible = {double(clip.Left), double(clip.Top), double(clip.Right), double(clip.Bottom)};
    return space;
}

bool TPlaybackDevice::Fits(const TSpace& Space, std::initializer_list<TFloatPoint> Logical) const {
    for (TFloatPoint p : Logical)
        if (!Space.Safe.Contains(Apply(Space.ToDrawing, p))) return false;
    return true;
}

TPoint TPlaybackDevice::ToCanvas(const TSpace& Space, TFloatPoint P) const {
    TFloatPoint d = Apply(Space.PointsToDrawing, P);
    return {ClampRound(d.X), ClampRound(d.Y)};
}

TPoint TPlaybackDevice::EdgeToCanvas(const TSpace& Space, TFloatPoint P) const {
    TFloatPoint d = Apply(Space.ToDrawing, P);
    return {ClampRound(d.X), ClampRound(d.Y)};
}

std::vector<TPoint> TPlaybackDevice::ToCanvas(const TSpace& Space, const std::vector<TFloatPoint>& Points) const {
    std::vector<TPoint> out;
    out.reserve(Points.size());
    for (TFloatPoint p : Points) out.push_back(ToCanvas(Space, p));
    return out;
}

}  // namespace vellumix
