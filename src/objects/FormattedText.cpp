#include "objects/FormattedText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "core/MathUtils.h"
#include "core/RestoreOnExit.h"
#include "model/Document.h"

namespace vellumix {

namespace {

constexpr char Backslash = '\\';
constexpr const char* SymbolFontName = "Symbol";

// Text heights relative to the size in points, in diagram units per point: scripts are
// drawn at 0.6 of the size, superscripts raised by 0.55 of it, subscripts lowered by 0.18.
constexpr double ScriptHeight = 533.4;
constexpr double SuperscriptRise = 488.95;
constexpr double SubscriptDrop = 160.02;
// Overlines run this fraction of the character height above the baseline.
constexpr double OverlineRise = 0.95;

// No coordinate takes this value.
constexpr int32_t NoPosition = std::numeric_limits<int32_t>::min();

// How far a floating-point product of a size or margin and a scale can stray from the
// exact one, relative to its size: a few roundings of half an ulp each.
constexpr double ProductError = 16 * std::numeric_limits<double>::epsilon();

// Round half to even of the exact product Factor × Scale. Sizes, margins and the factors
// above are whole or short decimal numbers and scales are pixels per inch over 64008, so
// the product is a fraction of small denominator; when that fraction is exactly a half,
// the floating-point product can land an ulp above or below it and round the wrong way.
// A product that close to a half is that half; no fraction of such a denominator lies
// that close to a half without being one.
int32_t RoundProduct(double Factor, double Scale) {
    const double product = Factor * Scale;
    const double half = std::floor(product) + 0.5;
    if (std::abs(product - half) <= std::abs(product) * ProductError) return Round(half);
    return Round(product);
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

int32_t HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return -1;
}

// The six characters after "\C" as RRGGBB; black unless all six are hexadecimal digits.
TColor ParseColor(const std::string& Text, size_t Pos) {
    uint32_t rgb = 0;
    for (size_t i = Pos; i < Pos + 6; ++i) {
        const int32_t digit = i < Text.size() ? HexDigit(Text[i]) : -1;
        if (digit < 0) return clBlack;
        rgb = (rgb << 4) | static_cast<uint32_t>(digit);
    }
    return RGB(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
}

struct TSymbolCode {
    char Code;
    char Byte;
    bool SymbolFont;
};

constexpr TSymbolCode SymbolCodes[] = {
    {'\'', '\xB0', false},  // degree
    {'*', '\xD7', false},   // multiplication
    {'+', '\xB1', false},   // plus-minus
    {'.', '\xB7', false},   // middle dot
    {'#', '\xA8', true},    // diamond
    {'-', '\xB8', true},    // division
    {'/', '\xD6', true},    // radical
    {'<', '\xA3', true},    // less or equal
    {'=', '\xB9', true},    // not equal
    {'>', '\xB3', true},    // greater or equal
    {'~', '\xBB', true},    // approximately equal
};

const TSymbolCode* FindSymbol(char Code) {
    for (const TSymbolCode& symbol : SymbolCodes)
        if (symbol.Code == Code) return &symbol;
    return nullptr;
}

// The title the "\P" code shows: none without a document or outside its pages.
std::optional<std::string> PageTitle(const TDrawContext& Context) {
    const TDiagramContainer* container = Context.Container;
    if (container == nullptr || Context.PageIndex < 0 || Context.PageIndex >= container->Count())
        return std::nullopt;
    return container->Items(Context.PageIndex)->GetPageTitle(Context.PageIndex);
}

// One measuring or drawing pass over a text that holds codes.
class TTextPass {
public:
    TTextPass(TCanvas& Canvas, const TDrawContext& Context, const std::string& Text, TTextLayout& Layout, bool Draw,
              int32_t Size, int32_t Ascent)
        : FCanvas(Canvas), FContext(Context), FText(Text), FLayout(Layout), FDraw(Draw), FSize(Size) {
        FBaselineY = FLayout.TopY + Ascent;
        FBaseY = FBaselineY;
        FX = FLayout.LineStartX;
        FLineHeight = FCanvas.TextHeight(FText);
        FLayout.TotalHeight = FLineHeight;
    }

    void Run() {
        const size_t first = FText.find(Backslash);
        if (first > 0) Output(FText.substr(0, first));
        size_t i = first;
        while (i < FText.size()) {
            if (FText[i] != Backslash) {
                Output(std::string(1, FText[i]));
                ++i;
                continue;
            }
            if (i + 1 < FText.size() && !Code(i)) break;
            i += CodeExtent(FText, i);
        }
        if (FOverlineX != NoPosition) DrawOverline();
        EndLine();
    }

private:
    void Output(const std::string& Piece) {
        if (FDraw) FCanvas.TextOut(FX, FBaselineY, Piece);
        FX += FCanvas.TextWidth(Piece);
    }

    void SetCharHeight(double UnitsPerPoint) { FCanvas.Font.Height = -RoundProduct(FSize * UnitsPerPoint, FContext.ScaleY); }
    int32_t CharHeight() const { return std::abs(FCanvas.Font.Height); }

    void LowerOverline() {
        if (FOverlineX != NoPosition)
            FOverlineY = std::min(FOverlineY, FBaselineY - RoundProduct(OverlineRise, CharHeight()));
    }

    // A script starts where the other script of the pair started, so that a subscript
    // sits directly under its superscript.
    void StartScript(int32_t BaselineY) {
        FBaselineY = BaselineY;
        SetCharHeight(ScriptHeight);
        if (FScriptX == NoPosition) FScriptX = FX;
        else FX = FScriptX;
    }

    void DrawOverline() {
        if (!FDraw) return;
        FCanvas.MoveTo(FOverlineX, FOverlineY);
        FCanvas.LineTo(FX, FOverlineY);
    }

    void EndLine() {
        const int32_t width = FX - FLayout.LineStartX;
        FLayout.LineWidths[FLine] = width;
        FLayout.MaxWidth = std::max(FLayout.MaxWidth, width);
    }

    void NewLine() {
        EndLine();
        ++FLine;
        if (FDraw) FLayout.LineStartX = FLayout.LineStart(FLine, FContext.ScaleX);
        FX = FLayout.LineStartX;
        FBaselineY += FCanvas.TextHeight(FText);
        FBaseY = FBaselineY;
        FLayout.TotalHeight += FLineHeight;
    }

    void SetStyle(uint8_t Bit, bool On) {
        if (On) FCanvas.Font.Style |= Bit;
        else FCanvas.Font.Style &= static_cast<uint8_t>(~Bit);
    }

    void OutputSymbol(const TSymbolCode& Symbol) {
        if (!Symbol.SymbolFont) {
            Output(std::string(1, Symbol.Byte));
            return;
        }
        TRestoreOnExit<std::string> fontName(FCanvas.Font.Name);
        FCanvas.Font.Name = SymbolFontName;
        Output(std::string(1, Symbol.Byte));
    }

    // The code whose backslash is at Pos (not the last character); false ends the walk.
    bool Code(size_t Pos) {
        const char code = FText[Pos + 1];
        switch (code) {
            case 'B': SetStyle(fsBold, true); break;
            case 'b': SetStyle(fsBold, false); break;
            case 'I': SetStyle(fsItalic, true); break;
            case 'i': SetStyle(fsItalic, false); break;
            case 'U': SetStyle(fsUnderline, true); break;
            case 'u': SetStyle(fsUnderline, false); break;
            case 'O':
                if (FOverlineX != NoPosition) break;
                FOverlineX = FX;
                FOverlineY = FBaselineY - RoundProduct(OverlineRise, CharHeight());
                if (FDraw) FCanvas.Pen = TPen{TPenStyle::psSolid, FCanvas.Font.Color, CharHeight() / 16};
                break;
            case 'o':
                if (FOverlineX == NoPosition) {
                    Output("\x95");
                    break;
                }
                DrawOverline();
                FOverlineX = NoPosition;
                break;
            case 'H':
                StartScript(FBaseY - RoundProduct(FSize * SuperscriptRise, FContext.ScaleY));
                LowerOverline();
                break;
            case 'L': StartScript(FBaseY + RoundProduct(FSize * SubscriptDrop, FContext.ScaleY)); break;
            case 'h':
            case 'l':
                FBaselineY = FBaseY;
                SetCharHeight(UnitsPerPoint);
                FScriptX = NoPosition;
                break;
            case 'S': FCanvas.Font.Name = SymbolFontName; break;
            case 's': FCanvas.Font.Name = FContext.Font.Name; break;
            case '"': {
                const size_t close = FText.find('"', Pos + 2);
                FCanvas.Font.Name = FText.substr(Pos + 2, close == std::string::npos ? std::string::npos : close - Pos - 2);
                break;
            }
            case 'C': FCanvas.Font.Color = ParseColor(FText, Pos + 2); break;
            case 'p': Output(std::to_string(FContext.PageIndex + 1)); break;
            case 'P':
                if (auto title = PageTitle(FContext)) Output(*title);
                break;
            case 'n': NewLine(); break;
            case 'A':
            case 'N': return false;
            default:
                if (IsDigit(code)) {
                    FSize = std::stoi(FText.substr(Pos + 1, CodeExtent(FText, Pos) - 1));
                    SetCharHeight(UnitsPerPoint);
                    LowerOverline();
                } else if (const TSymbolCode* symbol = FindSymbol(code)) {
                    OutputSymbol(*symbol);
                } else {
                    // A literal backslash and every character that is no code.
                    Output(std::string(1, code));
                }
        }
        return true;
    }

    TCanvas& FCanvas;
    const TDrawContext& FContext;
    const std::string& FText;
    TTextLayout& FLayout;
    const bool FDraw;
    int32_t FSize;
    int32_t FX = 0;
    int32_t FBaselineY = 0;
    int32_t FBaseY = 0;
    int32_t FLineHeight = 0;
    uint8_t FLine = 0;
    int32_t FOverlineX = NoPosition;
    int32_t FOverlineY = 0;
    int32_t FScriptX = NoPosition;
};

}  // namespace

size_t CodeExtent(const std::string& Text, size_t Pos) {
    if (Pos + 1 >= Text.size()) return 2;
    const char code = Text[Pos + 1];
    if (code == '"') {
        const size_t close = Text.find('"', Pos + 2);
        return close == std::string::npos ? Text.size() - Pos : close - Pos + 1;
    }
    if (IsDigit(code)) {
        size_t digits = 1;
        while (digits < 3 && Pos + 1 + digits < Text.size() && IsDigit(Text[Pos + 1 + digits])) ++digits;
        return 1 + digits;
    }
    if (code == 'C') return 8;
    if (code == 'A' || code == 'N') return Text.size() - Pos;
    return 2;
}

std::string StripTextCodes(const std::string& Text) {
    std::string result;
    result.reserve(Text.size());
    size_t i = 0;
    while (i < Text.size()) {
        if (Text[i] != Backslash) {
            result += Text[i++];
        } else if (i + 1 < Text.size() && Text[i + 1] == Backslash) {
            result += Backslash;
            i += 2;
        } else {
            i += CodeExtent(Text, i);
        }
    }
    return result;
}

int32_t TTextLayout::LineStart(uint8_t Line, double ScaleX) const {
    const int32_t width = LineWidths[Line];
    switch (XAlign) {
        case taLeft: return Rect.Left + RoundProduct(Margin, ScaleX);
        case taRight: return Rect.Right - RoundProduct(Margin, ScaleX) - width;
        case taCenter: return Rect.Left + Div(Rect.Right - Rect.Left - width, 2);
        case taBlockRight: return Rect.Right - Div(Rect.Right - Rect.Left - MaxWidth, 2) - width;
        default: return Rect.Left + Div(Rect.Right - Rect.Left - MaxWidth, 2);
    }
}

void LayoutText(TCanvas& Canvas, const TDrawContext& Context, const std::string& Text, TTextLayout& Layout,
                bool Draw) {
    const int32_t size = Context.Font.Size();
    Canvas.Font = Context.Font;
    Canvas.Font.Height = -RoundProduct(size * UnitsPerPoint, Context.ScaleY);
    Canvas.Font.Color = Layout.Color;

    int32_t ascent = 0;
    if (Draw) {
        Layout.LineStartX = Layout.LineStart(0, Context.ScaleX);
        Canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
        ascent = Canvas.GetTextMetrics().Ascent;
    }

    if (Text.find(Backslash) == std::string::npos) {
        const TSize extent = Canvas.TextExtent(Text);
        Layout.MaxWidth = extent.cx;
        Layout.TotalHeight = extent.cy;
        Layout.LineWidths[0] = extent.cx;
        if (Draw) Canvas.TextOut(Layout.LineStartX, Layout.TopY + ascent, Text);
        return;
    }
    TTextPass(Canvas, Context, Text, Layout, Draw, size, ascent).Run();
}

TRect DrawFormattedText(TCanvas& Canvas, const TDrawContext& Context, const std::string& Text, const TRect& Bounds,
                        int8_t XAlign, int8_t YAlign, int32_t Margin, TColor Color, TTextLayout* Layout) {
    TTextLayout local;
    TTextLayout& layout = Layout != nullptr ? *Layout : local;
    layout = TTextLayout{};
    layout.Rect = Context.ModelToDevice(Bounds);
    layout.XAlign = XAlign;
    layout.Margin = Margin;
    layout.Color = Color;
    Canvas.Brush.SetClear();

    if (XAlign != taLeft || YAlign != tvTop) LayoutText(Canvas, Context, Text, layout, false);

    const TRect& r = layout.Rect;
    if (YAlign == tvTop) layout.TopY = r.Top + RoundProduct(Margin, Context.ScaleY);
    else if (YAlign == tvBottom) layout.TopY = r.Bottom - RoundProduct(Margin, Context.ScaleY) - layout.TotalHeight;
    else layout.TopY = r.Top + Div(r.Bottom - r.Top - layout.TotalHeight, 2);

    LayoutText(Canvas, Context, Text, layout, true);

    int32_t left;
    if (XAlign == taLeft) left = layout.LineStartX;
    else if (XAlign == taRight) left = r.Right - RoundProduct(Margin, Context.ScaleX) - layout.MaxWidth;
    else left = r.Left + Div(r.Right - r.Left - layout.MaxWidth, 2);
    return TRect{left, layout.TopY, left + layout.MaxWidth + 1, layout.TopY + layout.TotalHeight + 1};
}

}  // namespace vellumix
