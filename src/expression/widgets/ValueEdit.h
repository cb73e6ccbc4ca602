#pragma once
// A one-line field that takes a number or any expression, evaluates its text after
// every keystroke, keeps the last allowed value and shows text that denotes no allowed
// value in a warning colour. With a spin increment it carries up and down buttons. A plot
// in the text opens when the user presses Enter, never while typing.
#include <QColor>
#include <QLineEdit>
#include <functional>
#include <string>

namespace vellumix {

class TSpinButtons;
class TSymbolTable;

class TValueEdit : public QLineEdit {
public:
    explicit TValueEdit(QWidget* Parent = nullptr);
    ~TValueEdit() override;

    // Raised after every evaluation that changes the value or makes the text invalid,
    // and after every spin step; never by the property setters.
    std::function<void(TValueEdit& Sender)> OnChangeValue;

    Qt::Alignment Alignment() const { return WantedAlignment; }
    void SetAlignment(Qt::Alignment Value);
    // Reads the text as a plain number instead of an expression.
    bool SimpleValue = false;
    QColor InvalidTextColor = QColor(0x80, 0x00, 0x00);  // maroon
    bool AutoSelect = true;
    // The table expressions are evaluated against; null means the program-wide one.
    TSymbolTable* Symbols = nullptr;

    // Whether the text denotes an allowed value (and shows in the normal colour).
    bool Valid() const { return FValid; }
    TSpinButtons* SpinButtons() const { return Buttons; }

    virtual void SpinUp() = 0;
    virtual void SpinDown() = 0;

protected:
    // The number the text denotes, read plainly (SimpleValue) or evaluated; false when
    // the text denotes none.
    virtual bool ParseNumber(const std::string& Text, long double& Number) = 0;
    // The range and the value, in extended precision.
    virtual long double LowerBound() const = 0;
    virtual long double UpperBound() const = 0;
    virtual long double NumberValue() const = 0;
    virtual void StoreNumber(long double Number) = 0;
    virtual std::string ValueText() const = 0;

    // Evaluates the text through the expression engine; false on any error.
    bool EvaluateText(const std::string& Text, long double& Number) const;
    // Shows the value as text, in the normal colour, without raising OnChangeValue.
    void UpdateText();
    // After a spin step: caret at the end, then OnChangeValue.
    void FinishSpin();
    // Creates the spin buttons when Present, removes them otherwise.
    void SetSpinButtons(bool Present);

    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ParseText();
    // Whether the text calls plot.
    bool PlotAsked();
    void SetValid(bool Value);
    void ChangeValue();
    void LayOut();
    void FollowTextLength();

    bool FValid = true;
    bool Shown = false;
    Qt::Alignment WantedAlignment = Qt::AlignLeft;
    TSpinButtons* Buttons = nullptr;
    int32_t LeftAlignedLength = -1;  // the text length at which right alignment was given up
};

}  // namespace vellumix
