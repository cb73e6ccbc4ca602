/*
 * Turns picture sizes and selections into the preview's label text, and fits images into boxes in
 * whole pixels. The functions keep no state between calls. FullViewClientSize shapes a window to
 * the image's proportions, and FullViewImageRect then places the image in whatever client area
 * there is, even one of other proportions.
 */
#include "services/PicturePreview.h"

#include <QLocale>
#include <algorithm>

#include "core/Exceptions.h"
#include "core/MathUtils.h"
#include "platform/TextEncoding.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

// "0.0#" of Pixels / 1000000: rounded to hundredths, halves up (exactly, in whole
// numbers), the second decimal only when it is not 0.
std::string FormatMegapixels(int64_t Pixels) {
    // 1920 x 1080 is 2073600 pixels, which gives 207 and so "2.07"; 1500000 pixels give 150 and so
    // "1.5".
    const int64_t hundredths = (Pixels + 5000) / 10000;
    std::string text = std::to_string(hundredths / 100) + EncodeWindows1252(QLocale().decimalPoint()) +
                       char('0' + hundredths % 100 / 10);
    if (hundredths % 10 != 0) text += char('0' + hundredths % 10);
    return text;
}

}  // namespace

std::string PreviewSizeText(int32_t Width, int32_t Height) {
    // Widened before multiplying, since the product of two large sides does not fit 32 bits.
    const int64_t pixels = int64_t(std::max(Width, 0)) * std::max(Height, 0);
    return std::to_string(Width) + " x " + std::to_string(Height) + "  (" + FormatMegapixels(pixels) + " Mp)";
}

std::string SelectionText(const std::string& Name) {
    // Two quotes make one name, so a single unquoted path counts as 0.
    const auto files = int32_t(std::count(Name.begin(), Name.end(), '"') / 2);
    return files >= 2 ? FormatMessage(LoadResString(SFilesSelected).c_str(), int(files)) : std::string();
}

TPreviewSize PreviewImageSize(int32_t ImageWidth, int32_t ImageHeight, int32_t BoxWidth, int32_t BoxHeight) {
    if (ImageWidth <= BoxWidth && ImageHeight <= BoxHeight) return {ImageWidth, ImageHeight, false};
    // The tighter side decides: 4000 x 3000 in a 200 x 200 box takes 0.05 and becomes 200 x 150.
    const auto scale = double(std::min((long double)BoxHeight / ImageHeight, (long double)BoxWidth / ImageWidth));
    return {std::max(1, RoundClamped(double((long double)ImageWidth * scale))),
            std::max(1, RoundClamped(double((long double)ImageHeight * scale))), true};
}

TPoint FullViewClientSize(int32_t Width, int32_t Height, int32_t ClientWidth, int32_t ClientHeight) {
    if (Width <= 0 || Height <= 0 || ClientWidth <= 0 || ClientHeight <= 0) return {ClientWidth, ClientHeight};
    // An image of 1600 x 800 in a client area of 1000 x 800 is relatively wider, so the width
    // stays and the height becomes 500.
    if (double(Width) / Height >= double(ClientWidth) / ClientHeight)
        return {ClientWidth, RoundClamped(double(ClientWidth) / Width * Height)};
    return {RoundClamped(double(ClientHeight) / Height * Width), ClientHeight};
}

TRect FullViewImageRect(int32_t Width, int32_t Height, int32_t ClientWidth, int32_t ClientHeight) {
    if (Width <= 0 || Height <= 0) return {};
    const double ratio = double(Height) / Width;
    int32_t w = ClientWidth;
    int32_t h = RoundClamped(ClientWidth * ratio);
    if (ClientHeight < h) {
        w = RoundClamped(ClientHeight / ratio);
        h = ClientHeight;
    }
    // With an odd gap the extra pixel goes to the left or top: a gap of 5 leaves 3 before the
    // image and 2 after.
    const int32_t left = (ClientWidth - w + 1) / 2;
    const int32_t top = (ClientHeight - h + 1) / 2;
    return {left, top, left + w, top + h};
}

}  // namespace vellumix
