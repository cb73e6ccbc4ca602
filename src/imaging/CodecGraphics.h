#pragma once
// BMP, PCX and cursor files as graphics of the picture container, read and written through
// their codecs, so that the container's own file loading knows these extensions.
#include "imaging/LinearGraphic.h"

namespace vellumix {

class TBMPBitmap : public TLinearGraphic {
public:
    const char* ClassName() const override { return "TBMPBitmap"; }
    static const TGraphicClass Class;
    const TGraphicClass& GraphicClass() const override { return Class; }
    // The platform reader first, then the own reader.
    void LoadFromStream(TBaseStream& Stream) override;
};

class TPCXGraphic : public TLinearGraphic {
public:
    const char* ClassName() const override { return "TPCXGraphic"; }
    static const TGraphicClass Class;
    const TGraphicClass& GraphicClass() const override { return Class; }
    void LoadFromStream(TBaseStream& Stream) override;
    void SaveToStream(TBaseStream& Stream) const override;
};

class TCursorGraphic : public TLinearGraphic {
public:
    const char* ClassName() const override { return "TCursorGraphic"; }
    static const TGraphicClass Class;
    const TGraphicClass& GraphicClass() const override { return Class; }
    void LoadFromStream(TBaseStream& Stream) override;
    void SaveToStream(TBaseStream& Stream) const override;
};

// "bmp", "PCX" and "cur" with their descriptions (done at start-up; again does no harm),
// and the three classes taken out again (done at shutdown).
void RegisterCodecGraphics();
void UnregisterCodecGraphics();

}  // namespace vellumix
