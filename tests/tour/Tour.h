#pragma once
// A list of named views, each made, shown and saved as a picture in turn. Every area of
// the program adds its views in a function of its own (see TourMain.cpp).
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vellumix {
class TMainForm;
}

namespace vellumix::tour {

struct TTourStep {
    std::string Name;  // the picture's file name, without the number and ".png"
    std::function<std::unique_ptr<QWidget>()> Make;
};

class TTour {
public:
    void Add(std::string Name, std::function<std::unique_ptr<QWidget>()> Make);

    // Shows every step whose name contains Filter (all when it is empty) and saves it as
    // Folder/NN-name.png. Returns the number of steps that failed.
    int Run(const std::string& Folder, const std::string& Filter) const;

private:
    std::vector<TTourStep> Steps;
};

// A menu of Owner's menu bar as it drops down, shown on its own; Owner, the window that
// holds its commands, goes with it.
std::unique_ptr<QWidget> DroppedMenu(std::unique_ptr<QWidget> Owner, const char* MenuName);

// A new diagram in the editor's main window, 1024 x 700 and shown, on the tour's own
// settings key (the start-up message switched off); the window's questions are refused.
std::unique_ptr<TMainForm> ShownMainWindow();

// The views of each area.
void AddServicesSteps(TTour& Tour);
void AddNumericEditSteps(TTour& Tour);
void AddEditorSteps(TTour& Tour);
void AddDesktopSteps(TTour& Tour);
void AddTextEditorSteps(TTour& Tour);
void AddEvaluatorSteps(TTour& Tour);
void AddTranslationSteps(TTour& Tour);
void AddDrawingSteps(TTour& Tour);
void AddOpenDialogSteps(TTour& Tour);
void AddPropertiesSteps(TTour& Tour);
void AddClipboardSteps(TTour& Tour);

// Switches the interface to German (the language the build compiles beside the program)
// for every view made after it.
void UseGerman();
void AddObjectCommandSteps(TTour& Tour);
void AddPageSteps(TTour& Tour);
void AddPrintingSteps(TTour& Tour);

}  // namespace vellumix::tour
