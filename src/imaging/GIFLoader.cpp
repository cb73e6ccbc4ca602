/*
 * Reads and writes GIF through giflib, with memory buffers between the library and the streams.
 * Loading scans the records up to the first image, decodes it to 8-bit pixels, and either hands
 * these over or draws them on a 24-bit logical screen. Saving works on a copy: it is brought to 8
 * bits, its colour table is cut to the size needed, and the encoded bytes reach the stream in one
 * write at the end. Library failures leave as EGIFError.
 */
#include "imaging/GIFLoader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

#include "imaging/StreamBytes.h"

namespace vellumix {

namespace {

// One LZW code of at most 12 bits stands for at most 4096 pixels: no frame holds more
// pixels per byte than this, and no logical screen is allowed more.
constexpr int64_t MaxPixelsPerByte = 2731;

// Only refers to the bytes, so the vector must outlive the giflib handle that reads through it.
// Position stays at or below the size.
struct TInput {
    const std::vector<uint8_t>& Data;
    size_t Position = 0;
};

int ReadInput(GifFileType* File, GifByteType* Buffer, int Count) {
    auto* input = static_cast<TInput*>(File->UserData);
    // Near the end of the data fewer bytes than asked are returned, which giflib takes as a read
    // error; a negative count reads nothing.
    const size_t n = std::min(size_t(std::max(Count, 0)), input->Data.size() - input->Position);
    std::memcpy(Buffer, input->Data.data() + input->Position, n);
    input->Position += n;
    return int(n);
}

int WriteOutput(GifFileType* File, const GifByteType* Buffer, int Count) {
    auto* output = static_cast<std::vector<uint8_t>*>(File->UserData);
    output->insert(output->end(), Buffer, Buffer + Count);
    return Count;
}

[[noreturn]] void RaiseGIFError(int Code) {
    const char* text = GifErrorString(Code);
    // giflib returns null for a code it has no text for.
    throw EGIFError(text != nullptr ? text : FormatMessage("GIF error %d", Code));
}

// Lets unique_ptr close the handle on every way out of the load, exceptions included.
struct TCloseReader {
    void operator()(GifFileType* File) const { DGifCloseFile(File, nullptr); }
};

// Blue, green, red entries of a colour map; the rest black. Without a map, grey levels.
void FillPalette(const ColorMapObject* Map, uint8_t* Palette) {
    if (Map == nullptr) {
        std::memcpy(Palette, GrayPalette.data(), PaletteBytes);
        return;
    }
    // Entries past the end of a short map stay black, so any byte a pixel can hold has a defined
    // colour.
    std::memset(Palette, 0, PaletteBytes);
    const int count = std::min(Map->ColorCount, PaletteEntries);
    for (int i = 0; i < count; ++i) {
        Palette[3 * i] = Map->Colors[i].Blue;
        Palette[3 * i + 1] = Map->Colors[i].Green;
        Palette[3 * i + 2] = Map->Colors[i].Red;
    }
}

// Rows of the frame in file order: interlaced frames come in four passes.
std::vector<int32_t> RowOrder(int32_t Height, bool Interlaced) {
    std::vector<int32_t> order;
    order.reserve(size_t(Height));
    if (!Interlaced) {
        for (int32_t y = 0; y < Height; ++y) order.push_back(y);
        return order;
    }
    // With a height of 10 the passes give rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    constexpr int32_t start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int32_t y = start[pass]; y < Height; y += step[pass]) order.push_back(y);
    return order;
}

}  // namespace

void TGIFLoader::LoadFromStream(TBaseStream& Stream, const std::string&, TLinearBitmap& Bitmap) {
    const std::vector<uint8_t> data = ReadStreamBytes(Stream);
    TInput input{data};
    int error = 0;
    // Declared after data and input, so it is closed before they are destroyed.
    std::unique_ptr<GifFileType, TCloseReader> gif(DGifOpen(&input, ReadInput, &error));
    if (!gif) RaiseGIFError(error);
    // The file's own length bounds what is allocated: 100 bytes allow at most 273100 pixels,
    // whatever size the header claims.
    const int64_t maxPixels = std::min<int64_t>(MaxBitmapPixels, int64_t(data.size()) * MaxPixelsPerByte);
    if (gif->SWidth <= 0 || gif->SHeight <= 0 || int64_t(gif->SWidth) * gif->SHeight > maxPixels)
        throw ELinearBitmap(SInvalidBitmapSize);

    // -1 equals no pixel byte, so without a transparent index every pixel is drawn.
    int transparent = -1;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) RaiseGIFError(gif->Error);
        // The trailer came before any image, so there is nothing to show.
        if (type == TERMINATE_RECORD_TYPE) throw ELinearBitmap(SErrorInBitmapData);
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) RaiseGIFError(gif->Error);
            // block[0] is the length of the data after it; the flags are in block[1] and the
            // transparent index in block[4]. A later control block without the flag cancels an
            // earlier index.
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
                transparent = (block[1] & 1) != 0 ? block[4] : -1;
            // The remaining sub-blocks have to be read off before the next record can be; a null
            // block marks their end.
            while (block != nullptr)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) RaiseGIFError(gif->Error);
            continue;
        }
        if (type == IMAGE_DESC_RECORD_TYPE) break;
    }
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) RaiseGIFError(gif->Error);
    const GifImageDesc& frame = gif->Image;
    if (frame.Width <= 0 || frame.Height <= 0 || int64_t(frame.Width) * frame.Height > maxPixels)
        throw ELinearBitmap(SInvalidBitmapSize);

    TLinearBitmap pixels(frame.Width, frame.Height, lpfIndexed8);
    // The frame's own map goes before the global one; with neither, the palette is grey levels.
    FillPalette(frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap, pixels.Palette.get());
    for (int32_t y : RowOrder(frame.Height, frame.Interlace))
        if (DGifGetLine(gif.get(), pixels.ScanLine(y), frame.Width) == GIF_ERROR) RaiseGIFError(gif->Error);

    // A frame that covers the screen keeps its indexed pixels and palette, and the transparent
    // index is not applied to it.
    if (frame.Left == 0 && frame.Top == 0 && frame.Width == gif->SWidth && frame.Height == gif->SHeight) {
        Bitmap.TakeOver(pixels);
        return;
    }
    // A smaller frame is placed on the logical screen in its background colour.
    TLinearBitmap screen(gif->SWidth, gif->SHeight, lpfBGR24);
    // Black stands in when there is no global map or the background index lies outside it.
    uint32_t background = 0;
    if (gif->SColorMap != nullptr && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
        const GifColorType& c = gif->SColorMap->Colors[gif->SBackGroundColor];
        background = c.Red | (c.Green << 8) | (uint32_t(c.Blue) << 16);
    }
    screen.Clear(background);
    for (int32_t y = 0; y < frame.Height; ++y) {
        // Parts of the frame beyond the bottom or right edge of the screen are cut off.
        const int32_t sy = frame.Top + y;
        if (sy >= screen.Height) break;
        const uint8_t* s = pixels.ScanLine(y);
        for (int32_t x = 0; x < frame.Width && frame.Left + x < screen.Width; ++x)
            if (s[x] != transparent)
                std::memcpy(screen.ScanLine(sy) + 3 * (frame.Left + x), pixels.Palette.get() + 3 * s[x], 3);
    }
    Bitmap.TakeOver(screen);
}

namespace {

// Colour-table size of an 8-bit image: 2, 16 or 256 entries, after the last entry above 0
// that is not black.
int TableBits(const uint8_t* Palette) {
    int last = 0;
    for (int i = 1; i < PaletteEntries; ++i)
        if (Palette[3 * i] != 0 || Palette[3 * i + 1] != 0 || Palette[3 * i + 2] != 0) last = i;
    // If entry 5 is the last that is not black, 6 are used and the table gets 4 bits, 16 entries.
    // The minimum of 2 is the smallest table there is.
    const int used = std::max(last + 1, 2);
    return used <= 2 ? 1 : used <= 16 ? 4 : 8;
}

// Entries beyond a smaller table are all black: their pixels take the table's entry
// nearest to black.
void FitIntoTable(TLinearBitmap& Bitmap, int Entries) {
    if (Entries >= PaletteEntries) return;
    int black = 0, blackDistance = INT32_MAX;
    for (int i = 0; i < Entries; ++i) {
        const uint8_t* p = Bitmap.Palette.get() + 3 * i;
        const int distance = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
        if (distance < blackDistance) {
            blackDistance = distance;
            black = i;
        }
    }
    for (int32_t y = 0; y < Bitmap.Height; ++y) {
        uint8_t* row = Bitmap.ScanLine(y);
        for (int32_t x = 0; x < Bitmap.Width; ++x)
            if (row[x] >= Entries) row[x] = uint8_t(black);
    }
}

struct TCloseWriter {
    void operator()(GifFileType* File) const { EGifCloseFile(File, nullptr); }
};

}  // namespace

void TGIFLoader::SaveToStream(TBaseStream& Stream, const std::string&, const TLinearBitmap& Bitmap) {
    if (!Bitmap.Present) throw ELinearBitmap(SInvalidBitmap);
    if (Bitmap.Width > 65535 || Bitmap.Height > 65535) throw ELinearBitmap(SInvalidBitmapSize);
    // The caller's bitmap is const, and the steps below change pixels and palette, so they run on
    // a copy.
    TLinearBitmap image;
    image.Assign(&Bitmap);
    switch (image.PixelFormat) {
        case lpfGray16:
            image.ConvertPixelFormat(lpfIndexed8);
            break;
        case lpfBGR24:
            Dithering = TDitherKernel::FloydSteinberg;
            ColorBits = 8;
            [[fallthrough]];
        case lpfBGRX32: {
            image.ConvertPixelFormat(lpfBGR24);
            TLinearBitmap reduced;
            QuantizeImage(image, Dithering, reduced, ColorBits);
            image.TakeOver(reduced);
            break;
        }
        default:
            break;
    }
    image.Pack();
    const int bits = TableBits(image.Palette.get());
    const int entries = 1 << bits;
    FitIntoTable(image, entries);

    // Declared before the handle because closing the handle still writes to it, even when an
    // exception ends the save.
    std::vector<uint8_t> output;
    int error = 0;
    std::unique_ptr<GifFileType, TCloseWriter> gif(EGifOpen(&output, WriteOutput, &error));
    if (!gif) RaiseGIFError(error);
    std::vector<GifColorType> colors(static_cast<size_t>(entries));
    // The bitmap's palette is blue, green, red; giflib's constructor order is red, green, blue.
    for (int i = 0; i < entries; ++i)
        colors[size_t(i)] = {image.Palette[3 * i + 2], image.Palette[3 * i + 1], image.Palette[3 * i]};
    // GifMakeMapObject accepts only powers of two, which 2, 16 and 256 are. giflib copies the map
    // into the file, so this one is freed here.
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(entries, colors.data()),
                                                                   GifFreeMapObject);
    if (!map) throw ELinearBitmap(SInvalidBitmap);
    // True selects the GIF89a signature.
    EGifSetGifVersion(gif.get(), true);
    if (EGifPutScreenDesc(gif.get(), image.Width, image.Height, bits, 0, map.get()) == GIF_ERROR ||
        EGifPutImageDesc(gif.get(), 0, 0, image.Width, image.Height, false, nullptr) == GIF_ERROR)
        RaiseGIFError(gif->Error);
    for (int32_t y = 0; y < image.Height; ++y)
        if (EGifPutLine(gif.get(), image.ScanLine(y), image.Width) == GIF_ERROR) RaiseGIFError(gif->Error);
    // Closing writes the trailer and can fail, so it is done by hand to see the error. The pointer
    // is released first, or the deleter would close the handle a second time.
    GifFileType* file = gif.release();
    if (EGifCloseFile(file, &error) == GIF_ERROR) RaiseGIFError(error);
    // Any earlier failure has thrown by now, so a failed encoding leaves the stream untouched.
    Stream.Write(output.data(), int32_t(output.size()));
}

TGIFLoader& GIFLoader() {
    static TGIFLoader loader;
    return loader;
}

}  // namespace vellumix
