/*
 * Expands the string list into an array and answers lookups by identifier, either from that array
 * or through one replaceable function shared by the whole program.
 */
#include "services/ResourceStrings.h"

#include <vector>

#include "core/Exceptions.h"

namespace vellumix {

namespace {

const TStringTableEntry Entries[] = {
#define VELLUMIX_STRING_ENTRY(Name, Text) {#Name, Name, Text},
    VELLUMIX_STRING_TABLE(VELLUMIX_STRING_ENTRY)
#undef VELLUMIX_STRING_ENTRY
};

// A local static is built on first use, so a text can be asked for even while other files' globals
// are still being initialised.
TStringLookup& Lookup() {
    static TStringLookup lookup;
    return lookup;
}

}  // namespace

const std::string& BuiltInString(int32_t ID) {
    // Built once and never changed afterwards, which keeps the returned references valid for the
    // rest of the run.
    static const auto texts = [] {
        std::vector<std::string> result;
        for (const TStringTableEntry& entry : Entries) result.emplace_back(entry.Text);
        return result;
    }();
    // Identifier 4095 is reported as index -1.
    if (ID < FirstStringID || ID >= EndStringID)
        throw EListError(FormatMessage("List index out of bounds (%d)", ID - FirstStringID));
    return texts[size_t(ID - FirstStringID)];
}

const TStringTableEntry* StringTableEntries() { return Entries; }

int32_t StringTableCount() { return int32_t(std::size(Entries)); }

const std::string& LoadResString(int32_t ID) { return Lookup() ? Lookup()(ID) : BuiltInString(ID); }

void SetStringLookup(TStringLookup Lookup_) { Lookup() = std::move(Lookup_); }

}  // namespace vellumix
