#include "expression/SymbolBinding.h"

namespace vellumix {

TSymbolBinding::TSymbolBinding(TSymbolTable& Table, const std::string& Name, long double Value)
    : Table_(Table), Name_(Name), Value_(new TSymbolValue(Value)), Use_(Value_), SetAside_(Table.SetAside(Name, Value_)) {}

TSymbolBinding::~TSymbolBinding() {
    // Whatever now stands under the name (our value, or what the expression defined there)
    // is released; Use_ then frees our value.
    if (SetAside_ != nullptr) {
        Table_.SetSymbol(Name_, SetAside_);
    } else {
        int32_t index;
        if (Table_.Find(Name_, index)) Table_.Delete(index);
    }
}

}  // namespace vellumix
