#pragma once
// Where the program's own files are: beside the executable in a build folder; when
// installed, in the data and library folders of the install, found from the executable's
// folder so that every install prefix works.
#include <string>

namespace vellumix {

// The install's data and library folders relative to its executable folder.
extern const char* const InstalledDataFolder;     // "../share/vellumix" under GNU install folders
extern const char* const InstalledLibraryFolder;  // "../lib/vellumix", or with the machine's library folder

// The folder of the running executable, ending with '/'.
std::string ExecutableFolder();

// The string listing, the language modules and the user's guide, ending with '/'.
std::string ProgramDataFolder(const std::string& ExecutableFolder);
// The program's own image plug-in (Glyphport.so), ending with '/'.
std::string ProgramLibraryFolder(const std::string& ExecutableFolder);

}  // namespace vellumix
