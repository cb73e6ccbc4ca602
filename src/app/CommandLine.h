#pragma once
// The options of the vellumix executable.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Exceptions.h"

namespace vellumix {

enum class TCommandMode { Editor, Export, Dump, Resave, Convert, Eval, Thumbnail, InstallDesktop, Help, Version };

struct TCommandLine {
    TCommandMode Mode = TCommandMode::Editor;
    std::string Input;
    std::string Output;
    int32_t Page = 1;
    int32_t Dpi = 96;
    // --thumbnail: the longer side in pixels.
    int32_t Size = 0;
    // The plain arguments of the editor mode (a diagram and a palette).
    std::vector<std::string> Files;
    // --eval: every argument after it, in order (so that "-1" is an expression, no option).
    std::vector<std::string> Expressions;
};

// Raises Exception with a one-line message for arguments that make no sense.
TCommandLine ParseCommandLine(const std::vector<std::string>& Arguments);

extern const char* const UsageText;

}  // namespace vellumix
