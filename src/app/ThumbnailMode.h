#pragma once
// --thumbnail: a preview of a diagram's first page for file managers, its longer side
// SIZE pixels, written as PNG whatever the output's name.
#include <cstdint>
#include <string>

namespace vellumix {

constexpr int32_t MinThumbnailSize = 8;
constexpr int32_t MaxThumbnailSize = 2048;

extern const char* const SThumbnailSizeRange;  // "The thumbnail size must be between %d and %d pixels"

// Reads the diagram FileName and writes the thumbnail of its first page to OutFileName;
// nothing is written when anything fails.
void WriteThumbnail(const std::string& FileName, int32_t Size, const std::string& OutFileName);

}  // namespace vellumix
