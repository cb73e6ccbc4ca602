// The editor in German, from the language module the build compiles: menus, hints,
// dialogs and messages, and a translation that keeps up with the window's texts.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTabWidget>
#include <QTreeWidget>
#include <fstream>
#include <set>
#include <sstream>

#include "EditorTestSupport.h"
#include "editor/About.h"
#include "editor/FontDialog.h"
#include "editor/LinkEditor.h"
#include "editor/PagePropertiesForm.h"
#include "editor/PaperFormatForm.h"
#include "editor/PasteFormatDialog.h"
#include "editor/PleaseSupport.h"
#include "editor/PropertyEditor.h"
#include "editor/RearrangePagesForm.h"
#include "editor/SlideShowForm.h"
#include "editor/TextEditor.h"
#include "editor/VellumixSetup.h"
#include "expression/SymbolBinding.h"
#include "expression/SymbolTable.h"
#include "expression/widgets/ExpressionEvalForm.h"
#include "expression/widgets/ExpressionPlotForm.h"
#include "expression/widgets/FloatEdit.h"
#include "imaging/IconList.h"
#include "model/Document.h"
#include "objects/FlowchartObject.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "services/DialogTypes.h"
#include "services/FormatAssociateForm.h"
#include "services/IconSelectionForm.h"
#include "services/OpenPictureDialog.h"
#include "services/ResourceStrings.h"
#include "services/SpellChecker.h"
#include "support/RunEventsUntil.h"
#include "translation/TranslationManager.h"
#include "translation/TranslationTools.h"

namespace vellumix {
namespace {

class GermanWindow : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        SetProgramPath(VELLUMIX_PROGRAM_DIR "/vellumix");
        Settings().WriteString("Language", "0407_Deutsch");
        Settings().WriteBool("ShowPleaseSupport", false);
        LoadLanguage();
        ASSERT_TRUE(TranslationActive());
        ASSERT_EQ(CurrentLanguage(), "0407_Deutsch");
    }
    void TearDown() override {
        EditorTest::TearDown();
        ResetTranslation();
        SetProgramPath("");
    }
};

TEST_F(GermanWindow, MenusActionsAndHintsAreGerman) {
    TMainForm& main = Start();
    QMenu* file = main.menuBar()->findChild<QMenu*>("FileMenuAction");
    ASSERT_NE(file, nullptr);
    // The window adds its own accelerator marks to whatever texts it has.
    EXPECT_EQ(file->title().remove('&'), "Datei");
    EXPECT_EQ(main.Action("OpenAction")->text().remove('&'), "\u00D6ffnen...");
    EXPECT_EQ(main.Action("EditLayer1Action")->text().remove('&'), "Ebene 1");
    // Hints of their own are translated; the others follow the translated caption.
    EXPECT_EQ(main.Action("ExportAction")->toolTip(), "Seite als Bild oder Metadatei exportieren");
    EXPECT_EQ(main.Action("OpenAction")->statusTip(), "\u00D6ffnen");
    EXPECT_EQ(main.Action("Rotate90Action")->toolTip(),
              "Ausgew\u00E4hlte Objekte gegen den Uhrzeigersinn drehen. Nicht alle Objektarten unterst\u00FCtzen dies.");
    EXPECT_EQ(main.SaveButton->text(), "Speichern");
}

TEST_F(GermanWindow, DialogsAndMessagesAreGerman) {
    TMainForm& main = Start();
    std::map<std::string, std::string> shown;
    Desktop.OnExecute = [&shown](QWidget& Dialog) {
        Dialog.grab();  // translated when first polished, as when it is shown
        shown["caption"] = Dialog.windowTitle().toStdString();
        shown["language"] = Dialog.findChild<QPushButton*>("LanguageButton")->text().toStdString();
        shown["cancel"] = Dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text().toStdString();
        return false;
    };
    QTest::keyClick(&main, Qt::Key_F9);
    EXPECT_EQ(shown["caption"], "Optionen");
    EXPECT_EQ(shown["language"], "Programmsprache festlegen");
    EXPECT_EQ(shown["cancel"], "Abbrechen");
    EXPECT_EQ(MsgDlgCaption(TMsgDlgType::mtConfirmation), std::string("Best\xE4tigen"));
    EXPECT_EQ(MsgDlgButtonCaption(TMsgDlgBtn::mbCancel), std::string("Abbrechen"));
    EXPECT_EQ(LoadResString(SReloadQuestion), "Neu laden und \xC4nderungen verwerfen?");
}

// Every text the window is built with has its German key, so that a caption added to
// the window without a translation fails here.
TEST_F(GermanWindow, TranslationCoversEveryTextOfTheWindowAndOptions) {
    const std::set<std::string> notLanguage = {
        "TMainForm: MainForm.Caption",         // the program's name
        "TMainForm: ZoomBox.Items.Strings",    // percentages
        "TMainForm: InternetHelpAction.Hint",  // web addresses
        "TMainForm: SupportAction.Hint",       "TMainForm: StatusPanel1.Caption",
        "TVellumixSetupForm: GridBox.Caption",  // follows the unit
    };
    ResetTranslation();  // the template lists the English texts
    TMainForm main(Desktop, {});
    TVellumixSetupForm options(TVellumixSetup{}, nullptr);
    SetProgramPath(VELLUMIX_PROGRAM_DIR "/vellumix");
    LoadLanguage();
    const TTranslationManager* german = ActiveTranslation();
    std::vector<std::string> missing;
    std::istringstream lines(FormTextTemplate(main) + FormTextTemplate(options));
    for (std::string line; std::getline(lines, line);) {
        const std::string key = line.substr(line.rfind('\t') + 1, line.size() - line.rfind('\t') - 2);
        if (notLanguage.count(key) != 0 || key.find("OKButton") != std::string::npos ||
            key.find("CancelButton") != std::string::npos)
            continue;
        const std::string rest = key.substr(key.find(':') + 2);
        if (!(german && german->Names.IndexOf(key) >= 0) &&
            !(german && german->Names.IndexOf("TStyleForm: " + rest) >= 0))
            missing.push_back(key);
    }
    EXPECT_TRUE(missing.empty()) << "untranslated: " << ::testing::PrintToString(missing);
}

// The spell-check dialog needs a document only once it checks.
class NoDocument : public TSpellCheckTarget {
public:
    TDiagramContainer Document;
    TDiagramContainer& SpellDocument() override { return Document; }
    TDiagramLayer& SpellActiveLayer() override { return *(*Document[0])[0]; }
    void SpellShowPage(int32_t) override {}
    void SpellRepaint() override {}
};

TFont EditorFont() {
    TFont font;
    font.Name = "Arial";
    font.SetSize(12);
    return font;
}

// Every text these dialogs are built with has its German key; texts that are no language
// (numbers, text codes, file patterns) or are put together in code are left out.
TEST_F(GermanWindow, TranslationCoversTheTextEvaluatorSpellAssociationIconAboutAndSupportDialogs) {
    const std::set<std::string> notLanguage = {
        "TTextEditorForm: LabelCode1.Caption",  "TTextEditorForm: LabelCode2.Caption",
        "TExpressionPlotForm: MinEdit.Caption", "TExpressionPlotForm: MaxEdit.Caption",
        "TExpressionPlotForm: ExpressionPlotForm.Caption",  // holds the expression
        "TFormatAssociateForm: TypeBox0.Caption",           // the caller's file types
        "TIconSelectionForm: SelectBox.Items.Strings",      // the file's image sizes
        "TIconSelectionForm: ColorPanel.Caption",           // the colour as a number
        "TAboutBox: ProductName.Caption",                   // the program's name
        "TAboutBox: Version.Caption",                       // numbers after a word of the string table
        "TAboutBox: Credits.Caption",                       // a text of the string table
    };
    ResetTranslation();  // the template lists the English texts
    TTextEditorForm text("", EditorFont(), nullptr);
    TSymbolTable table;
    TExpressionEvalForm evaluator(table, nullptr);
    TSymbolBinding variable(table, "x", 0);
    TExpressionPlotForm plot("x", variable, table, nullptr);
    NoDocument target;
    TSpellCheckForm spell(target, "", nullptr, "");
    TFormatAssociateForm associations("Diagram (*.vlm)|*.vlm|", {0}, false, false);
    TIconList icons;
    icons.Add(16, 16, 4);
    TIconSelectionForm icon(icons, 0xFF00FF, nullptr);
    TAboutBox about("Vellumix", "Credits", nullptr);
    TPleaseSupportForm support("Vellumix", "https://example.org/", true, Desktop, nullptr);
    SetProgramPath(VELLUMIX_PROGRAM_DIR "/vellumix");
    LoadLanguage();
    const TTranslationManager* german = ActiveTranslation();
    std::string lines;
    for (QWidget* form :
         std::initializer_list<QWidget*>{&text, &evaluator, &plot, &spell, &associations, &icon, &about, &support})
        lines += FormTextTemplate(*form);
    std::string missing;
    std::istringstream stream(lines);
    for (std::string line; std::getline(stream, line);) {
        const std::string key = line.substr(line.rfind('\t') + 1, line.size() - line.rfind('\t') - 2);
        const std::string rest = key.substr(key.find(':') + 2);
        if (notLanguage.count(key) != 0) continue;
        if (!(german && german->Names.IndexOf(key) >= 0) && !(german && german->Names.IndexOf("TStyleForm: " + rest) >= 0))
            missing += "\n  " + key + " (" + line.substr(0, line.find('\t')) + ")";
    }
    EXPECT_TRUE(missing.empty()) << "untranslated:" << missing;
}

TEST_F(GermanWindow, TextEditorAndSpellCheckShowInGerman) {
    TTextEditorForm text("", EditorFont(), nullptr);
    text.grab();  // translated when first polished, as when it is shown
    EXPECT_EQ(text.windowTitle(), "Text bearbeiten");
    EXPECT_EQ(text.Label2->text(), "Text des Objekts eingeben:");
    EXPECT_EQ(text.OKButton->toolTip(), "Strg+Eingabe");
    // The descriptions stay beside their codes, row by row.
    const QStringList codes = text.LabelCode1->text().split('\n');
    const QStringList descriptions = text.LabelDescription1->text().split('\n');
    ASSERT_EQ(descriptions.size(), codes.size());
    EXPECT_EQ(descriptions[codes.indexOf("\\n")], "Neue Zeile");
    EXPECT_EQ(descriptions[codes.indexOf("\\\\")], "\\");
    EXPECT_EQ(text.LabelDescription2->text().split('\n').size(), text.LabelCode2->text().split('\n').size());

    NoDocument target;
    TSpellCheckForm spell(target, "", nullptr, "");
    spell.grab();
    EXPECT_EQ(spell.windowTitle(), "Rechtschreibpr\u00FCfung");
    EXPECT_EQ(spell.IgnoreAllButton->text(), "Alle ignorieren");
    EXPECT_EQ(spell.AddButton->text(), "&Hinzuf\u00FCgen");
    EXPECT_EQ(spell.CloseButton->text(), "S&chlie\u00DFen");
}

// The keys of Forms' texts that the language in force lacks, each with its English text;
// read from the forms as built, before any language reached them.
std::string MissingFormKeys(std::initializer_list<QWidget*> Forms, const std::set<std::string>& NotLanguage) {
    std::string lines;
    for (QWidget* form : Forms) lines += FormTextTemplate(*form);
    const TTranslationManager* german = ActiveTranslation();
    std::string missing;
    std::istringstream stream(lines);
    for (std::string line; std::getline(stream, line);) {
        const std::string key = line.substr(line.rfind('\t') + 1, line.size() - line.rfind('\t') - 2);
        if (NotLanguage.count(key) != 0) continue;
        const std::string rest = key.substr(key.find(':') + 2);
        if (!(german && german->Names.IndexOf(key) >= 0) && !(german && german->Names.IndexOf("TStyleForm: " + rest) >= 0))
            missing += "\n  " + key + " (" + line.substr(0, line.find('\t')) + ")";
    }
    return missing;
}

// The paste, properties, link point, page, font and slide show windows: every text they
// are built with has its German key.
TEST_F(GermanWindow, TranslationCoversThePastePropertiesPageFontAndSlideShowWindows) {
    const std::set<std::string> notLanguage = {
        "TPropertyEditorForm: PropertyEditorForm.Caption",   // put together from the string table
        "TPropertyEditorForm: PanelLinks.Caption",           // a count from the string table
        "TPropertyEditorForm: TextXAlignBox.Items.Strings",  // from the string table: two lists share the box
        "TPagePropertiesForm: UnitLabel1.Caption",           // the unit's abbreviation
        "TPagePropertiesForm: UnitLabel2.Caption",
        "TRearrangePagesForm: UpButton.Caption",     // arrows
        "TRearrangePagesForm: DownButton.Caption",
        "TFontDialog: FontName.Items.Strings",       // the installed fonts
        "TFontDialog: FontStyle.Items.Strings",      // from the string table
        "TFontDialog: Sample.Caption",               // letters to show the font
    };
    ResetTranslation();  // the template lists the English texts
    TPasteSpecialForm paste({"Vellumix", "Bitmap"}, nullptr);
    TDiagramContainer document;
    document.NewDocument();
    std::unique_ptr<TBaseObject> created = TRectangleObject::CreateDefault(nullptr);
    TBaseObject& shape = *created;
    (*document[0])[0]->Add(std::move(created));
    TPropertyEditorForm properties(shape, {Desktop, 0, "", ""}, nullptr);
    TLinkEditorForm links({}, nullptr);
    TPagePropertiesForm page(1000, 1000, DisplayUnit(0), true, true, Desktop, nullptr);
    TPaperFormatForm paper(TPoint{529200, 748440}, nullptr);
    TRearrangePagesForm rearrange(document, 0, nullptr);
    TFontDialog font(EditorFont(), 1, 100, nullptr);
    TSlideShowForm slides(document, EditorFont(), 0, nullptr);
    SetProgramPath(VELLUMIX_PROGRAM_DIR "/vellumix");
    LoadLanguage();
    std::set<std::string> values;  // what the fields hold: numbers, names, colours
    for (QWidget* form : std::initializer_list<QWidget*>{&properties, &page}) {
        VisitFormTexts(*form, [&values](const std::vector<std::string>& ClassChain, bool, const std::string& Key,
                                        const QString&) -> std::optional<QString> {
            if (Key.ends_with("Edit.Caption") || Key.ends_with("ColorPanel.Caption"))
                values.insert(ClassChain.front() + ": " + Key);
            return std::nullopt;
        });
    }
    values.insert(notLanguage.begin(), notLanguage.end());
    const std::string missing =
        MissingFormKeys({&paste, &properties, &links, &page, &paper, &rearrange, &font, &slides}, values);
    EXPECT_TRUE(missing.empty()) << "untranslated:" << missing;
}

std::vector<QString> ItemTexts(const QComboBox& Box) {
    std::vector<QString> items;
    for (int i = 0; i < Box.count(); ++i) items.push_back(Box.itemText(i));
    return items;
}

// Texts these windows take from the string table, and lists whose entries the translation
// must keep in their places.
TEST_F(GermanWindow, PropertiesFontAndSlideShowWindowsShowInGerman) {
    TDiagramContainer document;
    document.NewDocument();
    TDiagramLayer& layer = *(*document[0])[0];
    layer.Add(TRectangleObject::CreateDefault(nullptr));
    layer.Add(TFlowchartObject::CreateDefault(nullptr));
    const TPropertyEditorEnvironment environment{Desktop, 0, "", ""};
    TPropertyEditorForm box(*layer.Items(0), environment, nullptr);
    box.grab();  // translated when first polished, as when it is shown
    EXPECT_EQ(box.windowTitle(), "Eigenschaften");
    EXPECT_EQ(box.PageControl->tabText(0), "Allgemein");
    EXPECT_EQ(box.PageControl->tabText(1), "Stil");
    EXPECT_EQ(ItemTexts(*box.TextXAlignBox),
              (std::vector<QString>{"Links", "Zentriert", "Rechts", "Blocksatz links", "Blocksatz rechts"}));
    EXPECT_EQ(ItemTexts(*box.TextYAlignBox), (std::vector<QString>{"Oben", "Zentriert", "Unten"}));
    EXPECT_EQ(box.LineEndBox->itemText(4), "Doppelpfeil");
    EXPECT_EQ(box.LineEndBox->itemData(4).toInt(), 0x41);
    EXPECT_EQ(box.findChild<QLabel*>("LineWidthPanelCaption")->text(), "Linienbreite");
    EXPECT_EQ(box.findChild<QLabel*>("HeightPanelCaption")->text(), "H\u00F6he");
    // Objects that centre their text have the shorter list, which stays right in German.
    TPropertyEditorForm flowchart(*layer.Items(1), environment, nullptr);
    flowchart.grab();
    EXPECT_EQ(ItemTexts(*flowchart.TextXAlignBox),
              (std::vector<QString>{"Blocksatz links", "Zentriert", "Blocksatz rechts"}));

    TFontDialog font(EditorFont(), 1, 100, nullptr);
    font.grab();
    const auto* style = font.findChild<QComboBox*>("FontStyle");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(ItemTexts(*style), (std::vector<QString>{"Standard", "Fett", "Kursiv", "Fett kursiv"}));
    EXPECT_EQ(font.windowTitle(), "Schriftart");

    TSlideShowForm slides(document, EditorFont(), 0, nullptr);
    EXPECT_EQ(slides.windowTitle(), "Bildschirmpr\u00E4sentation");
    EXPECT_EQ(slides.NextSlideItem->text(), "N\u00E4chste");
    EXPECT_EQ(slides.GoToPageItem->text(), "Gehe zu Seite");
    EXPECT_EQ(slides.CloseItem->text(), "Schlie\u00DFen");
}

// Messages and captions the commands put together in code.
TEST_F(GermanWindow, PaletteAndObjectCommandsSpeakGerman) {
    TMainForm& main = Start();
    main.Action("PageToTemplateAction")->trigger();
    EXPECT_EQ(Script().Errors(), std::vector<std::string>{"Keine Objekte in der aktiven Ebene"});
    TDiagramLayer& layer = main.GetActiveLayer();
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<TBaseObject> box = TRectangleObject::CreateDefault(nullptr);
        box->Bounds = TRect{i * 3000, 0, i * 3000 + 2000, 2000};
        box->Selected = true;
        layer.Add(std::move(box));
    }
    main.SetActiveObject(layer.Items(1));
    IdleTurn();  // the commands' states follow the selection when idle
    main.Action("GroupAction")->trigger();
    EXPECT_EQ(main.Action("UndoAction")->text().remove('&'), "R\u00FCckg\u00E4ngig Gruppieren");
}

// The undo captions of the editing commands, which the window names while it runs.
TEST_F(GermanWindow, UndoCaptionsOfEditingCommandsAreGerman) {
    TMainForm& main = Start();
    TDiagramLayer& layer = main.GetActiveLayer();
    std::unique_ptr<TBaseObject> added = TRectangleObject::CreateDefault(nullptr);
    TBaseObject* box = added.get();
    box->Bounds = TRect{0, 0, 2000, 2000};
    box->Selected = true;
    layer.Add(std::move(added));
    main.SetActiveObject(box);
    Desktop.OnExecute = [](QWidget& Dialog) {
        auto* properties = dynamic_cast<TPropertyEditorForm*>(&Dialog);
        if (!properties) return false;
        properties->WidthEdit->selectAll();
        properties->WidthEdit->insert("10");
        return true;
    };
    const auto undoCaption = [&main] { return main.Action("UndoAction")->text().remove('&').toStdString(); };
    main.PropertiesActionExecute();
    EXPECT_EQ(undoCaption(), "R\u00FCckg\u00E4ngig Eigenschaften \u00E4ndern");
    main.TreeViewEdited(*box, "Kiste");
    EXPECT_EQ(undoCaption(), "R\u00FCckg\u00E4ngig Umbenennen");
    main.CopyActionExecute();
    main.PasteActionExecute();
    EXPECT_EQ(undoCaption(), "R\u00FCckg\u00E4ngig Einf\u00FCgen");
    main.DeleteActionExecute();
    EXPECT_EQ(undoCaption(), "R\u00FCckg\u00E4ngig L\u00F6schen");
}

// The file types as Insert picture, Export page and Load template palette name them.
TEST_F(GermanWindow, FileDialogsNameTheirFileTypesInGerman) {
    TMainForm& main = Start();
    Script().Cancel();
    main.InsertPictureActionExecute();
    Script().Cancel();
    main.ExportActionExecute();
    Script().Cancel();
    main.LoadTemplateActionExecute();
    ASSERT_EQ(Script().Asked.size(), 3u);
    EXPECT_EQ(Script().Asked[2].Text, "Diagramm-Vorlagenpalette (*.vlt)|*.vlt");
    const std::string open = Script().Asked[0].Text, save = Script().Asked[1].Text;
    for (const char* name : {"Bekannte Bildformate (", "|Windows-Bitmap (*.bmp)|", "|GIF-Bild (*.gif)|",
                             "|Windows-Symbol (*.ico)|", "|Windows-Mauszeiger (*.cur)|",
                             "|JPEG-Bild (*.jpg,*.jpeg,*.jpe)|", "|PCX-Bild (*.pcx)|", "|PNG-Bild (*.png)|",
                             "|MNG-Bild (*.mng)|", "|Windows-Metadatei (*.wmf,*.emf)|"})
        EXPECT_NE(open.find(name), std::string::npos) << name << " in " << open;
    for (const char* name : {"Windows-Bitmap (*.bmp)", "JPEG-Bild (*.jpg)", "PNG-Bild (*.png)",
                             "Erweiterte Windows-Metadatei (*.emf)", "Windows-Metadatei (*.wmf)",
                             "PDF-Dokument (*.pdf)", "SVG-Zeichnung (*.svg)"})
        EXPECT_NE(save.find(name), std::string::npos) << name << " in " << save;
    for (const char* english : {"bitmap", "Graphics", "icon", "cursor", "Joint", "Paintbrush", "Network", "metafile"}) {
        EXPECT_EQ(open.find(english), std::string::npos) << english;
        EXPECT_EQ(save.find(english), std::string::npos) << english;
    }
}

// Every text of the string table has its German line, so that a message or caption added
// to the table without one fails here, naming it and its English text.
TEST_F(GermanWindow, EveryStringTableTextHasAGermanLine) {
    const TTranslationManager* german = ActiveTranslation();
    ASSERT_NE(german, nullptr);
    std::string missing;
    for (int32_t i = 0; i < StringTableCount(); ++i) {
        const TStringTableEntry& entry = StringTableEntries()[i];
        const int32_t index = entry.ID - german->BaseID;
        if (index < 0 || index >= german->Texts.Count() || german->Texts.GetValue(index) != tsTranslated)
            missing += std::string("\n  ") + entry.Name + " (" + entry.Text + ")";
    }
    EXPECT_TRUE(missing.empty()) << "no line in translations/0407_Deutsch.lrs.txt for:" << missing;
}

// Texts the window puts together while it runs: the page name, the drawing tools'
// hint, the undo caption, the grid box of the options and the About box.
TEST_F(GermanWindow, TextsTheWindowBuildsWhileRunningAreGerman) {
    TMainForm& main = Start();
    EXPECT_EQ(main.StatusPanels[1]->text(), "Seite 1");
    EXPECT_EQ(main.Action("DrawCurveAction")->toolTip(),
              "Kurve zeichnen (Links- und Rechtsklick zugleich f\u00FCgt einen Punkt ein)");
    EXPECT_EQ(main.Action("UndoAction")->text().remove('&'), "R\u00FCckg\u00E4ngig");

    std::vector<QString> labels;
    Desktop.OnExecute = [&labels](QWidget& Dialog) {
        Dialog.grab();  // translated when first polished, as when it is shown
        if (auto* grid = Dialog.findChild<QGroupBox*>("GridBox")) labels.push_back(grid->title());
        for (QLabel* label : Dialog.findChildren<QLabel*>()) labels.push_back(label->text());
        return false;
    };
    QTest::keyClick(&main, Qt::Key_F9);
    main.Action("AboutAction")->trigger();
    const auto shows = [&labels](const QString& Text) {
        return std::any_of(labels.begin(), labels.end(),
                           [&Text](const QString& Label) { return Label.contains(Text); });
    };
    EXPECT_TRUE(shows("Raster (mm)"));
    EXPECT_TRUE(shows("Ich danke "));
    EXPECT_TRUE(shows(">Schreiben Sie uns</a>"));
}

TEST_F(GermanWindow, SpellCheckRunsWithGermanCaptions) {
    TMainForm& main = Start();
    main.SystemDictionaryPath.clear();
    main.Setup.DictionaryPath = std::string(VELLUMIX_TEST_DATA) + "/dictionaries/";
    Settings().WriteString("Dictionary", "en_TEST");
    (*main.Document[0])[0]->Add(new TTextObject("the wrold"));
    QStringList whileAsking, afterwards;
    Desktop.OnExecute = [&](QWidget& Dialog) {
        auto* spell = dynamic_cast<TSpellCheckForm*>(&Dialog);
        if (!spell) return false;
        spell->OnWordShown = [spell, &whileAsking] {
            whileAsking = {spell->LookUpLabel->text(), spell->StartButton->text()};
            QTimer::singleShot(0, spell, [spell] { spell->StartButton->click(); });
        };
        QTimer::singleShot(0, spell, [spell, &afterwards] {
            spell->StartButton->click();
            afterwards = {spell->LookUpLabel->text(), spell->StartButton->text()};
            spell->CloseButton->click();
        });
        return spell->exec() == QDialog::Accepted;
    };
    Script().Answer(mrOk);
    main.Action("SpellCheckAction")->trigger();
    EXPECT_EQ(whileAsking, (QStringList{"Nicht im W\u00F6rterbuch:", "&Ignorieren"}));
    EXPECT_EQ(afterwards, (QStringList{"&Nachschlagen:", "&Starten"}));
    ASSERT_FALSE(Script().Asked.empty());
    EXPECT_EQ(Script().Asked.back().Text, "Die Rechtschreibpr\xFC" "fung ist abgeschlossen.");

    main.Setup.DictionaryPath = Path("empty/");
    main.Action("SpellCheckAction")->trigger();
    EXPECT_EQ(Script().Errors().back(),
              "Keine W\xF6rterb\xFC" "cher installiert oder kein W\xF6rterbuchordner in den Optionen festgelegt.");
}

// The association dialog reads "Skip" at first run and "Cancel" from the options, both in
// German, with the file types described in German.
TEST_F(GermanWindow, AssociationDialogSkipsOrCancelsInGerman) {
    TMainForm& main = Start();
    std::vector<QString> shown;
    Desktop.OnExecute = [&shown](QWidget& Dialog) {
        auto* form = dynamic_cast<TFormatAssociateForm*>(&Dialog);
        if (!form) return false;
        form->grab();
        shown.push_back(form->CancelButton->text());
        for (const auto& type : form->TypeBoxes()) shown.push_back(type.Box->text());
        return false;
    };
    main.ShowFormatAssociations(true);
    main.ShowFormatAssociations(false);
    EXPECT_EQ(shown, (std::vector<QString>{"\u00DCberspringen", "Diagramm (*.vlm)", "Diagramm-Vorlagenpalette (*.vlt)",
                                           "Abbrechen", "Diagramm (*.vlm)", "Diagramm-Vorlagenpalette (*.vlt)"}));
}

TEST_F(GermanWindow, EvaluatorAndPlotBuildTheirTextsInGerman) {
    TSymbolTable table;
    TExpressionEvalForm evaluator(table, nullptr);
    evaluator.ActionRunExecute(false);  // fills the list, as when the window opens
    evaluator.grab();
    QAbstractItemModel& symbols = *evaluator.ListView->model();
    EXPECT_EQ(symbols.headerData(0, Qt::Horizontal).toString(), "Symbol");
    EXPECT_EQ(symbols.headerData(1, Qt::Horizontal).toString(), "Beschreibung");
    // The engine's own descriptions are English; the list shows them in German.
    const struct {
        const char* Caption;
        const char* Description;
    } rows[] = {{"sin(x)", "Standardfunktion"},
                {"log10(x)", "Logarithmus zur Basis 10"},
                {"num.root(", "Nullstelle des Ausdrucks in x"},
                {"exp(x)", "e^x"}};
    for (const auto& row : rows) {
        const QModelIndexList found =
            symbols.match(symbols.index(0, 0), Qt::DisplayRole, row.Caption, 1, Qt::MatchStartsWith);
        ASSERT_EQ(found.size(), 1) << row.Caption;
        EXPECT_EQ(symbols.index(found[0].row(), 1).data().toString(), row.Description);
    }

    TSymbolBinding variable(table, "x", 0);
    TExpressionPlotForm plot("x^2", variable, table, nullptr);
    plot.grab();
    EXPECT_EQ(plot.windowTitle(), "Graph von x^2");
    const QLabel* range = plot.findChild<QLabel*>("RangeLabel");
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->text(), "Bereich:");
}

TEST_F(GermanWindow, PicturePreviewLabelsAreGerman) {
    QTemporaryDir folder;
    std::ofstream(folder.filePath("damaged.png").toStdString(), std::ios::binary) << "no picture";
    TOpenPictureDialogThread dialog;
    dialog.setDirectory(folder.path());
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    const auto label = [&dialog] { return dialog.PreviewLabel()->text(); };
    EXPECT_EQ(label(), "Vorschau: Datei w\u00E4hlen");
    edit->setText(QStringLiteral("damaged.png"));
    EXPECT_EQ(label(), "Wird geladen...");
    EXPECT_TRUE(testing::RunEventsUntil([&] { return label() == "Keine Vorschau verf\u00FCgbar"; }))
        << label().toStdString();
    dialog.setFileMode(QFileDialog::ExistingFiles);
    edit->setText(QStringLiteral("\"a.png\" \"b.png\" \"c.png\""));
    EXPECT_EQ(label(), "3 Dateien ausgew\u00E4hlt");
}

}  // namespace
}  // namespace vellumix
