/*
 * Loads and stores the editor's options and runs the dialog that edits them. The form works on its
 * own copy, and the caller's record is replaced only after the dialog is accepted. Grid spacing is
 * held in whole diagram units but shown in the chosen display unit: ShowUnitFields converts it for
 * display, and TakeGridFields converts edited fields back. A new unit or dictionary folder goes
 * into the copy at once, while the check boxes and whole-number fields are read in Result.
 */
#include "editor/VellumixSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/MathUtils.h"
#include "editor/EditorDialogs.h"
#include "expression/widgets/FloatEdit.h"
#include "expression/widgets/IntegerEdit.h"
#include "services/CallbackGuard.h"
#include "services/Dialogs.h"
#include "services/MessageText.h"
#include "services/ProgramSetup.h"
#include "services/ResourceStrings.h"
#include "translation/LanguageSelector.h"

namespace vellumix {

// The factors all follow from 2520 diagram units per millimetre: an inch is 25.4 * 2520 = 64008, a
// point 64008 / 72 = 889 and a 300 DPI dot 64008 / 300 = 213.36. The settings store a unit by its
// index here, so changing the order would change the meaning of saved settings.
const TDisplayUnit DisplayUnitTable[DisplayUnitCount] = {
    {"Millimeters", 2520, " mm", 1},        {"Centimeters", 25200, " cm", 2},
    {"Inches", 64008, "\"", 2},             {"points", 889, " points", 0},
    {"300 DPI dots", 213.36, " dots", 0},   {"600 DPI dots", 106.68, " dots", 0},
};

const TDisplayUnit& DisplayUnit(int Index) {
    return DisplayUnitTable[Index >= 0 && Index < DisplayUnitCount ? Index : 0];
}

void TVellumixSetup::Read(TProgramSetup& Settings, const std::string& ProgramFolder) {
    // A stored spacing of 0 or less becomes 1, so the grid spacing is positive after reading.
    GridX = std::max(1, Settings.ReadIntegerDef("GridX", 2520));
    GridY = std::max(1, Settings.ReadIntegerDef("GridY", 2520));
    ShowGrid = Settings.ReadBoolDef("ShowGrid", false);
    ReversePrint = Settings.ReadBoolDef("ReversePrint", false);
    // Values outside the range are pulled to its nearest end, so a stored 500 becomes 100 and -1
    // becomes 0, which turns the history off.
    UndoHistory = std::clamp(Settings.ReadIntegerDef("UndoHistory", 5), 0, MaxUndoHistory);
    ClipboardScale = Settings.ReadIntegerDef("ClipboardScale", 1);
    DisplayUnits = uint8_t(Settings.ReadIntegerDef("DisplayUnits", 0));
    Settings.ReadStringDef("DictionaryPath", ProgramFolder, DictionaryPath);
    AutoRecover = Settings.ReadBoolDef("AutoRecover", true);
}

// Names and value types pair with those in Read, so a new option needs a line in both.
void TVellumixSetup::Write(TProgramSetup& Settings) const {
    Settings.WriteInteger("GridX", GridX);
    Settings.WriteInteger("GridY", GridY);
    Settings.WriteBool("ShowGrid", ShowGrid);
    Settings.WriteBool("ReversePrint", ReversePrint);
    Settings.WriteInteger("UndoHistory", UndoHistory);
    Settings.WriteInteger("ClipboardScale", ClipboardScale);
    Settings.WriteInteger("DisplayUnits", DisplayUnits);
    Settings.WriteString("DictionaryPath", DictionaryPath);
    Settings.WriteBool("AutoRecover", AutoRecover);
}

TVellumixSetupForm::TVellumixSetupForm(const TVellumixSetup& Setup, QWidget* Parent)
    : TStyleForm(Parent), Copy(Setup) {
    setObjectName("VellumixSetupForm");
    setWindowTitle("Options");

    GridBox = new QGroupBox(this);
    GridBox->setObjectName("GridBox");
    GridXEdit = new TFloatEdit(GridBox);
    GridXEdit->setObjectName("GridXEdit");
    GridYEdit = new TFloatEdit(GridBox);
    GridYEdit->setObjectName("GridYEdit");
    for (TFloatEdit* edit : {GridXEdit, GridYEdit}) {
        edit->SetSpinIncrement(1);
        // One handler serves both fields and tells them apart by the sender's address. It only
        // notes that a field changed; the conversion waits for TakeGridFields.
        edit->OnChangeValue = [this](TValueEdit& Sender) { (&Sender == GridXEdit ? GridXEdited : GridYEdited) = true; };
    }
    ShowGridBox = new QCheckBox("Show grid", GridBox);
    ShowGridBox->setObjectName("ShowGridBox");
    auto* gridLayout = new QFormLayout(GridBox);
    gridLayout->addRow("X:", GridXEdit);
    gridLayout->addRow("Y:", GridYEdit);
    gridLayout->addRow(ShowGridBox);

    ClipboardScaleEdit = new TIntegerEdit(this);
    ClipboardScaleEdit->setObjectName("ClipboardScaleEdit");
    ClipboardScaleEdit->SetMax(16);
    ClipboardScaleEdit->SetMin(1);
    ClipboardScaleEdit->SetSpinIncrement(1);
    ClipboardScaleEdit->setToolTip("Size of design when pasting from clipboard to other application");
    UndoHistoryEdit = new TIntegerEdit(this);
    UndoHistoryEdit->setObjectName("UndoHistoryEdit");
    UndoHistoryEdit->SetMax(MaxUndoHistory);
    UndoHistoryEdit->SetSpinIncrement(1);
    UndoHistoryEdit->setToolTip("Maximum number of undos/redos");
    UnitsBox = new QComboBox(this);
    UnitsBox->setObjectName("UnitsBox");
    // Items are added in table order, so the box's index is also the unit's index.
    for (const TDisplayUnit& unit : DisplayUnitTable) UnitsBox->addItem(unit.Name);
    AutoRecoverBox = new QCheckBox("Keep a recovery copy of unsaved changes", this);
    AutoRecoverBox->setObjectName("AutoRecoverBox");
    AutoRecoverBox->setToolTip("Every few minutes, so that a crash does not lose the work since the last save");

    auto* fields = new QFormLayout;
    fields->addRow("Clipboard metafile scale:", ClipboardScaleEdit);
    fields->addRow("Undo history size:", UndoHistoryEdit);
    fields->addRow("Units:", UnitsBox);
    fields->addRow(AutoRecoverBox);

    // Language selection comes with its own dialog.
    auto* languageButton = new QPushButton("Set program language", this);
    languageButton->setObjectName("LanguageButton");
    connect(languageButton, &QPushButton::clicked, this, Guarded([] { ShowLanguageSelector(true); }));
    auto* associationsButton = new QPushButton("File format associations", this);
    associationsButton->setObjectName("FileFormatAssociationsButton");
    connect(associationsButton, &QPushButton::clicked, this, Guarded([this] {
        // Tested at the click, because the callback is assigned only after the constructor has
        // finished.
        if (OnFileFormatAssociations) OnFileFormatAssociations();
    }));
    auto* dictionaryButton = new QPushButton("Set dictionary path", this);
    dictionaryButton->setObjectName("DictionaryPathButton");
    connect(dictionaryButton, &QPushButton::clicked, this, Guarded([this] { DictionaryPathButtonClick(); }));
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->addWidget(languageButton);
    buttonColumn->addWidget(associationsButton);
    buttonColumn->addWidget(dictionaryButton);
    buttonColumn->addStretch();

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(GridBox);
    left->addLayout(fields);
    top->addLayout(left);
    top->addLayout(buttonColumn);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);

    ShowGridBox->setChecked(Copy.ShowGrid);
    UndoHistoryEdit->SetValue(Copy.UndoHistory);
    ClipboardScaleEdit->SetValue(Copy.ClipboardScale);
    AutoRecoverBox->setChecked(Copy.AutoRecover);
    // Subtracting the table's start turns the reference back into an index. An index out of range,
    // such as 9, becomes 0 here, so the box always gets an existing item.
    Copy.DisplayUnits = uint8_t(&DisplayUnit(Copy.DisplayUnits) - DisplayUnitTable);
    UnitsBox->setCurrentIndex(Copy.DisplayUnits);
    ShowUnitFields();
    // Connected last, so that setting the initial index above doesn't count as a change of unit.
    connect(UnitsBox, &QComboBox::currentIndexChanged, this, Guarded([this](int Index) { UnitsBoxChange(Index); }));
}

void TVellumixSetupForm::ShowUnitFields() {
    const TDisplayUnit& unit = DisplayUnit(Copy.DisplayUnits);
    GridBox->setTitle(DecodeMessageText(
        FormatMessage(LoadResString(SGridCaption).c_str(), QString(unit.Suffix).trimmed().toStdString().c_str())));
    // The unit's usual places, and two more where they matter, so that a grid set in
    // another unit reads closely.
    const std::string pattern = unit.Decimals == 0 ? "0.##" : "0." + std::string(unit.Decimals, '0') + "##";
    for (TFloatEdit* edit : {GridXEdit, GridYEdit}) {
        edit->SetFormatString(pattern);
        edit->SetMin(0);
        // The limit is 1001 millimetres in whatever unit is shown, for example 100.1 for
        // centimetres and about 39.4 for inches.
        edit->SetMax(1001 * 2520 / unit.Factor);
    }
    GridXEdit->SetValue(Copy.GridX / unit.Factor);
    GridYEdit->SetValue(Copy.GridY / unit.Factor);
    // Cleared after the fields are filled, so that the values set here don't count as edits by the
    // user.
    GridXEdited = GridYEdited = false;
    GridXEdit->selectAll();
}

void TVellumixSetupForm::TakeGridFields() {
    const double factor = DisplayUnit(Copy.DisplayUnits).Factor;
    // Only edited fields are converted, because a shown value may be rounded. A spacing of 2520 is
    // about 0.03937 inches; reading it back as 0.0394 would give 2522. An entry of 0 is allowed by
    // the field and becomes 1 here.
    if (GridXEdited) Copy.GridX = std::max(1, int32_t(Round(double(GridXEdit->Value()) * factor)));
    if (GridYEdited) Copy.GridY = std::max(1, int32_t(Round(double(GridYEdit->Value()) * factor)));
    GridXEdited = GridYEdited = false;
}

void TVellumixSetupForm::UnitsBoxChange(int Index) {
    // Edited values must be converted with the old unit's factor before the unit changes. A 1
    // typed under millimetres becomes 2520 and then shows as 0.1 centimetres; in the other order
    // it would become 25200.
    TakeGridFields();
    Copy.DisplayUnits = uint8_t(Index);
    ShowUnitFields();
}

void TVellumixSetupForm::DictionaryPathButtonClick() {
    std::string path = Copy.DictionaryPath;
    if (!OpenFileDialog(path, LoadResString(SDictionaryFiles) + " (*.dic)|*.dic", ofFileMustExist)) return;
    // Only the folder of the chosen file is kept, with a slash at the end: picking
    // /usr/share/dict/en.dic stores /usr/share/dict/. The file merely shows where the dictionaries
    // are.
    Copy.DictionaryPath = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString() + "/";
}

TVellumixSetup TVellumixSetupForm::Result() {
    // Has to come before the copy is taken, or the last grid edits would be missing from the
    // result. It clears the edit flags, so calling Result again gives the same spacing.
    TakeGridFields();
    // Starting from the copy carries over the unit, the dictionary path and ReversePrint, which
    // has no field in this form.
    TVellumixSetup result = Copy;
    result.ShowGrid = ShowGridBox->isChecked();
    result.UndoHistory = UndoHistoryEdit->Value();
    result.ClipboardScale = ClipboardScaleEdit->Value();
    result.AutoRecover = AutoRecoverBox->isChecked();
    return result;
}

bool ExecuteSetupDialog(TVellumixSetup& Setup, TEditorDialogs& Dialogs, QWidget* Parent,
                        std::function<void()> FileFormatAssociations) {
    TVellumixSetupForm form(Setup, Parent);
    // The button is found by the object name set in the constructor, so the two must stay the
    // same. The callback is tested before it is moved into the form, as its state after the move
    // is unspecified.
    form.findChild<QPushButton*>("FileFormatAssociationsButton")->setEnabled(bool(FileFormatAssociations));
    form.OnFileFormatAssociations = std::move(FileFormatAssociations);
    if (!Dialogs.Execute(form)) return false;
    Setup = form.Result();
    return true;
}

}  // namespace vellumix
