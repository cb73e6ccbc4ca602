#pragma once
// The window that shows a previewed picture at full size (or as large as the screen
// allows), opened by a click on the open dialog's preview.
#include <QDialog>
#include <string>

namespace vellumix {

class TBitmap32;
class TLinearBitmap;

class TPreviewFullView : public QDialog {
public:
    // Shows FullImage when given, else Picture stretched. Both are borrowed and must
    // outlive the window. Sized to the image, as far as the screen allows, with the
    // image's proportions.
    TPreviewFullView(const std::string& Caption, TLinearBitmap* FullImage, const TBitmap32& Picture,
                     QWidget* Parent = nullptr);

    // The image's width and height.
    int32_t ImageWidth() const;
    int32_t ImageHeight() const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TLinearBitmap* FFullImage;
    const TBitmap32& FPicture;
};

}  // namespace vellumix
