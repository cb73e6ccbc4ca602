// The slide show command of the main window.
#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "editor/SlideShowForm.h"

namespace vellumix {

void TMainForm::SlideShowActionExecute() {
    if (Document.Count() == 0) return;
    TSlideShowForm form(Document, CanvasContext.Font, ActivePage, this);
    Dialogs.Execute(form);
    SetActivePage(form.SlideIndex());
    activateWindow();
}

}  // namespace vellumix
