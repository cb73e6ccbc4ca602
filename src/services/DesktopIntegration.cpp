/*
 * Builds the texts and pictures of the desktop install and writes them below a data folder.
 * WriteDesktopFiles does the work and collects the names of the files; InstallDesktopIntegration
 * runs it on the user's own folder and then announces the change. The same MIME type constants
 * feed the entries and the icon names, which keeps the two in step.
 */
#include "services/DesktopIntegration.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include "services/ApplicationIcon.h"
#include "services/FormatAssociation.h"
#include "services/MimeAppsList.h"

namespace vellumix {

const char* const DesktopEntryName = "vellumix.desktop";

namespace {

// A theme icon's name cannot hold a '/', so desktops look for the type with '-' instead:
// "image/png" becomes "image-png".
std::string MimeIconName(const char* MimeType) {
    std::string name = MimeType;
    for (char& c : name)
        if (c == '/') c = '-';
    return name;
}

// The picture is encoded in memory first, so that it goes to disk through the same WriteTextFile
// as the entries; the string carries the PNG's zero bytes along.
void WritePng(const std::string& FileName, const QImage& Image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, "PNG");
    WriteTextFile(FileName, bytes.toStdString());
}

}  // namespace

// %f stands for a single file, so opening several at once starts the program once for each.
std::string ApplicationDesktopEntry(const std::string& ProgramPath) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Vellumix\n"
           "GenericName=Diagram Editor\n"
           "Comment=Draw diagrams, flowcharts and connected shapes\n"
           "Icon=vellumix\n"
           "Exec=" + DesktopExecProgram(ProgramPath) + " %f\n"
           "MimeType=" + std::string(DiagramMimeType) + ";" + TemplateMimeType + ";\n"
           "Categories=Graphics;VectorGraphics;Office;Chart;\n"
           "Terminal=false\n";
}

// The caller fills in the size for %s, the diagram for %i and the picture to write for %o. TryExec
// takes the plain path, while Exec is a command line and needs the program in DesktopExecProgram's
// form. Template palettes are not listed, so this entry gives them no previews.
std::string ThumbnailerEntry(const std::string& ProgramPath) {
    return "[Thumbnailer Entry]\n"
           "TryExec=" + ProgramPath + "\n"
           "Exec=" + DesktopExecProgram(ProgramPath) + " --thumbnail %s %i %o\n"
           "MimeType=" + std::string(DiagramMimeType) + ";\n";
}

std::vector<std::string> InstallDesktopIntegration(const std::string& ProgramPath) {
    std::vector<std::string> written = WriteDesktopFiles(UserDataFolder(), ProgramPath);
    // Comes last, so that whatever reacts to it finds the files in place.
    NotifyAssociationsChanged();
    return written;
}

std::vector<std::string> WriteDesktopFiles(const std::string& DataFolder, const std::string& ProgramPath) {
    std::vector<std::string> written;
    const auto write = [&written](const std::string& FileName, const std::string& Text) {
        WriteTextFile(FileName, Text);
        written.push_back(FileName);
    };
    // Three icons in each of eight sizes make 24 files; at size 48 the program's own is
    // icons/hicolor/48x48/apps/vellumix.png.
    for (int size : IconSizes) {
        const std::string folder = DataFolder + "/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size);
        const struct {
            std::string File;
            TIconKind Kind;
        } icons[] = {
            {folder + "/apps/vellumix.png", TIconKind::Application},
            {folder + "/mimetypes/" + MimeIconName(DiagramMimeType) + ".png", TIconKind::Diagram},
            {folder + "/mimetypes/" + MimeIconName(TemplateMimeType) + ".png", TIconKind::TemplatePalette},
        };
        for (const auto& icon : icons) {
            WritePng(icon.File, DrawApplicationIcon(size, icon.Kind));
            written.push_back(icon.File);
        }
    }
    write(DataFolder + "/applications/" + DesktopEntryName, ApplicationDesktopEntry(ProgramPath));
    write(DataFolder + "/thumbnailers/vellumix.thumbnailer", ThumbnailerEntry(ProgramPath));
    written.push_back(InstallMimePackage(".vlm", "Diagram", DataFolder));
    written.push_back(InstallMimePackage(".vlt", "Diagram template palette", DataFolder));
    return written;
}

}  // namespace vellumix
