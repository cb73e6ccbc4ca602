#include "services/StyleForm.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <optional>

#include "services/DialogBackground.h"
#include "services/ErrorReporter.h"
#include "services/ProgramSetupRegistry.h"

namespace vellumix {

namespace {

TStyleForm::TTranslationHook& TranslationHook() {
    static TStyleForm::TTranslationHook hook;
    return hook;
}

std::optional<bool>& StyleSwitch() {
    static std::optional<bool> value;
    return value;
}

// Either the user's or the machine's settings can switch the styling off.
bool SwitchedOffIn(const std::string& RootFolder) {
    try {
        TProgramSetupRegistry setup("Software\\Quorvane\\", true, RootFolder);
        bool value = true;
        return setup.ReadBool("UseStyleForm", value) && !value;
    } catch (const Exception&) {
        return false;
    }
}

bool ComputeUseStyleForm() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr && screen->depth() <= 8) return false;
    return !SwitchedOffIn(UserSettingsFolder()) && !SwitchedOffIn(MachineSettingsFolder());
}

}  // namespace

bool UseStyleForm() {
    if (!StyleSwitch()) StyleSwitch() = ComputeUseStyleForm();
    return *StyleSwitch();
}

void UpdateUseStyleForm() { StyleSwitch() = ComputeUseStyleForm(); }

TStyleForm::TStyleForm(QWidget* Parent) : QDialog(Parent) {
    InstallErrorReporter();
    // The background is painted by the form itself, under its transparent children.
    setAttribute(Qt::WA_StyledBackground, false);
}

void TStyleForm::SetTranslationHook(TTranslationHook Hook) { TranslationHook() = std::move(Hook); }

bool TStyleForm::event(QEvent* Event) {
    // Polish comes after the derived constructor has built every child and before the
    // first show or grab: the moment all texts exist.
    if (Event->type() == QEvent::Polish && !Translated) {
        Translated = true;
        if (TranslationHook()) TranslationHook()(*this);
    }
    return QDialog::event(Event);
}

void TStyleForm::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::PaletteChange || Event->type() == QEvent::ApplicationPaletteChange) {
        UpdateUseStyleForm();
        update();
    }
    QDialog::changeEvent(Event);
}

void TStyleForm::paintEvent(QPaintEvent* Event) {
    if (!UseStyleForm()) {
        QDialog::paintEvent(Event);
        return;
    }
    QPainter painter(this);
    PaintDialogBackground(painter, width(), height(), palette().color(QPalette::Button),
                          palette().color(QPalette::Dark));
}

}  // namespace vellumix
