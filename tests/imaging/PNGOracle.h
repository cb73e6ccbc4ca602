#pragma once
// libpng as an independent reference for the PNG codec tests: decoding files into their
// raw samples and encoding test images of any colour type and bit depth.
#include <cstdint>
#include <string>
#include <vector>

namespace vellumix::testing {

struct TOracleImage {
    uint32_t Width = 0, Height = 0;
    int BitDepth = 0, ColorType = 0, Interlace = 0;
    // Rows of samples as stored (16-bit samples big-endian), sub-byte samples unpacked to
    // one byte each.
    std::vector<std::vector<uint8_t>> Rows;
    std::vector<uint8_t> PaletteRGB;  // PLTE, red, green, blue
    std::vector<uint8_t> TransparentAlpha;  // tRNS of palette images
    int TransparentGray = -1;
    int TransparentRed = -1, TransparentGreen = -1, TransparentBlue = -1;
    double Gamma = 0;
};

// Decodes a PNG file's bytes; false (with the message) when libpng refuses it.
bool OracleDecode(const std::vector<uint8_t>& File, TOracleImage& Image, std::string* Error = nullptr);

// Encodes rows of samples laid out as OracleDecode returns them (one byte per sub-byte
// sample). Level -1 is libpng's default compression.
std::vector<uint8_t> OracleEncode(const TOracleImage& Image, int Level = -1);

std::vector<uint8_t> ReadFileBytes(const std::string& FileName);

}  // namespace vellumix::testing
