/*
 * Maps the kinds and buttons of message dialogs to captions and results, and holds the application
 * title, which doubles as the caption of custom dialogs. The button tables are indexed by the
 * enum's value. The title is one static string that SetApplicationTitle replaces.
 */
#include "services/DialogTypes.h"

#include "services/ResourceStrings.h"

namespace vellumix {

namespace {
std::string& Title() {
    static std::string title = "Vellumix";
    return title;
}
}  // namespace

const char* MsgDlgCaption(TMsgDlgType Kind) {
    switch (Kind) {
    case TMsgDlgType::mtWarning: return LoadResString(SMsgDlgWarning).c_str();
    case TMsgDlgType::mtError: return LoadResString(SMsgDlgError).c_str();
    case TMsgDlgType::mtInformation: return LoadResString(SMsgDlgInformation).c_str();
    case TMsgDlgType::mtConfirmation: return LoadResString(SMsgDlgConfirm).c_str();
    case TMsgDlgType::mtCustom: break;
    }
    // The pointer leads into the title string itself, so it must not be kept across a call of
    // SetApplicationTitle.
    return ApplicationTitle().c_str();
}

const char* MsgDlgButtonCaption(TMsgDlgBtn Button) {
    // Follows the order of TMsgDlgBtn: mbOK is 2 and finds SMsgDlgOK. A new button needs its entry
    // at the same place here and in Results.
    static const TStringID Captions[MsgDlgBtnCount] = {SMsgDlgYes,   SMsgDlgNo,  SMsgDlgOK,      SMsgDlgCancel,
                                                        SMsgDlgAbort, SMsgDlgRetry, SMsgDlgIgnore, SMsgDlgAll,
                                                        SMsgDlgNoToAll, SMsgDlgYesToAll, SMsgDlgHelp};
    return LoadResString(Captions[int(Button)]).c_str();
}

TModalResult MsgDlgButtonResult(TMsgDlgBtn Button) {
    // Ordered by button, not by result number: mbOK, at index 2, gives mrOk, which is 1.
    static const TModalResult Results[MsgDlgBtnCount] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry,
                                                          mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};
    return Results[int(Button)];
}

const std::string& ApplicationTitle() { return Title(); }

void SetApplicationTitle(const std::string& FTitle) { Title() = FTitle; }

}  // namespace vellumix
