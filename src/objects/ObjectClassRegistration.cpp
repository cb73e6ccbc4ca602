/*
 * Calls the registration function of each family of object classes in turn.
 */
#include "objects/ObjectClassRegistration.h"

#include "objects/CurveLineObject.h"
#include "objects/FlowchartObject.h"
#include "objects/GroupObject.h"
#include "objects/LineObject.h"
#include "objects/PictureObject.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"

namespace vellumix {

// These direct calls also make the linker keep the files involved, which their static initialisers
// alone would not ensure in a static library.
void RegisterAllObjectClasses() {
    RegisterShapeObjectClasses();
    RegisterShapeClasses();
    RegisterFlowchartClass();
    RegisterLineObjectClasses();
    RegisterCurveLineClass();
    RegisterGroupObjectClasses();
    RegisterPictureObjectClasses();
}

}  // namespace vellumix
