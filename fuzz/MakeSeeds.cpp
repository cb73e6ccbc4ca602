// Writes the generated seeds of the fuzz corpora: small diagram files and selection records
// holding one object of every registered class, compressed streams of assorted data, and
// texts using every formatting code; palettes, pictures and metafiles where this build has
// their writers. Usage: fuzz_make_seeds <corpus folder>.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzObjects.h"
#include "objects/TextObject.h"
#include "core/Deflate.h"
#include "model/Document.h"
#include "model/ObjectClasses.h"
#if __has_include("model/TemplateObjects.h")
#include "model/TemplateObjects.h"
#endif
#if __has_include("imaging/PNGLoader.h")
#include "imaging/LinarBitmap.h"
#include "imaging/PNGLoader.h"
#endif
#if __has_include("platform/MetafileRecorder.h")
#include "platform/MetafileRecorder.h"
#endif

using namespace vellumix;

namespace {

std::filesystem::path Root;

void WriteSeed(const std::string& Target, const std::string& Name, const std::string& Bytes) {
    const std::filesystem::path folder = Root / Target;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / Name, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// Record preceded by Length (32 bits, little-endian), as the private clipboard format
// holds it.
std::string ClipboardBlock(const std::string& Record, uint32_t Length) {
    std::string block;
    for (int i = 0; i < 4; ++i) block += static_cast<char>(Length >> (8 * i));
    return block + Record;
}

std::string Contents(TMemStream& Stream) {
    std::string bytes(static_cast<size_t>(Stream.Size()), '\0');
    Stream.Seek(0);
    Stream.Read(bytes.data(), Stream.Size());
    return bytes;
}

std::string Deflated(const std::string& Data) {
    TMemStream out;
    TDeflateStream deflater(&out, 1);
    deflater.Write(Data.data(), static_cast<int32_t>(Data.size()));
    deflater.Finish();
    return Contents(out);
}

// Reproducible filler: text-like runs for matches, noise for literals.
std::string Filler(size_t Size, uint32_t Seed, bool Noise) {
    std::string bytes;
    for (size_t i = 0; i < Size; ++i) {
        Seed = Seed * 1103515245u + 12345u;
        bytes += Noise ? static_cast<char>(Seed >> 24) : "diagram page layer "[(Seed >> 16) % 19];
    }
    return bytes;
}

void InflateSeeds() {
    // The first byte picks strict (high bit) or lenient reading and the piece size.
    const std::vector<std::pair<std::string, std::string>> data = {
        {"empty", ""},
        {"one-byte", "a"},
        {"text", "The quick brown fox jumps over the lazy dog. The quick brown fox."},
        {"runs", std::string(3000, 'x') + std::string(3000, 'y')},
        {"noise", Filler(2000, 7, true)},
        {"words", Filler(5000, 11, false)},
        {"beyond-window", Filler(70000, 3, false)},
    };
    int mode = 0;
    for (const auto& [name, bytes] : data) {
        WriteSeed("inflate", name, std::string(1, static_cast<char>(mode)) + Deflated(bytes));
        mode = (mode + 0x93) & 0xFF;
    }
    // Block kinds our writer never makes: stored, and fixed codes.
    WriteSeed("inflate", "stored", std::string("\x80\x01\x05\x00\xFA\xFFhello", 11));
    WriteSeed("inflate", "fixed-empty", std::string("\x85\x03\x00", 3));
    WriteSeed("inflate", "fixed-abc", std::string("\x10\x4B\x4C\x4A\x06\x00", 6));
}

// One object of every registered class, with some text where the class has it.
void AddEveryClass(TBaseObjectList& List) {
    for (int code = 1; code < 255; ++code) {
        const TObjectClass* objectClass = TObjectRegistry::Find(static_cast<uint8_t>(code));
        if (objectClass == nullptr) continue;
        std::unique_ptr<TBaseObject> object = objectClass->CreateDefault(nullptr);
        object->Bounds = TRect{code * 1000, 0, code * 1000 + 5000, 4000};
        object->Name = "object " + std::to_string(code);
        if (auto* text = dynamic_cast<TTextObject*>(object.get())) text->SetText("\\Bbold\\b \\Hup\\h\\nline");
        List.Add(std::move(object));
    }
}

std::string Saved(const TDiagramContainer& Document) {
    TMemStream out;
    Document.SaveToStream(out);
    return Contents(out);
}

void DiagramSeeds() {
    TDiagramContainer document;
    document.NewDocument();
    const std::string newDocument = Saved(document);
    WriteSeed("diagram", "new-document", newDocument);
    AddEveryClass(*document[0]->Items(0));
    const std::string everyClass = Saved(document);
    WriteSeed("diagram", "every-class", everyClass);
    document.FontName = "Courier New";
    document.FontSize = 12;
    auto* second = new TDiagramPage;
    document.Add(second);
    second->InitPage(document[0]);
    second->Title = "Second";
    second->Add(new TDiagramLayer);
    second->Items(1)->LayerTag = 5;
    AddEveryClass(*second->Items(1));
    AddEveryClass(*document.StencilLayer);
    const std::string file = Saved(document);
    WriteSeed("diagram", "two-pages-and-stencil", file);
    // Glyphport opens the same files, and the viewers' plug-ins every diagram seed.
    WriteSeed("glyphport", "two-pages-and-stencil", file);
    WriteSeed("glyphport", "new-document", newDocument);
    for (const char* viewer : {"pixbuf", "qtimage"}) {
        WriteSeed(viewer, "two-pages-and-stencil", file);
        WriteSeed(viewer, "new-document", newDocument);
        WriteSeed(viewer, "every-class", everyClass);
    }
    // Older versions take other paths through the text and connector readers.
    for (int version : {0, 4, 7, 8, 10}) {
        std::string old = file;
        old[4] = static_cast<char>(version);
        WriteSeed("diagram", "two-pages-version-" + std::to_string(version), old);
    }

    TDiagramLayer layer;
    AddEveryClass(layer);
    layer.SelectAll();
    TMemStream all;
    layer.SaveSelection(all);
    WriteSeed("selection", "every-class", Contents(all));
    layer.DeselectAll();
    for (int32_t i = 0; i < layer.Count(); i += 2) layer.Items(i)->Selected = true;
    TMemStream some;
    layer.SaveSelection(some);
    WriteSeed("selection", "every-other", Contents(some));
    TMemStream none;
    layer.DeselectAll();
    layer.SaveSelection(none);
    WriteSeed("selection", "empty", Contents(none));
    // The same records as the clipboard carries them, and blocks whose length lies.
    for (const auto& [name, record] : {std::pair{"every-class", Contents(all)}, std::pair{"every-other", Contents(some)},
                                       std::pair{"empty", Contents(none)}})
        WriteSeed("clipboard", name, ClipboardBlock(record, uint32_t(record.size())));
    WriteSeed("clipboard", "length-beyond-block", ClipboardBlock(Contents(some), 0xFFFFFFF0u));
    WriteSeed("clipboard", "length-short-of-record", ClipboardBlock(Contents(all), 40));
    WriteSeed("clipboard", "no-length", std::string("\x07\x00", 2));
}

void TextSeeds() {
    // Alignment, vertical alignment and the margin (two bytes) come first.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"plain", std::string("\x00\x00\x6F\x00", 4) + "Plain text"},
        {"styles", std::string("\x01\xFF\x00\x00", 4) + "\\Bbold\\b \\Iitalic\\i \\Uunder\\u \\Oover\\o"},
        {"scripts", std::string("\x02\x01\x10\x00", 4) + "x\\H2\\h + y\\L1\\l \\H\\Hdeep\\h\\h"},
        {"fonts", std::string("\x03\x00\x00\x00", 4) + "\\Sabc\\s \\\"Courier New\"mono \\24big \\8small"},
        {"colour", std::string("\xFF\x00\x00\x00", 4) + "\\CFF0000red \\C00ff00green"},
        {"pages", std::string("\x00\x00\x00\x00", 4) + "Page \\p of \\P\\nnext line\\n\\n"},
        {"note", std::string("\x00\x00\x00\x00", 4) + "Shown\\NHidden note"},
        {"link", std::string("\x00\x00\x00\x00", 4) + "Link\\Ahttp://example.org"},
        {"literals", std::string("\x00\x00\x00\x00", 4) + "back\\\\slash \\xyz \\"},
        {"long-line", std::string("\x01\x01\x00\x00", 4) + Filler(600, 5, false)},
    };
    for (const auto& [name, bytes] : texts) WriteSeed("text", name, bytes);
}

void PaletteSeeds() {
#if __has_include("model/TemplateObjects.h")
    TTemplateSheet sheet;
    TMemStream empty;
    sheet.SaveToStream(empty);
    WriteSeed("palette", "empty", Contents(empty));
    sheet.LoadDefaults();
    TMemStream defaults;
    sheet.SaveToStream(defaults);
    WriteSeed("palette", "defaults", Contents(defaults));
    sheet.Clear();
    AddEveryClass(sheet);
    TMemStream every;
    sheet.SaveToStream(every);
    WriteSeed("palette", "every-class", Contents(every));
#endif
}

void PictureSeeds() {
#if __has_include("imaging/PNGLoader.h")
    // Each pixel format the writer takes, small, as PNG and as MNG.
    for (TLinearPixelFormat format : {lpfIndexed8, lpfGray16, lpfBGR24}) {
        TLinearBitmap bitmap(5, 3, format);
        for (int64_t i = 0; i < bitmap.Size; ++i) bitmap.Map[i] = static_cast<uint8_t>(i * 37);
        for (const char* ext : {"png", "mng"}) {
            TMemStream out;
            PNGLoader().SaveToStream(out, ext, bitmap);
            WriteSeed("png", "format-" + std::to_string(format) + "." + ext, Contents(out));
        }
    }
    // The BMP stream form of every pixel format, odd widths so that rows are padded.
    for (TLinearPixelFormat format : {lpfIndexed8, lpfGray16, lpfBGR24, lpfBGRX32}) {
        TLinearBitmap bitmap(5, 3, format);
        for (int64_t i = 0; i < bitmap.Size; ++i) bitmap.Map[i] = static_cast<uint8_t>(i * 37);
        if (format == lpfIndexed8) bitmap.CopyPaletteFrom(nullptr);
        TMemStream out;
        WriteBitmapFile(out, bitmap);
        WriteSeed("bmp", "format-" + std::to_string(format), Contents(out));
    }
#endif
}

void MetafileSeeds() {
#if __has_include("platform/MetafileRecorder.h")
    TMetafileCanvas canvas(40, 30);
    canvas.Rectangle(1, 1, 20, 15);
    canvas.Ellipse(10, 5, 38, 28);
    const TPoint corners[] = {{0, 0}, {39, 5}, {20, 29}};
    canvas.Polygon(corners);
    canvas.Polyline(corners);
    canvas.MoveTo(0, 29);
    canvas.LineTo(39, 0);
    canvas.TextOut(2, 20, "Text");
    TMetafile picture = canvas.EndRecording();
    const std::vector<uint8_t>& emf = picture.Data();
    WriteSeed("emf", "figures", std::string(emf.begin(), emf.end()));
    picture.Enhanced = false;
    const std::vector<uint8_t> wmf = picture.SaveToBytes();
    WriteSeed("wmf", "figures-placeable", std::string(wmf.begin(), wmf.end()));
    // The same records without the 22-byte placeable header.
    WriteSeed("wmf", "figures-plain", std::string(wmf.begin() + 22, wmf.end()));
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    Root = argv[1];
    fuzz::RegisterObjectClasses();
    // The metafile recorder measures its text.
    fuzz::StartOffscreenApplication();
    InflateSeeds();
    DiagramSeeds();
    TextSeeds();
    PaletteSeeds();
    PictureSeeds();
    MetafileSeeds();
    return 0;
}
