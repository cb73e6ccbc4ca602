#pragma once
// A vector picture on the page. The bytes a picture was read with are written back
// unchanged, so pictures from other programs survive saving exactly.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "objects/PictureObject.h"
#include "platform/Metafile.h"

namespace vellumix {

// From this file version on, metafile records end with the rotation angle.
constexpr int32_t VersionWithMetafileAngle = 4;

class TMetafileObject : public TPictureObject {
public:
    static constexpr uint8_t ClassTypeCode = 7;

    // An empty picture.
    TMetafileObject() = default;
    // Named after the class, holding a copy of Picture.
    explicit TMetafileObject(const TMetafile& Picture);

    const char* ClassName() const override { return "TMetafileObject"; }

    TMetafile Metafile;
    // The bytes last read from or written to a stream; none after the picture changed,
    // and then made from Metafile by the next save.
    mutable std::optional<std::vector<uint8_t>> MetafileData;
    // Radians, clockwise on screen; the picture turns about the centre of the box when
    // drawn, and the box keeps its size.
    float Angle = 0;

    // An empty picture, then Defaults assigned when given.
    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* Defaults);

    void SaveToStream(TBaseStream& Stream) const override;
    using TPictureObject::LoadFromStream;
    void LoadFromStream(TBaseStream& Stream, int32_t Version) override;

    TPropertyValue GetProperty(uint8_t Number) const override;
    void SetProperty(uint8_t Number, const TPropertyValue& Value) override;
    uint32_t GetPropertyMask() const override;

    std::unique_ptr<TBaseObject> Clone() const override;
    uint8_t TypeCode() const override { return ClassTypeCode; }
    void Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) override;
    // Turning adds to Angle; mirroring records the picture anew, mirrored.
    void Rotate(bool FlipH, bool FlipV, const TPoint& Center, double Angle) override;

private:
    void Mirror(bool Horizontal);
};

}  // namespace vellumix
