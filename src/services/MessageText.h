#pragma once
// Messages are byte strings: texts of the program in Windows-1252, often with a file name
// (UTF-8) inside. Text that is valid UTF-8 is shown as UTF-8, anything else as
// Windows-1252, so both read right.
#include <QString>
#include <string>

namespace vellumix {

QString DecodeMessageText(const std::string& Text);

}  // namespace vellumix
