#pragma once
// One page of a diagram exported as the editor's Export page and `vellumix --export` both
// write it: any format the codec registry writes, EMF and WMF, or PDF and SVG at the page's
// real size.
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

// Whether the format of Extension ("png", "PDF") is drawn at the page's real size
// whatever the resolution: there is no resolution to ask for.
bool ExportIgnoresDpi(const std::string& Extension);

// Draws page PageIndex (0-based) of Document at Dpi into FileName; the format follows
// the extension. Title (UTF-8) names the document in formats that carry a title (PDF,
// SVG). Nothing is written when anything fails.
void ExportPage(TDiagramContainer& Document, int32_t PageIndex, int32_t Dpi, const std::string& FileName,
                const std::string& Title = {});

}  // namespace vellumix
