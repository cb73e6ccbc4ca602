/*
 * Gives closed figures a common fill, corner drag and drawing sequence, leaving the outline itself
 * to the concrete shapes. Draw prepares pen and brush and calls PaintFigure; when a hit map is
 * present it repeats the figure there through PaintHitFigure in the object's hit colour. Stream
 * and property methods handle the fill colour and pass the rest to the line base. The rectangle
 * and ellipse enter the object registry during static initialisation.
 */
#include "objects/ShapeObject.h"

#include <algorithm>

#include "core/StreamUtils.h"
#include "model/ObjectClasses.h"
#include "platform/Bitmap.h"

namespace vellumix {

TShapeObject::TShapeObject() {
    // The order fixes each point's index: 0 centre, 1 left, 2 right, 3 top, 4 bottom.
    LinkPoints = {TFloatPoint{0.5, 0.5}, TFloatPoint{0, 0.5}, TFloatPoint{1, 0.5}, TFloatPoint{0.5, 0},
                  TFloatPoint{0.5, 1}};
}

void TShapeObject::SaveToStream(TBaseStream& Stream) const {
    TBaseLineObject::SaveToStream(Stream);
    // The fill follows the base record, and LoadFromStream must read in the same order.
    WriteColor(Stream, FillColor);
}

void TShapeObject::LoadFromStream(TBaseStream& Stream, int32_t Version) {
    TBaseLineObject::LoadFromStream(Stream, Version);
    FillColor = ReadColor(Stream);
}

TPropertyValue TShapeObject::GetProperty(uint8_t Number) const {
    if (Number == piFillColor) return FillColor;
    return TBaseLineObject::GetProperty(Number);
}

void TShapeObject::SetProperty(uint8_t Number, const TPropertyValue& Value) {
    if (Number == piFillColor) FillColor = Value.AsColor();
    else TBaseLineObject::SetProperty(Number, Value);
}

uint32_t TShapeObject::GetPropertyMask() const {
    return TBaseLineObject::GetPropertyMask() | PropertyBit(piFillColor) | PropertyBit(piTextXAlign) |
           PropertyBit(piTextYAlign);
}

void TShapeObject::ApplyClassDefaults() {
    TBaseLineObject::ApplyClassDefaults();
    // Set after the base defaults so that these values win; without this call the fill stays
    // black.
    FillColor = clWhite;
    TextMargin = DefaultTextMargin;
}

void TShapeObject::MoveHandle(int32_t DX, int32_t DY, TPoint& Delta, uint8_t Shift, const TPoint& Grid,
                              int32_t Handle) {
    // Relies on the four corner codes lying together between hcTopLeft and hcBottomRight.
    const bool corner = Handle >= hcTopLeft && Handle <= hcBottomRight;
    if ((Shift & ssCtrl) == 0 || !corner) {
        TBaseLineObject::MoveHandle(DX, DY, Delta, Shift, Grid, Handle);
        return;
    }
    const bool leftSide = Handle == hcTopLeft || Handle == hcBottomLeft;
    const bool topSide = Handle == hcTopLeft || Handle == hcTopRight;
    const TRect old = Bounds;
    // The dragged edge stops at the opposite one, so dragging across it gives width 0 and not a
    // mirrored shape. DY plays no part in this branch.
    if (leftSide) Bounds.Left = std::min(SnapToGrid(old.Left + DX, Grid.X), old.Right);
    else Bounds.Right = std::max(SnapToGrid(old.Right + DX, Grid.X), old.Left);
    const int32_t width = Bounds.Right - Bounds.Left;
    // The edge opposite the handle stays put. Dragging the bottom right corner of a 100 by 50
    // shape by DX 30, if the grid leaves that unchanged, makes it 130 by 130.
    if (topSide) Bounds.Top = Bounds.Bottom - width;
    else Bounds.Bottom = Bounds.Top + width;
    // Delta reports how far the corner really went after snapping and squaring, in that example 30
    // and 80, not the requested DX and DY.
    Delta.X = leftSide ? Bounds.Left - old.Left : Bounds.Right - old.Right;
    Delta.Y = topSide ? Bounds.Top - old.Top : Bounds.Bottom - old.Bottom;
    NotifyLinks();
}

void TShapeObject::Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) {
    const TRect device = Context.ModelToDeviceFilled(Bounds);
    // The width is kept so that the hit outline is as thick as the visible one.
    const int32_t penWidth = SetLinePen(Canvas, Context);
    if (FillColor == clNone) Canvas.Brush.SetClear();
    else Canvas.Brush.SetSolid(FillColor);
    PaintFigure(Canvas, device);
    if (Context.HitMap != nullptr) {
        TCanvas& hits = Context.HitMap->Canvas();
        SetHitPen(hits, HitColor, penWidth);
        // An unfilled shape is picked on its outline only.
        if (FillColor == clNone) hits.Brush.SetClear();
        else hits.Brush.SetSolid(static_cast<TColor>(HitColor));
        PaintHitFigure(hits, device);
    }
    DrawTextStep(Canvas, Context, HitColor);
}

void TShapeObject::PaintHitFigure(TCanvas& HitCanvas, const TRect& Device) const { HitCanvas.Rectangle(Device); }

void TRectangleObject::PaintFigure(TCanvas& Canvas, const TRect& Device) const { Canvas.Rectangle(Device); }

uint32_t TEllipseObject::GetPropertyMask() const {
    // The unwanted bits are cleared from the inherited mask, which includes the vertical alignment
    // added by TShapeObject.
    return (TShapeObject::GetPropertyMask() & ~(PropertyBit(piTextYAlign) | PropertyBit(piTextMargin))) |
           PropertyBit(piCenteredTextOnly);
}

void TEllipseObject::PaintFigure(TCanvas& Canvas, const TRect& Device) const { Canvas.Ellipse(Device); }

// Keeps the empty corners of the bounding rectangle from picking the ellipse.
void TEllipseObject::PaintHitFigure(TCanvas& HitCanvas, const TRect& Device) const { HitCanvas.Ellipse(Device); }

void RegisterShapeClasses() {
    TObjectRegistry::Register(ObjectClassOf<TRectangleObject>());
    TObjectRegistry::Register(ObjectClassOf<TEllipseObject>());
}

namespace {
// The comma expression turns the void call into a value, so initialising this constant runs the
// registration.
[[maybe_unused]] const bool Registered = (RegisterShapeClasses(), true);
}  // namespace

}  // namespace vellumix
