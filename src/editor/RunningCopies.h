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

    // Answers for the diagram at Path from now on (made absolute, so that two files of
    // one name in different folders are told apart); an empty path answers for none.
    void Listen(const std::string& Path);
    // Asks the copy that shows the diagram at Path to come forward; false when none answers.
    static bool Activate(const std::string& Path);

private:
    void Answer();

    QWidget& FWindow;
    QLocalServer* FServer = nullptr;
};

}  // namespace vellumix
