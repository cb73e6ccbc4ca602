// The slide show through the real window: started with F4 from the editor, stepped with
// keys, the mouse, the wheel, the popup menu and the page question, and the editor going on
// with the last page shown.
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "EditorTestSupport.h"
#include "editor/PanelFrame.h"
#include "editor/SlideShowForm.h"
#include "objects/ShapeObject.h"

namespace vellumix {
namespace {

// Checks the slide show by driving its form as a user would and comparing the slide index, the
// slides kept in memory, the pause timer and the painted pixels. A test first calls StartOn to
// build a document of known pages, then passes RunShow a lambda that sends input to the open form.
// The dialog hook of the scripted desktop runs that lambda inside the F4 key press, so when
// RunShow returns the show is over and the editor's own state can be checked. Page and slide
// indices count from 0, while the page question counts from 1.
constexpr int32_t Mm = UnitsPerMillimetre;

class SlideShow : public EditorTest {
public:
    void SetUp() override {
        EditorTest::SetUp();
        // No support message at start-up: the tests count the dialogs that ran.
        Settings().WriteBool("ShowPleaseSupport", false);
    }
    // The editor on page Start of a diagram of Count pages of Width x Height millimetres.
    TMainForm& StartOn(int32_t Count, int32_t Start, int32_t Width = 297, int32_t Height = 210) {
        // The loop below only adds pages, each initialised from page 0, so the started editor must
        // already hold one.
        TMainForm& form = this->Start();
        while (form.Document.Count() < Count) {
            auto* page = new TDiagramPage;
            page->InitPage(form.Document[0]);
            form.Document.Add(page);
        }
        // Page 0 is resized too, so the whole document has one size whatever the editor started
        // with.
        for (int32_t i = 0; i < Count; ++i) {
            form.Document[i]->Width = Width * Mm;
            form.Document[i]->Height = Height * Mm;
        }
        form.SetActivePage(Start);
        IdleTurn();
        return form;
    }
    // Starts the show with F4; During acts on it while it shows, then it is closed if it
    // still shows.
    void RunShow(const std::function<void(TSlideShowForm&)>& During) {
        // During is captured by reference, which is enough because the key press below does not
        // return before the hook has finished.
        Desktop.OnExecute = [&During](QWidget& Dialog) {
            auto* show = dynamic_cast<TSlideShowForm*>(&Dialog);
            EXPECT_NE(show, nullptr);
            // Any other dialog fails the test here and is declined, rather than being driven as a
            // show.
            if (!show) return false;
            show->show();
            show->activateWindow();
            // Qt delivers shortcuts only to the active window, so keys sent earlier could be lost.
            EXPECT_TRUE(QTest::qWaitForWindowActive(show));
            During(*show);
            // Does no harm when During has already closed the show, as the tests of Escape and the
            // Close item do.
            show->close();
            return false;
        };
        QTest::keyClick(Form.get(), Qt::Key_F4);
        // The whole list is compared, so a further dialog fails the test, and so would a second
        // RunShow without clearing the list.
        EXPECT_EQ(Desktop.Executed, std::vector<std::string>{"SlideShowForm"});
    }
    // A negative Delta turns the wheel towards the user and means the next slide; 120 is one notch
    // of an ordinary wheel.
    static void Wheel(TSlideShowForm& Show, int32_t Delta) {
        const QPointF at(50, 50);
        QWheelEvent event(at, Show.mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&Show, &event);
    }
    // Sends the event a right click would cause, so the menu opens through the form's own handler.
    static void OpenPopup(TSlideShowForm& Show) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), Show.mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(&Show, &event);
    }
};

TEST_F(SlideShow, StartsOnTheActivePageAndTheEditorGoesOnWithTheLastPageShown) {
    // Page 2 plus the two steps below gives 4, the page the editor must have taken over once the
    // show is closed.
    TMainForm& form = StartOn(6, 2);
    RunShow([](TSlideShowForm& Show) {
        EXPECT_EQ(Show.windowTitle().toStdString(), "Slide show");
        EXPECT_TRUE(Show.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(Show.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(Show.SlideIndex(), 2);
        QTest::keyClick(&Show, Qt::Key_PageDown);
        QTest::keyClick(&Show, Qt::Key_Space);
        EXPECT_EQ(Show.SlideIndex(), 4);
        QTest::keyClick(&Show, Qt::Key_Escape);
        EXPECT_FALSE(Show.isVisible());
    });
    EXPECT_EQ(form.ActivePage, 4);
    EXPECT_EQ(form.StatusPanels[1]->text().toStdString(), form.Document[4]->GetPageTitle(4));
}

TEST_F(SlideShow, KeysMouseAndWheelStepAndFirstAndLastJumpUnlessANeighbourIsMeant) {
    StartOn(6, 2);
    enum TInput { ByKey, ByWheel, ByClick };
    // The rows form one chain: each starts on the slide the row before left, so inserting or
    // moving a row changes what the later ones must expect. The first goes from 2 to 3. Rows that
    // repeat the index, such as Down on 5 or Up on 0, check that the show stops at its ends
    // instead of wrapping round.
    const struct {
        TInput Input;
        int Key;  // or the wheel's delta
        Qt::KeyboardModifiers Modifiers;
        int32_t Index;
        bool Jump;  // nothing kept but the slide shown
    } cases[] = {
        {ByKey, Qt::Key_Return, Qt::NoModifier, 3, false},
        {ByKey, Qt::Key_Enter, Qt::KeypadModifier, 4, false},
        {ByKey, Qt::Key_Space, Qt::NoModifier, 5, false},
        {ByKey, Qt::Key_Down, Qt::NoModifier, 5, false},
        {ByKey, Qt::Key_PageDown, Qt::NoModifier, 5, false},
        {ByWheel, -120, Qt::NoModifier, 5, false},
        {ByKey, Qt::Key_Up, Qt::NoModifier, 4, false},
        {ByKey, Qt::Key_Backspace, Qt::NoModifier, 3, false},
        {ByKey, Qt::Key_PageUp, Qt::NoModifier, 2, false},
        {ByWheel, -120, Qt::NoModifier, 3, false},
        {ByWheel, 120, Qt::NoModifier, 2, false},
        {ByClick, 0, Qt::NoModifier, 3, false},
        {ByKey, Qt::Key_Home, Qt::NoModifier, 0, true},
        {ByKey, Qt::Key_Up, Qt::NoModifier, 0, false},
        {ByWheel, 120, Qt::NoModifier, 0, false},
        {ByKey, Qt::Key_End, Qt::NoModifier, 5, true},
        {ByKey, Qt::Key_Home, Qt::ControlModifier, 0, true},
        {ByKey, Qt::Key_End, Qt::ControlModifier, 5, true},
        {ByKey, Qt::Key_Up, Qt::NoModifier, 4, false},
        {ByKey, Qt::Key_End, Qt::NoModifier, 5, false},  // the slide after: a step
        {ByKey, Qt::Key_Home, Qt::NoModifier, 0, true},
        {ByKey, Qt::Key_Down, Qt::NoModifier, 1, false},
        {ByKey, Qt::Key_Home, Qt::ControlModifier, 0, false},  // the slide before: a step
    };
    RunShow([&cases](TSlideShowForm& Show) {
        for (const auto& c : cases) {
            // The pause has passed: the timer is off and the next slide rendered ahead.
            Show.RenderTimerTimer();
            const int32_t before = Show.SlideIndex();
            if (c.Input == ByKey) QTest::keyClick(&Show, Qt::Key(c.Key), c.Modifiers);
            else if (c.Input == ByWheel) Wheel(Show, c.Key);
            else QTest::mouseClick(Show.SlidePanel, Qt::LeftButton);
            // The pointer difference gives the row number, which works only because c is a
            // reference into the array.
            const std::string label = std::to_string(&c - cases) + ": from " + std::to_string(before);
            EXPECT_EQ(Show.SlideIndex(), c.Index) << label;
            // At either end nothing changes, so the timer stopped above must stay off.
            const bool moved = c.Index != before;
            // Every change starts the pause before rendering ahead again.
            EXPECT_EQ(Show.RenderTimer->isActive(), moved) << label;
            if (moved) {
                // A step keeps the slide just left as a neighbour, while a jump drops both
                // neighbours. End from 4 to 5 therefore keeps one, but End from 0 to 5 keeps none.
                EXPECT_EQ(Show.Slides().HasPrevious() || Show.Slides().HasNext(), !c.Jump) << label;
            }
        }
    });
}

TEST_F(SlideShow, GoToPageStepsToANeighbourAndJumpsToAnyOtherPage) {
    StartOn(6, 2);
    // Also a chain starting on page index 2. Typing 2 steps back to index 1, and 6 jumps from
    // index 2 to 5. Typing 5 on index 4 asks for the page already shown and changes nothing, and
    // 2*3 is worked out to 6, a step from index 4 to 5.
    const struct {
        const char* Typed;  // null cancels
        int32_t Index;
        bool Jump;
    } cases[] = {
        {"2", 1, false}, {"3", 2, false}, {"6", 5, true}, {"5", 4, false},
        {nullptr, 4, false}, {"5", 4, false}, {"2*3", 5, false}, {"1", 0, true},
    };
    RunShow([&cases](TSlideShowForm& Show) {
        for (const auto& c : cases) {
            Show.RenderTimerTimer();
            const int32_t before = Show.SlideIndex();
            {
                // The scripted answer is limited to this block, so each row has just its own
                // answer to the question.
                TNumberAnswers answer({c.Typed});
                QTest::keyClick(&Show, Qt::Key_G);
            }
            const std::string label = std::string(c.Typed ? c.Typed : "cancel") + " from " + std::to_string(before);
            EXPECT_EQ(Show.SlideIndex(), c.Index) << label;
            if (c.Index != before) {
                EXPECT_EQ(Show.Slides().HasPrevious() || Show.Slides().HasNext(), !c.Jump) << label;
            }
            EXPECT_EQ(Show.RenderTimer->isActive(), c.Index != before) << label;
        }
    });
}

TEST_F(SlideShow, AShowOfOnePageGoesNowhereAndAsksOnlyForPageOne) {
    TMainForm& form = StartOn(1, 0);
    RunShow([this](TSlideShowForm& Show) {
        // Stops the timer first, so that finding it off further down proves that no input
        // restarted it.
        Show.RenderTimerTimer();
        for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End, Qt::Key_Space, Qt::Key_Up})
            QTest::keyClick(&Show, key);
        Wheel(Show, -120);
        Wheel(Show, 120);
        QTest::mouseClick(Show.SlidePanel, Qt::LeftButton);
        {
            // The 2 is refused with the range error and the 1 is then accepted; as page 1 is
            // already shown, the show still does not move.
            TNumberAnswers answers({"2", "1"});
            QTest::keyClick(&Show, Qt::Key_G);
        }
        EXPECT_EQ(Script().Errors(), std::vector<std::string>{"Value not in allowed range: [1 - 1]."});
        EXPECT_EQ(Show.SlideIndex(), 0);
        // Has to be checked before the menu opens, because opening it stops the timer as well and
        // would hide a restart.
        EXPECT_FALSE(Show.RenderTimer->isActive());
        OpenPopup(Show);
        for (QAction* item : {Show.NextSlideItem, Show.PreviousSlideItem, Show.LastSlideItem, Show.FirstSlideItem})
            EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
        EXPECT_TRUE(Show.GoToPageItem->isEnabled());
        Show.PopupMenu->close();
    });
    EXPECT_EQ(form.ActivePage, 0);
}

TEST_F(SlideShow, ThePopupMenuStopsThePauseAndOffersOnlyWhereThereIsSomewhereToGo) {
    StartOn(3, 0);
    // The indices must ascend, since the loop below reaches each one by stepping forward only.
    const struct {
        int32_t Index;
        bool Forward, Back;
    } cases[] = {{0, true, false}, {1, true, true}, {2, false, true}};
    RunShow([&cases](TSlideShowForm& Show) {
        for (const auto& c : cases) {
            while (Show.SlideIndex() < c.Index) QTest::keyClick(&Show, Qt::Key_PageDown);
            // Started by hand because the first row needs no step, and without a running timer the
            // check after the menu opens would prove nothing.
            Show.RenderTimer->start();  // the pause before rendering ahead is running
            OpenPopup(Show);
            EXPECT_TRUE(Show.PopupMenu->isVisible());
            EXPECT_FALSE(Show.RenderTimer->isActive());
            EXPECT_EQ(Show.NextSlideItem->isEnabled(), c.Forward) << c.Index;
            EXPECT_EQ(Show.LastSlideItem->isEnabled(), c.Forward) << c.Index;
            EXPECT_EQ(Show.PreviousSlideItem->isEnabled(), c.Back) << c.Index;
            EXPECT_EQ(Show.FirstSlideItem->isEnabled(), c.Back) << c.Index;
            Show.PopupMenu->close();
        }
        // Chosen from the menu, and by shortcut once the menu has closed.
        OpenPopup(Show);
        // Goes from slide 2 to 0 by the menu; the keys then lead to 2 and back to 1, the page the
        // editor must show afterwards.
        Show.FirstSlideItem->trigger();
        Show.PopupMenu->close();
        EXPECT_EQ(Show.SlideIndex(), 0);
        QTest::keyClick(&Show, Qt::Key_End);
        EXPECT_EQ(Show.SlideIndex(), 2);
        QTest::keyClick(&Show, Qt::Key_PageUp);
        EXPECT_EQ(Show.SlideIndex(), 1);
        OpenPopup(Show);
        Show.CloseItem->trigger();
        EXPECT_FALSE(Show.isVisible());
    });
    EXPECT_EQ(Form->ActivePage, 1);
}

TEST_F(SlideShow, AfterThePauseThePointerMovesAsideAndTheNextSlideIsReadyAhead) {
    StartOn(3, 0);
    RunShow([](TSlideShowForm& Show) {
        EXPECT_EQ(Show.RenderTimer->interval(), 2000);
        QTest::keyClick(&Show, Qt::Key_PageDown);
        EXPECT_TRUE(Show.RenderTimer->isActive());
        // The step has shown slide 1, but slide 2 is not rendered until the pause is over.
        EXPECT_FALSE(Show.Slides().HasNext());
        // Puts the pointer well inside the show, so that finding it in the corner later proves it
        // was moved.
        QCursor::setPos(Show.mapToGlobal(QPoint(10, 10)));
        // Waits for the real timer instead of calling its handler; 5000 ms leaves room beyond the
        // interval of 2000.
        QTRY_VERIFY_WITH_TIMEOUT(Show.Slides().HasNext(), 5000);
        EXPECT_FALSE(Show.RenderTimer->isActive());
        EXPECT_EQ(QCursor::pos(), Show.mapToGlobal(QPoint(Show.width() - 1, Show.height() - 1)));
        // On the last slide there is nothing to render ahead.
        QTest::keyClick(&Show, Qt::Key_PageDown);
        // Calls the handler directly, which spares the test a second pause.
        Show.RenderTimerTimer();
        EXPECT_FALSE(Show.Slides().HasNext());
        EXPECT_TRUE(Show.Slides().HasPrevious());
    });
}

TEST_F(SlideShow, APageTwiceAsWideAsHighFillsTheWidthOfA4To3ScreenCentredOnBlack) {
    // The scale is the smaller of 800/400 and 600/200, so 2 pixels per millimetre. The slide is
    // 800 x 400 pixels and leaves (600 - 400) / 2 = 100 black rows above and below.
    TMainForm& form = StartOn(1, 0, 400, 200);
    // The left half of the page red, the right half empty.
    auto box = TRectangleObject::CreateDefault(nullptr);
    static_cast<TShapeObject&>(*box).FillColor = clRed;
    box->Bounds = TRect{0, 0, 200 * Mm, 200 * Mm};
    // The box is moved into the page, so its colour and bounds have to be set before this.
    form.Document[0]->operator[](0)->Add(std::move(box));
    RunShow([](TSlideShowForm& Show) {
        // The show opens maximised; it must leave that state for the fixed geometry to apply.
        Show.setWindowState(Qt::WindowNoState);
        Show.setGeometry(0, 0, 800, 600);
        // Lets the resize reach the form, so the panel is laid out before it is measured.
        QApplication::processEvents();
        // A failure leaves only this lambda; RunShow still closes the show.
        ASSERT_EQ(Show.size(), QSize(800, 600));
        EXPECT_EQ(Show.SlidePanel->geometry(), QRect(0, 100, 800, 400));
        const QImage shown = Show.grab().toImage();
        // The red box covers x from 0 to 400 and y from 100 to 500. The points at x = 20 lie 5
        // pixels outside the slide at 95 and 505, and inside it at 120 and 495, which pins both
        // edges without touching the border pixels.
        const struct {
            int X, Y;
            QRgb Colour;
        } points[] = {{400, 50, qRgb(0, 0, 0)},      {400, 550, qRgb(0, 0, 0)},       {100, 300, qRgb(255, 0, 0)},
                      {600, 300, qRgb(255, 255, 255)}, {20, 95, qRgb(0, 0, 0)},        {20, 120, qRgb(255, 0, 0)},
                      {20, 495, qRgb(255, 0, 0)},      {20, 505, qRgb(0, 0, 0)}};
        for (const auto& p : points) EXPECT_EQ(shown.pixel(p.X, p.Y), p.Colour) << p.X << "," << p.Y;
    });
}

}  // namespace
}  // namespace vellumix
