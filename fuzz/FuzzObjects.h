#pragma once
// What the targets that read or draw diagram objects share: the object classes a reader
// may meet, and the application drawing needs.
#include <QGuiApplication>
#include <cstdlib>

#include "FuzzSupport.h"
#include "objects/ObjectClassRegistration.h"

namespace vellumix::fuzz {

// Every object class, as the program registers them at start-up; the libraries are
// static, so nothing registers itself unless something calls it.
inline void RegisterObjectClasses() { RegisterAllObjectClasses(); }

// Fonts and painting as in the program, without a display. Lives until the process ends.
inline void StartOffscreenApplication() {
    if (QGuiApplication::instance() != nullptr) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "vellumix-fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

}  // namespace vellumix::fuzz
