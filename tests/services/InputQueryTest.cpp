/*
 * Checks the text prompt at two levels: the form alone, whose layout and display are read without
 * running it, and the dialog call that runs it modally and returns the text through a reference.
 * InputQuery blocks until the dialog closes, so its answer is queued beforehand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "services/DialogUnits.h"
#include "services/InputQueryForm.h"
#include "services/QtDialogs.h"
#include "support/ModalAnswer.h"

namespace vellumix {
namespace {

TEST(InputQueryForm, LaidOutInDialogUnitsBelowThePrompt) {
    TInputQueryForm form("Page title", "&Title of the page:", "Page 1", false, 180);
    // Expected distances come from the form's own font, so the test holds for any font; the 180 is
    // in dialog units, not pixels.
    const TDialogUnits units = TDialogUnits::Of(form.font());
    EXPECT_EQ(form.width(), units.Horz(180));
    EXPECT_EQ(form.PromptLabel()->pos(), QPoint(units.HorzMargin(), units.VertMargin()));
    const QRect edit = form.Edit()->geometry();
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first row
    // below it.
    EXPECT_EQ(edit.top(), form.PromptLabel()->geometry().bottom() + 1 + units.Vert(3));
    EXPECT_EQ(edit.left(), units.HorzMargin());
    EXPECT_EQ(edit.width(), form.width() - 2 * units.HorzMargin());
    const QRect ok = form.OKButton()->geometry(), cancel = form.CancelButton()->geometry();
    EXPECT_EQ(ok.top(), edit.bottom() + 1 + units.Vert(9));
    EXPECT_EQ(cancel.top(), ok.top());
    EXPECT_EQ(cancel.left(), ok.right() + 1 + units.ButtonGap());
    // The buttons are centred as a pair; an odd remainder may leave the margins one pixel apart.
    EXPECT_LE(std::abs(ok.left() - (form.width() - 1 - cancel.right())), 1);
    EXPECT_EQ(form.height(), ok.bottom() + 1 + units.VertMargin());
    EXPECT_TRUE(form.OKButton()->isDefault());
    EXPECT_EQ(form.Edit()->selectedText(), "Page 1");
    EXPECT_EQ(form.windowTitle(), "Page title");
}

TEST(InputQueryForm, PasswordShowsAStarForEveryCharacter) {
    TInputQueryForm form("Sign in", "Password:", "s3cr\xC3\xA9t", true, 180);
    // Six stars for seven bytes: the accented letter takes two bytes in UTF-8 but is one
    // character.
    EXPECT_EQ(form.Edit()->displayText(), "******");
    EXPECT_EQ(form.Edit()->text(), QString::fromUtf8("s3cr\xC3\xA9t"));
}

using testing::AnswerNextModal;

TEST(InputQueryDialog, OkGivesTheEditedTextAndCancelLeavesItAlone) {
    TQtDialogs dialogs;
    std::string text = "Layer 1";
    AnswerNextModal([](QWidget& Modal) {
        auto* edit = Modal.findChild<QLineEdit*>("Edit");
        edit->insert(QString::fromUtf8("Gr\xC3\xBC" "n"));  // typed over the selected text
        // Return reaches OK because it is the default button.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(dialogs.InputQuery("Layer", "Name:", text, false, 180));
    // The two UTF-8 bytes C3 BC come back as the single byte FC.
    EXPECT_EQ(text, "Gr\xFCn");  // kept as the program keeps texts

    AnswerNextModal([](QWidget& Modal) {
        QTest::keyClicks(Modal.findChild<QLineEdit*>("Edit"), "changed");
        QTest::mouseClick(Modal.findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
    });
    // The second prompt starts from the first one's result, which must survive the typing because
    // Cancel writes nothing back.
    EXPECT_FALSE(dialogs.InputQuery("Layer", "Name:", text, false, 180));
    EXPECT_EQ(text, "Gr\xFCn");
}

}  // namespace
}  // namespace vellumix
