/*
 * Builds a properties dialog from the mask of properties an object has, and writes the edited ones
 * back to it. Every row is created first; Fill then loads the properties in FMask, and ShowRows
 * hides the rows of the others. A field's change handler reports its property number through
 * Change, and WriteBack sets just the properties reported. For several selected objects,
 * EditSelectionProperties gathers their values in a TPropertyObject, runs the same dialog on it
 * and passes the changed properties on to each object that has them.
 */
#include "editor/PropertyEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "core/Exceptions.h"
#include "core/MathUtils.h"
#include "editor/EditorDialogs.h"
#include "editor/LinkEditor.h"
#include "editor/VellumixSetup.h"
#include "expression/widgets/FloatEdit.h"
#include "expression/widgets/IntegerEdit.h"
#include "imaging/LinarBitmap.h"
#include "model/DiagramBase.h"
#include "model/ObjectList.h"
#include "model/PropertyObject.h"
#include "platform/Graphics.h"
#include "platform/Metafile.h"
#include "platform/TextEncoding.h"
#include "services/CallbackGuard.h"
#include "services/ColorPanel.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

// Code is stored as the item's data in the box, so reading a choice depends neither on its caption
// nor on its row.
struct TListEntry {
    const char* Caption;
    int32_t Code;
};

// These codes fill the low byte of a stored line end and the size takes the byte above, so a code
// must stay within 0 to 255.
const TListEntry LineEndings[] = {{"None", 0},         {"Arrow 1", 0x31}, {"Arrow 2", 0x32}, {"Arrow 3", 0x33},
                                  {"Double arrow", 0x41}, {"Stop", 0x11},    {"Circle", 0x21}, {"Ball", 0x22}};

// The dashes as the pattern draws them; the dots are middle dots.
const TListEntry LineStyles[] = {
    {"Solid", 0},
    {"\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7", 0x11},
    {"\u00B7 \u00B7 \u00B7 \u00B7 \u00B7 \u00B7 \u00B7 \u00B7 \u00B7", 0x12},
    {"-----------------", 0x21},
    {"- - - - - - - - -", 0x22},
    {"-- -- -- -- -- --", 0x31},
    {"--  --  --  --  -", 0x32},
    {"-\u00B7-\u00B7-\u00B7-\u00B7-\u00B7-\u00B7-\u00B7-\u00B7-", 0x41},
    {"--\u00B7--\u00B7--\u00B7--\u00B7--\u00B7--", 0x42},
    {"-- - -- - -- - --", 0x51},
};

// There is no entry for 0. A stored value missing from this list leaves the box without a
// selection, and SelectedCode then falls back on the stored value.
const TListEntry Layouts[] = {{"Side bars", 0x11},    {"Rounded 1", 0x21},     {"Rounded 2", 0x22},
                              {"Rounded 3", 0x23},    {"Slant right", 0x31},   {"Slant left", 0x32},
                              {"Odd rounded 1", 0x41}, {"Odd rounded 2", 0x51}};

// The two alignment lists share one box, so their captions come from the string table
// rather than from the box's translated list, which goes by position.
struct TAlignmentEntry {
    TStringID Caption;
    int32_t Code;
};

const TAlignmentEntry HorizontalAlignments[] = {
    {SAlignLeft, -1}, {SAlignCenter, 2}, {SAlignRight, 1}, {SAlignBlockLeft, 0}, {SAlignBlockRight, 3}};
// Objects that centre their text offer only these; Left is shown as Block left and Right
// as Block right.
const TAlignmentEntry CenteredAlignments[] = {{SAlignBlockLeft, 0}, {SAlignCenter, 2}, {SAlignBlockRight, 3}};

// The row is the stored value plus one: Top is -1, Center 0 and Bottom 1. Changing the order here
// would change what is stored.
const char* const VerticalAlignments[] = {"Top", "Center", "Bottom"};

// Diagram units per quarter point.
constexpr double QuarterPoint = 222.25;
// Objects hold their angle in radians, and the dialog shows degrees with the sign reversed. Fill
// and WriteBack both negate, so the two must stay a matching pair.
constexpr double DegreesPerRadian = 57.295779513082320877;
constexpr double RadiansPerDegree = 0.017453292519943295769;
const char* const QuarterPoints = "\u00BC points";

// The page shown when the dialog opened last: 0 General, 1 Style.
int LastActivePage = 0;

// The length is taken from the array itself, so a table can grow without a count to keep in step.
template <size_t N>
void FillList(QComboBox& Box, const TListEntry (&Entries)[N]) {
    for (const TListEntry& entry : Entries) Box.addItem(QString::fromUtf8(entry.Caption), entry.Code);
}

template <size_t N>
void FillList(QComboBox& Box, const TAlignmentEntry (&Entries)[N]) {
    for (const TAlignmentEntry& entry : Entries)
        Box.addItem(DecodeWindows1252(LoadResString(entry.Caption)), entry.Code);
}

// The entry holding Code, or none.
void SelectCode(QComboBox& Box, int32_t Code) { Box.setCurrentIndex(Box.findData(Code)); }

// Otherwise is returned when no entry is selected, which is how a stored code unknown to the list
// survives an edit.
int32_t SelectedCode(const QComboBox& Box, int32_t Otherwise) {
    return Box.currentIndex() < 0 ? Otherwise : Box.currentData().toInt();
}

// One decimal gives "0.0", two give "0.00" and none gives "0".
std::string UnitFormat(int Decimals) { return Decimals > 0 ? "0." + std::string(size_t(Decimals), '0') : "0"; }

// The limits are in the unit the field shows, not in diagram units; Fill and WriteBack do the
// conversion.
TFloatEdit* NumberField(const char* Name, long double Min, long double Max, long double Spin, QWidget* Parent) {
    auto* edit = new TFloatEdit(Parent);
    edit->setObjectName(Name);
    edit->SetMin(Min);
    edit->SetMax(Max);
    edit->SetSpinIncrement(Spin);
    edit->SetAlignment(Qt::AlignRight);
    edit->setFixedWidth(64);
    return edit;
}

// The widget starts without a parent. AddRow gives a control its parent, and the scroll area does
// so for a page.
template <class T>
T* Named(const char* Name) {
    auto* widget = new T;
    widget->setObjectName(Name);
    return widget;
}

// The page's rows, top to bottom, close together.
void StackRows(QWidget& Page) {
    auto* rows = new QVBoxLayout(&Page);
    rows->setContentsMargins(0, 2, 0, 2);
    rows->setSpacing(0);
}

// A label sends no click signal, so BuildStylePage installs an event filter on these panels. The
// name should end in "Panel", because AddRow goes by that ending to let the control stretch.
QLabel* ColorPanel(const char* Name, QWidget* Parent) {
    auto* panel = new QLabel(Parent);
    panel->setObjectName(Name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setMinimumWidth(64);
    panel->setCursor(Qt::PointingHandCursor);
    return panel;
}

// Units that are words carry a name, so that a language can replace them.
QLabel* UnitLabel(const char* Text, QWidget* Parent, const char* Name = nullptr) {
    auto* label = new QLabel(QString::fromUtf8(Text), Parent);
    if (Name) label->setObjectName(Name);
    return label;
}

}  // namespace

// FCenteredTextOnly is worked out from FMask, so FMask must be declared ahead of it in the class.
// Object and the dialogs in Environment are used until the form closes and must outlive it.
TPropertyEditorForm::TPropertyEditorForm(TBaseObject& Object, const TPropertyEditorEnvironment& Environment,
                                         QWidget* Parent)
    : TStyleForm(Parent),
      FObject(Object),
      FEnvironment(Environment),
      FMask(Object.GetPropertyMask()),
      FUnitFactor(DisplayUnit(Environment.DisplayUnits).Factor),
      FCenteredTextOnly((FMask & PropertyBit(piCenteredTextOnly)) != 0) {
    setObjectName("PropertyEditorForm");
    QString caption = DecodeWindows1252(LoadResString(SPropertiesCaption));
    // A TPropertyObject stands for a whole selection, so the title also tells how many objects are
    // selected, or 0 when it has no layer.
    if (const auto* bag = dynamic_cast<const TPropertyObject*>(&Object))
        caption += DecodeWindows1252(
            FormatMessage(LoadResString(SPropertiesObjectCount).c_str(), int(bag->Layer ? bag->Layer->SelectedCount() : 0)));
    setWindowTitle(caption);
    setMinimumWidth(220);
    resize(285, 362);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    GeneralPage = Named<QWidget>("GeneralPage");
    StylePage = Named<QWidget>("StylePage");
    // The pages are filled with rows before they go into their scroll areas, which take ownership
    // of them in setWidget.
    BuildGeneralPage();
    BuildStylePage();
    for (QWidget* page : {GeneralPage, StylePage}) {
        auto* scroll = new QScrollArea;
        // GeneralPage gives GeneralScrollBox and StylePage gives StyleScrollBox.
        scroll->setObjectName(page->objectName().replace("Page", "ScrollBox"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(page);
        // The rows lie on the dialog's background.
        scroll->viewport()->setAutoFillBackground(false);
        // setWidget turns on the page's background fill, so this has to come after it.
        page->setAutoFillBackground(false);
        PageControl->addTab(scroll, DecodeWindows1252(
                                         LoadResString(page == GeneralPage ? SPropertiesGeneralPage : SPropertiesStylePage)));
    }

    OKButton = DialogButton("OKButton", "OK", this);
    OKButton->setDefault(true);
    CancelButton = DialogButton("CancelButton", "Cancel", this);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);

    // Fill goes first because it puts the number of link points into the caption that ShowRows
    // leaves alone.
    Fill();
    ShowRows();
    // Filling the fields is no change of the user's.
    FChanged = 0;
}

TPropertyEditorForm::~TPropertyEditorForm() = default;

// Creates one row and records it in FRows with the property that decides whether it is shown.
// Several rows may share a property, as the four bounds rows do. The panel is returned so that the
// caller can add a tool tip.
QWidget* TPropertyEditorForm::AddRow(QWidget* Page, uint8_t Property, const char* Name, const char* Caption,
                                     std::initializer_list<QWidget*> Controls) {
    auto* panel = new QFrame(Page);
    panel->setObjectName(Name);
    panel->setFrameShape(QFrame::NoFrame);
    auto* label = new QLabel(QString::fromUtf8(Caption), panel);
    label->setObjectName(QString(Name) + "Caption");
    label->setWordWrap(true);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 1, 2, 1);
    row->addWidget(label);
    for (QWidget* control : Controls) {
        control->setParent(panel);
        // Rows give way to the dialog's width rather than push their controls out of sight.
        if (auto* box = qobject_cast<QComboBox*>(control)) {
            box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            box->setMinimumContentsLength(4);
        } else if (qobject_cast<QLineEdit*>(control) && !dynamic_cast<TValueEdit*>(control)) {
            control->setMinimumWidth(40);
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            // The minimum follows the caption's width plus 16 pixels, so that a squeezed row does
            // not cut off the text.
            button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 16);
        }
        // Plain text fields count as wide; number fields keep the fixed width they were given.
        const bool wide = qobject_cast<QLineEdit*>(control) && !dynamic_cast<TFloatEdit*>(control) &&
                          !dynamic_cast<TIntegerEdit*>(control);
        // The condition serves as the stretch factor, 1 or 0. NameEdit, the combo boxes and the
        // colour panels take up spare width, while MarginEdit and the buttons do not.
        row->addWidget(control, wide || qobject_cast<QComboBox*>(control) || control->objectName().endsWith("Panel"));
    }
    // The cast is unchecked: StackRows must have given the page its QVBoxLayout before the first
    // row is added.
    static_cast<QVBoxLayout*>(Page->layout())->addWidget(panel);
    FRows.push_back({Property, panel, label});
    return panel;
}

// Creates the controls first, then the rows in the order they appear, and connects the handlers
// last. A control has no parent until its row takes it in.
void TPropertyEditorForm::BuildGeneralPage() {
    StackRows(*GeneralPage);
    NameEdit = Named<QLineEdit>("NameEdit");
    TextEdit = Named<QLineEdit>("TextEdit");
    TextXAlignBox = Named<QComboBox>("TextXAlignBox");
    TextYAlignBox = Named<QComboBox>("TextYAlignBox");
    for (const char* caption : VerticalAlignments) TextYAlignBox->addItem(caption);
    MarginEdit = NumberField("MarginEdit", 0, 100, 8, nullptr);
    LeftEdit = NumberField("LeftEdit", -1e100L, 1e100L, 1, nullptr);
    TopEdit = NumberField("TopEdit", -1e100L, 1e100L, 1, nullptr);
    WidthEdit = NumberField("WidthEdit", 0, 1e100L, 1, nullptr);
    HeightEdit = NumberField("HeightEdit", 0, 1e100L, 1, nullptr);
    AngleEdit = NumberField("AngleEdit", -1000, 1000, 90, nullptr);
    EditBitmapButton = DialogButton("EditBitmapButton", "Edit", nullptr);
    ExportBitmapButton = DialogButton("ExportBitmapButton", "Export", nullptr);
    ExportMetafileButton = DialogButton("ExportMetafileButton", "Export", nullptr);
    EditLinksButton = DialogButton("EditLinksButton", "Edit", nullptr);
    ClearLinksButton = DialogButton("ClearLinksButton", "Clear", nullptr);
    InnerBoundsBox = new QCheckBox("Inner bounds");
    InnerBoundsBox->setObjectName("InnerBoundsBox");

    const char* suffix = DisplayUnit(FEnvironment.DisplayUnits).Suffix;
    AddRow(GeneralPage, piName, "NamePanel", "Name", {NameEdit});
    AddRow(GeneralPage, piText, "TextPanel", "Text", {TextEdit});
    AddRow(GeneralPage, piTextXAlign, "TextXAlignPanel", "Horizontal text alignment", {TextXAlignBox});
    AddRow(GeneralPage, piTextYAlign, "TextYAlignPanel", "Vertical text alignment", {TextYAlignBox});
    AddRow(GeneralPage, piTextMargin, "MarginPanel", "Text margin", {MarginEdit, UnitLabel(QuarterPoints, nullptr, "MarginUnitLabel")})
        ->setToolTip("Margin for non-centered text");
    // All four rows stand for piBounds, so they are shown together, and a change in one field
    // counts as a change of the whole rectangle.
    const std::tuple<TFloatEdit*, const char*, const char*> boundsRows[] = {{LeftEdit, "LeftPanel", "Left"},
                                                                            {TopEdit, "TopPanel", "Top"},
                                                                            {WidthEdit, "WidthPanel", "Width"},
                                                                            {HeightEdit, "HeightPanel", "Height"}};
    for (const auto& [edit, name, caption] : boundsRows) {
        QWidget* row = AddRow(GeneralPage, piBounds, name, caption, {edit, UnitLabel(suffix, nullptr)});
        if (edit == LeftEdit || edit == TopEdit) row->setToolTip("Distance from top left corner");
    }
    AddRow(GeneralPage, piAngle, "AnglePanel", "Rotation angle", {AngleEdit, UnitLabel("\u00B0", nullptr)});
    AddRow(GeneralPage, piBitmap, "BitmapPanel", "Bitmap", {EditBitmapButton, ExportBitmapButton});
    AddRow(GeneralPage, piMetafile, "MetafilePanel", "Metafile", {ExportMetafileButton});
    AddRow(GeneralPage, piLinkPoints, "LinksPanel", LoadResString(SLinkPointsDefined).c_str(), {EditLinksButton, ClearLinksButton});
    // Must directly follow the links row, since it takes the caption of the row added last.
    // ShowLinkCount rewrites this label, whose first text is still the unfilled message pattern.
    PanelLinks = FRows.back().Caption;
    PanelLinks->setObjectName("PanelLinks");
    AddRow(GeneralPage, piInnerBounds, "InnerBoundsPanel", "Link positions", {InnerBoundsBox});
    // The stretch takes the surplus height, which keeps the rows together at the top.
    static_cast<QVBoxLayout*>(GeneralPage->layout())->addStretch();

    connect(NameEdit, &QLineEdit::textChanged, this, Guarded([this] { Change(piName); }));
    connect(TextEdit, &QLineEdit::textChanged, this, Guarded([this] { Change(piText); }));
    connect(TextXAlignBox, &QComboBox::currentIndexChanged, this, Guarded([this] { Change(piTextXAlign); }));
    connect(TextYAlignBox, &QComboBox::currentIndexChanged, this, Guarded([this] { Change(piTextYAlign); }));
    // Number fields report through their OnChangeValue callback instead of a Qt signal.
    MarginEdit->OnChangeValue = [this](TValueEdit&) { Change(piTextMargin); };
    for (TFloatEdit* edit : {LeftEdit, TopEdit, WidthEdit, HeightEdit})
        edit->OnChangeValue = [this](TValueEdit&) { Change(piBounds); };
    AngleEdit->OnChangeValue = [this](TValueEdit&) { Change(piAngle); };
    connect(InnerBoundsBox, &QCheckBox::toggled, this, Guarded([this] { Change(piInnerBounds); }));
    connect(EditBitmapButton, &QPushButton::clicked, this,
            Guarded([this] { RunClick(&TPropertyEditorForm::EditBitmapButtonClick); }));
    connect(ExportBitmapButton, &QPushButton::clicked, this,
            Guarded([this] { RunClick(&TPropertyEditorForm::ExportBitmapButtonClick); }));
    connect(ExportMetafileButton, &QPushButton::clicked, this,
            Guarded([this] { RunClick(&TPropertyEditorForm::ExportMetafileButtonClick); }));
    connect(EditLinksButton, &QPushButton::clicked, this,
            Guarded([this] { RunClick(&TPropertyEditorForm::EditLinksButtonClick); }));
    connect(ClearLinksButton, &QPushButton::clicked, this,
            Guarded([this] { RunClick(&TPropertyEditorForm::ClearLinksButtonClick); }));
}

// Works like the General page, with the addition that the chosen colours live in FLineColor,
// FFillColor and FTextColor. The panels merely display them.
void TPropertyEditorForm::BuildStylePage() {
    StackRows(*StylePage);
    LineWidthEdit = NumberField("LineWidthEdit", 0, 100, 1, nullptr);
    LineStartBox = Named<QComboBox>("LineStartBox");
    LineEndBox = Named<QComboBox>("LineEndBox");
    LineStartEdit = Named<TIntegerEdit>("LineStartEdit");
    LineEndEdit = Named<TIntegerEdit>("LineEndEdit");
    for (TIntegerEdit* edit : {LineStartEdit, LineEndEdit}) {
        // The size takes the second byte of the stored value.
        edit->SetMax(255);
        edit->SetMin(1);
        // This size applies when a line without an ending is given one, because Fill leaves the
        // size alone for "None". Choosing Arrow 1 then stores 0x31 + 2 * 256 = 0x231.
        edit->SetValue(2);
        edit->SetSpinIncrement(1);
        edit->SetAlignment(Qt::AlignRight);
        edit->setFixedWidth(52);
    }
    LineStyleBox = Named<QComboBox>("LineStyleBox");
    LineStyleBox->setMaxVisibleItems(15);
    LineColorPanel = ColorPanel("LineColorPanel", nullptr);
    LineColorClearButton = DialogButton("LineColorClearButton", "Clear", nullptr);
    FillColorPanel = ColorPanel("FillColorPanel", nullptr);
    FillColorClearButton = DialogButton("FillColorClearButton", "Clear", nullptr);
    TextColorPanel = ColorPanel("TextColorPanel", nullptr);
    HalftoneCheckBox = new QCheckBox("Halftone");
    HalftoneCheckBox->setObjectName("HalftoneCheckBox");
    LayoutBox = Named<QComboBox>("LayoutBox");

    AddRow(StylePage, piLineWidth, "LineWidthPanel", "Line width", {LineWidthEdit, UnitLabel(QuarterPoints, nullptr, "LineWidthUnitLabel")});
    AddRow(StylePage, piLineStart, "LineStartPanel", "Line start", {LineStartBox, LineStartEdit});
    AddRow(StylePage, piLineEnd, "LineEndPanel", "Line end", {LineEndBox, LineEndEdit});
    AddRow(StylePage, piLineStyle, "LineStylePanel", "Line style", {LineStyleBox});
    AddRow(StylePage, piLineColor, "LineColorRow", "Line color", {LineColorPanel, LineColorClearButton});
    AddRow(StylePage, piFillColor, "FillColorRow", "Fill color", {FillColorPanel, FillColorClearButton});
    AddRow(StylePage, piTextColor, "TextColorRow", "Text color", {TextColorPanel});
    AddRow(StylePage, piHalftone, "HalftonePanel", "Bitmap scaling", {HalftoneCheckBox});
    AddRow(StylePage, piLayout, "LayoutPanel", "Layout", {LayoutBox});
    static_cast<QVBoxLayout*>(StylePage->layout())->addStretch();

    LineWidthEdit->OnChangeValue = [this](TValueEdit&) { Change(piLineWidth); };
    connect(LineStartBox, &QComboBox::currentIndexChanged, this, Guarded([this] { Change(piLineStart); }));
    connect(LineEndBox, &QComboBox::currentIndexChanged, this, Guarded([this] { Change(piLineEnd); }));
    LineStartEdit->OnChangeValue = [this](TValueEdit&) { Change(piLineStart); };
    LineEndEdit->OnChangeValue = [this](TValueEdit&) { Change(piLineEnd); };
    connect(LineStyleBox, &QComboBox::currentIndexChanged, this, Guarded([this] { Change(piLineStyle); }));
    connect(LayoutBox, &QComboBox::currentIndexChanged, this, Guarded([this] { Change(piLayout); }));
    connect(HalftoneCheckBox, &QCheckBox::toggled, this, Guarded([this] { Change(piHalftone); }));
    // Clicks on the colour panels arrive in eventFilter, which tells the panels apart by their
    // address.
    for (QLabel* panel : {LineColorPanel, FillColorPanel, TextColorPanel}) panel->installEventFilter(this);
    connect(LineColorClearButton, &QPushButton::clicked, this, Guarded([this] {
        // The member is set before the panel is redrawn, as WriteBack reads the colour from the
        // member. The text colour has no such button.
        FLineColor = clNone;
        ShowPanelColor(*LineColorPanel, FLineColor);
        Change(piLineColor);
    }));
    connect(FillColorClearButton, &QPushButton::clicked, this, Guarded([this] {
        FFillColor = clNone;
        ShowPanelColor(*FillColorPanel, FFillColor);
        Change(piFillColor);
    }));
}

// Reads a property from the object only if the mask has it, since the object need not answer for
// others. The lists are filled in any case. Setting fields fires the change handlers, which is why
// the constructor clears FChanged afterwards.
void TPropertyEditorForm::Fill() {
    const auto has = [this](uint8_t Property) { return (FMask & PropertyBit(Property)) != 0; };
    const auto integer = [this](uint8_t Property) { return FObject.GetProperty(Property).AsInteger(); };
    if (has(piName)) NameEdit->setText(DecodeWindows1252(FObject.GetProperty(piName).As<std::string>()));
    if (has(piText)) TextEdit->setText(DecodeWindows1252(FObject.GetProperty(piText).As<std::string>()));
    if (has(piBounds)) {
        const TRect bounds = FObject.GetProperty(piBounds).As<TRect>();
        const std::string format = UnitFormat(DisplayUnit(FEnvironment.DisplayUnits).Decimals);
        // The subtraction is done in double, because the distance between a far negative and a far
        // positive edge can exceed 32 bits.
        const long double values[] = {bounds.Left / FUnitFactor, bounds.Top / FUnitFactor,
                                      (double(bounds.Right) - bounds.Left) / FUnitFactor,
                                      (double(bounds.Bottom) - bounds.Top) / FUnitFactor};
        TFloatEdit* edits[] = {LeftEdit, TopEdit, WidthEdit, HeightEdit};
        for (int i = 0; i < 4; ++i) {
            // The format follows the display unit's number of decimals and is set before the value
            // it applies to.
            edits[i]->SetFormatString(format);
            edits[i]->SetValue(values[i]);
        }
    }
    if (FCenteredTextOnly) FillList(*TextXAlignBox, CenteredAlignments);
    else FillList(*TextXAlignBox, HorizontalAlignments);
    if (has(piTextXAlign)) {
        // The alignment is read as a signed byte, so a stored 255 counts as -1.
        int32_t align = int8_t(integer(piTextXAlign));
        // The shorter list has no -1 or 1, so Left is shown as Block left (0) and Right as Block
        // right (3). Without this the box would show nothing for them.
        if (FCenteredTextOnly && align == -1) align = 0;
        if (FCenteredTextOnly && align == 1) align = 3;
        SelectCode(*TextXAlignBox, align);
    }
    // Stored -1, 0 and 1 become rows 0, 1 and 2. A larger value shows Bottom, and one below -1
    // selects nothing.
    if (has(piTextYAlign)) TextYAlignBox->setCurrentIndex(std::clamp(int8_t(integer(piTextYAlign)) + 1, -1, 2));
    // A stored margin of 889 units shows as 889 / 222.25 = 4 quarter points, which is one point.
    if (has(piTextMargin)) MarginEdit->SetValue(integer(piTextMargin) / QuarterPoint);
    if (has(piLineWidth)) LineWidthEdit->SetValue(integer(piLineWidth) / QuarterPoint);
    if (has(piLineColor)) FLineColor = uint32_t(integer(piLineColor));
    if (has(piFillColor)) FFillColor = uint32_t(integer(piFillColor));
    if (has(piTextColor)) FTextColor = uint32_t(integer(piTextColor));
    ShowPanelColor(*LineColorPanel, FLineColor);
    ShowPanelColor(*FillColorPanel, FFillColor);
    ShowPanelColor(*TextColorPanel, FTextColor);
    FillList(*LineStartBox, LineEndings);
    FillList(*LineEndBox, LineEndings);
    const auto showEnding = [](QComboBox& Box, TIntegerEdit& Size, int32_t Value) {
        // The low byte is the kind of ending and the next byte its size: 0x331 selects Arrow 1
        // (0x31) with size 3.
        SelectCode(Box, Value & 0xFF);
        if ((Value & 0xFF) != 0) Size.SetValue((Value >> 8) & 0xFF);
    };
    // The stored value is also kept in FLineStart, to fall back on when its code is not in the
    // list.
    if (has(piLineStart)) showEnding(*LineStartBox, *LineStartEdit, FLineStart = integer(piLineStart));
    if (has(piLineEnd)) showEnding(*LineEndBox, *LineEndEdit, FLineEnd = integer(piLineEnd));
    FillList(*LineStyleBox, LineStyles);
    if (has(piLineStyle)) SelectCode(*LineStyleBox, FLineStyle = integer(piLineStyle));
    FillList(*LayoutBox, Layouts);
    if (has(piLayout)) SelectCode(*LayoutBox, FLayout = integer(piLayout));
    // A stored angle of minus half pi is shown as 90 degrees.
    if (has(piAngle)) AngleEdit->SetValue(-double(FObject.GetProperty(piAngle).As<float>()) * DegreesPerRadian);
    // Just the address is kept for the bitmap, and likewise for the metafile, so the data must
    // last as long as the dialog uses it. The link points are copied and can be edited without
    // touching the object before WriteBack.
    if (has(piBitmap)) FBitmap = &FObject.GetProperty(piBitmap).As<TLinearBitmap>();
    if (has(piMetafile)) FMetafile = &FObject.GetProperty(piMetafile).As<TMetafile>();
    if (has(piLinkPoints)) FLinkPoints = FObject.GetProperty(piLinkPoints).As<TFloatPointArray>();
    // Called even when the object has no link points, so that the caption does not keep its
    // unfilled pattern.
    ShowLinkCount();
    if (has(piInnerBounds)) InnerBoundsBox->setChecked(integer(piInnerBounds) != 0);
    if (has(piHalftone)) HalftoneCheckBox->setChecked(integer(piHalftone) != 0);
}

// Must run once per form: it adds a space and a colon to the captions, and a second run would add
// them again.
void TPropertyEditorForm::ShowRows() {
    bool styleRows = false;
    for (const TRow& row : FRows) {
        const bool shown = (FMask & PropertyBit(row.Property)) != 0;
        row.Panel->setVisible(shown);
        if (shown && row.Panel->parentWidget() == StylePage) styleRows = true;
        // ShowLinkCount already supplies the space and the colon for this caption.
        if (row.Caption != PanelLinks) row.Caption->setText(" " + row.Caption->text() + ":");
    }
    PageControl->setTabVisible(1, styleRows);
    // The remembered Style page is reopened only if this object has style rows; otherwise the
    // General page opens with the cursor in the name field.
    if (LastActivePage == 1 && styleRows) {
        PageControl->setCurrentIndex(1);
    } else {
        PageControl->setCurrentIndex(0);
        NameEdit->setFocus();
    }
}

void TPropertyEditorForm::ShowLinkCount() {
    PanelLinks->setText(" " + DecodeWindows1252(FormatMessage(LoadResString(SLinkPointsDefined).c_str(), int(FLinkPoints.size()))) + ":");
}

// Asks isHidden rather than isVisible, since rows on the tab in the background, or before the
// dialog is shown, are not visible although they belong to the object. The captions come with
// their leading space and colon.
std::vector<std::string> TPropertyEditorForm::VisibleRowCaptions(const QWidget* Page) const {
    std::vector<std::string> captions;
    for (const TRow& row : FRows)
        if (row.Panel->parentWidget() == Page && !row.Panel->isHidden())
            captions.push_back(row.Caption->text().toStdString());
    return captions;
}

void TPropertyEditorForm::showEvent(QShowEvent* Event) {
    TStyleForm::showEvent(Event);
    FitCaptions();
}

// The caption column is limited by the dialog's width, so it is worked out anew at each resize as
// well as on showing.
void TPropertyEditorForm::resizeEvent(QResizeEvent* Event) {
    TStyleForm::resizeEvent(Event);
    FitCaptions();
}

void TPropertyEditorForm::FitCaptions() {
    // The captions of a page share one column: as wide as the widest, up to two fifths of
    // the page, longer ones wrapping.
    for (QWidget* page : {GeneralPage, StylePage}) {
        // Hidden rows do not widen the column: their captions are left out of the measurement,
        // though they get the resulting width too.
        int widest = 0;
        for (const TRow& row : FRows)
            if (row.Panel->parentWidget() == page && !row.Panel->isHidden())
                widest = std::max(widest, row.Caption->fontMetrics().horizontalAdvance(row.Caption->text()) + 4);
        // With the tabs 265 pixels wide the limit is 265 * 2 / 5 = 106. Below 150 pixels the floor
        // of 60 takes over, so that captions stay readable.
        const int limit = std::max(60, PageControl->width() * 2 / 5);
        for (const TRow& row : FRows)
            if (row.Panel->parentWidget() == page) row.Caption->setFixedWidth(std::min(widest, limit));
    }
}

// A real colour is left to ShowColorOnPanel. For clNone the panel takes the button colour with a
// centred text in black, so that "no colour" cannot be taken for a colour that happens to look the
// same.
void TPropertyEditorForm::ShowPanelColor(QLabel& Panel, uint32_t Color) {
    if (Color != clNone) {
        ShowColorOnPanel(Panel, Color);
        return;
    }
    QPalette palette = Panel.palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    palette.setColor(QPalette::WindowText, Qt::black);
    Panel.setPalette(palette);
    Panel.setAutoFillBackground(true);
    Panel.setAlignment(Qt::AlignCenter);
    Panel.setText(DecodeWindows1252(LoadResString(SColorNone)));
}

// A left press on one of the three colour panels opens the colour dialog and goes no further.
// Other events pass on to the base class. The event type is tested before the cast to QMouseEvent,
// and that order must be kept.
bool TPropertyEditorForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        if (Watched == LineColorPanel) ChooseColor(*LineColorPanel, piLineColor);
        else if (Watched == FillColorPanel) ChooseColor(*FillColorPanel, piFillColor);
        else if (Watched == TextColorPanel) ChooseColor(*TextColorPanel, piTextColor);
        else return TStyleForm::eventFilter(Watched, Event);
        return true;
    }
    return TStyleForm::eventFilter(Watched, Event);
}

void TPropertyEditorForm::ChooseColor(QLabel& Panel, uint8_t Property) {
    // A reference to the member, so that the assignment further down changes the form's own
    // colour. Any property other than line or fill colour means the text colour.
    uint32_t& color = Property == piLineColor ? FLineColor : Property == piFillColor ? FFillColor : FTextColor;
    // The dialog works on a copy and starts at black when there is no colour yet. Cancelling
    // therefore leaves "none" as it was.
    uint32_t chosen = color == clNone ? clBlack : color;
    if (!FEnvironment.Dialogs.ChooseColor(chosen)) return;
    color = chosen;
    ShowPanelColor(Panel, color);
    Change(Property);
}

// Without a selection the object's own value is returned, read as a signed byte just as in Fill.
int32_t TPropertyEditorForm::SelectedHorizontalAlignment() const {
    return SelectedCode(*TextXAlignBox, int8_t(FObject.GetProperty(piTextXAlign).AsInteger()));
}

// Puts kind and size back together, the reverse of showEnding in Fill. Ball (0x22) with size 3
// gives 34 + 3 * 256 = 802, or 0x322. "None" gives plain 0 and drops the size. With no entry
// selected, the kind comes from the low byte of Stored.
int32_t TPropertyEditorForm::LineEnding(const QComboBox& Box, const TIntegerEdit& Size, int32_t Stored) const {
    const int32_t code = SelectedCode(Box, Stored & 0xFF);
    return code == 0 ? 0 : code + Size.Value() * 256;
}

// Sets the changed properties on the object one after another and leaves FChanged as it is,
// because EditObjectProperties still reads it afterwards.
void TPropertyEditorForm::WriteBack() {
    // The mask keeps a change reported by a hidden row's field from reaching an object that lacks
    // the property.
    const uint32_t write = FChanged & FMask;
    const auto changed = [write](uint8_t Property) { return (write & PropertyBit(Property)) != 0; };
    // Stored widths are whole units, so fractions are rounded: 3 quarter points are 666.75 and
    // become 667.
    const auto quarterPoints = [](const TFloatEdit& Edit) { return RoundClamped(double(Edit.Value()) * QuarterPoint); };
    TBaseObject& object = FObject;
    if (changed(piName)) {
        const std::string name = EncodeWindows1252(NameEdit->text());
        object.SetProperty(piName, &name);
    }
    if (changed(piText)) {
        const std::string text = EncodeWindows1252(TextEdit->text());
        object.SetProperty(piText, &text);
    }
    if (changed(piBounds)) {
        const auto units = [this](const TFloatEdit& Edit) { return RoundClamped(double(Edit.Value()) * FUnitFactor); };
        TRect bounds;
        bounds.Left = units(*LeftEdit);
        bounds.Top = units(*TopEdit);
        // The sum is formed in 64 bits and then limited. Left at 2,000,000,000 with a width of
        // 1,000,000,000 ends at 2,147,483,647 instead of wrapping to a negative edge.
        bounds.Right = ClampToInt32(int64_t(bounds.Left) + units(*WidthEdit));
        bounds.Bottom = ClampToInt32(int64_t(bounds.Top) + units(*HeightEdit));
        object.SetProperty(piBounds, &bounds);
    }
    if (changed(piTextXAlign)) object.SetProperty(piTextXAlign, SelectedHorizontalAlignment());
    if (changed(piTextMargin)) object.SetProperty(piTextMargin, quarterPoints(*MarginEdit));
    // The reverse of Fill: rows 0, 1 and 2 become -1, 0 and 1.
    if (changed(piTextYAlign)) object.SetProperty(piTextYAlign, int32_t(TextYAlignBox->currentIndex() - 1));
    if (changed(piLineWidth)) object.SetProperty(piLineWidth, quarterPoints(*LineWidthEdit));
    if (changed(piLineColor)) object.SetProperty(piLineColor, FLineColor);
    if (changed(piFillColor)) object.SetProperty(piFillColor, FFillColor);
    if (changed(piTextColor)) object.SetProperty(piTextColor, FTextColor);
    if (changed(piLineStart)) object.SetProperty(piLineStart, LineEnding(*LineStartBox, *LineStartEdit, FLineStart));
    if (changed(piLineEnd)) object.SetProperty(piLineEnd, LineEnding(*LineEndBox, *LineEndEdit, FLineEnd));
    if (changed(piLineStyle)) object.SetProperty(piLineStyle, SelectedCode(*LineStyleBox, FLineStyle));
    if (changed(piLayout)) object.SetProperty(piLayout, SelectedCode(*LayoutBox, FLayout));
    // Set only when there is an edited bitmap; otherwise the object keeps the one it has.
    if (changed(piBitmap) && FEditedBitmap) object.SetProperty(piBitmap, static_cast<const TLinearBitmap*>(FEditedBitmap.get()));
    if (changed(piHalftone)) object.SetProperty(piHalftone, int32_t(HalftoneCheckBox->isChecked()));
    if (changed(piLinkPoints)) object.SetProperty(piLinkPoints, &FLinkPoints);
    if (changed(piAngle)) {
        // Negated like in Fill, so 90 degrees is stored as about -1.5708.
        const float angle = float(-double(AngleEdit->Value()) * RadiansPerDegree);
        object.SetProperty(piAngle, &angle);
    }
    if (changed(piInnerBounds)) object.SetProperty(piInnerBounds, int32_t(InnerBoundsBox->isChecked()));
}

// Kept in a variable shared by all these dialogs, so the next one opens on the same tab, whatever
// object it is for.
void TPropertyEditorForm::RememberActivePage() const { LastActivePage = PageControl->currentIndex(); }

// Returns true only if the user accepted and something was changed. Changed is written in that
// case alone, so the caller should give it a value beforehand.
bool EditObjectProperties(TBaseObject& Object, const TPropertyEditorEnvironment& Environment, QWidget* Parent,
                          uint32_t* Changed) {
    TPropertyEditorForm form(Object, Environment, Parent);
    const bool accepted = Environment.Dialogs.Execute(form);
    // Comes before the test for acceptance, so a cancelled dialog is remembered too.
    form.RememberActivePage();
    if (!accepted || form.ChangedProperties() == 0) return false;
    form.WriteBack();
    if (Changed) *Changed = form.ChangedProperties();
    return true;
}

bool EditSelectionProperties(TBaseObjectList& Layer, const TPropertyEditorEnvironment& Environment,
                             QWidget* Parent) {
    std::vector<TBaseObject*> selected;
    for (TBaseObject* object : Layer)
        if (object->Selected) selected.push_back(object);
    if (selected.empty()) return false;
    if (selected.size() == 1) return EditObjectProperties(*selected[0], Environment, Parent);

    TPropertyObject bag;
    bag.Layer = &Layer;
    // The first object that has a property supplies the value shown: if the first line is red and
    // the second blue, the dialog shows red. Properties numbered above piLastCopied are not
    // gathered.
    for (TBaseObject* object : selected) {
        const uint32_t mask = object->GetPropertyMask();
        for (uint8_t number = 0; number <= piLastCopied; ++number)
            if ((mask & PropertyBit(number)) != 0 && (bag.Mask & PropertyBit(number)) == 0)
                bag.SetProperty(number, object->GetProperty(number));
    }
    // Keeps the rectangle shown at the start, for comparison after the dialog. This needs Bounds
    // to stay unchanged while the edited rectangle is kept as the property.
    if ((bag.Mask & PropertyBit(piBounds)) != 0) bag.Bounds = bag.GetProperty(piBounds).As<TRect>();
    uint32_t changed = 0;
    if (!EditObjectProperties(bag, Environment, Parent, &changed)) return false;

    const TRect before = bag.Bounds;
    const TRect after = (bag.Mask & PropertyBit(piBounds)) != 0 ? bag.GetProperty(piBounds).As<TRect>() : before;
    for (TBaseObject* object : selected) {
        // Each object gets the changed properties it has itself; the rest are skipped for it.
        uint32_t give = object->GetPropertyMask() & changed;
        // Bounds need care of their own: writing the edited rectangle as it is would put every
        // object in the same place with the same size. Only the parts that differ between before
        // and after are applied.
        if ((give & PropertyBit(piBounds)) != 0) {
            TRect bounds = object->Bounds;
            // Taken before any edge moves, so that a new position keeps each object's own size.
            const int32_t width = object->Width(), height = object->Height();
            // If Left went from 100 to 300, an object from 500 to 700 moves to 300 to 500 and
            // stays 200 wide.
            if (after.Left != before.Left) {
                bounds.Left = after.Left;
                bounds.Right = ClampToInt32(int64_t(after.Left) + width);
            }
            if (after.Top != before.Top) {
                bounds.Top = after.Top;
                bounds.Bottom = ClampToInt32(int64_t(after.Top) + height);
            }
            const int64_t newWidth = int64_t(after.Right) - after.Left, newHeight = int64_t(after.Bottom) - after.Top;
            // Measured from the object's own left edge, after any move. If the width went from
            // 1000 to 1500, an object starting at 400 now ends at 1900.
            if (newWidth != int64_t(before.Right) - before.Left) bounds.Right = ClampToInt32(bounds.Left + newWidth);
            if (newHeight != int64_t(before.Bottom) - before.Top) bounds.Bottom = ClampToInt32(bounds.Top + newHeight);
            object->SetProperty(piBounds, &bounds);
            // The bit is cleared so that the loop below does not overwrite this result with the
            // shared rectangle.
            give &= ~PropertyBit(piBounds);
        }
        for (uint8_t number = 0; number <= piLastCopied; ++number)
            if ((give & PropertyBit(number)) != 0) object->SetProperty(number, bag.GetProperty(number));
    }
    return true;
}

}  // namespace vellumix
