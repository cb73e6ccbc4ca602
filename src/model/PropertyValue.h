#pragma once
// The value that crosses the property-by-number interface: a 32-bit integer, or a
// reference to a variable of the property's type. A reference is never copied by the
// value itself; whoever holds one relies on the giver keeping the variable alive.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/Exceptions.h"
#include "model/DiagramGeometry.h"

namespace vellumix {

class TLinearBitmap;
class TMetafile;

// Property numbers; bit n of a property mask stands for property n.
enum : uint8_t {
    piName = 0,
    piBounds = 1,
    piLineWidth = 2,
    piLineColor = 3,
    piFillColor = 4,
    piLineStart = 5,
    piLineEnd = 6,
    piLineStyle = 7,
    piTextXAlign = 8,
    piTextYAlign = 9,
    piCenteredTextOnly = 10,
    piTextMargin = 11,
    piText = 12,
    piTextColor = 13,
    piLinkPoints = 14,
    piLayout = 15,
    piInnerBounds = 16,
    piAngle = 17,
    piBitmap = 18,
    piMetafile = 19,
    piHalftone = 20,
};

// The highest property number that objects copy between each other.
constexpr uint8_t piLastCopied = piHalftone;

constexpr uint32_t PropertyBit(uint8_t Number) { return Number < 32 ? uint32_t{1} << Number : 0; }

// Raised when a value is read as a kind it does not hold: a programming error between
// the editor and an object class, never caused by a document.
class EPropertyValue : public EInternalError {
public:
    using EInternalError::EInternalError;
};

class TPropertyValue {
public:
    TPropertyValue() : FValue(int32_t{0}) {}
    TPropertyValue(int32_t Value) : FValue(Value) {}
    // Colours and masks are 32-bit words; they travel with their bits unchanged.
    TPropertyValue(uint32_t Value) : FValue(static_cast<int32_t>(Value)) {}
    TPropertyValue(const std::string* Value) : FValue(Value) {}
    TPropertyValue(const TRect* Value) : FValue(Value) {}
    TPropertyValue(const TFloatPointArray* Value) : FValue(Value) {}
    TPropertyValue(const float* Value) : FValue(Value) {}
    TPropertyValue(const TLinearBitmap* Value) : FValue(Value) {}
    TPropertyValue(const TMetafile* Value) : FValue(Value) {}
    // A null reference would only fail later, far from its cause.
    TPropertyValue(std::nullptr_t) = delete;

    bool IsInteger() const { return std::holds_alternative<int32_t>(FValue); }
    template <class T>
    bool Refers() const {
        return std::holds_alternative<const T*>(FValue);
    }

    int32_t AsInteger() const;
    uint32_t AsColor() const { return static_cast<uint32_t>(AsInteger()); }
    bool AsBoolean() const { return AsInteger() != 0; }

    // The referenced variable; raises EPropertyValue when the value holds another kind.
    template <class T>
    const T& As() const {
        if (auto* ref = std::get_if<const T*>(&FValue)) return **ref;
        WrongKind();
    }
    // The address held, to tell whether two values refer to the same variable.
    template <class T>
    const T* Address() const {
        auto* ref = std::get_if<const T*>(&FValue);
        return ref != nullptr ? *ref : nullptr;
    }

    bool operator==(const TPropertyValue& Other) const = default;

private:
    [[noreturn]] static void WrongKind();

    std::variant<int32_t, const std::string*, const TRect*, const TFloatPointArray*, const float*,
                 const TLinearBitmap*, const TMetafile*>
        FValue;
};

}  // namespace vellumix
