// The object tree of the real window: what it lists and in which order, what choosing a
// node selects, renaming in place, its keys, its popup and showing or hiding it.
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

#include <QPlainTextEdit>

#include "EditorTestSupport.h"
#include "editor/TextEditor.h"
#include "objects/GroupObject.h"
#include "objects/ShapeObject.h"

namespace vellumix {
namespace {

// Fills the active layer of a real main window with a few shapes, sends genuine mouse, key and
// focus events to its tree and compares nodes, selection, commands and undo state with the layer.
// SetUp starts the window, and in most tests MakeLayer then puts A, G and C on the layer, so that
// rows 0, 1 and 2 are C, G and A. Nodes and objects are tied through TreeNode, and the tests look
// from either side. IdleTurn stands between an event and its checks where the window finishes work
// at idle time; checks made without it demand an immediate effect.
class ObjectTree : public EditorTest {
public:
    // Both pointers are borrowed from the window that Start returns and are set before each test
    // body runs.
    TMainForm* F = nullptr;
    QTreeWidget* Tree = nullptr;

    void SetUp() override {
        EditorTest::SetUp();
        F = &Start();
        // Centre needs nodes that are laid out in view, so the window gets a definite size with
        // room for them.
        F->resize(900, 600);
        Tree = F->TreeView;
        IdleTurn();
    }
    static std::unique_ptr<TBaseObject> Box(const std::string& Name) {
        auto box = TRectangleObject::CreateDefault(nullptr);
        box->Name = Name;
        box->Bounds = TRect{0, 0, 25200, 25200};
        return box;
    }
    // Member i is named m(i+1), so Children[0] is m1 at the bottom and the last one is topmost.
    // The raw pointer goes straight into layer.Add, and the tests go on using it afterwards.
    static TGroupObject* Group(const std::string& Name, int32_t Members) {
        auto* group = new TGroupObject;
        group->Name = Name;
        for (int32_t i = 0; i < Members; ++i) {
            group->Children.Add(Box("m" + std::to_string(i + 1)));
            // These flags don't show up in SelectedInLayer, which looks only at the layer's own
            // objects and not into groups.
            group->Children[i]->Selected = true;
        }
        return group;
    }
    // The layer A, G (members m1, m2), C, bottom to top, shown in the tree.
    void MakeLayer() {
        TDiagramLayer& layer = F->GetActiveLayer();
        layer.Add(Box("A"));
        layer.Add(Group("G", 2));
        layer.Add(Box("C"));
        // The shapes were added without RecordChange. Resetting here makes the filled layer the
        // state that Undo returns to, so a test's first edit is step 1.
        F->ResetUndoHistory();
        F->RefreshObjectTree();
    }
    // Searches the layer's own objects from the bottom up and returns the first match; group
    // members aren't found. An unknown name gives null, which most callers dereference unchecked.
    TBaseObject* Object(const char* Name) {
        for (TBaseObject* object : F->GetActiveLayer())
            if (object->Name == Name) return object;
        return nullptr;
    }
    // The tree's texts, depth first, members indented.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        // A std::function because the lambda calls itself by name. Children are visited whether or
        // not their parent is expanded, so a collapsed G still yields its members.
        const std::function<void(QTreeWidgetItem*, const std::string&)> walk = [&](QTreeWidgetItem* Node,
                                                                                   const std::string& Indent) {
            texts.push_back(Indent + Node->text(0).toStdString());
            for (int i = 0; i < Node->childCount(); ++i) walk(Node->child(i), Indent + "  ");
        };
        for (int i = 0; i < Tree->topLevelItemCount(); ++i) walk(Tree->topLevelItem(i), "");
        return texts;
    }
    // The point is in viewport coordinates, so events must go to Tree->viewport() and not to Tree.
    // A child of a collapsed node has no valid rectangle; expand the parent first.
    QPoint Centre(QTreeWidgetItem* Node) const { return Tree->visualItemRect(Node).center(); }
    void Click(QTreeWidgetItem* Node) {
        QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(Node));
        IdleTurn();
    }
    // Names come bottom to top, the reverse of the tree's order.
    std::vector<std::string> SelectedInLayer() {
        std::vector<std::string> names;
        for (TBaseObject* object : F->GetActiveLayer())
            if (object->Selected) names.push_back(object->Name);
        return names;
    }
    // A command of a part not built yet counts as built, so that its state can be seen.
    void Connect(const char* Action) {
        F->Action(Action)->setProperty("Connected", true);
        F->UpdateActions();
    }
};

TEST_F(ObjectTree, ListsTheActiveLayerTopmostFirstWithGroupMembersBelowTheirGroup) {
    MakeLayer();
    // The layer holds A, G, C from the bottom, and the tree reverses that at both levels: m2
    // stands above m1 as C stands above A.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"C", "G", "  m2", "  m1", "A"}));
    for (const char* name : {"A", "G", "C"}) {
        ASSERT_NE(Object(name)->TreeNode, nullptr) << name;
        EXPECT_EQ(static_cast<QTreeWidgetItem*>(Object(name)->TreeNode)->text(0).toStdString(), name);
    }
    const auto& members = static_cast<TGroupObject*>(Object("G"))->Children;
    // m1 is the lower of two members, hence child 1 of G, which is row 1.
    EXPECT_EQ(members[0]->TreeNode, Tree->topLevelItem(1)->child(1));

    // Another layer shows its own objects; coming back shows these again.
    F->Action("EditLayer2Action")->trigger();
    IdleTurn();
    EXPECT_TRUE(Texts().empty());
    F->Action("EditLayer1Action")->trigger();
    IdleTurn();
    // Three objects and the two members of G.
    EXPECT_EQ(Texts().size(), 5u);
}

TEST_F(ObjectTree, AGroupAboveTheMemberLimitShowsAsOneNode) {
    // The limit is inclusive: 4000 members are still listed one by one, 4001 leave the group's
    // node without children.
    const struct {
        int32_t Members;
        int Children;
    } cases[] = {{4000, 4000}, {4001, 0}, {5000, 0}};
    for (const auto& c : cases) {
        F->GetActiveLayer().Clear();
        TGroupObject* group = Group("big", c.Members);
        F->GetActiveLayer().Add(group);
        F->RefreshObjectTree();
        ASSERT_EQ(Tree->topLevelItemCount(), 1);
        EXPECT_EQ(Tree->topLevelItem(0)->childCount(), c.Children) << c.Members;
        // Members that aren't listed must have no node, so the link is expected exactly when the
        // group's node has children.
        EXPECT_EQ(group->Children[0]->TreeNode != nullptr, c.Children > 0) << c.Members;
    }
}

TEST_F(ObjectTree, ChoosingANodeSelectsItsObjectButAMemberSelectsNothing) {
    MakeLayer();
    // These node pointers are used until the end of the test, so choosing a node must not rebuild
    // the tree.
    QTreeWidgetItem* a = Tree->topLevelItem(2);
    QTreeWidgetItem* g = Tree->topLevelItem(1);
    Click(a);
    EXPECT_EQ(F->ActiveObject, Object("A"));
    EXPECT_EQ(SelectedInLayer(), std::vector<std::string>{"A"});

    Tree->expandItem(g);
    QTreeWidgetItem* member = g->child(0);
    Click(member);
    // A was active before this click. Choosing a member drops that selection and doesn't select
    // the group in its place.
    EXPECT_EQ(F->ActiveObject, nullptr);
    EXPECT_TRUE(SelectedInLayer().empty());
    EXPECT_EQ(Tree->currentItem(), member);  // kept for the commands that act on it

    Click(Tree->topLevelItem(0));
    EXPECT_EQ(F->ActiveObject, Object("C"));
    EXPECT_EQ(SelectedInLayer(), std::vector<std::string>{"C"});

    // An object chosen on the canvas chooses its node.
    F->SetActiveObject(Object("G"));
    // No idle turn comes before this check: SetActiveObject must move the current node itself.
    EXPECT_EQ(Tree->currentItem(), g);
}

TEST_F(ObjectTree, EditTextReachesAGroupMemberChosenInTheTree) {
    MakeLayer();
    auto& members = static_cast<TGroupObject*>(Object("G"))->Children;
    // The boxes made by Box are text objects too, so their Text can be reached by this cast. The
    // second member is watched to show that the edit reaches the chosen one alone.
    auto* chosen = static_cast<TTextObject*>(members[1]);
    auto* other = static_cast<TTextObject*>(members[0]);
    const std::string otherText = other->Text;
    QTreeWidgetItem* g = Tree->topLevelItem(1);
    Tree->expandItem(g);
    Click(g->child(0));  // the topmost member, members[1]
    ASSERT_EQ(F->ActiveObject, nullptr);
    EXPECT_TRUE(F->Action("EditTextAction")->isEnabled());

    // The handler must be in place before the trigger, because the dialog runs inside it.
    // Returning true stands for OK, so any other dialog is cancelled.
    Desktop.OnExecute = [](QWidget& Dialog) {
        auto* form = dynamic_cast<TTextEditorForm*>(&Dialog);
        if (form) form->RichEdit->setPlainText("Inside the group");
        return form != nullptr;
    };
    F->Action("EditTextAction")->trigger();
    EXPECT_EQ(chosen->Text, "Inside the group");
    EXPECT_EQ(other->Text, otherText);
    EXPECT_EQ(F->UndoCount, 1);
}

TEST_F(ObjectTree, TheFocusAloneSelectsNothing) {
    MakeLayer();
    QTest::keyClick(F, Qt::Key_Escape);
    // Together with Escape this leaves a tree without a chosen node, the only state in which the
    // next step means anything.
    F->RefreshObjectTree();
    ASSERT_EQ(F->ActiveObject, nullptr);
    // A Qt item view that gains the focus without a current item makes one current by itself. That
    // must not count as the user's choice, or tabbing into the tree would select C.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(Tree, &focus);
    EXPECT_EQ(F->ActiveObject, nullptr);
    EXPECT_TRUE(SelectedInLayer().empty());
    IdleTurn();
    // Only that once: the first node chosen afterwards is taken.
    Tree->setCurrentItem(Tree->topLevelItem(0));
    EXPECT_EQ(F->ActiveObject, Object("C"));
}

TEST_F(ObjectTree, RenamingInPlaceIsOneUndoableStep) {
    MakeLayer();
    Connect("DeleteAction");
    Click(Tree->topLevelItem(2));
    ASSERT_TRUE(F->Action("DeleteAction")->isEnabled());
    Tree->editItem(Tree->topLevelItem(2));
    // Qt makes the in-place editor a child of the viewport, and it exists as soon as editItem
    // returns.
    auto* editor = Tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(F->Action("DeleteAction")->isEnabled());  // Delete edits the text meanwhile
    editor->setText("Base plate");
    QTest::keyClick(editor, Qt::Key_Return);
    // The item delegate commits the text after Return through a queued call, so the new name
    // arrives only once events have run.
    IdleTurn();
    // A was at the bottom of the layer, index 0, which is row 2 in the tree. The rename changes
    // the name and leaves the place.
    EXPECT_EQ(Object("Base plate"), F->GetActiveLayer()[0]);
    EXPECT_EQ(Tree->topLevelItem(2)->text(0).toStdString(), "Base plate");
    EXPECT_EQ(F->Action("UndoAction")->text().toStdString(), "Undo rename");
    EXPECT_EQ(F->Modified, 1);
    EXPECT_TRUE(F->Action("DeleteAction")->isEnabled());

    F->Action("UndoAction")->trigger();
    IdleTurn();
    EXPECT_EQ(F->GetActiveLayer()[0]->Name, "A");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"C", "G", "  m2", "  m1", "A"}));
    // Undo takes the change count from 1 back to 0, so the document counts as unmodified again.
    EXPECT_EQ(F->Modified, 0);
}

TEST_F(ObjectTree, EscapeAndDigitsGoToTheDrawingAreasKeys) {
    MakeLayer();
    F->SetActiveObject(Object("C"));
    QTest::keyClick(Tree, Qt::Key_Escape);
    EXPECT_EQ(F->ActiveObject, nullptr);
    EXPECT_TRUE(SelectedInLayer().empty());

    auto* page = new TDiagramPage;
    page->InitPage(nullptr);
    F->Document.Add(page);
    // The key goes to the tree and must be passed on to switch pages. Digits count from 1 and
    // ActivePage from 0, so Ctrl+2 gives 1.
    QTest::keyClick(Tree, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(F->ActivePage, 1);
    QTest::keyClick(Tree, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(F->ActivePage, 0);
}

TEST_F(ObjectTree, TheRightButtonChoosesTheNodeForThePopupAndADoubleClickOpensTheProperties) {
    MakeLayer();
    Connect("DeleteAction");
    QTreeWidgetItem* c = Tree->topLevelItem(0);
    // No mouse press comes first, so the node must be chosen by the context menu event itself,
    // before the popup appears.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, Centre(c), Tree->viewport()->mapToGlobal(Centre(c)));
    QApplication::sendEvent(Tree->viewport(), &menu);
    EXPECT_EQ(F->ActiveObject, Object("C"));
    EXPECT_TRUE(F->Action("DeleteAction")->isEnabled());  // at once, not at the next idle time
    EXPECT_TRUE(F->PopupMenu->isVisible());
    // An open popup would take the clicks that follow.
    F->PopupMenu->hide();

    Connect("PropertiesAction");
    QSignalSpy properties(F->Action("PropertiesAction"), &QAction::triggered);
    // As the window system reports it: press, release, double click, release.
    const QPoint a = Centre(Tree->topLevelItem(2));
    // Click isn't used here because its idle turn would break up the sequence of a double click.
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, a);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(a), QPointF(Tree->viewport()->mapToGlobal(a)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Tree->viewport(), &twice);
    QTest::mouseRelease(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, a);
    IdleTurn();
    // The first click and the double click both reach the tree; exactly one of them may open the
    // properties.
    EXPECT_EQ(properties.count(), 1);
    EXPECT_EQ(Tree->viewport()->findChild<QLineEdit*>(), nullptr);  // no editing on a double click
}

TEST_F(ObjectTree, HidingTheTreeRemovesItsNodesAndShowingRebuildsThem) {
    MakeLayer();
    ASSERT_TRUE(F->Action("ShowTreeAction")->isChecked());
    F->Action("ShowTreeAction")->trigger();
    EXPECT_EQ(F->Splitter1->sizes().value(0), 1);
    EXPECT_EQ(Tree->topLevelItemCount(), 0);
    // The nodes are gone, so a link kept here would dangle.
    EXPECT_EQ(Object("A")->TreeNode, nullptr);
    F->RecordChange("Paste", true);  // a hidden tree is not rebuilt
    EXPECT_EQ(Tree->topLevelItemCount(), 0);
    F->Action("ShowTreeAction")->trigger();
    EXPECT_EQ(F->Splitter1->sizes().value(0), 130);
    EXPECT_EQ(Texts().size(), 5u);

    // Dragging the splitter shut hides it, dragging it open shows it again.
    QSplitterHandle* handle = F->Splitter1->handle(1);
    // To is the handle's target x within the splitter, while mouse positions are relative to the
    // handle, so the distance is taken from handle->x() at each send. From 130 to 0 the move is
    // sent at grip - 130; by the release the handle has moved, the distance is about 0 and the
    // point on screen is the same.
    const auto drag = [&](int To) {
        const QPoint grip(handle->width() / 2, handle->height() / 2);
        const auto send = [&](QEvent::Type Type, QPoint At, Qt::MouseButtons Held) {
            QMouseEvent event(Type, QPointF(At), QPointF(handle->mapToGlobal(At)), Qt::LeftButton, Held,
                              Qt::NoModifier);
            QApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
        send(QEvent::MouseMove, grip + QPoint(To - handle->x(), 0), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, grip + QPoint(To - handle->x(), 0), Qt::NoButton);
    };
    drag(0);
    // A width of 0 or 1 both count as shut.
    EXPECT_LE(F->Splitter1->sizes().value(0), 1);
    EXPECT_FALSE(F->Action("ShowTreeAction")->isChecked());
    EXPECT_EQ(Tree->topLevelItemCount(), 0);
    drag(150);
    EXPECT_GT(F->Splitter1->sizes().value(0), 1);
    EXPECT_TRUE(F->Action("ShowTreeAction")->isChecked());
    EXPECT_EQ(Texts().size(), 5u);
}

}  // namespace
}  // namespace vellumix
