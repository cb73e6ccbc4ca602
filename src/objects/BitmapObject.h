#pragma once
// A raster picture on the page, stored with its pixels in the diagram file.
#include <cstdint>
#include <memory>

#include "imaging/LinarBitmap.h"
#include "objects/PictureObject.h"

namespace vellumix {

class TBitmapObject : public TPictureObject {
public:
    static constexpr uint8_t ClassTypeCode = 6;

    // An empty picture.
    TBitmapObject() = default;
    // Named after the class, holding a copy of Image.
    explicit TBitmapObject(const TLinearBitmap& Image);

    const char* ClassName() const override { return "TBitmapObject"; }

    // Always lpfIndexed8 or lpfBGR24 (or empty): the only forms a record can hold.
    TLinearBitmap Bitmap;
    // Smooth stretching when drawn.
    bool Halftone = false;

    // An empty picture, then Defaults assigned when given.
    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* Defaults);

    void SaveToStream(TBaseStream& Stream) const override;
    using TPictureObject::LoadFromStream;
    void LoadFromStream(TBaseStream& Stream, int32_t Version) override;

    TPropertyValue GetProperty(uint8_t Number) const override;
    // piFillColor turns the picture into one pixel of that colour.
    void SetProperty(uint8_t Number, const TPropertyValue& Value) override;
    uint32_t GetPropertyMask() const override;

    std::unique_ptr<TBaseObject> Clone() const override;
    uint8_t TypeCode() const override { return ClassTypeCode; }
    void Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) override;
    // The pixels turn with the object: the box takes the size of the turned image,
    // centred where it was, and the link points go with the picture.
    void Rotate(bool FlipH, bool FlipV, const TPoint& Center, double Angle) override;

    // Bitmap := a copy of Image in a storable pixel format.
    void AssignBitmap(const TLinearBitmap& Image);
};

// 16-bit grey becomes 8-bit grey and 32-bit colour 24-bit, which records can hold.
void MakeStorable(TLinearBitmap& Bitmap);

}  // namespace vellumix
