#include "editor/CanvasPainter.h"

#include <algorithm>
#include <cstring>

#include "core/HashStream.h"
#include "editor/DrawingSignature.h"
#include "objects/LineGeometry.h"
#include "objects/LineObject.h"

namespace vellumix {

namespace {

// Handles reach 5 pixels beyond an object's bounds; pens, arrow heads and marks reach up
// to 3 mm beyond its extent at any zoom.
constexpr int32_t HandleReach = 6;
constexpr int32_t PenReachUnits = 3 * UnitsPerMillimetre;
constexpr size_t MaxDamagedObjects = 256;

bool Meets(const TRect& A, const TRect& B) {
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

TRect Intersection(const TRect& A, const TRect& B) {
    return TRect{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                 std::min(A.Bottom, B.Bottom)};
}

// Adds R to Regions, uniting it with every region it meets, so that an object is drawn
// once where the damage of several objects overlaps.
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

// Handles' checkers and hatched fills start at the page's corner rather than the area's,
// so that pixels kept through a scroll of any distance still match a paint of the whole.
TPoint PatternOrigin(const TCanvasScene& Scene, const TRect& Region) {
    return TPoint{Scene.Context.OffsetX - Region.Left, Scene.Context.OffsetY - Region.Top};
}

bool GridShows(const TCanvasScene& Scene) {
    return !Scene.Preview && Scene.ShowGrid && Scene.GridX * Scene.Context.ScaleX >= 6 &&
           Scene.GridY * Scene.Context.ScaleY >= 6;
}

// Moves every pixel of Bitmap by (DX, DY); what moves in from outside keeps old pixels
// until it is drawn again.
void ShiftPixels(TBitmap32& Bitmap, int32_t DX, int32_t DY) {
    const int32_t width = Bitmap.Width(), height = Bitmap.Height();
    const int32_t columns = width - std::abs(DX);
    if (columns <= 0 || std::abs(DY) >= height) return;
    const int32_t fromX = std::max(0, -DX), toX = std::max(0, DX);
    const auto move = [&](int32_t Y) {
        std::memmove(Bitmap.ScanLine(Y + DY) + size_t(toX) * 4, Bitmap.ScanLine(Y) + size_t(fromX) * 4,
                     size_t(columns) * 4);
    };
    // Rows are visited so that none is overwritten before it has moved.
    if (DY > 0)
        for (int32_t y = height - 1 - DY; y >= 0; --y) move(y);
    else
        for (int32_t y = -DY; y < height; ++y) move(y);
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

// Everything drawn besides the edited layer, and what the edited layer's drawing reads of
// the document: the page's size and title, the default font, the stencil, the layers below
// and, in preview, the layers above.
uint64_t SurroundingsSignature(const TCanvasScene& Scene) {
    THashStream hash;
    const TDiagramPage& page = *(*Scene.Document)[Scene.PageIndex];
    hash.WriteValue(uint64_t(uint32_t(page.Width)) << 32 | uint32_t(page.Height));
    const std::string title = page.GetPageTitle(Scene.PageIndex);
    hash.Write(title.data(), int32_t(title.size()));
    const TFont& font = Scene.Context.Font;
    hash.Write(font.Name.data(), int32_t(font.Name.size()));
    for (const uint64_t value : {uint64_t(uint32_t(font.Height)), uint64_t(font.Style), uint64_t(font.Color)})
        hash.WriteValue(value);
    if (Scene.ActiveLayer >= 0) AddLayerSignature(hash, *Scene.Document->StencilLayer, Scene.Context);
    for (int32_t i = 0; i < page.Count(); ++i)
        if (i < Scene.ActiveLayer || (Scene.Preview && i > Scene.ActiveLayer))
            AddLayerSignature(hash, *page[i], Scene.Context);
    return hash.Digest();
}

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
    if (width == 0 || height == 0) {
        FValid = false;
        return;
    }
    const TKey key{Scene.Document, Scene.PageIndex, Scene.ActiveLayer, width, height, Scene.GridX, Scene.GridY,
                   Scene.Context.ScaleX, Scene.Preview, Scene.ShowGrid, Scene.Surround};
    const TRect area{0, 0, width, height};
    TDiagramLayer* active = ActiveLayerOf(Scene);
    const bool trusted = Change == TCanvasChange::ActiveLayerGeometry && FValid;
    std::swap(FBefore, FNow);
    if (active) FNow.Take(*active, Scene.Context, UseCache, trusted ? &FBefore : nullptr);
    else FNow = TFootprints{};
    const uint64_t surroundings = !UseCache ? 0 : trusted ? FSurroundings : SurroundingsSignature(Scene);
    const int32_t dx = Scene.Context.OffsetX - FOffsetX, dy = Scene.Context.OffsetY - FOffsetY;
    const bool scrollable = std::abs(dx) < width && std::abs(dy) < height;
    std::vector<TRect> damage;
    if (UseCache && FValid && key == FKey && surroundings == FSurroundings && scrollable) {
        FBefore.Shift(dx, dy);
        if (Damage(damage)) {
            if (dx != 0 || dy != 0) Scroll(Scene, dx, dy, Image, HitMap, damage);
            FOffsetX = Scene.Context.OffsetX;
            FOffsetY = Scene.Context.OffsetY;
            for (TRect region : damage) {
                region = Intersection(region, area);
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
    }
    FBelow.SetSize(width, height);
    PaintBelow(Scene, width, height, area, FBelow);
    FKey = key;
    FSurroundings = surroundings;
    FOffsetX = Scene.Context.OffsetX;
    FOffsetY = Scene.Context.OffsetY;
    FValid = UseCache;
    CopyRegion(FBelow, 0, 0, Image, 0, 0, width, height);
    PaintActive(Scene, area, Image, HitMap);
}

void TCanvasPainter::Scroll(const TCanvasScene& Scene, int32_t DX, int32_t DY, TBitmap32& Image, TBitmap32& HitMap,
                            std::vector<TRect>& Damage) {
    for (TBitmap32* bitmap : {&FBelow, &Image, &HitMap}) ShiftPixels(*bitmap, DX, DY);
    const int32_t width = Image.Width(), height = Image.Height();
    // The columns, then the rows (less those columns) that came into view.
    std::vector<TRect> uncovered;
    if (DX > 0) uncovered.push_back(TRect{0, 0, DX, height});
    if (DX < 0) uncovered.push_back(TRect{width + DX, 0, width, height});
    const int32_t left = std::max(0, DX), right = std::min(width, width + DX);
    if (DY > 0) uncovered.push_back(TRect{left, 0, right, DY});
    if (DY < 0) uncovered.push_back(TRect{left, height + DY, right, height});
    if (GridShows(Scene)) {
        // The grid leaves out points left of or above the area's edges that round onto its
        // first column or row, so those lines, before and after the move, are drawn again.
        uncovered.push_back(TRect{0, 0, 2, height});
        uncovered.push_back(TRect{0, 0, width, 2});
        if (DX > 0) uncovered.push_back(TRect{DX, 0, DX + 2, height});
        if (DY > 0) uncovered.push_back(TRect{0, DY, width, DY + 2});
    }
    // Kept apart rather than united: their bounding box would be the whole area. Each
    // region is drawn from the layers below on its own, so where two overlap both give
    // the same pixels.
    for (const TRect& strip : uncovered) {
        TBitmap32 part(strip.Width(), strip.Height());
        PaintBelow(Scene, width, height, strip, part);
        CopyRegion(part, 0, 0, FBelow, strip.Left, strip.Top, strip.Width(), strip.Height());
        Damage.push_back(strip);
    }
}

void TCanvasPainter::PaintBelow(const TCanvasScene& Scene, int32_t AreaWidth, int32_t AreaHeight, const TRect& Region,
                                TBitmap32& Target) {
    Target.Fill(Scene.Surround);
    TCanvas& canvas = Target.Canvas();
    canvas.BrushOrigin = PatternOrigin(Scene, Region);
    TDrawContext absolute = Scene.Context;
    absolute.HitMap = nullptr;
    TDrawContext context = absolute;
    context.OffsetX -= Region.Left;
    context.OffsetY -= Region.Top;
    context.Mode = Scene.Preview ? dmView : dmEdit;
    TDiagramPage& page = *(*Scene.Document)[Scene.PageIndex];
    page.DrawBackground(canvas, context);
    if (GridShows(Scene)) {
        // The area's grid rule: from its left and top edges rounded toward zero to grid
        // multiples, while below its right and bottom edges. Only the points whose pixel
        // falls in Region are set; a step of margin catches those that round into it.
        const TPoint topLeft = absolute.DeviceToModel(0, 0);
        const TPoint bottomRight = absolute.DeviceToModel(AreaWidth, AreaHeight);
        const TPoint regionTopLeft = absolute.DeviceToModel(Region.Left, Region.Top);
        const TPoint regionBottomRight = absolute.DeviceToModel(Region.Right, Region.Bottom);
        const auto first = [](int32_t Edge, int32_t RegionEdge, int32_t Step) {
            const int64_t start = int64_t(Edge) - Edge % Step;
            return start + std::max<int64_t>(0, (int64_t(RegionEdge) - start) / Step - 1) * Step;
        };
        const int64_t endX = std::min<int64_t>(bottomRight.X, int64_t(regionBottomRight.X) + Scene.GridX + 1);
        const int64_t endY = std::min<int64_t>(bottomRight.Y, int64_t(regionBottomRight.Y) + Scene.GridY + 1);
        for (int64_t y = first(topLeft.Y, regionTopLeft.Y, Scene.GridY); y < endY; y += Scene.GridY)
            for (int64_t x = first(topLeft.X, regionTopLeft.X, Scene.GridX); x < endX; x += Scene.GridX) {
                const TPoint p = context.ModelToDevice(int32_t(x), int32_t(y));
                if (p.X >= 0 && p.Y >= 0 && p.X < Region.Width() && p.Y < Region.Height())
                    Target.SetPixel(p.X, p.Y, clBlack);
            }
    }
    if (Scene.ActiveLayer < 0) return;
    context.Mode = dmView;
    DrawVisible(*Scene.Document->StencilLayer, canvas, context, absolute, Region);
    for (int32_t i = 0; i < Scene.ActiveLayer && i < page.Count(); ++i)
        DrawVisible(*page[i], canvas, context, absolute, Region);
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
    canvas.BrushOrigin = PatternOrigin(Scene, Region);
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

void TCanvasPainter::TFootprints::Take(const TBaseObjectList& Layer, const TDrawContext& Context, bool Signed,
                                       const TFootprints* Known) {
    if (Known && Known->Objects.size() != size_t(Layer.Count())) Known = nullptr;
    Objects.clear();
    Parts.clear();
    Objects.reserve(size_t(Layer.Count()));
    const int32_t reach = Reach(Context);
    for (const TBaseObject* object : Layer) {
        // A stale signature costs one extra repaint of the object later, never a missed one.
        // The selected objects are what a drag changes, their inner points included, so
        // they are always signed afresh.
        const uint64_t content = !Signed                      ? 0
                                 : Known && !object->Selected ? Known->Objects[Objects.size()].Content
                                                              : ObjectSignature(*object, Context);
        TFootprint footprint{PaintedArea(*object, Context), object->Selected, content};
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
    if (a.Content != b.Content || a.Selected != b.Selected || !(a.Area == b.Area) || a.PartCount != b.PartCount)
        return false;
    return std::equal(Parts.begin() + a.FirstPart, Parts.begin() + a.FirstPart + a.PartCount,
                      Other.Parts.begin() + b.FirstPart);
}

void TCanvasPainter::TFootprints::Shift(int32_t DX, int32_t DY) {
    const auto shift = [DX, DY](TRect& R) { R = TRect{R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY}; };
    for (TFootprint& footprint : Objects) shift(footprint.Area);
    for (TRect& part : Parts) shift(part);
}

bool TCanvasPainter::Damage(std::vector<TRect>& Regions) const {
    if (FNow.Objects.size() != FBefore.Objects.size()) return false;
    Regions.clear();
    size_t changed = 0;
    for (size_t i = 0; i < FNow.Objects.size(); ++i) {
        if (FNow.Same(i, FBefore)) continue;
        // Past this many, uniting the regions costs more than it saves.
        if (++changed > MaxDamagedObjects) return false;
        FBefore.AddTo(Regions, i);
        FNow.AddTo(Regions, i);
    }
    return true;
}

}  // namespace vellumix
