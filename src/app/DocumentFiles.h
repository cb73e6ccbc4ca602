#pragma once
// Telling diagrams from template palettes by their signature, as the headless modes take
// either.
#include <string>

namespace vellumix {

enum class TDocumentKind { Diagram, Palette };

// Reads the file's first four bytes. Raises the stream errors for a file that cannot be
// read and "Invalid diagram" for one that is neither.
TDocumentKind DocumentKindOf(const std::string& FileName);

}  // namespace vellumix
