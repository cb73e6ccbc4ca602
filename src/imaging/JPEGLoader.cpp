#include "imaging/JPEGLoader.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "imaging/StreamBytes.h"

namespace vellumix {

const char* const SJPEGFileCutShort = "Premature end of JPEG file";

namespace {

// Every 8 x 8 block costs at least one bit of its first scan, so a file describes at most
// 512 pixels per byte; twice that leaves room for files cut short (libjpeg fills what is
// missing), and keeps a few hostile bytes from declaring gigabytes of pixels.
constexpr int64_t MaxPixelsPerByte = 1024;

// libjpeg's own working memory is held to this; larger needs end in its out-of-memory error.
constexpr long MaxLibraryMemory = 512L << 20;

// libjpeg reports errors by calling error_exit, which must not return: it jumps back to
// the call that started the work. The frames between hold no C++ objects.
struct TErrorManager {
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    int Code = 0;
    bool EndOfFile = false;  // the data ran out and libjpeg went on with an invented end
    bool Truncated = false;  // ... and then missed image data
};

[[noreturn]] void ErrorExit(j_common_ptr Info) {
    auto* manager = reinterpret_cast<TErrorManager*>(Info->err);
    manager->Code = Info->err->msg_code;
    std::longjmp(manager->Jump, 1);
}

// libjpeg only warns when a file ends early and fills the rest of the picture with grey.
// A file that lacks no more than its end marker still decodes whole, so only a shortage
// of image data after the end of the file stops the work.
void EmitMessage(j_common_ptr Info, int Level) {
    if (Level >= 0) return;
    ++Info->err->num_warnings;
    auto* manager = reinterpret_cast<TErrorManager*>(Info->err);
    if (Info->err->msg_code == JWRN_JPEG_EOF) manager->EndOfFile = true;
    if (Info->err->msg_code == JWRN_HIT_MARKER && manager->EndOfFile) {
        manager->Truncated = true;
        std::longjmp(manager->Jump, 1);
    }
}

void IgnoreMessage(j_common_ptr) {}

void UseManager(TErrorManager& Manager) {
    jpeg_std_error(&Manager.Base);
    Manager.Base.error_exit = ErrorExit;
    Manager.Base.emit_message = EmitMessage;
    Manager.Base.output_message = IgnoreMessage;
}

enum TDecodeResult { drDone, drLibraryError, drOtherError };

// Adobe writes CMYK inverted; the product of the two inverted values gives each primary.
void CMYKToBGR(const uint8_t* From, uint8_t* To, int32_t Width) {
    for (int32_t x = 0; x < Width; ++x, From += 4, To += 3) {
        const int k = From[3];
        To[0] = static_cast<uint8_t>((From[2] * k + 127) / 255);
        To[1] = static_cast<uint8_t>((From[1] * k + 127) / 255);
        To[2] = static_cast<uint8_t>((From[0] * k + 127) / 255);
    }
}

TDecodeResult Decode(const std::vector<uint8_t>& Data, TLinearBitmap& Bitmap, TErrorManager& Manager,
                     std::exception_ptr& Failure) {
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    UseManager(Manager);
    info.err = &Manager.Base;
    std::vector<uint8_t>* volatile work = nullptr;
    if (setjmp(Manager.Jump)) {
        delete work;
        jpeg_destroy_decompress(&info);
        return drLibraryError;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = MaxLibraryMemory;
    jpeg_mem_src(&info, Data.data(), static_cast<unsigned long>(Data.size()));
    jpeg_read_header(&info, TRUE);
    const bool gray = info.num_components == 1;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&info);
    try {
        const int64_t pixels = int64_t(info.output_width) * info.output_height;
        if (pixels > MaxBitmapPixels || pixels > int64_t(Data.size()) * MaxPixelsPerByte)
            throw ELinearBitmap(SInvalidBitmapSize);
        Bitmap.New(int32_t(info.output_width), int32_t(info.output_height), gray ? lpfIndexed8 : lpfBGR24);
        if (gray) Bitmap.CopyPaletteFrom(nullptr);
        if (cmyk) work = new std::vector<uint8_t>(size_t(info.output_width) * 4);
    } catch (...) {
        Failure = std::current_exception();
        jpeg_destroy_decompress(&info);
        return drOtherError;
    }
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        const int32_t y = int32_t(info.output_scanline);
        JSAMPROW row = cmyk ? work->data() : Bitmap.ScanLine(y);
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk) CMYKToBGR(work->data(), Bitmap.ScanLine(y), Bitmap.Width);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    delete work;
    return drDone;
}

TDecodeResult Encode(const TLinearBitmap& Source, bool Gray, unsigned char*& Output, unsigned long& OutputSize,
                     TErrorManager& Manager) {
    jpeg_compress_struct info;
    std::memset(&info, 0, sizeof info);
    UseManager(Manager);
    info.err = &Manager.Base;
    if (setjmp(Manager.Jump)) {
        jpeg_destroy_compress(&info);
        return drLibraryError;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &Output, &OutputSize);
    info.image_width = JDIMENSION(Source.Width);
    info.image_height = JDIMENSION(Source.Height);
    info.input_components = Gray ? 1 : 3;
    info.in_color_space = Gray ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, TJPEGLoader::Quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(Source.ScanLine(int32_t(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return drDone;
}

[[noreturn]] void RaiseLibraryError(int Code) { throw EJPEGError(FormatMessage("JPEG error #%d", Code)); }

}  // namespace

void TJPEGLoader::LoadFromStream(TBaseStream& Stream, const std::string&, TLinearBitmap& Bitmap) {
    const std::vector<uint8_t> data = ReadStreamBytes(Stream);
    TErrorManager manager;
    std::exception_ptr failure;
    switch (Decode(data, Bitmap, manager, failure)) {
        case drLibraryError:
            if (manager.Truncated) throw EJPEGError(SJPEGFileCutShort);
            RaiseLibraryError(manager.Code);
        case drOtherError: std::rethrow_exception(failure);
        case drDone: break;
    }
    if (!Bitmap.Present) throw ELinearBitmap(SErrorInBitmapData);
}

void TJPEGLoader::SaveToStream(TBaseStream& Stream, const std::string&, const TLinearBitmap& Bitmap) {
    if (!Bitmap.Present) throw ELinearBitmap(SInvalidBitmap);
    // One component for grey images: the grey level is every channel of a grey pixel.
    const bool gray = Bitmap.IsGrayScale();
    TLinearBitmap source;
    source.Assign(&Bitmap);
    if (gray && source.PixelFormat == lpfBGR24) {
        TLinearBitmap levels(source.Width, source.Height, lpfIndexed8);
        for (int32_t y = 0; y < source.Height; ++y)
            for (int32_t x = 0; x < source.Width; ++x) levels.ScanLine(y)[x] = source.ScanLine(y)[3 * x];
        source.TakeOver(levels);
    } else if (gray && source.PixelFormat == lpfGray16) {
        source.ConvertPixelFormat(lpfIndexed8);
    } else if (!gray) {
        if (source.PixelFormat == lpfGray16) source.ConvertPixelFormat(lpfIndexed8);
        source.ConvertPixelFormat(lpfBGR24);
    }
    source.Pack();
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    TErrorManager manager;
    const TDecodeResult result = Encode(source, gray, output, outputSize, manager);
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(output, &std::free);
    if (result != drDone) RaiseLibraryError(manager.Code);
    Stream.Write(output, static_cast<int32_t>(outputSize));
}

TJPEGLoader& JPEGLoader() {
    static TJPEGLoader loader;
    return loader;
}

}  // namespace vellumix
