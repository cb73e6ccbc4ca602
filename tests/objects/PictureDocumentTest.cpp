/*
 * Saves a whole document with pictures and inherited layers, loads it and saves it again,
 * expecting the same bytes. Equal bytes would not reveal something lost in the first save, so
 * chosen properties of the loaded objects are checked as well. The picture classes must be
 * registered before loading, which makes the objects from their type codes.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "PictureTestSupport.h"
#include "model/Document.h"
#include "objects/BitmapObject.h"
#include "objects/InheritedLayerObject.h"
#include "objects/MetafileObject.h"
#include "platform/MetafileTestSupport.h"

namespace vellumix {
namespace {

using namespace test;

std::string SavedBytes(const TDiagramContainer& Document) {
    TMemStream stream;
    Document.SaveToStream(stream);
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    stream.Seek(0);
    stream.Read(bytes.data(), stream.Size());
    return bytes;
}

void LoadBytes(TDiagramContainer& Document, const std::string& Bytes) {
    TMemStream stream;
    stream.Write(Bytes.data(), static_cast<int32_t>(Bytes.size()));
    // Writing leaves the stream at its end, so it has to go back to the start before the document
    // can be read.
    stream.Seek(0);
    Document.LoadFromStream(stream);
}

// A Windows metafile without placeable header, which the picture alone would write with one.
const std::vector<uint8_t> PlainWindowsMetafile = TWmfBuilder(40, 20).Bytes(false);

TEST(PictureDocumentTest, SavesLoadsAndSavesAgainToTheSameBytes) {
    RegisterPictureObjectClasses();
    TDiagramContainer document;
    document.NewDocument();
    auto* second = new TDiagramPage;
    second->InitPage(document[0]);
    document.Add(second);
    TDiagramLayer& first = *(*document[0])[0];

    auto* colour = new TBitmapObject(RedBlueBitmap(30, 20));
    colour->Bounds = TRect{100, 200, 3100, 2200};
    colour->LinkPoints = {{0.5, 0}, {1, 0.25}};
    colour->Halftone = true;
    first.Add(colour);
    TLinearBitmap grey(5, 3, lpfGray16);
    grey.Fill(0x40);
    first.Add(new TBitmapObject(grey));
    // Large but compressing to little: the stream holds far fewer bytes than the pixels.
    TLinearBitmap white(1000, 500, lpfBGR24);
    // 1000 × 500 pixels of three bytes are 1,500,000 bytes before compression.
    white.Clear(clWhite);
    first.Add(new TBitmapObject(white));

    auto* turned = new TMetafileObject(RedBlueMetafile(40, 20));
    turned->Bounds = TRect{0, 0, 4000, 2000};
    turned->LinkPoints = {{1, 0.5}};
    turned->Rotate(false, false, TPoint{2000, 1000}, -std::numbers::pi / 6);
    // Mirroring negates the angle, so the -30° from the line above becomes the +30° expected after
    // loading.
    turned->Rotate(true, false, TPoint{2000, 1000}, 0);
    first.Add(turned);
    auto* foreign = new TMetafileObject;
    // Reading the object from a record, rather than constructing it from a picture, is what gives
    // it stored bytes without the header.
    LoadRecord(*foreign, BaseRecordBytes("plain", {0, 0, 40, 20}) + LinkPointBytes({}) +
                             Int32Bytes(static_cast<int32_t>(PlainWindowsMetafile.size())) +
                             BytesOf(PlainWindowsMetafile) + FloatBytes(0));
    first.Add(foreign);

    (*second)[0]->Add(new TInheritedLayerObject(-1, document[0], 0));
    document.StencilLayer->Add(new TInheritedLayerObject(0, nullptr, 2));

    const std::string saved = SavedBytes(document);
    TDiagramContainer loaded;
    LoadBytes(loaded, saved);
    EXPECT_EQ(SavedBytes(loaded), saved);

    const TDiagramLayer& read = *(*loaded[0])[0];
    ASSERT_EQ(read.Count(), 5);
    const auto& readTurned = dynamic_cast<const TMetafileObject&>(*read[3]);
    EXPECT_FLOAT_EQ(readTurned.Angle, static_cast<float>(std::numbers::pi / 6));
    EXPECT_EQ(readTurned.Metafile.Data(), turned->Metafile.Data());
    const auto& readForeign = dynamic_cast<const TMetafileObject&>(*read[4]);
    ASSERT_TRUE(readForeign.MetafileData.has_value());
    EXPECT_EQ(*readForeign.MetafileData, PlainWindowsMetafile);
    // The bitmap went in as lpfGray16 and comes back as lpfIndexed8, yet the second save gives the
    // same bytes.
    EXPECT_EQ(dynamic_cast<const TBitmapObject&>(*read[1]).Bitmap.PixelFormat, lpfIndexed8);
    // The last pixel of the last row is right only if the compressed data was unpacked to its full
    // length.
    EXPECT_EQ(PixelOf(dynamic_cast<const TBitmapObject&>(*read[2]).Bitmap, 999, 499), clWhite);
    // An offset of -1 on the second page points back to the first.
    EXPECT_EQ(dynamic_cast<const TInheritedLayerObject&>(*(*loaded[1])[0]->Items(0)).PageOffset, -1);
    EXPECT_EQ(dynamic_cast<const TInheritedLayerObject&>(*loaded.StencilLayer->Items(0)).LayerIndex, 2);
}

}  // namespace
}  // namespace vellumix
