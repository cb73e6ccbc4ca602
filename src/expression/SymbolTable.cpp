/*
 * Manages symbols by name in a sorted list that owns them, and creates the program-wide table
 * before main. Clear, Delete and PutObject first take a symbol off the list and then pass it to
 * Release, which spares symbols still in use. SetAside bypasses Release and leaves the displaced
 * symbol to its caller. Registered functions are remembered apart from any table, so new and reset
 * tables can be given their own instances.
 */
#include "expression/SymbolTable.h"

#include <vector>

#include "expression/StandardFunctions.h"

namespace vellumix {

namespace {

const char* const SSymbolNotFound = "Symbol not found";

struct TRegisteredFunction {
    std::string Name;
    TSymbolicFunctionClass Class;
};

// Made on first use, so that a registration from another file's start-up code finds it.
std::vector<TRegisteredFunction>& RegisteredFunctions() {
    static std::vector<TRegisteredFunction> functions;
    return functions;
}

// The program-wide table lives from before main to program end.
struct TProgramTable {
    TProgramTable() { SymbolTable = new TSymbolTable(); }
    // The list of registrations is still alive here: the constructor above already used it while
    // filling the table, so it was completed first and is destroyed later.
    ~TProgramTable() {
        delete SymbolTable;
        SymbolTable = nullptr;
        RegisteredFunctions().clear();
    }
};

}  // namespace

TSymbolTable* SymbolTable = nullptr;

namespace {
const TProgramTable ProgramTable;
}

TSymbolTable::TSymbolTable() {
    SetSorted(true);
    Duplicates = dupIgnore;
    AddStandardSymbols(*this);
}

// A base class destructor could no longer reach this class's Clear, so the symbols have to be
// released here.
TSymbolTable::~TSymbolTable() { Clear(); }

TSymbol* TSymbolTable::SetSymbol(const std::string& Name, TSymbol* Symbol) {
    int32_t index;
    if (Find(Name, index))
        PutObject(index, Symbol);
    else
        AddObject(Name, Symbol);
    return Symbol;
}

TSymbol* TSymbolTable::FindSymbol(const std::string& Name) const {
    int32_t index;
    return Find(Name, index) ? Objects(index) : nullptr;
}

void TSymbolTable::RemoveSymbol(const std::string& Name) {
    int32_t index;
    if (!Find(Name, index)) throw Exception(SSymbolNotFound);
    Delete(index);
}

void TSymbolTable::Reset() {
    Clear();
    AddStandardSymbols(*this);
}

void TSymbolTable::Clear() {
    std::vector<TSymbol*> symbols;
    symbols.reserve(static_cast<size_t>(Count()));
    // The pointers are saved first because emptying the list loses them; symbols are released only
    // once no entry refers to them.
    for (int32_t i = 0; i < Count(); ++i) symbols.push_back(Objects(i));
    TOpenStringList::Clear();
    for (TSymbol* symbol : symbols) Release(symbol);
}

void TSymbolTable::Delete(int32_t Index) {
    TSymbol* symbol = Objects(Index);
    TOpenStringList::Delete(Index);
    Release(symbol);
}

void TSymbolTable::PutObject(int32_t Index, void* Object) {
    TSymbol* old = Objects(Index);
    TOpenStringList::PutObject(Index, Object);
    // Storing the same symbol again must not free it, as the list still holds it.
    if (old != Object) Release(old);
}

TSymbol* TSymbolTable::SetAside(const std::string& Name, TSymbol* Symbol) {
    int32_t index;
    if (!Find(Name, index)) {
        AddObject(Name, Symbol);
        return nullptr;
    }
    TSymbol* old = Objects(index);
    // The base class version is called on purpose: the override would release the symbol being
    // returned.
    TOpenStringList::PutObject(index, Symbol);
    return old;
}

void TSymbolTable::AddSymbol(const std::string& Name, TSymbol* Symbol) {
    int32_t index;
    if (Find(Name, index))
        delete Symbol;
    else
        AddObject(Name, Symbol);
}

void TSymbolTable::Release(TSymbol* Symbol) {
    if (Symbol == nullptr) return;
    // An expression can redefine a name while its symbol is in use. The mark defers the deletion
    // until that use ends.
    if (Symbol->FInUse > 0)
        Symbol->FOrphaned = true;
    else
        delete Symbol;
}

void RegisterSymbolicFunction(const std::string& Name, TSymbolicFunctionClass Class) {
    RegisteredFunctions().push_back({Name, Class});
    if (SymbolTable != nullptr) SymbolTable->AddSymbol(Name, Class());
}

void AddStandardSymbols(TSymbolTable& Table) {
    AddBuiltInSymbols(Table);
    for (const TRegisteredFunction& function : RegisteredFunctions()) Table.AddSymbol(function.Name, function.Class());
}

}  // namespace vellumix
