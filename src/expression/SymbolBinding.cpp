#include "expression/SymbolBinding.h"

namespace vellumix {

TSymbolBinding::TSymbolBinding(TSymbolTable& Table, const std::string& Name, long double Value)
    : FTable(Table), FName(Name), FValue(new TSymbolValue(Value)), FUse(FValue), FSetAside(Table.SetAside(Name, FValue)) {}

TSymbolBinding::~TSymbolBinding() {
    // Whatever now stands under the name (our value, or what the expression defined there)
    // is released; FUse then frees our value.
    if (FSetAside != nullptr) {
        FTable.SetSymbol(FName, FSetAside);
    } else {
        int32_t index;
        if (FTable.Find(FName, index)) FTable.Delete(index);
    }
}

}  // namespace vellumix
