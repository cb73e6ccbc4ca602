#pragma once
// Paints the drawing area and its hit map: the page frame, the grid and the layers below
// the one being edited (kept as an image until they change), the edited layer with its
// hit colours, and the selection handles. Only objects that meet the area are drawn, and
// a change the caller declares as confined to the edited layer repaints only the region
// whose objects moved or changed selection.
#include <cstdint>
#include <vector>

#include "model/Document.h"
#include "model/DrawContext.h"
#include "platform/Bitmap.h"

namespace vellumix {

// What changed since the last paint, as far as the painter may rely on.
enum class TCanvasChange : uint8_t {
    // Anything may have changed: everything is drawn again.
    Everything,
    // Only objects of the edited layer changed, and every change shows in their extents
    // or selection (moves, resizes, selection): the layers below are reused and only the
    // damaged region is drawn.
    ActiveLayerGeometry,
};

// What one paint shows.
struct TCanvasScene {
    TDiagramContainer* Document = nullptr;
    int32_t PageIndex = 0;
    // -1: the document's stencil layer.
    int32_t ActiveLayer = 0;
    bool Preview = false;
    bool ShowGrid = false;
    int32_t GridX = 1;
    int32_t GridY = 1;
    TColor Surround = clWhite;
    // Scale, offset and font; mode and hit map are set per pass.
    TDrawContext Context;
};

class TCanvasPainter {
public:
    // Draws Scene into Image and HitMap, which have the same size. Image must still hold
    // the previous paint when Change is ActiveLayerGeometry.
    void Paint(const TCanvasScene& Scene, TBitmap32& Image, TBitmap32& HitMap, TCanvasChange Change);
    // The next paint draws everything.
    void Reset();

    // Off: every paint draws everything, as the reference for the cached paint.
    bool UseCache = true;

private:
    struct TKey {
        const TDiagramContainer* Document = nullptr;
        int32_t PageIndex = 0, ActiveLayer = 0, Width = 0, Height = 0, OffsetX = 0, OffsetY = 0, GridX = 0,
                GridY = 0;
        double Scale = 0;
        bool Preview = false, ShowGrid = false;
        TColor Surround = 0;
        bool operator==(const TKey&) const = default;
    };
    // Where an edited-layer object paints, and whether it has handles.
    struct TFootprint {
        TRect Area;
        bool Selected = false;
        // Parts[FirstPart, FirstPart + PartCount) of the footprints' list, when the object
        // paints only a few thin parts of Area (a connector's legs); none: all of Area.
        uint32_t FirstPart = 0, PartCount = 0;
    };
    struct TFootprints {
        std::vector<TFootprint> Objects;
        std::vector<TRect> Parts;
        void Take(const TBaseObjectList& Layer, const TDrawContext& Context);
        bool Meets(size_t Index, const TRect& Region) const;
        void AddTo(std::vector<TRect>& Regions, size_t Index) const;
        bool Same(size_t Index, const TFootprints& Other) const;
    };

    void PaintBelow(const TCanvasScene& Scene, int32_t Width, int32_t Height);
    // The edited layer (whose footprints are FNow), the layers above it in preview, and
    // the handles, for the objects that meet Region (device pixels of the whole area);
    // Target covers Region only.
    void PaintActive(const TCanvasScene& Scene, const TRect& Region, TBitmap32& Target, TBitmap32& Hits);
    // Disjoint regions covering the areas where FNow differs from FBefore; false when the
    // layer's object count changed, which needs a full paint.
    bool Damage(std::vector<TRect>& Regions) const;

    TKey FKey;
    bool FValid = false;
    TBitmap32 FBelow;
    // The edited layer's footprints at the last paint and at this one.
    TFootprints FBefore, FNow;
};

// Device pixels an object may paint beyond its extent: handles, marks, pen widths.
TRect PaintedArea(const TBaseObject& Object, const TDrawContext& Context);

}  // namespace vellumix
