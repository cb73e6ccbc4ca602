#pragma once
// Saving and restoring a main window's place through the program's settings store.
#include <cstdint>

class QWidget;

namespace vellumix {

// Two signed 16-bit numbers in one 32-bit value: High in the upper half, Low in the lower.
int32_t PackWords(int32_t Low, int32_t High);
int32_t LowWord(int32_t Packed);   // sign-extended
int32_t HighWord(int32_t Packed);  // sign-extended

// Writes "IsMaximized" and, unless maximised, "TopLeft" and "WidthHeight". The position
// is the window's frame position, the size its client size, as Qt places windows.
void SaveWindowPlacement(const QWidget& Form);
// Applies what SaveWindowPlacement stored; true when the window was maximised or given
// a stored position that lies on the screen.
bool RestoreWindowPlacement(QWidget& Form);

}  // namespace vellumix
