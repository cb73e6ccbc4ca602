#pragma once
// The closed figures: the shape base with its fill and five link points, the rectangle
// and the ellipse.
#include <cstdint>
#include <memory>

#include "objects/BaseLineObject.h"

namespace vellumix {

class TShapeObject : public TBaseLineObject {
public:
    // The centre and the middles of the four sides as link points.
    TShapeObject();

    const char* ClassName() const override { return "TShapeObject"; }

    // clNone: not filled.
    TColor FillColor = clBlack;

    void SaveToStream(TBaseStream& Stream) const override;
    using TBaseLineObject::LoadFromStream;
    void LoadFromStream(TBaseStream& Stream, int32_t Version) override;

    TPropertyValue GetProperty(uint8_t Number) const override;
    void SetProperty(uint8_t Number, const TPropertyValue& Value) override;
    uint32_t GetPropertyMask() const override;

    // Ctrl on a corner handle makes the shape a square whose width drives its height;
    // everything else is the plain handle move.
    void MoveHandle(int32_t DX, int32_t DY, TPoint& Delta, uint8_t Shift, const TPoint& Grid,
                    int32_t Handle) override;

    // Outline and fill, the hit figure into the hit map, then the text on top.
    void Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) override;

protected:
    // Adds the white fill and the default text margin to the line defaults.
    void ApplyClassDefaults() override;

    // Paints the figure with the pen and brush already set. Device is the bounds on the
    // device, one pixel further out on the right and bottom.
    virtual void PaintFigure(TCanvas& Canvas, const TRect& Device) const = 0;
    // What the hit map receives for the figure: its bounding rectangle unless the shape
    // says otherwise.
    virtual void PaintHitFigure(TCanvas& HitCanvas, const TRect& Device) const;
};

class TRectangleObject : public TShapeObject {
public:
    static constexpr uint8_t ClassTypeCode = 2;

    const char* ClassName() const override { return "TRectangleObject"; }

    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* Defaults) {
        return NewWithDefaults<TRectangleObject>(Defaults);
    }
    std::unique_ptr<TBaseObject> Clone() const override { return CloneAs<TRectangleObject>(); }
    uint8_t TypeCode() const override { return ClassTypeCode; }

protected:
    void PaintFigure(TCanvas& Canvas, const TRect& Device) const override;
};

class TEllipseObject : public TShapeObject {
public:
    static constexpr uint8_t ClassTypeCode = 3;

    const char* ClassName() const override { return "TEllipseObject"; }

    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* Defaults) {
        return NewWithDefaults<TEllipseObject>(Defaults);
    }
    std::unique_ptr<TBaseObject> Clone() const override { return CloneAs<TEllipseObject>(); }
    uint8_t TypeCode() const override { return ClassTypeCode; }
    // Its text is offered only centred: no vertical alignment or margin, and only the
    // centred horizontal alignments.
    uint32_t GetPropertyMask() const override;

protected:
    void PaintFigure(TCanvas& Canvas, const TRect& Device) const override;
    void PaintHitFigure(TCanvas& HitCanvas, const TRect& Device) const override;
};

// Makes the rectangle and the ellipse known to the diagram reader. Also done when the
// program starts; calling it again does no harm.
void RegisterShapeClasses();

}  // namespace vellumix
