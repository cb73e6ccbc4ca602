#pragma once
// Paints the drawing area and its hit map: the page frame, the grid and the layers below
// the one being edited (kept as an image until they change), the edited layer with its
// hit colours, and the selection handles. Only objects that meet the area are drawn. Each
// paint compares every object with the last paint (where it paints and a signature of
// what it draws) and draws again only the regions where something differs; a scroll
// moves the pixels it keeps and draws only the strips it uncovers.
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
    // Only the selected objects of the edited layer changed, in any way (a drag moves,
    // resizes or reshapes them), and whatever follows them by its extent (glued
    // connectors): the others' contents need no comparing.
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
    // Draws Scene into Image and HitMap, which have the same size and must still hold the
    // previous paint unless Reset was called since.
    void Paint(const TCanvasScene& Scene, TBitmap32& Image, TBitmap32& HitMap, TCanvasChange Change);
    // The next paint draws everything.
    void Reset();

    // Off: every paint draws everything, as the reference for the cached paint.
    bool UseCache = true;

private:
    // What the kept pixels were drawn for, but for the scroll position.
    struct TKey {
        const TDiagramContainer* Document = nullptr;
        int32_t PageIndex = 0, ActiveLayer = 0, Width = 0, Height = 0, GridX = 0, GridY = 0;
        double Scale = 0;
        bool Preview = false, ShowGrid = false;
        TColor Surround = 0;
        bool operator==(const TKey&) const = default;
    };
    // Where an edited-layer object paints, and whether it has handles.
    struct TFootprint {
        TRect Area;
        bool Selected = false;
        // Changes with anything that changes the object's pixels.
        uint64_t Content = 0;
        // Parts[FirstPart, FirstPart + PartCount) of the footprints' list, when the object
        // paints only a few thin parts of Area (a connector's legs); none: all of Area.
        uint32_t FirstPart = 0, PartCount = 0;
    };
    struct TFootprints {
        std::vector<TFootprint> Objects;
        std::vector<TRect> Parts;
        // Signed: with signatures, for comparing with the next paint. Known: the footprints
        // of the last paint, when only the selected objects may have changed since; the
        // others' signatures are kept instead of worked out again.
        void Take(const TBaseObjectList& Layer, const TDrawContext& Context, bool Signed,
                  const TFootprints* Known);
        bool Meets(size_t Index, const TRect& Region) const;
        void AddTo(std::vector<TRect>& Regions, size_t Index) const;
        bool Same(size_t Index, const TFootprints& Other) const;
        // After a scroll by (DX, DY) pixels.
        void Shift(int32_t DX, int32_t DY);
    };

    // The page frame, the grid and the layers below the edited one, for Region (device
    // pixels of the whole area of AreaWidth x AreaHeight); Target covers Region only.
    void PaintBelow(const TCanvasScene& Scene, int32_t AreaWidth, int32_t AreaHeight, const TRect& Region,
                    TBitmap32& Target);
    // Moves the kept pixels by (DX, DY) and draws what the move uncovers into FBelow; the
    // uncovered strips join Damage.
    void Scroll(const TCanvasScene& Scene, int32_t DX, int32_t DY, TBitmap32& Image, TBitmap32& HitMap,
                std::vector<TRect>& Damage);
    // The edited layer (whose footprints are FNow), the layers above it in preview, and
    // the handles, for the objects that meet Region (device pixels of the whole area);
    // Target covers Region only.
    void PaintActive(const TCanvasScene& Scene, const TRect& Region, TBitmap32& Target, TBitmap32& Hits);
    // Disjoint regions covering the areas where FNow differs from FBefore; false when the
    // layer's object count changed or so much changed that a full paint is quicker.
    bool Damage(std::vector<TRect>& Regions) const;

    TKey FKey;
    // The scroll position and the signature of everything but the edited layer, at the
    // last paint.
    int32_t FOffsetX = 0, FOffsetY = 0;
    uint64_t FSurroundings = 0;
    bool FValid = false;
    TBitmap32 FBelow;
    // The edited layer's footprints at the last paint and at this one.
    TFootprints FBefore, FNow;
};

// Device pixels an object may paint beyond its extent: handles, marks, pen widths.
TRect PaintedArea(const TBaseObject& Object, const TDrawContext& Context);

}  // namespace vellumix
