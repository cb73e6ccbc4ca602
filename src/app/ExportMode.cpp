#include "app/ExportMode.h"

namespace vellumix {

void ExportFile(const std::string& FileName, int32_t PageNumber, int32_t Dpi, const std::string& OutFileName) {
    TDiagramContainer document;
    document.LoadFromFile(FileName);
    ExportPage(document, PageNumber - 1, Dpi, OutFileName);
}

}  // namespace vellumix
