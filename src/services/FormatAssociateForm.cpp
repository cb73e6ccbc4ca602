/*
 * Offers one check box for each file type named in a filter text and, on OK, writes the choices to
 * the desktop's associations. The constructor takes the filter apart, and AddTypeBox places each
 * box and records it with its caption and icon index in FTypeBoxes, which the buttons then walk
 * through. The extension is kept nowhere but in the caption: AddTypeBox and AssociateButtonClick
 * both cut it out from between the asterisk and the closing parenthesis, so a change to the
 * caption's form must be made in the constructor and in both of them.
 */
#include "services/FormatAssociateForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "platform/TextEncoding.h"
#include "services/CallbackGuard.h"
#include "services/DialogTypes.h"
#include "services/FormatAssociation.h"
#include "services/MessageText.h"
#include "services/ResourceStrings.h"
#include "services/WaitCursor.h"

namespace vellumix {

namespace {

QPushButton* MakeButton(QWidget* Parent, const char* Name, const QString& Caption, int Left, int Top) {
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(QString::fromUtf8(Name));
    button->setGeometry(Left, Top, 89, 25);
    // Push buttons in a dialog are auto-default unless told otherwise, and the focused one would
    // then take Enter away from the default button.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TFormatAssociateForm::TFormatAssociateForm(const std::string& Filter, const std::vector<int32_t>& IconIndices,
                                           bool CheckAll, bool SkipMode, QWidget* Parent)
    : TStyleForm(Parent), FSkipMode(SkipMode) {
    setObjectName(QStringLiteral("FormatAssociateForm"));
    setWindowTitle(QStringLiteral("Associate file formats with") + " " + DecodeWindows1252(ApplicationTitle()));
    setFixedSize(405, 277);

    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel->setGeometry(4, 8, 293, 207);
    ScrollBox = new QScrollArea(Panel);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox->verticalScrollBar()->setTracking(true);
    auto* panelLayout = new QVBoxLayout(Panel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(ScrollBox);
    FBoxes = new QWidget();
    FBoxes->setObjectName(QStringLiteral("ScrollBoxContents"));
    ScrollBox->setWidget(FBoxes);
    // The wheel over the list reaches the viewport first; eventFilter takes it there so that it
    // scrolls by ScrollByWheel's step and not by the scroll area's own.
    ScrollBox->viewport()->installEventFilter(this);

    AssociateButton = MakeButton(this, "AssociateButton", QStringLiteral("&OK"), 308, 8);
    AssociateButton->setToolTip(QStringLiteral("Associate program with selected file formats"));
    AssociateButton->setDefault(true);
    CancelButton = MakeButton(this, "CancelButton", SkipMode ? ResourceText(SSkip) : QStringLiteral("Cancel"), 308, 40);
    DescriptionBox = new QCheckBox(QStringLiteral("Description"), this);
    DescriptionBox->setObjectName(QStringLiteral("DescriptionBox"));
    DescriptionBox->setGeometry(308, 88, 95, 17);
    DescriptionBox->setChecked(true);
    DescriptionBox->setToolTip(QStringLiteral("Include format description in file views instead of just \"XYZ File\""));
    AllButton = MakeButton(this, "AllButton", QStringLiteral("&Select all"), 308, 162);
    NoneButton = MakeButton(this, "NoneButton", QStringLiteral("&Deselect all"), 308, 190);
    Label1 = new QLabel(QStringLiteral("Note that this action cannot be undone, and file format registrations will NOT be "
                                       "restored to the previous setting if the program is uninstalled."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(8, 220, 289, 55);

    connect(AssociateButton, &QPushButton::clicked, this, Guarded([this] { AssociateButtonClick(); }));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(AllButton, &QPushButton::clicked, this, Guarded([this] {
        for (const TTypeBox& type : FTypeBoxes) type.Box->setChecked(true);
    }));
    connect(NoneButton, &QPushButton::clicked, this, Guarded([this] {
        for (const TTypeBox& type : FTypeBoxes) type.Box->setChecked(false);
    }));

    // Each pair: a description with its patterns, then the pattern part.
    std::string text = Filter;
    // Counts pairs, not boxes: all types named in one description share an icon index.
    size_t pair = 0;
    const auto takeUpToBar = [&text] {
        // Takes the bar away too. Without a bar the whole rest is taken and the text becomes
        // empty, which is what ends the loop below.
        const size_t bar = text.find('|');
        std::string part = text.substr(0, bar);
        text.erase(0, bar == std::string::npos ? text.size() : bar + 1);
        return part;
    };
    while (!text.empty()) {
        std::string description = takeUpToBar();
        const size_t first = description.find("*.");
        // Ends before the parenthesis in front of the first pattern: "Diagram (*.vlm)" has "*." at
        // 9 and gives the 8 characters "Diagram ", blank included. A description that starts with
        // its pattern gives an empty label.
        const std::string label = first == std::string::npos ? description : description.substr(0, first > 0 ? first - 1 : 0);
        // When there are more pairs than icon indices, the last index serves the rest: {0, 2}
        // gives the pairs 0, 2, 2 and so on.
        const int32_t tag = IconIndices.empty() ? 0 : IconIndices[std::min(pair, IconIndices.size() - 1)];
        // Each round cuts the text off just behind the next asterisk. "Images (*.png;*.jpg)" first
        // leaves ".png;*.jpg)", which gives ".png", then ".jpg)", which gives ".jpg". A
        // description without "*." makes no box.
        for (size_t pattern = description.find("*."); pattern != std::string::npos; pattern = description.find("*.")) {
            description.erase(0, pattern + 1);
            const std::string ext = description.substr(0, description.find_first_of(" ),;"));
            AddTypeBox(label + "(*" + ext + ")", tag, CheckAll);
        }
        // The pattern half of the pair is passed over, as the types were read from the
        // description.
        takeUpToBar();
        ++pair;
    }
    // The contents have no layout to size them, so this is done by hand once FTop has moved past
    // the last box.
    FBoxes->resize(Panel->width() - 4 - ScrollBox->verticalScrollBar()->sizeHint().width(), FTop);
    if (FTypeBoxes.size() == 1) {
        AllButton->hide();
        NoneButton->hide();
    }
}

// Places the box at FTop, below the earlier ones, and moves FTop on by the box's height and a gap
// of 4. The box is a child of FBoxes, which owns it; FTypeBoxes only points to it.
void TFormatAssociateForm::AddTypeBox(const std::string& Caption, int32_t Tag, bool CheckAll) {
    auto* box = new QCheckBox(DecodeWindows1252(Caption), FBoxes);
    box->setObjectName(QStringLiteral("TypeBox%1").arg(FTypeBoxes.size()));
    // The scroll box is not laid out yet: its width is the panel's, less frame and bar.
    const int width = Panel->width() - 4 - ScrollBox->verticalScrollBar()->sizeHint().width() - 6;
    box->setGeometry(6, FTop, width, box->sizeHint().height());
    const size_t star = Caption.find('*');
    // In "Diagram (*.vlm)" the asterisk is at 9 of 15 characters, so 15 - 9 - 2 = 4 characters
    // from position 10 give ".vlm" without the closing parenthesis.
    const std::string ext = Caption.substr(star + 1, Caption.size() - star - 2);
    box->setChecked(CheckAll || IsAssociated(ext, ApplicationTitle()));
    FTop += box->height() + 4;
    FTypeBoxes.push_back({box, Caption, Tag});
}

// Writes the types one after the other and accepts the dialog last. An exception from Associate
// therefore skips accept, while the types handled before it stay written. The inner block ends the
// life of the wait object before the dialog closes.
void TFormatAssociateForm::AssociateButtonClick() {
    {
        TWaitCursor wait;
        const std::string& title = ApplicationTitle();
        for (const TTypeBox& type : FTypeBoxes) {
            const size_t star = type.Caption.find('*');
            const std::string ext = type.Caption.substr(star + 1, type.Caption.size() - star - 2);
            if (type.Box->isChecked()) {
                std::string description;
                if (DescriptionBox->isChecked()) {
                    description = type.Caption.substr(0, type.Caption.find("*."));
                    // Drops the blank and the parenthesis before the pattern: "Diagram (" has 9
                    // characters and is cut to the 7 of "Diagram". A shorter text becomes empty,
                    // which Associate treats as no description.
                    description.resize(description.size() >= 2 ? description.size() - 2 : 0);
                }
                // The empty path makes Associate enter the running program.
                Associate(ext, title, description, type.Tag, "");
            } else if (IsAssociated(ext, title)) {
                Associate(ext, "");
            }
        }
    }
    accept();
}

void TFormatAssociateForm::ScrollByWheel(int Delta) {
    QScrollBar* bar = ScrollBox->verticalScrollBar();
    // A usual wheel notch reports 120 and so moves the list by 60 pixels. Turning away from the
    // user gives a positive delta and a smaller value; the bar itself keeps the value in its
    // range.
    bar->setValue(bar->value() - Delta / 2);
}

bool TFormatAssociateForm::event(QEvent* Event) {
    const bool handled = TStyleForm::event(Event);
    // The language lays its "Cancel" over the button when the form is polished; the
    // first run's "Skip" goes back on top.
    if (Event->type() == QEvent::Polish && FSkipMode) CancelButton->setText(ResourceText(SSkip));
    return handled;
}

// Serves the wheel over the rest of the form, so that the list scrolls wherever the pointer is.
void TFormatAssociateForm::wheelEvent(QWheelEvent* Event) {
    ScrollByWheel(Event->angleDelta().y());
    Event->accept();
}

bool TFormatAssociateForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == ScrollBox->viewport() && Event->type() == QEvent::Wheel) {
        ScrollByWheel(static_cast<QWheelEvent*>(Event)->angleDelta().y());
        // Marks the event as handled, or the scroll area would scroll by its own step as well.
        return true;
    }
    return TStyleForm::eventFilter(Watched, Event);
}

bool ShowFormatAssociation(const std::string& Filter, const std::vector<int32_t>& IconIndices, bool CheckAll,
                           bool SkipMode, const std::function<bool(QWidget&)>& Execute) {
    TFormatAssociateForm form(Filter, IconIndices, CheckAll, SkipMode);
    if (form.TypeBoxes().empty()) return false;
    // The caller's function gets the finished form and its answer is passed on as the result; exec
    // is not run then.
    if (Execute) return Execute(form);
    return form.exec() == QDialog::Accepted;
}

}  // namespace vellumix
