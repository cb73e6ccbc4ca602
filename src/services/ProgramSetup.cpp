/*
 * Builds the failing and defaulting readers on top of the virtual typed readers, so a concrete
 * store need only supply those, and holds the one store the program shares. A value of the wrong
 * type is treated like a missing one, because the typed readers answer false for both.
 */
#include "services/ProgramSetup.h"

namespace vellumix {

namespace {
// A local static is created on first use, so the holder is ready even for a call made during
// static initialisation.
std::unique_ptr<TProgramSetup>& CurrentSetup() {
    static std::unique_ptr<TProgramSetup> setup;
    return setup;
}
}  // namespace

void TProgramSetup::RaiseValueNotFound(const std::string& Name) const {
    throw ESettingsError(std::string(ClassName()) + ": Value not found: " + Name);
}

std::string TProgramSetup::ReadStringOrFail(const std::string& Name) {
    std::string value;
    if (!ReadString(Name, value)) RaiseValueNotFound(Name);
    return value;
}

int32_t TProgramSetup::ReadIntegerOrFail(const std::string& Name) {
    int32_t value = 0;
    if (!ReadInteger(Name, value)) RaiseValueNotFound(Name);
    return value;
}

bool TProgramSetup::ReadBoolOrFail(const std::string& Name) {
    bool value = false;
    if (!ReadBool(Name, value)) RaiseValueNotFound(Name);
    return value;
}

void TProgramSetup::ReadStringDef(const std::string& Name, const std::string& Default, std::string& Value) {
    if (!ReadString(Name, Value)) Value = Default;
}

int32_t TProgramSetup::ReadIntegerDef(const std::string& Name, int32_t Default) {
    int32_t value = 0;
    return ReadInteger(Name, value) ? value : Default;
}

bool TProgramSetup::ReadBoolDef(const std::string& Name, bool Default) {
    bool value = false;
    return ReadBool(Name, value) ? value : Default;
}

TProgramSetup* ProgramSetup() { return CurrentSetup().get(); }

// Pointers taken earlier from ProgramSetup() dangle after this; passing null leaves the program
// without a store.
void SetProgramSetup(std::unique_ptr<TProgramSetup> Setup) { CurrentSetup() = std::move(Setup); }

}  // namespace vellumix
