/*
 * Loads a diagram and exports one page of it.
 */
#include "app/ExportMode.h"

#include <QFileInfo>

namespace vellumix {

void ExportFile(const std::string& FileName, int32_t PageNumber, int32_t Dpi, const std::string& OutFileName) {
    TDiagramContainer document;
    OnFile(FileName, [&] { document.LoadFromFile(FileName); });
    // Pages count from 1 outside and from 0 here, so page 1 becomes 0.
    ExportPage(document, PageNumber - 1, Dpi, OutFileName,
               QFileInfo(QString::fromStdString(FileName)).completeBaseName().toStdString());
}

}  // namespace vellumix
