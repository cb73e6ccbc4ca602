/*
 * Resizes by handing source and destination to one of several kernels, which ResizeBitmapTo picks
 * by size ratio and pixel format. The nearest-neighbour, box and bilinear kernels expect a
 * destination already allocated at its final size, while HalveInto and DoubleInto allocate it
 * themselves and so also serve HalveBitmap and DoubleBitmap. Source and destination must be
 * different bitmaps in every kernel, as allocating the destination would discard pixels still to
 * be read. In-place calls therefore build a temporary and take it over at the end.
 */
#include "imaging/BitmapResize.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/MathUtils.h"

namespace vellumix {

// Only the format is tested, not the palette. Averaging index values makes sense for grey palettes
// alone, so ResizeBitmapTo sends colour palettes elsewhere before it reaches the averaging
// kernels.
void RequireByteChannels(const TLinearBitmap& Bitmap) {
    if (Bitmap.PixelFormat != lpfIndexed8 && Bitmap.PixelFormat != lpfBGR24)
        throw ELinearBitmap(SUnsupportedPixelFormat);
}

namespace {

// Runs Build into a temporary when the destination is the source itself.
template <typename TBuild>
void IntoDestination(TLinearBitmap& Source, TLinearBitmap* Destination, TBuild Build) {
    if (Destination == nullptr || Destination == &Source) {
        TLinearBitmap result;
        Build(result);
        // The source is replaced only once Build has finished, so an exception raised in it leaves
        // the source as it was.
        Source.TakeOver(result);
    } else {
        Build(*Destination);
    }
}

// Copies whole pixels and never mixes them, so palette indices stay valid. Source columns are
// worked out once and reused for every row: 5 columns to 2 gives a step of 2.5 and columns 0 and
// 2.
void NearestNeighbour(const TLinearBitmap& S, TLinearBitmap& D) {
    const int32_t size = S.PixelSize;
    std::vector<int32_t> columns(size_t(D.Width));
    const double columnStep = double(S.Width) / D.Width, rowStep = double(S.Height) / D.Height;
    double position = 0;
    for (int32_t k = 0; k < D.Width; ++k, position += columnStep)
        columns[size_t(k)] = std::min<int32_t>(static_cast<int32_t>(position), S.Width - 1);
    position = 0;
    for (int32_t k = 0; k < D.Height; ++k, position += rowStep) {
        // The step is added up in floating point, so the index is clamped in case rounding carries
        // it past the last row.
        const uint8_t* s = S.ScanLine(std::min<int32_t>(static_cast<int32_t>(position), S.Height - 1));
        uint8_t* d = D.ScanLine(k);
        for (int32_t x = 0; x < D.Width; ++x, d += size)
            std::memcpy(d, s + size_t(columns[size_t(x)]) * size, size_t(size));
    }
}

// The last source index of block k when n source items are shared among m blocks.
std::vector<int32_t> BlockEnds(int32_t n, int32_t m) {
    std::vector<int32_t> ends(static_cast<size_t>(m));
    for (int32_t k = 0; k < m; ++k) ends[size_t(k)] = std::min(Round(double(k) * n / m), n - 1);
    return ends;
}

// Adds up the source pixels of each block row by row and divides once per destination pixel. It is
// called only where neither dimension grows, so every block holds at least one source pixel and
// the divisor is not zero.
void BoxAverage(const TLinearBitmap& S, TLinearBitmap& D, const TResizeProgress& Progress) {
    RequireByteChannels(S);
    const int32_t channels = S.PixelSize;
    const std::vector<int32_t> rowEnds = BlockEnds(S.Height, D.Height), columnEnds = BlockEnds(S.Width, D.Width);
    // One sum per destination channel for the current row of blocks. With 32 bits a sum holds up
    // to 16,843,009 pixels of value 255.
    std::vector<uint32_t> sums(size_t(D.Width) * channels);
    int32_t r0 = 0;
    for (int32_t y = 0; y < D.Height; ++y) {
        const int32_t r1 = rowEnds[size_t(y)];
        std::fill(sums.begin(), sums.end(), 0);
        for (int32_t r = r0; r <= r1; ++r) {
            const uint8_t* s = S.ScanLine(r);
            // The source column runs on from one block to the next, so each source row is walked
            // once from left to right.
            int32_t c = 0;
            for (int32_t x = 0; x < D.Width; ++x) {
                uint32_t* sum = sums.data() + size_t(x) * channels;
                for (; c <= columnEnds[size_t(x)]; ++c)
                    for (int32_t ch = 0; ch < channels; ++ch) sum[ch] += s[size_t(c) * channels + ch];
            }
        }
        uint8_t* d = D.ScanLine(y);
        int32_t c0 = 0;
        for (int32_t x = 0; x < D.Width; ++x) {
            const int32_t c1 = columnEnds[size_t(x)];
            const double count = double(r1 - r0 + 1) * (c1 - c0 + 1);
            for (int32_t ch = 0; ch < channels; ++ch)
                d[size_t(x) * channels + ch] = static_cast<uint8_t>(Round(sums[size_t(x) * channels + ch] / count));
            c0 = c1 + 1;
        }
        r0 = r1 + 1;
        // The 64-bit product keeps tall images from overflowing. The last row reports 100.
        if (Progress) Progress(static_cast<int>(int64_t(y + 1) * 100 / D.Height));
    }
}

// Sampling positions of one dimension: start + k × step.
struct TAxis {
    double Start, Step;
};

// Growing spreads the samples from the first source pixel to the last: 3 to 5 gives 0, 0.5, 1,
// 1.5, 2. Shrinking insets both ends equally, by 1 - f down to half size and by 0.5 below that: 4
// to 3 has f = 0.75 and gives 0.25, 1.5, 2.75. A single sample needs its own case because m - 1
// would be a zero divisor.
TAxis BilinearAxis(int32_t n, int32_t m) {
    if (m <= 1) return {0.5, 0};
    if (m < n) {
        const double f = double(m) / n;
        if (f >= 0.5) return {1 - f, (n - 1 - 2 * (1 - f)) / (m - 1)};
        return {0.5, double(n - 2) / (m - 1)};
    }
    return {0, double(n - 1) / (m - 1)};
}

// Whole index and fraction of a sampling position; the last index stays one before the end
// so that its neighbour exists. A one-pixel dimension has no neighbour at all.
void SplitPosition(double Position, int32_t n, int32_t& Index, double& Fraction) {
    if (n == 1) {
        Index = 0;
        Fraction = 0;
        return;
    }
    Index = static_cast<int32_t>(Position);
    Fraction = Position - Index;
    // Position 2 of 3 pixels becomes index 1 with fraction 1, which gives the last pixel its full
    // weight. This also catches positions that rounding pushed slightly too far.
    if (Index >= n - 1) {
        Index = n - 2;
        Fraction = 1;
    }
}

// Weights the four source pixels around each sampling position. lpfGray16 counts as one 16-bit
// channel; the other accepted formats are handled byte by byte.
void Bilinear(const TLinearBitmap& S, TLinearBitmap& D) {
    if (S.PixelFormat == lpfBGRX32) throw ELinearBitmap(SUnsupportedPixelFormat);
    const bool wide = S.PixelFormat == lpfGray16;
    const int32_t size = S.PixelSize, channels = wide ? 1 : size;
    auto sample = [&](const uint8_t* row, int32_t x, int32_t ch) -> double {
        if (wide) return row[2 * x] | (row[2 * x + 1] << 8);
        return row[size_t(x) * size + ch];
    };
    const TAxis xAxis = BilinearAxis(S.Width, D.Width), yAxis = BilinearAxis(S.Height, D.Height);
    std::vector<int32_t> xs(size_t(D.Width));
    std::vector<double> fxs(size_t(D.Width));
    double sx = xAxis.Start;
    // Column positions are the same for every row, so they are split into index and fraction once.
    for (int32_t k = 0; k < D.Width; ++k, sx += xAxis.Step) SplitPosition(sx, S.Width, xs[size_t(k)], fxs[size_t(k)]);

    double sy = yAxis.Start;
    for (int32_t k = 0; k < D.Height; ++k, sy += yAxis.Step) {
        int32_t iy;
        double fy;
        SplitPosition(sy, S.Height, iy, fy);
        const uint8_t* top = S.ScanLine(iy);
        // With a zero fraction the row below is not touched, because in a one-row image it does
        // not exist. The test on fx below does the same for columns.
        const uint8_t* bottom = fy != 0 ? S.ScanLine(iy + 1) : top;
        uint8_t* d = D.ScanLine(k);
        for (int32_t x = 0; x < D.Width; ++x) {
            const int32_t ix = xs[size_t(x)];
            const double fx = fxs[size_t(x)];
            for (int32_t ch = 0; ch < channels; ++ch) {
                double value = (1 - fx) * (1 - fy) * sample(top, ix, ch) + (1 - fx) * fy * sample(bottom, ix, ch);
                if (fx != 0) value += fx * (1 - fy) * sample(top, ix + 1, ch) + fx * fy * sample(bottom, ix + 1, ch);
                // The weights add up to 1, so the result stays within the range of the samples and
                // needs no clamping: 10, 20, 30 and 40 with both fractions 0.5 give 25.
                const int32_t v = Round(value);
                if (wide) {
                    d[2 * x] = static_cast<uint8_t>(v);
                    d[2 * x + 1] = static_cast<uint8_t>(v >> 8);
                } else {
                    d[size_t(x) * size + ch] = static_cast<uint8_t>(v);
                }
            }
        }
    }
}

void HalveInto(const TLinearBitmap& Source, TLinearBitmap& D) {
    RequireByteChannels(Source);
    // Integer division drops an odd last column or row: a width of 5 becomes 2 and source column 4
    // is not used. This can happen through HalveBitmap; ResizeBitmapTo comes here only for exact
    // halves.
    const int32_t w = Source.Width / 2, h = Source.Height / 2, size = Source.PixelSize;
    // A one-pixel-wide or -high image has nothing left after halving.
    if (w == 0 || h == 0) {
        D.Dispose();
        return;
    }
    D.NewLike(Source, w, h);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* a = Source.ScanLine(2 * y);
        const uint8_t* b = Source.ScanLine(2 * y + 1);
        uint8_t* d = D.ScanLine(y);
        for (int32_t i = 0; i < w * size; ++i) {
            // For three-byte pixels, i = 4 is channel 1 of pixel 1, so left is 7 and right is 10,
            // the same channel of source pixels 2 and 3.
            const int32_t x = i / size, ch = i % size, left = 2 * x * size + ch, right = left + size;
            // Adding 2 before the shift rounds to nearest: 1, 1, 2, 2 gives 8 >> 2 = 2.
            d[i] = static_cast<uint8_t>((a[left] + a[right] + b[left] + b[right] + 2) >> 2);
        }
    }
}

// Columns follow the same pattern as rows: column 0 repeats the first pixel, odd columns hold
// source pixels and even ones the averages between them. A row of 10, 20 becomes 10, 10, 15, 20.
void DoubleInto(const TLinearBitmap& Source, TLinearBitmap& D) {
    RequireByteChannels(Source);
    const int32_t w = Source.Width, h = Source.Height, size = Source.PixelSize;
    D.NewLike(Source, 2 * w, 2 * h);
    const size_t rowBytes = size_t(D.Width) * size;
    // Row 2y + 1 holds source row y, row 2y + 2 the average of rows y and y + 1. The last
    // row is source row h - 1 itself rather than a repeat of the averaged row above it,
    // which would leave the bottom source row out of the image altogether.
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* s = Source.ScanLine(y);
        uint8_t* d = D.ScanLine(2 * y + 1);
        for (int32_t ch = 0; ch < size; ++ch) {
            d[ch] = s[ch];
            for (int32_t x = 0; x < w; ++x) {
                d[size_t(2 * x + 1) * size + ch] = s[size_t(x) * size + ch];
                // The last source pixel has no right neighbour, and column 2x + 2 would lie beyond
                // the destination row.
                if (x + 1 < w)
                    d[size_t(2 * x + 2) * size + ch] =
                        static_cast<uint8_t>((s[size_t(x) * size + ch] + s[size_t(x + 1) * size + ch] + 1) >> 1);
            }
        }
        // Below the last source row there is nothing to average with, and destination row 2y + 2
        // would not exist.
        if (y + 1 == h) continue;
        const uint8_t* t = Source.ScanLine(y + 1);
        uint8_t* m = D.ScanLine(2 * y + 2);
        for (int32_t ch = 0; ch < size; ++ch) {
            m[ch] = static_cast<uint8_t>((s[ch] + t[ch]) >> 1);
            for (int32_t x = 0; x < w; ++x) {
                const size_t p = size_t(x) * size + ch, q = p + size;
                const size_t column = size_t(2 * x + 1) * size + ch;
                // In the last column only the two pixels above and below are averaged; elsewhere
                // the column to the right also gets the mean of four.
                if (x + 1 == w) {
                    m[column] = static_cast<uint8_t>((s[p] + t[p]) >> 1);
                    continue;
                }
                m[column] = static_cast<uint8_t>((s[p] + t[p] + 1) >> 1);
                m[column + size] = static_cast<uint8_t>((s[p] + s[q] + t[p] + t[q] + 2) >> 2);
            }
        }
    }
    // Row 0 repeats row 1, so this has to wait until the loop has filled row 1.
    std::memcpy(D.ScanLine(0), D.ScanLine(1), rowBytes);
}

}  // namespace

void HalveBitmap(TLinearBitmap& Source, TLinearBitmap* Destination) {
    IntoDestination(Source, Destination, [&Source](TLinearBitmap& D) { HalveInto(Source, D); });
}

void DoubleBitmap(TLinearBitmap& Source, TLinearBitmap* Destination) {
    IntoDestination(Source, Destination, [&Source](TLinearBitmap& D) { DoubleInto(Source, D); });
}

void ResizeBitmapTo(const TLinearBitmap& S, TLinearBitmap& D, int32_t Width, int32_t Height,
                    const TResizeProgress& Progress) {
    // Allocating the destination would destroy the source when both are one bitmap. The inner call
    // gets a separate result, so it does not come back to this branch.
    if (&S == &D) {
        TLinearBitmap result;
        ResizeBitmapTo(S, result, Width, Height, Progress);
        D.TakeOver(result);
        return;
    }
    if (S.Width < 1 || Width < 1 || Height < 1) {
        D.Dispose();
        return;
    }
    D.NewLike(S, Width, Height);
    // An equal size is copied for any format. lpfBGRX32 gets through only here, as each kernel it
    // could reach further down raises.
    if (Width == S.Width && Height == S.Height) {
        const size_t rowBytes = size_t(Width) * S.PixelSize;
        for (int32_t y = 0; y < Height; ++y) std::memcpy(D.ScanLine(y), S.ScanLine(y), rowBytes);
        return;
    }
    // Blending index numbers would select unrelated colours: halfway between entries 3 and 5 is
    // entry 4, not a mixture of the two.
    if (S.PixelFormat == lpfIndexed8 && !S.IsGrayScale()) return NearestNeighbour(S, D);

    const bool shrinks = Width <= S.Width && Height <= S.Height, grows = Width >= S.Width && Height >= S.Height;
    // The byte-wise kernels would tear 16-bit samples apart, so lpfGray16 goes to Bilinear, as
    // does an image that grows in one direction and shrinks in the other.
    if ((shrinks || grows) && S.PixelFormat != lpfGray16) {
        if (Width * 2 == S.Width && Height * 2 == S.Height) return HalveInto(S, D);
        if (Width == S.Width * 2 && Height == S.Height * 2) return DoubleInto(S, D);
        // Below half size in either direction, bilinear sampling would skip source pixels between
        // its positions. 1000 × 800 to 400 × 500 comes here because of its width alone.
        if (Width * 2 < S.Width || Height * 2 < S.Height) return BoxAverage(S, D, Progress);
    }
    Bilinear(S, D);
}

void ResizeBitmap(TLinearBitmap& Bitmap, int32_t Width, int32_t Height, const TResizeProgress& Progress) {
    if (Bitmap.Width == Width && Bitmap.Height == Height) return;
    // Passing the bitmap as both source and destination takes the path through a temporary.
    ResizeBitmapTo(Bitmap, Bitmap, Width, Height, Progress);
}

}  // namespace vellumix
