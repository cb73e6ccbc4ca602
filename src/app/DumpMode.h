#pragma once
// --dump: a diagram or template palette file as JSON, every object through its property
// interface plus what its class keeps beyond it.
#include <ostream>
#include <string>

#include "model/Document.h"
#include "model/TemplateObjects.h"

namespace vellumix {

class TJsonWriter;

// The spelling of a property number in the dump, e.g. "piLineWidth".
const char* PropertyName(uint8_t Number);

void DumpObject(TJsonWriter& Json, const TBaseObject& Object);
void DumpDiagram(std::ostream& Out, const TDiagramContainer& Document, int32_t Version);
void DumpPalette(std::ostream& Out, const TTemplateSheet& Palette, int32_t Version);

// Reads FileName (either kind) and writes its dump to Out.
void DumpFile(std::ostream& Out, const std::string& FileName);

}  // namespace vellumix
