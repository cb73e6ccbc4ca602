/*
 * Holds a text with its alignment, colour and margin, and streams, draws and names it. SetText is
 * the path that keeps the object's name in step with the text; loading and setting piText write
 * the text directly and leave the name alone. Loading also brings older records up to the current
 * form, depending on the file version. Draw records the painted rectangle in TextRect and uses the
 * same rectangle for picking.
 */
#include "objects/TextObject.h"

#include <algorithm>

#include "core/StreamUtils.h"
#include "model/ObjectClasses.h"
#include "platform/Bitmap.h"

namespace vellumix {

namespace {

// Names derived from texts keep at most this many characters.
constexpr size_t DerivedNameLength = 16;
// Text records of this file version and later carry the margin, ...
constexpr int32_t VersionWithMargin = 11;
// ... and from this one on superscripts are \H and \h instead of \U and \u.
constexpr int32_t VersionWithUnderline = 8;
// Long texts arrive in pieces, so that a damaged length costs only what the stream holds.
constexpr uint32_t TextPieceSize = 65536;

// Reads a 32-bit length and then the text piece by piece: 150000 bytes arrive as 65536, 65536 and
// 18928. A length of 0 gives an empty text.
void ReadText(std::string& Text, TBaseStream& Stream) {
    uint32_t remaining = ReadUInt32(Stream);
    Text.clear();
    while (remaining > 0) {
        const uint32_t piece = std::min(remaining, TextPieceSize);
        const size_t start = Text.size();
        Text.resize(start + piece);
        const int32_t got = Stream.Read(Text.data() + start, static_cast<int32_t>(piece));
        // Cuts the buffer back to what really arrived, counting a negative result as nothing. A
        // short piece then ends the reading with the text received so far.
        Text.resize(start + static_cast<size_t>(std::max(got, 0)));
        if (static_cast<uint32_t>(std::max(got, 0)) < piece) return;
        remaining -= piece;
    }
}

// Older files wrote superscripts as \U ... \u; a backslash and its code character are
// taken together, so "\\U" stays a backslash and a U.
void RenameSuperscriptCodes(std::string& Text) {
    for (size_t i = 0; i < Text.size(); ++i) {
        // The ++i runs only after a backslash and steps onto its code character, which the loop's
        // own ++i then passes. A backslash at the very end is left alone.
        if (Text[i] != '\\' || ++i >= Text.size()) continue;
        if (Text[i] == 'U') Text[i] = 'H';
        else if (Text[i] == 'u') Text[i] = 'h';
    }
}

}  // namespace

TTextObject::TTextObject(const std::string& InitialText) {
    TextMargin = DefaultTextMargin;
    // Inside a constructor virtual calls stay at this class, so a blank text gives the default
    // name "Text" even while a derived object is being built.
    SetText(InitialText);
}

std::unique_ptr<TBaseObject> TTextObject::CreateDefault(const TBaseObject* Defaults) {
    auto object = std::make_unique<TTextObject>("abc");
    if (Defaults != nullptr) object->Assign(Defaults);
    object->EditPending = true;
    return object;
}

void TTextObject::SaveToStream(TBaseStream& Stream) const {
    TBaseObject::SaveToStream(Stream);
    WriteLongStr(Text, Stream);
    WriteByte(Stream, static_cast<uint8_t>(TextXAlign));
    WriteByte(Stream, static_cast<uint8_t>(TextYAlign));
    WriteColor(Stream, TextColor);
    // The margin comes last because older records end without it.
    WriteInt32(Stream, TextMargin);
}

void TTextObject::LoadFromStream(TBaseStream& Stream, int32_t Version) {
    TBaseObject::LoadFromStream(Stream, Version);
    ReadText(Text, Stream);
    // A version 7 record gets both its codes renamed and the default margin, version 10 only the
    // default margin, and version 11 is taken as stored.
    if (Version < VersionWithUnderline) RenameSuperscriptCodes(Text);
    // The cast back to a signed type restores negative values, so a stored 255 reads as -1.
    TextXAlign = static_cast<int8_t>(ReadByte(Stream));
    TextYAlign = static_cast<int8_t>(ReadByte(Stream));
    TextColor = ReadColor(Stream);
    TextMargin = Version >= VersionWithMargin ? ReadInt32(Stream) : DefaultTextMargin;
}

TPropertyValue TTextObject::GetProperty(uint8_t Number) const {
    switch (Number) {
        // Bounds and text are handed out by address, so the pointer is valid only while this
        // object lives.
        case piBounds: return &Bounds;
        case piTextXAlign: return int32_t{TextXAlign};
        case piTextYAlign: return int32_t{TextYAlign};
        case piCenteredTextOnly: return int32_t{0};
        case piTextMargin: return TextMargin;
        case piText: return &Text;
        case piTextColor: return TextColor;
        default: return TBaseObject::GetProperty(Number);
    }
}

void TTextObject::SetProperty(uint8_t Number, const TPropertyValue& Value) {
    switch (Number) {
        case piBounds:
            Bounds = Value.As<TRect>();
            // Links are attached at fractions of the bounds, so they must hear of the change after
            // it is made.
            NotifyLinks();
            break;
        case piTextXAlign: TextXAlign = static_cast<int8_t>(Value.AsInteger()); break;
        case piTextYAlign: TextYAlign = static_cast<int8_t>(Value.AsInteger()); break;
        // Accepted and ignored here, so it does not reach the base class; GetProperty answers 0
        // for it.
        case piCenteredTextOnly: break;
        case piTextMargin: TextMargin = Value.AsInteger(); break;
        case piText: Text = Value.As<std::string>(); break;
        case piTextColor: TextColor = Value.AsColor(); break;
        default: TBaseObject::SetProperty(Number, Value);
    }
}

uint32_t TTextObject::GetPropertyMask() const {
    return TBaseObject::GetPropertyMask() | PropertyBit(piBounds) | PropertyBit(piTextXAlign) |
           PropertyBit(piTextYAlign) | PropertyBit(piTextMargin) | PropertyBit(piText) | PropertyBit(piTextColor);
}

std::unique_ptr<TBaseObject> TTextObject::Clone() const {
    // Starts from the blank object, so whatever Assign does not carry over keeps its initial
    // value.
    auto copy = std::make_unique<TTextObject>();
    copy->Assign(this);
    return copy;
}

void TTextObject::Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) {
    TBaseObject::Draw(Canvas, Context, HitColor);
    if (!Text.empty()) {
        TextRect = DrawFormattedText(Canvas, Context, Text, Bounds, TextXAlign, TextYAlign, TextMargin, TextColor);
        if (Context.HitMap != nullptr) {
            TCanvas& hitCanvas = Context.HitMap->Canvas();
            hitCanvas.Brush.SetSolid(static_cast<TColor>(HitColor));
            // The whole text rectangle is filled, so a click between letters also picks the
            // object.
            hitCanvas.FillRect(TextRect);
        }
    } else if (Context.HitMap != nullptr) {
        // An empty text box can still be picked at its centre.
        const TRect r = Context.ModelToDevice(Bounds);
        Context.HitMap->SetPixel(Div(r.Left + r.Right, 2), Div(r.Top + r.Bottom, 2), static_cast<TColor>(HitColor));
    }
}

// The scan moves two characters at a time, past each backslash and its code. "Box\NSee notes"
// gives "See notes"; without such a code the hint is empty.
void TTextObject::GetHint(std::string& Hint) const {
    Hint.clear();
    // Code by code, so that the letter after a literal backslash is never taken for a code.
    for (size_t i = Text.find('\\'); i != std::string::npos && i + 1 < Text.size(); i = Text.find('\\', i + 2)) {
        const char code = Text[i + 1];
        if (code == 'A' || code == 'N') {
            Hint = Text.substr(i + 2);
            return;
        }
    }
}

void TTextObject::SetText(const std::string& NewText) {
    // Must run before Text is replaced, since it compares the name with the one derived from the
    // old text. A name "Pump" from the text "Pump" becomes "Valve" with the text "Valve", while a
    // chosen name "P-101" stays.
    if (Name.empty() || Name == ClassDefaultName() || Name == DeriveName(Text)) Name = DeriveName(NewText);
    Text = NewText;
}

std::string TTextObject::DeriveName(const std::string& FromText) const {
    const std::string stripped = StripTextCodes(FromText);
    const size_t first = stripped.find_first_not_of(' ');
    if (first == std::string::npos) return ClassDefaultName();
    // Leading spaces are skipped before the 16 characters are counted, and trailing ones are
    // removed after the cut. "Pressure sensor unit" is cut just after the second space and ends as
    // "Pressure sensor".
    std::string name = stripped.substr(first, DerivedNameLength);
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

std::string TTextObject::ClassDefaultName() const {
    const std::string className = ClassName();
    // The 7 is the leading T plus the six letters of "Object": "TTextObject" gives "Text". For a
    // shorter name the unsigned subtraction below would wrap round.
    if (className.size() < 7) return std::string();
    return className.substr(1, className.size() - 7);
}

bool TTextObject::TakeEditPending() {
    // Read before clearing, so one request is answered with true once and later calls get false.
    const bool pending = EditPending;
    EditPending = false;
    return pending;
}

// Registers just the text object; the rectangle and ellipse have their own RegisterShapeClasses.
void RegisterShapeObjectClasses() { TObjectRegistry::Register(ObjectClassOf<TTextObject>()); }

namespace {
// Runs the registration during static initialisation, before the reader needs the class in normal
// use.
[[maybe_unused]] const bool Registered = (RegisterShapeObjectClasses(), true);
}  // namespace

}  // namespace vellumix
