/*
 * Loads image plug-ins from a folder, registers the extensions they can read, and passes each load
 * or save to the first library whose filter lists the extension. On loading, the plug-in fills a
 * TImageContainer, RecordToBitmap copies it into a bitmap, and the plug-in then gets the record
 * back to free before any colour conversion. Pointers received from a plug-in are read through
 * CopyForeign, which has the kernel do the copying. Libraries keeps the handles open for as long
 * as its function pointers may be called; the destructor closes them.
 */
#include "imaging/ImageDLLLoader.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "imaging/LinearGraphic.h"
#include "platform/Picture.h"

namespace vellumix {

namespace {

// dlsym matches names exactly, so a plug-in has to export precisely these strings to be found.
constexpr const char* LoadImageName = "?LibLoadImage@@YGHPAD0PAUTImageContainer@@@Z";
constexpr const char* SaveImageName = "?LibSaveImage@@YGHPAD0PAUTImageContainer@@@Z";
constexpr const char* FreeImageName = "?LibFreeImage@@YGHPAUTImageContainer@@@Z";
constexpr const char* LoadFilterName = "?LibGetLoadFilter@@YGPADXZ";
constexpr const char* SaveFilterName = "?LibGetSaveFilter@@YGPADXZ";
// Includes the terminator, so 259 characters of an extension fit.
constexpr size_t ExtBufferSize = 260;
constexpr size_t MaxColorSpaceLength = 64;

// Copies memory a plug-in handed over without trusting that it is there: the kernel
// reports unmapped pages instead of the process faulting on them.
bool CopyForeign(void* To, const void* From, size_t Count) {
    // An empty range succeeds even with a null pointer, so this test has to precede the next one.
    if (Count == 0) return true;
    if (From == nullptr) return false;
    iovec local{To, Count};
    iovec remote{const_cast<void*>(From), Count};
    // The process reads its own memory through the kernel, which answers a bad address with an
    // error or a short count. A short count is a failure too, although part of To is then already
    // written.
    const ssize_t copied = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    if (copied == ssize_t(Count)) return true;
    if (copied < 0 && (errno == ENOSYS || errno == EPERM)) {  // a kernel that forbids it
        std::memcpy(To, From, Count);
        return true;
    }
    return false;
}

// Whether every page of the range is mapped, asked before memory is taken for a copy of it.
bool Mapped(const void* From, size_t Count) {
    if (From == nullptr) return Count == 0;
    const long page = sysconf(_SC_PAGESIZE);
    // msync wants a page-aligned start and fails when part of the range is unmapped. With
    // 4096-byte pages, address 5000 and 100 bytes become start 4096 and length 1004. The test end
    // >= start below rejects a count that wraps past the top of the address space.
    const auto start = reinterpret_cast<uintptr_t>(From) / uintptr_t(page) * uintptr_t(page);
    const auto end = reinterpret_cast<uintptr_t>(From) + Count;
    return end >= start && msync(reinterpret_cast<void*>(start), end - start, MS_ASYNC) == 0;
}

// A C string of a plug-in, at most Limit characters.
std::string ForeignText(const char* Text, size_t Limit) {
    std::string result;
    if (Text == nullptr) return result;
    char piece[16];
    while (result.size() < Limit) {
        // Byte by byte near the end of a page, in pieces elsewhere.
        const auto address = reinterpret_cast<uintptr_t>(Text + result.size());
        // No piece crosses a 4096-byte boundary, so a string that ends just before an unmapped
        // page is still read whole: at page offset 4090 only 6 bytes are asked for.
        const size_t toPageEnd = 4096 - (address % 4096);
        const size_t n = std::min({sizeof piece, toPageEnd, Limit - result.size()});
        // When memory becomes unreadable, the text gathered so far is returned instead of an
        // error.
        if (!CopyForeign(piece, Text + result.size(), n)) break;
        const size_t length = strnlen(piece, n);
        result.append(piece, length);
        if (length < n) break;
    }
    return result;
}

// The graphic class plug-in extensions are registered with: a linear graphic (it loads
// by extension through the registry) of its own, so that a host takes out what it added.
class TPluginGraphic : public TLinearGraphic {
public:
    static const TGraphicClass Class;
    const TGraphicClass& GraphicClass() const override { return Class; }
};
const TGraphicClass TPluginGraphic::Class = {"TLinearGraphic",
                                             [] { return std::unique_ptr<TGraphic>(new TPluginGraphic); }};

// Callers rule out 0, which means success. Codes without a text of their own are put into
// OtherFormat.
[[noreturn]] void RaiseResult(int32_t Code, const char* OtherFormat) {
    switch (Code) {
        case 2: throw Exception("Unable to open file");
        case 3: throw Exception(SErrorInBitmapData);
        case 4: throw Exception(SUnsupportedPixelFormat);
        case 5: throw Exception("Unable to close file");
        default: throw Exception(FormatMessage(OtherFormat, Code));
    }
}

std::string JoinFilters(const std::vector<std::string>& Filters) {
    std::string joined;
    for (const std::string& filter : Filters) {
        // A filter that already ends in a bar gets no second one, since an empty field would shift
        // the pairs of description and pattern after it.
        if (!joined.empty() && joined.back() != '|') joined += '|';
        joined += filter;
    }
    return joined;
}

bool Lists(const std::string& Filter, const std::string& Ext) {
    return UpperCaseExt(Filter).find("*." + UpperCaseExt(Ext)) != std::string::npos;
}

// The plug-in takes a plain char pointer, so it gets a writable copy. Copying one byte less than
// the zeroed buffer holds keeps a terminator even when a long extension is cut.
struct TExtBuffer {
    char Text[ExtBufferSize] = {};
    explicit TExtBuffer(const std::string& Ext) { std::strncpy(Text, Ext.c_str(), ExtBufferSize - 1); }
};

}  // namespace

TImageDLLLoader::~TImageDLLLoader() {
    // The plug-in formats are withdrawn before the libraries behind them are closed.
    if (!Libraries.empty()) TPicture::UnregisterGraphicClass(TPluginGraphic::Class);
    for (TImageDLLInfo& library : Libraries) dlclose(library.Handle);
}

bool TImageDLLLoader::AddPlugins(const std::string& Folder) {
    std::vector<std::string> files;
    std::error_code error;
    // With the error_code argument, a folder that cannot be opened gives an empty loop instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(Folder, error)) {
        std::error_code kind;
        if (entry.is_directory(kind) || entry.path().extension() != ".so") continue;
        files.push_back(entry.path().string());
    }
    // Directory order is unspecified. Sorting makes the load order repeatable, and that order
    // decides which plug-in serves an extension claimed by two.
    std::sort(files.begin(), files.end());
    bool added = false;
    for (const std::string& file : files) {
        // RTLD_NOW makes a library with unresolved symbols fail here rather than in the middle of
        // a call; RTLD_LOCAL keeps the equal export names of several plug-ins from resolving to
        // one another.
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) continue;
        TImageDLLInfo info;
        info.Handle = handle;
        info.LibLoadImage = reinterpret_cast<TLibLoadImage>(dlsym(handle, LoadImageName));
        info.LibSaveImage = reinterpret_cast<TLibSaveImage>(dlsym(handle, SaveImageName));
        info.LibFreeImage = reinterpret_cast<TLibFreeImage>(dlsym(handle, FreeImageName));
        // The free function is required because LoadFromFile hands each record it received back
        // through it. A rejected library is closed at once, as the destructor only knows those in
        // Libraries.
        if (info.LibFreeImage == nullptr || (info.LibLoadImage == nullptr && info.LibSaveImage == nullptr)) {
            dlclose(handle);
            continue;
        }
        // Both filter functions are optional. Without one the filter stays empty, and the library
        // is then not chosen for that direction.
        if (auto load = reinterpret_cast<TLibGetFilter>(dlsym(handle, LoadFilterName)))
            info.LoadFilter = ForeignText(load(), 65536);
        if (auto save = reinterpret_cast<TLibGetFilter>(dlsym(handle, SaveFilterName)))
            info.SaveFilter = ForeignText(save(), 65536);
        for (const std::string& ext : FilterExtensions(info.LoadFilter))
            if (!ext.empty()) TPicture::RegisterFileFormat(ext, ext, TPluginGraphic::Class);
        Libraries.push_back(std::move(info));
        added = true;
    }
    return added;
}

std::string TImageDLLLoader::GetLoadFilter() const {
    std::vector<std::string> filters;
    // A filter whose load function is absent is left out, because LoadFromFile would pass over
    // that library as well.
    for (const TImageDLLInfo& library : Libraries)
        if (library.LibLoadImage != nullptr && !library.LoadFilter.empty()) filters.push_back(library.LoadFilter);
    return JoinFilters(filters);
}

std::string TImageDLLLoader::GetSaveFilter() const {
    std::vector<std::string> filters;
    for (const TImageDLLInfo& library : Libraries)
        if (library.LibSaveImage != nullptr && !library.SaveFilter.empty()) filters.push_back(library.SaveFilter);
    return JoinFilters(filters);
}

void RecordToBitmap(const TImageContainer& Record, TLinearBitmap& Bitmap) {
    // The low four bits count the channels and the next four give the layout: 0x13 is three
    // channels in separate planes, 0x03 three interleaved ones.
    const int32_t channels = Record.PixelType & 0x0F;
    const int32_t kind = (Record.PixelType >> 4) & 0x0F;
    if (channels == 0) throw ELinearBitmap("Unsupported bitmap format");
    TLinearPixelFormat format;
    // 0x21 also has a channel count of 1, so it must be tested before the general one-channel
    // case.
    if (Record.PixelType == 0x21) format = lpfGray16;
    else if (channels == 1) format = lpfIndexed8;
    else if (Record.PixelType == 0x03) format = lpfBGR24;
    else if (Record.PixelType == 0x04) format = lpfBGRX32;
    else if (kind == 1 && channels >= 2) format = lpfBGR24;
    else throw ELinearBitmap(SUnsupportedPixelFormat);
    if (Record.Width <= 0 || Record.Height <= 0 || int64_t(Record.Width) * Record.Height > MaxBitmapPixels)
        throw ELinearBitmap(SInvalidBitmapSize);

    const bool planar = kind == 1 && channels >= 2;
    // Planes after the third are not read, so they are not counted either: 100 x 50 of type 0x14
    // needs 15000 bytes, not 20000.
    const int64_t bytes = planar ? int64_t(Record.Width) * Record.Height * std::min(channels, 3)
                                 : int64_t(Record.Width) * Record.Height * (format == lpfGray16 ? 2 : channels);
    // Up to this check Bitmap is untouched; once New has run, a failing copy leaves it incomplete.
    if (!Mapped(Record.Pixels, size_t(bytes))) throw Exception(SErrorInBitmapData);

    Bitmap.New(Record.Width, Record.Height, format);
    if (!planar) {
        if (!CopyForeign(Bitmap.Map.get(), Record.Pixels, size_t(Bitmap.Size))) throw Exception(SErrorInBitmapData);
    } else {
        // With only two planes nothing writes the third byte of a pixel, so it has to be zero
        // beforehand.
        Bitmap.Fill(0);
        const size_t planeSize = size_t(Record.Width) * size_t(Record.Height);
        std::vector<uint8_t> plane(planeSize);
        for (int32_t k = 0; k < std::min(channels, 3); ++k) {
            if (!CopyForeign(plane.data(), static_cast<const uint8_t*>(Record.Pixels) + planeSize * size_t(k), planeSize))
                throw Exception(SErrorInBitmapData);
            // Plane k supplies byte k of each pixel: value 5 of plane 1 goes to byte 16.
            for (size_t i = 0; i < planeSize; ++i) Bitmap.Map[3 * i + size_t(k)] = plane[i];
        }
    }
    if (format == lpfIndexed8) {
        // Sets the palette used when the record brings none; otherwise the record's own is copied
        // over it.
        Bitmap.CopyPaletteFrom(nullptr);
        if (Record.Palette != nullptr && !CopyForeign(Bitmap.Palette.get(), Record.Palette, PaletteBytes))
            throw Exception(SErrorInBitmapData);
    }
    // The fourth byte is dropped, so callers receive 8-bit indexed, 16-bit grey or 24-bit bitmaps
    // only.
    if (format == lpfBGRX32) Bitmap.ConvertPixelFormat(lpfBGR24);
}

void TImageDLLLoader::LoadFromFile(const std::string& FileName, const std::string& Ext, TLinearBitmap& Bitmap) {
    auto library = std::find_if(Libraries.begin(), Libraries.end(), [&](const TImageDLLInfo& l) {
        return l.LibLoadImage != nullptr && Lists(l.LoadFilter, Ext);
    });
    if (library == Libraries.end()) throw ELinearBitmap(SUnsupportedFileFormat);
    char empty[1] = {0};
    TImageContainer record{};
    // A plug-in that sets no colour space thus leaves a readable, terminated string for
    // ForeignText.
    record.ColorSpace = empty;
    TExtBuffer ext(Ext);
    std::string name = FileName;
    const int32_t result = library->LibLoadImage(name.data(), ext.Text, &record);
    if (result != 0) RaiseResult(result, "Error in bitmap data: %d");
    std::string colorSpace;
    // The record has to go back to the plug-in whether or not copying succeeds, and only once. The
    // colour space name is copied inside the block because its memory may be gone after the free
    // call.
    try {
        RecordToBitmap(record, Bitmap);
        colorSpace = ForeignText(record.ColorSpace, MaxColorSpaceLength);
    } catch (...) {
        library->LibFreeImage(&record);
        throw;
    }
    library->LibFreeImage(&record);
    if (colorSpace == "YCbCr") ConvertFromYCbCr(Bitmap);
    else if (colorSpace == "Lab") ConvertFromLab(Bitmap);
    const int32_t channels = record.PixelType & 0x0F;
    // Raised last, when Bitmap already holds the three channels, so a caller that catches it can
    // still use the picture.
    if (channels > 3)
        throw ELinearBitmap(FormatMessage("The image contains %d color planes, only 3 were loaded", channels));
}

void TImageDLLLoader::SaveToFile(const std::string& FileName, const std::string& Ext, const TLinearBitmap& Bitmap) {
    auto library = std::find_if(Libraries.begin(), Libraries.end(), [&](const TImageDLLInfo& l) {
        return l.LibSaveImage != nullptr && Lists(l.SaveFilter, Ext);
    });
    if (library == Libraries.end()) throw ELinearBitmap(SUnsupportedFileFormat);
    char empty[1] = {0};
    TImageContainer record{};
    // The types 1 and 3 are the ones RecordToBitmap reads back as indexed and 24-bit; other
    // formats are refused before the plug-in is called.
    if (Bitmap.PixelFormat == lpfIndexed8) {
        record.PixelType = 1;
        record.Palette = Bitmap.Palette.get();
    } else if (Bitmap.PixelFormat == lpfBGR24) {
        record.PixelType = 3;
    } else {
        throw ELinearBitmap(SUnsupportedPixelFormat);
    }
    record.Width = Bitmap.Width;
    record.Height = Bitmap.Height;
    record.BytesPerLine = Bitmap.BytesPerLine;
    record.Pixels = Bitmap.Map.get();  // lent: the plug-in frees nothing of it
    record.ColorSpace = empty;
    TExtBuffer ext(Ext);
    std::string name = FileName;
    const int32_t result = library->LibSaveImage(name.data(), ext.Text, &record);
    if (result != 0) RaiseResult(result, "Error writing image file: %d");
}

TImageDLLLoader& ImageDLLLoader() {
    // Created at the first call and destroyed at normal program exit, which is when the plug-ins
    // are unloaded.
    static TImageDLLLoader loader;
    return loader;
}

}  // namespace vellumix
