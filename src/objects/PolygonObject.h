#pragma once
// Polygons: closed figures whose corners are their link points.
#include <cstdint>
#include <memory>
#include <vector>

#include "objects/ShapeObject.h"

namespace vellumix {

class TPolygonObject : public TShapeObject {
public:
    static constexpr uint8_t ClassTypeCode = 9;

    const char* ClassName() const override { return "TPolygonObject"; }

    // The corners on the device, rebuilt by every Draw.
    std::vector<TPoint> DevicePoints;

    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* Defaults) {
        return NewWithDefaults<TPolygonObject>(Defaults);
    }

    void SaveToStream(TBaseStream& Stream) const override;
    using TShapeObject::LoadFromStream;
    void LoadFromStream(TBaseStream& Stream, int32_t Version) override;

    TPropertyValue GetProperty(uint8_t Number) const override;
    // Corners (piLinkPoints) are replaced as a whole, at least two of them; the bounds
    // are then fitted to them.
    void SetProperty(uint8_t Number, const TPropertyValue& Value) override;
    // Centred text only, and the corners as link points.
    uint32_t GetPropertyMask() const override;

    std::unique_ptr<TBaseObject> Clone() const override { return CloneAs<TPolygonObject>(); }
    uint8_t TypeCode() const override { return ClassTypeCode; }

    void Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) override;
    // Turns the corners themselves, so the figure keeps its shape at any angle.
    void Rotate(bool FlipH, bool FlipV, const TPoint& Center, double Angle) override;

    // Moves the bounds so that the corners span them exactly: the smallest fractions
    // become 0 and the largest 1.
    void FitPolygonBounds();

protected:
    void PaintFigure(TCanvas& Canvas, const TRect& Device) const override;
    void PaintHitFigure(TCanvas& HitCanvas, const TRect& Device) const override;

private:
    // The turn of a polygon without width or height, whose corners cannot be taken as
    // fractions of its bounds: through their positions.
    void RotatePositions(const TPoint& Center, double Angle);
};

}  // namespace vellumix
