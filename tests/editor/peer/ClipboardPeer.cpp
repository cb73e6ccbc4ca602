// A second running copy of the editor for the clipboard tests between processes, on the
// display the test gives it:
//   clipboard_peer copy DIAGRAM INDEX...  opens DIAGRAM, copies those objects of its first
//                                         layer (the last one active), says "copied" and
//                                         keeps the clipboard until its input closes
//   clipboard_peer paste OUT              pastes into a new diagram and saves it as OUT
//   clipboard_peer fetch MIME OUT         writes the clipboard's bytes of MIME into OUT
// Error messages go to standard error, and the exit status is then 1.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "imaging/PNGGraphic.h"
#include "objects/ObjectClassRegistration.h"
#include "services/ProgramSetupRegistry.h"
#include "support/ScriptedDialogs.h"

using namespace vellumix;

namespace {

// Longest a copying peer waits for the test to finish with it.
constexpr int ServeMilliseconds = 120000;

class TPeerDialogs : public testing::TScriptedDialogs {
public:
    int Errors = 0;
    // Errors are reported; the question at closing is answered "No": the pasted diagram
    // is saved before.
    TModalResult MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons, int32_t, int32_t,
                            int32_t) override {
        if (Kind != TMsgDlgType::mtError) return mrNo;
        std::fprintf(stderr, "%s\n", Text.c_str());
        ++Errors;
        return mrOk;
    }
};

int Copy(TMainForm& Form, char** Indices, int Count) {
    TDiagramLayer& layer = Form.GetActiveLayer();
    layer.DeselectAll();
    TBaseObject* last = nullptr;
    for (int i = 0; i < Count; ++i) {
        const int index = std::atoi(Indices[i]);
        if (index < 0 || index >= layer.Count()) return 2;
        last = layer[index];
        last->Selected = true;
    }
    Form.SetActiveObject(last);
    Form.Action("CopyAction")->trigger();
    std::printf("copied\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QApplication::quit();
        }
    });
    QTimer::singleShot(ServeMilliseconds, [] { QApplication::quit(); });
    return QApplication::exec();
}

int Fetch(const QString& Mime, const QString& Out) {
    const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(Mime);
    QFile file(Out);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly)) return 1;
    return file.write(bytes) == bytes.size() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string mode = argv[1];
    QTemporaryDir settings;
    setenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    RegisterAllObjectClasses();
    RegisterPNGGraphics();
    if (mode == "fetch") return argc == 4 ? Fetch(argv[2], argv[3]) : 2;

    SetProgramSetup(std::make_unique<TProgramSetupRegistry>("Software\\VellumixTests\\ClipboardPeer", false));
    auto dialogs = std::make_unique<TPeerDialogs>();
    TPeerDialogs& reported = *dialogs;
    SetDialogs(std::move(dialogs));
    TRefusingEditorDialogs desktop;
    std::vector<std::string> arguments;
    if (mode == "copy") arguments.push_back(argv[2]);
    int status = 0;
    {
        TMainForm form(desktop, arguments);
        form.show();
        QApplication::processEvents();
        if (mode == "copy") {
            status = Copy(form, argv + 3, argc - 3);
        } else if (mode == "paste") {
            form.Action("PasteAction")->trigger();
            form.Document.SaveToFile(argv[2]);
        } else {
            status = 2;
        }
        form.close();
    }
    if (status == 0 && reported.Errors > 0) status = 1;
    SetDialogs(nullptr);
    SetProgramSetup(nullptr);
    return status;
}
