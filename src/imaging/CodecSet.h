#pragma once
// A registry of codec objects of its own, for a thread that reads pictures while the
// user-interface thread may use the program's shared codecs. Codecs keep state from one
// file to the next and take no locks, so no object of this set is ever one of theirs.
#include <memory>
#include <string>
#include <vector>

#include "imaging/BitmapLoaders.h"

namespace vellumix {

class TCodecSet {
public:
    // Fresh instances of the program's own codecs, in the shared registry's order. The icon
    // codec starts with the shared one's transparent colour and never asks which image to
    // take. The plug-in host is the one exception: it is shared because its libraries are
    // loaded once per process, and it keeps no state between loads.
    TCodecSet();
    TCodecSet(const TCodecSet&) = delete;
    TCodecSet& operator=(const TCodecSet&) = delete;

    const TBitmapLoaders& Loaders() const { return FLoaders; }

    // As TLinearBitmap::LoadFromFile, but through this set's codecs.
    TBitmapLoader& LoadFromFile(const std::string& FileName, TLinearBitmap& Bitmap) const;

private:
    std::vector<std::unique_ptr<TBitmapLoader>> FOwned;
    TBitmapLoaders FLoaders;
};

}  // namespace vellumix
