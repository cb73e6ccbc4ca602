#pragma once
// PNG and MNG files as graphics of the picture container.
#include "imaging/LinearGraphic.h"

namespace vellumix {

class TPNGGraphic : public TLinearGraphic {
public:
    const char* ClassName() const override { return "TPNGGraphic"; }
    static const TGraphicClass Class;
    const TGraphicClass& GraphicClass() const override { return Class; }

    void LoadFromStream(TBaseStream& Stream) override;
    void SaveToStream(TBaseStream& Stream) const override;
};

class TMNGGraphic : public TLinearGraphic {
public:
    const char* ClassName() const override { return "TMNGGraphic"; }
    static const TGraphicClass Class;
    const TGraphicClass& GraphicClass() const override { return Class; }

    void LoadFromStream(TBaseStream& Stream) override;
    void SaveToStream(TBaseStream& Stream) const override;
};

// Registers "PNG" and "MNG" with the picture container (done at start-up; again does no
// harm), and takes both classes out again (done at shutdown).
void RegisterPNGGraphics();
void UnregisterPNGGraphics();

}  // namespace vellumix
