#pragma once
// The outline style every shape, line, connector and curve shares, and the drawing steps
// that go with it.
#include <cstdint>
#include <memory>

#include "objects/TextObject.h"

namespace vellumix {

// The outline of new shapes, lines and curves: three quarter points.
constexpr int32_t DefaultLineWidth = 666;

class TBaseLineObject : public TTextObject {
public:
    // The two ends of a line as its link points; descendants replace them.
    TBaseLineObject();

    const char* ClassName() const override { return "TBaseLineObject"; }

    // clNone: no outline.
    TColor LineColor = clBlack;
    // Diagram units.
    int32_t LineWidth = 0;

    void SaveToStream(TBaseStream& Stream) const override;
    using TTextObject::LoadFromStream;
    void LoadFromStream(TBaseStream& Stream, int32_t Version) override;

    TPropertyValue GetProperty(uint8_t Number) const override;
    void SetProperty(uint8_t Number, const TPropertyValue& Value) override;
    uint32_t GetPropertyMask() const override;

    // The bounds widened by half the outline, which straddles them.
    void GetExtent(TRect& Rect) const override;

    // Only concrete lines and shapes are ever created.
    std::unique_ptr<TBaseObject> Clone() const override = 0;
    uint8_t TypeCode() const override = 0;

protected:
    // Widens Rect by half the outline on every side, when there is an outline.
    void GrowByOutline(TRect& Rect) const;

    // What a new object of the class starts with before the editor's defaults apply:
    // the default line width and the class default name.
    virtual void ApplyClassDefaults();

    // The virtual constructor of the line and shape classes: class defaults, then
    // Defaults assigned when given.
    template <class T>
    static std::unique_ptr<TBaseObject> NewWithDefaults(const TBaseObject* Defaults) {
        auto object = std::make_unique<T>();
        static_cast<TBaseLineObject&>(*object).ApplyClassDefaults();
        if (Defaults != nullptr) object->Assign(Defaults);
        return object;
    }

    // A plainly constructed T assigned from this object.
    template <class T>
    std::unique_ptr<TBaseObject> CloneAs() const {
        auto copy = std::make_unique<T>();
        copy->Assign(this);
        return copy;
    }

    // Sets the canvas pen for the outline and answers its width in pixels (0 when there
    // is no outline).
    int32_t SetLinePen(TCanvas& Canvas, const TDrawContext& Context) const;
    // Sets the hit map's pen: at least 3 pixels wide where there is an outline, so that
    // thin lines stay easy to pick; one pixel where there is none.
    void SetHitPen(TCanvas& HitCanvas, int32_t HitColor, int32_t LinePenWidth) const;
    // The text drawing step of lines and shapes. Without a text nothing is entered into
    // the hit map: such objects are picked on what they draw, not at their centre.
    void DrawTextStep(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor);
    // A label drawn over a line: the text's rectangle blanked in white and the text
    // painted again on it. Follows a first text drawing step, which placed the text.
    void DrawLabelBox(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor);
};

}  // namespace vellumix
