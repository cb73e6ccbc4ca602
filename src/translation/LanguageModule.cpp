/*
 * Stores a translation's tables in one binary file and loads them back. The layout is a signature,
 * the version block, the base identifier, the character set, then the texts and the names, each
 * list led by its count. Numbers take four bytes, lowest first, and strings carry their length
 * before them. Writer and reader must keep the same order, since nothing in the file marks its
 * fields. The version block follows the signature directly, so it can be read without loading the
 * rest.
 */
#include "translation/LanguageModule.h"

#include <cstring>

#include "core/SafeFile.h"
#include "core/Streams.h"

namespace vellumix {

namespace {

const char* const SNotAModule = "Not a language module";
const char* const SDamagedModule = "Damaged language module";
// A module is a few hundred kilobytes; this bounds what a damaged one can allocate.
constexpr int32_t MaxModuleSize = 64 * 1024 * 1024;

void PutU32(std::string& Out, uint32_t V) {
    for (int i = 0; i < 4; ++i) Out.push_back(char((V >> (8 * i)) & 0xFF));
}

void PutText(std::string& Out, const std::string& S) {
    PutU32(Out, uint32_t(S.size()));
    Out += S;
}

// Walks through the bytes from front to back; each read passes Need first, so a cut-off file
// raises ETranslationError instead of being read past its end.
class TModuleReader {
public:
    explicit TModuleReader(std::string Bytes) : FBytes(std::move(Bytes)) {}
    uint32_t U32() {
        Need(4);
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(FBytes[FPosition + size_t(i)]);
        FPosition += 4;
        return v;
    }
    std::string Text() {
        const uint32_t length = U32();
        Need(length);
        std::string s = FBytes.substr(FPosition, length);
        FPosition += length;
        return s;
    }
    // Count has 64 bits so that a length near 4 GB cannot wrap the sum and slip through the test.
    void Need(uint64_t Count) const {
        if (FPosition + Count > FBytes.size()) throw ETranslationError(SDamagedModule);
    }
    size_t Position() const { return FPosition; }
    void Skip(size_t Count) {
        Need(Count);
        FPosition += Count;
    }

private:
    std::string FBytes;
    size_t FPosition = 0;
};

std::string ReadWholeFile(const std::string& FileName) {
    TFileStream file(FileName, sfRead);
    if (file.Size() > MaxModuleSize) throw ETranslationError(SDamagedModule);
    std::string bytes(size_t(file.Size()), '\0');
    file.Read(bytes.data(), int32_t(bytes.size()));
    return bytes;
}

}  // namespace

void WriteLanguageModule(const std::string& FileName, const TTranslationManager& Tables, const TVersionInfo& Version) {
    std::string bytes(ModuleSignature, 8);
    PutText(bytes, EncodeVersionBlock(Version));
    PutU32(bytes, uint32_t(Tables.BaseID));
    PutU32(bytes, uint32_t(Tables.DefaultCharset));
    PutU32(bytes, uint32_t(Tables.Texts.Count()));
    for (int32_t i = 0; i < Tables.Texts.Count(); ++i) {
        PutText(bytes, Tables.Texts.Strings(i));
        PutU32(bytes, uint32_t(Tables.Texts.GetValue(i)));
    }
    PutU32(bytes, uint32_t(Tables.Names.Count()));
    for (int32_t i = 0; i < Tables.Names.Count(); ++i) {
        PutText(bytes, Tables.Names.Strings(i));
        PutU32(bytes, uint32_t(Tables.Names.GetValue(i)));
    }
    WriteFileSafely(FileName, [&](TBaseStream& Stream) { Stream.Write(bytes.data(), int32_t(bytes.size())); });
}

std::unique_ptr<TTranslationManager> ReadLanguageModule(const std::string& FileName) {
    std::string bytes = ReadWholeFile(FileName);
    // A file shorter than the signature compares unequal and is refused here too.
    if (bytes.compare(0, 8, ModuleSignature) != 0) throw ETranslationError(SNotAModule);
    TModuleReader reader(std::move(bytes));
    reader.Skip(8);
    reader.Text();  // the version block, checked before the module is loaded
    auto tables = std::make_unique<TTranslationManager>();
    tables->BaseID = int32_t(reader.U32());
    tables->DefaultCharset = int32_t(reader.U32());
    // Each entry takes at least eight bytes, so a count beyond the file is refused at once.
    const uint32_t textCount = reader.U32();
    reader.Need(uint64_t(textCount) * 8);
    for (uint32_t i = 0; i < textCount; ++i) {
        const std::string text = reader.Text();
        tables->Texts.AddValue(text, int32_t(reader.U32()));
    }
    const uint32_t nameCount = reader.U32();
    reader.Need(uint64_t(nameCount) * 8);
    for (uint32_t i = 0; i < nameCount; ++i) {
        const std::string name = reader.Text();
        const uint32_t index = reader.U32();
        // A name's value is an index into Texts: with 10 texts, 9 is the last one allowed, so
        // later lookups through the name stay in range.
        if (index >= textCount) throw ETranslationError(SDamagedModule);
        tables->Names.AddValue(name, int32_t(index));
    }
    // Sorted only now, for the lookups by name; the texts keep their places, which the names'
    // values and the identifiers rely on.
    tables->Names.SetSorted(true);
    return tables;
}

std::string ModuleVersionBlock(TFileStream& File) {
    if (File.Size() < 12) return {};
    char head[12];
    File.Seek(0);
    File.Read(head, 12);
    if (std::memcmp(head, ModuleSignature, 8) != 0) return {};
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i) length = (length << 8) | uint8_t(head[8 + i]);
    // The length is checked before it decides an allocation; 12 is the signature and length
    // already read.
    if (length > 65536 || int64_t(length) + 12 > File.Size()) return {};
    std::string block(length, '\0');
    File.Read(block.data(), int32_t(length));
    return block;
}

}  // namespace vellumix
