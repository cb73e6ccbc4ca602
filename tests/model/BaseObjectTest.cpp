/*
 * Exercises the base class of diagram objects through a test box and a test connector that record
 * the calls they receive. Values pass in and out of objects as tagged integers or references, and
 * Assign and the stream methods build on the same name and bounds. The larger part concerns
 * geometry: moving, rotating or resizing a box changes where its link points lie, and the
 * connectors glued to them must follow. The last tests cover the lifetime of these links,
 * whichever side is destroyed first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "TestObjects.h"
#include "core/MemStream.h"
#include "model/DiagramFile.h"
#include "model/PropertyObject.h"

namespace vellumix {
namespace {

using test::TTestBox;
using test::TTestConnector;
using ::testing::ElementsAre;

TEST(PropertyValue, CarriesIntegersAndReferencesOfTheirOwnKind) {
    const TPropertyValue width(666);
    EXPECT_TRUE(width.IsInteger());
    EXPECT_EQ(width.AsInteger(), 666);
    EXPECT_EQ(TPropertyValue(clNone).AsColor(), clNone);

    std::string text = "abc";
    // The value holds the address and no copy, so the later change of text shows through it. The
    // string must outlive the value.
    const TPropertyValue ref(&text);
    EXPECT_TRUE(ref.Refers<std::string>());
    EXPECT_EQ(ref.Address<std::string>(), &text);
    text = "changed";
    EXPECT_EQ(ref.As<std::string>(), "changed");

    EXPECT_THROW(ref.AsInteger(), EPropertyValue);
    EXPECT_THROW(width.As<std::string>(), EPropertyValue);
    // Holding some reference is not enough: the type asked for must match the one stored, or the
    // pointer would be read as a different kind of object.
    EXPECT_THROW(ref.As<TRect>(), EPropertyValue);
}

// Whoever reports errors must tell a bug from a damaged file: only the first are internal.
TEST(ErrorClasses, BugsAreInternalErrorsAndDamagedFilesAreNot) {
    struct TCase {
        const char* Name;
        std::function<void()> Fail;
        bool Internal;
    };
    const TTestBox box;
    const TCase cases[] = {
        {"value read as another kind", [] { TPropertyValue(5).As<std::string>(); }, true},
        {"property the class does not store", [&] { box.GetProperty(piHalftone); }, true},
        {"damaged diagram header",
         [] {
             TMemStream stream;
             // The length is given explicitly because the data ends in a zero byte, which a string
             // function would not count.
             stream.Write("\x03VLx\x0C\x00", 6);
             stream.Seek(0);
             ReadDiagramHeader(stream);
         },
         false},
        {"stream read past its end",
         [] {
             TMemStream stream;
             uint8_t buffer[4];
             stream.Read(buffer, 4);
         },
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            c.Fail();
            // Reached if Fail returns normally, as a case that raises nothing would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const EInternalError&) {
            EXPECT_TRUE(c.Internal);
        } catch (const Exception&) {
            EXPECT_FALSE(c.Internal);
        }
    }
}

TEST(BaseObjectProperties, NameIsTheOnlyPropertyOfTheBase) {
    TTestBox box;
    box.Name = "Box";
    EXPECT_EQ(box.GetProperty(piName).Address<std::string>(), &box.Name);

    std::string name = "Renamed";
    box.SetProperty(piName, &name);
    EXPECT_EQ(box.Name, "Renamed");
    name = "later";
    EXPECT_EQ(box.Name, "Renamed");  // copied, not referred to

    // The qualified call goes past the override in TTestBox and reaches the base's own code.
    // Setting an unknown property is ignored there, while reading one raises an error.
    box.TBaseObject::SetProperty(piFillColor, 5);  // ignored without an error
    EXPECT_EQ(box.TBaseObject::GetPropertyMask(), PropertyBit(piName));
}

TEST(BaseObjectProperties, BaseDefaults) {
    TTestConnector connector;  // keeps the base's extent and hint
    // Left is greater than Right and Top greater than Bottom, which shows that the extent is
    // handed back as it is, without being put in order.
    connector.Bounds = TRect{30, 40, 10, 20};
    TRect extent;
    connector.GetExtent(extent);
    EXPECT_EQ(extent, connector.Bounds);
    // Filled beforehand to show that GetHint clears the string and does not merely leave it alone.
    std::string hint = "old";
    connector.GetHint(hint);
    EXPECT_TRUE(hint.empty());
    EXPECT_EQ(connector.GetPropertyMask(), PropertyBit(piName));
    EXPECT_TRUE(connector.HasProperty(piName));
    EXPECT_FALSE(connector.HasProperty(piBounds));
}

TEST(BaseObjectProperties, UnknownNumberNamesClassAndNumber) {
    TTestBox box;
    try {
        box.GetProperty(18);
        FAIL() << "no error";
    } catch (const EInvalidProperty& e) {
        EXPECT_EQ(e.Message(), "Invalid property for TTestBox: 18");
    }
    EXPECT_THROW(box.GetProperty(255), EInvalidProperty);
}

// The bag holds two different bounds, one as a property and one as its field, so the test can see
// which is applied last and which of them notifies the connector.
TEST(BaseObjectAssign, CopiesMaskedPropertiesThenBoundsWithoutNotifyingLinks) {
    TBaseObjectList list;
    auto* target = new TTestBox(TRect{0, 0, 10, 10});
    auto* connector = new TTestConnector;
    list.Add(target);
    list.Add(connector);
    target->LinkPoints = {{0, 0}};
    connector->LinkTo(0, target, 0);

    TPropertyObject bag;
    std::string name = "from bag";
    const TRect bounds{5, 6, 7, 8};
    bag.SetProperty(piName, &name);
    bag.SetProperty(piLineWidth, 99);
    bag.SetProperty(piBounds, &bounds);
    bag.SetProperty(21, 1234);
    bag.SetProperty(piFillColor, 0xFF);  // the target does not store it
    bag.Bounds = TRect{100, 200, 300, 400};

    target->Assign(&bag);

    // The calls do not follow the order in which the bag was filled: bounds come before line
    // width. Property 21 does not appear, while the fill colour is passed on although the target
    // has no place for it.
    EXPECT_THAT(target->SetCalls, ElementsAre(piName, piBounds, piLineWidth, piFillColor));
    EXPECT_EQ(target->Name, "from bag");
    EXPECT_EQ(target->LineWidth, 99);
    EXPECT_EQ(target->Bounds, (TRect{100, 200, 300, 400}));  // the field wins over property 1
    // Property 1 went through SetProperty (which notifies); the final bounds copy did not.
    EXPECT_EQ(connector->Bounds.Left, 5);
    // A single event proves that the connector moved once. It still stands at the property's left
    // edge of 5, not at the final 100.
    EXPECT_THAT(connector->Events, ElementsAre("moved"));
}

TEST(BaseObjectAssign, RefusesForeignSources) {
    TTestBox box;
    try {
        box.Assign(nullptr);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot assign nil to TTestBox");
    }
    // Derives from TAssignObject alone, so it can be passed to Assign but is no diagram object.
    // Its class name has to appear in the message.
    struct TForeign : TAssignObject {
        const char* ClassName() const override { return "TForeign"; }
    } foreign;
    try {
        box.Assign(&foreign);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot assign TForeign to TTestBox");
    }
}

TEST(BaseObjectStream, NameAndBoundsRoundTrip) {
    TTestBox box(TRect{-1, 2, 300000, -4});
    box.Name = "Ab";
    TMemStream stream;
    box.SaveToStream(stream);
    // A two-byte length, two characters and four coordinates of four bytes each make 20 bytes.
    ASSERT_EQ(stream.Size(), 2 + 2 + 16);
    stream.Seek(0);
    uint8_t bytes[20];
    stream.Read(bytes, 20);
    // Numbers are little-endian and negative ones in two's complement: 300000 is 0x000493E0,
    // stored as E0 93 04 00, and -4 is FC FF FF FF.
    const uint8_t expected[20] = {2, 0, 'A', 'b', 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0,
                                  0xE0, 0x93, 0x04, 0, 0xFC, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 20), std::vector<uint8_t>(expected, expected + 20));

    stream.Seek(0);
    TTestBox loaded;
    loaded.LoadFromStream(stream, 12);
    EXPECT_EQ(loaded.Name, "Ab");
    EXPECT_EQ(loaded.Bounds, box.Bounds);
}

TEST(BaseObjectStream, ShortRecordFailsOnStrictStream) {
    TMemStream stream;
    // The name "X" is complete, but just two of the sixteen bytes of the bounds follow. Loading
    // must raise an error instead of leaving them half filled.
    stream.Write("\x01\x00X\x01\x00", 5);
    stream.Seek(0);
    TTestBox box;
    EXPECT_THROW(box.LoadFromStream(stream, 12), Exception);
}

// A link point is a fraction of the box's width and height, added to its top left corner. Here the
// box is 5 by 3. Halves go to the even neighbour: the second point is at 10.5 and 24.5 and becomes
// (10, 24). Fractions outside 0 to 1 are allowed, so -1 lies one width to the left, at 5.
TEST(BaseObjectLinkPoints, PositionRoundsToEven) {
    TTestBox box(TRect{10, 20, 15, 23});
    box.LinkPoints = {{0.5, 0.5}, {0.1, 1.5}, {-1, 0}};
    EXPECT_EQ(box.LinkPointPosition(0), (TPoint{12, 22}));  // 12.5 -> 12, 21.5 -> 22
    EXPECT_EQ(box.LinkPointPosition(1), (TPoint{10, 24}));
    EXPECT_EQ(box.LinkPointPosition(2), (TPoint{5, 20}));
}

struct MoveCase {
    // Becomes part of the test's name, so it must be unique within the suite and free of spaces
    // and punctuation.
    const char* Name;
    int32_t Handle;
    int32_t DX, DY;
    TPoint Grid;
    TFloatPointArray LinkPoints;
    TRect Expected;
    // The distance really moved after snapping and clamping, which may differ from DX and DY.
    TPoint Delta;
};

// GoogleTest finds this by the argument's type and prints the name. Without it a failure would
// show the raw bytes of the struct.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.Name; }

class MoveHandleTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveHandleTest, MovesEdgesAndSnaps) {
    const MoveCase& c = GetParam();
    TTestBox box(TRect{1000, 2000, 5000, 7000});
    box.LinkPoints = c.LinkPoints;
    // Values that no case expects, so a path that forgets to set delta is caught.
    TPoint delta{-99, -99};
    box.MoveHandle(c.DX, c.DY, delta, ssCtrl, c.Grid, c.Handle);
    EXPECT_EQ(box.Bounds, c.Expected);
    EXPECT_EQ(delta, c.Delta);
}

// Each whole coordinate lies on a grid of 1, so snapping changes nothing.
const TPoint NoGrid{1, 1};
const TPoint Grid1000{1000, 1000};
// Handle 0 moves the whole box, 1 to 4 a corner, 5 to 8 the middle of an edge, and other numbers
// shift the box without snapping. An edge is moved, snapped and then held at the opposite one: for
// TopLeft 1000 + 1400 = 2400 snaps to 2000, so delta is 1000, while with 9000 the left edge would
// reach 10000 and stops at 5000. A body with link points snaps by whichever of them is nearest to
// a crossing.
INSTANTIATE_TEST_SUITE_P(
    Handles, MoveHandleTest,
    ::testing::Values(
        MoveCase{"BodyWithoutGrid", 0, 7, -3, NoGrid, {}, {1007, 1997, 5007, 6997}, {7, -3}},
        MoveCase{"BodySnapsTheDistance", 0, 1400, 600, Grid1000, {}, {2000, 3000, 6000, 8000}, {1000, 1000}},
        // Grid 3000: (1000,2000) and (5000,7000) are both 1000 off a crossing in x and y.
        MoveCase{"BodyTiesGoToFirstLinkPoint", 0, 0, 0, TPoint{3000, 3000}, {{0, 0}, {1, 1}},
                 {0, 3000, 4000, 8000}, {-1000, 1000}},
        // (1500,2000) is 1500 and 1000 off, (5500,7000) only 500 and 1000.
        MoveCase{"BodyNearestLinkPointWins", 0, 500, 0, TPoint{3000, 3000}, {{0, 0}, {1, 1}},
                 {2000, 1000, 6000, 6000}, {1000, -1000}},
        // The link point sits at (2000, 4500); 4500 snaps to 4000 (ties to even).
        MoveCase{"BodyOneOffCentreLinkPoint", 0, 0, 0, Grid1000, {{0.25, 0.5}}, {1000, 1500, 5000, 6500}, {0, -500}},
        MoveCase{"TopLeft", 1, 1400, -1400, Grid1000, {}, {2000, 1000, 5000, 7000}, {1000, -1000}},
        MoveCase{"TopLeftClampsAtOppositeEdges", 1, 9000, 9000, Grid1000, {}, {5000, 7000, 5000, 7000}, {4000, 5000}},
        MoveCase{"TopRight", 2, 1400, 100, Grid1000, {}, {1000, 2000, 6000, 7000}, {1000, 0}},
        MoveCase{"BottomLeft", 3, -600, 600, Grid1000, {}, {0, 2000, 5000, 8000}, {-1000, 1000}},
        MoveCase{"BottomRight", 4, 3, 4, NoGrid, {}, {1000, 2000, 5003, 7004}, {3, 4}},
        MoveCase{"BottomRightClampsAtLeft", 4, -9000, -1000, NoGrid, {}, {1000, 2000, 1000, 6000}, {-4000, -1000}},
        MoveCase{"TopCentreMovesOnlyTop", 5, 777, -600, Grid1000, {}, {1000, 1000, 5000, 7000}, {0, -1000}},
        MoveCase{"BottomCentreClampsAtTop", 6, 0, -9999, NoGrid, {}, {1000, 2000, 5000, 2000}, {0, -5000}},
        MoveCase{"LeftMiddleMovesOnlyLeft", 7, 499, 500, Grid1000, {}, {1000, 2000, 5000, 7000}, {0, 0}},
        MoveCase{"RightMiddle", 8, 501, 500, Grid1000, {}, {1000, 2000, 6000, 7000}, {1000, 0}},
        MoveCase{"MinusOneIsAPlainOffset", -1, 123, 456, Grid1000, {{0, 0}}, {1123, 2456, 5123, 7456}, {123, 456}},
        MoveCase{"UnknownHandleIsAPlainOffset", 9, -5, 5, Grid1000, {}, {995, 2005, 4995, 7005}, {-5, 5}}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.Name); });

TEST(BaseObjectMoveHandle, EveryMoveNotifiesGluedConnectors) {
    // One number for each kind of move: plain offset, body and corner. The link point is the
    // bottom right corner, which all three bring to (110, 120).
    for (int32_t handle : {-1, 0, 4}) {
        TBaseObjectList list;
        auto* box = new TTestBox(TRect{0, 0, 100, 100});
        box->LinkPoints = {{1, 1}};
        auto* connector = new TTestConnector;
        list.Add(box);
        list.Add(connector);
        connector->LinkTo(1, box, 0);
        TPoint delta;
        box->MoveHandle(10, 20, delta, 0, NoGrid, handle);
        EXPECT_EQ((TPoint{connector->Bounds.Right, connector->Bounds.Bottom}), box->LinkPointPosition(0))
            << "handle " << handle;
    }
}

struct RotateCase {
    const char* Name;
    // The properties the box claims to have. It decides whether a flip also mirrors the link
    // points.
    uint32_t Mask;
    bool FlipH, FlipV;
    double Angle;
    TRect Expected;
    TFloatPoint LinkPoint;
};

void PrintTo(const RotateCase& c, std::ostream* os) { *os << c.Name; }

class RotateTest : public ::testing::TestWithParam<RotateCase> {};

TEST_P(RotateTest, TurnsCornersAndMirrors) {
    const RotateCase& c = GetParam();
    TTestBox box(TRect{100, 100, 300, 200});
    box.Mask = c.Mask;
    box.LinkPoints = {{0.25, 0.75}};
    // The pivot is the top left corner of the box, so that corner stays where it is and the others
    // turn around it.
    box.Rotate(c.FlipH, c.FlipV, TPoint{100, 100}, c.Angle);
    EXPECT_EQ(box.Bounds, c.Expected);
    EXPECT_EQ(box.LinkPoints[0], c.LinkPoint);
}

const uint32_t WithLinkPoints = PropertyBit(piName) | PropertyBit(piLinkPoints);
const uint32_t WithoutLinkPoints = PropertyBit(piName) | PropertyBit(piBounds);
// A flip mirrors about the pivot: x becomes 200 - x, so the right edge goes from 300 to -100, and
// a link point at 0.25 goes to 0.75. A turn leaves the fractions alone. The order matters in
// TurnThenFlip: the turn gives 0 to 100 in x, which the flip mirrors to 100 to 200. Flipping first
// would end at 0 to 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotateTest,
    ::testing::Values(
        // (300,200) turns clockwise on screen to (0,300); then normalised.
        RotateCase{"QuarterTurn", WithLinkPoints, false, false, M_PI / 2, {0, 100, 100, 300}, {0.25, 0.75}},
        RotateCase{"FlipHMirrorsLinkPoints", WithLinkPoints, true, false, 0, {-100, 100, 100, 200}, {0.75, 0.75}},
        RotateCase{"FlipHLeavesLinkPointsWithoutProperty14", WithoutLinkPoints, true, false, 0,
                   {-100, 100, 100, 200}, {0.25, 0.75}},
        RotateCase{"FlipVMirrorsLinkPoints", WithLinkPoints, false, true, 0, {100, 0, 300, 100}, {0.25, 0.25}},
        RotateCase{"BothFlips", WithLinkPoints, true, true, 0, {-100, 0, 100, 100}, {0.75, 0.25}},
        RotateCase{"TurnThenFlip", WithoutLinkPoints, true, false, M_PI / 2, {100, 100, 200, 300}, {0.25, 0.75}}),
    [](const ::testing::TestParamInfo<RotateCase>& info) { return std::string(info.param.Name); });

// Going backwards through Links, a connector that removes itself during its call does not shift
// those still to be visited.
TEST(BaseObjectGlue, NotifyLinksSkipsSelectedConnectorsAndGoesBackwards) {
    TBaseObjectList list;
    auto* box = new TTestBox(TRect{0, 0, 100, 100});
    box->LinkPoints = {{0.5, 0.5}};
    list.Add(box);
    TTestConnector* connectors[3];
    for (auto*& connector : connectors) {
        connector = new TTestConnector;
        list.Add(connector);
        connector->LinkTo(0, box, 0);
    }
    connectors[1]->Selected = true;
    std::vector<const TTestConnector*> journal;
    // Set after all links are made, so that nothing LinkTo causes gets into the journal.
    for (auto* connector : connectors) connector->Journal = &journal;

    box->NotifyLinks();

    EXPECT_THAT(journal, ElementsAre(connectors[2], connectors[0]));
    // Notifying must leave the list itself in the order of linking.
    EXPECT_THAT(box->Links, ElementsAre(connectors[0], connectors[1], connectors[2]));

    journal.clear();
    box->NotifyLinkPointRemoved(0);  // reaches selected connectors too
    EXPECT_THAT(journal, ElementsAre(connectors[2], connectors[1], connectors[0]));
}

TEST(BaseObjectGlue, SettingBoundsMovesTheGluedEnd) {
    TBaseObjectList list;
    auto* box = new TTestBox(TRect{0, 0, 100, 100});
    box->LinkPoints = {{1, 0.5}};
    auto* connector = new TTestConnector;
    list.Add(box);
    list.Add(connector);
    connector->LinkTo(0, box, 0);
    const TRect bounds{1000, 1000, 1200, 1400};
    // The point lies at the full width and half the height: 1000 + 200 and 1000 + 400 / 2 give
    // (1200, 1200). End 0 of a connector is the Left and Top of its bounds.
    box->SetProperty(piBounds, &bounds);
    EXPECT_EQ(connector->Bounds.Left, 1200);
    EXPECT_EQ(connector->Bounds.Top, 1200);
}

TEST(BaseObjectGlue, ShorterLinkPointsUnglueOnlyEndsOnRemovedPoints) {
    TBaseObjectList list;
    auto* box = new TTestBox(TRect{0, 0, 100, 100});
    box->LinkPoints = {{0, 0}, {1, 0}, {1, 1}};
    auto* kept = new TTestConnector;
    auto* dropped = new TTestConnector;
    list.Add(box);
    list.Add(kept);
    list.Add(dropped);
    kept->LinkTo(0, box, 0);
    dropped->LinkTo(1, box, 2);

    const TFloatPointArray fewer = {{0, 0}};
    box->SetProperty(piLinkPoints, &fewer);

    EXPECT_EQ(box->LinkPoints, fewer);
    // Both connectors hear of each removed point, in rising order, and decide for themselves
    // whether it was theirs. The closing "moved" reaches kept alone, because dropped has left
    // Links by then.
    EXPECT_THAT(kept->Events, ElementsAre("pointdeleted 1", "pointdeleted 2", "moved"));
    EXPECT_THAT(dropped->Events, ElementsAre("pointdeleted 1", "pointdeleted 2"));
    EXPECT_EQ(kept->Target[0], box);
    EXPECT_EQ(dropped->Target[1], nullptr);
    EXPECT_THAT(box->Links, ElementsAre(kept));
}

TEST(BaseObjectGlue, DestroyingTheTargetUngluesEveryConnectorInOrder) {
    // On the heap, so that the box can be destroyed while the connectors still exist.
    auto box = std::make_unique<TTestBox>(TRect{0, 0, 100, 100});
    box->LinkPoints = {{0, 0}};
    TTestConnector first, second;
    first.LinkTo(0, box.get(), 0);
    second.LinkTo(1, box.get(), 0);
    std::vector<const TTestConnector*> journal;
    first.Journal = second.Journal = &journal;
    box.reset();
    // Destruction goes through the links from first to last, the opposite direction to
    // NotifyLinks.
    EXPECT_THAT(journal, ElementsAre(&first, &second));
    EXPECT_THAT(first.Events, ElementsAre("deleted"));
    EXPECT_EQ(first.Target[0], nullptr);
    // The targets must be cleared, or each connector would later use a pointer to the destroyed
    // box.
    EXPECT_EQ(second.Target[1], nullptr);
}

TEST(BaseObjectGlue, DestroyingTheConnectorFirstLeavesNoDanglingLink) {
    TTestBox box(TRect{0, 0, 100, 100});
    box.LinkPoints = {{0, 0}};
    {
        // The inner scope ends the connector's life before the box's, so its destructor has to
        // take it out of Links.
        TTestConnector connector;
        connector.LinkTo(0, &box, 0);
        EXPECT_EQ(box.Links.size(), 1u);
    }
    EXPECT_TRUE(box.Links.empty());
    // Would call into the destroyed connector if its entry were still in the list.
    box.NotifyLinks();
}

}  // namespace
}  // namespace vellumix
