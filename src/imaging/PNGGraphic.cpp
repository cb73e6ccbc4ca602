/*
 * Makes PNG and MNG files available to the picture container. Each class gives the bitmap's codec
 * a fixed extension, because a stream has no file name to choose the format by. A static object
 * registers both classes at start-up and removes them at shutdown.
 */
#include "imaging/PNGGraphic.h"

namespace vellumix {

const TGraphicClass TPNGGraphic::Class = {"TPNGGraphic", [] { return std::unique_ptr<TGraphic>(new TPNGGraphic); }};
const TGraphicClass TMNGGraphic::Class = {"TMNGGraphic", [] { return std::unique_ptr<TGraphic>(new TMNGGraphic); }};

void TPNGGraphic::LoadFromStream(TBaseStream& Stream) { Bitmap->LoadFromStream(Stream, "PNG"); }

void TPNGGraphic::SaveToStream(TBaseStream& Stream) const { Bitmap->SaveToStream(Stream, "PNG"); }

void TMNGGraphic::LoadFromStream(TBaseStream& Stream) { Bitmap->LoadFromStream(Stream, "MNG"); }

void TMNGGraphic::SaveToStream(TBaseStream& Stream) const { Bitmap->SaveToStream(Stream, "MNG"); }

void RegisterPNGGraphics() {
    // Taking both classes out first keeps a repeated call from listing them twice.
    UnregisterPNGGraphics();
    TPicture::RegisterFileFormat("PNG", "Portable Network Graphics", TPNGGraphic::Class);
    TPicture::RegisterFileFormat("MNG", "Multiple-image Network Graphics", TMNGGraphic::Class);
}

void UnregisterPNGGraphics() {
    TPicture::UnregisterGraphicClass(TPNGGraphic::Class);
    TPicture::UnregisterGraphicClass(TMNGGraphic::Class);
}

namespace {

// The module's start-up and shutdown. The picture container's list is made during the
// registration, so it outlives this object.
struct TPNGGraphicsModule {
    TPNGGraphicsModule() { RegisterPNGGraphics(); }
    ~TPNGGraphicsModule() { UnregisterPNGGraphics(); }
    TPNGGraphicsModule(const TPNGGraphicsModule&) = delete;
    TPNGGraphicsModule& operator=(const TPNGGraphicsModule&) = delete;
};
// Its constructor and destructor do the work; no other code needs to refer to it.
const TPNGGraphicsModule Module;

}  // namespace

}  // namespace vellumix
