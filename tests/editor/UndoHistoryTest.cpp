// The snapshot history on its own: how far undo and redo reach, what they restore, their
// captions and the document's distance from its saved state.
#include <gtest/gtest.h>

#include "editor/UndoHistory.h"
#include "model/Document.h"
#include "objects/LineObject.h"
#include "objects/ShapeObject.h"

namespace vellumix {
namespace {

// Drives a snapshot history through edits of a one-rectangle layer and checks what undo and redo
// bring back. Push stores the starting state, then each edit changes Layer first and records it
// second, so a snapshot holds the state after its step. History.Step writes an older or newer
// snapshot back into Layer and returns false at either end. The history works on the fixture's
// three counters, so tests read them directly and set Modified to 0 to stand for a save.
class UndoHistory : public ::testing::Test {
public:
    int32_t UndoCount = 0, RedoCount = 0, Modified = 0;
    TUndoHistory History{UndoCount, RedoCount, Modified};
    TDiagramLayer Layer;

    void SetUp() override {
        auto shape = TRectangleObject::CreateDefault(nullptr);
        shape->Bounds = {0, 0, 100, 100};
        Layer.Add(std::move(shape));
    }
    // The state after each step is told by where the rectangle starts.
    int32_t Left() const { return Layer[0]->Bounds.Left; }
    // The parameter hides the method Left() here. Size travels with each record, so a test can
    // change the limit between two steps.
    void Step(int32_t Left, const std::string& Caption, int32_t Size = 5) {
        Layer[0]->Bounds.Left = Left;
        History.Record(Caption, Layer, Size);
    }
};

TEST_F(UndoHistory, SevenStepsWithAHistoryOfFiveAllowFiveUndos) {
    History.Push(Layer, 5);
    for (int32_t i = 1; i <= 7; ++i) Step(i, "step " + std::to_string(i));
    EXPECT_EQ(UndoCount, 5);
    // Snapshots are states, one more than the steps between them: of the eight states 0 to 7,
    // those with Left 2 to 7 remain.
    EXPECT_EQ(History.Count(), 6);
    EXPECT_EQ(History.UndoHint(), "Undo step 7");
    EXPECT_EQ(History.RedoHint(), "Redo");

    ASSERT_TRUE(History.Step(-1, Layer));
    EXPECT_EQ(Left(), 6);
    EXPECT_EQ(History.UndoHint(), "Undo step 6");
    EXPECT_EQ(History.RedoHint(), "Redo step 7");

    // Four more undos go from 6 down to 2, the oldest state kept; 0 and 1 were pushed out by the
    // limit.
    for (int32_t i = 0; i < 4; ++i) ASSERT_TRUE(History.Step(-1, Layer));
    EXPECT_EQ(Left(), 2);
    EXPECT_EQ(UndoCount, 0);
    EXPECT_EQ(History.UndoHint(), "Undo");
    EXPECT_FALSE(History.Step(-1, Layer));
    EXPECT_EQ(Left(), 2);

    for (int32_t i = 0; i < 5; ++i) ASSERT_TRUE(History.Step(+1, Layer));
    EXPECT_EQ(Left(), 7);
    EXPECT_FALSE(History.Step(+1, Layer));
}

TEST_F(UndoHistory, UndoReadsBackNewObjectsWithTheirGlue) {
    auto line = TConnectorObject::CreateDefault(nullptr);
    // Taken before the move, because line no longer gives access to the object once the layer has
    // it.
    TConnectorObject& connector = static_cast<TConnectorObject&>(*line);
    Layer.Add(std::move(line));
    History.Push(Layer, 5);
    connector.LinkTo(1, Layer[0], 0);
    History.Record("Connect links", Layer, 5);
    Layer.Delete(0);
    History.Record("Delete", Layer, 5);
    ASSERT_EQ(Layer.Count(), 1);

    ASSERT_TRUE(History.Step(-1, Layer));
    ASSERT_EQ(Layer.Count(), 2);
    EXPECT_EQ(Layer[0]->Links.size(), 1U) << "the restored rectangle knows its connector";
    // Compared by address: the link must lead to the connector now in the layer, not to one from
    // before the undo.
    EXPECT_EQ(Layer[0]->Links[0], Layer[1]);
}

TEST_F(UndoHistory, ACaptionLosesItsDotsAndANewStepDropsTheRedoEntries) {
    History.Push(Layer, 5);
    Step(1, "Any angle...");
    Step(2, "move");
    History.Step(-1, Layer);
    EXPECT_EQ(History.UndoHint(), "Undo Any angle");
    // Recorded from state 1, so state 2 is dropped and the states 0, 1 and 3 remain.
    Step(3, "Delete");
    EXPECT_EQ(RedoCount, 0);
    EXPECT_EQ(History.Count(), 3);
    History.Step(-1, Layer);
    EXPECT_EQ(Left(), 1);
    EXPECT_EQ(History.RedoHint(), "Redo Delete");
}

TEST_F(UndoHistory, ALowerSizeTrimsAtTheNextStep) {
    History.Push(Layer, 5);
    for (int32_t i = 1; i <= 4; ++i) Step(i, "move");
    // Five steps would fit the old limit of five; recording with 2 leaves the states 3, 4 and 5.
    Step(5, "move", 2);
    EXPECT_EQ(UndoCount, 2);
    EXPECT_EQ(History.Count(), 3);
}

TEST_F(UndoHistory, WithoutHistoryNothingIsKeptButStepsAreCounted) {
    History.Push(Layer, 0);
    Step(1, "move", 0);
    Step(2, "move", 0);
    EXPECT_EQ(History.Count(), 0);
    EXPECT_EQ(UndoCount, 0);
    EXPECT_EQ(Modified, 2);
    EXPECT_FALSE(History.Step(-1, Layer));
}

TEST_F(UndoHistory, AStepRecordedWithoutHistoryForgetsTheEarlierSnapshots) {
    History.Push(Layer, 5);
    for (int32_t i = 1; i <= 3; ++i) Step(i, "move");
    Step(4, "move", 0);
    EXPECT_EQ(History.Count(), 0);
    EXPECT_EQ(UndoCount, 0);
    // An undo now would skip the last step and take back more than one.
    EXPECT_FALSE(History.Step(-1, Layer));
    EXPECT_EQ(Left(), 4);
    EXPECT_EQ(History.UndoHint(), "Undo");
}

// Four steps with a history of five, the last one undone, then the size lowered.
TEST_F(UndoHistory, TrimKeepsTheNewestUndosAndTheNearestRedos) {
    // Before trimming the rectangle stands at 3, with undos to 2, 1 and 0 and one redo to 4. Size
    // limits undos and redos together, and redos give way first: 4 still holds 3 + 1, 3 costs the
    // redo, 2 also costs the undo to 0.
    const struct {
        int32_t Size;
        int32_t Undos, Redos;
        std::vector<int32_t> UndoneLefts;  // the rectangle after each possible undo
    } cases[] = {
        {5, 3, 1, {2, 1, 0}},
        {4, 3, 1, {2, 1, 0}},
        {3, 3, 0, {2, 1, 0}},
        {2, 2, 0, {2, 1}},
        {0, 0, 0, {}},
        {-1, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Size);
        History.Clear();
        Layer[0]->Bounds.Left = 0;
        History.Push(Layer, 5);
        for (int32_t i = 1; i <= 4; ++i) Step(i, "move " + std::to_string(i));
        ASSERT_TRUE(History.Step(-1, Layer));
        History.Trim(c.Size);
        EXPECT_EQ(UndoCount, c.Undos);
        EXPECT_EQ(RedoCount, c.Redos);
        // The extra one is the snapshot of the current state, which goes too when no step is left.
        EXPECT_EQ(History.Count(), c.Undos + c.Redos + (c.Undos + c.Redos > 0 ? 1 : 0));
        EXPECT_EQ(History.RedoHint(), c.Redos > 0 ? "Redo move 4" : "Redo");
        for (const int32_t left : c.UndoneLefts) {
            ASSERT_TRUE(History.Step(-1, Layer));
            EXPECT_EQ(Left(), left);
        }
        EXPECT_FALSE(History.Step(-1, Layer));
        // From the oldest state, redo climbs back over the undos just made and then over any redo
        // kept: 3 + 1 steps for size 5, 2 + 0 for size 2.
        for (size_t i = 0; i < c.UndoneLefts.size() + size_t(c.Redos); ++i) ASSERT_TRUE(History.Step(+1, Layer));
        EXPECT_FALSE(History.Step(+1, Layer));
        EXPECT_EQ(Left(), c.Redos > 0 ? 4 : 3);
    }
}

// Each row starts from a saved state (Modified 0) and plays undos (-1), redos (+1) and new
// steps (0); Modified after each action.
struct TModifiedCase {
    const char* Name;
    std::vector<int32_t> Actions;
    // Read by the index of the action, so it needs an entry for each one.
    std::vector<int32_t> Expected;
};

TEST_F(UndoHistory, ModifiedReturnsToZeroOnlyAtTheSavedState) {
    const TModifiedCase cases[] = {
        {"move then undo", {0, -1, +1}, {1, 0, 1}},
        {"two moves, undo both", {0, 0, -1, -1}, {1, 2, 1, 0}},
        {"undo past the saved state then redo", {0, -1, -1, +1}, {1, 0, -1, 0}},
        // The saved state lies on the dropped branch: no way back to 0.
        {"undo then a new step", {0, -1, -1, 0, -1, -1}, {1, 0, -1, 2, 1, 1}},
    };
    for (const TModifiedCase& c : cases) {
        History.Clear();
        Modified = 0;
        History.Push(Layer, 5);
        // Puts one state before the saved one, so that rows can undo past the save to -1.
        Step(1, "move");
        Modified = 0;  // saved here
        // The result of an undo is not checked, since the last row ends with one that is refused
        // and leaves Modified at 1. Its new step from -1 must give 2, as plain counting would
        // reach 0 and pass for saved.
        for (size_t i = 0; i < c.Actions.size(); ++i) {
            if (c.Actions[i] == 0) Step(int32_t(10 + i), "move");
            else History.Step(c.Actions[i], Layer);
            EXPECT_EQ(Modified, c.Expected[i]) << c.Name << ", action " << i;
        }
    }
}

}  // namespace
}  // namespace vellumix
