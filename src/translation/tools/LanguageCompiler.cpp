// The language compiler: reads a text translation against the program's listing, with
// the same reader the program uses, and writes the compiled module for this version.
#include <iostream>

#include "translation/LanguageModule.h"
#include "translation/TranslationManager.h"
#include "translation/VersionInfo.h"

int main(int argc, char** argv) {
    using namespace vellumix;
    if (argc != 4) {
        std::cerr << "usage: vellumix_lrsc LISTING.drc TRANSLATION.lrs.txt OUTPUT.lrs\n";
        return 2;
    }
    try {
        TTranslationManager tables;
        tables.Load(argv[1], argv[2]);
        WriteLanguageModule(argv[3], tables, BuiltVersionInfo());
    } catch (const Exception& error) {
        std::cerr << error.Message() << '\n';
        return 1;
    }
    return 0;
}
