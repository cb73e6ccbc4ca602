#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>

namespace vellumix {

namespace {

constexpr int32_t HeadlessPixelsPerInch = 96;

int32_t OverriddenPixelsPerInch() {
    const char* value = std::getenv("VELLUMIX_DPI");
    if (value == nullptr || *value == '\0') return 0;
    char* end = nullptr;
    long dpi = std::strtol(value, &end, 10);
    if (*end != '\0' || dpi <= 0 || dpi > 100000) return 0;
    return int32_t(dpi);
}

// Without an application object (a host loading the plug-in) or on the offscreen
// platform there is no real screen to ask.
const QScreen* RealScreen() {
    if (QGuiApplication::instance() == nullptr) return nullptr;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return nullptr;
    return QGuiApplication::primaryScreen();
}

int32_t PixelsPerInch(bool Horizontal) {
    if (int32_t dpi = OverriddenPixelsPerInch()) return dpi;
    if (const QScreen* screen = RealScreen()) {
        double dpi = Horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
        if (dpi > 0) return int32_t(std::lround(dpi));
    }
    return HeadlessPixelsPerInch;
}

}  // namespace

int32_t ScreenPixelsPerInchX() { return PixelsPerInch(true); }
int32_t ScreenPixelsPerInchY() { return PixelsPerInch(false); }

}  // namespace vellumix
