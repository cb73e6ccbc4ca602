#pragma once
// The private clipboard block: the byte length of a selection record (unsigned 32-bit,
// little-endian), then the record itself. Another running copy of the program pastes the
// objects from it unchanged, with the glue between them.
#include <cstdint>
#include <span>
#include <vector>

namespace vellumix {

class TDiagramLayer;

// The selected objects of Layer as a selection record (the layer is left as it was).
std::vector<uint8_t> SaveSelectionRecord(const TDiagramLayer& Layer);

// Record preceded by its length.
std::vector<uint8_t> MakeSelectionBlock(std::span<const uint8_t> Record);

// Appends the objects of a block, selected, through LoadAndSelect. The block comes from
// any program: one shorter than its declared length is read as far as it goes and ends
// in the record reader's error, bytes past the declared length are ignored. The objects
// read before an error stay.
void LoadSelectionBlock(std::span<const uint8_t> Block, TDiagramLayer& Layer);

}  // namespace vellumix
