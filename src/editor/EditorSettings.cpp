/*
 * Keeps typed settings as tagged text in one INI file, each object prefixing its names with its
 * own key path. Writers put a type tag before the value, and readers return the default unless
 * they find their own tag. Reads sync first to pick up changes made by other programs, and writes
 * sync afterwards so that the value is on disk on return.
 */
#include "editor/EditorSettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace vellumix {

namespace {

// Values carry their type, so that an integer reader refuses a string as the store's
// typed readers do.
const char* const StringTag = "s:";
// Both tags must stay two characters long, because the readers cut them off with mid(2).
const char* const IntegerTag = "i:";

QString Tagged(const char* Tag, const std::string& Value) { return QString(Tag) + QString::fromStdString(Value); }

}  // namespace

std::string TFileEditorSettings::Folder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An XDG_CONFIG_HOME that is set but empty is treated as unset.
    if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (base + "/Quorvane/").toStdString();
}

TFileEditorSettings::TFileEditorSettings(const std::string& KeyPath)
    : KeyPath(KeyPath), Store(std::make_unique<QSettings>(QString::fromStdString(Folder() + "Settings.ini"),
                                                          QSettings::IniFormat)) {}

TFileEditorSettings::~TFileEditorSettings() = default;

std::string TFileEditorSettings::Key(const std::string& Name) const { return KeyPath + "/" + Name; }

std::string TFileEditorSettings::ReadStringDef(const std::string& Name, const std::string& Default) {
    Store->sync();
    const QString value = Store->value(QString::fromStdString(Key(Name))).toString();
    // A missing value reads as an empty string, which has no tag and so gives Default. A stored
    // empty string is "s:" and comes back as empty, not as Default.
    return value.startsWith(StringTag) ? value.mid(2).toStdString() : Default;
}

int32_t TFileEditorSettings::ReadIntegerDef(const std::string& Name, int32_t Default) {
    Store->sync();
    const QString value = Store->value(QString::fromStdString(Key(Name))).toString();
    if (!value.startsWith(IntegerTag)) return Default;
    bool ok = false;
    const int32_t number = value.mid(2).toInt(&ok);
    // The tag alone is not enough: "i:abc" or "i:3000000000", too big for 32 bits, also gives
    // Default.
    return ok ? number : Default;
}

bool TFileEditorSettings::ReadBoolDef(const std::string& Name, bool Default) {
    return ReadIntegerDef(Name, Default ? 1 : 0) != 0;
}

bool TFileEditorSettings::ValueExists(const std::string& Name) {
    Store->sync();
    // True for a value of any type, so a typed reader may still return its default for it.
    return Store->contains(QString::fromStdString(Key(Name)));
}

void TFileEditorSettings::WriteString(const std::string& Name, const std::string& Value) {
    Store->setValue(QString::fromStdString(Key(Name)), Tagged(StringTag, Value));
    Store->sync();
}

void TFileEditorSettings::WriteInteger(const std::string& Name, int32_t Value) {
    Store->setValue(QString::fromStdString(Key(Name)), Tagged(IntegerTag, std::to_string(Value)));
    Store->sync();
}

void TFileEditorSettings::WriteBool(const std::string& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

std::unique_ptr<TEditorSettings> TFileEditorSettings::OpenKey(const std::string& OtherKeyPath) {
    return std::make_unique<TFileEditorSettings>(OtherKeyPath);
}

}  // namespace vellumix
