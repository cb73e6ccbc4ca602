// How the translation tables reach the widgets: the keys of a form's objects and texts.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QWidget>

#include "platform/TextEncoding.h"
#include "services/MessageText.h"
#include "services/StyleForm.h"
#include "translation/TranslationManager.h"

namespace vellumix {

namespace {

// The texts a user reads, under the names translators know them by.
struct TTextProperty {
    const char* Property;
    const char* KeyName;
};
const TTextProperty TextProperties[] = {
    {"windowTitle", "Caption"}, {"text", "Caption"},     {"title", "Caption"},
    {"toolTip", "Hint"},        {"placeholderText", "TextHint"},
};

// Objects built without a name still have a stable one: a form row's label is named
// after the field it labels, a standard dialog button after its role.
std::string ComponentName(const QObject& Component) {
    // Qt's own parts of a widget carry names of their own, which are no user's texts.
    if (Component.objectName().startsWith(QStringLiteral("qt_"))) return {};
    if (!Component.objectName().isEmpty()) return Component.objectName().toStdString();
    if (const auto* label = qobject_cast<const QLabel*>(&Component)) {
        if (label->buddy() && !label->buddy()->objectName().isEmpty())
            return label->buddy()->objectName().toStdString() + "Label";
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&Component)) {
        if (const auto* box = qobject_cast<const QDialogButtonBox*>(button->parent())) {
            switch (box->standardButton(const_cast<QAbstractButton*>(button))) {
                case QDialogButtonBox::Ok: return "OKButton";
                case QDialogButtonBox::Cancel: return "CancelButton";
                case QDialogButtonBox::Yes: return "YesButton";
                case QDialogButtonBox::No: return "NoButton";
                case QDialogButtonBox::Close: return "CloseButton";
                case QDialogButtonBox::Help: return "HelpButton";
                default: break;
            }
        }
    }
    return {};
}

void VisitComponent(QObject& Component, const std::vector<std::string>& ClassChain, QObject& Form,
                    const TFormTextVisitor& Visit) {
    const std::string name = ComponentName(Component);
    const bool isForm = &Component == &Form;
    const bool isAction = qobject_cast<QAction*>(&Component) != nullptr;
    const bool isEdit = qobject_cast<QLineEdit*>(&Component) != nullptr;
    if (!name.empty()) {
        const QMetaObject* meta = Component.metaObject();
        for (const TTextProperty& text : TextProperties) {
            // An action's tooltip and a child's window title only echo other texts; an
            // edit field's text is the user's value.
            if (isAction && std::string(text.Property) == "toolTip") continue;
            if (isEdit && std::string(text.Property) == "text") continue;
            if (!isForm && std::string(text.Property) == "windowTitle") continue;
            const int index = meta->indexOfProperty(text.Property);
            if (index < 0) continue;
            const QMetaProperty property = meta->property(index);
            if (!property.isWritable() || !property.isStored()) continue;
            const QString value = property.read(&Component).toString();
            if (value.isEmpty()) continue;
            if (const auto found = Visit(ClassChain, isForm, name + "." + text.KeyName, value))
                property.write(&Component, *found);
        }
        // The editor keeps an action's hint beside it until the window first shows.
        const QString hint = isAction ? Component.property("Hint").toString() : QString();
        if (!hint.isEmpty()) {
            if (const auto found = Visit(ClassChain, false, name + ".Hint", hint)) Component.setProperty("Hint", *found);
        }
        if (auto* combo = qobject_cast<QComboBox*>(&Component); combo && combo->count() > 0) {
            QString lines;
            for (int i = 0; i < combo->count(); ++i) lines += combo->itemText(i) + QStringLiteral("\r\n");
            if (const auto found = Visit(ClassChain, false, name + ".Items.Strings", lines)) {
                const QStringList items = found->split(QStringLiteral("\r\n"));
                for (int i = 0; i < combo->count() && i < items.size(); ++i) combo->setItemText(i, items[i]);
            }
        }
    }
    for (QObject* child : Component.children()) VisitComponent(*child, ClassChain, Form, Visit);
}

}  // namespace

void VisitFormTexts(QWidget& Form, const TFormTextVisitor& Visit) {
    // A form's class is named after the form; the styled dialogs descend from TStyleForm,
    // and every window from the platform's base form.
    std::vector<std::string> chain{"T" + Form.objectName().toStdString()};
    if (dynamic_cast<TStyleForm*>(&Form) != nullptr && chain[0] != "TStyleForm") chain.push_back("TStyleForm");
    if (chain.back() != "TForm") chain.push_back("TForm");
    VisitComponent(Form, chain, Form, Visit);
}

void TTranslationManager::TranslateForm(QWidget& Form) const {
    VisitFormTexts(Form, [this](const std::vector<std::string>& ClassChain, bool IsForm, const std::string& Key,
                                const QString&) -> std::optional<QString> {
        const auto found = FindFormText(ClassChain, IsForm, Key);
        return found ? std::optional<QString>(DecodeMessageText(*found)) : std::nullopt;
    });
}

std::string FormTextTemplate(QWidget& Form) {
    std::string lines;
    VisitFormTexts(Form, [&lines](const std::vector<std::string>& ClassChain, bool, const std::string& Key,
                                  const QString& Value) -> std::optional<QString> {
        std::string text;
        for (const char c : EncodeWindows1252(Value)) {
            // Characters that would break the line or the columns go as codes.
            if (c == '#' || c == '\t' || c == '\r' || c == '\n') text += FormatMessage("#%03d", int(uint8_t(c)));
            else text += c;
        }
        lines += text + "\t\t" + ClassChain.front() + ": " + Key + "\r\n";
        return std::nullopt;
    });
    return lines;
}

}  // namespace vellumix
