#pragma once
// Compiled language modules: a translation's tables, decoded, with the version of the
// program they were made for. Made by the build's language compiler from a text
// translation and the program's listing; once loaded they stand in for the program's
// own strings and form texts.
#include <memory>
#include <string>

#include "translation/TranslationManager.h"
#include "translation/VersionInfo.h"

namespace vellumix {

class TBaseStream;
class TFileStream;

// The first bytes of every module.
constexpr const char ModuleSignature[9] = "VLXLANG1";

// Writes Tables as a module stamped with Version.
void WriteLanguageModule(const std::string& FileName, const TTranslationManager& Tables, const TVersionInfo& Version);
// The module's tables; raises ETranslationError when the file is no module or damaged.
std::unique_ptr<TTranslationManager> ReadLanguageModule(const std::string& FileName);
// The version block in a module's header, empty for any other file.
std::string ModuleVersionBlock(TFileStream& File);

}  // namespace vellumix
