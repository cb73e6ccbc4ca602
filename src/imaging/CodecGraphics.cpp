/*
 * Connects three picture classes to their file codecs and to the container's list of formats. A
 * load empties the graphic's bitmap and hands it to the codec with a fixed format name; a save
 * passes the bitmap on unchanged. The module object at the end registers the classes at start-up
 * and takes them out at shutdown.
 */
#include "imaging/CodecGraphics.h"

#include "imaging/BMPLoader.h"
#include "imaging/ICOLoader.h"
#include "imaging/PCXLoader.h"

namespace vellumix {

const TGraphicClass TBMPBitmap::Class = {"TBMPBitmap", [] { return std::unique_ptr<TGraphic>(new TBMPBitmap); }};
const TGraphicClass TPCXGraphic::Class = {"TPCXGraphic", [] { return std::unique_ptr<TGraphic>(new TPCXGraphic); }};
const TGraphicClass TCursorGraphic::Class = {"TCursorGraphic",
                                             [] { return std::unique_ptr<TGraphic>(new TCursorGraphic); }};

void TBMPBitmap::LoadFromStream(TBaseStream& Stream) {
    // The old picture goes before the codec runs, so a load that throws does not leave it behind.
    Bitmap->Dispose();
    BMPLoader().LoadFromStream(Stream, "BMP", *Bitmap);
}

void TPCXGraphic::LoadFromStream(TBaseStream& Stream) {
    Bitmap->Dispose();
    PCXLoader().LoadFromStream(Stream, "PCX", *Bitmap);
}

void TPCXGraphic::SaveToStream(TBaseStream& Stream) const { PCXLoader().SaveToStream(Stream, "PCX", *Bitmap); }

void TCursorGraphic::LoadFromStream(TBaseStream& Stream) {
    Bitmap->Dispose();
    ICOLoader().LoadFromStream(Stream, "CUR", *Bitmap);
}

void TCursorGraphic::SaveToStream(TBaseStream& Stream) const { ICOLoader().SaveToStream(Stream, "CUR", *Bitmap); }

void RegisterCodecGraphics() {
    // Taking the classes out first keeps a repeated call from listing the formats twice.
    UnregisterCodecGraphics();
    TPicture::RegisterFileFormat("bmp", "Windows bitmap", TBMPBitmap::Class);
    TPicture::RegisterFileFormat("PCX", "Zsoft Paintbrush", TPCXGraphic::Class);
    TPicture::RegisterFileFormat("cur", "Windows cursor", TCursorGraphic::Class);
}

void UnregisterCodecGraphics() {
    TPicture::UnregisterGraphicClass(TBMPBitmap::Class);
    TPicture::UnregisterGraphicClass(TPCXGraphic::Class);
    TPicture::UnregisterGraphicClass(TCursorGraphic::Class);
}

namespace {

struct TCodecGraphicsModule {
    TCodecGraphicsModule() { RegisterCodecGraphics(); }
    ~TCodecGraphicsModule() { UnregisterCodecGraphics(); }
    TCodecGraphicsModule(const TCodecGraphicsModule&) = delete;
    TCodecGraphicsModule& operator=(const TCodecGraphicsModule&) = delete;
};
// Must stay below the Class constants: objects of one source file are built in order and destroyed
// in reverse, so the classes exist during both calls.
const TCodecGraphicsModule Module;

}  // namespace

}  // namespace vellumix
