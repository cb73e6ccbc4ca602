#pragma once
// A Qt canvas on an image that also writes down every text output and line it is asked
// for, with the tools in force at that moment, so that layout can be checked by position.
#include <QImage>
#include <string>
#include <vector>

#include "model/DrawContext.h"
#include "platform/QtCanvas.h"

namespace vellumix::test {

struct TTextCall {
    int32_t X;
    int32_t Y;
    std::string Text;
    TFont Font;
    uint32_t Align;
};

struct TLineCall {
    TPoint From;
    TPoint To;
    TPen Pen;
};

class TCallLogCanvas : public TQtCanvas {
public:
    explicit TCallLogCanvas(QImage& image) : TQtCanvas(image) {}

    std::vector<TTextCall> Texts;
    std::vector<TLineCall> Lines;

    void TextOut(int32_t x, int32_t y, const std::string& text) override {
        Texts.push_back({x, y, text, Font, GetTextAlign()});
        TQtCanvas::TextOut(x, y, text);
    }
    void LineTo(int32_t x, int32_t y) override {
        Lines.push_back({PenPos(), {x, y}, Pen});
        TQtCanvas::LineTo(x, y);
    }

    // What a text measures in the given font.
    int32_t WidthIn(const TFont& font, const std::string& text) {
        const TFont saved = Font;
        Font = font;
        const int32_t width = TextWidth(text);
        Font = saved;
        return width;
    }
    TTextMetric MetricsOf(const TFont& font) {
        const TFont saved = Font;
        Font = font;
        const TTextMetric metric = GetTextMetrics();
        Font = saved;
        return metric;
    }
    // The text calls joined, to see what was drawn at all.
    std::string DrawnText() const {
        std::string all;
        for (const TTextCall& call : Texts) all += call.Text;
        return all;
    }
    // Where each call ends: its start plus its own measured width.
    int32_t EndOf(const TTextCall& call) { return call.X + WidthIn(call.Font, call.Text); }
};

// A 400 x 300 white image and a context of 0.003 pixels per diagram unit with Arial at
// 10 points, so that the size gives 27-pixel characters.
class TextCanvasTest {
protected:
    TextCanvasTest() : image(400, 300, QImage::Format_RGB32), canvas(image) {
        image.fill(Qt::white);
        context.ScaleX = context.ScaleY = Scale;
        context.Font.Name = "Arial";
        context.Font.SetSize(10);
    }

    static constexpr double Scale = 0.003;
    static constexpr int32_t CharHeight = 27;  // round(10 * 889 * 0.003)

    TFont BaseFont(int32_t charHeight = CharHeight) const {
        TFont font = context.Font;
        font.Height = -charHeight;
        return font;
    }

    // Pixels that are not white, within the image.
    TRect InkBounds() {
        canvas.EndPaint();
        TRect ink{image.width(), image.height(), -1, -1};
        for (int32_t y = 0; y < image.height(); ++y)
            for (int32_t x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    ink.Left = std::min(ink.Left, x);
                    ink.Top = std::min(ink.Top, y);
                    ink.Right = std::max(ink.Right, x + 1);
                    ink.Bottom = std::max(ink.Bottom, y + 1);
                }
        return ink;
    }

    QImage image;
    TCallLogCanvas canvas;
    TDrawContext context;
};

}  // namespace vellumix::test
