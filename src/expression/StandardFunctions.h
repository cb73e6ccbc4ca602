#pragma once
// The built-in symbols every table starts with: constants, functions of one argument, the
// numeric solvers and their starting guess.
namespace vellumix {

class TSymbolTable;

void AddBuiltInSymbols(TSymbolTable& Table);

}  // namespace vellumix
