/*
 * Runs the modal number prompts through their real widgets and checks the result, the error
 * messages and what each showing offered. A script holds the answers and gives them from a timer
 * while the prompt blocks the test. Error messages go to scripted dialogs instead, so each test
 * must queue one message answer for each rejected entry. A rejected entry brings the dialog up
 * again with the same text, until one is accepted or the user cancels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>

#include "expression/widgets/FloatEdit.h"
#include "expression/widgets/InputNumber.h"
#include "expression/widgets/NumberInputForm.h"
#include "support/ScriptedDialogs.h"

namespace vellumix {
namespace {

using testing::TDialogsScope;

// One showing of the number dialog: the text typed (null: left as it is) and whether OK
// or Cancel is pressed. The dialog also records what it showed.
struct TRound {
    const char* Text;
    bool Ok;
};

struct TSeen {
    QString Caption, Prompt, Text;
};

// Answers each showing of the number dialog in turn through its real widgets, looking
// for it on screen whenever the event loop runs. Any other modal window, or one more
// showing than scripted, fails the test and is closed, so that nothing waits for a user.
class TNumberDialogScript {
public:
    // The timer's callback holds this object's address, so the script must stay alive and in place
    // while dialogs run. With an interval of zero it fires whenever the event loop is idle,
    // including the loop of an open dialog.
    explicit TNumberDialogScript(std::deque<TRound> Rounds) : Rounds(std::move(Rounds)) {
        QObject::connect(&Poll, &QTimer::timeout, [this] { Answer(); });
        Poll.start(0);
    }
    // One entry for each dialog answered, taken before anything is typed, so Text is what the
    // dialog offered and not the reply.
    std::vector<TSeen> Seen;

private:
    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        // Between dialogs there is nothing to answer, and a window not yet visible is left for a
        // later tick.
        if (!modal || !modal->isVisible()) return;
        auto* form = dynamic_cast<TNumberInputForm*>(modal);
        if (!form || Rounds.empty()) {
            ADD_FAILURE() << "unexpected window: " << modal->windowTitle().toStdString();
            if (auto* dialog = dynamic_cast<QDialog*>(modal)) dialog->reject();
            return;
        }
        const TRound round = Rounds.front();
        // The round leaves the queue before the button is clicked, so the next showing meets the
        // next round.
        Rounds.pop_front();
        Seen.push_back({form->windowTitle(), form->PromptLabel()->text(), form->Edit()->text()});
        if (round.Text) {
            form->Edit()->selectAll();
            form->Edit()->insert(QString::fromUtf8(round.Text));
        }
        (round.Ok ? form->OKButton() : form->CancelButton())->click();
    }
    std::deque<TRound> Rounds;
    QTimer Poll;
};

// The three entries fail or pass for different reasons: 12 is beyond the range of 1 to 10, 2.5 is
// within it but not whole, and 2*3 gives 6. Two rejections use up the two queued message answers.
TEST(InputInteger, AsksAgainUntilTheTextIsAllowed) {
    TDialogsScope dialogs;
    dialogs->MessageAnswers = {mrOk, mrOk};
    TNumberDialogScript script({{"12", true}, {"2.5", true}, {"2*3", true}});
    int32_t value = 4;
    EXPECT_TRUE(InputInteger("Resolution", "Dots per inch:", value, 0, 180, 1, 10));
    EXPECT_EQ(value, 6);
    ASSERT_EQ(dialogs->Asked.size(), 2u);
    EXPECT_EQ(dialogs->Asked[0].Text, "Value not in allowed range: [1 - 10].");
    EXPECT_EQ(dialogs->Asked[0].Kind, TMsgDlgType::mtError);
    EXPECT_EQ(dialogs->Asked[1].Text, "Value must be integer.");
    ASSERT_EQ(script.Seen.size(), 3u);
    EXPECT_EQ(script.Seen[0].Caption, "Resolution");
    EXPECT_EQ(script.Seen[0].Prompt, "Dots per inch:");
    EXPECT_EQ(script.Seen[0].Text, "4");
    EXPECT_EQ(script.Seen[1].Text, "12");  // shown again with the same text
}

TEST(InputInteger, CancelLeavesTheValue) {
    TDialogsScope dialogs;
    dialogs->MessageAnswers = {mrOk};
    TNumberDialogScript script({{"12", true}, {"5", false}});
    int32_t value = 4;
    // The 5 would have been allowed, so it is Cancel alone that keeps the value at 4.
    EXPECT_FALSE(InputInteger("Resolution", "Dots per inch:", value, 1, 180, 1, 10));
    EXPECT_EQ(value, 4);
    EXPECT_EQ(dialogs->Asked.size(), 1u);
}

TEST(InputInteger, EvaluationErrorsShowTheirOwnMessage) {
    TDialogsScope dialogs;
    dialogs->MessageAnswers = {mrOk};
    TNumberDialogScript script({{"nosuchname", true}, {"3", true}});
    int32_t value = 0;
    EXPECT_TRUE(InputInteger("Angle", "Degrees:", value, 0, 180, -360, 360));
    EXPECT_EQ(value, 3);
    ASSERT_EQ(dialogs->Asked.size(), 1u);
    EXPECT_EQ(dialogs->Asked[0].Kind, TMsgDlgType::mtError);
    // The name typed must appear in the message, which a plain range error would not contain. The
    // rest of the wording is left open.
    EXPECT_NE(dialogs->Asked[0].Text.find("nosuchname"), std::string::npos) << dialogs->Asked[0].Text;
}

TEST(InputFloat, ShowsTheRangeInTheFieldsFormat) {
    TDialogsScope dialogs;
    dialogs->MessageAnswers = {mrOk, mrOk};
    // The middle round types nothing and presses OK on the rejected -1 again, so the same message
    // must come twice.
    TNumberDialogScript script({{"-1", true}, {nullptr, true}, {"2,5", true}});
    long double value = 0.5L;
    EXPECT_TRUE(InputFloat("Line width", "Width in mm:", value, 0.1L, 180, 0.125L, 10));
    EXPECT_EQ(value, 2.5L);
    ASSERT_EQ(dialogs->Asked.size(), 2u);
    // The lower limit 0.125 appears as 0.13 because the range is written with the field's two
    // decimals.
    EXPECT_EQ(dialogs->Asked[0].Text, "Value not in allowed range: [0.13 - 10].");
    EXPECT_EQ(dialogs->Asked[1].Text, dialogs->Asked[0].Text);
    ASSERT_EQ(script.Seen.size(), 3u);
    EXPECT_EQ(script.Seen[0].Text, "0.5");
    EXPECT_EQ(script.Seen[1].Text, "-1");
}

TEST(NumberInputForm, LaysOutPromptFieldAndButtonsInDialogUnits) {
    auto* edit = new TFloatEdit();
    // The form is not shown in this test, so its layout has to be complete once it is constructed.
    TNumberInputForm form("Rotate", "Angle:", edit, 180);
    const QRect prompt = form.PromptLabel()->geometry(), field = edit->geometry();
    const QRect ok = form.OKButton()->geometry(), cancel = form.CancelButton()->geometry();
    EXPECT_EQ(field.left(), prompt.left());
    EXPECT_EQ(field.left() + field.width() + prompt.left(), form.width());  // equal margins
    EXPECT_GT(field.top(), prompt.bottom());
    EXPECT_GT(ok.top(), field.bottom());
    EXPECT_EQ(ok.top(), cancel.top());
    EXPECT_EQ(ok.width(), cancel.width());
    // QRect::right() is the last pixel inside, hence the + 1. The gap between the buttons is
    // centred: in a form 300 wide, OK ending at 146 and Cancel starting at 154 give -4 on both
    // sides.
    EXPECT_EQ(ok.right() + 1 - form.width() / 2, form.width() / 2 - cancel.left());  // centred pair
    EXPECT_GT(form.height(), ok.bottom());
    EXPECT_TRUE(form.OKButton()->isDefault());
    // With the whole text selected, the first key typed replaces the old number.
    EXPECT_EQ(edit->selectedText(), edit->text());
}

}  // namespace
}  // namespace vellumix
