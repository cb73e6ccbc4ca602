// Writes the program's string listing: a "#define" line with the identifier of every
// string, then after "BEGIN" one line with each text, in the same order.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "services/ResourceStrings.h"

int main(int argc, char** argv) {
    using namespace vellumix;
    if (argc != 2) {
        std::cerr << "usage: vellumix_listing OUTPUT.drc\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    const TStringTableEntry* entries = StringTableEntries();
    for (int32_t i = 0; i < StringTableCount(); ++i) {
        // One text a line: a text that broke its line would shift every text after it.
        for (const char* c = entries[i].Text; *c; ++c)
            if (*c == '\n' || *c == '\r') {
                std::cerr << "line break in the text of " << entries[i].Name << '\n';
                return 1;
            }
        out << "#define " << entries[i].Name << ' ' << entries[i].ID << "\r\n";
    }
    out << "STRINGTABLE\r\nBEGIN\r\n";
    for (int32_t i = 0; i < StringTableCount(); ++i) out << entries[i].Name << ",\t\"" << entries[i].Text << "\"\r\n";
    out << "END\r\n";
    out.close();
    if (!out) {
        std::cerr << "cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
