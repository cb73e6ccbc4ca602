#include "model/PropertyObject.h"

namespace vellumix {

std::unique_ptr<TBaseObject> TPropertyObject::CreateDefault(const TBaseObject* /*Defaults*/) {
    return std::make_unique<TPropertyObject>();
}

TPropertyValue TPropertyObject::GetProperty(uint8_t Number) const {
    if ((Mask & PropertyBit(Number)) != 0) return Values[Number];
    return TBaseObject::GetProperty(Number);
}

void TPropertyObject::SetProperty(uint8_t Number, const TPropertyValue& Value) {
    if (Number >= ValueCount) return;
    Mask |= PropertyBit(Number);
    Values[Number] = Value;
}

}  // namespace vellumix
