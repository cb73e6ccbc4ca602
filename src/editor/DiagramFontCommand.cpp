// Default font: the document's text font, which every object's text starts in.
#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"

namespace vellumix {

namespace {

// The sizes the font dialog offers, in points.
constexpr int32_t MinDiagramFontSize = 5;
constexpr int32_t MaxDiagramFontSize = 255;

}  // namespace

void TMainForm::DiagramFontActionExecute() {
    TFont font = CanvasContext.Font;
    if (!Dialogs.ChooseFont(font, MinDiagramFontSize, MaxDiagramFontSize)) return;
    // The palette shows its templates in the document's font as well.
    CanvasContext.Font = PaletteContext.Font = font;
    // Files keep only the name and the size.
    Document.FontName = font.Name;
    Document.FontSize = font.Size();
    ResetUndoHistory();
    Modified = 1;
    InvalidateCanvas();
    InvalidatePalette();
}

}  // namespace vellumix
