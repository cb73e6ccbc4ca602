#pragma once
// Class references for diagram objects: what the list reader needs to re-create an object
// from its type code, and what the editor needs to create one from a drawing tool.
#include <cstdint>
#include <memory>

#include "model/DiagramBase.h"

namespace vellumix {

struct TObjectClass {
    uint8_t TypeCode;
    // A blank object with the class defaults, ready for LoadFromStream.
    std::unique_ptr<TBaseObject> (*CreateBlank)();
    // The virtual constructor: class defaults, then Assign(Defaults) when given.
    std::unique_ptr<TBaseObject> (*CreateDefault)(const TBaseObject* Defaults);
};

// The class reference of T, which provides a default constructor, a static
// CreateDefault(Defaults) and its ClassTypeCode.
template <class T>
TObjectClass ObjectClassOf() {
    return TObjectClass{T::ClassTypeCode, []() -> std::unique_ptr<TBaseObject> { return std::make_unique<T>(); },
                        [](const TBaseObject* Defaults) -> std::unique_ptr<TBaseObject> {
                            return T::CreateDefault(Defaults);
                        }};
}

// The classes the list reader re-creates, by type code. Each object module registers its
// classes once at start-up (several writers may share one code; only the class that comes
// back is registered).
class TObjectRegistry {
public:
    // Replaces an earlier registration of the same code.
    static void Register(const TObjectClass& Class);
    // None when the code is unknown.
    static const TObjectClass* Find(uint8_t TypeCode);
    // A blank object of the class registered for TypeCode, or none when it is unknown.
    static std::unique_ptr<TBaseObject> CreateBlank(uint8_t TypeCode);
};

}  // namespace vellumix
