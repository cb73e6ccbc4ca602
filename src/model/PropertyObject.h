#pragma once
// A property bag: holds whatever values it is given, by number. The editor keeps one with
// the defaults for new objects and Assigns it to each object it creates.
#include <array>
#include <memory>

#include "model/DiagramBase.h"

namespace vellumix {

class TPropertyObject : public TBaseObject {
public:
    static constexpr uint8_t ClassTypeCode = 255;  // never stored
    static constexpr uint8_t ValueCount = 22;

    const char* ClassName() const override { return "TPropertyObject"; }

    // The numbers that hold a value.
    uint32_t Mask = 0;
    // Raw values: references stay references to the giver's variables.
    std::array<TPropertyValue, ValueCount> Values{};

    // An empty bag; Defaults are ignored.
    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* Defaults);

    TPropertyValue GetProperty(uint8_t Number) const override;
    void SetProperty(uint8_t Number, const TPropertyValue& Value) override;
    uint32_t GetPropertyMask() const override { return Mask; }
    // Bags are not copied.
    std::unique_ptr<TBaseObject> Clone() const override { return nullptr; }
    uint8_t TypeCode() const override { return ClassTypeCode; }
};

}  // namespace vellumix
