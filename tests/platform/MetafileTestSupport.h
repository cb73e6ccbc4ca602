/*
 * Builds small metafiles in memory and measures what they draw. Both builders gather encoded
 * records through Add, which passes its fields on to Raw, and keep them without any header.
 * Bytes() then wraps them in a header and an end record, deriving sizes and counts from what has
 * been gathered, so it can be called repeatedly and between additions. Render plays a metafile
 * onto a white bitmap, and the remaining helpers read pixels back from such bitmaps. Nothing
 * checks the records for sense, which lets tests build faulty ones.
 */
#pragma once
// Helpers of the metafile tests: a builder of enhanced and Windows metafiles record by
// record, and comparisons of drawn bitmaps.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/CoreTestSupport.h"
#include "platform/Bitmap.h"
#include "platform/EmfRecords.h"
#include "platform/Metafile.h"
#include "platform/MetafileBytes.h"
#include "platform/WmfRecords.h"

namespace vellumix {

// Enhanced-metafile records after a header whose frame is width x height pixels of a
// 96 pixels-per-inch reference device (so one logical unit is one pixel in MM_TEXT).
class TEmfBuilder {
public:
    TEmfBuilder(int32_t Width, int32_t Height) : FWidth(Width), FHeight(Height) {}

    // A record of 32-bit fields.
    TEmfBuilder& Add(uint32_t Type, std::initializer_list<int64_t> Fields) {
        TByteWriter w;
        // Fields are 64-bit so that a list may mix negative and large unsigned values without
        // narrowing errors; the cast keeps the low 32 bits, so -1 becomes 0xFFFFFFFF.
        for (int64_t f : Fields) w.U32(uint32_t(f));
        return Raw(Type, w.Data);
    }
    TEmfBuilder& Raw(uint32_t Type, const std::vector<uint8_t>& Body) {
        FRecords.U32(Type);
        // The size includes the 8 bytes of type and size and is rounded up to whole 32-bit words:
        // a body of 5 bytes gives 8 + 8 = 16. The zero bytes added below must match this rounding.
        FRecords.U32(uint32_t(8 + (Body.size() + 3) / 4 * 4));
        FRecords.Append(Body);
        while (FRecords.Size() % 4) FRecords.U8(0);
        ++FCount;
        return *this;
    }
    // The handle count written to the header, cut to 16 bits. It is not derived from the records,
    // so a test that needs another value sets it before Bytes().
    uint32_t Handles = 16;

    std::vector<uint8_t> Bytes() const {
        TByteWriter w;
        w.U32(emf::EMR_HEADER);
        w.U32(108);
        // The bounds include their last pixel, hence the - 1. The frame after them is in
        // hundredths of a millimetre, rounded down: 64 pixels give 64 * 2540 / 96 = 1693.
        for (int32_t v : {0, 0, FWidth - 1, FHeight - 1}) w.I32(v);
        for (int32_t v : {0, 0, FWidth * 2540 / 96, FHeight * 2540 / 96}) w.I32(v);
        w.U32(emf::HeaderSignature);
        w.U32(emf::FormatVersion);
        w.U32(uint32_t(108 + FRecords.Size() + 20));
        // The header and the end record count as records too.
        w.U32(FCount + 2);
        w.U16(uint16_t(Handles));
        w.U16(0);
        w.Zeros(12);
        // 9600 pixels over 2540 mm, which is 100 inches, make exactly 96 per inch. The micrometre
        // size further down has to state the same 2540 mm.
        for (int32_t v : {9600, 9600, 2540, 2540}) w.I32(v);
        w.Zeros(12);
        for (int32_t v : {2540000, 2540000}) w.I32(v);
        w.Append(FRecords.Data);
        // The end record repeats its size of 20 in its last field; in between come a palette of no
        // entries and its offset.
        for (uint32_t v : {uint32_t(emf::EMR_EOF), 20u, 0u, 16u, 20u}) w.U32(v);
        return w.Data;
    }
    TMetafile Metafile() const {
        TMetafile m;
        m.LoadFromBytes(Bytes());
        return m;
    }

private:
    int32_t FWidth, FHeight;
    TByteWriter FRecords;
    uint32_t FCount = 0;
};

// Windows-metafile records of 16-bit words after a placeable header whose box is
// (0, 0, width, height) at 96 units per inch.
class TWmfBuilder {
public:
    TWmfBuilder(int16_t Width, int16_t Height, uint16_t Objects = 8)
        : FWidth(Width), FHeight(Height), FObjects(Objects) {}

    TWmfBuilder& Add(uint16_t Function, std::initializer_list<int32_t> Words) {
        TByteWriter w;
        for (int32_t v : Words) w.I16(int16_t(v));
        return Raw(Function, w.Data);
    }
    TWmfBuilder& Raw(uint16_t Function, std::vector<uint8_t> Body) {
        if (Body.size() % 2) Body.push_back(0);
        // Sizes are in 16-bit words and include the 3 words of size and function: a rectangle with
        // 4 parameters gives 7. An odd body has been padded before this, so the division is exact.
        FRecords.U32(uint32_t(3 + Body.size() / 2));
        FRecords.U16(Function);
        FRecords.Append(Body);
        FMaxWords = std::max<uint32_t>(FMaxWords, uint32_t(3 + Body.size() / 2));
        return *this;
    }

    std::vector<uint8_t> Bytes(bool Placeable = true) const {
        TByteWriter w;
        if (Placeable) {
            w.U32(wmf::PlaceableKey);
            w.U16(0);
            for (int16_t v : {int16_t(0), int16_t(0), FWidth, FHeight}) w.I16(v);
            w.U16(96);
            w.U32(0);
            // Has to come last, as it is computed over the 20 bytes already written.
            w.U16(PlaceableChecksum(w.Data));
        }
        w.U16(1);
        w.U16(9);
        w.U16(0x300);
        // Header, records and end record in words. The placeable header is not counted, even when
        // it is written.
        w.U32(uint32_t(9 + FRecords.Size() / 2 + 3));
        w.U16(FObjects);
        w.U32(FMaxWords);
        w.U16(0);
        w.Append(FRecords.Data);
        w.U32(3);
        w.U16(0);
        return w.Data;
    }

private:
    int16_t FWidth, FHeight;
    uint16_t FObjects;
    TByteWriter FRecords;
    // Starts at 3 because the end record, which does not pass through Raw, has that size.
    uint32_t FMaxWords = 3;
};

inline TBitmap32 WhiteBitmap(int32_t Width, int32_t Height) {
    TBitmap32 bitmap(Width, Height);
    bitmap.Fill(clWhite);
    return bitmap;
}

inline TBitmap32 Render(const TMetafile& Metafile, int32_t Width, int32_t Height) {
    TBitmap32 bitmap = WhiteBitmap(Width, Height);
    Metafile.Draw(bitmap.Canvas(), {0, 0, Width, Height});
    return bitmap;
}

// The first pixel where two bitmaps differ, or "" when they are equal.
inline std::string FirstDifference(const TBitmap32& A, const TBitmap32& B) {
    // Checked first so that the loops cannot read outside the smaller bitmap.
    if (A.Width() != B.Width() || A.Height() != B.Height()) return "sizes differ";
    for (int32_t y = 0; y < A.Height(); ++y)
        for (int32_t x = 0; x < A.Width(); ++x)
            if (A.Pixel(x, y) != B.Pixel(x, y))
                return FormatMessage("(%d, %d): %06X against %06X", x, y, A.Pixel(x, y), B.Pixel(x, y));
    return "";
}

// The smallest rectangle holding every pixel of the colour (within tolerance per channel).
inline TRect ColourBox(const TBitmap32& Bitmap, TColor Colour, int Tolerance = 0) {
    // Starts inside out so that the first match sets all four sides. Right and bottom are
    // exclusive: a single pixel at (3, 5) gives (3, 5, 4, 6).
    TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t y = 0; y < Bitmap.Height(); ++y)
        for (int32_t x = 0; x < Bitmap.Width(); ++x) {
            TColor c = Bitmap.Pixel(x, y);
            if (std::abs(GetRValue(c) - GetRValue(Colour)) <= Tolerance &&
                std::abs(GetGValue(c) - GetGValue(Colour)) <= Tolerance &&
                std::abs(GetBValue(c) - GetBValue(Colour)) <= Tolerance) {
                box.Left = std::min(box.Left, x), box.Right = std::max(box.Right, x + 1);
                box.Top = std::min(box.Top, y), box.Bottom = std::max(box.Bottom, y + 1);
            }
        }
    // Left still at its starting value means that no pixel matched, and the result is then all
    // zero.
    return box.Left == INT32_MAX ? TRect{} : box;
}

inline int32_t CountColour(const TBitmap32& Bitmap, TColor Colour) {
    int32_t n = 0;
    for (int32_t y = 0; y < Bitmap.Height(); ++y)
        for (int32_t x = 0; x < Bitmap.Width(); ++x) n += Bitmap.Pixel(x, y) == Colour;
    return n;
}

}  // namespace vellumix
