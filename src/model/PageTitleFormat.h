#pragma once
// The format of an untitled page's title: "Page %d" until the program's string table
// installs its lookup, which answers in the language in force. The model sits below the
// string table, so the table reaches it through this hook.
#include <functional>
#include <string>

namespace vellumix {

// Gives a printf format that takes one integer, the page number.
using TPageTitleFormat = std::function<std::string()>;
// An empty function goes back to "Page %d".
void SetPageTitleFormat(TPageTitleFormat Format);

}  // namespace vellumix
