#pragma once
// The temporary binding of a name to a number while a user function or a solver runs: a
// symbol the name had is set aside and put back when the binding ends, however it ends.
#include <string>

#include "expression/SymbolTable.h"

namespace vellumix {

class TSymbolBinding {
public:
    TSymbolBinding(TSymbolTable& Table, const std::string& Name, long double Value);
    ~TSymbolBinding();
    TSymbolBinding(const TSymbolBinding&) = delete;
    TSymbolBinding& operator=(const TSymbolBinding&) = delete;

    // The bound value: the solvers change it between trials. Writing it stays safe when the
    // expression has replaced the name meanwhile; the change is then simply not seen.
    void SetValue(long double Value) { FValue->Number = Value; }
    long double Value() const { return FValue->Number; }

private:
    TSymbolTable& FTable;
    std::string FName;
    TSymbolValue* FValue;
    TSymbolUse FUse;
    TSymbol* FSetAside;
};

}  // namespace vellumix
