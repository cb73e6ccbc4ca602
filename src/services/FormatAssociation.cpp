/*
 * Makes the program the default application for a file type on a freedesktop desktop, takes that
 * back, and tells whether it holds. Associate forms a ProgId from the title and either the
 * extension or the icon index, writes a MIME package where the type is the program's to describe,
 * then the desktop entry named after the ProgId, then the user's applications list that refers to
 * that entry, and refreshes the caches last. With this order the list is not changed before the
 * entry it names has been written. IsAssociated reads the list back and knows the program by the
 * part of the ProgId before its first dot.
 */
#include "services/FormatAssociation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/Exceptions.h"
#include "core/SafeFile.h"
#include "core/Streams.h"
#include "core/StringUtils.h"
#include "model/DiagramFile.h"
#include "model/TemplateObjects.h"
#include "platform/TextEncoding.h"
#include "services/MimeAppsList.h"

namespace vellumix {

const char* const DiagramMimeType = "application/x-vellumix-diagram";
const char* const TemplateMimeType = "application/x-vellumix-template";

namespace {

const char* const DesktopSuffix = ".desktop";
// A cache update that hangs is abandoned; the files themselves are already written.
constexpr int CacheToolTimeoutMilliseconds = 15000;

bool IsIconType(const std::string& Ext) { return Ext == ".ico" || Ext == ".cur" || Ext == ".ani"; }

// Forms the owner part of a ProgId. Associate writes it and IsAssociated compares with it, so both
// must go through here.
std::string WithoutBlanks(const std::string& Text) {
    std::string result;
    for (char c : Text)
        if (c != ' ') result += c;
    return result;
}

// The program's texts are Windows-1252, while desktop entries and MIME packages are written as
// UTF-8.
std::string Utf8(const std::string& Bytes) { return DecodeWindows1252(Bytes).toStdString(); }

// Desktop-entry values hold one line; the escapes are the entry format's own.
std::string DesktopValue(const std::string& Text) {
    std::string result;
    for (char c : Text) {
        if (c == '\n') result += "\\n";
        else if (c == '\r') result += "\\r";
        else if (c == '\t') result += "\\t";
        else if (c == '\\') result += "\\\\";
        else result += c;
    }
    return result;
}

// The signature of the files the program writes, so that a renamed file is still known.
std::string MagicOf(const std::string& MimeType) {
    const uint8_t* signature = nullptr;
    if (MimeType == DiagramMimeType) signature = DiagramSignature;
    else if (MimeType == TemplateMimeType) signature = TemplateSignature;
    if (!signature) return {};
    // The first byte is a control character, which XML text cannot hold, so it is written as an
    // escape for the MIME database to read; the loop adds the other three as they are.
    std::string value = "\\x03";
    for (int i = 1; i < 4; ++i) value += char(signature[i]);
    return "    <magic priority=\"80\">\n      <match type=\"string\" offset=\"0\" value=\"" + value + "\"/>\n    </magic>\n";
}

std::string MimePackageFile(const std::string& MimeType, const std::string& DataFolder) {
    std::string name = MimeType;
    // A slash would make a subfolder: "application/x-vellumix-diagram" becomes
    // "application-x-vellumix-diagram.xml".
    ReplaceChar(name, '/', '-');
    return (DataFolder.empty() ? UserDataFolder() : DataFolder) + "/mime/packages/" + name + ".xml";
}

// True for the program's two types and for the name MimeTypeForExtension makes up when the system
// knows none. Other types are described by the system already. Ext must begin with its dot, which
// is cut off here.
bool OwnsMimePackage(const std::string& Ext, const std::string& MimeType) {
    return MimeType == DiagramMimeType || MimeType == TemplateMimeType ||
           MimeType == "application/x-extension-" + Ext.substr(1);
}

}  // namespace

// Ext must be normalized, as its first character is dropped as the dot. An empty DataFolder means
// the user's own data folder. Gives back the path of the file written.
std::string WriteMimePackage(const std::string& Ext, const std::string& MimeType, const std::string& Description,
                             const std::string& DataFolder) {
    // Without a description the desktop shows what Windows shows: "XYZ File".
    const std::string comment = Description.empty() ? UpperCase(Ext.substr(1)) + " File" : Utf8(Description);
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                             "  <mime-type type=\"" + EscapeXml(MimeType) + "\">\n"
                             "    <comment>" + EscapeXml(comment) + "</comment>\n" +
                             MagicOf(MimeType) +
                             "    <glob pattern=\"*" + EscapeXml(Utf8(Ext)) + "\"/>\n"
                             "  </mime-type>\n"
                             "</mime-info>\n";
    const std::string file = MimePackageFile(MimeType, DataFolder);
    WriteTextFile(file, text);
    return file;
}

// Writes the package without the OwnsMimePackage check that Associate makes, and does not refresh
// the caches.
std::string InstallMimePackage(const std::string& Ext, const std::string& Description,
                               const std::string& DataFolder) {
    const std::string ext = NormalizeExtension(Ext);
    return WriteMimePackage(ext, MimeTypeForExtension(ext), Description, DataFolder);
}

namespace {

// The MIME types an existing desktop entry already opens, so that a shared ProgId keeps
// every type it was given.
std::vector<std::string> ExistingMimeTypes(const std::string& EntryFile) {
    // An entry file that does not exist leaves the stream unreadable, so the loop does not run and
    // the list is empty.
    std::ifstream in(EntryFile, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("MimeType=", 0) == 0) return SplitDesktopList(line.substr(9));
    return {};
}

void WriteDesktopEntry(const std::string& ProgId, const std::string& Title, const std::string& Description,
                       int32_t IconIndex, bool IconType, const std::string& ProgramPath, const std::string& MimeType) {
    const std::string file = UserDataFolder() + "/applications/" + ProgId + DesktopSuffix;
    // The file is written anew as a whole, so the types it already opens are read first and
    // carried over. Types associated without a description share a ProgId when their icon index is
    // the same; each would otherwise push out the one before.
    std::vector<std::string> types = ExistingMimeTypes(file);
    if (std::find(types.begin(), types.end(), MimeType) == types.end()) types.push_back(MimeType);
    std::string typeList;
    for (const std::string& type : types) typeList += type + ";";
    std::string text = "[Desktop Entry]\nType=Application\nName=" + DesktopValue(Utf8(Title)) + "\n";
    if (!Description.empty()) text += "Comment=" + DesktopValue(Utf8(Description)) + "\n";
    // An icon file is its own icon, which file managers draw from the file itself.
    if (IconIndex >= 0 && !IconType) text += "Icon=" + std::string(IconIndex == 0 ? "vellumix" : "vellumix-" + std::to_string(IconIndex)) + "\n";
    // "%f" is where the desktop puts the file to open. It is added after the quoting, which would
    // double its percent sign.
    text += "Exec=" + DesktopExecProgram(ProgramPath) + " %f\n";
    // NoDisplay keeps the entry out of the menus while it can still open files.
    text += "MimeType=" + typeList + "\nNoDisplay=true\nTerminal=false\n";
    WriteTextFile(file, text);
}

void RunCacheTool(const char* Tool, const std::string& Folder) {
    const QString program = QStandardPaths::findExecutable(QString::fromUtf8(Tool));
    // A missing tool or folder is passed over without an error: the cache is a help to the
    // desktop, not part of the association itself.
    if (program.isEmpty() || !QFileInfo(QString::fromStdString(Folder)).isDir()) return;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, {QString::fromStdString(Folder)});
    if (!process.waitForFinished(CacheToolTimeoutMilliseconds)) process.kill();
    // After a kill this gives the process up to a second to end before its object is destroyed.
    process.waitForFinished(1000);
}

}  // namespace

// "PNG" and ".png" both become ".png". An empty text becomes ".", which Associate rejects as too
// short.
std::string NormalizeExtension(const std::string& Ext) {
    std::string result = LowerCase(Ext);
    if (result.empty() || result.front() != '.') result.insert(result.begin(), '.');
    return result;
}

std::string MimeTypeForExtension(const std::string& Ext) {
    const std::string ext = NormalizeExtension(Ext);
    if (ext == ".vlm") return DiagramMimeType;
    if (ext == ".vlt") return TemplateMimeType;
    // Goes by the name alone, so no such file needs to exist.
    const QMimeType known = QMimeDatabase().mimeTypeForFile("file" + DecodeWindows1252(ext), QMimeDatabase::MatchExtension);
    // The default type is what the database answers when it knows nothing better, so it counts as
    // unknown. ".xyz" then becomes "application/x-extension-xyz".
    if (known.isValid() && !known.isDefault()) return known.name().toStdString();
    return "application/x-extension-" + ext.substr(1);
}

// With the title "My App", the value "MyApp.vlm.desktop;" loses its suffix and is cut at the first
// dot, and "MyApp" equals the title without blanks. Only the first entry of the value counts.
// Whatever goes wrong while reading is answered as not associated.
bool IsAssociated(const std::string& Ext, const std::string& Title) {
    try {
        TMimeAppsList list;
        list.LoadFromFile(UserMimeAppsFile());
        const std::optional<std::string> value = list.Value(DefaultApplicationsGroup, MimeTypeForExtension(Ext));
        if (!value) return false;
        const std::vector<std::string> entries = SplitDesktopList(*value);
        std::string progId = entries.empty() ? std::string() : entries.front();
        if (EndsWith(DesktopSuffix, progId)) progId.resize(progId.size() - std::string(DesktopSuffix).size());
        const size_t dot = progId.find('.');
        const std::string owner = dot == std::string::npos ? std::string() : progId.substr(0, dot);
        return owner == WithoutBlanks(Title);
    } catch (...) {
        return false;
    }
}

void Associate(const std::string& Ext, const std::string& Title, const std::string& Description, int32_t IconIndex,
               const std::string& ProgramPath) {
    const std::string ext = NormalizeExtension(Ext);
    const std::string path =
        ProgramPath.empty() ? QCoreApplication::applicationFilePath().toStdString() : ProgramPath;
    // The extension becomes part of file names.
    if (ext.size() < 2 || ext.find_first_of("/\\ ;=", 1) != std::string::npos || ext.find('\0') != std::string::npos)
        throw Exception(FormatMessage("Invalid file extension \"%s\"", ext.c_str()));
    const bool iconType = IsIconType(ext);
    std::string progId;
    if (!Title.empty()) {
        // With the title "My App", ".vlm" gives "MyApp.vlm" when there is a description and
        // "MyApp.3" when there is none and the icon index is 3. Icon types get the extension in
        // either case. An empty title leaves the ProgId empty, which means release from here on.
        progId = WithoutBlanks(Title) + (!Description.empty() || iconType ? ext : "." + std::to_string(IconIndex));
    } else if (iconType) {
        return;
    }
    const std::string mimeType = MimeTypeForExtension(ext);
    if (!progId.empty()) {
        if (OwnsMimePackage(ext, mimeType)) WriteMimePackage(ext, mimeType, Description);
        WriteDesktopEntry(progId, Title, Description, IconIndex, iconType, path, mimeType);
    }
    TMimeAppsList list;
    const std::string listFile = UserMimeAppsFile();
    // The list also holds the choices made for other types, so it is loaded before this one type
    // is changed in it.
    OnFile(listFile, [&] { list.LoadFromFile(listFile); });
    if (progId.empty()) {
        // Only the default goes; what the added associations list for the type stays as it is.
        list.RemoveValue(DefaultApplicationsGroup, mimeType);
    } else {
        const std::string entry = progId + DesktopSuffix;
        list.SetValue(DefaultApplicationsGroup, mimeType, entry + ";");
        std::vector<std::string> added = SplitDesktopList(list.Value(AddedAssociationsGroup, mimeType).value_or(""));
        // Taken out first and then put in front, so that a repeated call does not list the entry
        // twice: "b;a;" with a added again becomes "a;b;".
        added.erase(std::remove(added.begin(), added.end(), entry), added.end());
        added.insert(added.begin(), entry);
        std::string value;
        for (const std::string& item : added) value += item + ";";
        list.SetValue(AddedAssociationsGroup, mimeType, value);
    }
    OnFile(listFile, [&] { list.SaveToFile(listFile); });
    // Comes last, as the tools build their caches from the files written above.
    NotifyAssociationsChanged();
}

// Follows the quoting of the Exec key: a backslash goes before the four characters that keep a
// meaning inside double quotes, and a percent sign is doubled because a single one starts a field
// code such as "%f".
std::string QuoteExecArgument(const std::string& Argument) {
    std::string quoted = "\"";
    for (char c : Argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

// The two layers must stay in this order, since a reader undoes the escapes of the value first and
// the quoting after. A "$" in the path becomes "\$" by the quoting and "\\$" in the file.
std::string DesktopExecProgram(const std::string& ProgramPath) { return DesktopValue(QuoteExecArgument(ProgramPath)); }

// Goes through the text once, character by character, so the ampersands it writes are not escaped
// again.
std::string EscapeXml(const std::string& Text) {
    std::string result;
    for (char c : Text) {
        switch (c) {
            case '&': result += "&amp;"; break;
            case '<': result += "&lt;"; break;
            case '>': result += "&gt;"; break;
            case '"': result += "&quot;"; break;
            case '\'': result += "&apos;"; break;
            default: result += c;
        }
    }
    return result;
}

void WriteTextFile(const std::string& FileName, const std::string& Text) {
    // The folders below the user's data folder may not exist before the first association.
    QDir().mkpath(QFileInfo(QString::fromStdString(FileName)).absolutePath());
    WriteFileSafely(FileName, [&Text](TBaseStream& Stream) { Stream.Write(Text.data(), int32_t(Text.size())); });
}

void NotifyAssociationsChanged() {
    const std::string data = UserDataFolder();
    // The tool takes the folder above "packages", where MimePackageFile puts its files.
    RunCacheTool("update-mime-database", data + "/mime");
    RunCacheTool("update-desktop-database", data + "/applications");
}

}  // namespace vellumix
