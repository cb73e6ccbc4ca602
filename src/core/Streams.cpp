#include "core/Streams.h"

#include "core/StrictOff.h"

#include <algorithm>
#include <vector>

namespace vellumix {

namespace {
constexpr int32_t CopyPieceSize = 4096;

[[noreturn]] void CannotAssign(const char* from, const char* to) {
    throw Exception(std::string("Cannot assign ") + from + " to " + to);
}
}  // namespace

void TAssignObject::Assign(const TAssignObject* Source) {
    if (Source == nullptr) CannotAssign("nil", ClassName());
    Source->AssignTo(this);
}

void TAssignObject::AssignTo(TAssignObject* Dest) const {
    if (Dest == nullptr) CannotAssign(ClassName(), "nil");
    // Only reached when Dest's own Assign did not handle this source: calling it back
    // would recurse, so the pair is not copyable.
    CannotAssign(ClassName(), Dest->ClassName());
}

void TBaseStream::CopyFrom(TBaseStream& Source) {
    TStrictOff relaxed(Source);
    std::vector<char> piece(CopyPieceSize);
    while (!Source.Eof()) {
        const int32_t got = Source.Read(piece.data(), CopyPieceSize);
        if (got <= 0) break;
        Write(piece.data(), got);
    }
}

void TBaseStream::CopyTo(TBaseStream* Dest, int32_t Count) {
    // The last piece may ask for more than is left; the copy stops at the end instead.
    TStrictOff relaxed(*this);
    std::vector<char> piece(static_cast<size_t>(std::clamp(Count, 0, CopyPieceSize)));
    while (Count > 0 && !Eof()) {
        const int32_t got = Read(piece.data(), std::min(Count, CopyPieceSize));
        if (got <= 0) break;
        if (Dest != nullptr) Dest->Write(piece.data(), got);
        Count -= got;
    }
}

TFilterStream::TFilterStream(TBaseStream* Source) : Source(Source) {}

void TFilterStream::SetStrict(bool Value) {
    TBaseStream::SetStrict(Value);
    Source->SetStrict(Value);
}

void TFilterStream::FreeChain(TBaseStream* Stream) {
    while (Stream != nullptr) {
        auto* filter = dynamic_cast<TFilterStream*>(Stream);
        TBaseStream* below = filter != nullptr ? filter->Source : nullptr;
        delete Stream;
        Stream = below;
    }
}

}  // namespace vellumix
