// YCbCr and CIE L*a*b* pixels of plug-ins, turned into red, green, blue.
#include <algorithm>
#include <array>
#include <cmath>

#include "imaging/ImageDLLLoader.h"

namespace vellumix {

namespace {

using TMatrix = std::array<std::array<double, 4>, 3>;  // three rows of three factors and an offset

// The inverse of the RGB-to-YCbCr transform, computed once.
TMatrix YCbCrToRGB() {
    // The rows give Y, Cb and Cr from red, green and blue; the two colour differences are then
    // centred on 127.5.
    const double m[3][3] = {{0.299, 0.587, 0.114}, {-0.16875, -0.33126, 0.5}, {0.5, -0.41869, -0.08131}};
    const double offset[3] = {0, 127.5, 127.5};
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    TMatrix inverse{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Cofactor of (c, r), for the transpose.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            // The cyclic indices already carry the cofactor's sign, so no alternating minus is
            // needed.
            inverse[size_t(r)][size_t(c)] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    for (int r = 0; r < 3; ++r) {
        double shift = 0;
        for (int c = 0; c < 3; ++c) shift += inverse[size_t(r)][size_t(c)] * offset[c];
        // Undoing the transform means inverse * (pixel - offset), so the constant part is the
        // negated product of inverse and offset.
        inverse[size_t(r)][3] = -shift;
    }
    return inverse;
}

const TMatrix YCbCrMatrix = YCbCrToRGB();

// Clamping comes before the cast because converting a double outside the byte range is undefined.
uint8_t ToByte(double Value) { return uint8_t(std::clamp(std::nearbyint(Value), 0.0, 255.0)); }

template <class Convert>
void EachPixel(TLinearBitmap& Bitmap, Convert&& ToRGB) {
    if (Bitmap.PixelFormat != lpfBGR24) throw ELinearBitmap(SUnsupportedPixelFormat);
    for (int32_t y = 0; y < Bitmap.Height; ++y) {
        uint8_t* p = Bitmap.ScanLine(y);
        for (int32_t x = 0; x < Bitmap.Width; ++x, p += 3) {
            double rgb[3];
            // The components arrive in the red, green, blue slots in that order, so Y or L is read
            // from p[2]. All three are passed before any is overwritten.
            ToRGB(p[2], p[1], p[0], rgb);
            p[2] = ToByte(rgb[0]);
            p[1] = ToByte(rgb[1]);
            p[0] = ToByte(rgb[2]);
        }
    }
}

}  // namespace

void ConvertFromYCbCr(TLinearBitmap& Bitmap) {
    EachPixel(Bitmap, [](double Y, double Cb, double Cr, double* RGB) {
        for (size_t r = 0; r < 3; ++r)
            RGB[r] = YCbCrMatrix[r][0] * Y + YCbCrMatrix[r][1] * Cb + YCbCrMatrix[r][2] * Cr + YCbCrMatrix[r][3];
    });
}

void ConvertFromLab(TLinearBitmap& Bitmap) {
    EachPixel(Bitmap, [](double LByte, double aByte, double bByte, double* RGB) {
        // Bytes are stretched to L 0..100 and a, b -100..100: byte 0 gives a = -100, byte 255
        // gives +100.
        const double L = LByte * 100 / 255, a = (aByte - 127.5) * 200 / 255, b = (bByte - 127.5) * 200 / 255;
        const double y0 = std::pow((L + 16) / 116, 3);
        // Dark colours use the straight part of the L* curve: L = 0 gives y0 = 0.0026, below the
        // limit, so Y becomes 0.
        const double Y = y0 > 0.008856 ? y0 : L / 903.3;
        const double fy = Y > 0.008856 ? std::cbrt(Y) : 7.787 * Y + 16.0 / 116;
        auto inverse = [](double f) { return f > 0.206893 ? f * f * f : (f - 16.0 / 116) / 7.787; };
        // The factors are the white point. L = 100 with a = b = 0 gives X = 0.950456, Y = 1, Z =
        // 1.088754, and the matrix below turns that into 255 for each channel.
        const double X = 0.950456 * inverse(fy + a / 500);
        const double Z = 1.088754 * inverse(fy - b / 200);
        RGB[0] = (3.240479 * X - 1.53715 * Y - 0.498535 * Z) * 255;
        RGB[1] = (-0.969256 * X + 1.875992 * Y + 0.041556 * Z) * 255;
        RGB[2] = (0.055648 * X - 0.204043 * Y + 1.057311 * Z) * 255;
    });
}

}  // namespace vellumix
