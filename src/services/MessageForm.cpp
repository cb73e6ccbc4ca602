/*
 * Builds message dialogs whose answer is the result code of the button pressed. The two Create
 * functions turn a button set or a list of captions into TMessageButton entries and choose the
 * default and escape positions. The form's constructor then measures the text and captions, has
 * LayoutMessage compute all rectangles and creates the widgets in them. Buttons, Escape and
 * closing the window all end in done() with a result, while Help calls a handler shared by all
 * message dialogs.
 */
#include "services/MessageForm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "services/CallbackGuard.h"
#include "services/MessageText.h"

namespace vellumix {

namespace {

// Qt::TextShowMnemonic is left out on purpose of drawing: without it Qt paints "&" as an ordinary
// character.
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;

// The handler is created on first use and returned by reference, so SetHelpContextHandler can
// assign through it. It is empty until then.
std::function<void(int32_t)>& HelpHandler() {
    static std::function<void(int32_t)> handler;
    return handler;
}

// Draws the text with the very flags it was measured with, so wrapping matches the
// layout, and with "&" shown as it is.
class TMessageText : public QWidget {
public:
    TMessageText(const QString& Text, QWidget* Parent) : QWidget(Parent), Text(Text) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), TextFlags, Text);
    }

private:
    QString Text;
};

// A custom dialog has no icon, and the constructor does not call this for one; the final return
// only gives that case a value.
QStyle::StandardPixmap IconOf(TMsgDlgType Kind) {
    switch (Kind) {
    case TMsgDlgType::mtWarning: return QStyle::SP_MessageBoxWarning;
    case TMsgDlgType::mtError: return QStyle::SP_MessageBoxCritical;
    case TMsgDlgType::mtInformation: return QStyle::SP_MessageBoxInformation;
    case TMsgDlgType::mtConfirmation: return QStyle::SP_MessageBoxQuestion;
    case TMsgDlgType::mtCustom: break;
    }
    return QStyle::SP_CustomBase;
}

// Drops each "&" that has a character after it and keeps that character, so "Save && &Exit"
// becomes "Save & Exit". An "&" at the very end stays.
QString WithoutAccelerators(const QString& Caption) {
    QString result;
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == u'&' && i + 1 < Caption.size()) ++i;
        result += Caption[i];
    }
    return result;
}

// Eight pixels around a caption suit a thin button bevel; desktop styles draw wider frames
// and margins, and a caption must not touch them.
int32_t CaptionPadding(const QStyle& Style) {
    // Counts both sides of the caption: a margin of 6 and a frame of 2 give 16, while 1 and 1 give
    // 4 and the minimum of 8 applies.
    const int32_t styled = 2 * (Style.pixelMetric(QStyle::PM_ButtonMargin) + Style.pixelMetric(QStyle::PM_DefaultFrameWidth));
    return std::max(8, styled);
}

int32_t ScreenWidth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().width() : 800;
}

// Indexed by the numeric value of TMsgDlgBtn, so the order here must follow that enumeration.
// These become object names and stay the same whatever the caption says.
const char* const ButtonNames[MsgDlgBtnCount] = {"Yes", "No", "OK", "Cancel", "Abort", "Retry",
                                                 "Ignore", "All", "NoToAll", "YesToAll", "Help"};

}  // namespace

TMessageForm::TMessageForm(const QString& FText, TMsgDlgType Kind, std::vector<TMessageButton> Buttons,
                           int32_t DefaultIndex, int32_t EscapeIndex, int32_t CloseResult, int32_t HelpContext)
    : EscapeIndex(EscapeIndex), CloseResult(CloseResult) {
    setObjectName(QStringLiteral("MessageForm"));
    setWindowTitle(DecodeMessageText(MsgDlgCaption(Kind)));
    setFont(QApplication::font("QMessageBox"));
    const TDialogUnits units = TDialogUnits::Of(font());
    const QFontMetrics metrics(font());

    // The rectangle's width sets where lines break, and its height of 0 does not limit the result.
    // On a screen 1920 pixels wide the text wraps at 960.
    const QRect measured = metrics.boundingRect(QRect(0, 0, ScreenWidth() / 2, 0), TextFlags, FText);
    int32_t widest = 0;
    for (const TMessageButton& button : Buttons)
        widest = std::max(widest, int32_t(metrics.horizontalAdvance(WithoutAccelerators(button.Caption))));
    const bool hasIcon = Kind != TMsgDlgType::mtCustom;
    FLayout = LayoutMessage(units, measured.size(), hasIcon, int32_t(Buttons.size()), widest, CaptionPadding(*style()));

    if (hasIcon) {
        Icon = new QLabel(this);
        Icon->setObjectName(QStringLiteral("Image"));
        Icon->setPixmap(style()->standardIcon(IconOf(Kind), nullptr, this).pixmap(MessageIconSize, MessageIconSize));
        Icon->setGeometry(FLayout.Icon);
    }
    Text = new TMessageText(FText, this);
    Text->setObjectName(QStringLiteral("Message"));
    Text->setGeometry(FLayout.Text);

    for (size_t i = 0; i < Buttons.size(); ++i) {
        const TMessageButton& entry = Buttons[i];
        auto* button = new QPushButton(entry.Caption, this);
        button->setObjectName(entry.Name);
        button->setGeometry(FLayout.Buttons[i]);
        // Push buttons in a dialog are auto-default unless told otherwise, and the default role
        // would then follow the focus. Turning it off keeps Enter with DefaultIndex.
        button->setAutoDefault(false);
        if (entry.ShowsHelp) {
            // The enabled state is fixed when the dialog is built, so the click tests the handler
            // again in case it has been removed since.
            button->setEnabled(bool(HelpHandler()));
            connect(button, &QPushButton::clicked, this, Guarded([HelpContext] {
                if (HelpHandler()) HelpHandler()(HelpContext);
            }));
        } else {
            // The result is copied into the lambda because entry refers to the constructor's own
            // vector, which is gone by the time of a click.
            connect(button, &QPushButton::clicked, this, Guarded([this, result = entry.Result] { done(result); }));
        }
        // Help buttons are added too, so positions here match those in Buttons, which DefaultIndex
        // and EscapeIndex count by.
        ButtonWidgets.push_back(button);
    }
    if (DefaultIndex >= 0 && size_t(DefaultIndex) < ButtonWidgets.size()) {
        ButtonWidgets[size_t(DefaultIndex)]->setDefault(true);
        ButtonWidgets[size_t(DefaultIndex)]->setFocus();
    }
    setFixedSize(FLayout.Client);
}

void TMessageForm::Place(int32_t Left, int32_t Top) {
    // One missing coordinate is enough to centre in both directions: Place(100, -1) ignores the
    // 100. On a 1920 by 1080 screen at the origin, a dialog of 400 by 200 goes to (760, 440).
    if (Left != -1 && Top != -1) {
        move(Left, Top);
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 800, 600);
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void TMessageForm::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier && EscapeButton() != nullptr) {
        // Clicking the button, rather than calling done() here, gives Escape exactly the effect of
        // that button.
        EscapeButton()->click();
        return;
    }
    TStyleForm::keyPressEvent(Event);
}

// QDialog calls this when the window is closed, so closing gives CloseResult instead of the
// standard rejected code.
void TMessageForm::reject() { done(CloseResult); }

std::unique_ptr<TMessageForm> CreateMessageDialog(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                                                  int32_t HelpContext) {
    std::vector<TMessageButton> buttons;
    std::vector<TMsgDlgBtn> kinds;
    // Walking the enumeration gives the buttons a fixed order, and kinds grows in step with
    // buttons so that an index into one fits the other.
    for (int i = 0; i < MsgDlgBtnCount; ++i) {
        const auto button = TMsgDlgBtn(i);
        if (!Buttons.Has(button)) continue;
        buttons.push_back({DecodeMessageText(MsgDlgButtonCaption(button)), QString::fromLatin1(ButtonNames[i]),
                           MsgDlgButtonResult(button), button == TMsgDlgBtn::mbHelp});
        kinds.push_back(button);
    }
    // The order of Preferred decides, not the order in the row. Yes, No and Cancel give Yes as
    // default and Cancel for Escape; Abort, Retry and Ignore match nothing, so the first button
    // becomes the default and Escape gets -1.
    const auto indexOf = [&kinds](std::initializer_list<TMsgDlgBtn> Preferred) {
        for (TMsgDlgBtn wanted : Preferred)
            for (size_t i = 0; i < kinds.size(); ++i)
                if (kinds[i] == wanted) return int32_t(i);
        return int32_t(-1);
    };
    // Enter takes the positive answer, Escape the one that changes nothing.
    int32_t defaultIndex = indexOf({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbOK});
    if (defaultIndex < 0 && !kinds.empty() && kinds.front() != TMsgDlgBtn::mbHelp) defaultIndex = 0;
    const int32_t escapeIndex = indexOf({TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK});
    return std::make_unique<TMessageForm>(DecodeMessageText(Text), Kind, std::move(buttons), defaultIndex,
                                          escapeIndex, mrCancel, HelpContext);
}

std::unique_ptr<TMessageForm> CreateFreeButtonDialog(const std::string& Text, TMsgDlgType Kind,
                                                     const std::vector<std::string>& Captions, int32_t CancelIndex) {
    std::vector<TMessageButton> buttons;
    for (size_t i = 0; i < Captions.size(); ++i)
        buttons.push_back({DecodeMessageText(Captions[i]), QStringLiteral("Button%1").arg(i + 1), int32_t(i + 1), false});
    const int32_t count = int32_t(Captions.size());
    // CancelIndex counts from 0 and is forced into range: with three captions, 5 becomes 2 and -1
    // becomes 0. No captions are handled apart, since std::clamp needs a lower bound that does not
    // exceed the upper.
    const int32_t escapeIndex = count == 0 ? -1 : std::clamp(CancelIndex, 0, count - 1);
    return std::make_unique<TMessageForm>(DecodeMessageText(Text), Kind, std::move(buttons), count > 0 ? 0 : -1,
                                          escapeIndex, 0, 0);
}

void SetHelpContextHandler(std::function<void(int32_t HelpContext)> Handler) { HelpHandler() = std::move(Handler); }

}  // namespace vellumix
