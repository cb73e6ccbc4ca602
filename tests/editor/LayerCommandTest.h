#pragma once
// The fixture of the tests that run the Object and Diagram menus' commands on objects
// placed in the active layer: adding, selecting, and triggering a command as the user's
// menu choice does.
#include <QAction>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "EditorTestSupport.h"
#include "objects/LineObject.h"
#include "objects/ShapeObject.h"

namespace vellumix {

class LayerCommandTest : public EditorTest {
public:
    TDiagramLayer& Layer() { return Form->GetActiveLayer(); }
    void ClearLayer() {
        Form->SetActiveObject(nullptr);
        Layer().Clear();
    }

    template <class T = TBaseObject>
    T& Add(std::unique_ptr<TBaseObject> Object, const TRect& Bounds) {
        Object->Bounds = Bounds;
        TBaseObject* added = Layer().Items(Layer().Add(std::move(Object)));
        return dynamic_cast<T&>(*added);
    }
    TBaseObject& AddBox(const TRect& Bounds) { return Add(TRectangleObject::CreateDefault(nullptr), Bounds); }
    // A straight line from (X1, Y1) to (X2, Y2).
    TBaseConnectorObject& AddLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
        return Add<TBaseConnectorObject>(TStraightLineObject::CreateDefault(nullptr), TRect{X1, Y1, X2, Y2});
    }

    // Exactly these objects selected, the last one active; the commands' states follow.
    void Select(std::initializer_list<TBaseObject*> Objects) {
        Layer().DeselectAll();
        for (TBaseObject* object : Objects) object->Selected = true;
        Form->SetActiveObject(Objects.size() ? *(Objects.end() - 1) : nullptr);
        IdleTurn();
    }
    void Trigger(const char* ActionName) {
        Form->Action(ActionName)->trigger();
        IdleTurn();
    }
    // The objects of the active layer in their order.
    std::vector<TBaseObject*> Objects() { return std::vector<TBaseObject*>(Layer().begin(), Layer().end()); }
    std::string UndoCaption() const { return Form->Action("UndoAction")->text().remove('&').toStdString(); }
};

}  // namespace vellumix
