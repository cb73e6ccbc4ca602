#pragma once
// What every drawing and hit-test call receives: where diagram units land on the device,
// what kind of drawing pass this is, and the document around the drawn objects.
#include <cstdint>

#include "model/DiagramGeometry.h"
#include "platform/Canvas.h"

namespace vellumix {

class TDiagramContainer;

enum TDrawMode : uint8_t {
    dmEdit = 0,    // the active layer in the editing view: marks and hit colours
    dmView = 1,    // views without editing marks
    dmOutput = 2,  // printing, page export, clipboard pictures
};

// Hit-map colour of "nothing here".
constexpr TColor HitMapBlank = clWhite;

// A hit colour: the handle code in bits 16..23, the object's index in its list below.
constexpr int32_t MakeHitColor(int32_t Code, int32_t Index) { return (Code << 16) | Index; }

struct TDrawContext {
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;
    double ScaleX = 1;
    double ScaleY = 1;
    TDrawMode Mode = dmEdit;
    // Not owned; the caller fills it with HitMapBlank before a hit-testable pass.
    TBitmap32* HitMap = nullptr;
    // The document default font.
    TFont Font;
    int32_t PageIndex = 0;
    TDiagramContainer* Container = nullptr;

    TPoint ModelToDevice(int32_t X, int32_t Y) const {
        return TPoint{Round(X * ScaleX) + OffsetX, Round(Y * ScaleY) + OffsetY};
    }
    TPoint ModelToDevice(const TPoint& P) const { return ModelToDevice(P.X, P.Y); }
    TPoint DeviceToModel(int32_t X, int32_t Y) const {
        return TPoint{Round((X - OffsetX) / ScaleX), Round((Y - OffsetY) / ScaleY)};
    }
    // Corner by corner.
    TRect ModelToDevice(const TRect& R) const {
        const TPoint topLeft = ModelToDevice(R.Left, R.Top);
        const TPoint bottomRight = ModelToDevice(R.Right, R.Bottom);
        return TRect{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
    }
    // For figures whose right and bottom edge the canvas leaves out, so that the outline
    // still reaches the converted corner.
    TRect ModelToDeviceFilled(const TRect& R) const {
        TRect device = ModelToDevice(R);
        ++device.Right;
        ++device.Bottom;
        return device;
    }
};

}  // namespace vellumix
