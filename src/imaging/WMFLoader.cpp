/*
 * Loading plays a metafile onto a white 32-bit bitmap, copies that to a 24-bit image and passes it
 * to the colour reduction, which may turn it into a palette image. Saving runs the other way: the
 * image is stretched onto a recording canvas, and the finished recording is written out.
 */
#include "imaging/WMFLoader.h"

#include "platform/Bitmap.h"
#include "platform/Metafile.h"
#include "platform/MetafileRecorder.h"

namespace vellumix {

namespace {

// A metafile declares its size in a few bytes; the picture drawn from it is held to this.
constexpr int64_t MaxDrawnPixels = int64_t(1) << 26;

}  // namespace

void ReduceDrawnColors(TLinearBitmap& Bitmap) {
    if (CountColors(Bitmap) > PaletteEntries) return;
    if (Bitmap.IsGrayScale()) MakeGrayScale(Bitmap);
    else ReduceToPalette(Bitmap, nullptr);
}

void TWMFLoader::LoadFromStream(TBaseStream& Stream, const std::string&, TLinearBitmap& Bitmap) {
    TMetafile metafile;
    metafile.LoadFromStream(Stream);
    const int32_t width = metafile.Width(), height = metafile.Height();
    // The product is taken in 64 bits because two large sides would overflow 32. A picture of 8192
    // × 8192 is exactly 1 << 26 pixels and still passes.
    if (width <= 0 || height <= 0 || int64_t(width) * height > MaxDrawnPixels)
        throw ELinearBitmap(SInvalidBitmapSize);
    TBitmap32 pixels(width, height);
    pixels.Fill(clWhite);
    metafile.Draw(pixels.Canvas(), TRect{0, 0, width, height});
    Bitmap.Assign(pixels, lpfBGR24);
    ReduceDrawnColors(Bitmap);
}

void TWMFLoader::SaveToStream(TBaseStream& Stream, const std::string& Ext, const TLinearBitmap& Bitmap) {
    if (!Bitmap.Present) throw ELinearBitmap(SInvalidBitmap);
    TMetafileCanvas canvas(Bitmap.Width, Bitmap.Height);
    TBitmap32 device;  // what PaintTo hands the canvas, without giving up the pixels
    Bitmap.AssignTo(device);
    canvas.StretchDraw(TRect{0, 0, Bitmap.Width, Bitmap.Height}, device, true);
    TMetafile metafile = canvas.EndRecording();
    // Only the first letter decides: "EMF" gives an enhanced file, "WMF" or an empty extension a
    // plain one.
    metafile.Enhanced = !Ext.empty() && (Ext[0] == 'E' || Ext[0] == 'e');
    metafile.SaveToStream(Stream);
}

TWMFLoader& WMFLoader() {
    static TWMFLoader loader;
    return loader;
}

}  // namespace vellumix
