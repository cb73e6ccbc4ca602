// Pictures inserted from a file, chosen in the open dialog or dropped on the window: a
// metafile at its own size, any other picture at the screen's resolution.
#include <QFileInfo>

#include "core/Exceptions.h"
#include "core/RestoreOnExit.h"
#include "core/StringUtils.h"
#include "editor/MainForm.h"
#include "imaging/BitmapLoaders.h"
#include "imaging/ICOLoader.h"
#include "imaging/LinarBitmap.h"
#include "model/DiagramGeometry.h"
#include "model/Document.h"
#include "objects/BitmapObject.h"
#include "objects/MetafileObject.h"
#include "platform/Metafile.h"
#include "platform/Screen.h"
#include "platform/TextEncoding.h"
#include "services/Dialogs.h"
#include "services/PictureFormatNames.h"
#include "services/ResourceStrings.h"
#include "services/WaitCursor.h"

namespace vellumix {

void TMainForm::InsertPictureActionExecute() {
    std::string path = PicturePath;
    if (!ExecutePictureOpenDialog(
            path, LoadResString(SKnownImageFormats) + " (" + TranslatePictureFormatNames(BitmapLoaders().GetLoadFilter()),
            ofFileMustExist))
        return;
    PicturePath = path;
    InsertPicture();
}

void TMainForm::InsertPicture() {
    const QFileInfo file(QString::fromStdString(PicturePath));
    const std::string ext = UpperCase(file.suffix().toStdString());
    std::unique_ptr<TBaseObject> picture;
    int32_t width = 0, height = 0;
    OnFile(PicturePath, [&] {
        TWaitCursor wait;
        if (ext == "EMF" || ext == "WMF") {
            TMetafile metafile;
            metafile.LoadFromFile(PicturePath);
            picture = std::make_unique<TMetafileObject>(metafile);
            width = HundredthsToUnits(metafile.MMWidth());
            height = HundredthsToUnits(metafile.MMHeight());
        } else {
            TLinearBitmap bitmap;
            {
                // Only here does the user choose which image of an icon file to take.
                TRestoreOnExit<bool> silence(ICOLoader().Silent);
                ICOLoader().Silent = false;
                bitmap.LoadFromFile(PicturePath);
            }
            const int32_t ppi = ScreenPixelsPerInch();
            width = PixelsToUnits(bitmap.Width, ppi);
            height = PixelsToUnits(bitmap.Height, ppi);
            picture = std::make_unique<TBitmapObject>(bitmap);
        }
    });
    // The size saturates at the edge of the diagram's coordinates.
    picture->Bounds = TRect{MousePos.X, MousePos.Y, ClampToInt32(int64_t(MousePos.X) + width),
                            ClampToInt32(int64_t(MousePos.Y) + height)};
    // Names are stored in the diagram's single-byte encoding, as the file format keeps them.
    picture->Name += " " + EncodeWindows1252(file.completeBaseName());
    TDiagramLayer& layer = GetActiveLayer();
    layer.DeselectAll();
    TBaseObject* added = layer.Items(layer.Add(std::move(picture)));
    added->Selected = true;
    SetActiveObject(added);
    RecordChange(FormatMessage(LoadResString(SUndoAddObject).c_str(), added->Name.c_str()), true);
}

}  // namespace vellumix
