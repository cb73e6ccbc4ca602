#pragma once
// Finds another running copy of the editor by the document it shows, so that a link to a
// diagram that is open already brings that window forward instead of opening it twice.
#include <string>

#include <QObject>

class QLocalServer;
class QWidget;

namespace vellumix {

class TRunningCopies : public QObject {
public:
    explicit TRunningCopies(QWidget& Window);
    ~TRunningCopies() override;

    // Answers under Title (the window's title for the open document) from now on; an
    // empty title answers under none.
    void Listen(const std::string& Title);
    // Asks the copy answering under Title to come forward; false when none answers.
    static bool Activate(const std::string& Title);

private:
    void Answer();

    QWidget& FWindow;
    QLocalServer* FServer = nullptr;
};

}  // namespace vellumix
