#pragma once
// Numbers that change whenever what an object or a layer draws may have changed. The
// drawing area compares them between paints to find what it must draw again, whatever
// changed the document and whether or not the change was announced.
#include <cstdint>

#include "model/DiagramBase.h"
#include "model/DrawContext.h"

namespace vellumix {

class THashStream;
class TBaseObjectList;

// Everything the object's pixels depend on beyond the view: its record (class and every
// stored field, geometry and text included), its selection, the glue of its ends (the
// handles mark glued ends), and for inherited layers the page and layer they show.
// Context gives the page the object is drawn on.
uint64_t ObjectSignature(const TBaseObject& Object, const TDrawContext& Context);
// The layer's objects in order, each as ObjectSignature.
void AddLayerSignature(THashStream& Hash, const TBaseObjectList& Layer, const TDrawContext& Context);

}  // namespace vellumix
