/*
 * Lets a picture hold one graphic of whatever class suits the file it came from. A table shared by
 * the whole program links file extensions to graphic classes; loading looks up the class there,
 * creates an object and has it read the file. Sizes, drawing and saving are passed on to the held
 * graphic, and without one the sizes are 0 and the other two do nothing.
 */
#include "platform/Picture.h"

#include <algorithm>

#include "core/Streams.h"

namespace vellumix {

const char* const SUnknownExtension = "Unknown picture file extension (.%s)";

namespace {

std::vector<TFileFormat>& Formats() {
    // Created on first use, so formats can be registered from static initialisers in other source
    // files whatever order they run in.
    static std::vector<TFileFormat> formats;
    return formats;
}

bool SameExt(const std::string& A, const std::string& B) {
    return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](char A, char B) {
        // Folds only A to Z, so the result does not depend on the locale.
        auto lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
        return lower(A) == lower(B);
    });
}

// The text after the last dot of the file's own name, empty without one.
std::string ExtensionOf(const std::string& FileName) {
    const size_t dot = FileName.rfind('.');
    if (dot == std::string::npos) return {};
    const size_t slash = FileName.find_last_of("/\\");
    // The dot belongs to a folder: "dir.v2/readme" has no extension.
    if (slash != std::string::npos && slash > dot) return {};
    return FileName.substr(dot + 1);
}

std::unique_ptr<TGraphic> CopyOf(const TGraphic& Source) {
    // The new object gets the class of the source, not just its base, before it takes over the
    // content.
    std::unique_ptr<TGraphic> copy = Source.GraphicClass().Create();
    copy->Assign(&Source);
    return copy;
}

}  // namespace

void TGraphic::LoadFromFile(const std::string& FileName) {
    TFileStream file(FileName, sfRead | sfShareRead);
    LoadFromStream(file);
}

void TGraphic::SaveToFile(const std::string& FileName) const {
    TFileStream file(FileName, sfRead | sfWrite | sfCreate);
    SaveToStream(file);
}

int32_t TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }

int32_t TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

void TPicture::Draw(TCanvas& Canvas, const TRect& Rect) const {
    if (FGraphic) FGraphic->Draw(Canvas, Rect);
}

void TPicture::LoadFromFile(const std::string& FileName) {
    const std::string ext = ExtensionOf(FileName);
    const TGraphicClass* graphicClass = FindGraphicClass(ext);
    if (graphicClass == nullptr) throw EInvalidGraphic(FormatMessage(SUnknownExtension, ext.c_str()));
    std::unique_ptr<TGraphic> graphic = graphicClass->Create();
    graphic->LoadFromFile(FileName);
    // Replaced only after loading has succeeded; if anything above throws, the picture keeps its
    // old graphic.
    FGraphic = std::move(graphic);
}

void TPicture::SaveToFile(const std::string& FileName) const {
    // The extension is not looked up here: the held graphic does the writing, whatever the file is
    // called.
    if (FGraphic) FGraphic->SaveToFile(FileName);
}

void TPicture::Assign(const TAssignObject* Source) {
    if (Source == nullptr) {
        FGraphic.reset();
    } else if (const auto* picture = dynamic_cast<const TPicture*>(Source)) {
        // Assigning a picture to itself changes nothing, and an empty source empties this one.
        // Otherwise the copy is complete before the old graphic goes.
        if (picture != this) FGraphic = picture->FGraphic ? CopyOf(*picture->FGraphic) : nullptr;
    } else if (const auto* graphic = dynamic_cast<const TGraphic*>(Source)) {
        if (graphic != FGraphic.get()) FGraphic = CopyOf(*graphic);
    } else {
        TAssignObject::Assign(Source);
    }
}

void TPicture::RegisterFileFormat(const std::string& Ext, const std::string& Description,
                                  const TGraphicClass& Class) {
    // Only the address of the class is stored, so it must stay alive until it is unregistered.
    Formats().push_back({Ext, Description, &Class});
}

void TPicture::UnregisterGraphicClass(const TGraphicClass& Class) {
    // Matches by address and drops every extension registered for the class.
    std::erase_if(Formats(), [&Class](const TFileFormat& Format) { return Format.Class == &Class; });
}

std::vector<TFileFormat> TPicture::FileFormats() { return Formats(); }

const TGraphicClass* TPicture::FindGraphicClass(const std::string& Ext) {
    const std::vector<TFileFormat>& formats = Formats();
    // Searched from the newest entry back, so a later registration overrides an earlier one for
    // the same extension, and removing it brings the earlier one back.
    for (auto format = formats.rbegin(); format != formats.rend(); ++format)
        if (SameExt(format->Ext, Ext)) return format->Class;
    return nullptr;
}

}  // namespace vellumix
