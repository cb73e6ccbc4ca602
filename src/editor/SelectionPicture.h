// Objects drawn as a picture of their own size, one pixel inside it: what the clipboard
// offers other programs and what Convert to metafile records.
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "model/Document.h"
#include "model/DrawContext.h"

namespace vellumix {

class TCanvas;
struct TFont;

class TSelectionPicture {
public:
    // The objects to draw; the caller fills it before Place.
    TDiagramLayer Layer;
    TDrawContext Context;
    // The objects' extent in diagram units and the picture's size in pixels.
    TRect Extent{};
    int32_t Width = 0;
    int32_t Height = 0;

    // Sets the picture up for the objects of Layer at Scale pixels per unit.
    void Place(double Scale, const TFont& Font);
    void Draw(TCanvas& Canvas) { Layer.DrawObjects(Canvas, Context); }
    // The same picture Factor times smaller.
    void Reduce(double Factor);
};

}  // namespace vellumix
