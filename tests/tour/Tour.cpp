/*
 * Keeps the list of views and turns each into a numbered PNG file. A step is only a name and a
 * function; the widget is made when Run reaches it and destroyed before the next one, so at most
 * one view of the list is alive at a time. A step that throws is reported and counted, and the
 * others still run. The two helpers at the end prepare what many steps start from: a shown main
 * window, and a menu that carries its window along.
 */
#include "tour/Tour.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <cstdio>
#include <exception>

#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "objects/ObjectClassRegistration.h"
#include "services/ProgramSetup.h"
#include "services/ProgramSetupRegistry.h"

namespace vellumix::tour {

void TTour::Add(std::string Name, std::function<std::unique_ptr<QWidget>()> Make) {
    Steps.push_back({std::move(Name), std::move(Make)});
}

int TTour::Run(const std::string& Folder, const std::string& Filter) const {
    QDir().mkpath(QString::fromStdString(Folder));
    int failures = 0;
    for (size_t i = 0; i < Steps.size(); ++i) {
        const TTourStep& step = Steps[i];
        if (!Filter.empty() && step.Name.find(Filter) == std::string::npos) continue;
        char number[24];
        // The number is the place in the full list, not among the filtered steps, so a picture
        // keeps its name under a filter: the sixth step alone still gives "06-".
        std::snprintf(number, sizeof number, "%02zu", i + 1);
        const std::string file = Folder + "/" + number + "-" + step.Name + ".png";
        try {
            const std::unique_ptr<QWidget> view = step.Make();
            view->show();
            // Let layouts, lazily filled views and paint events settle before the grab.
            for (int round = 0; round < 3; ++round) QApplication::processEvents();
            // Thrown inside the try block, so a picture that cannot be written counts as a failure
            // like any other.
            if (!view->grab().save(QString::fromStdString(file), "PNG")) throw std::runtime_error("cannot write " + file);
            std::printf("%s\n", file.c_str());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", step.Name.c_str(), error.what());
            ++failures;
        }
    }
    return failures;
}

std::unique_ptr<QWidget> DroppedMenu(std::unique_ptr<QWidget> Owner, const char* MenuName) {
    auto menu = std::make_unique<QMenu>();
    QWidget* owner = Owner.release();
    // The menu only borrows the actions of the owner, so it takes the owner as a child and both
    // are deleted together.
    owner->setParent(menu.get(), Qt::Window);
    owner->show();
    QApplication::processEvents();
    menu->addActions(owner->findChild<QMenuBar*>()->findChild<QMenu*>(MenuName)->actions());
    return menu;
}

std::unique_ptr<TMainForm> ShownMainWindow() {
    RegisterAllObjectClasses();
    if (!ProgramSetup()) {
        SetProgramSetup(std::make_unique<TProgramSetupRegistry>("Software\\Quorvane\\Vellumix", false));
        ProgramSetup()->WriteBool("ShowPleaseSupport", false);
    }
    static TRefusingEditorDialogs desktop;
    auto form = std::make_unique<TMainForm>(desktop, std::vector<std::string>{});
    form->resize(1024, 700);
    form->show();
    QApplication::processEvents();
    return form;
}

}  // namespace vellumix::tour
