#pragma once
// The entries of a symbol table. A symbol's Kind decides how a reference to it is parsed:
// a function takes one argument in parentheses, a value and a stored expression stand
// alone, and a symbolic function parses its own arguments.
#include <cstdint>
#include <string>

namespace vellumix {

class TSymbolTable;

enum TSymbolKind : uint8_t { skFunction = 0, skValue = 1, skExpression = 2, skSymbolic = 3 };

class TSymbol {
public:
    explicit TSymbol(uint8_t Kind) : Kind(Kind) {}
    virtual ~TSymbol() = default;
    TSymbol(const TSymbol&) = delete;
    TSymbol& operator=(const TSymbol&) = delete;

    uint8_t Kind;

private:
    // An evaluation may replace or remove the very symbol that is running (":f(x)=:f=1;x"):
    // while it is in use the table only marks it, and the last user frees it (TSymbolUse).
    friend class TSymbolTable;
    friend class TSymbolUse;
    int32_t FInUse = 0;
    bool FOrphaned = false;
};

class TSymbolValue : public TSymbol {
public:
    explicit TSymbolValue(long double Number) : TSymbol(skValue), Number(Number) {}

    long double Number;
};

// A number the user may edit in the evaluator window (the solvers' starting guess).
class TParameterValue : public TSymbolValue {
public:
    using TSymbolValue::TSymbolValue;
};

// A definition without argument (":h()=..."), evaluated afresh at every reference.
class TSymbolExpression : public TSymbol {
public:
    TSymbolExpression(std::string Expression, int32_t DefinedAt)
        : TSymbol(skExpression), Expression(std::move(Expression)), DefinedAt(DefinedAt) {}

    virtual long double Evaluate(TSymbolTable& Table);

    std::string Expression;
    int32_t DefinedAt;
    bool Busy = false;
};

class TSymbolFunction : public TSymbol {
public:
    TSymbolFunction() : TSymbol(skFunction) {}

    virtual long double Evaluate(TSymbolTable& Table, long double X) = 0;
};

using TStandardFunc = long double (*)(long double X);

class TStandardFunction : public TSymbolFunction {
public:
    TStandardFunction(TStandardFunc Func, std::string Description)
        : Func(Func), Description(std::move(Description)) {}

    // Func's floating-point faults are raised as errors.
    long double Evaluate(TSymbolTable& Table, long double X) override;

    TStandardFunc Func;
    std::string Description;
};

// A definition with one parameter (":f(x)=..."), evaluated with the parameter bound to the
// argument.
class TExpressionFunction : public TSymbolFunction {
public:
    TExpressionFunction(std::string Expression, std::string Parameter, int32_t DefinedAt)
        : Expression(std::move(Expression)), Parameter(std::move(Parameter)), DefinedAt(DefinedAt) {}

    long double Evaluate(TSymbolTable& Table, long double X) override;

    std::string Expression;
    std::string Parameter;
    int32_t DefinedAt;
    bool Busy = false;
};

class TSymbolicFunction : public TSymbol {
public:
    TSymbolicFunction() : TSymbol(skSymbolic) {}

    // Parses its own arguments from Text, starting at Position (1-based, just after "(" and
    // whitespace), and leaves Position where the caller must find ")".
    virtual long double Evaluate(const std::string& Text, int32_t& Position, TSymbolTable& Table) = 0;
    virtual void GetParameters(std::string& Parameters) const = 0;
    virtual void GetDescription(std::string& Description) const = 0;
};

// The class of a symbolic function, as registered: makes a new instance.
using TSymbolicFunctionClass = TSymbolicFunction* (*)();

// Keeps a symbol alive while it is used; if the table let go of it meanwhile, the last
// use frees it.
class TSymbolUse {
public:
    explicit TSymbolUse(TSymbol* Symbol) : FSymbol(Symbol) { ++FSymbol->FInUse; }
    ~TSymbolUse() {
        if (--FSymbol->FInUse == 0 && FSymbol->FOrphaned) delete FSymbol;
    }
    TSymbolUse(const TSymbolUse&) = delete;
    TSymbolUse& operator=(const TSymbolUse&) = delete;

private:
    TSymbol* FSymbol;
};

}  // namespace vellumix
