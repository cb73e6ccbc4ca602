#include "editor/CanvasPainter.h"

#include <algorithm>
#include <cstring>

#include "objects/LineGeometry.h"
#include "objects/LineObject.h"

namespace vellumix {

namespace {

// Handles reach 5 pixels beyond an object's bounds; pens, arrow heads and marks reach up
// to 3 mm beyond its extent at any zoom.
constexpr int32_t HandleReach = 6;
constexpr int32_t PenReachUnits = 3 * UnitsPerMillimetre;

bool Meets(const TRect& A, const TRect& B) {
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

TRect Intersection(const TRect& A, const TRect& B) {
    return TRect{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                 std::min(A.Bottom, B.Bottom)};
}

// Adds R to disjoint Regions, uniting it with every region it meets (each object that meets
// a region is drawn once per region, so overlapping regions would draw twice).
void AddRegion(std::vector<TRect>& Regions, TRect R) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < Regions.size(); ++i) {
            if (!Meets(Regions[i], R)) continue;
            const TRect& other = Regions[i];
            R = TRect{std::min(other.Left, R.Left), std::min(other.Top, R.Top), std::max(other.Right, R.Right),
                      std::max(other.Bottom, R.Bottom)};
            Regions.erase(Regions.begin() + std::ptrdiff_t(i));
            merged = true;
            break;
        }
    }
    Regions.push_back(R);
}

// Copies a Width x Height block of pixels between bitmaps.
void CopyRegion(const TBitmap32& From, int32_t FromX, int32_t FromY, TBitmap32& To, int32_t ToX, int32_t ToY,
                int32_t Width, int32_t Height) {
    const size_t bytes = size_t(Width) * 4;
    for (int32_t y = 0; y < Height; ++y)
        std::memcpy(To.ScanLine(ToY + y) + size_t(ToX) * 4, From.ScanLine(FromY + y) + size_t(FromX) * 4, bytes);
}

TDiagramLayer* ActiveLayerOf(const TCanvasScene& Scene) {
    if (Scene.ActiveLayer < 0) return Scene.Document->StencilLayer.get();
    TDiagramPage& page = *(*Scene.Document)[Scene.PageIndex];
    return Scene.ActiveLayer < page.Count() ? page[Scene.ActiveLayer] : nullptr;
}

// Draws the objects of Layer that meet Region, each with its list index as hit colour.
void DrawVisible(TBaseObjectList& Layer, TCanvas& Canvas, const TDrawContext& Context, const TDrawContext& Absolute,
                 const TRect& Region) {
    for (int32_t i = 0; i < Layer.Count(); ++i) {
        TBaseObject* object = Layer[i];
        if (Meets(PaintedArea(*object, Absolute), Region)) object->Draw(Canvas, Context, i);
    }
}

// A right-angle connector without a label paints only along its legs (with the pen, the
// end figures, marks and handles within reach of them); its extent may be most of the page.
const TAxisLineObject* LegsOnly(const TBaseObject& Object) {
    const auto* line = dynamic_cast<const TAxisLineObject*>(&Object);
    return line && line->Text.empty() ? line : nullptr;
}

int32_t Reach(const TDrawContext& Context) { return HandleReach + Round(std::abs(Context.ScaleX) * PenReachUnits); }

}  // namespace

TRect PaintedArea(const TBaseObject& Object, const TDrawContext& Context) {
    TRect extent;
    Object.GetExtent(extent);
    const TRect device = Context.ModelToDevice(extent);
    const int32_t reach = Reach(Context);
    return TRect{std::min(device.Left, device.Right) - reach, std::min(device.Top, device.Bottom) - reach,
                 std::max(device.Left, device.Right) + reach + 1, std::max(device.Top, device.Bottom) + reach + 1};
}

void TCanvasPainter::Reset() { FValid = false; }

void TCanvasPainter::Paint(const TCanvasScene& Scene, TBitmap32& Image, TBitmap32& HitMap, TCanvasChange Change) {
    const int32_t width = Image.Width(), height = Image.Height();
    TKey key{Scene.Document, Scene.PageIndex, Scene.ActiveLayer, width, height, Scene.Context.OffsetX,
             Scene.Context.OffsetY, Scene.GridX, Scene.GridY, Scene.Context.ScaleX, Scene.Preview, Scene.ShowGrid,
             Scene.Surround};
    const bool reuse = UseCache && FValid && key == FKey && Change == TCanvasChange::ActiveLayerGeometry;
    const TRect area{0, 0, width, height};
    if (width == 0 || height == 0) {
        FValid = false;
        return;
    }
    TDiagramLayer* active = ActiveLayerOf(Scene);
    std::swap(FBefore, FNow);
    if (active) FNow.Take(*active, Scene.Context);
    else FNow = TFootprints{};
    std::vector<TRect> damage;
    if (reuse && Damage(damage)) {
        for (TRect region : damage) {
            region = Intersection(region, area);
            // Even corners keep the handles' 2 x 2 checker on the same pixels as a full paint.
            region.Left &= ~1;
            region.Top &= ~1;
            if (region.IsEmpty()) continue;
            const int32_t w = region.Width(), h = region.Height();
            TBitmap32 part(w, h), hits(w, h);
            CopyRegion(FBelow, region.Left, region.Top, part, 0, 0, w, h);
            PaintActive(Scene, region, part, hits);
            CopyRegion(part, 0, 0, Image, region.Left, region.Top, w, h);
            CopyRegion(hits, 0, 0, HitMap, region.Left, region.Top, w, h);
        }
        return;
    }
    if (!reuse) {
        PaintBelow(Scene, width, height);
        FKey = key;
        FValid = UseCache;
    }
    CopyRegion(FBelow, 0, 0, Image, 0, 0, width, height);
    PaintActive(Scene, area, Image, HitMap);
}

void TCanvasPainter::PaintBelow(const TCanvasScene& Scene, int32_t Width, int32_t Height) {
    FBelow.SetSize(Width, Height);
    FBelow.Fill(Scene.Surround);
    TCanvas& canvas = FBelow.Canvas();
    TDrawContext context = Scene.Context;
    context.HitMap = nullptr;
    context.Mode = Scene.Preview ? dmView : dmEdit;
    TDiagramPage& page = *(*Scene.Document)[Scene.PageIndex];
    page.DrawBackground(canvas, context);
    const TRect area{0, 0, Width, Height};
    if (!Scene.Preview && Scene.ShowGrid && Scene.GridX * context.ScaleX >= 6 && Scene.GridY * context.ScaleY >= 6) {
        const TPoint topLeft = context.DeviceToModel(0, 0);
        const TPoint bottomRight = context.DeviceToModel(Width, Height);
        // Truncating division, as the grid always started: left of the page corner the
        // first column is the one nearer to it.
        const int32_t startX = topLeft.X - topLeft.X % Scene.GridX;
        const int32_t startY = topLeft.Y - topLeft.Y % Scene.GridY;
        for (int64_t y = startY; y < bottomRight.Y; y += Scene.GridY)
            for (int64_t x = startX; x < bottomRight.X; x += Scene.GridX) {
                const TPoint p = context.ModelToDevice(int32_t(x), int32_t(y));
                FBelow.SetPixel(p.X, p.Y, clBlack);
            }
    }
    if (Scene.ActiveLayer < 0) return;
    context.Mode = dmView;
    DrawVisible(*Scene.Document->StencilLayer, canvas, context, context, area);
    for (int32_t i = 0; i < Scene.ActiveLayer && i < page.Count(); ++i)
        DrawVisible(*page[i], canvas, context, context, area);
}

void TCanvasPainter::PaintActive(const TCanvasScene& Scene, const TRect& Region, TBitmap32& Target,
                                 TBitmap32& Hits) {
    Hits.Fill(HitMapBlank);
    TDrawContext absolute = Scene.Context;
    TDrawContext context = Scene.Context;
    context.OffsetX -= Region.Left;
    context.OffsetY -= Region.Top;
    context.HitMap = &Hits;
    context.Mode = Scene.Preview ? dmView : dmEdit;
    TCanvas& canvas = Target.Canvas();
    TDiagramPage& page = *(*Scene.Document)[Scene.PageIndex];
    TDiagramLayer* active = ActiveLayerOf(Scene);
    if (active)
        for (int32_t i = 0; i < active->Count(); ++i)
            if (FNow.Meets(size_t(i), Region)) (*active)[i]->Draw(canvas, context, i);
    if (Scene.Preview) {
        TDrawContext above = context;
        above.HitMap = nullptr;
        for (int32_t i = std::max(0, Scene.ActiveLayer + 1); i < page.Count(); ++i)
            DrawVisible(*page[i], canvas, above, absolute, Region);
    }
    if (!active) return;
    for (int32_t i = 0; i < active->Count(); ++i) {
        TBaseObject* object = (*active)[i];
        if (object->Selected && FNow.Meets(size_t(i), Region)) object->DrawSelection(canvas, context, i);
    }
}

void TCanvasPainter::TFootprints::Take(const TBaseObjectList& Layer, const TDrawContext& Context) {
    Objects.clear();
    Parts.clear();
    Objects.reserve(size_t(Layer.Count()));
    const int32_t reach = Reach(Context);
    for (const TBaseObject* object : Layer) {
        TFootprint footprint{PaintedArea(*object, Context), object->Selected};
        if (const TAxisLineObject* line = LegsOnly(*object)) {
            // The route as the connector draws it, in device pixels.
            const TAxisRoute route =
                MakeAxisRoute(Context.ModelToDevice(line->EndPoint(StartEnd)),
                              Context.ModelToDevice(line->EndPoint(FinishEnd)), line->StartHorizontal,
                              line->EndHorizontal);
            const std::span<const TPoint> legs = route.Legs();
            footprint.FirstPart = uint32_t(Parts.size());
            for (size_t i = 0; i < legs.size(); ++i) {
                // Each leg from its point to the next; a route of one point is that point.
                if (i + 1 == legs.size() && i > 0) break;
                const TPoint a = legs[i], b = legs[std::min(i + 1, legs.size() - 1)];
                Parts.push_back(TRect{std::min(a.X, b.X) - reach, std::min(a.Y, b.Y) - reach,
                                      std::max(a.X, b.X) + reach + 1, std::max(a.Y, b.Y) + reach + 1});
            }
            footprint.PartCount = uint32_t(Parts.size()) - footprint.FirstPart;
        }
        Objects.push_back(footprint);
    }
}

bool TCanvasPainter::TFootprints::Meets(size_t Index, const TRect& Region) const {
    const TFootprint& footprint = Objects[Index];
    if (!vellumix::Meets(footprint.Area, Region)) return false;
    if (footprint.PartCount == 0) return true;
    for (uint32_t i = 0; i < footprint.PartCount; ++i)
        if (vellumix::Meets(Parts[footprint.FirstPart + i], Region)) return true;
    return false;
}

void TCanvasPainter::TFootprints::AddTo(std::vector<TRect>& Regions, size_t Index) const {
    const TFootprint& footprint = Objects[Index];
    if (footprint.PartCount == 0) AddRegion(Regions, footprint.Area);
    for (uint32_t i = 0; i < footprint.PartCount; ++i) AddRegion(Regions, Parts[footprint.FirstPart + i]);
}

bool TCanvasPainter::TFootprints::Same(size_t Index, const TFootprints& Other) const {
    const TFootprint& a = Objects[Index];
    const TFootprint& b = Other.Objects[Index];
    if (a.Selected != b.Selected || !(a.Area == b.Area) || a.PartCount != b.PartCount) return false;
    return std::equal(Parts.begin() + a.FirstPart, Parts.begin() + a.FirstPart + a.PartCount,
                      Other.Parts.begin() + b.FirstPart);
}

bool TCanvasPainter::Damage(std::vector<TRect>& Regions) const {
    if (FNow.Objects.size() != FBefore.Objects.size()) return false;
    Regions.clear();
    for (size_t i = 0; i < FNow.Objects.size(); ++i) {
        if (FNow.Same(i, FBefore)) continue;
        FBefore.AddTo(Regions, i);
        FNow.AddTo(Regions, i);
    }
    return true;
}

}  // namespace vellumix
