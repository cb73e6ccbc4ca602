/*
 * ExportPage checks the resolution, the page index and the format, computes the page's size in
 * pixels and picks one exporter by the upper-cased extension. PDF and SVG paint through Qt in
 * DrawOnDevice, EMF and WMF record on canvases of their own, and other formats render a bitmap and
 * encode it. The exporters share one drawing context, made for the same Dpi that the PDF and SVG
 * devices are set to. Vector output is gathered in memory and goes to WriteFileSafely only once
 * drawing is complete.
 */
#include "export/PageExport.h"

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "core/SafeFile.h"
#include "imaging/BitmapLoaders.h"
#include "model/PageRendering.h"
#include "platform/MetafileRecorder.h"
#include "platform/QtCanvas.h"
#include "platform/WmfWriter.h"

namespace vellumix {

const char* const SPageOutOfRange = "Page %d is not in the diagram (pages 1 to %d)";
const char* const SExportDpiRange = "The export resolution must be between %d and %d DPI";
const char* const SEmptyPage = "The page has no area to export";
const char* const SExportTooLarge = "The page is too large to export at %d DPI";

namespace {

void WriteBytes(const std::string& FileName, const QByteArray& Bytes) {
    WriteFileSafely(FileName, [&Bytes](TBaseStream& Stream) { Stream.Write(Bytes.constData(), int32_t(Bytes.size())); });
}

// Vector devices take diagram units scaled to their own resolution; the page fills them.
void DrawOnDevice(QPaintDevice& Device, const TDrawContext& Context, TDiagramContainer& Document) {
    TQtCanvas canvas(Device);
    // Begun before anything is drawn: a page with nothing on it is still a document, which
    // the device writes only once painting has begun.
    if (!canvas.BeginPaint()) throw Exception(SEmptyPage);
    Document[Context.PageIndex]->DrawPage(canvas, Context);
    canvas.EndPaint();
}

void ExportPdf(TDiagramContainer& Document, const TDrawContext& Context, int32_t Dpi, const std::string& Title,
               const std::string& FileName) {
    const TDiagramPage& page = *Document[Context.PageIndex];
    QByteArray bytes;
    {
        // The buffer and the writer live in this inner block so that both are finished and
        // destroyed before bytes is read. The buffer only points to bytes, which therefore has to
        // outlive it.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(QString::fromStdString(Title));
        writer.setCreator(QStringLiteral("Vellumix"));
        // Must be the Dpi the context was made with, or the drawing would not fit the page. The
        // page size below comes from the diagram in millimetres, so Dpi does not change the paper.
        writer.setResolution(Dpi);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageSize(QPageSize(QSizeF(double(page.Width) / UnitsPerMillimetre,
                                            double(page.Height) / UnitsPerMillimetre),
                                     QPageSize::Millimeter));
        DrawOnDevice(writer, Context, Document);
    }
    WriteBytes(FileName, bytes);
}

void ExportSvg(TDiagramContainer& Document, const TDrawContext& Context, int32_t Dpi, int32_t Width, int32_t Height,
               const std::string& Title, const std::string& FileName) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setTitle(QString::fromStdString(Title));
        generator.setDescription(QStringLiteral("Vellumix"));
        generator.setResolution(Dpi);
        // Size and view box are the same, so one drawing unit is one pixel at Dpi. With the
        // resolution set above, a width of 960 at 96 DPI and one of 1920 at 192 DPI both mean 10
        // inches.
        generator.setSize(QSize(Width, Height));
        generator.setViewBox(QRect(0, 0, Width, Height));
        DrawOnDevice(generator, Context, Document);
    }
    WriteBytes(FileName, bytes);
}

void WriteBytes(const std::string& FileName, const std::vector<uint8_t>& Bytes) {
    WriteFileSafely(FileName, [&Bytes](TBaseStream& Stream) { Stream.Write(Bytes.data(), int32_t(Bytes.size())); });
}

// Metafiles record the page in pixels of the export resolution, as the bitmap has them.
void ExportMetafile(TDiagramContainer& Document, const TDrawContext& Context, int32_t Width, int32_t Height,
                    const std::string& Ext, const std::string& FileName) {
    TDiagramPage& page = *Document[Context.PageIndex];
    if (Ext == "EMF") {
        TMetafileCanvas canvas(Width, Height);
        page.DrawPage(canvas, Context);
        WriteBytes(FileName, canvas.EndRecording().SaveToBytes());
    } else {
        TWmfCanvas canvas(Width, Height);
        page.DrawPage(canvas, Context);
        WriteBytes(FileName, canvas.Finish());
    }
}

void ExportBitmap(TDiagramContainer& Document, const TDrawContext& Context, int32_t Width, int32_t Height,
                  const std::string& Ext, const std::string& FileName) {
    // Taken straight into the encoder's format, and the drawing's own bitmap freed before
    // encoding: a page at high resolution is hundreds of megabytes in each form.
    TLinearBitmap bitmap;
    // BGR24 takes three bytes a pixel, so a page of 10000 by 10000 pixels holds 300 million bytes
    // here. RenderPage's temporary is gone by the end of this statement.
    bitmap.Assign(RenderPage(Document, Context, Width, Height), lpfBGR24);
    WriteFileSafely(FileName, [&](TBaseStream& Stream) { bitmap.SaveToStream(Stream, Ext); });
}

}  // namespace

bool ExportIgnoresDpi(const std::string& Extension) {
    const std::string ext = UpperCaseExt(Extension);
    // EMF and WMF are vector formats too but are absent here, because their canvases are sized in
    // pixels that grow with the resolution.
    return ext == "PDF" || ext == "SVG";
}

void ExportPage(TDiagramContainer& Document, int32_t PageIndex, int32_t Dpi, const std::string& FileName,
                const std::string& Title) {
    if (Dpi < MinExportDpi || Dpi > MaxExportDpi)
        throw Exception(FormatMessage(SExportDpiRange, MinExportDpi, MaxExportDpi));
    // Checked before PageContext and Document[PageIndex] use the index. The message counts pages
    // from 1, so index 3 is reported as page 4.
    if (PageIndex < 0 || PageIndex >= Document.Count())
        throw Exception(FormatMessage(SPageOutOfRange, PageIndex + 1, Document.Count()));
    const std::string ext = UpperCaseExt(FileExtension(FileName));
    const bool metafile = ext == "EMF" || ext == "WMF";
    const bool vector = metafile || ext == "PDF" || ext == "SVG";
    // An unknown format is refused before any drawing.
    if (!vector) BitmapLoaders().FindSaver(ext);

    const TDrawContext context = PageContext(Document, PageIndex, Dpi, Dpi, dmOutput);
    const TDiagramPage& page = *Document[PageIndex];
    // 64-bit because the product tested below can pass the 32-bit maximum of 2147483647: 50000 by
    // 50000 is 2500000000. A page too thin to round to one pixel is refused as empty, and the
    // pixel limit holds for the vector formats as well.
    const int64_t width = Round(page.Width * context.ScaleX);
    const int64_t height = Round(page.Height * context.ScaleY);
    if (width <= 0 || height <= 0) throw Exception(SEmptyPage);
    if (width * height > MaxPageImagePixels) throw Exception(FormatMessage(SExportTooLarge, Dpi));

    if (ext == "PDF") ExportPdf(Document, context, Dpi, Title, FileName);
    else if (metafile) ExportMetafile(Document, context, int32_t(width), int32_t(height), ext, FileName);
    else if (ext == "SVG") ExportSvg(Document, context, Dpi, int32_t(width), int32_t(height), Title, FileName);
    else ExportBitmap(Document, context, int32_t(width), int32_t(height), ext, FileName);
}

}  // namespace vellumix
