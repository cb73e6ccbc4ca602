// Build step of Glyphport.so: gives exports the decorated names hosts look up. Those
// names hold "@@", which every ELF linker reads as a symbol version, so the library is
// linked with stand-in names of the same length ('$' for '@') and a SysV hash table only;
// this tool then writes the real names into the dynamic string table and rebuilds the
// hash table for them.
//
// Usage: RenameExports LIBRARY NAME...   (each NAME the decorated name, with '@')
#include <elf.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The SysV hash, which the loader computes for a name it looks up, so this must match it bit for
// bit. Bytes count as unsigned; the top four bits are folded back in and cleared, which keeps the
// result below 2^28. "ab" gives 0x61 * 16 + 0x62 = 0x672.
uint32_t ElfHash(const char* Name) {
    uint32_t h = 0;
    for (auto* p = reinterpret_cast<const unsigned char*>(Name); *p != 0; ++p) {
        h = (h << 4) + *p;
        const uint32_t g = h & 0xF0000000u;
        if (g != 0) h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

// A typed view into Image, given only if Count elements fit; Offset is checked first so that the
// subtraction cannot wrap. Writing through the pointer changes Image itself, and the pointer holds
// only while Image is not resized.
template <class T>
T* At(std::vector<char>& Image, uint64_t Offset, uint64_t Count = 1) {
    if (Offset > Image.size() || Count * sizeof(T) > Image.size() - Offset) throw std::runtime_error("truncated ELF file");
    return reinterpret_cast<T*>(Image.data() + Offset);
}

// Works in place in two passes: the names are overwritten first, then the hash table is rebuilt
// from the final strings, since a symbol's bucket depends on its name. No size, offset or symbol
// index changes, so nothing in the file has to move.
void Rename(std::vector<char>& Image, const std::vector<std::string>& Names) {
    auto* header = At<Elf64_Ehdr>(Image, 0);
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error("not a 64-bit ELF file");
    auto* sections = At<Elf64_Shdr>(Image, header->e_shoff, header->e_shnum);
    Elf64_Shdr *dynsym = nullptr, *hash = nullptr;
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type == SHT_DYNSYM) dynsym = &sections[i];
        if (sections[i].sh_type == SHT_HASH) hash = &sections[i];
        // A GNU hash table needs the symbols sorted by bucket, while this tool keeps their order.
        if (sections[i].sh_type == SHT_GNU_HASH) throw std::runtime_error("link with --hash-style=sysv");
    }
    if (dynsym == nullptr || hash == nullptr) throw std::runtime_error("no dynamic symbol or hash table");
    const Elf64_Shdr& dynstr = sections[dynsym->sh_link];
    char* strings = At<char>(Image, dynstr.sh_offset, dynstr.sh_size);
    const uint64_t symbolCount = dynsym->sh_size / sizeof(Elf64_Sym);
    auto* symbols = At<Elf64_Sym>(Image, dynsym->sh_offset, symbolCount);

    for (const std::string& name : Names) {
        std::string standIn = name;
        for (char& c : standIn)
            if (c == '@') c = '$';
        bool found = false;
        // Symbol 0 is the reserved empty entry. The loop goes on after a match, so that a second
        // symbol with its own copy of the name is renamed too.
        for (uint64_t i = 1; i < symbolCount; ++i) {
            if (symbols[i].st_name >= dynstr.sh_size) continue;
            char* symbolName = strings + symbols[i].st_name;
            if (standIn == symbolName) {
                // Both names have the same length, so the terminating zero stays where it is:
                // "f$$8" becomes "f@@8".
                std::memcpy(symbolName, name.data(), name.size());
                found = true;
            }
        }
        if (!found) throw std::runtime_error("no export named " + standIn);
    }

    auto* table = At<uint32_t>(Image, hash->sh_offset, 2);
    const uint32_t bucketCount = table[0], chainCount = table[1];
    // Chains run parallel to the symbol table, one entry a symbol, so the counts must agree; zero
    // buckets would make the modulo below divide by zero.
    if (chainCount != symbolCount || bucketCount == 0) throw std::runtime_error("unexpected hash table");
    // The buckets follow the two 4-byte counts, and the chains follow the buckets.
    uint32_t* buckets = At<uint32_t>(Image, hash->sh_offset + 8, uint64_t(bucketCount) + chainCount);
    uint32_t* chains = buckets + bucketCount;
    std::fill(buckets, buckets + bucketCount + chainCount, 0u);
    // Each symbol goes to the head of its bucket's list, and 0 ends a list. If symbols 3 and 5
    // share a bucket, the bucket ends up as 5, chains[5] as 3 and chains[3] as 0.
    for (uint32_t i = 1; i < symbolCount; ++i) {
        const uint32_t slot = ElfHash(strings + symbols[i].st_name) % bucketCount;
        chains[i] = buckets[slot];
        buckets[slot] = i;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "Usage: RenameExports LIBRARY NAME...\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) throw std::runtime_error("cannot read the library");
        Rename(image, std::vector<std::string>(argv + 2, argv + argc));
        // The new image goes to a second file in the same folder, which is then renamed over the
        // library. The inner block closes the stream, and so flushes it, before that.
        const std::string temporary = std::string(argv[1]) + ".renaming";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(image.data(), std::streamsize(image.size()));
            if (!out) throw std::runtime_error("cannot write the library");
        }
        // The new file was created with default permissions, so it takes over those of the library
        // it replaces.
        std::filesystem::permissions(temporary, std::filesystem::status(argv[1]).permissions());
        if (std::rename(temporary.c_str(), argv[1]) != 0) throw std::runtime_error("cannot replace the library");
    } catch (const std::exception& error) {
        std::cerr << argv[1] << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
