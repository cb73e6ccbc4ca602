#pragma once
// Helpers of the object tests: stream records as bytes, reading records back, and a
// screen with its hit map to draw objects on.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/CoreTestSupport.h"
#include "core/MemStream.h"
#include "model/DiagramBase.h"
#include "platform/Bitmap.h"
#include "platform/PixelHelpers.h"

namespace vellumix::test {

// The file version of current diagram files.
constexpr int32_t CurrentVersion = 12;

inline std::string RecordOf(const TBaseObject& Object) {
    TMemStream stream;
    Object.SaveToStream(stream);
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    stream.Seek(0);
    stream.Read(bytes.data(), stream.Size());
    return bytes;
}

// Reads Bytes into Object and answers how many bytes were left over.
inline int32_t LoadRecord(TBaseObject& Object, const std::string& Bytes, int32_t Version = CurrentVersion) {
    TMemStream stream;
    stream.Write(Bytes.data(), static_cast<int32_t>(Bytes.size()));
    stream.Seek(0);
    Object.LoadFromStream(stream, Version);
    return stream.Available();
}

// Little-endian byte builders for expected records.
inline std::string Int32Bytes(int32_t Value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(Value) >> (8 * i)) & 0xFF);
    return bytes;
}
inline std::string UInt16Bytes(uint16_t Value) {
    return std::string{static_cast<char>(Value & 0xFF), static_cast<char>(Value >> 8)};
}
inline std::string Int32sBytes(std::initializer_list<int32_t> Values) {
    std::string bytes;
    for (int32_t value : Values) bytes += Int32Bytes(value);
    return bytes;
}

// The record of a text object: name, bounds, text, alignments, colour and margin.
inline std::string TextRecordBytes(const std::string& Name, const TRect& Bounds, const std::string& Text,
                                   int8_t XAlign, int8_t YAlign, TColor Color, int32_t Margin) {
    std::string bytes = UInt16Bytes(static_cast<uint16_t>(Name.size())) + Name;
    bytes += Int32sBytes({Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom});
    bytes += Int32Bytes(static_cast<int32_t>(Text.size())) + Text;
    bytes += static_cast<char>(XAlign);
    bytes += static_cast<char>(YAlign);
    bytes += Int32sBytes({static_cast<int32_t>(Color), Margin});
    return bytes;
}

// A white screen and a blank hit map of the same size, with a context of ScaleX and
// ScaleY pixels per unit.
class DrawingFixture : public ::testing::Test {
protected:
    explicit DrawingFixture(int32_t Width = 120, int32_t Height = 120, double Scale = 0.01)
        : screen(Width, Height), hitMap(Width, Height) {
        screen.Fill(clWhite);
        hitMap.Fill(HitMapBlank);
        context.ScaleX = context.ScaleY = Scale;
        context.Mode = dmView;
        context.HitMap = &hitMap;
    }

    void Draw(TBaseObject& Object, int32_t HitColor = 7) { Object.Draw(screen.Canvas(), context, HitColor); }

    TBitmap32 screen;
    TBitmap32 hitMap;
    TDrawContext context;
};

}  // namespace vellumix::test
