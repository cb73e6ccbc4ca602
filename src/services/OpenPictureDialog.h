#pragma once
// The program's file-open dialog: the desktop's open dialog with a preview of the
// selected picture at its right, loaded by a background thread while the user browses.
// A click on the preview shows the picture in a window of its own.
#include <QFileDialog>
#include <functional>
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "services/DialogTypes.h"

class QFrame;
class QLabel;

namespace vellumix {

class TImageLoader;
class TLinearBitmap;

class TOpenPictureDialogThread : public QFileDialog {
public:
    explicit TOpenPictureDialogThread(QWidget* Parent = nullptr);
    ~TOpenPictureDialogThread() override;

    // Called with each loaded image and its label text before the label shows it; the
    // receiver may change the text. The program sets none.
    using TPreviewLoadedEvent =
        std::function<void(TOpenPictureDialogThread& Sender, const TLinearBitmap& Image, std::string& Text)>;
    TPreviewLoadedEvent OnPreviewLoaded;

    // What the user sees of the preview.
    QLabel* PreviewLabel() const { return FPreviewLabel; }
    QWidget* PreviewBox() const { return FPreviewBox; }
    QFrame* PreviewPanel() const { return FPreviewPanel; }
    const TBitmap32& PreviewPicture() const { return FPreviewPicture; }
    // The full-size image, kept only when the preview had to be reduced.
    const TLinearBitmap* FullImage() const { return FFullImage.get(); }
    const std::string& PreviewFile() const { return FPreviewFile; }
    // Exists while the dialog is shown.
    TImageLoader* Loader() const { return FLoader.get(); }

    // The selection changed to Name: a path, or several quoted names.
    void SelectionChange(const std::string& Name);
    // Opens the full view of the previewed picture, modally; nothing without a picture.
    void ShowFullView();

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;

private:
    void PreviewLoaded(TImageLoader& Loader, TLinearBitmap& Bitmap);
    void ClearPicture();
    void SetLabel(const std::string& Text);
    std::string CurrentFileName(const QString& Path) const;
    void FollowSelection(const QString& Path);

    TBitmap32 FPreviewPicture;
    QFrame* FPreviewPanel;   // owned by the dialog's widget tree, as are the two below
    QLabel* FPreviewLabel;
    QWidget* FPreviewBox;
    std::unique_ptr<TLinearBitmap> FFullImage;
    std::unique_ptr<TImageLoader> FLoader;
    std::string FPreviewFile;
    std::string FLastSelection;  // the desktop dialog reports one change on several signals
};

// The Qt form of the picture-open dialog behind ExecutePictureOpenDialog: FileName in is
// the starting folder (ending in "/") or a file to preselect; out the chosen file, or every
// chosen file one a line. False on Cancel with FileName unchanged.
bool RunOpenPictureDialog(std::string& FileName, const std::string& Filter, TFileDialogOptions Options);

}  // namespace vellumix
