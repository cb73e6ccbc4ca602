#pragma once
// --export: one page drawn as the editor's page export draws it, to any format the codec
// registry writes, or to PDF and SVG at the page's real size.
#include <cstdint>
#include <string>

#include "model/Document.h"

namespace vellumix {

constexpr int32_t MinExportDpi = 64;
constexpr int32_t MaxExportDpi = 2400;
constexpr int32_t DefaultExportDpi = 96;

extern const char* const SPageOutOfRange;  // "Page %d is not in the diagram (pages 1 to %d)"
extern const char* const SExportDpiRange;  // "The export resolution must be between %d and %d DPI"
extern const char* const SEmptyPage;       // "The page has no area to export"
extern const char* const SExportTooLarge;  // "The page is too large to export at %d DPI"

// Draws page PageIndex (0-based) of Document at Dpi into FileName; the format follows
// the extension. Nothing is written when anything fails.
void ExportPage(TDiagramContainer& Document, int32_t PageIndex, int32_t Dpi, const std::string& FileName);

// Reads the diagram FileName and exports its page PageNumber (1-based).
void ExportFile(const std::string& FileName, int32_t PageNumber, int32_t Dpi, const std::string& OutFileName);

}  // namespace vellumix
