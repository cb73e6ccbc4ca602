/*
 * Builds one document with nested groups and glued connectors, then checks that it survives saving
 * and loading, and grouping and ungrouping. The fixture fills the document before each test, and
 * the tests address its objects by their position in the layer, so the order of the Add calls is
 * part of the expectations. Bytes are compared first, then the pointers between objects, because
 * equal bytes alone would not reveal something that is lost in both saves.
 */
#include <gtest/gtest.h>

#include "GroupTestSupport.h"
#include "LineTestSupport.h"
#include "ObjectTestSupport.h"

namespace vellumix {
namespace {

using namespace test;

std::string Saved(const TDiagramContainer& Document) {
    TMemStream stream;
    Document.SaveToStream(stream);
    return StreamBytes(stream);
}

// The write leaves the position at the end of the stream, hence the seek back to the start before
// reading.
void Load(TDiagramContainer& Document, const std::string& Bytes) {
    TMemStream stream;
    stream.Write(Bytes.data(), static_cast<int32_t>(Bytes.size()));
    stream.Seek(0);
    Document.LoadFromStream(stream);
}

// A document with an object of every class, connectors glued to shapes, to a polygon's
// corner, to a group's link point and inside groups, and a group inside a group.
class DiagramRoundTrip : public ::testing::Test {
protected:
    // The layer ends up with twelve objects, numbered 0 to 11 in the order they are added. Each
    // glued end refers to an object in the same list as its line: the page layer, or the Children
    // of the same group. Inserting an object in the middle means renumbering the checks below.
    DiagramRoundTrip() {
        RegisterAllObjectClasses();
        document.NewDocument();
        document.FontName = "Liberation Serif";
        document.FontSize = 12;
        TDiagramLayer& layer = *document.Items(0)->Items(0);

        layer.Add(new TTextObject("\\bTitle\\b of the page"));
        layer[0]->Bounds = TRect{0, 0, 20000, 3000};
        auto* rectangle = AddNew<TRectangleObject>(layer, TRect{1000, 5000, 9000, 9000});
        rectangle->Text = "Start";
        auto* ellipse = AddNew<TEllipseObject>(layer, TRect{20000, 5000, 26000, 9000});
        ellipse->FillColor = clNone;
        AddNew<TFlowchartObject>(layer, TRect{1000, 12000, 9000, 16000})->Layout = 49;
        auto* straight = AddNew<TStraightLineObject>(layer, TRect{});
        straight->LinkTo(StartEnd, rectangle, lpRightMiddle);
        straight->LinkTo(FinishEnd, ellipse, lpLeftMiddle);
        auto* arrow = AddNew<TArrowObject>(layer, TRect{30000, 0, 34000, 4000});
        arrow->LineStyle = 0x41;
        auto* axis = AddNew<TAxisLineObject>(layer, TRect{});
        axis->LinkTo(StartEnd, ellipse, lpBottomMiddle);
        auto* connector = AddNew<TConnectorObject>(layer, TRect{});
        // This glues both ways. The axis line is given no finish link of its own, yet its End
        // refers to the connector afterwards, which the load test checks.
        connector->LinkTo(StartEnd, axis, 1);
        auto* curve = AddNew<TCurveLineObject>(layer, TRect{});
        curve->Points = {{0, 20000}, {4000, 24000}, {8000, 20000}, {12000, 26000}};
        curve->UpdateBounds();
        auto* polygon = AddNew<TPolygonObject>(layer, TRect{14000, 20000, 20000, 26000});
        const TFloatPointArray corners{{0.5, 0}, {1, 0.7}, {0.8, 1}, {0, 0.9}};
        polygon->SetProperty(piLinkPoints, &corners);
        // Link points count from 0, so 2 is the corner {0.8, 1}. The link has to wait until the
        // polygon has been given its corners.
        connector->LinkTo(FinishEnd, polygon, 2);

        auto* group = new TGroupObject;
        auto* member = AddNew<TRectangleObject>(group->Children, TRect{40000, 10000, 44000, 12000});
        auto* inner = new TGroupObject;
        auto* innerEllipse = AddNew<TEllipseObject>(inner->Children, TRect{48000, 16000, 52000, 20000});
        auto* innerLine = AddNew<TStraightLineObject>(inner->Children, TRect{});
        innerLine->LinkTo(StartEnd, innerEllipse, lpTopMiddle);
        inner->Children.Add(new TTextObject("inner"));
        inner->Children.SelectAll();
        inner->UpdateGroupBounds();
        // Gives the inner group its only link point, number 0, which memberLine is glued to
        // further down.
        inner->LinkPoints = {{0, 0}};
        group->Children.Add(inner);
        auto* memberLine = AddNew<TConnectorObject>(group->Children, TRect{});
        memberLine->LinkTo(StartEnd, member, lpBottomMiddle);
        memberLine->LinkTo(FinishEnd, inner, 0);
        group->Children.SelectAll();
        group->SetProperty(piInnerBounds, int32_t{1});
        group->LinkPoints = {{0.5, 0}, {1, 1}};
        layer.Add(group);
        auto* toGroup = AddNew<TStraightLineObject>(layer, TRect{30000, 30000, 0, 0});
        // Number 1 is the group's second link point, {1, 1}. The start of this line stays free.
        toGroup->LinkTo(FinishEnd, group, 1);

        // The stencil layer belongs to the document and not to a page, so it is saved and counted
        // separately from the twelve objects.
        AddNew<TRectangleObject>(*document.StencilLayer, TRect{0, 0, 529200, 2000})->FillColor = clGray;
    }

    TDiagramContainer document;
};

TEST_F(DiagramRoundTrip, ADocumentOfEveryClassSavesLoadsAndSavesToTheSameBytes) {
    const std::string first = Saved(document);
    TDiagramContainer read;
    Load(read, first);
    EXPECT_EQ(Saved(read), first);

    const TDiagramLayer& layer = *read.Items(0)->Items(0);
    ASSERT_EQ(layer.Count(), 12);
    // The arrow at 5 and the connector at 7 come back as TStraightLineObject and TAxisLineObject,
    // so the casts below use those classes.
    const char* classes[] = {"TTextObject",         "TRectangleObject", "TEllipseObject",      "TFlowchartObject",
                             "TStraightLineObject", "TStraightLineObject", "TAxisLineObject", "TAxisLineObject",
                             "TCurveLineObject",    "TPolygonObject",   "TGroupObject",        "TStraightLineObject"};
    for (int32_t i = 0; i < 12; ++i) EXPECT_STREQ(layer[i]->ClassName(), classes[i]) << i;

    const auto& straight = static_cast<const TStraightLineObject&>(*layer[4]);
    // The links must lead to the objects of the loaded document, so they are compared with its own
    // layer entries.
    EXPECT_EQ(straight.Start.Object, layer[1]);
    EXPECT_EQ(straight.End.Object, layer[2]);
    const auto& connector = static_cast<const TAxisLineObject&>(*layer[7]);
    EXPECT_EQ(connector.Start.Object, layer[6]);
    EXPECT_EQ(static_cast<const TAxisLineObject&>(*layer[6]).End.Object, layer[7]);
    EXPECT_EQ(connector.End.Object, layer[9]);
    EXPECT_EQ(connector.End.LinkPoint, 2);
    EXPECT_EQ(layer[9]->LinkPoints, document.Items(0)->Items(0)->Items(9)->LinkPoints);

    const auto& group = static_cast<const TGroupObject&>(*layer[10]);
    EXPECT_TRUE(group.InnerBounds);
    EXPECT_EQ(group.LinkPoints, (TFloatPointArray{{0.5, 0}, {1, 1}}));
    EXPECT_EQ(static_cast<const TStraightLineObject&>(*layer[11]).End.Object, &group);
    ASSERT_EQ(group.Children.Count(), 3);
    // A reference cast throws if the child is of another class, which fails the test at once.
    const auto& inner = dynamic_cast<const TGroupObject&>(*group.Children[1]);
    EXPECT_EQ(inner.Children.Count(), 3);
    // The group itself answers with the text of its text member.
    EXPECT_EQ(inner.GetProperty(piText).As<std::string>(), "inner");
    EXPECT_EQ(static_cast<const TStraightLineObject&>(*inner.Children[1]).Start.Object, inner.Children[0]);
    const auto& memberLine = static_cast<const TAxisLineObject&>(*group.Children[2]);
    EXPECT_EQ(memberLine.Start.Object, group.Children[0]);
    EXPECT_EQ(memberLine.End.Object, &inner);
    EXPECT_EQ(read.StencilLayer->Count(), 1);
}

TEST_F(DiagramRoundTrip, GlueSurvivesGroupingAndUngroupingTheWholeLayer) {
    TDiagramLayer& layer = *document.Items(0)->Items(0);
    TMemStream before;
    layer.SaveToStream(before);
    layer.SelectAll();
    // The group must hold its own copies, as the originals are deleted from the layer right after.
    std::unique_ptr<TGroupObject> group = TGroupObject::CreateGroup(layer);
    layer.DeleteSelected();
    // Keeps a plain pointer, because release hands the group over to the layer.
    TGroupObject* everything = group.get();
    layer.Add(group.release());
    layer.DeselectAll();

    everything->Ungroup(layer);
    // Ungroup puts the members behind the group and leaves the group itself at position 0.
    // Deleting it moves the members back to 0 to 11, and everything must not be used from here on.
    layer.Delete(0);
    // The positions have just shifted by one, so the link indices are stored anew before they are
    // written.
    layer.StoreAllLinkIndices();

    // The same objects glued the same way.
    TMemStream after;
    layer.SaveToStream(after);
    EXPECT_EQ(StreamBytes(after), StreamBytes(before));
    const auto& connector = static_cast<const TAxisLineObject&>(*layer[7]);
    EXPECT_EQ(connector.End.Object, layer[9]);
    // Object 10 was a group inside the temporary group, so this also shows that ungrouping opens
    // one level only.
    EXPECT_EQ(static_cast<const TStraightLineObject&>(*layer[11]).End.Object, layer[10]);
}

}  // namespace
}  // namespace vellumix
