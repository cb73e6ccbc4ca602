/*
 * Loads a file and writes it out again, as a document or as a picture. ResaveFile chooses its
 * class by the kind found in the input, while ConvertPicture goes by the extensions of both names.
 * Reading runs inside OnFile with the input's name; writing stays outside it, so output errors are
 * not tied to the input.
 */
#include "app/ResaveMode.h"

#include "app/DocumentFiles.h"
#include "core/SafeFile.h"
#include "imaging/BitmapLoaders.h"
#include "model/Document.h"
#include "model/TemplateObjects.h"
#include "platform/Metafile.h"

namespace vellumix {

void ResaveFile(const std::string& InFileName, const std::string& OutFileName) {
    if (OnFile(InFileName, [&] { return DocumentKindOf(InFileName); }) == TDocumentKind::Palette) {
        TTemplateSheet palette;
        OnFile(InFileName, [&] { palette.LoadFromFile(InFileName); });
        palette.SaveToFile(OutFileName);
    } else {
        TDiagramContainer document;
        OnFile(InFileName, [&] { document.LoadFromFile(InFileName); });
        document.SaveToFile(OutFileName);
    }
}

namespace {

bool IsMetafileExt(const std::string& Ext) { return Ext == "EMF" || Ext == "WMF"; }

}  // namespace

void ConvertPicture(const std::string& InFileName, const std::string& OutFileName) {
    const std::string inExt = UpperCaseExt(FileExtension(InFileName));
    const std::string ext = UpperCaseExt(FileExtension(OutFileName));
    // Only a metafile pair stays a TMetafile throughout: EMF to WMF takes this branch, EMF to PNG
    // goes through the bitmap below.
    if (IsMetafileExt(inExt) && IsMetafileExt(ext)) {
        TMetafile metafile;
        OnFile(InFileName, [&] { metafile.LoadFromFile(InFileName); });
        // Only EMF and WMF get here, so false means WMF.
        metafile.Enhanced = ext == "EMF";
        metafile.SaveToFile(OutFileName);
        return;
    }
    // An unknown target format is refused before the picture is read.
    BitmapLoaders().FindSaver(ext);
    TLinearBitmap bitmap;
    OnFile(InFileName, [&] { bitmap.LoadFromFile(InFileName); });
    WriteFileSafely(OutFileName, [&](TBaseStream& Stream) { bitmap.SaveToStream(Stream, ext); });
}

}  // namespace vellumix
