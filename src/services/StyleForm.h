#pragma once
// The base of every dialog of the program: its texts pass through the active language,
// exceptions raised inside it reach the error reporter, and its client area carries the
// program's background. The window frame is the desktop's own.
#include <QDialog>
#include <functional>

namespace vellumix {

class TStyleForm : public QDialog {
public:
    explicit TStyleForm(QWidget* Parent = nullptr);

    virtual const char* ClassName() const { return "TStyleForm"; }

    // Called once for every form after it was built and before it is first shown or
    // grabbed; the translation manager installs itself here.
    using TTranslationHook = std::function<void(TStyleForm& Form)>;
    static void SetTranslationHook(TTranslationHook Hook);

protected:
    bool event(QEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    bool Translated = false;
};

// Whether dialogs paint the program's background. Off when the screen has 8 bits per
// pixel or fewer, or when "UseStyleForm" is false under Software\Quorvane\ in the user's
// or the machine-wide settings. Worked out at first use and again when colours change.
bool UseStyleForm();
void UpdateUseStyleForm();

}  // namespace vellumix
