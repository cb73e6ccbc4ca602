#pragma once
// What the editor does beyond the program's questions and file dialogs (services/Dialogs):
// running its own dialogs, starting other programs and opening files or web pages in the
// desktop's programs. Tests replace it to answer in place of the user.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Graphics.h"

class QWidget;

namespace vellumix {

class TEditorDialogs {
public:
    virtual ~TEditorDialogs() = default;
    // Runs a dialog built by the caller; true when it was accepted.
    virtual bool Execute(QWidget& Dialog) = 0;
    // Another program with an argument list, never through a shell; false when it could
    // not start.
    virtual bool StartProgram(const std::string& Program, const std::vector<std::string>& Arguments) = 0;
    // A file or web address in the desktop's program for it.
    virtual bool OpenUrl(const std::string& Url) = 0;
    // A local file in the desktop's program for it, without waiting for that program;
    // false when the desktop's opener could not start. OnNotShown runs later, from the
    // event loop, when the opener ends without having shown the file (no program for it,
    // as on a desktop without a browser); it may raise, and the error is shown.
    virtual bool OpenFile(const std::string& Path, std::function<void()> OnNotShown) = 0;
    // The colour dialog starting at Color (0x00BBGGRR); true and the chosen colour on OK.
    // Its custom colours last while the program runs.
    virtual bool ChooseColor(uint32_t& Color) = 0;
    // The font dialog starting at Font, sizes limited to MinSize..MaxSize points and no
    // effects; true and the chosen font on OK.
    virtual bool ChooseFont(TFont& Font, int32_t MinSize, int32_t MaxSize) = 0;
};

class TQtEditorDialogs : public TEditorDialogs {
public:
    bool Execute(QWidget& Dialog) override;
    bool StartProgram(const std::string& Program, const std::vector<std::string>& Arguments) override;
    bool OpenUrl(const std::string& Url) override;
    bool OpenFile(const std::string& Path, std::function<void()> OnNotShown) override;
    bool ChooseColor(uint32_t& Color) override;
    bool ChooseFont(TFont& Font, int32_t MinSize, int32_t MaxSize) override;
};

// Says no to everything and shows nothing: for windows driven without a user, such as the
// screenshot tour and the benchmarks.
class TRefusingEditorDialogs : public TEditorDialogs {
public:
    bool Execute(QWidget&) override { return false; }
    bool StartProgram(const std::string&, const std::vector<std::string>&) override { return false; }
    bool OpenUrl(const std::string&) override { return false; }
    bool OpenFile(const std::string&, std::function<void()>) override { return false; }
    bool ChooseColor(uint32_t&) override { return false; }
    bool ChooseFont(TFont&, int32_t, int32_t) override { return false; }
};

}  // namespace vellumix
