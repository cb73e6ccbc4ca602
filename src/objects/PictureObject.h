#pragma once
// The common ground of objects that show a picture instead of drawn figures: editable link
// points stored with the object, and corner drags that keep the picture's proportions.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/DiagramBase.h"

namespace vellumix {

// From this file version on, picture records carry their link points.
constexpr int32_t VersionWithPictureLinkPoints = 2;

class TPictureObject : public TBaseObject {
public:
    const char* ClassName() const override { return "TPictureObject"; }

    // Height ÷ width taken when a proportional corner drag begins; 0 = not taken yet.
    double AspectRatio = 0;

    // The base record, then the link points.
    void SaveToStream(TBaseStream& Stream) const override;
    using TBaseObject::LoadFromStream;
    void LoadFromStream(TBaseStream& Stream, int32_t Version) override;

    TPropertyValue GetProperty(uint8_t Number) const override;
    void SetProperty(uint8_t Number, const TPropertyValue& Value) override;

    // Corners keep the proportions taken at the start of the drag; with Ctrl, and for every
    // other handle, the plain move or resize, which forgets them.
    void MoveHandle(int32_t DX, int32_t DY, TPoint& Delta, uint8_t Shift, const TPoint& Grid,
                    int32_t Handle) override;

protected:
    // Link point fractions of a box of OldWidth × OldHeight turned by Angle about its centre,
    // as fractions of a box of NewWidth × NewHeight with the same centre.
    void TurnLinkPoints(double Angle, int32_t OldWidth, int32_t OldHeight, int32_t NewWidth, int32_t NewHeight);
    // Bounds := a rectangle of the given size centred where the bounds are centred now.
    void CentreBounds(int32_t NewWidth, int32_t NewHeight);
    // The whole device rectangle of the picture goes into the hit map, whatever it shows.
    static void PaintHitRect(const TDrawContext& Context, const TRect& Rect, int32_t HitColor);
};

// Reads Count bytes that a record declares it holds. A stream that knows its length refuses
// a count beyond its end with "Invalid diagram" before any memory is taken; on any other
// stream (a compressed one) memory grows only with the bytes that actually arrive, and a
// stream that ends early raises its own short-read error or, when lenient, "Invalid diagram".
std::vector<uint8_t> ReadDeclaredBytes(TBaseStream& Stream, int64_t Count);

// Makes the picture classes known to the diagram reader. Also done when the program starts;
// calling it again does no harm.
void RegisterPictureObjectClasses();

}  // namespace vellumix
