// Aligning, mirroring and rotating the selection: one object against the page, several
// against the rectangle they cover together.
#include <QAction>
#include <numbers>
#include <vector>

#include "editor/MainForm.h"
#include "editor/MenuAccelerators.h"
#include "expression/widgets/InputNumber.h"
#include "model/Document.h"
#include "platform/TextEncoding.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

// MoveHandle's handle number for a plain offset of the whole object, without snapping.
constexpr int32_t PlainMove = -1;
const TPoint NoGrid{1, 1};

// The two rectangles' middle in one axis, as the object's new near edge: (near + far of
// the target minus the object's size) / 2, truncated.
int32_t CentredEdge(int64_t TargetNear, int64_t TargetFar, int64_t Near, int64_t Far) {
    // For a target from 0 to 100 and an object from 10 to 30 this gives (100 + 0 + 10 - 30) / 2 =
    // 40, so the object will cover 40 to 60. The 64-bit sums can't overflow for 32-bit
    // coordinates, and the result is clamped.
    return ClampToInt32((TargetFar + TargetNear + Near - Far) / 2);
}

int32_t Difference(int64_t A, int64_t B) { return ClampToInt32(A - B); }

}  // namespace

// Works out one target rectangle, then moves each object by the difference between its own extent
// and the target. The target is fixed before the loop, so moving one object doesn't shift the goal
// for the next.
void TMainForm::AlignSelection(TAlignKind Alignment, const char* ActionName) {
    TDiagramLayer& layer = GetActiveLayer();
    TRect target;
    std::vector<TBaseObject*> aligned;
    if (layer.SelectedCount() == 1) {
        if (!ActiveObject) return;
        const TDiagramPage& page = *Document[ActivePage];
        target = TRect{0, 0, page.Width, page.Height};
        aligned.push_back(ActiveObject);
    } else {
        layer.GetSelectionExtent(target);
        for (TBaseObject* object : layer)
            if (object->Selected) aligned.push_back(object);
    }
    for (TBaseObject* object : aligned) {
        TRect e;
        object->GetExtent(e);
        int32_t dx = 0, dy = 0;
        switch (Alignment) {
            case TAlignKind::Left: dx = Difference(target.Left, e.Left); break;
            case TAlignKind::CenterH:
                dx = Difference(CentredEdge(target.Left, target.Right, e.Left, e.Right), e.Left);
                break;
            case TAlignKind::Right: dx = Difference(target.Right, e.Right); break;
            case TAlignKind::Top: dy = Difference(target.Top, e.Top); break;
            case TAlignKind::CenterV:
                dy = Difference(CentredEdge(target.Top, target.Bottom, e.Top, e.Bottom), e.Top);
                break;
            case TAlignKind::Bottom: dy = Difference(target.Bottom, e.Bottom); break;
            // Only the near corner is placed here; the size follows after the move.
            case TAlignKind::Fill:
                dx = Difference(target.Left, e.Left);
                dy = Difference(target.Top, e.Top);
                break;
        }
        TPoint delta;
        object->MoveHandle(dx, dy, delta, 0, NoGrid, PlainMove);
        if (Alignment == TAlignKind::Fill) {
            // The object's far corner is pulled until its extent is as large as the target.
            const int64_t growX = (int64_t(target.Right) - target.Left) - (int64_t(e.Right) - e.Left);
            const int64_t growY = (int64_t(target.Bottom) - target.Top) - (int64_t(e.Bottom) - e.Top);
            object->MoveHandle(ClampToInt32(growX), ClampToInt32(growY), delta, 0, NoGrid, hcBottomRight);
        }
    }
    // The undo step is named after the menu entry, without its accelerator mark and trailing dots.
    RecordChange(EncodeWindows1252(ActionTitle(*Action(ActionName))), false);
}

// Turns or mirrors the selection about the middle of its common extent, so the objects keep their
// places relative to each other. Angle is in radians. The edges are added in 64 bits and halved
// with truncation: 10 and 31 give 20.
void TMainForm::RotateSelectionBy(bool FlipH, bool FlipV, double Angle, const char* ActionName) {
    TDiagramLayer& layer = GetActiveLayer();
    TRect extent;
    layer.GetSelectionExtent(extent);
    const TPoint center{ClampToInt32((int64_t(extent.Left) + extent.Right) / 2),
                        ClampToInt32((int64_t(extent.Top) + extent.Bottom) / 2)};
    layer.RotateSelection(FlipH, FlipV, center, Angle);
    RecordChange(EncodeWindows1252(ActionTitle(*Action(ActionName))), false);
}

// The fixed turns pass negative angles, the same sign convention as in RotateActionExecute.
void TMainForm::Rotate90ActionExecute() { RotateSelectionBy(false, false, -std::numbers::pi / 2, "Rotate90Action"); }
void TMainForm::Rotate180ActionExecute() { RotateSelectionBy(false, false, -std::numbers::pi, "Rotate180Action"); }
void TMainForm::Rotate270ActionExecute() {
    RotateSelectionBy(false, false, -3 * std::numbers::pi / 2, "Rotate270Action");
}

void TMainForm::RotateActionExecute() {
    // The value offered at first; InputFloat replaces it with the input. If it returns false,
    // nothing is turned and no undo step is recorded.
    long double degrees = 45;
    if (!InputFloat(LoadResString(SRotateCaption), LoadResString(SRotationAnglePrompt), degrees, 1, 120, -1000, 1000)) return;
    // Degrees become radians with the sign reversed: 90 gives -pi / 2, the same angle as
    // Rotate90ActionExecute passes.
    RotateSelectionBy(false, false, double(-degrees / 180 * std::numbers::pi_v<long double>), "RotateAction");
}

}  // namespace vellumix
