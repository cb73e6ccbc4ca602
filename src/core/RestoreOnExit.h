#pragma once
// Gives a variable back the value it had when the guard was made, however the scope ends,
// so that an exception between a temporary change and its undoing changes nothing.
#include <utility>

namespace vellumix {

template <class T>
class TRestoreOnExit {
public:
    explicit TRestoreOnExit(T& Variable) : FVariable(Variable), FSaved(Variable) {}
    ~TRestoreOnExit() { FVariable = std::move(FSaved); }
    TRestoreOnExit(const TRestoreOnExit&) = delete;
    TRestoreOnExit& operator=(const TRestoreOnExit&) = delete;

private:
    T& FVariable;
    T FSaved;
};

}  // namespace vellumix
