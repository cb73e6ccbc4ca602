/*
 * Keeps property values that outlive their givers. FCopies owns the referenced data, while Values
 * holds what GetProperty hands out: a reference into FCopies, or a plain number as given.
 * SetProperty updates both together with the Mask bit, and numbers without that bit are answered
 * by TBaseObject.
 */
#include "model/PropertyObject.h"

#include "imaging/LinarBitmap.h"
#include "platform/Metafile.h"

namespace vellumix {

namespace {
// Joins several lambdas into one overload set for std::visit; a lambda for an exact type wins over
// the generic one.
template <class... TVisitors>
struct TOverloaded : TVisitors... {
    using TVisitors::operator()...;
};
}  // namespace

TPropertyObject::TPropertyObject() = default;
// Defined here because destroying FCopies needs the complete bitmap and metafile classes, which
// the header only declares.
TPropertyObject::~TPropertyObject() = default;

std::unique_ptr<TBaseObject> TPropertyObject::CreateDefault(const TBaseObject* /*Defaults*/) {
    return std::make_unique<TPropertyObject>();
}

TPropertyValue TPropertyObject::GetProperty(uint8_t Number) const {
    if ((Mask & PropertyBit(Number)) != 0) return Values[Number];
    return TBaseObject::GetProperty(Number);
}

void TPropertyObject::SetProperty(uint8_t Number, const TPropertyValue& Value) {
    // Numbers from 22 up are ignored, which keeps both arrays in range.
    if (Number >= ValueCount) return;
    // The copy is complete before the slot is replaced: Value may refer to the slot itself.
    TOwnedValue copy = CopyOf(Value);
    Mask |= PropertyBit(Number);
    FCopies[Number] = std::move(copy);
    // Must follow the move: strings, rectangles, point arrays and floats live inside the slot, so
    // a reference to the local copy would dangle.
    Values[Number] = ReferenceTo(FCopies[Number], Value);
}

TPropertyObject::TOwnedValue TPropertyObject::CopyOf(const TPropertyValue& Value) {
    if (Value.Refers<std::string>()) return Value.As<std::string>();
    if (Value.Refers<TRect>()) return Value.As<TRect>();
    if (Value.Refers<TFloatPointArray>()) return Value.As<TFloatPointArray>();
    if (Value.Refers<float>()) return Value.As<float>();
    if (Value.Refers<TLinearBitmap>()) {
        auto bitmap = std::make_unique<TLinearBitmap>();
        bitmap->Assign(static_cast<const TAssignObject*>(&Value.As<TLinearBitmap>()));
        return bitmap;
    }
    if (Value.Refers<TMetafile>()) return std::make_unique<TMetafile>(Value.As<TMetafile>());
    return std::monostate{};
}

TPropertyValue TPropertyObject::ReferenceTo(const TOwnedValue& Slot, const TPropertyValue& Given) {
    return std::visit(
        TOverloaded{
            [&](std::monostate) { return Given; },
            [](const std::unique_ptr<TLinearBitmap>& Bitmap) {
                return TPropertyValue(static_cast<const TLinearBitmap*>(Bitmap.get()));
            },
            [](const std::unique_ptr<TMetafile>& Metafile) {
                return TPropertyValue(static_cast<const TMetafile*>(Metafile.get()));
            },
            [](const auto& Copy) { return TPropertyValue(&Copy); },
        },
        Slot);
}

}  // namespace vellumix
