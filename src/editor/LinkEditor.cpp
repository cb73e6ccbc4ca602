/*
 * Edits a copy of a list of points, given as fractions of an object's bounds, through a list box
 * and a sketch. Row i of the list stands for FPoints[i], so the handlers use the current row as an
 * index. Each change goes into FPoints first, and ShowPoints then rebuilds the list and repaints
 * the sketch. The form's event filter does the sketch's painting, and EditLinkPoints hands the
 * points back only when the dialog was accepted.
 */
#include "editor/LinkEditor.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/EditorDialogs.h"
#include "expression/widgets/FloatEdit.h"
#include "expression/widgets/InputNumber.h"
#include "expression/widgets/NumberPattern.h"
#include "services/CallbackGuard.h"
#include "services/ResourceStrings.h"

namespace vellumix {

QPushButton* DialogButton(const char* Name, const char* Caption, QWidget* Parent) {
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(Name);
    // In a dialog a focused auto-default button would take the Enter key; switched off, Enter
    // stays with the button set as default.
    button->setAutoDefault(false);
    return button;
}

namespace {

QString PointLine(const TFloatPoint& Point) {
    const char separator = DecimalSeparator();
    return QString::fromStdString(FormatNumberPattern(Point.X, "0.0000", separator) + "  " +
                                  FormatNumberPattern(Point.Y, "0.0000", separator));
}

}  // namespace

TLinkEditorForm::TLinkEditorForm(const TFloatPointArray& Points, QWidget* Parent)
    : TStyleForm(Parent), FPoints(Points) {
    setObjectName("LinkEditorForm");
    setWindowTitle("Link point editor");

    Sketch = new QWidget(this);
    Sketch->setObjectName("Sketch");
    Sketch->setFixedSize(168, 120);
    // The sketch is a plain QWidget, so without this filter nothing would draw its content.
    Sketch->installEventFilter(this);
    ListBox = new QListWidget(this);
    ListBox->setObjectName("ListBox");
    QFont font("Courier New");
    // Where Courier New is not installed, the hint asks Qt for another typewriter font, which
    // keeps the columns in line.
    font.setStyleHint(QFont::TypeWriter);
    ListBox->setFont(font);
    ListBox->installEventFilter(this);
    AddButton = DialogButton("AddButton", "&Add", this);
    EditButton = DialogButton("EditButton", "&Edit", this);
    DeleteButton = DialogButton("DeleteButton", "&Delete", this);
    OKButton = DialogButton("OKButton", "OK", this);
    OKButton->setDefault(true);
    CancelButton = DialogButton("CancelButton", "Cancel", this);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {AddButton, EditButton, DeleteButton}) buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Sketch, 0, 0, Qt::AlignHCenter);
    layout->addWidget(ListBox, 1, 0);
    layout->addLayout(buttons, 0, 1, 2, 1);
    layout->setRowStretch(1, 1);

    connect(AddButton, &QPushButton::clicked, this, Guarded([this] { AddButtonClick(); }));
    connect(EditButton, &QPushButton::clicked, this, Guarded([this] { EditButtonClick(); }));
    connect(DeleteButton, &QPushButton::clicked, this, Guarded([this] { DeleteButtonClick(); }));
    connect(ListBox, &QListWidget::itemDoubleClicked, this, Guarded([this] { EditButtonClick(); }));
    // The sketch highlights the current row's point, so it must be redrawn when the row changes.
    connect(ListBox, &QListWidget::currentRowChanged, Sketch, qOverload<>(&QWidget::update));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ShowPoints();
    resize(300, 300);
}

void TLinkEditorForm::ShowPoints() {
    // Read before clear(), which resets the current row to -1.
    int selected = ListBox->currentRow();
    ListBox->clear();
    for (const TFloatPoint& point : FPoints) ListBox->addItem(PointLine(point));
    const int last = ListBox->count() - 1;
    // Keeps the row where possible. After deleting row 2 of three points, last is 1 and row 1 is
    // selected; with no row before, as after adding, the last point is selected. An empty list
    // gives -1, no selection.
    selected = selected < 0 ? last : std::min(selected, last);
    ListBox->setCurrentRow(selected);
    Sketch->update();
}

void TLinkEditorForm::AddButtonClick() {
    // No current row tells EditButtonClick to make a new point. If the user then cancels, the list
    // stays without a selection.
    ListBox->setCurrentRow(-1);
    EditButtonClick();
}

void TLinkEditorForm::EditButtonClick() {
    const int selected = ListBox->currentRow();
    // Without a valid row the point is new and starts at the centre, 0.5 and 0.5, so Edit with
    // nothing selected adds a point too.
    const bool existing = selected >= 0 && selected < int(FPoints.size());
    long double x = existing ? FPoints[size_t(selected)].X : 0.5L;
    long double y = existing ? FPoints[size_t(selected)].Y : 0.5L;
    if (!InputFloat(LoadResString(SEditLinkPoint), LoadResString(SLinkPointHorizontal), x, 0, 120, 0, 1)) return;
    // FPoints is touched only after both answers, so cancelling here also discards the new
    // horizontal value.
    if (!InputFloat(LoadResString(SEditLinkPoint), LoadResString(SLinkPointVertical), y, 0, 120, 0, 1)) return;
    const TFloatPoint point{double(x), double(y)};
    if (existing) FPoints[size_t(selected)] = point;
    else FPoints.push_back(point);
    ShowPoints();
}

void TLinkEditorForm::DeleteButtonClick() {
    const int selected = ListBox->currentRow();
    // The Delete key can bring control here with an empty list or no selection.
    if (selected < 0 || selected >= int(FPoints.size())) return;
    FPoints.erase(FPoints.begin() + selected);
    ShowPoints();
}

bool TLinkEditorForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Sketch && Event->type() == QEvent::Paint) {
        // A painter may work on a widget only during its paint event, so the drawing happens right
        // here. Returning true keeps the event from the sketch itself.
        PaintSketch();
        return true;
    }
    if (Watched == ListBox && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete) {
        DeleteButtonClick();
        return true;
    }
    return TStyleForm::eventFilter(Watched, Event);
}

void TLinkEditorForm::PaintSketch() {
    // The bounds of an object with its corners' coordinates, and the points where they lie.
    QPainter painter(Sketch);
    const QFontMetrics metrics = painter.fontMetrics();
    const int textHeight = metrics.height();
    // Leaves room for half a label at each side and a line of text above and below. With a label
    // 20 wide and text 15 high, the 168 by 120 sketch gets a frame at (12, 17) of 144 by 86, with
    // equal margins on opposite sides.
    const QRect frame(metrics.horizontalAdvance("0  0") / 2 + 2, textHeight + 2,
                      Sketch->width() - metrics.horizontalAdvance("0  0") - 4, Sketch->height() - 2 * textHeight - 4);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(frame);
    const struct {
        const char* Text;
        QPoint Corner;
        bool Below;
    } corners[] = {{"0  0", frame.topLeft(), false},
                   {"1  0", frame.topRight(), false},
                   {"0  1", frame.bottomLeft(), true},
                   {"1  1", frame.bottomRight(), true}};
    for (const auto& corner : corners) {
        const int width = metrics.horizontalAdvance(corner.Text);
        // Text is placed by its baseline, so a lower label moves down by its ascent and an upper
        // one up by its descent, each leaving a gap of 2 pixels.
        const int baseline = corner.Below ? corner.Corner.y() + 2 + metrics.ascent() : corner.Corner.y() - 2 - metrics.descent();
        painter.drawText(corner.Corner.x() - width / 2, baseline, corner.Text);
    }
    for (size_t i = 0; i < FPoints.size(); ++i) {
        const bool selected = int(i) == ListBox->currentRow();
        painter.setPen(QPen(selected ? palette().color(QPalette::Highlight) : QColor(Qt::red), selected ? 2 : 1));
        // With the frame at (12, 17) of 144 by 86, the point (0.5, 0.5) lands at (84, 60). The
        // range test that follows is negated because every comparison with NaN is false, so NaN is
        // skipped as well.
        const double x = frame.left() + frame.width() * FPoints[i].X;
        const double y = frame.top() + frame.height() * FPoints[i].Y;
        // Points far outside the bounds (allowed, and NaN in a damaged file) are not shown.
        if (!(x >= 0 && x <= Sketch->width() && y >= 0 && y <= Sketch->height())) continue;
        const QPointF p(x, y);
        painter.drawLine(p + QPointF(-3, -3), p + QPointF(3, 3));
        painter.drawLine(p + QPointF(3, -3), p + QPointF(-3, 3));
    }
}

// The form works on its own copy, so a refused or cancelled dialog leaves Points untouched.
bool EditLinkPoints(TFloatPointArray& Points, TEditorDialogs& Dialogs, QWidget* Parent) {
    TLinkEditorForm form(Points, Parent);
    if (!Dialogs.Execute(form)) return false;
    Points = form.Points();
    return true;
}

}  // namespace vellumix
