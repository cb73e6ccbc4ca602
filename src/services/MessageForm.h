#pragma once
// The message dialog: an icon, a word-wrapped text and a centred row of buttons, laid
// out in dialog units of the desktop's message font.
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/DialogTypes.h"
#include "services/MessageLayout.h"
#include "services/StyleForm.h"

class QLabel;
class QPushButton;

namespace vellumix {

struct TMessageButton {
    QString Caption;
    QString Name;    // the button's object name
    int32_t Result;  // what the dialog answers when it is pressed
    bool ShowsHelp;  // the Help button shows help and leaves the dialog open
};

class TMessageForm : public TStyleForm {
public:
    // DefaultIndex answers Enter, EscapeIndex (or none, -1) Escape; closing the window
    // without a button answers CloseResult.
    TMessageForm(const QString& Text, TMsgDlgType Kind, std::vector<TMessageButton> Buttons, int32_t DefaultIndex,
                 int32_t EscapeIndex, int32_t CloseResult, int32_t HelpContext);

    const char* ClassName() const override { return "TMessageForm"; }

    const TMessageLayout& Layout() const { return FLayout; }
    const std::vector<QPushButton*>& Buttons() const { return ButtonWidgets; }
    QPushButton* EscapeButton() const { return EscapeIndex >= 0 ? ButtonWidgets[size_t(EscapeIndex)] : nullptr; }
    QWidget* TextWidget() const { return Text; }
    QLabel* IconWidget() const { return Icon; }

    // Centred on the screen unless Left and Top are both given (-1 means not given).
    void Place(int32_t Left, int32_t Top);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void reject() override;

private:
    std::vector<QPushButton*> ButtonWidgets;
    QWidget* Text = nullptr;
    QLabel* Icon = nullptr;
    TMessageLayout FLayout;
    int32_t EscapeIndex;
    int32_t CloseResult;
};

std::unique_ptr<TMessageForm> CreateMessageDialog(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                                                  int32_t HelpContext);
// Buttons numbered from 1 in the order of Captions; closing without a button gives 0.
std::unique_ptr<TMessageForm> CreateFreeButtonDialog(const std::string& Text, TMsgDlgType Kind,
                                                     const std::vector<std::string>& Captions, int32_t CancelIndex);

// What the Help button of a message dialog does with the dialog's help context. Without
// a handler the Help button is shown disabled.
void SetHelpContextHandler(std::function<void(int32_t HelpContext)> Handler);

}  // namespace vellumix
