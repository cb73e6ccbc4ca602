#pragma once
// The table of named symbols an expression is evaluated against: sorted by byte value,
// case-sensitive, owning its symbols. Definitions in expressions store into it.
#include <string>

#include "core/StringLists.h"
#include "expression/Symbols.h"

namespace vellumix {

class TSymbolTable : public TStringObjectList<TSymbol> {
public:
    // Sorted, a second entry of a name ignored, filled with the standard symbols.
    TSymbolTable();
    ~TSymbolTable() override;

    const char* ClassName() const override { return "TSymbolTable"; }

    // Puts Symbol under Name, freeing a symbol the name had; returns Symbol.
    TSymbol* SetSymbol(const std::string& Name, TSymbol* Symbol);
    TSymbol* FindSymbol(const std::string& Name) const;
    // Removes Name and frees its symbol; raises "Symbol not found" when it is absent.
    void RemoveSymbol(const std::string& Name);
    // Back to the standard symbols only.
    void Reset();

    // Freeing goes through the symbols' use counts (see TSymbolUse).
    void Clear() override;
    void Delete(int32_t Index) override;
    void PutObject(int32_t Index, void* Object) override;

    // Puts Symbol under Name and hands back the symbol it displaces without freeing it
    // (nullptr when Name was absent): the temporary binding of a parameter.
    TSymbol* SetAside(const std::string& Name, TSymbol* Symbol);
    // Adds under the list's own rule: a name already present keeps its symbol, and the
    // new one is freed.
    void AddSymbol(const std::string& Name, TSymbol* Symbol);

private:
    static void Release(TSymbol* Symbol);
};

// The program-wide table: every caller that names no table uses it. Created with the
// standard symbols before main runs, freed at program end.
extern TSymbolTable* SymbolTable;

// Adds the built-in constants, functions and solvers, then a new instance of every
// registered symbolic function under its name.
void AddStandardSymbols(TSymbolTable& Table);

// Registers a symbolic function for every table made from now on, and adds it at once to
// SymbolTable when that exists.
void RegisterSymbolicFunction(const std::string& Name, TSymbolicFunctionClass Class);

}  // namespace vellumix
