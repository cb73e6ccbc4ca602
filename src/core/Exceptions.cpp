/*
 * Formats printf-style text in two passes, measuring first and then filling a buffer of that size;
 * zero length or a formatting error gives an empty string.
 */
#include "core/Exceptions.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace vellumix {

std::string FormatMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // A va_list cannot be reused after vsnprintf.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        result.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    return result;
}

}  // namespace vellumix
