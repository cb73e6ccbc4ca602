// Printing whole pages on the system's printer (or into a PDF file the print dialog names),
// and the preview mode of the drawing area.
#include <optional>
#include <vector>

#include <QFileInfo>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

#include "core/Exceptions.h"
#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "platform/QtCanvas.h"
#include "services/ResourceStrings.h"
#include "services/WaitCursor.h"

namespace vellumix {


namespace {

// Portrait for a page narrower than high, landscape for a wider one; none for a square
// page, which keeps the printer's orientation.
std::optional<QPageLayout::Orientation> PageOrientation(const TDiagramPage& Page) {
    if (Page.Width < Page.Height) return QPageLayout::Portrait;
    if (Page.Width > Page.Height) return QPageLayout::Landscape;
    return std::nullopt;
}

// The pages the dialog chose (0-based), in printing order. Qt's dialog takes lists of
// ranges ("1-2,4"); a range of "from" to "to" is the one-range case.
std::vector<int32_t> PrintedPages(const QPrinter& Printer, int32_t Count, bool Reverse) {
    const QPageRanges ranges = Printer.pageRanges();
    const bool all = Printer.printRange() != QPrinter::PageRange || ranges.isEmpty();
    std::vector<int32_t> pages;
    for (int32_t i = 0; i < Count; ++i) {
        const int32_t page = Reverse ? Count - 1 - i : i;
        if (all || ranges.contains(page + 1)) pages.push_back(page);
    }
    return pages;
}

}  // namespace

void TMainForm::TPrinterDeleter::operator()(QPrinter* Printer) const { delete Printer; }

void TMainForm::PrintActionExecute() {
    if (Document.Count() == 0) return;
    if (!Printer) Printer.reset(new QPrinter(QPrinter::HighResolution));
    QPrinter& printer = *Printer;

    // The orientation follows the page until the user once prints in another one.
    QPageLayout::Orientation chosen = printer.pageLayout().orientation();
    if (!OrientationLocked) {
        if (const auto fromPage = PageOrientation(*Document[ActivePage])) chosen = *fromPage;
        if (!printer.isValid() || !printer.setPageOrientation(chosen) || printer.pageLayout().orientation() != chosen)
            OrientationLocked = true;
    }

    QPrintDialog dialog(&printer, this);
    dialog.setObjectName("PrintDialog");
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    dialog.setMinMax(1, Document.Count());
    if (!Dialogs.Execute(dialog)) return;

    {
        TWaitCursor wait;
        printer.setDocName(QFileInfo(QString::fromStdString(FileName)).completeBaseName());
        // Object point (0, 0) lies at the corner of the paper, outside the printable area
        // where the printer's own origin is.
        const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
        TDrawContext context;
        context.ScaleX = double(printer.logicalDpiX()) / UnitsPerInch;
        context.ScaleY = double(printer.logicalDpiY()) / UnitsPerInch;
        context.OffsetX = -printable.left();
        context.OffsetY = -printable.top();
        context.Mode = dmOutput;
        context.Font = CanvasContext.Font;
        context.Container = &Document;
        // The canvas ends the document when it goes, also when a page fails to draw.
        TQtCanvas canvas(printer);
        if (!canvas.BeginPaint()) throw Exception(LoadResString(SPrintJobFailed));
        bool firstSheet = true;
        for (const int32_t page : PrintedPages(printer, Document.Count(), Setup.ReversePrint)) {
            if (!firstSheet && !printer.newPage()) throw Exception(LoadResString(SPrintJobFailed));
            firstSheet = false;
            context.PageIndex = page;
            Document[page]->DrawPage(canvas, context);
        }
    }
    // The user changed the orientation in the dialog: from now on it is theirs.
    if (!OrientationLocked && printer.pageLayout().orientation() != chosen) OrientationLocked = true;
    activateWindow();
}

// The check has changed already; the drawing area shows the page as printed, or editable
// again.
void TMainForm::PrintPreviewActionExecute() { InvalidateCanvas(); }

}  // namespace vellumix
