/*
 * Builds a message of several lines with a link, a check box and a Continue button. The link goes
 * to the dialogs object given by the caller, and the state of the box can be read through
 * ShowOnStartup once the dialog has closed; nothing is stored here.
 */
#include "editor/PleaseSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Exceptions.h"
#include "editor/EditorDialogs.h"
#include "services/CallbackGuard.h"

namespace vellumix {

TPleaseSupportForm::TPleaseSupportForm(const std::string& AppTitle, const std::string& SupportUrl,
                                       bool ShowOnStartup, TEditorDialogs& Dialogs, QWidget* Parent)
    : TStyleForm(Parent) {
    setObjectName("PleaseSupportForm");
    setWindowTitle(QString::fromStdString(FormatMessage("Please support %s", AppTitle.c_str())));
    auto* layout = new QVBoxLayout(this);
    // The label names are numbered by position, so inserting or moving a line shifts the names of
    // those after it.
    int lineNumber = 0;
    for (const char* line :
         {"If you like this software then please support my work and the future development of the program, the "
          "documentation and the website.",
          "Without your support keeping the website running is only an expense for me.", "What can I do?",
          "\u00B7 The easiest is to make a donation", "\u00B7 Help improving the documentation",
          "\u00B7 Translate the program to your language", "\u00B7 Develop plugins"})
    {
        auto* label = new QLabel(QString::fromUtf8(line), this);
        // Label1, Label2, ...: the names a language finds the lines by.
        label->setObjectName(QString("Label%1").arg(++lineNumber));
        // The long first line wraps, so that the dialog keeps the width of a message box.
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    // The target "support" is a mere marker: the label reports the click through linkActivated,
    // and the handler opens the real address.
    auto* link = new QLabel("<a href=\"support\">Click here to see how</a>", this);
    link->setObjectName("SupportLink");
    // The handler runs long after the constructor has returned, so it holds its own copy of the
    // address. Dialogs is captured by reference and must outlive the form.
    const std::string url = SupportUrl;
    connect(link, &QLabel::linkActivated, this, Guarded([&Dialogs, url] { Dialogs.OpenUrl(url); }));
    layout->addWidget(link);
    ShowBox = new QCheckBox("Show this message on startup", this);
    ShowBox->setObjectName("ShowBox");
    ShowBox->setChecked(ShowOnStartup);
    layout->addWidget(ShowBox);
    auto* button = new QPushButton("Continue", this);
    button->setObjectName("ContinueButton");
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    // At least 64 average characters wide, and wider if the contents need it. The wrapped lines
    // take their height from this width.
    setFixedWidth(std::max(minimumSizeHint().width(), fontMetrics().averageCharWidth() * 64));
}

// Reads the box itself, so the answer is the same whether the dialog was continued or closed.
bool TPleaseSupportForm::ShowOnStartup() const { return ShowBox->isChecked(); }

}  // namespace vellumix
