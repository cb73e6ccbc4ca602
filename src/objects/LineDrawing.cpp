// Painting lines and connectors: the route in its dash style, the end figures, the label on
// its white box, the hit line, and the selection marks.
#include "objects/LineGeometry.h"
#include "objects/LineObject.h"
#include "platform/Bitmap.h"

namespace vellumix {

namespace {
// The frame that shows a glued end of a selected line.
constexpr TColor GluedEndColor = 0x00BB00;
}  // namespace

void TBaseConnectorObject::DrawRoute(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor,
                                     const TRouteDrawing& Route) {
    // The text goes first so that the label's place is known for the white box.
    TTextObject::Draw(Canvas, Context, HitColor);
    const int32_t width = SetLinePen(Canvas, Context);
    if (const TDashPattern* dashes = FindDashPattern(LineStyle)) {
        for (size_t i = 1; i < Route.Model.size(); ++i) {
            const TPoint& a = Route.Model[i - 1];
            const TPoint& b = Route.Model[i];
            DrawDashedSegment(Canvas, Context, TFloatPoint{double(a.X), double(a.Y)},
                              TFloatPoint{double(b.X), double(b.Y)}, *dashes);
        }
    } else {
        Canvas.Polyline(Route.Device);
        // Thin lines leave out their last pixel.
        const TPoint& last = Route.Device.back();
        if (LineColor != clNone && width < 2) Canvas.SetPixel(last.X, last.Y, LineColor);
    }
    const TPoint& start = Route.Device.front();
    const TPoint& end = Route.Device.back();
    auto startFigure = [&] {
        if (LineStart != 0) DrawLineEnd(Canvas, Context, start, Route.StartFrom, LineStart, LineWidth, LineColor);
    };
    auto endFigure = [&] {
        if (LineEnd != 0) DrawLineEnd(Canvas, Context, end, Route.EndFrom, LineEnd, LineWidth, LineColor);
    };
    if (Route.EndFigureFirst) {
        endFigure();
        startFigure();
    } else {
        startFigure();
        endFigure();
    }
    DrawLabelBox(Canvas, Context, HitColor);
    if (Context.HitMap == nullptr) return;
    // Only the route is hittable; the figures are not.
    TCanvas& hits = Context.HitMap->Canvas();
    SetHitPen(hits, HitColor, width);
    hits.Polyline(Route.Device);
}

void TBaseConnectorObject::DrawSelection(TCanvas& Canvas, const TDrawContext& Context, int32_t Index) {
    if (!Selected) return;
    for (int32_t end : {StartEnd, FinishEnd}) {
        if (GlueOf(end).Object == nullptr) continue;
        const TPoint p = Context.ModelToDevice(EndPoint(end));
        Canvas.Brush.SetSolid(GluedEndColor);
        Canvas.FrameRect(TRect{p.X - 5, p.Y - 5, p.X + 6, p.Y + 6});
    }
    for (int32_t end : {StartEnd, FinishEnd}) {
        const TPoint p = Context.ModelToDevice(EndPoint(end));
        DrawHandle(Canvas, Context, p.X, p.Y, end, Index);
    }
}

void TStraightLineObject::Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) {
    const TPoint model[] = {EndPoint(StartEnd), EndPoint(FinishEnd)};
    const TPoint device[] = {Context.ModelToDevice(model[0]), Context.ModelToDevice(model[1])};
    DrawRoute(Canvas, Context, HitColor, TRouteDrawing{model, device, device[1], device[0], false});
}

void TAxisLineObject::Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) {
    const TAxisRoute model = MakeAxisRoute(EndPoint(StartEnd), EndPoint(FinishEnd), StartHorizontal, EndHorizontal);
    const TAxisRoute device = MakeAxisRoute(Context.ModelToDevice(EndPoint(StartEnd)),
                                            Context.ModelToDevice(EndPoint(FinishEnd)), StartHorizontal, EndHorizontal);
    DrawRoute(Canvas, Context, HitColor,
              TRouteDrawing{model.Legs(), device.Legs(), device.StartFrom, device.EndFrom, true});
}

}  // namespace vellumix
