#pragma once
// Drives the real main window: dialogs answered through a scripted stand-in, files in a
// temporary folder, one idle turn of the event loop at a time.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/EditorDialogs.h"
#include "services/ProgramSetup.h"
#include "services/ProgramSetupRegistry.h"
#include "support/ScriptedDialogs.h"
#include "editor/MainForm.h"
#include "expression/widgets/NumberInputForm.h"
#include "expression/widgets/ValueEdit.h"
#include <QLabel>
#include <QPushButton>
#include "core/MemStream.h"
#include "model/Document.h"

namespace vellumix {

// The program's questions and file dialogs answered from a script (see
// support/ScriptedDialogs.h); this one also keeps where each save dialog started, and
// records error reports instead of needing an answer for each.
class TEditorScript : public testing::TScriptedDialogs {
public:
    std::vector<std::string> SaveProposals;
    std::vector<std::string> SaveFilters;
    std::vector<TSaveDialogStart> SaveStarts;

    void ChooseFile(const std::string& Path) { TextAnswers.push_back({true, Path}); }
    void Cancel() { TextAnswers.push_back({false, ""}); }
    void Type(const std::string& Text) { TextAnswers.push_back({true, Text}); }
    void Answer(TModalResult Result) { MessageAnswers.push_back(Result); }

    TModalResult MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons, int32_t Help,
                            int32_t Left, int32_t Top) override {
        if (Kind == TMsgDlgType::mtError) {
            Asked.push_back({Text, Kind, Buttons, {}});
            return mrOk;
        }
        return TScriptedDialogs::MessageDlg(Text, Kind, Buttons, Help, Left, Top);
    }
    bool SaveFileDialog(std::string& Path, const std::string& Filter, TFileDialogOptions Options,
                        const TSaveDialogStart& Start) override {
        SaveProposals.push_back(Path);
        SaveFilters.push_back(Filter);
        SaveStarts.push_back(Start);
        return TScriptedDialogs::SaveFileDialog(Path, Filter, Options, Start);
    }
    std::vector<std::string> Of(TMsgDlgType Kind) const {
        std::vector<std::string> texts;
        for (const auto& asked : Asked)
            if (asked.Kind == Kind) texts.push_back(asked.Text);
        return texts;
    }
    std::vector<std::string> Questions() const { return Of(TMsgDlgType::mtConfirmation); }
    std::vector<std::string> Errors() const { return Of(TMsgDlgType::mtError); }
};

// Answers the number input dialog through its real widgets whenever it shows: each entry
// is the text typed, then OK; null presses Cancel. Any other modal window fails the test.
class TNumberAnswers {
public:
    // Each dialog answered: its prompt and the text it showed before the answer.
    std::vector<std::pair<std::string, std::string>> Shown;

    explicit TNumberAnswers(std::deque<const char*> Texts) : Texts(std::move(Texts)) {
        QObject::connect(&Poll, &QTimer::timeout, [this] { Answer(); });
        Poll.start(0);
    }
    // Each dialog answered: its caption, then its prompt.
    std::vector<std::pair<std::string, std::string>> Asked;

private:
    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        auto* form = dynamic_cast<TNumberInputForm*>(modal);
        if (!form || Texts.empty()) {
            ADD_FAILURE() << "unexpected window: " << modal->windowTitle().toStdString();
            if (auto* dialog = dynamic_cast<QDialog*>(modal)) dialog->reject();
            return;
        }
        const char* text = Texts.front();
        Texts.pop_front();
        Shown.emplace_back(form->PromptLabel()->text().toStdString(), form->Edit()->text().toStdString());
        Asked.emplace_back(form->windowTitle().toStdString(), form->PromptLabel()->text().toStdString());
        if (!text) {
            form->CancelButton()->click();
            return;
        }
        form->Edit()->selectAll();
        form->Edit()->insert(QString::fromUtf8(text));
        form->OKButton()->click();
    }
    std::deque<const char*> Texts;
    QTimer Poll;
};

// The editor's own dialogs, other programs and web pages.
class TScriptedDesktop : public TEditorDialogs {
public:
    std::vector<std::string> Executed;  // object names of the dialogs run
    std::function<bool(QWidget&)> OnExecute;
    std::vector<std::pair<std::string, std::vector<std::string>>> Started;
    std::vector<std::string> Urls;

    bool Execute(QWidget& Dialog) override {
        Executed.push_back(Dialog.objectName().toStdString());
        return OnExecute ? OnExecute(Dialog) : false;
    }
    // Plays the started program; without it every program starts and does nothing.
    std::function<bool(const std::string& Program, const std::vector<std::string>& Arguments)> OnStartProgram;
    bool StartProgram(const std::string& Program, const std::vector<std::string>& Arguments) override {
        Started.emplace_back(Program, Arguments);
        return OnStartProgram ? OnStartProgram(Program, Arguments) : true;
    }
    bool OpenUrl(const std::string& Url) override {
        Urls.push_back(Url);
        return true;
    }
    // Plays the desktop's opener of files; without it every file is shown.
    std::vector<std::string> Files;
    std::function<bool(std::function<void()> OnNotShown)> OnOpenFile;
    bool OpenFile(const std::string& Path, std::function<void()> OnNotShown) override {
        Files.push_back(Path);
        return OnOpenFile ? OnOpenFile(std::move(OnNotShown)) : true;
    }
    // Each colour dialog takes the next answer (none cancels) and records where it started.
    std::deque<std::optional<uint32_t>> ColorAnswers;
    std::vector<uint32_t> ColorStarts;
    bool ChooseColor(uint32_t& Color) override {
        ColorStarts.push_back(Color);
        if (ColorAnswers.empty()) throw std::logic_error("unexpected colour dialog");
        const std::optional<uint32_t> answer = ColorAnswers.front();
        ColorAnswers.pop_front();
        if (answer) Color = *answer;
        return answer.has_value();
    }
    // Each font dialog takes the next answer (none cancels) and records where it started
    // and the sizes it allowed.
    std::deque<std::optional<TFont>> FontAnswers;
    std::vector<TFont> FontStarts;
    std::vector<std::pair<int32_t, int32_t>> FontSizeRanges;
    bool ChooseFont(TFont& Font, int32_t MinSize, int32_t MaxSize) override {
        FontStarts.push_back(Font);
        FontSizeRanges.emplace_back(MinSize, MaxSize);
        if (FontAnswers.empty()) throw std::logic_error("unexpected font dialog");
        const std::optional<TFont> answer = FontAnswers.front();
        FontAnswers.pop_front();
        if (answer) Font = *answer;
        return answer.has_value();
    }
};

// The record Object writes, as bytes: equal bytes, equal content.
inline std::string SavedBytes(const TStreamClass& Object) {
    TMemStream stream;
    Object.SaveToStream(stream);
    std::string bytes(size_t(stream.Size()), '\0');
    stream.Seek(0);
    stream.Read(bytes.data(), stream.Size());
    return bytes;
}

// One turn of the event loop that ends waiting for events, which is when idle work runs.
inline void IdleTurn() {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
}

class EditorTest : public ::testing::Test {
public:
    QTemporaryDir Temp;
    TScriptedDesktop Desktop;
    std::unique_ptr<TMainForm> Form;

    // The store of this test's own key, in place of the program's.
    TProgramSetup& Settings() { return *ProgramSetup(); }
    TEditorScript& Script() { return *CurrentScript; }
    // Fresh answers and a fresh desktop, as for a new run of the program.
    void ResetScripts() {
        auto script = std::make_unique<TEditorScript>();
        CurrentScript = script.get();
        std::unique_ptr<TDialogs> previous = SetDialogs(std::move(script));
        if (!PreviousDialogs) PreviousDialogs = std::move(previous);
        Desktop = TScriptedDesktop();
    }

    void SetUp() override {
        ASSERT_TRUE(Temp.isValid());
        const std::string key = std::string("Software\\VellumixTests\\") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        SetProgramSetup(std::make_unique<TProgramSetupRegistry>(key, false));
        ResetScripts();
    }
    void TearDown() override {
        Form.reset();
        SetDialogs(std::move(PreviousDialogs));
        SetProgramSetup(nullptr);
    }

    std::string Path(const std::string& Name) const { return (Temp.path() + "/" + QString::fromStdString(Name)).toStdString(); }

    // A diagram of one default page titled Title, saved under Name.
    std::string WriteDiagram(const std::string& Name, const std::string& Title = "First page") {
        TDiagramContainer document;
        document.NewDocument();
        document[0]->Title = Title;
        const std::string path = Path(Name);
        QDir().mkpath(QString::fromStdString(path).section('/', 0, -2));
        document.SaveToFile(path);
        return path;
    }

    TMainForm& Start(std::vector<std::string> Arguments = {}) {
        Form = std::make_unique<TMainForm>(Desktop, std::move(Arguments));
        // The program folder holds no user's guide and no Glyphport unless a test puts one there.
        Form->ProgramFolder = Path("program/");
        Form->PluginFolder = Path("program/");
        Form->show();
        IdleTurn();
        return *Form;
    }

    // Files dragged from a file manager and let go over the window.
    void DropFiles(const std::vector<std::string>& Paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : Paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form.get(), &enter);
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form.get(), &drop);
        IdleTurn();
    }

    // What the user sees in the title bar.
    // As the desktop shows it: the unsaved-changes mark in place of "[*]".
    std::string Title() const {
        return Form->windowTitle().replace("[*]", Form->isWindowModified() ? "*" : "").toStdString();
    }

private:
    TEditorScript* CurrentScript = nullptr;
    std::unique_ptr<TDialogs> PreviousDialogs;
};

}  // namespace vellumix
