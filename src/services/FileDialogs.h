#pragma once
// The desktop's open and save dialogs, set up from the program's path, filter and
// options, and the path read back from them.
#include <QFileDialog>
#include <memory>
#include <string>

#include "services/DialogTypes.h"

namespace vellumix {

// Sets an open dialog up from the program's path, filter and options.
void SetUpOpenFileDialog(QFileDialog& Dialog, const std::string& Path, const std::string& Filter,
                         TFileDialogOptions Options);
std::unique_ptr<QFileDialog> CreateOpenFileDialog(const std::string& Path, const std::string& Filter,
                                                  TFileDialogOptions Options);
// Preselects the name and the filter entry of the name's extension (else of Start's);
// the default suffix follows the selected entry.
std::unique_ptr<QFileDialog> CreateSaveFileDialog(const std::string& Path, const std::string& Filter,
                                                  TFileDialogOptions Options, const TSaveDialogStart& Start = {});

// The chosen file, or every chosen file one a line.
std::string OpenFileDialogResult(const QFileDialog& Dialog);
// The chosen name, with the selected entry's extension when it was typed without one.
std::string SaveFileDialogResult(const QFileDialog& Dialog, const std::string& Path, const std::string& Filter);

}  // namespace vellumix
