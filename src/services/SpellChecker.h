#pragma once
// The "Spell check" dialog: walks the texts of the diagram (or of the active layer) word
// by word against a dictionary, and works as a look-up tool between checks.
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "services/HunspellCheck.h"
#include "services/StyleForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vellumix {

class TBaseObjectList;
class TDiagramContainer;
class TDiagramLayer;
class TTextObject;

// What the dialog needs of the window that holds the document.
class TSpellCheckTarget {
public:
    virtual ~TSpellCheckTarget() = default;
    virtual TDiagramContainer& SpellDocument() = 0;
    virtual TDiagramLayer& SpellActiveLayer() = 0;
    // Makes page Index the one shown and repaints it.
    virtual void SpellShowPage(int32_t Index) = 0;
    virtual void SpellRepaint() = 0;
};

class TSpellCheckForm : public TStyleForm {
public:
    // The dictionaries come from DictionaryPath and the system's folder.
    TSpellCheckForm(TSpellCheckTarget& Target, const std::string& DictionaryPath, QWidget* Parent = nullptr,
                    const std::string& SystemDictionaryPath = DefaultSystemDictionaryPath);
    ~TSpellCheckForm() override;

    const char* ClassName() const override { return "TSpellCheckForm"; }
    const std::string& DictionaryPath() const { return FSpellCheck.DictionaryPath; }
    THunspellCheck& SpellCheck() { return FSpellCheck; }
    bool Checking() const { return FChecking; }
    // The layers (the stencil or layers of pages) in which the last showing of the dialog
    // replaced words.
    const std::set<const TBaseObjectList*>& ChangedLayers() const { return FChangedLayers; }

    // Called each time a word is shown, before the dialog waits for the answer (the
    // screenshot tour and tests look at the dialog then).
    std::function<void()> OnWordShown;

    // Shows the dialog modally: Accepted when a replacement was made, else Rejected.
    int exec() override;

    QLabel* LookUpLabel;
    QLineEdit* WordEdit;
    QLabel* ObjectLabel;
    QLabel* TextLabel;
    QListWidget* ListBox;
    QPushButton* StartButton;
    QPushButton* IgnoreAllButton;
    QPushButton* AddButton;
    QPushButton* ReplaceButton;
    QPushButton* StopButton;
    QPushButton* CloseButton;
    QComboBox* LanguageBox;
    QCheckBox* ActiveLayerOnlyBox;
    QCheckBox* SkipSymbolsBox;

    // Shows a word as a check stops at it (labels, buttons, suggestions) without waiting.
    void PresentWord(const std::string& ObjectName, const std::string& Text, const std::string& Word);

    void StartButtonClick();
    void IgnoreAllButtonClick();
    void AddButtonClick();
    void ReplaceButtonClick();
    void StopButtonClick();
    void WordEditChange();
    void ListBoxClick();
    void LanguageBoxChange();

protected:
    void done(int Result) override;

private:
    enum class TAnswer { Waiting, Replace, GoOn, Stop };

    void FormShow();
    void SwitchDictionary();
    void RunCheck();
    void EndCheck(const QString& LookUpText);
    // False when the user stopped the check. The first walks a layer of the document,
    // the second any list of objects in it.
    bool WalkDocumentLayer(TBaseObjectList& Layer);
    bool WalkLayer(TBaseObjectList& Layer);
    bool CheckObject(TTextObject& Object);
    TAnswer ShowWord(TTextObject& Object, const std::string& Word);
    void StoreSettings();

    TSpellCheckTarget& FTarget;
    THunspellCheck FSpellCheck;
    bool FChecking = false;
    TAnswer FAnswer = TAnswer::Waiting;
    const TBaseObjectList* FWalkedLayer = nullptr;  // the document layer being walked
    std::set<const TBaseObjectList*> FChangedLayers;
};

}  // namespace vellumix
