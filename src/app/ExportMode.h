#pragma once
// --export: a diagram file's page written as the editor's Export page writes it.
#include <cstdint>
#include <string>

#include "export/PageExport.h"

namespace vellumix {

// Reads the diagram FileName and exports its page PageNumber (1-based).
void ExportFile(const std::string& FileName, int32_t PageNumber, int32_t Dpi, const std::string& OutFileName);

}  // namespace vellumix
