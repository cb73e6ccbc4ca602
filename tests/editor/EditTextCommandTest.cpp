// Edit text through the main window: the text editor's answer reaches the selected objects
// that carry text, and only them, as one undoable step.
#include <QPlainTextEdit>

#include "EditorTestSupport.h"
#include "editor/TextEditor.h"
#include "imaging/LinarBitmap.h"
#include "objects/BitmapObject.h"
#include "objects/ShapeObject.h"

namespace vellumix {
namespace {

// Puts objects straight into the active layer, selects some and triggers the edit command, with
// the desktop's OnExecute playing the user in the text editor. The handler must be set before the
// trigger, since it runs inside the command. The checks read the objects' text and the undo count.
class EditTextCommand : public EditorTest {
public:
    // The editor answers with Text and OK.
    void AnswerWith(const std::string& Text) {
        // Text is captured by copy, because the handler runs after this method has returned.
        Desktop.OnExecute = [Text](QWidget& Dialog) {
            auto* form = dynamic_cast<TTextEditorForm*>(&Dialog);
            if (!form) return false;
            form->RichEdit->setPlainText(QString::fromStdString(Text));
            return true;
        };
    }
};

TEST_F(EditTextCommand, TheAnswerGoesToTheSelectedTextObjectsAndLeavesPicturesAlone) {
    TMainForm& form = Start();
    TDiagramLayer& layer = form.GetActiveLayer();
    auto* box = layer.Items(layer.Add(TRectangleObject::CreateDefault(nullptr)));
    auto* picture = layer.Items(layer.Add(std::make_unique<TBitmapObject>(TLinearBitmap(4, 4, lpfBGR24))));
    auto* untouched = layer.Items(layer.Add(TRectangleObject::CreateDefault(nullptr)));
    const std::string untouchedText = static_cast<TTextObject*>(untouched)->Text;
    const std::string pictureName = picture->Name;
    picture->Selected = true;
    form.SetActiveObject(box);
    AnswerWith("Order received");
    // A disabled action ignores trigger(), so the window first gets an idle turn to follow the new
    // selection.
    IdleTurn();
    form.Action("EditTextAction")->trigger();
    EXPECT_EQ(static_cast<TTextObject*>(box)->Text, "Order received");
    EXPECT_EQ(static_cast<TTextObject*>(untouched)->Text, untouchedText);
    EXPECT_EQ(picture->Name, pictureName);
    // The objects were added without recording, so the count started at zero and the one step is
    // the command's.
    EXPECT_EQ(form.UndoCount, 1);
    EXPECT_EQ(form.Action("UndoAction")->text().remove('&').toStdString(), "Undo Edit text");
}

TEST_F(EditTextCommand, CancelChangesNothingAndRecordsNoStep) {
    TMainForm& form = Start();
    TDiagramLayer& layer = form.GetActiveLayer();
    auto* box = layer.Items(layer.Add(TRectangleObject::CreateDefault(nullptr)));
    const std::string before = static_cast<TTextObject*>(box)->Text;
    form.SetActiveObject(box);
    // False stands for Cancel, whatever the dialog holds.
    Desktop.OnExecute = [](QWidget&) { return false; };
    IdleTurn();
    form.Action("EditTextAction")->trigger();
    EXPECT_EQ(static_cast<TTextObject*>(box)->Text, before);
    EXPECT_EQ(form.UndoCount, 0);
    EXPECT_EQ(form.Modified, 0);
}

}  // namespace
}  // namespace vellumix
