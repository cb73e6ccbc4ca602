#pragma once
// Kinds, buttons and results of the program's message dialogs.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace vellumix {

enum class TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// In the order the buttons are laid out, left to right.
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
constexpr int32_t MsgDlgBtnCount = 11;

class TMsgDlgButtons {
public:
    TMsgDlgButtons() = default;
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> Buttons) {
        for (TMsgDlgBtn button : Buttons) Bits |= Bit(button);
    }
    bool Has(TMsgDlgBtn Button) const { return (Bits & Bit(Button)) != 0; }
    bool Empty() const { return Bits == 0; }
    TMsgDlgButtons& operator+=(TMsgDlgBtn Button) {
        Bits |= Bit(Button);
        return *this;
    }
    bool operator==(const TMsgDlgButtons&) const = default;

private:
    static uint32_t Bit(TMsgDlgBtn Button) { return 1u << int(Button); }
    uint32_t Bits = 0;
};

// What a modal dialog answers; mrNone while no button closed it.
enum TModalResult : int32_t {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10
};

// Options of the open and save dialogs.
enum TFileDialogOption : uint32_t {
    ofAllowMultiSelect = 1,  // the path receives every chosen name, one a line
    ofOverwritePrompt = 2,   // saving over an existing file asks first
    ofFileMustExist = 4,     // only existing files can be opened
};
using TFileDialogOptions = uint32_t;

// How a save dialog starts beyond its path and filter.
struct TSaveDialogStart {
    // Empty: the desktop's own title.
    std::string Title;
    // Chooses the filter entry when the path names no file, or one without an extension.
    std::string DefaultExtension;
};

const char* MsgDlgCaption(TMsgDlgType Kind);  // "Custom" gives the application title
const char* MsgDlgButtonCaption(TMsgDlgBtn Button);
TModalResult MsgDlgButtonResult(TMsgDlgBtn Button);  // mrNone for Help, which does not close

// The title the program shows in its windows ("Vellumix").
const std::string& ApplicationTitle();
void SetApplicationTitle(const std::string& Title);

}  // namespace vellumix
