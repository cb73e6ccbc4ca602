#pragma once
// The template palette: ready-made objects stacked like a narrow page, from which the
// user drags copies onto the drawing, and its ".vlt" file.
#include <cstdint>

#include "core/Exceptions.h"
#include "model/ObjectList.h"

namespace vellumix {

// The width of the built-in palette: 86 mm.
constexpr int32_t DefaultSheetWidth = 216720;
// Left margin and the gap under each row: 8 mm.
constexpr int32_t TemplateMargin = 20160;
// Where the right column of the built-in set starts: 47 mm.
constexpr int32_t TemplateRightColumn = 118440;

constexpr uint8_t TemplateSignature[4] = {0x03, 'V', 'L', 't'};
// The palette file version; its object records are those of the same diagram file version.
constexpr int32_t TemplateFileVersion = 12;

extern const char* const SInvalidTemplatePalette;  // "Invalid template palette"

class TTemplateSheet : public TBaseObjectList {
public:
    const char* ClassName() const override { return "TTemplateSheet"; }

    int32_t SheetWidth = DefaultSheetWidth;
    // Where the next template goes; also the height of the palette.
    int32_t NextY = TemplateMargin;

    // Fills an empty palette with the built-in set. Defined with the object classes it
    // creates (objects library), since the model does not know them.
    void LoadDefaults();
    // Frees this palette's templates and moves Source's here with its size, leaving
    // Source empty.
    void TakeOver(TTemplateSheet& Source);
    // Adds a clone of Object at the left margin under the existing templates.
    void AppendTemplate(const TBaseObject& Object);
    // NextY := the bottom of the palette's extent plus the gap.
    void Relayout();

    // The palette file: signature, version, then SheetWidth, NextY and the list body
    // deflated. SaveToFile and LoadFromFile go through these.
    void SaveToStream(TBaseStream& Stream) const override;
    // Empties the palette first; a bad signature or a later version leaves it empty, a
    // damaged body keeps the templates read so far.
    void LoadFromStream(TBaseStream& Stream) override;
    using TBaseObjectList::LoadFromStream;
};

}  // namespace vellumix
