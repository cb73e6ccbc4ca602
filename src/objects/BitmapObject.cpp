/*
 * Holds a raster picture inside a picture object and keeps its pixels in one of two storable
 * formats, 8-bit indexed or 24-bit colour. Pictures set through the constructor or piBitmap pass
 * through AssignBitmap, which copies and converts them; saving converts a temporary copy if the
 * field holds another format. A record carries the halftone flag, a zero byte, the size, the bit
 * depth, a palette for indexed pictures and then the rows. Rotation turns the pixels themselves
 * and refits the box and link points to the result.
 */
#include "objects/BitmapObject.h"

#include <cstring>
#include <vector>

#include "core/StreamUtils.h"
#include "imaging/BitmapRotate.h"
#include "model/DiagramFile.h"

namespace vellumix {

namespace {
// The bits-per-pixel byte of a record; anything else leaves the picture empty.
constexpr uint8_t IndexedBits = 8;
constexpr uint8_t ColorBits = 24;
// Written for an empty picture, so that readers take the record as ending there.
constexpr uint8_t NoPixelBits = 0;
}  // namespace

void MakeStorable(TLinearBitmap& Bitmap) {
    // The two storable formats fall through unchanged, so calling this again does no harm.
    if (Bitmap.PixelFormat == lpfGray16) Bitmap.ConvertPixelFormat(lpfIndexed8);
    else if (Bitmap.PixelFormat == lpfBGRX32) Bitmap.ConvertPixelFormat(lpfBGR24);
}

TBitmapObject::TBitmapObject(const TLinearBitmap& Image) {
    Name = "Bitmap";
    AssignBitmap(Image);
}

std::unique_ptr<TBaseObject> TBitmapObject::CreateDefault(const TBaseObject* Defaults) {
    auto object = std::make_unique<TBitmapObject>();
    if (Defaults != nullptr) object->Assign(Defaults);
    return object;
}

void TBitmapObject::AssignBitmap(const TLinearBitmap& Image) {
    // GetProperty hands out a reference to this very bitmap, so Image may be the field itself;
    // then only the conversion is needed.
    if (&Image != &Bitmap) Bitmap.Assign(static_cast<const TAssignObject*>(&Image));
    MakeStorable(Bitmap);
}

void TBitmapObject::SaveToStream(TBaseStream& Stream) const {
    TPictureObject::SaveToStream(Stream);
    WriteBool(Stream, Halftone);
    WriteByte(Stream, 0);
    // The field is public: a picture put there directly is stored in a form records hold.
    const TLinearBitmap* image = &Bitmap;
    TLinearBitmap converted;
    // Saving must not alter the object, so the conversion works on a copy that lives until the
    // rows are written.
    if (Bitmap.Present && Bitmap.PixelFormat != lpfIndexed8 && Bitmap.PixelFormat != lpfBGR24) {
        converted.Assign(static_cast<const TAssignObject*>(&Bitmap));
        MakeStorable(converted);
        image = &converted;
    }
    if (!image->Present) {
        WriteInt32(Stream, 0);
        WriteInt32(Stream, 0);
        WriteByte(Stream, NoPixelBits);
        return;
    }
    const bool indexed = image->PixelFormat == lpfIndexed8;
    WriteInt32(Stream, image->Width);
    WriteInt32(Stream, image->Height);
    WriteByte(Stream, indexed ? IndexedBits : ColorBits);
    if (indexed) Stream.Write(image->Palette.get(), PaletteBytes);
    // Just the pixels of a row are written, without padding: 5 pixels of 3 bytes make 15 bytes.
    // The reader computes the same row size.
    const int32_t rowBytes = image->Width * image->PixelSize;
    for (int32_t y = 0; y < image->Height; ++y) Stream.Write(image->ScanLine(y), rowBytes);
}

void TBitmapObject::LoadFromStream(TBaseStream& Stream, int32_t Version) {
    TPictureObject::LoadFromStream(Stream, Version);
    Halftone = ReadBool(Stream);
    Bitmap.Dispose();
    // A nonzero byte ends the reading here, before any size, and the picture stays empty.
    if (ReadByte(Stream) != 0) return;
    const int32_t width = ReadInt32(Stream);
    const int32_t height = ReadInt32(Stream);
    const uint8_t bits = ReadByte(Stream);
    if (bits != IndexedBits && bits != ColorBits) return;
    const int64_t pixels = int64_t{width} * height;
    // The signs need their own test, since two negative sizes multiply to a positive count. The
    // product of two 32-bit values fits in 64 bits.
    if (width < 0 || height < 0 || pixels > MaxBitmapPixels) throw EDiagramFile(SInvalidDiagram);
    const bool indexed = bits == IndexedBits;
    const int32_t pixelSize = bits / 8;
    const int64_t paletteBytes = indexed ? PaletteBytes : 0;
    // Palette and pixels are read in one piece before the bitmap is created. A 10 by 4 colour
    // picture takes 120 bytes; an indexed one takes 40 plus the palette.
    const std::vector<uint8_t> bytes = ReadDeclaredBytes(Stream, paletteBytes + pixels * pixelSize);
    // Tested only after the read, so that the palette of an indexed picture without pixels is
    // still consumed and the next record starts at the right place.
    if (pixels == 0) return;
    Bitmap.New(width, height, indexed ? lpfIndexed8 : lpfBGR24);
    if (indexed) std::memcpy(Bitmap.Palette.get(), bytes.data(), PaletteBytes);
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(pixelSize);
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(Bitmap.ScanLine(y), bytes.data() + paletteBytes + static_cast<int64_t>(y) * rowBytes, rowBytes);
}

TPropertyValue TBitmapObject::GetProperty(uint8_t Number) const {
    switch (Number) {
        case piBitmap: return &Bitmap;
        case piHalftone: return int32_t{Halftone};
        default: return TPictureObject::GetProperty(Number);
    }
}

void TBitmapObject::SetProperty(uint8_t Number, const TPropertyValue& Value) {
    switch (Number) {
        case piBitmap:
            AssignBitmap(Value.As<TLinearBitmap>());
            // The proportion belonged to the former picture.
            AspectRatio = 0;
            break;
        case piHalftone: Halftone = Value.AsBoolean(); break;
        case piFillColor:
            // Replaces the picture by a single pixel, which drawing stretches over the whole box;
            // smoothing has nothing to blend there.
            Bitmap.New(1, 1, lpfBGR24);
            Bitmap.Clear(Value.AsColor());
            Halftone = false;
            break;
        default: TPictureObject::SetProperty(Number, Value);
    }
}

uint32_t TBitmapObject::GetPropertyMask() const {
    // Built up from the base object's mask, not the picture object's, so whatever the classes
    // between add must be listed here to be offered.
    return TBaseObject::GetPropertyMask() | PropertyBit(piBounds) | PropertyBit(piLinkPoints) |
           PropertyBit(piBitmap) | PropertyBit(piHalftone);
}

std::unique_ptr<TBaseObject> TBitmapObject::Clone() const {
    auto copy = std::make_unique<TBitmapObject>();
    copy->Assign(this);
    return copy;
}

void TBitmapObject::Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) {
    const TRect r = Context.ModelToDeviceFilled(Bounds);
    Bitmap.PaintTo(Canvas, r, false, Halftone);
    PaintHitRect(Context, r, HitColor);
    // Calls the base object's drawing directly, passing over the picture object's own.
    TBaseObject::Draw(Canvas, Context, HitColor);
}

void TBitmapObject::Rotate(bool FlipH, bool FlipV, const TPoint& Center, double Angle) {
    // Taken before anything turns: the scaling and the link points below need the old box.
    const int32_t width = Width();
    const int32_t height = Height();
    int32_t newWidth = width;
    int32_t newHeight = height;
    if (Bitmap.Present) {
        const int32_t oldPixelsX = Bitmap.Width;
        const int32_t oldPixelsY = Bitmap.Height;
        // The bitmap turns counter-clockwise for a positive angle, the screen clockwise.
        RotateBitmap(Bitmap, clWhite, -Angle);
        // Keeps the units per pixel: a box 4000 wide whose image goes from 200 to 100 pixels
        // becomes 2000 wide. The double keeps the product from overflowing 32 bits. Without a
        // picture the box keeps its size.
        newWidth = Round(static_cast<double>(width) * Bitmap.Width / oldPixelsX);
        newHeight = Round(static_cast<double>(height) * Bitmap.Height / oldPixelsY);
    }
    TurnLinkPoints(Angle, width, height, newWidth, newHeight);
    // Mirroring comes after the turn; swapping the two would give another picture at most angles.
    if (FlipH) MirrorHorizontal(Bitmap);
    if (FlipV) MirrorVertical(Bitmap);
    TPictureObject::Rotate(FlipH, FlipV, Center, Angle);
    // Follows the inherited rotation, so that the new size is applied around the place where that
    // leaves the box.
    CentreBounds(newWidth, newHeight);
    // A proportion taken before the turn no longer fits the picture.
    AspectRatio = 0;
    // Comes last, when the box and the link points have their final values.
    NotifyLinks();
}

}  // namespace vellumix
