/*
 * Writes and reads the binary version block: a fixed part, one language entry and six named
 * strings. WriteBlock lays the block out for both the array placed in the executable's own section
 * and EncodeVersionBlock. In the other direction ReadVersionInfo takes the bytes from an ELF
 * section or a module header, and DecodeVersionBlock parses them with TBlockReader.
 * ProgramVersionInfo keeps the result for the running executable, and VersionText formats it.
 * Writer and decoder share no description of the layout, so a change to one must be made in the
 * other.
 */
#include "translation/VersionInfo.h"

#include <array>
#include <cstring>
#include <vector>

#include "core/Streams.h"
#include "services/ResourceStrings.h"
#include "translation/ProgramVersion.h"

namespace vellumix {

namespace {

constexpr uint32_t FixedInfoSignature = 0xFEEF04BD;
constexpr uint32_t FixedInfoLength = 52;
constexpr uint16_t EnglishUS = 0x0409;
constexpr uint16_t CodePage1252 = 1252;
// Far more than a block needs; a damaged length cannot make us read more.
constexpr uint64_t MaxBlockLength = 65536;

const char* const StringValueNames[] = {"CompanyName", "FileDescription", "InternalName", "LegalCopyright",
                                        "OriginalFilename", "ProductName"};

// The fields as C strings, so that the program's own block is built by the compiler.
struct TVersionFields {
    const char* Strings[6];  // in the order of StringValueNames
    uint32_t FileVersionMS, FileVersionLS, ProductVersionMS, ProductVersionLS;
};

// Usable in constant evaluation, which std::strlen is not guaranteed to be.
constexpr size_t Length(const char* S) {
    size_t n = 0;
    while (S[n] != '\0') ++n;
    return n;
}

// The sink needs only a Byte method, so one layout serves TFixedBlock and the growing TStringSink.
template <class TSink>
constexpr void WriteBlock(TSink& Out, const TVersionFields& Fields) {
    // Low byte first whatever the host's byte order: 0x0409 goes out as 09 04.
    auto u16 = [&](uint32_t V) {
        Out.Byte(uint8_t(V & 0xFF));
        Out.Byte(uint8_t((V >> 8) & 0xFF));
    };
    auto u32 = [&](uint32_t V) {
        u16(V & 0xFFFF);
        u16(V >> 16);
    };
    u32(FixedInfoLength);
    // Thirteen words of four bytes make the 52 of FixedInfoLength, and the decoder refuses any
    // other length. It checks the first word, skips the second, takes the four version words and
    // passes over the rest.
    const uint32_t fixed[13] = {FixedInfoSignature, 0x00010000, Fields.FileVersionMS, Fields.FileVersionLS,
                                Fields.ProductVersionMS, Fields.ProductVersionLS, 0x3F, 0, 0x40004, 1, 0, 0, 0};
    for (uint32_t word : fixed) u32(word);
    // The byte length of the language table: one entry of two 16-bit values.
    u32(4);
    u16(EnglishUS);
    u16(CodePage1252);
    u32(6);
    for (size_t i = 0; i < 6; ++i) {
        // Lengths take 16 bits, so a name may have up to 65535 characters and a value up to 65534
        // plus its zero.
        u16(uint32_t(Length(StringValueNames[i])));
        for (size_t c = 0; StringValueNames[i][c] != '\0'; ++c) Out.Byte(uint8_t(StringValueNames[i][c]));
        // Values are stored with their terminating zero, as the platform's blocks are.
        u16(uint32_t(Length(Fields.Strings[i]) + 1));
        for (size_t c = 0; Fields.Strings[i][c] != '\0'; ++c) Out.Byte(uint8_t(Fields.Strings[i][c]));
        Out.Byte(0);
    }
}

// The high part fills the upper 16 bits: 1 and 2 give 0x00010002. Low is masked so that it cannot
// spill into High.
constexpr uint32_t VersionWord(uint32_t High, uint32_t Low) { return (High << 16) | (Low & 0xFFFF); }

constexpr TVersionFields BuiltFields = {
    {"Quorvane", "Vellumix diagram editor", "Vellumix", "Copyright Quorvane", "vellumix", "Vellumix"},
    VersionWord(VELLUMIX_VERSION_MAJOR, VELLUMIX_VERSION_MINOR),
    VersionWord(VELLUMIX_VERSION_PATCH, VELLUMIX_VERSION_BUILD),
    VersionWord(VELLUMIX_VERSION_MAJOR, VELLUMIX_VERSION_MINOR),
    VersionWord(VELLUMIX_VERSION_PATCH, VELLUMIX_VERSION_BUILD)};

struct TFixedBlock {
    // The size is not checked on writing, so longer strings in BuiltFields must still fit. The
    // present ones make a block of 250 bytes; the zeros after it are never reached, because the
    // decoder stops at the string count.
    std::array<uint8_t, 512> Bytes{};
    size_t Size = 0;
    constexpr void Byte(uint8_t B) { Bytes[Size++] = B; }
};

constexpr TFixedBlock MakeProgramBlock() {
    TFixedBlock block;
    WriteBlock(block, BuiltFields);
    return block;
}

struct TStringSink {
    std::string Bytes;
    void Byte(uint8_t B) { Bytes.push_back(char(B)); }
};

}  // namespace

// The running program finds its version here, as version readers find it in the file.
__attribute__((section(".vellumix_version"), used)) const std::array<uint8_t, 512> ProgramVersionBlock =
    MakeProgramBlock().Bytes;

namespace {

// Reads the block's fields in turn; running past its end is a damaged fixed part.
class TBlockReader {
public:
    // Keeps a reference, so the string must outlive the reader.
    explicit TBlockReader(const std::string& Bytes) : FBytes(Bytes) {}
    bool Has(size_t Count) const { return FPosition + Count <= FBytes.size(); }
    uint32_t U16() { return Byte() | (Byte() << 8); }
    uint32_t U32() { return U16() | (U16() << 16); }
    // Callers ask Has first: substr shortens a text that runs past the end and throws when the
    // position already lies beyond it.
    std::string Text(size_t Count) {
        const std::string result = FBytes.substr(FPosition, Count);
        FPosition += Count;
        return result;
    }
    void Skip(size_t Count) { FPosition += Count; }

private:
    // Past the end a byte counts as 0 but the position still moves on, so a later Has fails
    // instead of the reader stopping here.
    uint32_t Byte() { return FPosition < FBytes.size() ? uint8_t(FBytes[FPosition++]) : (FPosition++, 0u); }
    const std::string& FBytes;
    size_t FPosition = 0;
};

std::string ReadAt(TFileStream& File, uint64_t Offset, uint64_t Count) {
    if (Offset + Count > uint64_t(File.Size())) throw EInOutError("Read beyond the end of the file");
    std::string bytes(size_t(Count), '\0');
    File.Seek(int32_t(Offset));
    File.Read(bytes.data(), int32_t(Count));
    return bytes;
}

// Starts at the highest byte and works down: bytes 34 12 with Width 2 give 0x1234. The caller
// makes sure that the range lies within Bytes.
uint64_t Little(const std::string& Bytes, size_t Offset, size_t Width) {
    uint64_t value = 0;
    for (size_t i = Width; i-- > 0;) value = (value << 8) | uint8_t(Bytes[Offset + i]);
    return value;
}

// The version block of an ELF executable or library, empty when it has none.
std::string ElfVersionBlock(TFileStream& File) {
    // A 64-bit ELF header has 64 bytes. A shorter file raises here, and ReadVersionInfo then does
    // not try the module header.
    const std::string header = ReadAt(File, 0, 64);
    // Only 64-bit (2) little-endian (1) files go on, as the offsets below hold for that layout
    // alone. The literal is split because "E" would otherwise be read as another digit of the hex
    // escape.
    if (header.compare(0, 4, "\x7F" "ELF") != 0 || header[4] != 2 || header[5] != 1) return {};
    const uint64_t sectionTable = Little(header, 0x28, 8);
    const uint64_t entrySize = Little(header, 0x3A, 2), count = Little(header, 0x3C, 2);
    const uint64_t namesIndex = Little(header, 0x3E, 2);
    // A section header has at least 64 bytes, which covers the fields read below. A file without
    // sections ends here too, since index 0 is not below count 0.
    if (entrySize < 64 || namesIndex >= count) return {};
    const std::string table = ReadAt(File, sectionTable, entrySize * count);
    // Within a section header, offset 0 holds the name's position in the name table, 0x18 the
    // section's place in the file and 0x20 its size.
    auto field = [&](uint64_t Index, size_t Offset, size_t Width) {
        return Little(table, size_t(Index * entrySize + Offset), Width);
    };
    // At most 1 MiB of names is read; a section whose name starts beyond that is passed over.
    const uint64_t namesSize = std::min<uint64_t>(field(namesIndex, 0x20, 8), 1 << 20);
    const std::string names = ReadAt(File, field(namesIndex, 0x18, 8), namesSize);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t nameOffset = field(i, 0, 4);
        // The offset is checked before strcmp uses it, and c_str ends even a last name that lacks
        // its zero.
        if (nameOffset >= names.size() || std::strcmp(names.c_str() + nameOffset, VersionSectionName) != 0) continue;
        const uint64_t size = field(i, 0x20, 8);
        if (size > MaxBlockLength) return {};
        return ReadAt(File, field(i, 0x18, 8), size);
    }
    return {};
}

}  // namespace

std::string EncodeVersionBlock(const TVersionInfo& Info) {
    TStringSink sink;
    // The pointers belong to Info's strings, which outlive the call. A value with a zero inside is
    // cut there.
    WriteBlock(sink, {{Info.CompanyName.c_str(), Info.FileDescription.c_str(), Info.InternalName.c_str(),
                       Info.LegalCopyright.c_str(), Info.OriginalFilename.c_str(), Info.ProductName.c_str()},
                      Info.FileVersionMS, Info.FileVersionLS, Info.ProductVersionMS, Info.ProductVersionLS});
    return sink.Bytes;
}

TVersionInfo DecodeVersionBlock(const std::string& Block, const std::string& FileName) {
    // No block at all gets its own message with the file name, apart from the errors for a damaged
    // one.
    if (Block.empty()) throw EVersionInfoError(FormatMessage(LoadResString(SNoVersionInfo).c_str(), FileName.c_str()));
    TBlockReader reader(Block);
    const uint32_t fixedLength = reader.U32();
    // The signature must be read last: it moves the reader four bytes on, and the skips below
    // count from there.
    if (fixedLength != FixedInfoLength || !reader.Has(FixedInfoLength) || reader.U32() != FixedInfoSignature)
        throw EVersionInfoError(LoadResString(SFixedFileInfoError));
    TVersionInfo info;
    reader.Skip(4);
    info.FileVersionMS = reader.U32();
    info.FileVersionLS = reader.U32();
    info.ProductVersionMS = reader.U32();
    info.ProductVersionLS = reader.U32();
    // Six words, 24 bytes, are already consumed, so 28 remain.
    reader.Skip(FixedInfoLength - 24);
    const uint32_t translationLength = reader.Has(4) ? reader.U32() : 0;
    if (translationLength < 4 || !reader.Has(translationLength)) throw EVersionInfoError(LoadResString(STranslationTableError));
    reader.Skip(translationLength);
    // Only the first language is read; values missing from it stay empty.
    const uint32_t count = reader.Has(4) ? reader.U32() : 0;
    // A block cut off among its strings is no error: the loop ends and the values read so far
    // stay.
    for (uint32_t i = 0; i < count && reader.Has(2); ++i) {
        const uint32_t nameLength = reader.U16();
        // The 2 covers the length field of the value that follows the name.
        if (!reader.Has(nameLength + 2)) break;
        const std::string name = reader.Text(nameLength);
        const uint32_t valueLength = reader.U16();
        if (!reader.Has(valueLength)) break;
        std::string value = reader.Text(valueLength);
        // The stored length includes the zero: "Vellumix" is stored as 9 bytes and comes back as
        // 8.
        if (!value.empty() && value.back() == '\0') value.pop_back();
        // Unknown names are ignored, and of a repeated name the last value counts.
        if (name == "CompanyName") info.CompanyName = value;
        else if (name == "FileDescription") info.FileDescription = value;
        else if (name == "InternalName") info.InternalName = value;
        else if (name == "LegalCopyright") info.LegalCopyright = value;
        else if (name == "OriginalFilename") info.OriginalFilename = value;
        else if (name == "ProductName") info.ProductName = value;
    }
    return info;
}

// LanguageModule.cpp: the block in a compiled language module's header, empty for other files.
std::string ModuleVersionBlock(TFileStream& File);

void ReadVersionInfo(const std::string& FileName, TVersionInfo& Info) {
    std::string block;
    try {
        TFileStream file(FileName, sfRead);
        block = ElfVersionBlock(file);
        if (block.empty()) block = ModuleVersionBlock(file);
    } catch (const Exception&) {
        // A file that cannot be opened or read is treated like one without a block, so the caller
        // gets a single kind of error.
        block.clear();
    }
    // Info is assigned only after decoding succeeds; on an error it keeps its old contents.
    Info = DecodeVersionBlock(block, FileName);
}

TVersionInfo BuiltVersionInfo() {
    TVersionInfo info = DecodeVersionBlock(
        std::string(reinterpret_cast<const char*>(ProgramVersionBlock.data()), ProgramVersionBlock.size()), "");
    return info;
}

std::string BuiltVersionNumber() {
    std::string number = FormatMessage("%d.%d.%d", VELLUMIX_VERSION_MAJOR, VELLUMIX_VERSION_MINOR, VELLUMIX_VERSION_PATCH);
    if (VELLUMIX_VERSION_BUILD != 0) number += "." + std::to_string(VELLUMIX_VERSION_BUILD);
    return number;
}

const TVersionInfo& ProgramVersionInfo() {
    // Runs on the first call only, so a failure is kept as well, as a record whose version words
    // are all 0.
    static const TVersionInfo info = [] {
        TVersionInfo result;
        try {
            // On Linux this link leads to the file of the running process, wherever it was started
            // from.
            ReadVersionInfo("/proc/self/exe", result);
        } catch (const Exception&) {
            result = TVersionInfo();
        }
        return result;
    }();
    return info;
}

std::string VersionText() {
    const TVersionInfo& info = ProgramVersionInfo();
    if (info.ProductVersionMS == 0 && info.ProductVersionLS == 0) return {};
    // 0x00010002 and 0x00030004 give "1.2.3 (build 4)".
    return FormatMessage("%d.%d.%d (build %d)", int(info.ProductVersionMS >> 16), int(info.ProductVersionMS & 0xFFFF),
                         int(info.ProductVersionLS >> 16), int(info.ProductVersionLS & 0xFFFF));
}

}  // namespace vellumix
