// The Paste special dialog as it shows when another program copied a picture with text,
// and this program objects.
#include "editor/PasteFormatDialog.h"
#include "services/ResourceStrings.h"
#include "tour/Tour.h"

namespace vellumix::tour {

void AddClipboardSteps(TTour& Tour) {
    Tour.Add("paste-special", [] {
        return std::make_unique<TPasteSpecialForm>(
            std::vector<std::string>{"Vellumix", LoadResString(SWindowsMetafiles), LoadResString(SClipboardBitmap),
                                     LoadResString(SClipboardText)});
    });
}

}  // namespace vellumix::tour
