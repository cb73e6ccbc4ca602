#pragma once
// Row-level work of the PNG codec: the five row filters in both directions, the
// interlace passes, and the conversion between PNG samples and bitmap pixels.
#include <cstddef>
#include <cstdint>

namespace vellumix {

enum TPNGColorType : uint8_t { pctGray = 0, pctRGB = 2, pctPalette = 3, pctGrayAlpha = 4, pctRGBA = 6 };

constexpr int PNGFilterCount = 5;

// Samples per pixel of a colour type (1, 2, 3 or 4), 0 for an unknown type.
int PNGSamples(int ColorType);
// Whether the PNG standard allows the bit depth for the colour type.
bool PNGValidBitDepth(int ColorType, int BitDepth);
// Bytes of one row of Width pixels, without the filter-type byte.
size_t PNGRowBytes(int64_t Width, int ColorType, int BitDepth);

// Undoes filter Filter on Row in place; Prior is the previous row after unfiltering (all
// zero for the first row of a pass). Returns false for an unknown filter type.
bool UnfilterRow(uint8_t Filter, uint8_t* Row, const uint8_t* Prior, size_t Count, size_t BytesPerPixel);

// Filters Raw with every filter type into Out[type] (Count bytes each) and returns the
// type whose output has the smallest sum of absolute values of the bytes taken as signed
// numbers; the lowest type wins a tie.
uint8_t ChooseRowFilter(const uint8_t* Raw, const uint8_t* Prior, size_t Count, size_t BytesPerPixel,
                        uint8_t* const Out[PNGFilterCount]);

// One of the seven passes of Adam7 interlacing, or the whole image.
struct TPNGPass {
    int32_t StartX, StartY, StepX, StepY;
    int32_t Width(int32_t ImageWidth) const {
        return ImageWidth > StartX ? (ImageWidth - StartX + StepX - 1) / StepX : 0;
    }
    int32_t Height(int32_t ImageHeight) const {
        return ImageHeight > StartY ? (ImageHeight - StartY + StepY - 1) / StepY : 0;
    }
};
extern const TPNGPass Adam7Passes[7];
extern const TPNGPass WholeImagePass;

// Converts Count pixels of unfiltered PNG samples into bitmap pixels (the layout of the
// PNG-to-bitmap table) and, when Alpha is not null, their alpha samples (high bytes).
void SamplesToPixels(const uint8_t* Samples, int32_t Count, int ColorType, int BitDepth, uint8_t* Pixels,
                     uint8_t* Alpha);

}  // namespace vellumix
