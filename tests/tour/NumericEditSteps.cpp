// The numeric fields in their states, and the two dialogs that ask for one number.
#include <QFormLayout>
#include <QLabel>

#include "expression/widgets/FloatEdit.h"
#include "expression/widgets/IntegerEdit.h"
#include "expression/widgets/NumberInputForm.h"
#include "services/StyleForm.h"
#include "tour/Tour.h"

namespace vellumix::tour {

namespace {

// What the user would have typed, as one change.
void TypeInto(TValueEdit& Edit, const char* Text) {
    // Selecting everything makes insert replace the old text in a single edit, with no empty state
    // in between. Deselecting afterwards keeps a highlight out of the picture.
    Edit.selectAll();
    Edit.insert(QString::fromUtf8(Text));
    Edit.deselect();
}

std::unique_ptr<QWidget> NumericEdits() {
    auto form = std::make_unique<TStyleForm>();
    form->setWindowTitle(QStringLiteral("Numeric fields"));
    // The layout belongs to the form, and addRow hands each field to the form as well. That is why
    // the fields are created without a parent and never deleted here.
    auto* layout = new QFormLayout(form.get());

    auto* plain = new TIntegerEdit();
    plain->SetValue(42);
    layout->addRow(QStringLiteral("Integer:"), plain);

    auto* expression = new TFloatEdit();
    TypeInto(*expression, "pi*2");
    layout->addRow(QStringLiteral("Expression (valid):"), expression);

    auto* outside = new TIntegerEdit();
    // The expression gives 120, past the 100 named in the label. No limits are set here, so the
    // row depends on the field's own defaults.
    TypeInto(*outside, "2*60");
    layout->addRow(QStringLiteral("Out of range 0 - 100:"), outside);

    auto* broken = new TFloatEdit();
    // The bracket is never closed, so the text cannot be evaluated.
    TypeInto(*broken, "3.5*(");
    layout->addRow(QStringLiteral("Invalid text:"), broken);

    auto* spin = new TIntegerEdit();
    // The minimum is lowered before the value is set, so that -15 already lies within the range.
    spin->SetMin(-50);
    spin->SetSpinIncrement(5);
    spin->SetValue(-15);
    layout->addRow(QStringLiteral("With spin buttons:"), spin);

    auto* right = new TFloatEdit();
    right->SetMax(1000);
    // A negative increment stands for a factor, as the label says: from 12.5 a step would lead to
    // 25 or 6.25 instead of adding 2.
    right->SetSpinIncrement(-2);
    right->SetValue(12.5L);
    right->SetAlignment(Qt::AlignRight);
    layout->addRow(QStringLiteral("Right-aligned, factor 2:"), right);

    auto* disabled = new TFloatEdit();
    disabled->SetSpinIncrement(0.5L);
    disabled->SetValue(1.5L);
    disabled->setEnabled(false);
    layout->addRow(QStringLiteral("Disabled:"), disabled);

    // The height is taken only now, when the layout knows all its rows.
    form->resize(360, form->sizeHint().height());
    return form;
}

}  // namespace

void AddNumericEditSteps(TTour& Tour) {
    Tour.Add("numeric-edits", NumericEdits);
    Tour.Add("input-integer", [] {
        auto* edit = new TIntegerEdit();
        // The limits come before the value here too, so 300 is set against the final range of 64
        // to 2400.
        edit->SetMin(64);
        edit->SetMax(2400);
        edit->SetSpinIncrement(-2);
        edit->SetValue(300);
        return std::make_unique<TNumberInputForm>("Export", "Resolution in dots per inch:", edit, 180);
    });
    Tour.Add("input-float", [] {
        auto* edit = new TFloatEdit();
        edit->SetMin(-360);
        edit->SetMax(360);
        edit->SetSpinIncrement(15);
        edit->SetValue(45);
        // Replaces the 45 with an expression that breaks off after the division sign, showing the
        // dialog with input it cannot evaluate yet. Finished with pi it would give 30.
        TypeInto(*edit, "asin(0.5)*180/");
        return std::make_unique<TNumberInputForm>("Rotate", "Angle in degrees:", edit, 180);
    });
}

}  // namespace vellumix::tour
