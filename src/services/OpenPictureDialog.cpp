/*
 * Extends Qt's own file dialog with a panel that previews the selected picture. Changes of the
 * selection or of the typed name run through FollowSelection to SelectionChange, which asks the
 * TImageLoader for the file. The loader calls PreviewLoaded on the user-interface thread, which
 * fills FPreviewPicture for the paint box and, if the picture had to be reduced, keeps the large
 * one in FFullImage for the full view. The loader exists only while the dialog is shown: showEvent
 * makes it and done ends it.
 */
#include "services/OpenPictureDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "imaging/BitmapResize.h"
#include "imaging/LinarBitmap.h"
#include "platform/TextEncoding.h"
#include "services/CallbackGuard.h"
#include "services/FileDialogs.h"
#include "services/ImageLoader.h"
#include "services/PicturePreview.h"
#include "services/PreviewFullView.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

constexpr int PanelBorder = 6;
constexpr int LabelHeight = 23;
constexpr int BoxWidth = 157;

// Draws the previewed picture at the top left corner inside its frame, which shows where
// a preview will appear before any file is chosen; a click asks for the full view.
class TPreviewPaintBox : public QFrame {
public:
    // Picture is held by reference, so the dialog only has to change its FPreviewPicture and call
    // update() to show another one.
    TPreviewPaintBox(const TBitmap32& Picture, std::function<void()> OnClick, QWidget* Parent)
        : QFrame(Parent), FPicture(Picture), FOnClick(std::move(OnClick)) {
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    }

protected:
    void paintEvent(QPaintEvent* Event) override {
        QFrame::paintEvent(Event);
        if (FPicture.Empty()) return;
        QPainter painter(this);
        // Clipping to the contents rectangle keeps a picture larger than the box from painting
        // over the frame.
        painter.setClipRect(contentsRect());
        painter.drawImage(contentsRect().topLeft(), FPicture.Image());
    }
    void mouseReleaseEvent(QMouseEvent* Event) override {
        // A click counts on release inside the box, so dragging off before letting go calls it
        // off.
        if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint())) FOnClick();
    }

private:
    const TBitmap32& FPicture;
    std::function<void()> FOnClick;
};

}  // namespace

TOpenPictureDialogThread::TOpenPictureDialogThread(QWidget* Parent) : QFileDialog(Parent) {
    // Only the desktop-independent dialog can host the preview panel.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);

    FPreviewPanel = new QFrame(this);
    FPreviewPanel->setFrameShape(QFrame::NoFrame);
    FPreviewPanel->setFixedWidth(BoxWidth + 2 * PanelBorder);
    auto* column = new QVBoxLayout(FPreviewPanel);
    column->setContentsMargins(PanelBorder, PanelBorder, PanelBorder, PanelBorder);
    column->setSpacing(0);
    FPreviewLabel = new QLabel(FPreviewPanel);
    FPreviewLabel->setFixedHeight(LabelHeight);
    FPreviewLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(FPreviewLabel);
    FPreviewBox = new TPreviewPaintBox(FPreviewPicture, [this] { ShowFullView(); }, FPreviewPanel);
    FPreviewBox->setObjectName(QStringLiteral("PreviewBox"));
    column->addWidget(FPreviewBox, 1);
    // The widgets looked up from here on belong to Qt's own dialog, which is why the non-native
    // option is set first and why each lookup allows for a missing one.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        // Beside the standard controls, starting a little below the top of the client area.
        grid->addWidget(FPreviewPanel, 0, grid->columnCount(), grid->rowCount(), 1);
        column->setContentsMargins(PanelBorder, PanelBorder + 4, PanelBorder, PanelBorder);
    } else {
        layout()->addWidget(FPreviewPanel);
    }

    // The detail view's columns take the room their texts need; the name takes the rest.
    if (auto* details = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // The last section must not stretch, or it would compete with the name column for the
        // spare width.
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        for (int column = 0; column < header->count(); ++column)
            header->setSectionResizeMode(column, column == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
    // Room for the standard controls and the preview column beside them.
    resize(std::max(width(), 880), std::max(height(), 500));

    // Picking a file usually changes the name field as well, so both signals may report one
    // choice; FollowSelection drops the repeat.
    connect(this, &QFileDialog::currentChanged, this, Guarded([this](const QString& Path) { FollowSelection(Path); }));
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(edit, &QLineEdit::textChanged, this, Guarded([this] { FollowSelection(QString()); }));
}

// Ends the loader thread before the other members go, since its callback uses them.
TOpenPictureDialogThread::~TOpenPictureDialogThread() { FLoader.reset(); }

void TOpenPictureDialogThread::showEvent(QShowEvent* Event) {
    ClearPicture();
    SetLabel("");
    // done() drops the loader, so a dialog shown again gets a fresh one here.
    if (!FLoader)
        FLoader = std::make_unique<TImageLoader>(
            [this](TImageLoader& Loader, TLinearBitmap& Bitmap, const std::string&) { PreviewLoaded(Loader, Bitmap); });
    QFileDialog::showEvent(Event);
}

void TOpenPictureDialogThread::done(int Result) {
    FLoader.reset();
    // Forgetting the name lets the same file be previewed again the next time the dialog is shown.
    FLastSelection.clear();
    QFileDialog::done(Result);
}

std::string TOpenPictureDialogThread::CurrentFileName(const QString& Path) const {
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString text = edit != nullptr ? edit->text() : QString();
    // Quotation marks mean that the field holds several names, as in "a.png" "b.png"; that text is
    // passed on whole instead of being taken for one path.
    if (text.contains(u'"')) return text.toStdString();
    if (!Path.isEmpty()) return Path.toStdString();
    if (!text.isEmpty()) return QDir(directory()).absoluteFilePath(text).toStdString();
    return {};
}

void TOpenPictureDialogThread::FollowSelection(const QString& Path) {
    // A folder is reported by its own path, whatever the name field still holds. For a typed
    // "a.png" in folder /p the name becomes "/p/a.png", the same as the path from the list, so no
    // second load starts.
    const std::string name = !Path.isEmpty() && QFileInfo(Path).isDir() ? Path.toStdString() : CurrentFileName(Path);
    if (name != FLastSelection) SelectionChange(name);
}

void TOpenPictureDialogThread::SelectionChange(const std::string& Name) {
    FLastSelection = Name;
    const QFileInfo file(QString::fromStdString(Name));
    if (FLoader && !Name.empty() && file.exists() && !file.isDir()) {
        // Only the label changes for now; the previous picture stays in the box until the new one
        // arrives, which avoids an empty box between two files.
        FLoader->RequestPreview(Name);
        SetLabel(LoadResString(SPreviewLoading));
        return;
    }
    // Cancelling comes before clearing, so that a load that is just finishing cannot put its
    // picture back: the loader finds its file no longer requested.
    if (FLoader) FLoader->CancelPreview();
    SetLabel(SelectionText(Name));
    ClearPicture();
    FPreviewBox->update();
}

void TOpenPictureDialogThread::PreviewLoaded(TImageLoader& Loader, TLinearBitmap& Bitmap) {
    // The large image belongs to the previous picture and must not be offered with the new one,
    // whether or not this load succeeded.
    FFullImage.reset();
    if (Bitmap.Present) {
        std::string text = PreviewSizeText(Bitmap.Width, Bitmap.Height);
        FPreviewFile = Loader.Requested();
        // The receiver runs before any scaling, while Bitmap still has its full size, and before
        // the label is set.
        if (OnPreviewLoaded) OnPreviewLoaded(*this, Bitmap, text);
        SetLabel(text);
        try {
            const QRect room = FPreviewBox->contentsRect();
            const TPreviewSize size = PreviewImageSize(Bitmap.Width, Bitmap.Height, room.width(), room.height());
            if (size.Reduced) {
                FFullImage = std::make_unique<TLinearBitmap>();
                // The full picture moves into FFullImage, and the resizer then writes the small
                // version back into Bitmap. Without a reduction FFullImage stays null and Bitmap
                // is shown as it is.
                FFullImage->TakeOver(Bitmap);
                // The resizer moves single-byte or three-byte pixels only.
                if (FFullImage->PixelFormat != lpfIndexed8 && FFullImage->PixelFormat != lpfBGR24)
                    FFullImage->ConvertPixelFormat(lpfBGR24);
                ResizeBitmapTo(*FFullImage, Bitmap, size.Width, size.Height);
            }
            Bitmap.AssignTo(FPreviewPicture);
            FPreviewBox->setCursor(Qt::PointingHandCursor);
        } catch (const Exception&) {
            // Browsing goes on without a message, as for any file that cannot be previewed.
            FFullImage.reset();
            ClearPicture();
            FPreviewBox->unsetCursor();
        }
    } else {
        SetLabel(LoadResString(SPreviewNotAvailable));
        ClearPicture();
        FPreviewBox->unsetCursor();
    }
    // One repaint here serves the loaded, the failed and the missing picture alike.
    FPreviewBox->update();
}

void TOpenPictureDialogThread::ShowFullView() {
    if (FPreviewPicture.Empty()) return;
    // FFullImage is null when the preview was not reduced; the preview picture is passed along as
    // well.
    TPreviewFullView view(FPreviewFile, FFullImage.get(), FPreviewPicture, this);
    view.exec();
}

void TOpenPictureDialogThread::ClearPicture() { FPreviewPicture = TBitmap32(); }

// Texts are decoded as Windows-1252 here, so callers pass byte strings; showEvent passes an empty
// one to get the hint.
void TOpenPictureDialogThread::SetLabel(const std::string& Text) {
    // Without a picture to describe, the column says what it is for.
    FPreviewLabel->setText(DecodeWindows1252(Text.empty() ? LoadResString(SPreviewHint) : Text));
}

bool RunOpenPictureDialog(std::string& FileName, const std::string& Filter, TFileDialogOptions Options) {
    TOpenPictureDialogThread dialog;
    SetUpOpenFileDialog(dialog, FileName, Filter, Options);
    if (dialog.exec() != QDialog::Accepted) return false;
    // FileName changes only after the dialog is accepted; on cancel the caller keeps its old
    // value.
    FileName = OpenFileDialogResult(dialog);
    return true;
}

}  // namespace vellumix
