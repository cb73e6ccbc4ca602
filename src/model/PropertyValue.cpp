/*
 * Reads a property value as an integer, raising EPropertyValue when it holds a reference instead.
 */
#include "model/PropertyValue.h"

namespace vellumix {

int32_t TPropertyValue::AsInteger() const {
    if (auto* value = std::get_if<int32_t>(&FValue)) return *value;
    WrongKind();
}

void TPropertyValue::WrongKind() { throw EPropertyValue("Property value of another kind"); }

}  // namespace vellumix
