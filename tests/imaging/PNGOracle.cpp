/*
 * Runs libpng on byte vectors instead of files, to give the tests a second opinion on PNG data.
 * OracleDecode and OracleEncode create the libpng structures and own all buffers; Decode and
 * Encode do the work between them. A libpng error goes to KeepError, which stores the message and
 * jumps back to the setjmp in Decode or Encode; that function returns false, and the caller frees
 * the structures before it reports the failure.
 */
#include "PNGOracle.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vellumix::testing {

namespace {

// A reading position in a vector that it does not own; the vector must outlive the decoding.
struct TReadSource {
    const std::vector<uint8_t>* Bytes;
    size_t Position = 0;
};

void ReadFromMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<TReadSource*>(png_get_io_ptr(png));
    // libpng expects exactly the requested number of bytes, so a short file has to end in an
    // error. png_error does not return, and the copy below is never reached in that case.
    if (source->Position + length > source->Bytes->size()) png_error(png, "read past the end");
    std::memcpy(data, source->Bytes->data() + source->Position, length);
    source->Position += length;
}

void WriteToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Needed although it does nothing: given null, libpng may fall back to its stdio flush, which
// would treat the vector as a FILE.
void FlushNothing(png_structp) {}

void KeepError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    // Copied before the jump, into a string that lives in OracleDecode or OracleEncode and so
    // survives it. An error handler must not return to libpng, hence the jump.
    if (error != nullptr) *error = message;
    png_longjmp(png, 1);
}

// Warnings do not fail a file, and without this handler libpng would print them.
void IgnoreWarning(png_structp, png_const_charp) {}

// The decoding itself; every object with a destructor lives in the caller so that the
// long jump of a libpng error skips none.
bool Decode(png_structp png, png_infop info, TReadSource& source, TOracleImage& image,
            std::vector<png_bytep>& pointers) {
    // Must come before the libpng calls that can fail, as KeepError jumps here; setjmp then
    // returns a second time with 1.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &source, ReadFromMemory);
    png_read_info(png, info);
    int interlace = 0;
    png_uint_32 width, height;
    int depth, colorType;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    image.Width = width;
    image.Height = height;
    image.BitDepth = depth;
    image.ColorType = colorType;
    image.Interlace = interlace;
    // Unpacks to one byte per sample without scaling: a 2-bit sample of 2 stays 2.
    if (depth < 8) png_set_packing(png);
    png_set_interlace_handling(png);
    // Applies the two settings above to info. Without it png_get_rowbytes would give the packed
    // row size and the buffers for small samples would be too short.
    png_read_update_info(png, info);

    png_colorp palette;
    int entries;
    if (png_get_PLTE(png, info, &palette, &entries) != 0)
        for (int i = 0; i < entries; ++i)
            image.PaletteRGB.insert(image.PaletteRGB.end(), {palette[i].red, palette[i].green, palette[i].blue});
    png_bytep alpha;
    int transparent;
    png_color_16p color;
    // A chunk the file lacks leaves its fields untouched, so in a new TOracleImage -1 still means
    // no transparent colour.
    if (png_get_tRNS(png, info, &alpha, &transparent, &color) != 0) {
        if (colorType == PNG_COLOR_TYPE_PALETTE) {
            image.TransparentAlpha.assign(alpha, alpha + transparent);
        } else if (colorType == PNG_COLOR_TYPE_GRAY) {
            image.TransparentGray = color->gray;
        } else {
            image.TransparentRed = color->red;
            image.TransparentGreen = color->green;
            image.TransparentBlue = color->blue;
        }
    }
    png_fixed_point gamma;
    // gAMA stores the value times 100000: 45455 becomes 0.45455.
    if (png_get_gAMA_fixed(png, info, &gamma) != 0) image.Gamma = gamma / 100000.0;

    const size_t rowBytes = png_get_rowbytes(png, info);
    image.Rows.assign(height, std::vector<uint8_t>(rowBytes));
    pointers.resize(height);
    // Taken once all rows have their final size, since resizing one could move its bytes.
    for (png_uint_32 y = 0; y < height; ++y) pointers[y] = image.Rows[y].data();
    png_read_image(png, pointers.data());
    // Reads on to IEND, so a file that breaks off after its pixels is refused here.
    png_read_end(png, nullptr);
    return true;
}

bool Encode(png_structp png, png_infop info, const TOracleImage& image, int level, std::vector<uint8_t>& out,
            std::vector<png_color>& palette, std::vector<std::vector<uint8_t>>& packed, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, WriteToMemory, FlushNothing);
    if (level >= 0) png_set_compression_level(png, level);
    png_set_IHDR(png, info, image.Width, image.Height, image.BitDepth, image.ColorType, image.Interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    for (size_t i = 0; i + 3 <= image.PaletteRGB.size(); i += 3)
        palette.push_back({image.PaletteRGB[i], image.PaletteRGB[i + 1], image.PaletteRGB[i + 2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_color_16 color{};
    // At most one kind of transparency is written; palette alpha goes before grey, and grey before
    // colour.
    if (!image.TransparentAlpha.empty()) {
        png_set_tRNS(png, info, image.TransparentAlpha.data(), static_cast<int>(image.TransparentAlpha.size()),
                     nullptr);
    } else if (image.TransparentGray >= 0) {
        color.gray = static_cast<png_uint_16>(image.TransparentGray);
        png_set_tRNS(png, info, nullptr, 0, &color);
    } else if (image.TransparentRed >= 0) {
        color.red = static_cast<png_uint_16>(image.TransparentRed);
        color.green = static_cast<png_uint_16>(image.TransparentGreen);
        color.blue = static_cast<png_uint_16>(image.TransparentBlue);
        png_set_tRNS(png, info, nullptr, 0, &color);
    }
    // Adding 0.5 rounds to the nearest integer, as the product may fall just below 45455 and would
    // be cut to 45454.
    if (image.Gamma != 0) png_set_gAMA_fixed(png, info, static_cast<png_fixed_point>(image.Gamma * 100000 + 0.5));
    // Writes the header chunks, so palette, transparency and gamma must be set before it.
    png_write_info(png, info);
    // Sub-byte samples are packed here rather than by libpng's transform, which would
    // need the rows widened in place.
    const int depth = image.BitDepth;
    for (const auto& row : image.Rows) {
        if (depth >= 8) {
            // Copied because libpng wants pointers to writable bytes while the image is const.
            packed.push_back(row);
            continue;
        }
        const int perByte = 8 / depth;
        // Rounded up: five 2-bit samples take (5 + 3) / 4 = 2 bytes. The first sample goes into
        // the highest bits, so sample 1 is shifted by 8 - 2 * 2 = 4; unused bits at the end stay
        // 0.
        std::vector<uint8_t> bytes((row.size() + perByte - 1) / perByte, 0);
        for (size_t x = 0; x < row.size(); ++x)
            bytes[x / perByte] |= static_cast<uint8_t>(row[x] << (8 - depth * (x % perByte + 1)));
        packed.push_back(std::move(bytes));
    }
    for (auto& row : packed) rows.push_back(row.data());
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool OracleDecode(const std::vector<uint8_t>& File, TOracleImage& Image, std::string* Error) {
    std::string message;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, KeepError, IgnoreWarning);
    png_infop info = png_create_info_struct(png);
    TReadSource source{&File};
    std::vector<png_bytep> pointers;
    const bool ok = Decode(png, info, source, Image, pointers);
    // Reached after success and failure alike, because Decode returns in both cases.
    png_destroy_read_struct(&png, &info, nullptr);
    // Also set on success, where it is normally empty.
    if (Error != nullptr) *Error = message;
    return ok;
}

std::vector<uint8_t> OracleEncode(const TOracleImage& Image, int Level) {
    std::string message;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, KeepError, IgnoreWarning);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> out;
    std::vector<png_color> palette;
    std::vector<std::vector<uint8_t>> packed;
    std::vector<png_bytep> rows;
    const bool ok = Encode(png, info, Image, Level, out, palette, packed, rows);
    png_destroy_write_struct(&png, &info);
    // Thrown only after the structures are freed, so a failure leaks nothing.
    if (!ok) throw std::runtime_error("libpng could not encode: " + message);
    return out;
}

std::vector<uint8_t> ReadFileBytes(const std::string& FileName) {
    // Binary mode keeps line-end translation from altering the bytes on platforms that do it.
    std::ifstream file(FileName, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open " + FileName);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace vellumix::testing
