/*
 * Checks the message dialogs from the inside out: first the layout arithmetic with made-up font
 * units, then real forms, then the modal calls made through TQtDialogs. The form tests build a
 * dialog with a factory function and inspect its widgets; those about answers open it without
 * blocking, send a key or click through QTest and read the result. The last test runs real modal
 * loops, so it registers each answer before the call that blocks. The help handler is shared by
 * all dialogs, so the test that sets it also takes it away again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "services/MessageForm.h"
#include "services/QtDialogs.h"
#include "support/ModalAnswer.h"

namespace vellumix {
namespace {

TEST(MessageLayout, FiguresFollowTheDialogUnitsOfTheFont) {
    const TDialogUnits units{7, 16};  // margins 14 and 16, icon gap 18, buttons at least 88 × 28, 7 apart
    struct Case {
        const char* Label;
        QSize Text;
        bool Icon;
        int32_t Buttons, Caption;
        QSize Client;
        QRect TextRect, FirstButton;
    };
    // In the first row the 32 pixel icon is taller than the text and sets the height: 16 + 32 + 20
    // + 28 + 16 = 112, with 20 between content and buttons. Its width is 14 + 32 + 18 + 40 + 14 =
    // 118, so the button starts at (118 - 88) / 2 = 15. In the second row a caption of 100 gives
    // buttons of 108, and the row of 3 × 108 + 2 × 7 = 338 plus both margins makes 366. In the
    // third the text decides: 300 + 28 = 328.
    const Case cases[] = {
        {"short line with icon, one minimum-width button", {40, 16}, true, 1, 20, {118, 112}, {64, 16, 40, 16},
         {15, 68, 88, 28}},
        {"buttons wider than the text", {40, 16}, true, 3, 100, {366, 112}, {64, 16, 40, 16}, {14, 68, 108, 28}},
        {"no icon, tall text", {300, 80}, false, 2, 10, {328, 160}, {14, 16, 300, 80}, {72, 116, 88, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const TMessageLayout layout = LayoutMessage(units, c.Text, c.Icon, c.Buttons, c.Caption);
        EXPECT_EQ(layout.Client, c.Client);
        EXPECT_EQ(layout.Text, c.TextRect);
        // Fatal on a mismatch, because front() and back() below need at least one button.
        ASSERT_EQ(layout.Buttons.size(), size_t(c.Buttons));
        EXPECT_EQ(layout.Buttons.front(), c.FirstButton);
        EXPECT_EQ(layout.Icon.isEmpty(), !c.Icon);
        // The row is centred: the same space (to a pixel) left and right of it.
        const int left = layout.Buttons.front().left();
        // QRect::right() is the last column inside the rectangle, hence the extra 1. In the third
        // case the row is 183 wide in 328, which leaves 72 on the left and 73 on the right.
        const int right = c.Client.width() - 1 - layout.Buttons.back().right();
        EXPECT_LE(std::abs(left - right), 1);
    }
}

TEST(MessageDialog, ButtonsAppearInTheirFixedOrderWithTheirCaptions) {
    // The buttons are passed in exactly the reverse of the expected order, so the order on screen
    // must come from the form and not from the caller.
    const auto form = CreateMessageDialog("Replace?", TMsgDlgType::mtConfirmation,
                                          {TMsgDlgBtn::mbHelp, TMsgDlgBtn::mbYesToAll, TMsgDlgBtn::mbNoToAll,
                                           TMsgDlgBtn::mbAll, TMsgDlgBtn::mbIgnore, TMsgDlgBtn::mbRetry,
                                           TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbOK,
                                           TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes},
                                          0);
    const QStringList expected = {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore",
                                  "&All", "N&o to All", "Yes to &All", "&Help"};
    ASSERT_EQ(form->Buttons().size(), size_t(expected.size()));
    for (size_t i = 0; i < form->Buttons().size(); ++i) {
        EXPECT_EQ(form->Buttons()[i]->text(), expected[qsizetype(i)]);
        if (i > 0) {
            EXPECT_GT(form->Buttons()[i]->x(), form->Buttons()[i - 1]->x());
        }
        // One shared width, although the captions differ in length.
        EXPECT_EQ(form->Buttons()[i]->width(), form->Buttons()[0]->width());
    }
}

// mtCustom is the one kind here without an icon, and its title is the program's name instead of a
// word for the kind.
TEST(MessageDialog, KindChoosesCaptionAndIcon) {
    const std::pair<TMsgDlgType, const char*> cases[] = {
        {TMsgDlgType::mtWarning, "Warning"},    {TMsgDlgType::mtError, "Error"},
        {TMsgDlgType::mtInformation, "Information"}, {TMsgDlgType::mtConfirmation, "Confirm"},
        {TMsgDlgType::mtCustom, "Vellumix"},
    };
    for (const auto& [kind, caption] : cases) {
        const auto form = CreateMessageDialog("Text", kind, {TMsgDlgBtn::mbOK}, 0);
        EXPECT_EQ(form->windowTitle(), caption);
        const bool hasIcon = kind != TMsgDlgType::mtCustom;
        // Has to be fatal, since the next check reads the pixmap through this pointer.
        ASSERT_EQ(form->IconWidget() != nullptr, hasIcon) << caption;
        if (hasIcon) {
            EXPECT_FALSE(form->IconWidget()->pixmap().isNull()) << caption;
        }
    }
}

TEST(MessageDialog, ShortMessageGetsMinimumWidthButtonsCentredBelowTheText) {
    const auto form = CreateMessageDialog("Saved.", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
    const TDialogUnits units = TDialogUnits::Of(form->font());
    QPushButton* ok = form->Buttons().front();
    EXPECT_EQ(ok->width(), units.MinButtonWidth());
    EXPECT_EQ(ok->height(), units.ButtonHeight());
    // The bracket is the space to the right of the button. One pixel of difference is allowed
    // because an odd remainder cannot be split evenly.
    EXPECT_LE(std::abs(ok->x() - (form->width() - ok->geometry().right() - 1)), 1);
    // The icon, not the single line of text, sets the height of the content, so the button's top
    // is counted from the icon's lower edge.
    EXPECT_EQ(ok->y(), units.VertMargin() + MessageIconSize + units.TextButtonGap());
    EXPECT_EQ(form->height(), ok->geometry().bottom() + 1 + units.VertMargin());
}

TEST(MessageDialog, LongMessageWrapsAtHalfTheScreen) {
    // The 34 characters repeated 60 times give 2040, far too many for one line of half a screen.
    std::string text;
    for (int i = 0; i < 60; ++i) text += "The diagram could not be written. ";
    const auto form = CreateMessageDialog(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, 0);
    const TDialogUnits units = TDialogUnits::Of(form->font());
    const int halfScreen = QGuiApplication::primaryScreen()->geometry().width() / 2;
    EXPECT_LE(form->TextWidget()->width(), halfScreen);
    // Lines break between words and rarely fill the limit exactly, so the width is only required
    // to lie between three quarters of it and the whole.
    EXPECT_GT(form->TextWidget()->width(), halfScreen * 3 / 4);
    EXPECT_GT(form->TextWidget()->height(), 5 * units.CharHeight);
    EXPECT_LE(form->width(), halfScreen + MessageIconSize + units.IconGap() + 2 * units.HorzMargin());
}

TEST(MessageDialog, EnterAndEscapePickTheExpectedAnswers) {
    struct Case {
        TMsgDlgButtons Buttons;
        int Enter, Escape;
    };
    // Escape prefers Cancel, then No, and with a lone OK it answers mrOk. For Abort, Retry and
    // Ignore it gives mrCancel although no button stands for that answer, so callers must be ready
    // for it.
    const Case cases[] = {
        {{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, mrYes, mrNo},
        {{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, mrYes, mrCancel},
        {{TMsgDlgBtn::mbOK}, mrOk, mrOk},
        {{TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}, mrOk, mrCancel},
        {{TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbIgnore}, mrAbort, mrCancel},
    };
    for (const Case& c : cases) {
        // Either key closes the form, so each gets a fresh one.
        for (const bool enter : {true, false}) {
            const auto form = CreateMessageDialog("Question", TMsgDlgType::mtConfirmation, c.Buttons, 0);
            form->open();
            QTest::keyClick(form.get(), enter ? Qt::Key_Return : Qt::Key_Escape);
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(form->result(), enter ? c.Enter : c.Escape) << (enter ? "Enter" : "Escape");
        }
    }
}

TEST(MessageDialog, HelpButtonShowsTheHelpContextAndKeepsTheDialogOpen) {
    std::vector<int32_t> shown;
    SetHelpContextHandler([&shown](int32_t Context) { shown.push_back(Context); });
    const auto form = CreateMessageDialog("Text", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbHelp}, 1234);
    form->open();
    // Help comes last in the fixed order, which makes it back() here.
    QTest::mouseClick(form->Buttons().back(), Qt::LeftButton);
    // The braces make a list with the single element 1234, so this also checks that the handler
    // ran exactly once.
    EXPECT_EQ(shown, std::vector<int32_t>{1234});
    EXPECT_TRUE(form->isVisible());
    // The handler refers to the local vector and must not outlive it. The next form has to be
    // created after this line, because it shows that Help is disabled while no handler is set.
    SetHelpContextHandler(nullptr);
    const auto withoutHelp = CreateMessageDialog("Text", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbHelp}, 1);
    EXPECT_FALSE(withoutHelp->Buttons().front()->isEnabled());
    form->close();
}

TEST(MessageDialog, CentredUnlessBothCoordinatesAreGiven) {
    const auto form = CreateMessageDialog("Text", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centred((screen.width() - form->width()) / 2, (screen.height() - form->height()) / 2);
    // A single -1 is enough to centre the form in both directions, so the other coordinate is then
    // ignored. Zero is a real position and not a sign for "not given".
    const std::tuple<int32_t, int32_t, QPoint> cases[] = {
        {-1, -1, centred}, {10, -1, centred}, {-1, 20, centred}, {10, 20, {10, 20}}, {0, 0, {0, 0}}};
    for (const auto& [left, top, expected] : cases) {
        form->Place(left, top);
        EXPECT_EQ(form->pos(), expected) << left << "," << top;
    }
}

TEST(FreeButtonDialog, ButtonsAreNumberedAndTheCancelIndexIsClamped) {
    const std::vector<std::string> captions = {"&Save", "&Discard", "Keep editing"};
    struct Case {
        int32_t CancelIndex;
        int Escape;
    };
    // The cancel index counts from 0 but the answers count from 1. Index 1 therefore gives 2,
    // index 7 is clamped to 2 and gives 3, and -5 is clamped to 0 and gives 1.
    for (const Case c : {Case{1, 2}, Case{7, 3}, Case{-5, 1}}) {
        const auto form = CreateFreeButtonDialog("Unsaved changes", TMsgDlgType::mtWarning, captions, c.CancelIndex);
        ASSERT_EQ(form->Buttons().size(), 3u);
        EXPECT_EQ(form->Buttons()[2]->text(), "Keep editing");
        EXPECT_TRUE(form->Buttons()[0]->isDefault());
        form->open();
        QTest::keyClick(form.get(), Qt::Key_Escape);
        EXPECT_EQ(form->result(), c.Escape) << c.CancelIndex;
    }
    const auto form = CreateFreeButtonDialog("Unsaved changes", TMsgDlgType::mtWarning, captions, 2);
    form->open();
    QTest::mouseClick(form->Buttons()[1], Qt::LeftButton);
    EXPECT_EQ(form->result(), 2);
    // The same form is opened again while it still holds the answer 2. The close box must give 0,
    // which no button has, and not the 3 that Escape would give.
    form->open();
    form->close();  // the window's close box
    EXPECT_EQ(form->result(), 0);
}

TEST(FreeButtonDialog, WideCaptionsWidenEveryButton) {
    const auto form = CreateFreeButtonDialog("Text", TMsgDlgType::mtCustom, {"Save the diagram and &close it", "No"}, 1);
    const QFontMetrics metrics(form->font());
    // Measured without the ampersand, which only marks the shortcut letter and takes no room in
    // the drawn caption.
    const int caption = metrics.horizontalAdvance("Save the diagram and close it");
    const QStyle& style = *form->style();
    const int padding = 2 * (style.pixelMetric(QStyle::PM_ButtonMargin) + style.pixelMetric(QStyle::PM_DefaultFrameWidth));
    // The padding comes from the style in use, but is never less than 8.
    EXPECT_EQ(form->Buttons()[0]->width(), caption + std::max(8, padding));
    EXPECT_EQ(form->Buttons()[1]->width(), form->Buttons()[0]->width());
}

using testing::AnswerNextModal;

TEST(QtDialogs, MessageDialogsRunModallyAndAnswerWithTheButtonPressed) {
    TQtDialogs dialogs;
    // Registered first, because MessageDlg returns only after its dialog has been answered.
    AnswerNextModal([](QWidget& Modal) {
        EXPECT_EQ(Modal.windowTitle(), "Confirm");
        QTest::mouseClick(Modal.findChild<QPushButton*>("No"), Qt::LeftButton);
    });
    EXPECT_EQ(dialogs.MessageDlg("Save changes?", TMsgDlgType::mtConfirmation,
                                 {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, 0, -1, -1),
              mrNo);
    // Buttons with free captions are found by a name numbered from 1, in step with the answer:
    // Button2 returns 2.
    AnswerNextModal([](QWidget& Modal) { QTest::mouseClick(Modal.findChild<QPushButton*>("Button2"), Qt::LeftButton); });
    EXPECT_EQ(dialogs.MessageDlgButtons("Which?", TMsgDlgType::mtCustom, {"One", "Two"}, 0), 2);
}

}  // namespace
}  // namespace vellumix
