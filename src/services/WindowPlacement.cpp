/*
 * Keeps a window's position, size and maximised state in the settings store between runs. Saving
 * packs each pair of numbers into one 32-bit integer; restoring unpacks them, checks the position
 * against the desktop and then moves and resizes the window. Both directions raise ESettingsError
 * when no settings store is assigned.
 */
#include "services/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "services/ProgramSetup.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

TProgramSetup& Setup() {
    TProgramSetup* setup = ProgramSetup();
    if (setup == nullptr) throw ESettingsError(LoadResString(SSetupNotAssigned));
    return *setup;
}

// The whole desktop, so that a window saved on a second monitor comes back there.
QSize ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->virtualGeometry().size() : QSize(0, 0);
}

}  // namespace

// Masking the low half keeps a negative Low from overwriting High: Low -8 and High 100 give
// 0x0064FFF8, from which LowWord reads -8 again.
int32_t PackWords(int32_t Low, int32_t High) { return int32_t((uint32_t(High) << 16) | (uint32_t(Low) & 0xFFFFu)); }

int32_t LowWord(int32_t Packed) { return int16_t(uint32_t(Packed) & 0xFFFFu); }

int32_t HighWord(int32_t Packed) { return int16_t(uint32_t(Packed) >> 16); }

void SaveWindowPlacement(const QWidget& Form) {
    TProgramSetup& setup = Setup();
    const bool maximized = Form.isMaximized();
    setup.WriteBool("IsMaximized", maximized);
    // The stored position and size stay those of the last save that was not maximised.
    if (maximized) return;
    setup.WriteInteger("TopLeft", PackWords(Form.x(), Form.y()));
    setup.WriteInteger("WidthHeight", PackWords(Form.width(), Form.height()));
}

bool RestoreWindowPlacement(QWidget& Form) {
    TProgramSetup& setup = Setup();
    if (setup.ReadBoolDef("IsMaximized", false)) {
        Form.setWindowState(Form.windowState() | Qt::WindowMaximized);
        return true;
    }
    bool result = false;
    int32_t left = Form.x(), top = Form.y(), width = Form.width(), height = Form.height();
    int32_t packed = 0;
    if (setup.ReadInteger("TopLeft", packed)) {
        const QSize screen = ScreenSize();
        if (LowWord(packed) < screen.width() && HighWord(packed) < screen.height()) {
            left = LowWord(packed);
            top = HighWord(packed);
            result = true;
        }
    }
    if (setup.ReadInteger("WidthHeight", packed)) {
        width = LowWord(packed);
        height = HighWord(packed);
    }
    // A window wholly left of zero, such as left -900 with width 800, is moved to 0.
    if (left + width < 0) left = 0;
    if (top + height < 0) top = 0;
    Form.move(left, top);
    Form.resize(width, height);
    return result;
}

}  // namespace vellumix
