#pragma once
// A linear bitmap as a graphic of the picture container, so that the picture container
// reaches every format of the codec registry.
#include <memory>

#include "imaging/LinarBitmap.h"
#include "platform/Picture.h"

namespace vellumix {

class TLinearGraphic : public TGraphic {
public:
    TLinearGraphic();
    const char* ClassName() const override { return "TLinearGraphic"; }
    static const TGraphicClass Class;
    const TGraphicClass& GraphicClass() const override { return Class; }

    // Created empty, freed with the graphic.
    const std::unique_ptr<TLinearBitmap> Bitmap;

    // Plain stretching, no halftone.
    void Draw(TCanvas& Canvas, const TRect& Rect) const override;
    bool Empty() const override { return !Bitmap->Present; }
    int32_t Width() const override { return Bitmap->Width; }
    int32_t Height() const override { return Bitmap->Height; }
    // Crop or extend at the right or bottom; new pixels are 0.
    void SetWidth(int32_t Value) override;
    void SetHeight(int32_t Value) override;

    // The platform bitmap's stream form (a BMP file); the codecs' descendants use their own.
    void LoadFromStream(TBaseStream& Stream) override;
    void SaveToStream(TBaseStream& Stream) const override;
    // The codec registry's format chosen by the file's extension.
    void LoadFromFile(const std::string& FileName) override;
    void SaveToFile(const std::string& FileName) const override;

    // To another linear graphic: into its bitmap; to anything else: as the bitmap.
    void AssignTo(TAssignObject* Dest) const override;
};

}  // namespace vellumix
