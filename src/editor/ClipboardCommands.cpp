// Copy, Cut, Paste, Paste special and Delete: the selection of the active layer to and
// from the desktop's clipboard, and objects made from what other programs put there.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <algorithm>
#include <span>

#include "core/Exceptions.h"
#include "core/RestoreOnExit.h"
#include "editor/ClipboardFormats.h"
#include "editor/ClipboardMimeData.h"
#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "editor/PanelFrame.h"
#include "editor/PasteFormatDialog.h"
#include "imaging/LinarBitmap.h"
#include "model/DiagramGeometry.h"
#include "model/Document.h"
#include "model/SelectionBlock.h"
#include "objects/BitmapObject.h"
#include "objects/MetafileObject.h"
#include "objects/TextObject.h"
#include "platform/Metafile.h"
#include "platform/Screen.h"
#include "platform/TextEncoding.h"
#include "services/ResourceStrings.h"
#include "services/WaitCursor.h"

namespace vellumix {


namespace {

// The largest factor the options allow for the clipboard's pictures.
constexpr int32_t MaxClipboardScale = 16;

std::span<const uint8_t> BytesOf(const QByteArray& Bytes) {
    return {reinterpret_cast<const uint8_t*>(Bytes.constData()), size_t(Bytes.size())};
}

// What is pasted from another program lands with its top-left corner at the last mouse
// position, taken toward zero to the grid.
TPoint PastePosition(const TMainForm& Form) {
    const int32_t gridX = std::max(1, Form.Setup.GridX), gridY = std::max(1, Form.Setup.GridY);
    return TPoint{Form.MousePos.X / gridX * gridX, Form.MousePos.Y / gridY * gridY};
}

// Places Object of the given size at the paste position as the only selected object of the
// active layer, and makes it active.
void AddPastedObject(TMainForm& Form, std::unique_ptr<TBaseObject> Object, int32_t Width, int32_t Height) {
    const TPoint at = PastePosition(Form);
    Object->Bounds = TRect{at.X, at.Y, ClampToInt32(int64_t(at.X) + Width), ClampToInt32(int64_t(at.Y) + Height)};
    TDiagramLayer& layer = Form.GetActiveLayer();
    layer.DeselectAll();
    TBaseObject* added = layer.Items(layer.Add(std::move(Object)));
    added->Selected = true;
    Form.SetActiveObject(added);
}

// A picture of the clipboard in 32-bit pixels, transparent parts on white as the diagram
// shows them.
TBitmap32 ClipboardBitmap(const QMimeData& Data, const QString& Mime) {
    const QImage picture = Mime == "application/x-qt-image" ? qvariant_cast<QImage>(Data.imageData())
                                                             : QImage::fromData(Data.data(Mime));
    if (picture.isNull()) throw Exception(LoadResString(SUnsupportedClipboardFormat));
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, picture);
    }
    TBitmap32 bitmap(opaque.width(), opaque.height());
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        std::copy_n(opaque.constScanLine(y), size_t(bitmap.Width()) * 4, bitmap.ScanLine(y));
    return bitmap;
}

// The clipboard's text as a text object shows it as written: backslashes doubled, so that
// none starts a code, and every line break (CR LF, LF, or CR alone) as the line-break code.
std::string PastedText(const QMimeData& Data, const QString& Mime) {
    const QString text = Mime == "text/plain" ? Data.text() : QString::fromUtf8(Data.data(Mime));
    const std::string bytes = EncodeWindows1252(text);
    std::string converted;
    converted.reserve(bytes.size() + bytes.size() / 8);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\\') {
            converted += "\\\\";
        } else if (c == '\r' || c == '\n') {
            converted += "\\n";
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            converted += c;
        }
    }
    return converted;
}

}  // namespace

void TMainForm::CopyActionExecute() {
    if (!ActiveObject) return;
    ActiveObject->Selected = true;
    const double scale = std::clamp(Setup.ClipboardScale, 1, MaxClipboardScale) * BaseScale;
    auto data = std::make_unique<TClipboardMimeData>(SaveSelectionRecord(GetActiveLayer()), scale,
                                                     CanvasContext.Font);
    ClipboardData = data.get();
    // The clipboard owns it from now on, and frees it when another copy replaces it.
    QGuiApplication::clipboard()->setMimeData(data.release());
}

void TMainForm::CutActionExecute() {
    if (!ActiveObject) return;
    CopyActionExecute();
    DeleteActionExecute();
}

void TMainForm::DeleteActionExecute() {
    SetActiveObject(nullptr);
    GetActiveLayer().DeleteSelected();
    RecordCommand("DeleteAction", true);
}

void TMainForm::PasteActionExecute() { PasteClipboard(false); }

void TMainForm::PasteSpecialActionExecute() { PasteClipboard(true); }

void TMainForm::PasteClipboard(bool Special) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    TClipboardFormat format = TClipboardFormat::None;
    if (data && Special) {
        const std::vector<TClipboardFormat> offered = PasteSpecialFormats(*data);
        if (!offered.empty()) {
            std::vector<std::string> entries;
            for (const TClipboardFormat entry : offered) entries.push_back(ClipboardFormatCaption(entry));
            TPasteSpecialForm form(entries, this);
            if (!Dialogs.Execute(form)) return;
            const int row = form.ListBox->currentRow();
            if (row < 0) return;
            format = offered[size_t(row)];
            // Another program may have replaced the clipboard while the dialog was open.
            data = clipboard->mimeData();
        }
    } else if (data) {
        format = PasteFormat(*data);
    }
    const QString mime = data && format != TClipboardFormat::None ? MimeOfFormat(*data, format) : QString();
    if (mime.isEmpty()) throw Exception(LoadResString(SUnsupportedClipboardFormat));
    switch (format) {
    case TClipboardFormat::Private: PasteObjects(*data); break;
    case TClipboardFormat::Bitmap: PasteBitmap(*data, mime); break;
    case TClipboardFormat::Metafile: PasteMetafile(*data, mime); break;
    case TClipboardFormat::Text: PasteText(*data, mime); break;
    case TClipboardFormat::None: break;
    }
    InvalidateCanvas();
    RecordCommand("PasteAction", true);
    setFocus();
}

std::string TMainForm::ClipboardFormatCaption(TClipboardFormat Format) const {
    switch (Format) {
    case TClipboardFormat::Private: return AppTitle;
    case TClipboardFormat::Metafile: return LoadResString(SWindowsMetafiles);
    case TClipboardFormat::Bitmap: return LoadResString(SClipboardBitmap);
    case TClipboardFormat::Text: return LoadResString(SClipboardText);
    case TClipboardFormat::None: break;
    }
    return {};
}

void TMainForm::PasteObjects(const QMimeData& Data) {
    const QByteArray block = Data.data(PrivateClipboardMime);
    SetActiveObject(nullptr);
    TDiagramLayer& layer = GetActiveLayer();
    layer.DeselectAll();
    const int32_t before = layer.Count();
    try {
        LoadSelectionBlock(BytesOf(block), layer);
    } catch (...) {
        // The objects read before the damage stay, as one step that can be undone; the
        // reading error is shown then.
        if (layer.Count() > before) {
            SetActiveObject(layer[layer.Count() - 1]);
            RecordCommand("PasteAction", true);
        }
        throw;
    }
    TPoint delta{};
    // A copy pasted where it came from does not hide its original.
    if (Setup.GridX > 1 || Setup.GridY > 1) layer.MoveSelection(Setup.GridX, Setup.GridY, delta, 0, TPoint{1, 1}, -1);
    TRect extent;
    layer.GetSelectionExtent(extent);
    const TPoint centre{int32_t((int64_t(extent.Left) + extent.Right) / 2),
                        int32_t((int64_t(extent.Top) + extent.Bottom) / 2)};
    const TPoint topLeft = DeviceToModel(QPoint(0, 0));
    const TPoint bottomRight = DeviceToModel(QPoint(CanvasFrame->Buffer().Width(), CanvasFrame->Buffer().Height()));
    const bool visible = centre.X >= topLeft.X && centre.X < bottomRight.X && centre.Y >= topLeft.Y &&
                         centre.Y < bottomRight.Y;
    if (!visible)
        layer.MoveSelection(ClampToInt32(int64_t(MousePos.X) - centre.X), ClampToInt32(int64_t(MousePos.Y) - centre.Y),
                            delta, 0, TPoint{Setup.GridX, Setup.GridY}, 0);
    SetActiveObject(layer.Count() > 0 ? layer[layer.Count() - 1] : nullptr);
}

void TMainForm::PasteBitmap(const QMimeData& Data, const QString& Mime) {
    TLinearBitmap image;
    {
        TWaitCursor wait;
        image.Assign(ClipboardBitmap(Data, Mime), lpfBGR24);
    }
    const int32_t ppi = ScreenPixelsPerInch();
    const int32_t width = PixelsToUnits(image.Width, ppi), height = PixelsToUnits(image.Height, ppi);
    AddPastedObject(*this, std::make_unique<TBitmapObject>(image), width, height);
}

void TMainForm::PasteMetafile(const QMimeData& Data, const QString& Mime) {
    TMetafile metafile;
    metafile.LoadFromBytes(BytesOf(Data.data(Mime)));
    AddPastedObject(*this, std::make_unique<TMetafileObject>(metafile), HundredthsToUnits(metafile.MMWidth()),
                    HundredthsToUnits(metafile.MMHeight()));
}

void TMainForm::PasteText(const QMimeData& Data, const QString& Mime) {
    const std::string text = PastedText(Data, Mime);
    TSize size;
    {
        TCanvas& canvas = CanvasFrame->Canvas();
        TRestoreOnExit<TFont> keepFont(canvas.Font);
        canvas.Font = CanvasContext.Font;
        size = canvas.TextExtent(text);
    }
    AddPastedObject(*this, std::make_unique<TTextObject>(text), RoundClamped(size.cx / BaseScale),
                    RoundClamped(size.cy / BaseScale));
}

void TMainForm::RenderClipboardForExit() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Gone when another copy or program took the clipboard over.
    if (!ClipboardData || clipboard->mimeData() != ClipboardData) return;
    TWaitCursor wait;
    clipboard->setMimeData(ClipboardData->RenderAll().release());
}

}  // namespace vellumix
