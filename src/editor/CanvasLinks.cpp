// The double click on the drawing area: the properties of most objects, and for text the
// link it carries: a page of this diagram, another diagram, or a file or address.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <cstring>

#include "core/StringUtils.h"
#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "editor/RunningCopies.h"
#include "objects/TextObject.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {


// The text after the first link code whose backslash is not itself escaped; none when
// there is no such code.
bool LinkTarget(const std::string& Text, std::string& Target) {
    for (size_t i = 0; i + 1 < Text.size(); ++i) {
        if (Text[i] != '\\') continue;
        if (Text[i + 1] == 'A') {
            Target = Text.substr(i + 2);
            return true;
        }
        ++i;  // an escaped character, a backslash included, starts no code
    }
    return false;
}

bool ParsePageNumber(const std::string& Text, int64_t& Number) {
    const std::string trimmed = TrimSpaces(Text);
    if (trimmed.empty() || trimmed.size() > 18) return false;
    size_t i = trimmed[0] == '-' || trimmed[0] == '+' ? 1 : 0;
    if (i == trimmed.size()) return false;
    for (size_t j = i; j < trimmed.size(); ++j)
        if (trimmed[j] < '0' || trimmed[j] > '9') return false;
    Number = std::stoll(trimmed);
    return true;
}

}  // namespace

void TMainForm::CanvasFrameDblClick() {
    if (ActionsDirty) UpdateActions();
    auto* text = dynamic_cast<TTextObject*>(ActiveObject);
    std::string target;
    if (!text) {
        if (QAction* properties = Action("PropertiesAction"); properties->isEnabled()) properties->trigger();
        return;
    }
    if (!LinkTarget(text->Text, target)) {
        Action("EditTextAction")->trigger();
        return;
    }
    FollowLink(target);
}

void TMainForm::FollowLink(const std::string& Target) {
    int64_t page = 0;
    if (ParsePageNumber(Target, page)) {
        const int64_t last = std::max<int64_t>(0, Document.Count() - 1);
        SetActivePage(int32_t(std::clamp<int64_t>(page - 1, 0, last)));
        RefreshObjectTree();
        return;
    }
    const QString folder = FileName.empty() ? QDir::currentPath()
                                            : QFileInfo(QString::fromStdString(FileName)).absolutePath();
    const QString target = QString::fromLatin1(Target.c_str());
    const QFileInfo file(QDir(folder), target);
    if (file.suffix().toUpper() == "VLM" &&
        TRunningCopies::Activate(file.absoluteFilePath().toStdString()))
        return;
    // A name that is no file of the diagram's folder is an address.
    const QUrl url = file.exists() ? QUrl::fromLocalFile(file.absoluteFilePath()) : QUrl(target);
    if (!Dialogs.OpenUrl(url.toString().toStdString()))
        throw Exception(FormatMessage(LoadResString(SLinkFailed).c_str(), Target.c_str()));
}

}  // namespace vellumix
