#pragma once
// Messages are byte strings: texts of the program in Windows-1252, often with a file name
// (UTF-8) inside. Text that is valid UTF-8 is shown as UTF-8, anything else as
// Windows-1252, so both read right.
#include <QString>
#include <cstdint>
#include <string>

namespace vellumix {

QString DecodeMessageText(const std::string& Text);
// The string table's text of ID in the language in force, as a widget shows it.
QString ResourceText(int32_t ID);

}  // namespace vellumix
