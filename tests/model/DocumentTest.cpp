/*
 * Checks the in-memory model without files: page titles and initialisation, what a new document
 * resets and keeps, the property bag, and the registry that creates objects by type code. The bag
 * and the registry meet in the last test, where a bag of defaults is handed to a registered class
 * to set up a new object.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestObjects.h"
#include "model/Document.h"
#include "model/ObjectClasses.h"
#include "model/PropertyObject.h"

namespace vellumix {
namespace {

using test::TTestBox;

TEST(DiagramPage, TitleIsSetOrNumberedFromOne) {
    TDiagramPage page;
    // Page indices count from 0 and shown numbers from 1, so index 2 gives "Page 3". A title that
    // has been set wins over the number.
    EXPECT_EQ(page.GetPageTitle(2), "Page 3");
    EXPECT_EQ(page.GetPageTitle(0), "Page 1");
    page.Title = "Overview";
    EXPECT_EQ(page.GetPageTitle(2), "Overview");
}

TEST(DiagramPage, InitPageLeavesOneEmptyLayerSizedLikeTheModel) {
    TDiagramPage model;
    model.Width = 1000;
    model.Height = 2000;
    TDiagramPage page;
    page.InitPage(nullptr);
    // An object and a second layer are added so that the next InitPage has something to clear.
    page[0]->Add(new TTestBox);
    page.Add(new TDiagramLayer);
    EXPECT_EQ(page.Width, DefaultPageWidth);
    EXPECT_EQ(page.Height, DefaultPageHeight);

    page.InitPage(&model);
    ASSERT_EQ(page.Count(), 1);
    EXPECT_EQ(page[0]->Count(), 0);
    EXPECT_EQ(page[0]->LayerTag, -1);
    EXPECT_EQ(page.Width, 1000);
    EXPECT_EQ(page.Height, 2000);
}

TEST(DiagramContainer, NewDocumentHasOnePageAndKeepsFontAndReserved) {
    TDiagramContainer document;
    EXPECT_EQ(document.Count(), 0);
    EXPECT_EQ(document.StencilLayer->LayerTag, 0);
    document.FontName = "Courier New";
    document.FontSize = 12;
    document.Reserved = 0xDEADBEEF;
    document.Add(new TDiagramPage);
    document.Add(new TDiagramPage);
    document.StencilLayer->Add(new TTestBox);

    // Pages and stencil objects are replaced by one fresh page, while the font and Reserved carry
    // over from the previous document.
    document.NewDocument();

    ASSERT_EQ(document.Count(), 1);
    EXPECT_EQ(document[0]->Count(), 1);
    EXPECT_EQ(document[0]->Width, DefaultPageWidth);
    EXPECT_EQ(document.StencilLayer->Count(), 0);
    EXPECT_EQ(document.FontName, "Courier New");
    EXPECT_EQ(document.FontSize, 12);
    EXPECT_EQ(document.Reserved, 0xDEADBEEFu);
}

TEST(PropertyObject, EmptyBag) {
    TPropertyObject bag;
    bag.Name = "defaults";
    EXPECT_EQ(bag.GetPropertyMask(), 0u);
    // The name can be read even from an empty bag: the result points at the Name field itself, and
    // its mask bit stays clear.
    EXPECT_EQ(bag.GetProperty(piName).Address<std::string>(), &bag.Name);
    try {
        bag.GetProperty(piLineWidth);
        FAIL() << "no error";
    } catch (const EInvalidProperty& e) {
        // The message ends with the number of the property that was asked for.
        EXPECT_EQ(e.Message(), "Invalid property for TPropertyObject: 2");
    }
    // Properties 40 and 22 are ignored without an error, so the mask stays 0.
    bag.SetProperty(40, 5);
    bag.SetProperty(22, 5);
    EXPECT_EQ(bag.GetPropertyMask(), 0u);
    EXPECT_EQ(bag.TypeCode(), 255);
    EXPECT_EQ(bag.Clone(), nullptr);
    EXPECT_EQ(TPropertyObject::CreateDefault(&bag)->GetPropertyMask(), 0u);
}

TEST(PropertyObject, HoldsWhatItIsGivenAndCopiesOfWhatIsReferred) {
    TPropertyObject bag;
    auto text = std::make_unique<std::string>("label");
    bag.SetProperty(piText, text.get());
    bag.SetProperty(piLineColor, clNone);
    bag.SetProperty(21, -7);
    std::string name = "given";
    bag.SetProperty(piName, &name);

    EXPECT_EQ(bag.GetPropertyMask(),
              PropertyBit(piText) | PropertyBit(piLineColor) | PropertyBit(21) | PropertyBit(piName));
    // Text arrives as a pointer but is stored as the bag's own copy, so the two addresses must
    // differ.
    EXPECT_NE(bag.GetProperty(piText).Address<std::string>(), text.get());
    EXPECT_EQ(bag.GetProperty(piName).As<std::string>(), "given");
    // A name given as a property goes into the bag's values and leaves the bag's own Name field
    // empty.
    EXPECT_TRUE(bag.Name.empty());
    EXPECT_EQ(bag.GetProperty(piLineColor).AsColor(), clNone);
    EXPECT_EQ(bag.GetProperty(21).AsInteger(), -7);
    // The giver may change or go away afterwards.
    *text = "changed later";
    text.reset();
    EXPECT_EQ(bag.GetProperty(piText).As<std::string>(), "label");

    // A bag's own value given back to it, and a value replaced by one of another kind.
    bag.SetProperty(piText, bag.GetProperty(piText));
    EXPECT_EQ(bag.GetProperty(piText).As<std::string>(), "label");
    bag.SetProperty(piText, 5);
    EXPECT_EQ(bag.GetProperty(piText).AsInteger(), 5);
}

TEST(ObjectRegistry, CreatesRegisteredClassesByTypeCode) {
    TObjectRegistry::Register(ObjectClassOf<TTestBox>());
    // Type code 199 is not registered: lookup and creation both answer null instead of raising an
    // error.
    EXPECT_EQ(TObjectRegistry::Find(199), nullptr);
    EXPECT_EQ(TObjectRegistry::CreateBlank(199), nullptr);

    TDiagramLayer layer;
    layer.Add(TObjectRegistry::CreateBlank(TTestBox::ClassTypeCode));
    ASSERT_EQ(layer.Count(), 1);
    EXPECT_STREQ(layer[0]->ClassName(), "TTestBox");
    EXPECT_EQ(layer[0]->Owner, &layer);
    // A blank object has line width 0, ready to be filled from a record. CreateDefault instead
    // takes the width from the bag, 1778, or falls back to 666 when given no defaults.
    EXPECT_EQ(static_cast<TTestBox*>(layer[0])->LineWidth, 0);

    TPropertyObject defaults;
    defaults.SetProperty(piLineWidth, 1778);
    const TObjectClass* boxClass = TObjectRegistry::Find(TTestBox::ClassTypeCode);
    ASSERT_NE(boxClass, nullptr);
    auto created = boxClass->CreateDefault(&defaults);
    EXPECT_EQ(static_cast<TTestBox*>(created.get())->LineWidth, 1778);
    EXPECT_EQ(static_cast<TTestBox*>(boxClass->CreateDefault(nullptr).get())->LineWidth, 666);
}

}  // namespace
}  // namespace vellumix
