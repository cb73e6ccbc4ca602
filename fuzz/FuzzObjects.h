#pragma once
// What the targets that read or draw diagram objects share: the object classes a reader
// may meet, and the application drawing needs.
#include <QGuiApplication>
#include <cstdlib>

#include "FuzzSupport.h"
#include "objects/ShapeObject.h"
#if __has_include("objects/Shapes.h")
#include "objects/Shapes.h"
#endif
#if __has_include("objects/FlowchartObject.h")
#include "objects/FlowchartObject.h"
#endif
#if __has_include("objects/LineObject.h")
#include "objects/LineObject.h"
#endif
#if __has_include("objects/CurveLineObject.h")
#include "objects/CurveLineObject.h"
#endif
#if __has_include("objects/GroupObject.h")
#include "objects/GroupObject.h"
#endif

namespace vellumix::fuzz {

// Every object class this build holds, as the program registers them at start-up; the
// libraries are static, so nothing registers itself unless something calls it.
inline void RegisterObjectClasses() {
    RegisterShapeObjectClasses();
#if __has_include("objects/Shapes.h")
    RegisterShapeClasses();
#endif
#if __has_include("objects/FlowchartObject.h")
    RegisterFlowchartClass();
#endif
#if __has_include("objects/LineObject.h")
    RegisterLineObjectClasses();
#endif
#if __has_include("objects/CurveLineObject.h")
    RegisterCurveLineClass();
#endif
#if __has_include("objects/GroupObject.h")
    RegisterGroupObjectClasses();
#endif
}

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
