#pragma once
// File-format associations on the freedesktop platform. A program identifier (ProgId,
// "Vellumix.vlm" or "Vellumix.0") becomes the desktop entry ProgId + ".desktop" in
// $XDG_DATA_HOME/applications; an extension's association is the default application of
// its MIME type in $XDG_CONFIG_HOME/mimeapps.list; a type's description is the comment of
// its MIME package in $XDG_DATA_HOME/mime/packages. Texts are Windows-1252 bytes.
#include <cstdint>
#include <string>

namespace vellumix {

extern const char* const DiagramMimeType;   // "application/x-vellumix-diagram"
extern const char* const TemplateMimeType;  // "application/x-vellumix-template"

// Lower case with a leading dot.
std::string NormalizeExtension(const std::string& Ext);
// The MIME type of files with Ext: ours for .vlm and .vlt, the one the system's database
// knows, or "application/x-extension-" + the extension without its dot.
std::string MimeTypeForExtension(const std::string& Ext);

// True when the default application of Ext's MIME type is a desktop entry whose ProgId
// part before the first "." is Title without blanks. Never fails: every error is false.
bool IsAssociated(const std::string& Ext, const std::string& Title);

// Makes the program open Ext: writes the MIME package (when the type is ours or unknown
// to the system), the desktop entry of the ProgId and the default in mimeapps.list, then
// updates the desktop's caches. An empty Title releases Ext (icon types are left alone).
// An empty ProgramPath means the running program. Write errors are raised as EInOutError.
void Associate(const std::string& Ext, const std::string& Title, const std::string& Description = "",
               int32_t IconIndex = 0, const std::string& ProgramPath = "");

// Writes the MIME package of Ext's type (with its glob, its description as comment, and
// for the program's own types the files' signature) under DataFolder's mime/packages, the
// user's data folder when it is empty; gives back the file written.
std::string InstallMimePackage(const std::string& Ext, const std::string& Description,
                               const std::string& DataFolder = "");
std::string WriteMimePackage(const std::string& Ext, const std::string& MimeType, const std::string& Description,
                             const std::string& DataFolder = "");

// One argument of an Exec line, quoted as desktop entries require.
std::string QuoteExecArgument(const std::string& Argument);
// The program as the first word of an Exec value (quoted, then escaped as values are).
std::string DesktopExecProgram(const std::string& ProgramPath);
// Text with &, <, > and quotes escaped for XML.
std::string EscapeXml(const std::string& Text);
// Writes Text (UTF-8) to FileName, creating its folder; replaces the file as a whole.
void WriteTextFile(const std::string& FileName, const std::string& Text);
// Rebuilds the desktop's MIME and desktop-entry caches under the user's data folder with
// the tools that are installed; missing tools are no error.
void NotifyAssociationsChanged();

}  // namespace vellumix
