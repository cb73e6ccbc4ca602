#pragma once
// The user-level desktop install, no root needed: icons in the sizes desktops use, the
// MIME types of diagrams and template palettes (recognised by content as well as by
// name), the program's menu entry and the thumbnailer that previews diagrams in file
// managers, all under $XDG_DATA_HOME. Which program opens the files is the association
// dialog's business (FormatAssociation.h).
#include <string>
#include <vector>

namespace vellumix {

extern const char* const DesktopEntryName;  // "vellumix.desktop"

// Writes every file (replacing older ones) and rebuilds the desktop's caches; gives back
// the files written. ProgramPath: the executable the entries start.
std::vector<std::string> InstallDesktopIntegration(const std::string& ProgramPath);
// The same files under DataFolder (a share folder: icons/, applications/, thumbnailers/,
// mime/packages/), caches left alone, as the package installs them for every user.
std::vector<std::string> WriteDesktopFiles(const std::string& DataFolder, const std::string& ProgramPath);

// The menu entry's text for ProgramPath.
std::string ApplicationDesktopEntry(const std::string& ProgramPath);
// The thumbnailer entry's text for ProgramPath.
std::string ThumbnailerEntry(const std::string& ProgramPath);

}  // namespace vellumix
