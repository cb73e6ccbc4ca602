/*
 * Lets the user pick one image of an icon list and the colour shown behind its transparent parts.
 * Changing the selection or the colour ends in SelectBoxChange, which redraws the colour panel and
 * the preview from the two current values. The caller reads both values from the form after it
 * closes.
 */
#include "services/IconSelectionForm.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

#include "imaging/IconList.h"
#include "platform/Bitmap.h"
#include "services/CallbackGuard.h"
#include "services/ColorPanel.h"

namespace vellumix {

namespace {

// Largest outer size of the preview frame, its border of one pixel a side included.
constexpr int PreviewWidth = 193;
constexpr int PreviewHeight = 73;

// Colours are held with red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
// FromQColor is the inverse and drops alpha.
QColor ToQColor(uint32_t Color) { return QColor(int(Color & 0xFF), int((Color >> 8) & 0xFF), int((Color >> 16) & 0xFF)); }

uint32_t FromQColor(const QColor& Color) {
    return uint32_t(Color.red()) | (uint32_t(Color.green()) << 8) | (uint32_t(Color.blue()) << 16);
}

// A panel whose clicks ask for the colour, as the button beside it does.
class TClickPanel : public QLabel {
public:
    TClickPanel(std::function<void()> OnClick, QWidget* Parent) : QLabel(Parent), FOnClick(std::move(OnClick)) {}

protected:
    // A QLabel has no clicked signal, so releasing the mouse button stands in for one.
    void mouseReleaseEvent(QMouseEvent*) override { FOnClick(); }

private:
    std::function<void()> FOnClick;
};

}  // namespace

// The high byte of the colour is masked off here and in SetTransparentColor, so 0xFF0000FF is kept
// as 0x0000FF and the stored value is plain 24-bit colour.
TIconSelectionForm::TIconSelectionForm(const TIconList& Icons, uint32_t TransparentColor, QWidget* Parent)
    : TStyleForm(Parent), FIcons(Icons), FTransparentColor(TransparentColor & 0xFFFFFF) {
    setObjectName(QStringLiteral("IconSelectionForm"));  // names its translation keys
    setWindowTitle(QStringLiteral("Select icon to import from file"));
    setFixedSize(296, 185);

    FSelectBox = new QComboBox(this);
    FSelectBox->setObjectName(QStringLiteral("SelectBox"));
    FSelectBox->setGeometry(8, 8, 193, 21);
    FPanelFrame = new QFrame(this);
    FPanelFrame->setObjectName(QStringLiteral("PanelFrame"));
    FPanelFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FPanelFrame->setGeometry(8, 40, PreviewWidth, PreviewHeight);
    // A child of the frame, so its position is relative to the frame's corner and it moves along
    // with it.
    FPanelImage = new QLabel(FPanelFrame);
    FPanelImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FPanelImage->setAutoFillBackground(true);
    FTransparentButton = new QPushButton(QStringLiteral("Transparent color"), this);
    FTransparentButton->setObjectName(QStringLiteral("TransparentButton"));
    FTransparentButton->setGeometry(8, 120, 113, 25);
    FColorPanel = new TClickPanel([this] { TransparentButtonClick(); }, this);
    FColorPanel->setObjectName(QStringLiteral("ColorPanel"));
    FColorPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FColorPanel->setGeometry(128, 120, 73, 25);
    FOkButton = new QPushButton(QStringLiteral("OK"), this);
    FOkButton->setObjectName(QStringLiteral("OKButton"));
    FOkButton->setGeometry(213, 8, 75, 25);
    FOkButton->setDefault(true);
    FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    FCancelButton->setObjectName(QStringLiteral("CancelButton"));
    FCancelButton->setGeometry(213, 44, 75, 25);
    auto* note = new QLabel(QStringLiteral("Note that writing of files with multiple icons is not supported."), this);
    note->setObjectName(QStringLiteral("Label1"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setGeometry(8, 152, 284, 29);

    connect(FOkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(FTransparentButton, &QPushButton::clicked, this, Guarded([this] { TransparentButtonClick(); }));

    for (int i = 0; i < FIcons.Count(); ++i) FSelectBox->addItem(QString::fromStdString(FIcons.Description(i)));
    if (FIcons.Count() > 0) FSelectBox->setCurrentIndex(0);
    // Draws the first image by hand, because the change signal is connected only afterwards. That
    // order also keeps the handler from running while the box is being filled.
    SelectBoxChange();
    connect(FSelectBox, &QComboBox::currentIndexChanged, this, Guarded([this] { SelectBoxChange(); }));
}

// An empty box reports -1, which becomes 0 here, so the result is never negative but names an
// image only when the list has one.
int TIconSelectionForm::SelectedIndex() const { return std::max(0, FSelectBox->currentIndex()); }

void TIconSelectionForm::SetTransparentColor(uint32_t Color) {
    FTransparentColor = Color & 0xFFFFFF;
    SelectBoxChange();
}

// Both colour displays are refreshed before the index is checked, so they follow the colour even
// when there is no image to show.
void TIconSelectionForm::SelectBoxChange() {
    ShowColorOnPanel(*FColorPanel, FTransparentColor);
    QPalette palette = FPanelImage->palette();
    palette.setColor(QPalette::Window, ToQColor(FTransparentColor));
    FPanelImage->setPalette(palette);
    const int index = FSelectBox->currentIndex();
    if (index < 0 || index >= FIcons.Count()) {
        FPanelImage->clear();
        return;
    }
    const TIconImage& image = FIcons[index];
    // The frame shrinks to fit the image plus its border, up to the limits. A 32 x 32 image gives
    // a frame of 34 x 34 and a label of 32 x 32; a 256 x 256 one is cut to 193 x 73, and the label
    // shows its top left 191 x 71 pixels.
    const int width = std::min(image.Width + 2, PreviewWidth);
    const int height = std::min(image.Height + 2, PreviewHeight);
    FPanelFrame->setGeometry(8, 40, width, height);
    FPanelImage->setGeometry(1, 1, std::max(0, width - 2), std::max(0, height - 2));
    TLinearBitmap flat;
    // The transparent colour goes into the pixels of this copy, so a new colour needs a new copy
    // and not just a new background.
    image.CopyToBitmap(flat, FTransparentColor);
    TBitmap32 shown;
    flat.AssignTo(shown);
    FPanelImage->setPixmap(QPixmap::fromImage(shown.Image()));
    FPanelFrame->update();
}

void TIconSelectionForm::TransparentButtonClick() {
    const QColor color = QColorDialog::getColor(ToQColor(FTransparentColor), this, QString());
    // A cancelled colour dialog returns an invalid colour, and the present one then stays.
    if (color.isValid()) SetTransparentColor(FromQColor(color));
}

}  // namespace vellumix
