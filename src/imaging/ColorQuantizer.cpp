/*
 * Reduces an image to a palette in two passes over its pixels. The first feeds every pixel to an
 * octree, which merges its deepest branches whenever it has too many leaves; the averages of the
 * remaining leaves become the palette. The second pass picks the nearest entry for each pixel and
 * spreads the error to pixels not yet visited. Tree nodes refer to each other by index, because
 * the node vector moves when it grows.
 */
#include "imaging/ColorQuantizer.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace vellumix {

// Both arguments are clamped rather than rejected. With at least one colour bit the root, made
// first and so at index 0, starts as an inner node; AddColor and Collect begin there.
TOctreeQuantizer::TOctreeQuantizer(int Max, int Bits)
    : MaxColors(std::clamp(Max, 1, PaletteEntries)), ColorBits(std::clamp(Bits, 1, 8)), Reducible(size_t(ColorBits)) {
    NewNode(0);
}

int32_t TOctreeQuantizer::NewNode(int Level) {
    int32_t index;
    if (!Free.empty()) {
        index = Free.back();
        Free.pop_back();
        // A reused slot still holds the sums, links and leaf flag of its former node, so it is
        // reset.
        Nodes[size_t(index)] = TNode();
    } else {
        index = int32_t(Nodes.size());
        Nodes.emplace_back();
    }
    if (Level == ColorBits) {
        Nodes[size_t(index)].Leaf = true;
        ++Leaves;
    } else {
        Reducible[size_t(Level)].push_back(index);
    }
    return index;
}

void TOctreeQuantizer::AddColor(const uint8_t* BGR) {
    int32_t node = 0;
    // The walk ends at the first leaf, which lies above the full depth where Reduce has merged a
    // branch.
    for (int level = 0; !Nodes[size_t(node)].Leaf; ++level) {
        // Each level takes one bit of each channel, highest first. Red 255, green 128, blue 0
        // gives child 6 at level 0 and child 4 at level 1.
        const int shift = 7 - level;
        const int child = (((BGR[2] >> shift) & 1) << 2) | (((BGR[1] >> shift) & 1) << 1) | ((BGR[0] >> shift) & 1);
        int32_t next = Nodes[size_t(node)].Children[child];
        if (next < 0) {
            next = NewNode(level + 1);
            // NewNode may reallocate Nodes, so the parent is indexed again here instead of being
            // held by reference across the call.
            Nodes[size_t(node)].Children[child] = next;
        }
        node = next;
    }
    TNode& leaf = Nodes[size_t(node)];
    leaf.Blue += BGR[0];
    leaf.Green += BGR[1];
    leaf.Red += BGR[2];
    ++leaf.Pixels;
    while (Leaves > MaxColors) Reduce();
}

// Merges the children of the deepest inner node made last: the finest distinctions go first.
void TOctreeQuantizer::Reduce() {
    // Below the deepest level that still has inner nodes there are only leaves, so the children of
    // the chosen node hold complete sums and none of them has a branch that would be lost.
    int level = ColorBits - 1;
    while (level > 0 && Reducible[size_t(level)].empty()) --level;
    if (Reducible[size_t(level)].empty()) return;
    const int32_t index = Reducible[size_t(level)].back();
    Reducible[size_t(level)].pop_back();
    TNode& node = Nodes[size_t(index)];
    int merged = 0;
    for (int32_t& child : node.Children) {
        if (child < 0) continue;
        const TNode& c = Nodes[size_t(child)];
        node.Blue += c.Blue;
        node.Green += c.Green;
        node.Red += c.Red;
        node.Pixels += c.Pixels;
        Free.push_back(child);
        child = -1;
        ++merged;
    }
    node.Leaf = true;
    // The merged leaves go and the node itself becomes one: three children lower the count by two.
    // A single child lowers it by nothing, which is why AddColor calls this in a loop.
    Leaves -= merged - 1;
}

void TOctreeQuantizer::Collect(int32_t Index, std::vector<uint8_t>& Result) const {
    const TNode& node = Nodes[size_t(Index)];
    if (node.Leaf) {
        if (node.Pixels == 0) return;
        // Half the divisor rounds the average to nearest: a sum of 5 over 2 pixels gives (5 + 1) /
        // 2 = 3.
        const uint64_t half = node.Pixels / 2;
        Result.push_back(uint8_t((node.Blue + half) / node.Pixels));
        Result.push_back(uint8_t((node.Green + half) / node.Pixels));
        Result.push_back(uint8_t((node.Red + half) / node.Pixels));
        return;
    }
    for (int32_t child : node.Children)
        if (child >= 0) Collect(child, Result);
}

std::vector<uint8_t> TOctreeQuantizer::Palette() const {
    std::vector<uint8_t> result;
    Collect(0, result);
    return result;
}

namespace {

struct TSpread {
    int Dx, Dy, Weight;
};
// The weights add up to the sum below them, 7 + 3 + 5 + 1 = 16, so the whole error is handed on.
// No entry points to a pixel already done.
constexpr TSpread FloydSteinbergSpread[] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
constexpr int FloydSteinbergSum = 16;
constexpr TSpread BurkesSpread[] = {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}};
constexpr int BurkesSum = 32;

// Nearest palette entries of recent colours; dithered images repeat colours a lot.
class TNearestCache {
public:
    TNearestCache(const uint8_t* Palette, int Count) : Palette(Palette), Count(Count) {
        // Real keys have 24 bits, so this value marks an empty slot without matching any colour.
        std::fill(std::begin(Keys), std::end(Keys), UINT32_MAX);
    }
    uint8_t Find(int Blue, int Green, int Red) {
        const uint32_t key = uint32_t(Blue) | (uint32_t(Green) << 8) | (uint32_t(Red) << 16);
        // The shift keeps the top 15 bits of the 32-bit product, one value for each of the 32768
        // slots. Colours that share a slot simply replace each other.
        const uint32_t slot = ((key * 2654435761u) >> 17) & (Slots - 1);
        if (Keys[slot] == key) return Values[slot];
        int best = 0;
        int64_t bestDistance = INT64_MAX;
        // An exact match ends the search early; among equally near entries the lowest index wins.
        for (int i = 0; i < Count && bestDistance > 0; ++i) {
            const int db = Blue - Palette[3 * i], dg = Green - Palette[3 * i + 1], dr = Red - Palette[3 * i + 2];
            const int64_t distance = int64_t(db) * db + int64_t(dg) * dg + int64_t(dr) * dr;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        Keys[slot] = key;
        Values[slot] = uint8_t(best);
        return uint8_t(best);
    }

private:
    static constexpr uint32_t Slots = 1 << 15;
    const uint8_t* Palette;
    int Count;
    uint32_t Keys[Slots];
    uint8_t Values[Slots];
};

}  // namespace

void QuantizeImage(const TLinearBitmap& Source, TDitherKernel Kernel, TLinearBitmap& Result, int ColorBits) {
    if (Source.PixelFormat != lpfBGR24) throw ELinearBitmap(SUnsupportedPixelFormat);
    TOctreeQuantizer quantizer(PaletteEntries, ColorBits);
    for (int32_t y = 0; y < Source.Height; ++y) {
        const uint8_t* s = Source.ScanLine(y);
        for (int32_t x = 0; x < Source.Width; ++x) quantizer.AddColor(s + 3 * x);
    }
    const std::vector<uint8_t> palette = quantizer.Palette();
    const int count = int(palette.size() / 3);

    TLinearBitmap indexed(Source.Width, Source.Height, lpfIndexed8);
    std::memset(indexed.Palette.get(), 0, PaletteBytes);
    std::memcpy(indexed.Palette.get(), palette.data(), palette.size());

    const bool floyd = Kernel == TDitherKernel::FloydSteinberg;
    const TSpread* spread = floyd ? FloydSteinbergSpread : BurkesSpread;
    const int spreadCount = floyd ? 4 : 7;
    const int sum = floyd ? FloydSteinbergSum : BurkesSum;
    // Errors of this row and the next, with two guard pixels on each side.
    const size_t rowErrors = (size_t(Source.Width) + 4) * 3;
    // Burkes reaches two pixels to either side. At x = 0 an offset of -2 lands on element 0, and
    // at the last pixel +2 lands on Width + 3, the last element, so the inner loop needs no edge
    // tests.
    std::vector<int> current(rowErrors, 0), next(rowErrors, 0);
    // The cache takes 160 KB, hence the heap.
    auto nearest = std::make_unique<TNearestCache>(palette.data(), count);
    for (int32_t y = 0; y < Source.Height; ++y) {
        const uint8_t* s = Source.ScanLine(y);
        uint8_t* d = indexed.ScanLine(y);
        for (int32_t x = 0; x < Source.Width; ++x) {
            // Errors are stored multiplied by their weights and divided only here: an error of 10
            // adds 70 to the right neighbour under Floyd-Steinberg, which then shifts by 70 / 16 =
            // 4. Clamping keeps each channel within the 8 bits that the cache key gives it.
            int want[3];
            for (int c = 0; c < 3; ++c)
                want[c] = std::clamp(int(s[3 * x + c]) + current[size_t(x + 2) * 3 + c] / sum, 0, 255);
            const uint8_t index = nearest->Find(want[0], want[1], want[2]);
            d[x] = index;
            for (int c = 0; c < 3; ++c) {
                const int error = want[c] - palette[size_t(3 * index + c)];
                if (error == 0) continue;
                for (int k = 0; k < spreadCount; ++k) {
                    std::vector<int>& target = spread[k].Dy == 0 ? current : next;
                    target[size_t(x + 2 + spread[k].Dx) * 3 + c] += error * spread[k].Weight;
                }
            }
        }
        // What was collected for the row below becomes current, and the used row is zeroed to
        // collect for the one after.
        current.swap(next);
        std::fill(next.begin(), next.end(), 0);
    }
    // Result is replaced only now, after the last read of Source.
    Result.TakeOver(indexed);
}

}  // namespace vellumix
