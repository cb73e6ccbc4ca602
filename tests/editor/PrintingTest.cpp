// Printing through the real window into PDF files that poppler's tools read back: which
// pages come out in which order, on which sheet, where on it, and the orientation the
// program chooses until the user chooses another. Also the preview mode's switch.
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <optional>

#include "EditorTestSupport.h"
#include "editor/PanelFrame.h"
#include "objects/TextObject.h"

namespace vellumix {
namespace {

constexpr int32_t Mm = UnitsPerMillimetre;
constexpr double PointsPerMm = 72 / 25.4;

// A sheet as poppler reports it, in points.
struct TSheet {
    double Width, Height;
};

std::string Run(const QString& Program, const QStringList& Arguments) {
    const QString path = QStandardPaths::findExecutable(Program);
    if (path.isEmpty()) {
        ADD_FAILURE() << Program.toStdString() << " is missing: scripts/install-deps installs poppler-utils";
        return {};
    }
    QProcess process;
    process.start(path, Arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << Program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
}

std::vector<TSheet> PdfSheets(const std::string& Pdf) {
    const QString info = QString::fromStdString(Run("pdfinfo", {"-f", "1", "-l", "999", QString::fromStdString(Pdf)}));
    std::vector<TSheet> sheets;
    static const QRegularExpression size(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto match = it.next();
        sheets.push_back({match.captured(1).toDouble(), match.captured(2).toDouble()});
    }
    return sheets;
}

std::string PdfTitle(const std::string& Pdf) {
    static const QRegularExpression title(R"(^Title:\s*(.*)$)", QRegularExpression::MultilineOption);
    return title.match(QString::fromStdString(Run("pdfinfo", {QString::fromStdString(Pdf)}))).captured(1).toStdString();
}

// The text of each sheet, trimmed.
std::vector<std::string> PdfTexts(const std::string& Pdf) {
    std::vector<std::string> texts;
    const size_t count = PdfSheets(Pdf).size();
    for (size_t i = 1; i <= count; ++i) {
        const QString n = QString::number(i);
        texts.push_back(QString::fromStdString(Run("pdftotext", {"-f", n, "-l", n, QString::fromStdString(Pdf), "-"}))
                            .trimmed()
                            .toStdString());
    }
    return texts;
}

// Where the first word of sheet 1 begins, in points from the paper's top-left corner.
QPointF FirstWordAt(const std::string& Pdf) {
    const QString html =
        QString::fromStdString(Run("pdftotext", {"-bbox", "-f", "1", "-l", "1", QString::fromStdString(Pdf), "-"}));
    static const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)")re");
    const auto match = word.match(html);
    EXPECT_TRUE(match.hasMatch()) << html.toStdString();
    return QPointF(match.captured(1).toDouble(), match.captured(2).toDouble());
}

class Printing : public EditorTest {
public:
    void SetUp() override {
        EditorTest::SetUp();
        // No support message at start-up: the tests count the dialogs that ran.
        Settings().WriteBool("ShowPleaseSupport", false);
    }
    // A diagram of pages of the given sizes in millimetres, page N saying "Page N" in its
    // text's top-left corner at 40 mm, 30 mm.
    std::string WritePages(const std::string& Name, const std::vector<QSize>& Sizes) {
        TDiagramContainer document;
        document.NewDocument();
        for (size_t i = 0; i < Sizes.size(); ++i) {
            if (i > 0) {
                auto* page = new TDiagramPage;
                page->InitPage(document[0]);
                document.Add(page);
            }
            TDiagramPage& page = *document[int32_t(i)];
            page.Width = Sizes[i].width() * Mm;
            page.Height = Sizes[i].height() * Mm;
            auto text = std::make_unique<TTextObject>("Page " + std::to_string(i + 1));
            text->Bounds = TRect{40 * Mm, 30 * Mm, 120 * Mm, 45 * Mm};
            text->TextXAlign = taLeft;
            text->TextYAlign = tvTop;
            text->TextMargin = 0;
            page[0]->Add(std::move(text));
        }
        const std::string path = Path(Name);
        document.SaveToFile(path);
        return path;
    }

    // What the user does in the print dialog: A4 paper with unprintable margins like a
    // real printer's, pages From to To (0: all), an orientation when one is given, and
    // printing to Pdf.
    struct TAnswer {
        explicit TAnswer(std::string Pdf, int32_t From = 0, int32_t To = 0,
                         std::optional<QPageLayout::Orientation> Orientation = std::nullopt)
            : Pdf(std::move(Pdf)), From(From), To(To), Orientation(Orientation) {}
        std::string Pdf;
        int32_t From, To;
        std::optional<QPageLayout::Orientation> Orientation;
    };
    // The orientation each dialog started with.
    std::vector<QPageLayout::Orientation> SeenOrientations;

    void AnswerPrintDialog(const std::optional<TAnswer>& Answer) {
        Desktop.OnExecute = [this, Answer](QWidget& Dialog) {
            auto* dialog = dynamic_cast<QPrintDialog*>(&Dialog);
            EXPECT_NE(dialog, nullptr);
            if (!dialog) return false;
            EXPECT_EQ(dialog->minPage(), 1);
            EXPECT_EQ(dialog->maxPage(), Form->Document.Count());
            QPrinter& printer = *dialog->printer();
            SeenOrientations.push_back(printer.pageLayout().orientation());
            if (!Answer) return false;
            printer.setOutputFileName(QString::fromStdString(Answer->Pdf));
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageMargins(QMarginsF(20, 25, 15, 15), QPageLayout::Millimeter);
            if (Answer->Orientation) printer.setPageOrientation(*Answer->Orientation);
            if (Answer->From > 0) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(Answer->From, Answer->To);
            } else {
                printer.setPrintRange(QPrinter::AllPages);
            }
            return true;
        };
    }
    void Print(const std::optional<TAnswer>& Answer) {
        AnswerPrintDialog(Answer);
        QTest::keyClick(Form.get(), Qt::Key_P, Qt::ControlModifier);
    }
};

constexpr TSheet A4Landscape{841.89, 595.28};
constexpr TSheet A4Portrait{595.28, 841.89};

void ExpectSheets(const std::vector<TSheet>& Sheets, size_t Count, TSheet Expected) {
    ASSERT_EQ(Sheets.size(), Count);
    for (const TSheet& sheet : Sheets) {
        EXPECT_NEAR(sheet.Width, Expected.Width, 0.5);
        EXPECT_NEAR(sheet.Height, Expected.Height, 0.5);
    }
}

TEST_F(Printing, ThreePagesPrintedInReverseToAPdfFileComeOutAsPagesThreeTwoOneWherePlaced) {
    TMainForm& form = Start({WritePages("Quarterly report.vlm", {{297, 210}, {297, 210}, {297, 210}})});
    form.Setup.ReversePrint = true;
    const std::string pdf = Path("printed.pdf");
    Print(TAnswer{pdf});
    EXPECT_EQ(Desktop.Executed, std::vector<std::string>{"PrintDialog"});
    EXPECT_EQ(PdfTexts(pdf), (std::vector<std::string>{"Page 3", "Page 2", "Page 1"}));
    // Landscape pages turned the paper before the dialog showed.
    ExpectSheets(PdfSheets(pdf), 3, A4Landscape);
    // Object point (0, 0) is the paper's corner, whatever the printer cannot print on,
    // and a millimetre of the page is one of the paper.
    const QPointF word = FirstWordAt(pdf);
    EXPECT_NEAR(word.x(), 40 * PointsPerMm, 2.5);
    EXPECT_NEAR(word.y(), 30 * PointsPerMm, 3.5);
    EXPECT_EQ(PdfTitle(pdf), "Quarterly report");
}

TEST_F(Printing, TheChosenPagesPrintInOrderOrLastToFirst) {
    TMainForm& form = Start({WritePages("four.vlm", {{210, 297}, {210, 297}, {210, 297}, {210, 297}})});
    const struct {
        bool Reverse;
        int32_t From, To;
        std::vector<std::string> Printed;
    } cases[] = {
        {true, 2, 3, {"Page 3", "Page 2"}},
        {false, 2, 3, {"Page 2", "Page 3"}},
        {false, 4, 4, {"Page 4"}},
        {true, 0, 0, {"Page 4", "Page 3", "Page 2", "Page 1"}},
        {false, 0, 0, {"Page 1", "Page 2", "Page 3", "Page 4"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        form.Setup.ReversePrint = c.Reverse;
        const std::string pdf = Path("range" + std::to_string(++n) + ".pdf");
        Print(TAnswer{pdf, c.From, c.To});
        EXPECT_EQ(PdfTexts(pdf), c.Printed) << c.Reverse << " " << c.From << "-" << c.To;
        ExpectSheets(PdfSheets(pdf), c.Printed.size(), A4Portrait);
    }
}

TEST_F(Printing, TheOrientationFollowsThePageUntilTheUserPrintsInAnotherOne) {
    TMainForm& form = Start({WritePages("mixed.vlm", {{297, 210}, {210, 297}, {200, 200}})});
    using O = QPageLayout::Orientation;
    const struct {
        int32_t Page;
        bool Print;  // false cancels the dialog
        std::optional<O> Chosen;
        O Seen;  // what the dialog started with, and the sheets printed unless chosen otherwise
        bool Locked;
    } cases[] = {
        {0, false, {}, O::Landscape, false},
        {1, true, {}, O::Portrait, false},
        {2, true, {}, O::Portrait, false},  // a square page keeps what the printer has
        {0, true, {}, O::Landscape, false},
        {2, true, {}, O::Landscape, false},
        {0, true, O::Portrait, O::Landscape, true},
        {0, true, {}, O::Portrait, true},  // the user's choice stays
        {1, true, O::Landscape, O::Portrait, true},
        {1, true, {}, O::Landscape, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        form.SetActivePage(c.Page);
        SeenOrientations.clear();
        const std::string pdf = Path("sheet" + std::to_string(++n) + ".pdf");
        Print(c.Print ? std::optional<TAnswer>(TAnswer{pdf, 1, 1, c.Chosen}) : std::nullopt);
        EXPECT_EQ(SeenOrientations, std::vector<O>{c.Seen}) << n;
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(pdf)), c.Print) << n;
        if (c.Print) ExpectSheets(PdfSheets(pdf), 1, c.Chosen.value_or(c.Seen) == O::Landscape ? A4Landscape : A4Portrait);
        EXPECT_EQ(form.OrientationLocked, c.Locked) << n;
    }
}

TEST_F(Printing, AJobThePrinterRefusesEndsInAnErrorAndTheNextPrintWorks) {
    TMainForm& form = Start({WritePages("one.vlm", {{210, 297}})});
    Print(TAnswer{Path("missing folder/out.pdf")});
    EXPECT_EQ(Script().Errors(), std::vector<std::string>{"The printer did not accept the print job."});
    const std::string pdf = Path("out.pdf");
    Print(TAnswer{pdf});
    EXPECT_EQ(PdfTexts(pdf), std::vector<std::string>{"Page 1"});
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_TRUE(form.Action("PrintAction")->isEnabled());
}

TEST_F(Printing, PreviewModeIsSwitchedFromTheMenuAndShowsTheWhitePage) {
    TMainForm& form = Start();
    QAction* preview = form.Action("PrintPreviewAction");
    const auto pageShown = [&form] {
        form.ForcePendingPaint();
        const QPoint p = form.ModelToDevice(TPoint{100 * Mm, 100 * Mm});
        return form.CanvasFrame->Buffer().Pixel(p.x(), p.y());
    };
    EXPECT_EQ(pageShown(), TColor(0xF0F7F9));
    for (const bool on : {true, false}) {
        preview->trigger();
        EXPECT_EQ(preview->isChecked(), on);
        EXPECT_EQ(pageShown(), on ? clWhite : TColor(0xF0F7F9)) << on;
    }
}

}  // namespace
}  // namespace vellumix
