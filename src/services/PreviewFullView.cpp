/*
 * Sizes a dialog to the picture within the primary screen, centres it there and paints the picture
 * into whatever size the window has at the time. The constructor and the painting take their
 * proportions from the same ImageWidth and ImageHeight, so the image fills the window as opened,
 * apart from rounding, and gets margins once a resize changes the shape.
 */
#include "services/PreviewFullView.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <algorithm>

#include "imaging/LinarBitmap.h"
#include "platform/Bitmap.h"
#include "platform/QtCanvas.h"
#include "platform/TextEncoding.h"
#include "services/PicturePreview.h"

namespace vellumix {

TPreviewFullView::TPreviewFullView(const std::string& Caption, TLinearBitmap* FullImage, const TBitmap32& Picture,
                                   QWidget* Parent)
    : QDialog(Parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), FFullImage(FullImage),
      FPicture(Picture) {
    setWindowTitle(QString::fromStdString(Caption));
    setSizeGripEnabled(true);
    const int32_t width = ImageWidth();
    const int32_t height = ImageHeight();
    QSize client(width, height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The window system keeps a window on the screen; the frame takes a little more.
        const QSize available = screen->availableGeometry().size() - QSize(16, 48);
        // Expanding to 1 x 1 first keeps the limit positive on a screen smaller than the allowance
        // for the frame.
        client = client.boundedTo(available.expandedTo(QSize(1, 1)));
    }
    const TPoint fitted = FullViewClientSize(width, height, client.width(), client.height());
    resize(std::max(1, fitted.X), std::max(1, fitted.Y));
    // Must follow the resize, because rect() has to be the final client area for the centring.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

int32_t TPreviewFullView::ImageWidth() const { return FFullImage ? FFullImage->Width : FPicture.Width(); }

int32_t TPreviewFullView::ImageHeight() const { return FFullImage ? FFullImage->Height : FPicture.Height(); }

void TPreviewFullView::paintEvent(QPaintEvent*) {
    const TRect image = FullViewImageRect(ImageWidth(), ImageHeight(), width(), height());
    const QRect target(image.Left, image.Top, image.Width(), image.Height());
    // A full image that is not present still sets the proportions, but the small picture is
    // stretched in its place.
    if (FFullImage != nullptr && FFullImage->Present) {
        TQtCanvas canvas(*this);
        FFullImage->PaintTo(canvas, image, false, true);
    } else {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, FPicture.Image());
    }
    // Only the margins are filled, so the image just drawn stays. The painters above have gone out
    // of scope by now; Qt allows one active painter on a widget at a time.
    QPainter painter(this);
    painter.setClipRegion(QRegion(rect()).subtracted(QRegion(target)));
    painter.fillRect(rect(), palette().window());
}

}  // namespace vellumix
