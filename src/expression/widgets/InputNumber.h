#pragma once
// Modal questions for a single number, typed as any expression: true and the new value
// on OK, false and Value unchanged on Cancel. OK with a text that denotes no allowed
// value shows why in the error box and asks again. Width is in quarters of the average
// character width.
#include <cstdint>
#include <string>

namespace vellumix {

bool InputInteger(const std::string& Caption, const std::string& Prompt, int32_t& Value, int32_t SpinIncrement,
                  int32_t Width, int32_t Min, int32_t Max);
bool InputFloat(const std::string& Caption, const std::string& Prompt, long double& Value, long double SpinIncrement,
                int32_t Width, long double Min, long double Max);

}  // namespace vellumix
