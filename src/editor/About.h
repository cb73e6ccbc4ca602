#pragma once
// The About box: product name, version, the credit line and the maker's addresses.
#include <string>

#include "services/StyleForm.h"

namespace vellumix {

// "Version" + " %d.%s     %d": major, the minor number as two digits with the release
// after a dot when it is not 0, and the build number when it is not 0.
std::string VersionText(int Major, int Minor, int Release, int Build);

class TAboutBox : public TStyleForm {
public:
    TAboutBox(const std::string& ProductName, const std::string& Credits, QWidget* Parent);
};

}  // namespace vellumix
