#pragma once
// The "Properties" dialog: the numbered properties of one object, or of a bag standing for
// several selected objects, each on a row that shows only when the object has the
// property; positions and sizes in the display unit, line widths and margins in quarter
// points. Only what the user changed is written back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/DiagramGeometry.h"
#include "services/StyleForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vellumix {

class TBaseObject;
class TBaseObjectList;
class TEditorDialogs;
class TFloatEdit;
class TIntegerEdit;
class TLinearBitmap;
class TMetafile;

// What the dialog needs of the window it is opened from.
struct TPropertyEditorEnvironment {
    TEditorDialogs& Dialogs;
    uint8_t DisplayUnits = 0;  // index into the display unit table
    // The image viewer's folder, with a trailing slash.
    std::string ViewerFolder;
    // Where the export dialogs start.
    std::string PicturePath;
};

// Where the image viewer can be downloaded when it cannot be started.
extern const char* const ViewerDownloadUrl;

class TPropertyEditorForm : public TStyleForm {
public:
    // Object is read now and written by WriteBack; it must outlive the form.
    TPropertyEditorForm(TBaseObject& Object, const TPropertyEditorEnvironment& Environment, QWidget* Parent);
    ~TPropertyEditorForm() override;

    const char* ClassName() const override { return "TPropertyEditorForm"; }

    // Bit n set: the user changed property n.
    uint32_t ChangedProperties() const { return FChanged; }
    // Writes the changed properties the object has into it, name first and inner bounds
    // last.
    void WriteBack();
    // The page to show again when the next dialog opens.
    void RememberActivePage() const;

    // How long the image viewer is given to start before the question whether editing is
    // done, in milliseconds.
    int32_t ViewerStartWait = 2000;

    QTabWidget* PageControl;
    QWidget* GeneralPage;
    QWidget* StylePage;
    QLineEdit* NameEdit;
    QLineEdit* TextEdit;
    QComboBox* TextXAlignBox;
    QComboBox* TextYAlignBox;
    TFloatEdit* MarginEdit;
    TFloatEdit* LeftEdit;
    TFloatEdit* TopEdit;
    TFloatEdit* WidthEdit;
    TFloatEdit* HeightEdit;
    TFloatEdit* AngleEdit;
    QPushButton* EditBitmapButton;
    QPushButton* ExportBitmapButton;
    QPushButton* ExportMetafileButton;
    QLabel* PanelLinks;  // the caption of the link points' row
    QPushButton* EditLinksButton;
    QPushButton* ClearLinksButton;
    QCheckBox* InnerBoundsBox;
    TFloatEdit* LineWidthEdit;
    QComboBox* LineStartBox;
    TIntegerEdit* LineStartEdit;
    QComboBox* LineEndBox;
    TIntegerEdit* LineEndEdit;
    QComboBox* LineStyleBox;
    QLabel* LineColorPanel;
    QPushButton* LineColorClearButton;
    QLabel* FillColorPanel;
    QPushButton* FillColorClearButton;
    QLabel* TextColorPanel;
    QCheckBox* HalftoneCheckBox;
    QComboBox* LayoutBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // The captions of the rows shown on Page, top to bottom.
    std::vector<std::string> VisibleRowCaptions(const QWidget* Page) const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    struct TRow {
        uint8_t Property;
        QWidget* Panel;
        QLabel* Caption;
    };

    QWidget* AddRow(QWidget* Page, uint8_t Property, const char* Name, const char* Caption,
                    std::initializer_list<QWidget*> Controls);
    void BuildGeneralPage();
    void BuildStylePage();
    void Fill();
    void ShowRows();
    void FitCaptions();
    void Change(uint8_t Property) { FChanged |= uint32_t{1} << Property; }
    void ShowPanelColor(QLabel& Panel, uint32_t Color);
    void ChooseColor(QLabel& Panel, uint8_t Property);
    void ShowLinkCount();
    int32_t SelectedHorizontalAlignment() const;
    int32_t LineEnding(const QComboBox& Box, const TIntegerEdit& Size, int32_t Stored) const;
    // PropertyEditorPictures.cpp
    void EditBitmapButtonClick();
    void ExportBitmapButtonClick();
    void ExportMetafileButtonClick();
    void EditLinksButtonClick();
    void ClearLinksButtonClick();
    // Runs a button's work; its error is reported and the dialog stays open.
    void RunClick(void (TPropertyEditorForm::*Handler)());

    TBaseObject& FObject;
    TPropertyEditorEnvironment FEnvironment;
    uint32_t FMask;
    uint32_t FChanged = 0;
    double FUnitFactor;
    bool FCenteredTextOnly;
    // The values as read, for fields whose stored form a list cannot show.
    int32_t FLineStart = 0;
    int32_t FLineEnd = 0;
    int32_t FLineStyle = 0;
    int32_t FLayout = 0;
    uint32_t FLineColor = 0;
    uint32_t FFillColor = 0;
    uint32_t FTextColor = 0;
    // The object's pictures, borrowed from it.
    const TLinearBitmap* FBitmap = nullptr;
    const TMetafile* FMetafile = nullptr;
    // The bitmap as the image viewer gave it back; none until edited.
    std::unique_ptr<TLinearBitmap> FEditedBitmap;
    TFloatPointArray FLinkPoints;
    std::vector<TRow> FRows;
};

// The dialog on Object: true when it closed with OK and something changed, Object then
// changed in place. Changed receives the properties the user changed.
bool EditObjectProperties(TBaseObject& Object, const TPropertyEditorEnvironment& Environment, QWidget* Parent,
                          uint32_t* Changed = nullptr);

// The dialog on the selected objects of Layer: false at once without a selection, the
// object itself when one is selected; for several, a bag of their properties (each from
// the first object that has it) is edited, and each selected object takes what was
// changed: a changed position or size moves or sizes every object alike, each keeping
// the coordinates that were not changed.
bool EditSelectionProperties(TBaseObjectList& Layer, const TPropertyEditorEnvironment& Environment,
                             QWidget* Parent);

}  // namespace vellumix
