/*
 * Checks that connectors stay glued to their shapes when a layer, or a selection from it, goes
 * through a stream. The fixture glues a connector between two rectangles; the tests write it, read
 * it into another layer and follow the restored links. The order of objects in the layer matters,
 * because glue is stored as layer indices.
 */
#include <gtest/gtest.h>

#include "LineTestSupport.h"
#include "ObjectTestSupport.h"
#include "core/StreamUtils.h"
#include "model/Document.h"
#include "objects/ShapeObject.h"

namespace vellumix {
namespace {

using namespace test;

class LineLayerRecordTest : public ::testing::Test {
protected:
    LineLayerRecordTest() {
        RegisterShapeClasses();
        RegisterLineObjectClasses();
        a = AddRectangle(TRect{0, 0, 1000, 1000});
        b = AddRectangle(TRect{4000, 0, 5000, 1000});
        connector = static_cast<TConnectorObject*>(TConnectorObject::CreateDefault(nullptr).release());
        // The connector goes in after both rectangles, so a, b and it have indices 0, 1 and 2.
        layer.Add(connector);
        connector->LinkTo(StartEnd, a, lpRightMiddle);
        connector->LinkTo(FinishEnd, b, lpTopMiddle);
    }

    TRectangleObject* AddRectangle(const TRect& Bounds) {
        auto* rectangle = new TRectangleObject;
        rectangle->Bounds = Bounds;
        layer.Add(rectangle);
        return rectangle;
    }

    TDiagramLayer layer;
    TRectangleObject* a;
    TRectangleObject* b;
    TConnectorObject* connector;
};

TEST_F(LineLayerRecordTest, ALayerReadBackKeepsItsConnectorsGlued) {
    TMemStream stream;
    layer.SaveToStream(stream);
    stream.Seek(0);
    TDiagramLayer read;
    read.LoadFromStream(stream, CurrentVersion);
    ASSERT_EQ(read.Count(), 3);
    auto* axis = dynamic_cast<TAxisLineObject*>(read[2]);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->Start.Object, read[0]);
    EXPECT_EQ(axis->End.Object, read[1]);
    EXPECT_EQ(axis->Start.LinkPoint, lpRightMiddle);
    // Directions come back from the link points: out of the side, into the top.
    EXPECT_TRUE(axis->StartHorizontal);
    EXPECT_FALSE(axis->EndHorizontal);
    EXPECT_EQ(axis->LineEnd, DefaultArrowEnd);

    TPoint delta;
    // Moving the restored b down by 500 puts its top middle at (4500, 500), while a's right middle
    // stays at (1000, 500). The line can follow only if the link is live again.
    read[1]->MoveHandle(0, 500, delta, 0, TPoint{1, 1}, hcBody);
    EXPECT_EQ(axis->Bounds, (TRect{1000, 500, 4500, 500}));
}

TEST_F(LineLayerRecordTest, PastedObjectsGlueAmongThemselvesAfterTheObjectsAlreadyThere) {
    a->Selected = connector->Selected = true;
    TMemStream stream;
    layer.SaveSelection(stream);
    // Writing renumbered the ends only for the record.
    EXPECT_EQ(connector->End.ObjectIndex, 1);
    EXPECT_EQ(connector->End.Object, b);

    TDiagramLayer target;
    for (int i = 0; i < 5; ++i) target.Add(new TRectangleObject);
    stream.Seek(0);
    // Indices 0 to 4 are taken, so the pasted pair lands at 5 and 6, and the start's record index
    // 0 becomes 0 + 5 = 5.
    target.LoadAndSelect(stream);
    ASSERT_EQ(target.Count(), 7);
    auto* pasted = dynamic_cast<TAxisLineObject*>(target[6]);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->Start.Object, target[5]);
    EXPECT_EQ(pasted->Start.ObjectIndex, 5);
    EXPECT_EQ(pasted->End.Object, nullptr) << "the end's target was not selected";
    EXPECT_EQ(pasted->End.ObjectIndex, -1);
}

}  // namespace
}  // namespace vellumix
