#pragma once
// Image codecs and the registry that picks one by file extension.
#include <string>
#include <vector>

#include "core/Streams.h"
#include "imaging/LinarBitmap.h"

namespace vellumix {

extern const char* const SErrorInBitmapData;     // "Error in bitmap data"
extern const char* const SUnsupportedFileFormat; // "Unsupported file format"

// A codec. Each has to implement only the stream or only the file operations: the
// defaults of the other pair go through a temporary file or a file stream.
class TBitmapLoader {
public:
    virtual ~TBitmapLoader() = default;

    // Ext is an extension without the dot; the registry passes it upper-cased.
    virtual bool CanLoad(const std::string& Ext) const;
    virtual bool CanSave(const std::string& Ext) const;
    // File-dialog filters: description and pattern pairs separated by "|".
    virtual std::string GetLoadFilter() const;
    virtual std::string GetSaveFilter() const;
    virtual void LoadFromStream(TBaseStream& Stream, const std::string& Ext, TLinearBitmap& Bitmap);
    virtual void SaveToStream(TBaseStream& Stream, const std::string& Ext, const TLinearBitmap& Bitmap);
    virtual void LoadFromFile(const std::string& FileName, const std::string& Ext, TLinearBitmap& Bitmap);
    virtual void SaveToFile(const std::string& FileName, const std::string& Ext, const TLinearBitmap& Bitmap);
};

// Registered codecs in registration order, which decides who wins an extension that two
// codecs accept. The registry does not own them.
class TBitmapLoaders {
public:
    void Add(TBitmapLoader* Loader);
    void Remove(TBitmapLoader* Loader);
    int Count() const { return static_cast<int>(Items.size()); }
    TBitmapLoader* operator[](int Index) const { return Items[static_cast<size_t>(Index)]; }

    TBitmapLoader& FindLoader(const std::string& Ext) const;
    TBitmapLoader& FindSaver(const std::string& Ext) const;
    // The first entry offers every known extension at once; the caller puts
    // "Known image formats (" in front of it.
    std::string GetLoadFilter() const;
    std::string GetSaveFilter() const;

private:
    std::vector<TBitmapLoader*> Items;
};

// The program-wide registry, with the program's own codecs registered on first use.
TBitmapLoaders& BitmapLoaders();
void RegisterBitmapLoader(TBitmapLoader* Loader);
void UnregisterBitmapLoader(TBitmapLoader* Loader);

// Upper-cases ASCII letters, as extensions are compared.
std::string UpperCaseExt(std::string Ext);

// Every "*." pattern of a filter: the run of letters, digits and "_" after it, upper-cased,
// each once, in order of first appearance.
std::vector<std::string> FilterExtensions(const std::string& Filter);

}  // namespace vellumix
