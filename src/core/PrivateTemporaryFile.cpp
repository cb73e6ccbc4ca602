/*
 * Creates a uniquely named folder on construction and removes it with its contents on destruction.
 */
#include "core/PrivateTemporaryFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/Exceptions.h"

namespace vellumix {

TPrivateTemporaryFile::TPrivateTemporaryFile(const std::string& Name) {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    // mkdtemp overwrites the six X characters in place, so it needs this writable string.
    std::string folder = (base / "vellumix-XXXXXX").string();
    // mkdtemp makes the folder with mode 0700 and fails rather than take an existing one.
    if (!mkdtemp(folder.data()))
        throw EInOutError(FormatMessage("Cannot create folder \"%s\" - %s", folder.c_str(), std::strerror(errno)));
    FFolder = folder;
    FPath = FFolder + "/" + Name;
}

TPrivateTemporaryFile::~TPrivateTemporaryFile() {
    std::error_code ignored;
    // The error_code form reports failure without a filesystem exception, which must not leave a
    // destructor.
    std::filesystem::remove_all(FFolder, ignored);
}

}  // namespace vellumix
