#include "services/DialogTypes.h"

namespace vellumix {

namespace {
std::string& Title() {
    static std::string title = "Vellumix";
    return title;
}
}  // namespace

const char* MsgDlgCaption(TMsgDlgType Kind) {
    switch (Kind) {
    case TMsgDlgType::mtWarning: return "Warning";
    case TMsgDlgType::mtError: return "Error";
    case TMsgDlgType::mtInformation: return "Information";
    case TMsgDlgType::mtConfirmation: return "Confirm";
    case TMsgDlgType::mtCustom: break;
    }
    return ApplicationTitle().c_str();
}

const char* MsgDlgButtonCaption(TMsgDlgBtn Button) {
    static const char* const Captions[MsgDlgBtnCount] = {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry",
                                                          "&Ignore", "&All", "N&o to All", "Yes to &All", "&Help"};
    return Captions[int(Button)];
}

TModalResult MsgDlgButtonResult(TMsgDlgBtn Button) {
    static const TModalResult Results[MsgDlgBtnCount] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry,
                                                          mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};
    return Results[int(Button)];
}

const std::string& ApplicationTitle() { return Title(); }

void SetApplicationTitle(const std::string& FTitle) { Title() = FTitle; }

}  // namespace vellumix
