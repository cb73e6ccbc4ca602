#pragma once
// The editor's options, read at the first show of the main window and written when it
// closes, and the display units positions and sizes are shown in.
#include <cstdint>
#include <functional>
#include <string>

#include "services/StyleForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;

namespace vellumix {

class TProgramSetup;
class TEditorDialogs;
class TFloatEdit;
class TIntegerEdit;

struct TDisplayUnit {
    const char* Name;
    double Factor;  // diagram units per display unit
    const char* Suffix;
    int Decimals;
};

constexpr int DisplayUnitCount = 6;
extern const TDisplayUnit DisplayUnitTable[DisplayUnitCount];

// The unit of an index, the first for an index out of range.
const TDisplayUnit& DisplayUnit(int Index);

// Each undo step keeps a snapshot of the whole layer, so the history stays short.
constexpr int32_t MaxUndoHistory = 100;

struct TVellumixSetup {
    uint8_t DisplayUnits = 0;
    int32_t GridX = 2520;
    int32_t GridY = 2520;
    bool ShowGrid = false;
    bool ReversePrint = false;
    int32_t UndoHistory = 5;
    int32_t ClipboardScale = 1;
    std::string DictionaryPath;
    // A recovery copy of unsaved work is kept while the document is modified.
    bool AutoRecover = true;

    // Missing values take the defaults; DictionaryPath defaults to ProgramFolder.
    void Read(TProgramSetup& Settings, const std::string& ProgramFolder);
    void Write(TProgramSetup& Settings) const;
};

class TVellumixSetupForm : public TStyleForm {
public:
    TVellumixSetupForm(const TVellumixSetup& Setup, QWidget* Parent);

    // The dialog's copy of the record, completed from the fields. A grid field the user
    // has not edited keeps the stored value exactly, whatever the unit rounds it to.
    TVellumixSetup Result();

    QGroupBox* GridBox;
    TFloatEdit* GridXEdit;
    TFloatEdit* GridYEdit;
    QCheckBox* ShowGridBox;
    TIntegerEdit* ClipboardScaleEdit;
    TIntegerEdit* UndoHistoryEdit;
    QComboBox* UnitsBox;
    QCheckBox* AutoRecoverBox;
    // Runs the file-association dialog; the button is enabled when it is set.
    std::function<void()> OnFileFormatAssociations;

private:
    void ShowUnitFields();
    void UnitsBoxChange(int Index);
    // Converts edited grid fields into the record.
    void TakeGridFields();
    void DictionaryPathButtonClick();

    TVellumixSetup Copy;
    bool GridXEdited = false;
    bool GridYEdited = false;
};

// Runs the options dialog on Setup through Dialogs; true and Setup replaced when closed
// with OK.
bool ExecuteSetupDialog(TVellumixSetup& Setup, TEditorDialogs& Dialogs, QWidget* Parent,
                        std::function<void()> FileFormatAssociations = {});

}  // namespace vellumix
