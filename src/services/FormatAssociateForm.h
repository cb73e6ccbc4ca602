#pragma once
// The dialog that associates the program with the file types of a filter text: one check
// box per type; OK associates the checked types and releases the unchecked ones that
// point to the program.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "services/StyleForm.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

namespace vellumix {

class TFormatAssociateForm : public TStyleForm {
public:
    // Filter: pairs of a description ending with its patterns in parentheses and a
    // pattern, each followed by "|". IconIndices has at least one entry. CheckAll: every
    // box starts checked; SkipMode: the cancel button reads "Skip".
    TFormatAssociateForm(const std::string& Filter, const std::vector<int32_t>& IconIndices, bool CheckAll,
                         bool SkipMode, QWidget* Parent = nullptr);

    const char* ClassName() const override { return "TFormatAssociateForm"; }

    struct TTypeBox {
        QCheckBox* Box;
        std::string Caption;  // Windows-1252, e.g. "Diagram (*.vlm)"
        int32_t Tag;          // the icon index
    };
    const std::vector<TTypeBox>& TypeBoxes() const { return FTypeBoxes; }

    QFrame* Panel;
    QScrollArea* ScrollBox;
    QPushButton* AssociateButton;
    QPushButton* CancelButton;
    QCheckBox* DescriptionBox;
    QPushButton* AllButton;
    QPushButton* NoneButton;
    QLabel* Label1;

    void AssociateButtonClick();

protected:
    bool event(QEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void AddTypeBox(const std::string& Caption, int32_t Tag, bool CheckAll);
    void ScrollByWheel(int Delta);

    QWidget* FBoxes;
    bool FSkipMode;
    int FTop = 4;
    std::vector<TTypeBox> FTypeBoxes;
};

// Builds the dialog and runs it through Execute (the dialog's own exec when none is
// given), unless the filter names no file type. True when the dialog was accepted.
bool ShowFormatAssociation(const std::string& Filter, const std::vector<int32_t>& IconIndices, bool CheckAll,
                           bool SkipMode, const std::function<bool(QWidget&)>& Execute = nullptr);

}  // namespace vellumix
