/*
 * Codecs declare what they handle through filter strings: the default CanLoad and CanSave search
 * them for an extension, and the registry returns the first codec in its list that accepts. The
 * default stream operations pass through a temporary file to the file operations, and the default
 * file operations open a stream and call the stream ones, so a codec that overrides neither side
 * of a pair would recurse without end. The registry also splits, sorts and rejoins the same filter
 * strings for file dialogs.
 */
#include "imaging/BitmapLoaders.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "core/PrivateTemporaryFile.h"
#include "core/Streams.h"
#include "core/StrictOff.h"

namespace vellumix {

const char* const SErrorInBitmapData = "Error in bitmap data";
const char* const SUnsupportedFileFormat = "Unsupported file format";

void RegisterStandardCodecs(TBitmapLoaders& Loaders);  // StandardCodecs.cpp

namespace {

// A stream copied into a temporary file never grows past this.
constexpr int32_t MaxTemporaryFileSize = 104857600;

std::string LowerCase(std::string Text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 are where char is signed.
    for (char& c : Text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return Text;
}

// Description and pattern pairs of every filter, each kept with its "|" inside, sorted
// without regard to case.
std::vector<std::string> SortedFilterPairs(const std::vector<std::string>& Filters) {
    std::vector<std::string> pairs;
    for (const std::string& filter : Filters) {
        size_t start = 0;
        while (start < filter.size()) {
            // The first bar separates description from pattern and the next one ends the pair:
            // "A|*.a|B|*.b" gives "A|*.a", then goes on at index 6. A last description without a
            // pattern is kept as it stands.
            size_t bar = filter.find('|', start);
            if (bar == std::string::npos) {
                pairs.push_back(filter.substr(start));
                break;
            }
            size_t end = filter.find('|', bar + 1);
            if (end == std::string::npos) end = filter.size();
            pairs.push_back(filter.substr(start, end - start));
            start = end + 1;
        }
    }
    // The stable sort keeps pairs that differ only in case in registration order.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const std::string& a, const std::string& b) { return LowerCase(a) < LowerCase(b); });
    return pairs;
}

std::string Join(const std::vector<std::string>& Parts, const char* Separator) {
    std::string text;
    for (size_t i = 0; i < Parts.size(); ++i) {
        if (i > 0) text += Separator;
        text += Parts[i];
    }
    return text;
}

bool IsExtensionChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

std::string UpperCaseExt(std::string Ext) {
    for (char& c : Ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Ext;
}

std::vector<std::string> FilterExtensions(const std::string& Filter) {
    const std::string upper = UpperCaseExt(Filter);
    std::vector<std::string> result;
    // The search goes on behind the extension just taken, so "*.jpg;*.JPG;*.png" yields JPG and
    // PNG.
    for (size_t at = upper.find("*."); at != std::string::npos; at = upper.find("*.", at)) {
        at += 2;
        size_t end = at;
        while (end < upper.size() && IsExtensionChar(upper[end])) ++end;
        std::string ext = upper.substr(at, end - at);
        if (std::find(result.begin(), result.end(), ext) == result.end()) result.push_back(std::move(ext));
        at = end;
    }
    return result;
}

// An empty extension is refused because "*." alone would be found in any filter that has a
// pattern. A codec that keeps the empty default filter accepts nothing here.
bool TBitmapLoader::CanLoad(const std::string& Ext) const {
    return !Ext.empty() && UpperCaseExt(GetLoadFilter()).find("*." + UpperCaseExt(Ext)) != std::string::npos;
}

bool TBitmapLoader::CanSave(const std::string& Ext) const {
    return !Ext.empty() && UpperCaseExt(GetSaveFilter()).find("*." + UpperCaseExt(Ext)) != std::string::npos;
}

std::string TBitmapLoader::GetLoadFilter() const { return {}; }

// Saving is assumed wherever loading is offered, so a codec that can only load has to override
// this or CanSave.
std::string TBitmapLoader::GetSaveFilter() const { return GetLoadFilter(); }

// The inner block ends before LoadFromFile, so the written file is closed by the time it is opened
// again by name. The temporary itself lives until the codec has finished.
void TBitmapLoader::LoadFromStream(TBaseStream& Stream, const std::string& Ext, TLinearBitmap& Bitmap) {
    const TPrivateTemporaryFile temporary("picture." + Ext);
    {
        TFileStream file(temporary.Path(), sfWrite | sfCreate | sfShareRead);
        TStrictOff relaxed(Stream);
        Stream.CopyTo(&file, MaxTemporaryFileSize);
    }
    LoadFromFile(temporary.Path(), Ext, Bitmap);
}

void TBitmapLoader::SaveToStream(TBaseStream& Stream, const std::string& Ext, const TLinearBitmap& Bitmap) {
    const TPrivateTemporaryFile temporary("picture." + Ext);
    { TFileStream created(temporary.Path(), sfWrite | sfCreate); }
    // The file already exists, empty and closed, when the codec opens it by name. It is reopened
    // for reading only after the codec has returned.
    SaveToFile(temporary.Path(), Ext, Bitmap);
    TFileStream file(temporary.Path(), sfRead | sfShareRead);
    Stream.CopyFrom(file);
}

void TBitmapLoader::LoadFromFile(const std::string& FileName, const std::string& Ext, TLinearBitmap& Bitmap) {
    TFileStream file(FileName, sfRead | sfShareRead);
    LoadFromStream(file, Ext, Bitmap);
}

void TBitmapLoader::SaveToFile(const std::string& FileName, const std::string& Ext, const TLinearBitmap& Bitmap) {
    TFileStream file(FileName, sfRead | sfWrite | sfCreate);
    SaveToStream(file, Ext, Bitmap);
}

// Duplicates are not filtered: a codec added twice is listed twice, and one Remove takes out both
// entries.
void TBitmapLoaders::Add(TBitmapLoader* Loader) { Items.push_back(Loader); }

void TBitmapLoaders::Remove(TBitmapLoader* Loader) { std::erase(Items, Loader); }

// A missing codec is reported by an exception, so the reference returned refers to a registered
// codec and callers need no null check.
TBitmapLoader& TBitmapLoaders::FindLoader(const std::string& Ext) const {
    const std::string ext = UpperCaseExt(Ext);
    for (TBitmapLoader* loader : Items)
        if (loader->CanLoad(ext)) return *loader;
    throw EUnsupportedFileFormat("Unsupported file format: " + ext);
}

TBitmapLoader& TBitmapLoaders::FindSaver(const std::string& Ext) const {
    const std::string ext = UpperCaseExt(Ext);
    for (TBitmapLoader* loader : Items)
        if (loader->CanSave(ext)) return *loader;
    throw EUnsupportedFileFormat("Unsupported file format: " + ext);
}

// The result starts inside the first entry's description, after the caller's opening bracket. A
// single filter "PNG|*.png" gives "*.png)|*.png|PNG|*.png|". Codecs with an empty filter add no
// pair.
std::string TBitmapLoaders::GetLoadFilter() const {
    std::vector<std::string> filters;
    for (const TBitmapLoader* loader : Items) filters.push_back(loader->GetLoadFilter());
    const std::string pairs = Join(SortedFilterPairs(filters), "|") + "|";

    std::string list;
    for (const std::string& ext : FilterExtensions(pairs)) list += "*." + LowerCase(ext) + ";";
    // Drops the last ";". The test matters because pop_back on an empty string is undefined.
    if (!list.empty()) list.pop_back();
    return list + ")|" + list + "|" + pairs;
}

std::string TBitmapLoaders::GetSaveFilter() const {
    std::vector<std::string> filters;
    for (const TBitmapLoader* loader : Items) filters.push_back(loader->GetSaveFilter());
    return Join(SortedFilterPairs(filters), "|");
}

// The registry is built once, on the first call, so it can be used even while other static objects
// are being initialised.
TBitmapLoaders& BitmapLoaders() {
    static TBitmapLoaders loaders = [] {
        TBitmapLoaders standard;
        RegisterStandardCodecs(standard);
        return standard;
    }();
    return loaders;
}

// Going through BitmapLoaders() puts the standard codecs in the list first, so they win any
// extension that a codec added here shares with them.
void RegisterBitmapLoader(TBitmapLoader* Loader) { BitmapLoaders().Add(Loader); }

void UnregisterBitmapLoader(TBitmapLoader* Loader) { BitmapLoaders().Remove(Loader); }

}  // namespace vellumix
