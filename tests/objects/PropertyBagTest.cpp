// A property bag filled from objects, as the editor fills one to edit several selected
// objects at once, keeps its values after those objects are gone, and hands them on.
#include <gtest/gtest.h>

#include <memory>

#include "PictureTestSupport.h"
#include "model/PropertyObject.h"
#include "objects/BitmapObject.h"
#include "objects/MetafileObject.h"

namespace vellumix {
namespace {

using namespace vellumix::test;

// Every property Source has that Bag does not have yet, as the multiple-selection editor
// collects them.
void TakeMissingProperties(TPropertyObject& Bag, const TBaseObject& Source) {
    for (uint8_t number = 0; number <= piLastCopied; ++number)
        if (Source.HasProperty(number) && (Bag.GetPropertyMask() & PropertyBit(number)) == 0)
            Bag.SetProperty(number, Source.GetProperty(number));
}

TEST(PropertyBag, OutlivesTheObjectsItWasFilledFrom) {
    const TMetafile givenMetafile = RedBlueMetafile(6, 3);
    TPropertyObject bag;
    {
        auto bitmapObject = std::make_unique<TBitmapObject>(RedBlueBitmap(4, 2));
        bitmapObject->Name = "picture";
        bitmapObject->Bounds = TRect{10, 20, 410, 220};
        bitmapObject->LinkPoints = {{0.25, 0.5}, {1, 1}};
        auto metafileObject = std::make_unique<TMetafileObject>(givenMetafile);
        metafileObject->Angle = 0.5f;
        TakeMissingProperties(bag, *bitmapObject);
        TakeMissingProperties(bag, *metafileObject);
        ASSERT_TRUE(bag.GetPropertyMask() & PropertyBit(piBitmap));
        ASSERT_TRUE(bag.GetPropertyMask() & PropertyBit(piMetafile));
        // Changed after filling: the bag keeps what it was given.
        bitmapObject->Name = "renamed";
        bitmapObject->Bitmap.SetPixel(0, 0, clLime);
        bitmapObject->LinkPoints.clear();
        metafileObject->Angle = 2;
    }

    EXPECT_EQ(bag.GetProperty(piName).As<std::string>(), "picture");
    EXPECT_EQ(bag.GetProperty(piBounds).As<TRect>(), (TRect{10, 20, 410, 220}));
    ASSERT_EQ(bag.GetProperty(piLinkPoints).As<TFloatPointArray>().size(), 2u);
    EXPECT_EQ(bag.GetProperty(piLinkPoints).As<TFloatPointArray>()[0].X, 0.25);
    EXPECT_EQ(bag.GetProperty(piAngle).As<float>(), 0.5f);
    const TLinearBitmap& bitmap = bag.GetProperty(piBitmap).As<TLinearBitmap>();
    ASSERT_TRUE(bitmap.Present);
    EXPECT_EQ(PixelOf(bitmap, 0, 0), clRed);
    EXPECT_EQ(PixelOf(bitmap, 3, 1), clBlue);
    EXPECT_EQ(bag.GetProperty(piMetafile).As<TMetafile>().Data(), givenMetafile.Data());

    // The values pass on to new objects from the bag alone.
    TBitmapObject bitmapTarget;
    TMetafileObject metafileTarget;
    bitmapTarget.Assign(&bag);
    metafileTarget.Assign(&bag);
    EXPECT_EQ(bitmapTarget.Name, "picture");
    EXPECT_EQ(PixelOf(bitmapTarget.Bitmap, 0, 0), clRed);
    EXPECT_EQ(metafileTarget.Metafile.Data(), givenMetafile.Data());
    EXPECT_EQ(metafileTarget.Angle, 0.5f);
}

}  // namespace
}  // namespace vellumix
