#pragma once
// Answers the program's questions from a script instead of a user, and records what was
// asked. Install it with a TDialogsScope for the length of a test.
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "services/Dialogs.h"

namespace vellumix::testing {

struct TAskedQuestion {
    std::string Text;  // the message, or the prompt of an input query
    TMsgDlgType Kind = TMsgDlgType::mtCustom;
    TMsgDlgButtons Buttons;
    std::vector<std::string> Captions;
    bool PictureDialog = false;  // the open dialog with the picture preview was asked
};

class TScriptedDialogs : public TDialogs {
public:
    // Answers in the order they are consumed; a question nobody scripted fails the test
    // by throwing.
    std::deque<int32_t> MessageAnswers;
    std::deque<std::pair<bool, std::string>> TextAnswers;  // input queries and file dialogs
    std::vector<TAskedQuestion> Asked;

    TModalResult MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons, int32_t,
                            int32_t, int32_t) override {
        Asked.push_back({Text, Kind, Buttons, {}});
        return TModalResult(NextMessageAnswer());
    }
    int32_t MessageDlgButtons(const std::string& Text, TMsgDlgType Kind, const std::vector<std::string>& Captions,
                              int32_t) override {
        Asked.push_back({Text, Kind, {}, Captions});
        return NextMessageAnswer();
    }
    bool InputQuery(const std::string&, const std::string& Prompt, std::string& Text, bool, int32_t) override {
        Asked.push_back({Prompt, TMsgDlgType::mtCustom, {}, {}});
        return NextTextAnswer(Text);
    }
    bool OpenFileDialog(std::string& Path, const std::string& Filter, TFileDialogOptions) override {
        Asked.push_back({Filter, TMsgDlgType::mtCustom, {}, {}});
        return NextTextAnswer(Path);
    }
    bool PictureOpenDialog(std::string& Path, const std::string& Filter, TFileDialogOptions) override {
        Asked.push_back({Filter, TMsgDlgType::mtCustom, {}, {}, true});
        return NextTextAnswer(Path);
    }
    bool SaveFileDialog(std::string& Path, const std::string& Filter, TFileDialogOptions,
                        const TSaveDialogStart&) override {
        Asked.push_back({Filter, TMsgDlgType::mtCustom, {}, {}});
        return NextTextAnswer(Path);
    }

private:
    int32_t NextMessageAnswer() {
        if (MessageAnswers.empty()) throw std::logic_error("unexpected question: " + Asked.back().Text);
        const int32_t answer = MessageAnswers.front();
        MessageAnswers.pop_front();
        return answer;
    }
    bool NextTextAnswer(std::string& Text) {
        if (TextAnswers.empty()) throw std::logic_error("unexpected question: " + Asked.back().Text);
        auto [accepted, text] = TextAnswers.front();
        TextAnswers.pop_front();
        if (accepted) Text = text;
        return accepted;
    }
};

// Puts scripted dialogs in force and restores the previous ones when it ends.
class TDialogsScope {
public:
    TDialogsScope() {
        auto dialogs = std::make_unique<TScriptedDialogs>();
        Script = dialogs.get();
        Previous = SetDialogs(std::move(dialogs));
    }
    ~TDialogsScope() { SetDialogs(std::move(Previous)); }
    TDialogsScope(const TDialogsScope&) = delete;
    TDialogsScope& operator=(const TDialogsScope&) = delete;

    TScriptedDialogs& operator*() const { return *Script; }
    TScriptedDialogs* operator->() const { return Script; }

private:
    TScriptedDialogs* Script;
    std::unique_ptr<TDialogs> Previous;
};

}  // namespace vellumix::testing
