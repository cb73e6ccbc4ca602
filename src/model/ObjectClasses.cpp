/*
 * Maps each one-byte type code to a slot of a 256-entry table, so no code falls outside it and an
 * empty slot means unknown.
 */
#include "model/ObjectClasses.h"

#include <array>
#include <optional>

namespace vellumix {

namespace {
std::array<std::optional<TObjectClass>, 256>& Classes() {
    // Built on first use, so registration works even during static initialisation.
    static std::array<std::optional<TObjectClass>, 256> classes;
    return classes;
}
}  // namespace

void TObjectRegistry::Register(const TObjectClass& Class) { Classes()[Class.TypeCode] = Class; }

const TObjectClass* TObjectRegistry::Find(uint8_t TypeCode) {
    const auto& entry = Classes()[TypeCode];
    return entry ? &*entry : nullptr;
}

std::unique_ptr<TBaseObject> TObjectRegistry::CreateBlank(uint8_t TypeCode) {
    const TObjectClass* objectClass = Find(TypeCode);
    return objectClass != nullptr ? objectClass->CreateBlank() : nullptr;
}

}  // namespace vellumix
