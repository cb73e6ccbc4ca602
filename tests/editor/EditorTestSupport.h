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
#include <string>
#include <vector>

#include "editor/EditorDialogs.h"
#include "editor/EditorSettings.h"
#include "editor/MainForm.h"
#include "model/Document.h"

namespace vellumix {

// Every question is answered from the queues; an unexpected question fails the test and
// is cancelled.
class TScriptedDialogs : public TEditorDialogs {
public:
    std::deque<TAnswer> Answers;
    std::vector<std::string> Questions;
    std::deque<std::optional<std::string>> OpenPaths;  // nullopt: the user cancels
    std::deque<std::optional<std::string>> SavePaths;
    std::vector<std::string> SaveProposals;            // the path each save dialog started at
    std::vector<std::string> SaveFilters;
    std::deque<std::optional<int>> Numbers;
    std::vector<std::string> Errors;
    std::vector<std::string> Executed;  // object names of the dialogs run
    std::function<bool(QWidget&)> OnExecute;
    std::vector<std::pair<std::string, std::vector<std::string>>> Started;
    std::vector<std::string> Urls;

    TAnswer Confirm(const std::string& Text, bool WithCancel) override {
        Questions.push_back(Text);
        if (Answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << Text;
            return WithCancel ? TAnswer::Cancel : TAnswer::No;
        }
        const TAnswer answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void ShowError(const std::string& Message) override { Errors.push_back(Message); }
    void ShowInformation(const std::string& Message) override { Errors.push_back(Message); }
    bool OpenFile(std::string& Path, const std::string&, const std::string&) override { return Take(OpenPaths, Path); }
    bool SaveFile(std::string& Path, const std::string& Filter, const std::string&) override {
        SaveProposals.push_back(Path);
        SaveFilters.push_back(Filter);
        return Take(SavePaths, Path);
    }
    bool InputInteger(const std::string&, const std::string&, int& Value, int Min, int Max) override {
        if (Numbers.empty()) {
            ADD_FAILURE() << "unexpected number input";
            return false;
        }
        const std::optional<int> answer = Numbers.front();
        Numbers.pop_front();
        if (!answer) return false;
        EXPECT_GE(*answer, Min);
        EXPECT_LE(*answer, Max);
        Value = *answer;
        return true;
    }
    bool Execute(QWidget& Dialog) override {
        Executed.push_back(Dialog.objectName().toStdString());
        return OnExecute ? OnExecute(Dialog) : false;
    }
    bool StartProgram(const std::string& Program, const std::vector<std::string>& Arguments) override {
        Started.emplace_back(Program, Arguments);
        return true;
    }
    bool OpenUrl(const std::string& Url) override {
        Urls.push_back(Url);
        return true;
    }

private:
    template <typename T>
    static bool Take(std::deque<std::optional<T>>& Queue, T& Value) {
        if (Queue.empty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return false;
        }
        const std::optional<T> answer = Queue.front();
        Queue.pop_front();
        if (!answer) return false;
        Value = *answer;
        return true;
    }
};

// One turn of the event loop that ends waiting for events, which is when idle work runs.
inline void IdleTurn() {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
}

class EditorTest : public testing::Test {
public:
    QTemporaryDir Temp;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TFileEditorSettings> Settings;
    std::unique_ptr<TMainForm> Form;

    void SetUp() override {
        ASSERT_TRUE(Temp.isValid());
        const std::string key = std::string("Test/") + testing::UnitTest::GetInstance()->current_test_info()->name();
        Settings = std::make_unique<TFileEditorSettings>(key);
    }
    void TearDown() override {
        if (Form) {
            Form->setAttribute(Qt::WA_DeleteOnClose, false);
            Form.reset();
        }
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
        Form = std::make_unique<TMainForm>(*Settings, Dialogs, std::move(Arguments));
        // The program folder holds no user's guide unless a test puts one there.
        Form->ProgramFolder = Path("program/");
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
    std::string Title() const { return Form->windowTitle().toStdString(); }
    void Trigger(const char* Action) {
        Form->Action(Action)->trigger();
        IdleTurn();
    }
};

}  // namespace vellumix
