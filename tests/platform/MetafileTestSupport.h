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
    TEmfBuilder(int32_t width, int32_t height) : width_(width), height_(height) {}

    // A record of 32-bit fields.
    TEmfBuilder& Add(uint32_t type, std::initializer_list<int64_t> fields) {
        TByteWriter w;
        for (int64_t f : fields) w.U32(uint32_t(f));
        return Raw(type, w.Data);
    }
    TEmfBuilder& Raw(uint32_t type, const std::vector<uint8_t>& body) {
        records_.U32(type);
        records_.U32(uint32_t(8 + (body.size() + 3) / 4 * 4));
        records_.Append(body);
        while (records_.Size() % 4) records_.U8(0);
        ++count_;
        return *this;
    }
    uint32_t Handles = 16;

    std::vector<uint8_t> Bytes() const {
        TByteWriter w;
        w.U32(emf::EMR_HEADER);
        w.U32(108);
        for (int32_t v : {0, 0, width_ - 1, height_ - 1}) w.I32(v);
        for (int32_t v : {0, 0, width_ * 2540 / 96, height_ * 2540 / 96}) w.I32(v);
        w.U32(emf::kSignature);
        w.U32(emf::kVersion);
        w.U32(uint32_t(108 + records_.Size() + 20));
        w.U32(count_ + 2);
        w.U16(uint16_t(Handles));
        w.U16(0);
        w.Zeros(12);
        for (int32_t v : {9600, 9600, 2540, 2540}) w.I32(v);
        w.Zeros(12);
        for (int32_t v : {2540000, 2540000}) w.I32(v);
        w.Append(records_.Data);
        for (uint32_t v : {uint32_t(emf::EMR_EOF), 20u, 0u, 16u, 20u}) w.U32(v);
        return w.Data;
    }
    TMetafile Metafile() const {
        TMetafile m;
        m.LoadFromBytes(Bytes());
        return m;
    }

private:
    int32_t width_, height_;
    TByteWriter records_;
    uint32_t count_ = 0;
};

// Windows-metafile records of 16-bit words after a placeable header whose box is
// (0, 0, width, height) at 96 units per inch.
class TWmfBuilder {
public:
    TWmfBuilder(int16_t width, int16_t height, uint16_t objects = 8)
        : width_(width), height_(height), objects_(objects) {}

    TWmfBuilder& Add(uint16_t function, std::initializer_list<int32_t> words) {
        TByteWriter w;
        for (int32_t v : words) w.I16(int16_t(v));
        return Raw(function, w.Data);
    }
    TWmfBuilder& Raw(uint16_t function, std::vector<uint8_t> body) {
        if (body.size() % 2) body.push_back(0);
        records_.U32(uint32_t(3 + body.size() / 2));
        records_.U16(function);
        records_.Append(body);
        maxWords_ = std::max<uint32_t>(maxWords_, uint32_t(3 + body.size() / 2));
        return *this;
    }

    std::vector<uint8_t> Bytes(bool placeable = true) const {
        TByteWriter w;
        if (placeable) {
            w.U32(wmf::kPlaceableKey);
            w.U16(0);
            for (int16_t v : {int16_t(0), int16_t(0), width_, height_}) w.I16(v);
            w.U16(96);
            w.U32(0);
            w.U16(PlaceableChecksum(w.Data));
        }
        w.U16(1);
        w.U16(9);
        w.U16(0x300);
        w.U32(uint32_t(9 + records_.Size() / 2 + 3));
        w.U16(objects_);
        w.U32(maxWords_);
        w.U16(0);
        w.Append(records_.Data);
        w.U32(3);
        w.U16(0);
        return w.Data;
    }

private:
    int16_t width_, height_;
    uint16_t objects_;
    TByteWriter records_;
    uint32_t maxWords_ = 3;
};

inline TBitmap32 WhiteBitmap(int32_t width, int32_t height) {
    TBitmap32 bitmap(width, height);
    bitmap.Fill(clWhite);
    return bitmap;
}

inline TBitmap32 Render(const TMetafile& metafile, int32_t width, int32_t height) {
    TBitmap32 bitmap = WhiteBitmap(width, height);
    metafile.Draw(bitmap.Canvas(), {0, 0, width, height});
    return bitmap;
}

// The first pixel where two bitmaps differ, or "" when they are equal.
inline std::string FirstDifference(const TBitmap32& a, const TBitmap32& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return "sizes differ";
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return FormatMessage("(%d, %d): %06X against %06X", x, y, a.Pixel(x, y), b.Pixel(x, y));
    return "";
}

// The smallest rectangle holding every pixel of the colour (within tolerance per channel).
inline TRect ColourBox(const TBitmap32& bitmap, TColor colour, int tolerance = 0) {
    TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            TColor c = bitmap.Pixel(x, y);
            if (std::abs(GetRValue(c) - GetRValue(colour)) <= tolerance &&
                std::abs(GetGValue(c) - GetGValue(colour)) <= tolerance &&
                std::abs(GetBValue(c) - GetBValue(colour)) <= tolerance) {
                box.Left = std::min(box.Left, x), box.Right = std::max(box.Right, x + 1);
                box.Top = std::min(box.Top, y), box.Bottom = std::max(box.Bottom, y + 1);
            }
        }
    return box.Left == INT32_MAX ? TRect{} : box;
}

inline int32_t CountColour(const TBitmap32& bitmap, TColor colour) {
    int32_t n = 0;
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x) n += bitmap.Pixel(x, y) == colour;
    return n;
}

}  // namespace vellumix
