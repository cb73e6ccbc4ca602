/*
 * Formats a four-part version number and shows it in a dialog with the product name, credits and
 * two links. The constructor does all the work: it unpacks the built-in version, passes it through
 * VersionText, decodes the result for Qt and stacks the labels above an OK button. The widgets are
 * children of the dialog, so Qt frees them with it.
 */
#include "editor/About.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdio>

#include "core/Exceptions.h"
#include "services/MessageText.h"
#include "services/ResourceStrings.h"
#include "translation/VersionInfo.h"

namespace vellumix {

namespace {

const char* const MakerPage = "https://vellumix.quorvane.example/";
const char* const MailPage = "https://vellumix.quorvane.example/contact/";

}  // namespace

// For 2, 5, 1, 340 the number part is " 2.05.1" followed by five spaces and "340"; with release
// and build both 0 it is just " 2.05". The zero padding is a minimum width, so a minor number of
// 123 keeps its three digits.
std::string VersionText(int Major, int Minor, int Release, int Build) {
    char minor[32];
    std::snprintf(minor, sizeof minor, "%02d", Minor);
    std::string minorText = minor;
    if (Release != 0) minorText += "." + std::to_string(Release);
    std::string text = LoadResString(SVersion) + FormatMessage(" %d.%s", Major, minorText.c_str());
    if (Build != 0) text += FormatMessage("     %d", Build);
    return text;
}

TAboutBox::TAboutBox(const std::string& ProductName, const std::string& Credits, QWidget* Parent)
    : TStyleForm(Parent) {
    setObjectName("AboutBox");
    setWindowTitle("About");
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(32, 32));
    auto* product = new QLabel(QString::fromStdString(ProductName), this);
    product->setObjectName("ProductName");
    // font() gives a copy, so the changes show only once setFont hands it back. A 10 point font
    // becomes 16 point.
    QFont big = product->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    product->setFont(big);
    const TVersionInfo built = BuiltVersionInfo();
    // Each word packs two numbers of 16 bits, the more significant one in the high half:
    // 0x00020005 unpacks to major 2, minor 5.
    auto* version = new QLabel(DecodeMessageText(VersionText(int(built.ProductVersionMS >> 16),
                                                             int(built.ProductVersionMS & 0xFFFF),
                                                             int(built.ProductVersionLS >> 16),
                                                             int(built.ProductVersionLS & 0xFFFF))),
                               this);
    version->setObjectName("Version");
    auto* credits = new QLabel(DecodeMessageText(Credits), this);
    credits->setObjectName("Credits");
    credits->setWordWrap(true);
    // A hidden label takes no room in the layout, so empty credits leave no gap.
    credits->setVisible(!Credits.empty());
    // The label reads this as rich text, hence the escaping of the translated caption; the first
    // address serves as both target and visible text.
    auto* links = new QLabel(QString("<a href=\"%1\">%1</a><br><a href=\"%2\">%3</a>")
                                 .arg(MakerPage, MailPage, ResourceText(SWriteToUs).toHtmlEscaped()),
                             this);
    // Without this the label would merely emit a signal when a link is clicked.
    links->setOpenExternalLinks(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    header->addWidget(icon);
    header->addWidget(product, 1);
    layout->addLayout(header);
    layout->addWidget(version);
    layout->addWidget(credits);
    layout->addWidget(links);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    // Ties the dialog's size to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace vellumix
