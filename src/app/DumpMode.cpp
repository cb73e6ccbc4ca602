/*
 * Loads a diagram or palette and writes it as JSON. DumpFile picks the loader by signature and
 * passes the result to DumpDiagram or DumpPalette, and both reach DumpObject for the objects they
 * hold. DumpObject writes the common fields and the properties, then DumpExtras adds what depends
 * on the class and goes back through DumpObjects for the members of a group. One TJsonWriter is
 * shared all the way down, so each function has to close what it opens, except BeginDump, whose
 * object the caller closes.
 */
#include "app/DumpMode.h"

#include <iterator>
#include <sstream>

#include "app/DocumentFiles.h"
#include "app/JsonWriter.h"
#include "core/StreamUtils.h"
#include "imaging/LinarBitmap.h"
#include "objects/CurveLineObject.h"
#include "objects/InheritedLayerObject.h"
#include "objects/LineObject.h"
#include "platform/Metafile.h"
#include "platform/TextEncoding.h"

namespace vellumix {

namespace {

// Indexed by property number, so the order must follow the values of the pi constants.
const char* const PropertyNames[] = {
    "piName",       "piBounds",    "piLineWidth",        "piLineColor", "piFillColor", "piLineStart",
    "piLineEnd",    "piLineStyle", "piTextXAlign",       "piTextYAlign", "piCenteredTextOnly",
    "piTextMargin", "piText",      "piTextColor",        "piLinkPoints", "piLayout",   "piInnerBounds",
    "piAngle",      "piBitmap",    "piMetafile",         "piHalftone",
};
// Catches a missing or extra name, but not two names in the wrong order.
static_assert(std::size(PropertyNames) == piLastCopied + 1);

// Colours are stored as integers like other numbers, so only the property number tells that
// AsColor is to be used.
bool IsColorProperty(uint8_t Number) {
    return Number == piLineColor || Number == piFillColor || Number == piTextColor;
}

// Strings in the model are Windows-1252 while the dump is UTF-8: the byte E9 becomes the two bytes
// C3 A9.
std::string Utf8(const std::string& Windows1252) { return DecodeWindows1252(Windows1252).toStdString(); }

void DumpRect(TJsonWriter& Json, const TRect& Rect) {
    Json.BeginArray();
    for (int32_t v : {Rect.Left, Rect.Top, Rect.Right, Rect.Bottom}) Json.Value(int64_t{v});
    Json.EndArray();
}

void DumpFloatPoints(TJsonWriter& Json, const TFloatPointArray& Points) {
    Json.BeginArray();
    for (const TFloatPoint& p : Points) {
        Json.BeginArray();
        Json.Value(double(p.X));
        Json.Value(double(p.Y));
        Json.EndArray();
    }
    Json.EndArray();
}

// Gives the dimensions only, no pixels. PixelSize is in bytes, so 3 is written as 24 bits; a
// bitmap that is not present gets 0.
void DumpBitmap(TJsonWriter& Json, const TLinearBitmap& Bitmap) {
    Json.BeginObject();
    Json.Key("width").Value(int64_t{Bitmap.Width});
    Json.Key("height").Value(int64_t{Bitmap.Height});
    Json.Key("bitsPerPixel").Value(int64_t{Bitmap.Present ? Bitmap.PixelSize * 8 : 0});
    Json.EndObject();
}

// Whatever the value refers to, in the form the dump documents for that kind.
void DumpPropertyValue(TJsonWriter& Json, uint8_t Number, const TPropertyValue& Value) {
    if (Value.IsInteger()) {
        if (IsColorProperty(Number)) Json.Value(int64_t{Value.AsColor()});
        else Json.Value(int64_t{Value.AsInteger()});
    } else if (Value.Refers<std::string>()) {
        Json.Value(Utf8(Value.As<std::string>()));
    } else if (Value.Refers<TRect>()) {
        DumpRect(Json, Value.As<TRect>());
    } else if (Value.Refers<TFloatPointArray>()) {
        DumpFloatPoints(Json, Value.As<TFloatPointArray>());
    } else if (Value.Refers<float>()) {
        Json.Value(double(Value.As<float>()));
    } else if (Value.Refers<TLinearBitmap>()) {
        DumpBitmap(Json, Value.As<TLinearBitmap>());
    } else {
        // Metafiles are summarised among the object's extras.
        Json.Null();
    }
}

// Writes the glued object as its index in the list that owns the connector. Without a glued object
// or an owner there is no such index, and null is written instead.
void DumpConnectorEnd(TJsonWriter& Json, const TBaseObject& Connector, const TConnectorEnd& End) {
    if (End.Object == nullptr || Connector.Owner == nullptr) {
        Json.Null();
        return;
    }
    Json.BeginObject();
    Json.Key("index").Value(int64_t{Connector.Owner->IndexOf(End.Object)});
    Json.Key("linkPoint").Value(int64_t{End.LinkPoint});
    Json.EndObject();
}

// Can call DumpObject ahead of its definition because the header declares it.
void DumpObjects(TJsonWriter& Json, const TBaseObjectList& List) {
    Json.BeginArray();
    for (const TBaseObject* object : List) DumpObject(Json, *object);
    Json.EndArray();
}

// What classes keep beyond their properties.
void DumpExtras(TJsonWriter& Json, const TBaseObject& Object) {
    // These tests are independent, not alternatives, so one object can add several of the groups
    // of keys below.
    if (const auto* connector = dynamic_cast<const TBaseConnectorObject*>(&Object)) {
        Json.Key("start");
        DumpConnectorEnd(Json, Object, connector->Start);
        Json.Key("end");
        DumpConnectorEnd(Json, Object, connector->End);
    }
    if (const auto* curve = dynamic_cast<const TCurveLineObject*>(&Object)) {
        Json.Key("points").BeginArray();
        for (const TPoint& p : curve->Points) {
            Json.BeginArray();
            Json.Value(int64_t{p.X});
            Json.Value(int64_t{p.Y});
            Json.EndArray();
        }
        Json.EndArray();
    }
    // Groups hand their member list out for selection-wide changes; the same list is
    // what they own.
    if (TBaseObjectList* members = const_cast<TBaseObject&>(Object).SelectionMembers()) {
        // SelectionMembers is called on a non-const object, hence the cast, but the list is only
        // read here. A group within a group is dumped the same way, one level deeper.
        Json.Key("children");
        DumpObjects(Json, *members);
    }
    // The bitmap summary also appears under "properties"; for a metafile the entry there is null,
    // and the byte count below is all that is told of it.
    if (Object.HasProperty(piBitmap)) {
        Json.Key("bitmap");
        DumpBitmap(Json, Object.GetProperty(piBitmap).As<TLinearBitmap>());
    }
    if (Object.HasProperty(piMetafile))
        Json.Key("metafileBytes").Value(int64_t(Object.GetProperty(piMetafile).As<TMetafile>().Data().size()));
    if (const auto* inherited = dynamic_cast<const TInheritedLayerObject*>(&Object)) {
        Json.Key("pageOffset").Value(int64_t{inherited->PageOffset});
        Json.Key("layerIndex").Value(int64_t{inherited->LayerIndex});
    }
}

void DumpLayer(TJsonWriter& Json, const TDiagramLayer& Layer) {
    Json.BeginObject();
    Json.Key("tag").Value(int64_t{Layer.LayerTag});
    Json.Key("objects");
    DumpObjects(Json, Layer);
    Json.EndObject();
}

}  // namespace

// Numbers past the table give "?" instead of reading beyond it.
const char* PropertyName(uint8_t Number) { return Number <= piLastCopied ? PropertyNames[Number] : "?"; }

void DumpObject(TJsonWriter& Json, const TBaseObject& Object) {
    Json.BeginObject();
    Json.Key("class").Value(Object.ClassName());
    Json.Key("typeCode").Value(int64_t{Object.TypeCode()});
    Json.Key("name").Value(Utf8(Object.Name));
    Json.Key("bounds");
    DumpRect(Json, Object.Bounds);
    Json.Key("properties").BeginObject();
    for (uint8_t number = 0; number <= piLastCopied; ++number) {
        // A property the object lacks is left out entirely, so a null in the dump means a value of
        // a kind that is not written there.
        if (!Object.HasProperty(number)) continue;
        Json.Key(PropertyName(number));
        DumpPropertyValue(Json, number, Object.GetProperty(number));
    }
    Json.EndObject();
    // Called after "properties" is closed, so the extras stand beside it in the object.
    DumpExtras(Json, Object);
    Json.EndObject();
}

namespace {

// Both kinds of file open their dump with their format and version.
void BeginDump(TJsonWriter& Json, const char* Format, int32_t Version) {
    // Left open on purpose: the caller adds its own keys and then calls EndObject.
    Json.BeginObject();
    Json.Key("format").Value(Format);
    Json.Key("version").Value(int64_t{Version});
}

}  // namespace

void DumpDiagram(std::ostream& Out, const TDiagramContainer& Document, int32_t Version) {
    TJsonWriter json(Out);
    BeginDump(json, "vlm", Version);
    json.Key("fontName").Value(Utf8(Document.FontName));
    json.Key("fontSize").Value(int64_t{Document.FontSize});
    json.Key("reserved").Value(int64_t{Document.Reserved});
    json.Key("pages").BeginArray();
    for (const TDiagramPage* page : Document) {
        json.BeginObject();
        json.Key("width").Value(int64_t{page->Width});
        json.Key("height").Value(int64_t{page->Height});
        json.Key("title").Value(Utf8(page->Title));
        json.Key("layers").BeginArray();
        for (const TDiagramLayer* layer : *page) DumpLayer(json, *layer);
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.Key("stencil");
    // Has the same form as a page's layer but belongs to no page. The pointer is followed
    // untested, so the document must have a stencil layer.
    DumpLayer(json, *Document.StencilLayer);
    json.EndObject();
}

void DumpPalette(std::ostream& Out, const TTemplateSheet& Palette, int32_t Version) {
    TJsonWriter json(Out);
    BeginDump(json, "vlt", Version);
    json.Key("sheetWidth").Value(int64_t{Palette.SheetWidth});
    json.Key("nextY").Value(int64_t{Palette.NextY});
    json.Key("objects");
    DumpObjects(json, Palette);
    json.EndObject();
}

namespace {

// The version is the 16-bit number after the four signature bytes, low byte first: 02 01 gives 2 +
// 256 = 258.
int32_t FileVersion(const std::string& FileName) {
    TStreamChain stream(OpenBufferedFile(FileName, false));
    uint8_t header[6] = {};
    stream->Read(header, sizeof header);
    return header[4] | header[5] << 8;
}

}  // namespace

void DumpFile(std::ostream& Out, const std::string& FileName) {
    // The whole dump is built first so that a damaged file prints nothing but its error.
    std::ostringstream text;
    OnFile(FileName, [&] {
        // DocumentKindOf raises an error for a file with neither signature, so the else branch
        // sees diagrams only.
        if (DocumentKindOf(FileName) == TDocumentKind::Palette) {
            TTemplateSheet palette;
            palette.LoadFromFile(FileName);
            DumpPalette(text, palette, FileVersion(FileName));
        } else {
            TDiagramContainer document;
            document.LoadFromFile(FileName);
            DumpDiagram(text, document, FileVersion(FileName));
        }
    });
    Out << text.str();
}

}  // namespace vellumix
