#pragma once
// Reduction of 24-bit images to a palette of at most 256 colours: an octree quantiser
// picks the colours, error diffusion spreads what each pixel loses onto its neighbours.
#include <cstdint>
#include <vector>

#include "imaging/LinarBitmap.h"

namespace vellumix {

enum class TDitherKernel { FloydSteinberg, Burkes };

class TOctreeQuantizer {
public:
    // ColorBits: how many bits of each channel tell colours apart (1 to 8).
    TOctreeQuantizer(int MaxColors, int ColorBits = 8);
    void AddColor(const uint8_t* BGR);
    // At most MaxColors entries of blue, green, red.
    std::vector<uint8_t> Palette() const;
    int LeafCount() const { return Leaves; }

private:
    struct TNode {
        uint64_t Blue = 0, Green = 0, Red = 0, Pixels = 0;
        int32_t Children[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        bool Leaf = false;
    };
    int MaxColors;
    int ColorBits;
    int Leaves = 0;
    std::vector<TNode> Nodes;
    std::vector<int32_t> Free;
    std::vector<std::vector<int32_t>> Reducible;  // per level, the inner nodes in order made

    int32_t NewNode(int Level);
    void Reduce();
    void Collect(int32_t Node, std::vector<uint8_t>& Palette) const;
};

// Source is lpfBGR24; the result is lpfIndexed8 with the palette the quantiser picked
// (unused entries black), each pixel the nearest entry to its colour plus the error
// carried to it.
void QuantizeImage(const TLinearBitmap& Source, TDitherKernel Kernel, TLinearBitmap& Result, int ColorBits = 8);

}  // namespace vellumix
