#pragma once
// Every question the main window asks the user, and every program it starts, goes through
// this interface, so that tests answer in place of the user.
#include <string>
#include <vector>

class QWidget;

namespace vellumix {

enum class TAnswer { Yes, No, Cancel };

class TEditorDialogs {
public:
    virtual ~TEditorDialogs() = default;

    // A confirmation ("Confirm") with Yes and No, and Cancel when WithCancel.
    virtual TAnswer Confirm(const std::string& Text, bool WithCancel) = 0;
    virtual void ShowError(const std::string& Message) = 0;
    virtual void ShowInformation(const std::string& Message) = 0;
    // Filters are description and pattern pairs separated by "|". Path is the starting
    // point and receives the choice; false when cancelled.
    virtual bool OpenFile(std::string& Path, const std::string& Filter, const std::string& Caption) = 0;
    virtual bool SaveFile(std::string& Path, const std::string& Filter, const std::string& Caption) = 0;
    virtual bool InputInteger(const std::string& Caption, const std::string& Prompt, int& Value, int Min,
                              int Max) = 0;
    // Runs a dialog built by the caller; true when it was accepted.
    virtual bool Execute(QWidget& Dialog) = 0;
    // Another program with an argument list, never through a shell; false when it could not start.
    virtual bool StartProgram(const std::string& Program, const std::vector<std::string>& Arguments) = 0;
    // A file or web address in the desktop's program for it.
    virtual bool OpenUrl(const std::string& Url) = 0;
};

// The entry of a "|"-separated filter whose pattern holds "*." + Ext (upper-case
// comparison), 0 for none; entries count from 1.
int FilterIndexForExt(const std::string& Filter, const std::string& Ext);

// The filter as Qt's file dialogs take it ("Diagram (*.vlm)" entries).
std::vector<std::string> QtFilterEntries(const std::string& Filter);

// The dialogs on the screen.
class TQtEditorDialogs : public TEditorDialogs {
public:
    explicit TQtEditorDialogs(QWidget* Parent) : Parent(Parent) {}
    // The window the dialogs are centred on.
    void SetParent(QWidget* Window) { Parent = Window; }
    TAnswer Confirm(const std::string& Text, bool WithCancel) override;
    void ShowError(const std::string& Message) override;
    void ShowInformation(const std::string& Message) override;
    bool OpenFile(std::string& Path, const std::string& Filter, const std::string& Caption) override;
    bool SaveFile(std::string& Path, const std::string& Filter, const std::string& Caption) override;
    bool InputInteger(const std::string& Caption, const std::string& Prompt, int& Value, int Min, int Max) override;
    bool Execute(QWidget& Dialog) override;
    bool StartProgram(const std::string& Program, const std::vector<std::string>& Arguments) override;
    bool OpenUrl(const std::string& Url) override;

private:
    QWidget* Parent;
};

}  // namespace vellumix
