#pragma once
// A property bag: holds whatever values it is given, by number. The editor keeps one with
// the defaults for new objects and Assigns it to each object it creates, fills one from
// several selected objects to edit them together, and may keep either after the objects
// that gave the values are gone or changed: so the bag owns what it holds.
#include <array>
#include <memory>
#include <string>
#include <variant>

#include "model/DiagramBase.h"

namespace vellumix {

class TPropertyObject : public TBaseObject {
public:
    static constexpr uint8_t ClassTypeCode = 255;  // never stored
    static constexpr uint8_t ValueCount = 22;

    TPropertyObject();
    ~TPropertyObject() override;

    const char* ClassName() const override { return "TPropertyObject"; }

    // The numbers that hold a value.
    uint32_t Mask = 0;
    // The values as given, except that a reference refers to the bag's own copy of the
    // variable it was given, taken when it was set.
    std::array<TPropertyValue, ValueCount> Values{};
    // The layer whose selected objects the bag stands for while they are edited together;
    // none otherwise. Borrowed: the bag lives only as long as that edit.
    const TBaseObjectList* Layer = nullptr;

    // An empty bag; Defaults are ignored.
    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* Defaults);

    TPropertyValue GetProperty(uint8_t Number) const override;
    // Copies a referenced variable, so that the giver may go away or change afterwards.
    void SetProperty(uint8_t Number, const TPropertyValue& Value) override;
    uint32_t GetPropertyMask() const override { return Mask; }
    // Bags are not copied.
    std::unique_ptr<TBaseObject> Clone() const override { return nullptr; }
    uint8_t TypeCode() const override { return ClassTypeCode; }

private:
    // Bitmaps and metafiles are held by pointer: their classes are only declared here.
    using TOwnedValue = std::variant<std::monostate, std::string, TRect, TFloatPointArray, float,
                                     std::unique_ptr<TLinearBitmap>, std::unique_ptr<TMetafile>>;
    std::array<TOwnedValue, ValueCount> FCopies;

    // The bag's own copy of what Value refers to; nothing for a plain number.
    static TOwnedValue CopyOf(const TPropertyValue& Value);
    // A value referring to the copy in Slot; Given itself when Slot holds nothing.
    static TPropertyValue ReferenceTo(const TOwnedValue& Slot, const TPropertyValue& Given);
};

}  // namespace vellumix
