/*
 * Lets a linear bitmap act as a graphic of the picture container and moves images between the two.
 * The graphic's methods pass their work on to the bitmap it owns. In the other direction,
 * AssignGraphic takes a bitmap's image from a graphic, and AssignToPicture wraps the bitmap's
 * image in a new graphic for a picture.
 */
#include "imaging/LinearGraphic.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

namespace vellumix {

const TGraphicClass TLinearGraphic::Class = {"TLinearGraphic",
                                             [] { return std::unique_ptr<TGraphic>(new TLinearGraphic); }};

TLinearGraphic::TLinearGraphic() : Bitmap(std::make_unique<TLinearBitmap>()) {}

void TLinearGraphic::Draw(TCanvas& Canvas, const TRect& Rect) const { Bitmap->PaintTo(Canvas, Rect, false, false); }

void TLinearGraphic::SetWidth(int32_t Value) { Bitmap->ResizeCanvas(Value, Bitmap->Height, 0, 0, 0); }

void TLinearGraphic::SetHeight(int32_t Value) { Bitmap->ResizeCanvas(Bitmap->Width, Value, 0, 0, 0); }

void TLinearGraphic::LoadFromStream(TBaseStream& Stream) { ReadBitmapFile(Stream, *Bitmap); }

void TLinearGraphic::SaveToStream(TBaseStream& Stream) const { WriteBitmapFile(Stream, *Bitmap); }

void TLinearGraphic::LoadFromFile(const std::string& FileName) { Bitmap->LoadFromFile(FileName); }

void TLinearGraphic::SaveToFile(const std::string& FileName) const { Bitmap->SaveToFile(FileName); }

void TLinearGraphic::AssignTo(TAssignObject* Dest) const {
    if (auto* graphic = dynamic_cast<TLinearGraphic*>(Dest)) {
        graphic->Bitmap->Assign(Bitmap.get());
        return;
    }
    Bitmap->AssignTo(Dest);
}

void TLinearBitmap::AssignGraphic(const TGraphic& Source) {
    if (const auto* linear = dynamic_cast<const TLinearGraphic*>(&Source)) {
        Assign(linear->Bitmap.get());
        return;
    }
    if (Source.Empty() || Source.Width() <= 0 || Source.Height() <= 0) {
        Dispose();
        return;
    }
    // Any other kind of graphic is drawn at its own size on a 32-bit bitmap, and the pixels are
    // taken from there.
    TBitmap32 drawn(Source.Width(), Source.Height());
    Source.Draw(drawn.Canvas(), TRect{0, 0, Source.Width(), Source.Height()});
    Assign(drawn);
    ConvertPixelFormat(lpfBGR24);
}

void TLinearBitmap::AssignToPicture(TPicture& Dest) const {
    auto graphic = std::make_unique<TLinearGraphic>();
    graphic->Bitmap->Assign(this);
    // Ownership of the graphic moves to SetGraphic's parameter; nothing here may use it
    // afterwards.
    Dest.SetGraphic(std::move(graphic));
}

}  // namespace vellumix
