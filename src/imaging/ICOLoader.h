#pragma once
// The icon and cursor codec. Reading flattens one image of the file onto the transparent
// colour; writing makes a file of one 4-, 8- or 24-bit image whose transparent pixels are
// those of that colour.
#include <cstdint>

#include "imaging/BitmapLoaders.h"
#include "imaging/IconList.h"

namespace vellumix {

// A load the user cancelled: the command ends without a message.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

// The question which image of a file to take, answered by the selection dialog. Returns
// false when the user cancels; otherwise Index and TransparentColor hold the choice.
class TIconSelector {
public:
    virtual ~TIconSelector() = default;
    virtual bool Select(const TIconList& Icons, int& Index, uint32_t& TransparentColor) = 0;
};

class TICOLoader : public TBitmapLoader {
public:
    bool CanLoad(const std::string& Ext) const override { return Ext == "ICO" || Ext == "CUR"; }
    bool CanSave(const std::string& Ext) const override { return Ext == "ICO" || Ext == "CUR"; }
    std::string GetLoadFilter() const override { return "Windows icon (*.ico)|*.ico|Windows cursor (*.cur)|*.cur"; }
    void LoadFromStream(TBaseStream& Stream, const std::string& Ext, TLinearBitmap& Bitmap) override;
    void SaveToStream(TBaseStream& Stream, const std::string& Ext, const TLinearBitmap& Bitmap) override;

    // Kept from one load to the next and from a load to a later save.
    uint32_t TransparentColor = 0xFF00FF;
    // Only the user-interface thread clears it, for one Insert picture; the selector asks.
    bool Silent = true;
    TIconSelector* Selector = nullptr;
    int32_t HotSpotX = 0, HotSpotY = 0;
};

TICOLoader& ICOLoader();

}  // namespace vellumix
