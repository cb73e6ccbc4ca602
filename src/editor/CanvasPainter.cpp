#include "editor/CanvasPainter.h"

#include <algorithm>
#include <cstring>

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

}  // namespace

TRect PaintedArea(const TBaseObject& Object, const TDrawContext& Context) {
    TRect extent;
    Object.GetExtent(extent);
    const TRect device = Context.ModelToDevice(extent);
    const int32_t reach = HandleReach + Round(std::abs(Context.ScaleX) * PenReachUnits);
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
    std::vector<TRect> damage;
    if (reuse && Damage(Scene, damage)) {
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
        TakeFootprints(Scene);
        return;
    }
    if (!reuse) {
        PaintBelow(Scene, width, height);
        FKey = key;
        FValid = UseCache;
    }
    CopyRegion(FBelow, 0, 0, Image, 0, 0, width, height);
    PaintActive(Scene, area, Image, HitMap);
    TakeFootprints(Scene);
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
    if (active) DrawVisible(*active, canvas, context, absolute, Region);
    if (Scene.Preview) {
        TDrawContext above = context;
        above.HitMap = nullptr;
        for (int32_t i = std::max(0, Scene.ActiveLayer + 1); i < page.Count(); ++i)
            DrawVisible(*page[i], canvas, above, absolute, Region);
    }
    if (!active) return;
    for (int32_t i = 0; i < active->Count(); ++i) {
        TBaseObject* object = (*active)[i];
        if (object->Selected && Meets(PaintedArea(*object, absolute), Region))
            object->DrawSelection(canvas, context, i);
    }
}

void TCanvasPainter::TakeFootprints(const TCanvasScene& Scene) {
    FFootprints.clear();
    TDiagramLayer* active = ActiveLayerOf(Scene);
    if (!active) return;
    FFootprints.reserve(size_t(active->Count()));
    for (const TBaseObject* object : *active)
        FFootprints.push_back({PaintedArea(*object, Scene.Context), object->Selected});
}

bool TCanvasPainter::Damage(const TCanvasScene& Scene, std::vector<TRect>& Regions) const {
    TDiagramLayer* active = ActiveLayerOf(Scene);
    if (!active || size_t(active->Count()) != FFootprints.size()) return false;
    Regions.clear();
    for (int32_t i = 0; i < active->Count(); ++i) {
        const TBaseObject& object = *(*active)[i];
        const TFootprint now{PaintedArea(object, Scene.Context), object.Selected};
        const TFootprint& before = FFootprints[size_t(i)];
        if (now.Selected == before.Selected && now.Area == before.Area) continue;
        AddRegion(Regions, before.Area);
        AddRegion(Regions, now.Area);
    }
    return true;
}

}  // namespace vellumix
