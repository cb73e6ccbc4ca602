#pragma once
// The toolbar's pictures, drawn by the program so that they look the same on every
// desktop whatever its icon theme.
#include <string>

#include <QIcon>

namespace vellumix {

// The picture of an action by its object name; a null icon for actions without one.
QIcon ToolIcon(const std::string& ActionName);

}  // namespace vellumix
