#pragma once
// Version information of the program and of compiled language modules. The program
// carries its block in an ELF section of its own; a module carries it in its header.
#include <cstdint>
#include <string>

#include "core/Exceptions.h"

namespace vellumix {

class EVersionInfoError : public Exception {
public:
    using Exception::Exception;
};

struct TVersionInfo {
    std::string CompanyName;
    std::string FileDescription;
    uint32_t FileVersionMS = 0;
    uint32_t FileVersionLS = 0;
    std::string InternalName;
    std::string LegalCopyright;
    std::string OriginalFilename;
    std::string ProductName;
    uint32_t ProductVersionMS = 0;
    uint32_t ProductVersionLS = 0;
};

// The section of the executable that holds its version block.
constexpr const char* VersionSectionName = ".vellumix_version";

// Raises EVersionInfoError with the user's message when FileName carries no readable block.
void ReadVersionInfo(const std::string& FileName, TVersionInfo& Info);

// The block as stored: the fixed part (52 bytes, signature 0xFEEF04BD), the language and
// code page table, and the named string values.
std::string EncodeVersionBlock(const TVersionInfo& Info);
// Decodes a block; the same errors as ReadVersionInfo.
TVersionInfo DecodeVersionBlock(const std::string& Block, const std::string& FileName);

// What this build of the program is: the version it was built as.
TVersionInfo BuiltVersionInfo();
// That version as "1.2.3", with the build number after another dot when it is not 0.
std::string BuiltVersionNumber();
// The program's own record, read from the running executable once; empty when unreadable.
const TVersionInfo& ProgramVersionInfo();
// "%d.%d.%d (build %d)" of the product version, or empty without version information.
std::string VersionText();

}  // namespace vellumix
