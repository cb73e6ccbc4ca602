// The buttons of the Properties dialog that work on more than a field: the bitmap edited
// in the image viewer and exported, the metafile exported, the link points.
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <string>

#include "core/Exceptions.h"
#include "core/PrivateTemporaryFile.h"
#include "core/StringUtils.h"
#include "editor/EditorDialogs.h"
#include "editor/LinkEditor.h"
#include "editor/PropertyEditor.h"
#include "imaging/BitmapLoaders.h"
#include "imaging/LinarBitmap.h"
#include "imaging/WMFLoader.h"
#include "model/PropertyValue.h"
#include "platform/Metafile.h"
#include "services/Dialogs.h"
#include "services/ErrorReporter.h"
#include "services/PictureFormatNames.h"
#include "services/ResourceStrings.h"
#include "services/WaitCursor.h"

namespace vellumix {

const char* const ViewerDownloadUrl = "https://rastermind.quorvane.example/download/";

namespace {

const char* const ViewerExecutable = "Rastermind";


}  // namespace

void TPropertyEditorForm::RunClick(void (TPropertyEditorForm::*Handler)()) {
    try {
        (this->*Handler)();
    } catch (...) {
        TErrorReporter().Report(std::current_exception());
    }
}

void TPropertyEditorForm::EditBitmapButtonClick() {
    if (!FEditedBitmap) {
        if (!FBitmap) return;
        FEditedBitmap = std::make_unique<TLinearBitmap>();
        FEditedBitmap->Assign(static_cast<const TAssignObject*>(FBitmap));
    }
    // The viewer tells the format by the extension.
    // The viewer gets a private copy that nobody else can swap or read.
    const TPrivateTemporaryFile file("Vellumix bitmap.bmp");
    FEditedBitmap->SaveToFile(file.Path());
    bool started = false;
    {
        TWaitCursor wait;
        started = FEnvironment.Dialogs.StartProgram(FEnvironment.ViewerFolder + ViewerExecutable, {file.Path()});
        if (started && ViewerStartWait > 0) {
            // The dialog keeps painting while the viewer comes up, but takes no clicks.
            QEventLoop loop;
            QTimer::singleShot(ViewerStartWait, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    if (!started) {
        if (MessageDlgButtons(LoadResString(SErrorRunningViewer), TMsgDlgType::mtError,
                              {LoadResString(SDownloadButton), LoadResString(SMsgDlgCancel)}, 1) == 1)
            FEnvironment.Dialogs.OpenUrl(ViewerDownloadUrl);
        return;
    }
    if (MessageDlgButtons(LoadResString(SEditingImage), TMsgDlgType::mtConfirmation,
                          {LoadResString(SDoneButton), LoadResString(SMsgDlgCancel)}, 1) != 1) return;
    try {
        FEditedBitmap->LoadFromFile(file.Path());
    } catch (...) {
        FEditedBitmap.reset();
        throw;
    }
    Change(piBitmap);
}

void TPropertyEditorForm::ExportBitmapButtonClick() {
    const TLinearBitmap* bitmap = FEditedBitmap ? FEditedBitmap.get() : FBitmap;
    if (!bitmap) return;
    std::string path = FEnvironment.PicturePath;
    if (!SaveFileDialog(path, TranslatePictureFormatNames(BitmapLoaders().GetSaveFilter()), ofOverwritePrompt)) return;
    OnFile(path, [&] { bitmap->SaveToFile(path); });
}

void TPropertyEditorForm::ExportMetafileButtonClick() {
    if (!FMetafile) return;
    std::string path = FEnvironment.PicturePath;
    if (!SaveFileDialog(path, TranslatePictureFormatNames(WMFLoader().GetSaveFilter()), ofOverwritePrompt)) return;
    // The object's own metafile keeps its form; the copy takes the one of the extension.
    TMetafile metafile = *FMetafile;
    metafile.Enhanced = UpperCase(QFileInfo(QString::fromStdString(path)).suffix().toStdString()) == "EMF";
    OnFile(path, [&] { metafile.SaveToFile(path); });
}

void TPropertyEditorForm::EditLinksButtonClick() {
    TFloatPointArray points = FLinkPoints;
    if (!EditLinkPoints(points, FEnvironment.Dialogs, this)) return;
    FLinkPoints = std::move(points);
    Change(piLinkPoints);
    ShowLinkCount();
}

void TPropertyEditorForm::ClearLinksButtonClick() {
    FLinkPoints.clear();
    Change(piLinkPoints);
    ShowLinkCount();
}

}  // namespace vellumix
