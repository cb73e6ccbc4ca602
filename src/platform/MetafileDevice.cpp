// The device's state: the object table, stock objects, saved states and the page settings.
#include "platform/MetafileDevice.h"

#include "platform/EmfRecords.h"

namespace vellumix {

namespace {

// SaveDC ignores further saves at this depth, so a long run of save records cannot grow memory
// without end.
constexpr size_t MaxSavedStates = 4096;

// Searched in both directions, so a mode and a code must each appear once for the two lookups to
// agree.
constexpr std::pair<TCopyMode, uint32_t> RasterOperations[] = {
    {TCopyMode::cmSrcCopy, gdi::SRCCOPY},      {TCopyMode::cmSrcPaint, 0x00EE0086},
    {TCopyMode::cmSrcAnd, 0x008800C6},         {TCopyMode::cmSrcInvert, 0x00660046},
    {TCopyMode::cmSrcErase, 0x00440328},       {TCopyMode::cmNotSrcCopy, 0x00330008},
    {TCopyMode::cmNotSrcErase, 0x001100A6},    {TCopyMode::cmMergePaint, 0x00BB0226},
    {TCopyMode::cmDstInvert, gdi::DSTINVERT},
};

// Copies the object's description into the state. Deleting or replacing the table slot later
// therefore does not change what is selected.
template <typename TDeviceState>
void Select(TDeviceState& State, const TGdiObject& Object) {
    switch (Object.Type) {
    case TGdiObject::Pen: State.Pen = Object.LogPen; break;
    case TGdiObject::Brush: State.Brush = Object.LogBrush; break;
    case TGdiObject::Font: State.Font = Object.LogFont; break;
    case TGdiObject::Other: break;
    }
}

}  // namespace

uint32_t RasterOperation(TCopyMode Mode) {
    for (const auto& [m, rop] : RasterOperations)
        if (m == Mode) return rop;
    // A mode without an entry draws as a plain copy.
    return gdi::SRCCOPY;
}

// Unlike the lookup by mode, this has no fallback: an empty result tells the caller that no copy
// mode matches the code.
std::optional<TCopyMode> CopyModeOf(uint32_t RasterOperation) {
    for (const auto& [m, rop] : RasterOperations)
        if (rop == RasterOperation) return m;
    return std::nullopt;
}

// Takes the bare number, without StockObjectBit. Unknown numbers give nothing, and
// SelectStockObject then keeps the current selection.
std::optional<TGdiObject> StockObject(uint32_t Number) {
    TGdiObject object;
    auto brush = [&](uint32_t Style, TColor Color) {
        object.Type = TGdiObject::Brush;
        object.LogBrush.Style = Style;
        object.LogBrush.Color = Color;
    };
    auto pen = [&](uint32_t Style, TColor Color) {
        object.Type = TGdiObject::Pen;
        object.LogPen.Style = Style;
        object.LogPen.Color = Color;
    };
    switch (Number) {
    case emf::WHITE_BRUSH: brush(gdi::BS_SOLID, clWhite); break;
    case emf::LTGRAY_BRUSH: brush(gdi::BS_SOLID, clSilver); break;
    case emf::GRAY_BRUSH: brush(gdi::BS_SOLID, clGray); break;
    case emf::DKGRAY_BRUSH: brush(gdi::BS_SOLID, 0x404040); break;
    case emf::BLACK_BRUSH: brush(gdi::BS_SOLID, clBlack); break;
    case emf::NULL_BRUSH: brush(gdi::BS_NULL, clBlack); break;
    case emf::WHITE_PEN: pen(gdi::PS_SOLID, clWhite); break;
    case emf::BLACK_PEN: pen(gdi::PS_SOLID, clBlack); break;
    case emf::NULL_PEN: pen(gdi::PS_NULL, clBlack); break;
    // The stock fonts share one result: the type is set and the font description keeps its
    // defaults.
    case emf::OEM_FIXED_FONT: case emf::ANSI_FIXED_FONT: case emf::ANSI_VAR_FONT: case emf::SYSTEM_FONT:
    case emf::DEVICE_DEFAULT_FONT: case emf::SYSTEM_FIXED_FONT: case emf::DEFAULT_GUI_FONT:
        object.Type = TGdiObject::Font;
        break;
    case emf::DC_BRUSH: brush(gdi::BS_SOLID, clWhite); break;
    case emf::DC_PEN: pen(gdi::PS_SOLID, clBlack); break;
    default: return std::nullopt;
    }
    return object;
}

// Notes the canvas settings before playback changes them, for the destructor to put back. The
// object table starts with ObjectSlots empty slots and does not grow in the methods below.
TPlaybackDevice::TPlaybackDevice(TCanvas& Canvas, const TXForm& PictureTransform, uint32_t ObjectSlots,
                                 std::optional<TRect> FixedViewport)
    : FCanvas(Canvas),
      FSavedPen(Canvas.Pen),
      FSavedBrush(Canvas.Brush),
      FSavedFont(Canvas.Font),
      FSavedTransform(Canvas.GetWorldTransform()),
      FSavedTextAlign(Canvas.GetTextAlign()),
      FSavedFillMode(Canvas.FillMode),
      FSavedCopyMode(Canvas.CopyMode),
      FPicture(PictureTransform),
      FFixedViewport(FixedViewport),
      FObjects(ObjectSlots) {}

// Runs also when playback ends in an exception, so a damaged record does not leave the caller's
// canvas with the picture's tools. The clip is reset when the flag says one was applied.
TPlaybackDevice::~TPlaybackDevice() {
    FCanvas.Pen = FSavedPen;
    FCanvas.Brush = FSavedBrush;
    FCanvas.Font = FSavedFont;
    FCanvas.SetWorldTransform(FSavedTransform);
    FCanvas.SetTextAlign(FSavedTextAlign);
    FCanvas.FillMode = FSavedFillMode;
    FCanvas.CopyMode = FSavedCopyMode;
    if (FClipApplied) FCanvas.ResetClip();
}

// An index beyond the table is ignored; an object already in the slot is replaced.
void TPlaybackDevice::CreateObject(uint32_t Index, TGdiObject Object) {
    if (Index < FObjects.size()) FObjects[Index] = std::move(Object);
}

// Finds the lowest empty slot, which is how Windows metafiles number their objects: with slots 0
// and 2 in use, the next object gets 1. A full table gives nothing.
std::optional<uint32_t> TPlaybackDevice::FreeSlot() const {
    for (uint32_t i = 0; i < FObjects.size(); ++i)
        if (!FObjects[i]) return i;
    return std::nullopt;
}

void TPlaybackDevice::SelectObject(uint32_t Index) {
    // An empty slot or an index outside the table leaves the current tool selected.
    if (Index < FObjects.size() && FObjects[Index]) Select(FState, *FObjects[Index]);
}

void TPlaybackDevice::SelectStockObject(uint32_t Number) {
    if (std::optional<TGdiObject> object = StockObject(Number)) Select(FState, *object);
}

void TPlaybackDevice::DeleteObject(uint32_t Index) {
    if (Index < FObjects.size()) FObjects[Index].reset();
}

void TPlaybackDevice::SaveDC() {
    if (FSaved.size() < MaxSavedStates) FSaved.push_back(FState);
}

// Negative numbers count back from the latest save, positive ones from the first. With three saved
// states, -1 restores the third and keeps two, while 1 restores the first and keeps none. Zero or
// a number out of range changes nothing.
void TPlaybackDevice::RestoreDC(int32_t Relative) {
    size_t target;
    if (Relative < 0) {
        // Widened before the sign change, because the lowest 32-bit value has no positive
        // counterpart.
        if (size_t(-int64_t(Relative)) > FSaved.size()) return;
        target = FSaved.size() - size_t(-int64_t(Relative));
    } else {
        if (Relative == 0 || size_t(Relative) > FSaved.size()) return;
        target = size_t(Relative) - 1;
    }
    // Compared before the state is overwritten, so that the clip is applied again just when the
    // region differs.
    bool clipChanged = FSaved[target].Region != FState.Region;
    FState = FSaved[target];
    // Drops the restored state together with those saved after it, as each save can be restored
    // once.
    FSaved.resize(target);
    if (clipChanged) ApplyClip();
}

void TPlaybackDevice::SetWindowExt(double Cx, double Cy) {
    // A zero on either axis leaves both extents as they were, since an extent of 0 gives no scale.
    if (Cx != 0 && Cy != 0) FState.WindowExt = {Cx, Cy};
}

void TPlaybackDevice::SetViewportOrg(double X, double Y) { FState.ViewportOrg = {X, Y}; }

void TPlaybackDevice::SetViewportExt(double Cx, double Cy) {
    if (Cx != 0 && Cy != 0) FState.ViewportExt = {Cx, Cy};
}

void TPlaybackDevice::OffsetWindowOrg(double Dx, double Dy) {
    FState.WindowOrg.X += Dx;
    FState.WindowOrg.Y += Dy;
}

void TPlaybackDevice::OffsetViewportOrg(double Dx, double Dy) {
    FState.ViewportOrg.X += Dx;
    FState.ViewportOrg.Y += Dy;
}

void TPlaybackDevice::ScaleWindowExt(double XNum, double XDenom, double YNum, double YDenom) {
    // Goes through SetWindowExt, so a zero numerator is ignored too. An extent of 100 scaled by 3
    // over 2 becomes 150.
    if (XDenom != 0 && YDenom != 0) SetWindowExt(FState.WindowExt.X * XNum / XDenom, FState.WindowExt.Y * YNum / YDenom);
}

void TPlaybackDevice::ScaleViewportExt(double XNum, double XDenom, double YNum, double YDenom) {
    if (XDenom != 0 && YDenom != 0)
        SetViewportExt(FState.ViewportExt.X * XNum / XDenom, FState.ViewportExt.Y * YNum / YDenom);
}

void TPlaybackDevice::ModifyWorldTransform(const TXForm& Transform, uint32_t Mode) {
    // The two multiplications differ just in the order handed to Compose. An unknown mode keeps
    // the current transform.
    switch (Mode) {
    case emf::MWT_IDENTITY: FState.World = TXForm{}; break;
    case emf::MWT_LEFTMULTIPLY: FState.World = Compose(Transform, FState.World); break;
    case emf::MWT_RIGHTMULTIPLY: FState.World = Compose(FState.World, Transform); break;
    case emf::MWT_SET: FState.World = Transform; break;
    default: break;
    }
}

}  // namespace vellumix
