#pragma once
// Building diagram files and records byte by byte, and looking inside saved ones.
#include <cstdint>
#include <memory>
#include <string>

#include "TestObjects.h"
#include "core/Deflate.h"
#include "core/MemStream.h"
#include "core/StreamUtils.h"
#include "model/Document.h"
#include "model/ObjectClasses.h"

namespace vellumix::test {

// Little-endian record bytes, appended field by field.
class TBytes {
public:
    TBytes& Byte(uint8_t Value) { return Raw(std::string(1, static_cast<char>(Value))); }
    TBytes& U16(uint16_t Value) { return Byte(Value & 0xFF).Byte(Value >> 8); }
    TBytes& I32(int32_t Value) {
        const auto v = static_cast<uint32_t>(Value);
        return U16(v & 0xFFFF).U16(v >> 16);
    }
    TBytes& Str(const std::string& Value) { return U16(static_cast<uint16_t>(Value.size())).Raw(Value); }
    TBytes& LongStr(const std::string& Value) { return I32(static_cast<int32_t>(Value.size())).Raw(Value); }
    TBytes& Raw(const std::string& Value) {
        FBytes += Value;
        return *this;
    }
    TBytes& Rect(int32_t L, int32_t T, int32_t R, int32_t B) { return I32(L).I32(T).I32(R).I32(B); }
    // A box entry: type code, name and bounds.
    TBytes& Box(const std::string& Name, int32_t L, int32_t T, int32_t R, int32_t B);
    // A connector entry without name; an end with target -1 has no link point.
    TBytes& Connector(const TRect& Bounds, int32_t StartTarget, int16_t StartPoint, int32_t EndTarget,
                      int16_t EndPoint);
    const std::string& Str() const { return FBytes; }
    operator const std::string&() const { return FBytes; }

private:
    std::string FBytes;
};

inline std::string Contents(TMemStream& Stream) {
    std::string bytes(static_cast<size_t>(Stream.Size()), '\0');
    Stream.Seek(0);
    Stream.Read(bytes.data(), Stream.Size());
    Stream.Seek(0);
    return bytes;
}

inline void Fill(TMemStream& Stream, const std::string& Bytes) {
    Stream.Write(Bytes.data(), static_cast<int32_t>(Bytes.size()));
    Stream.Seek(0);
}

inline std::string Deflated(const std::string& Body) {
    TMemStream out;
    {
        TDeflateStream deflater(&out, 1);
        deflater.Write(Body.data(), static_cast<int32_t>(Body.size()));
        deflater.Finish();
    }
    return Contents(out);
}

// A diagram file of the given version holding Body as its document record.
inline std::string DiagramFile(uint16_t Version, const std::string& Body, const std::string& Tag = "\x03VLm") {
    return Tag + static_cast<char>(Version & 0xFF) + static_cast<char>(Version >> 8) + Deflated(Body);
}

// The document record of a saved diagram file, decompressed by our own reader.
inline std::string Inflated(const std::string& File) {
    TMemStream in;
    Fill(in, File.substr(6));
    TDeflateStream inflater(&in, 0);
    inflater.Strict = false;
    std::string body;
    char piece[4096];
    for (int32_t got; (got = inflater.Read(piece, sizeof(piece))) > 0;) body.append(piece, static_cast<size_t>(got));
    return body;
}

// A connector with the record of real connectors' glue fields: the base record, then per
// end the stored target index and, when it is not -1, the link point.
class TRecordConnector : public TTestConnector {
public:
    const char* ClassName() const override { return "TRecordConnector"; }

    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* /*Defaults*/) {
        return std::make_unique<TRecordConnector>();
    }

    void SaveToStream(TBaseStream& Stream) const override {
        TBaseObject::SaveToStream(Stream);
        for (int end = 0; end < 2; ++end) {
            WriteInt32(Stream, TargetIndex[end]);
            if (TargetIndex[end] != -1) WriteInt16(Stream, static_cast<int16_t>(TargetPoint[end]));
        }
    }
    void LoadFromStream(TBaseStream& Stream, int32_t Version) override {
        TBaseObject::LoadFromStream(Stream, Version);
        for (int end = 0; end < 2; ++end) {
            TargetIndex[end] = ReadInt32(Stream);
            if (TargetIndex[end] != -1) TargetPoint[end] = ReadInt16(Stream);
        }
    }
    void StoreSelectionLinkIndices() override {
        for (int end = 0; end < 2; ++end)
            if (Target[end] != nullptr) TargetIndex[end] = Owner->SelectionIndex(Target[end]);
    }
    void ShiftLinkIndices(int32_t Offset) override {
        for (int32_t& index : TargetIndex)
            if (index >= 0) index += Offset;
    }
};

// A group whose member list is a list body of its own; notes how it was read.
class TRecordGroup : public TTestGroup {
public:
    static constexpr uint8_t ClassTypeCode = 202;

    const char* ClassName() const override { return "TRecordGroup"; }
    uint8_t TypeCode() const override { return ClassTypeCode; }

    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* /*Defaults*/) {
        return std::make_unique<TRecordGroup>();
    }

    // The file version and list nesting the group was read with; -1 before.
    int32_t SeenVersion = -1;
    int32_t SeenDepth = -1;

    void SaveToStream(TBaseStream& Stream) const override {
        TBaseObject::SaveToStream(Stream);
        Members.SaveToStream(Stream);
    }
    void LoadFromStream(TBaseStream& Stream, int32_t Version) override {
        SeenVersion = Version;
        SeenDepth = TBaseObjectList::ReadingDepth();
        TBaseObject::LoadFromStream(Stream, Version);
        Members.LoadFromStream(Stream, Version);
    }
};

inline TBytes& TBytes::Box(const std::string& Name, int32_t L, int32_t T, int32_t R, int32_t B) {
    return Byte(TTestBox::ClassTypeCode).Str(Name).Rect(L, T, R, B);
}

inline TBytes& TBytes::Connector(const TRect& Bounds, int32_t StartTarget, int16_t StartPoint,
                                 int32_t EndTarget, int16_t EndPoint) {
    Byte(TRecordConnector::ClassTypeCode).Str("").Rect(Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom);
    I32(StartTarget);
    if (StartTarget != -1) U16(static_cast<uint16_t>(StartPoint));
    I32(EndTarget);
    if (EndTarget != -1) U16(static_cast<uint16_t>(EndPoint));
    return *this;
}

inline std::string Saved(const TDiagramContainer& Document) {
    TMemStream stream;
    Document.SaveToStream(stream);
    return Contents(stream);
}

inline void Load(TDiagramContainer& Document, const std::string& File) {
    TMemStream stream;
    Fill(stream, File);
    Document.LoadFromStream(stream);
}

// The record of a page of the default size with one empty layer.
inline TBytes& EmptyPage(TBytes& Bytes) {
    return Bytes.I32(DefaultPageWidth).I32(DefaultPageHeight).Str("").U16(1).I32(-1).U16(0);
}

// Two pages (the second with a title and three layers), font, Reserved, boxes, glue, a
// group and a stencil object.
inline void BuildRichDocument(TDiagramContainer& Document) {
    Document.NewDocument();
    Document.FontName = "Courier New";
    Document.FontSize = 12;
    Document.Reserved = 0xDEADBEEF;
    TDiagramLayer& first = *Document[0]->Items(0);
    auto* box = new TTestBox(TRect{100, 200, 300, 400});
    box->Name = "box";
    box->LinkPoints = {{0.5, 0}, {0.5, 1}};
    first.Add(box);
    auto* connector = new TRecordConnector;
    first.Add(connector);
    connector->LinkTo(1, box, 0);
    auto* group = new TRecordGroup;
    group->Members.Add(new TTestBox(TRect{1, 2, 3, 4}));
    first.Add(group);

    auto* second = new TDiagramPage;
    Document.Add(second);
    second->InitPage(nullptr);
    second->Title = "Second";
    second->Width = 1000;
    second->Height = 2000;
    for (int32_t tag : {5, 6}) {
        auto* layer = new TDiagramLayer;
        layer->LayerTag = tag;
        second->Add(layer);
    }
    second->Items(2)->Add(new TTestBox(TRect{7, 8, 9, 10}));
    Document.StencilLayer->LayerTag = 9;
    Document.StencilLayer->Add(new TTestBox(TRect{-5, -5, 5, 5}));
}

// The test classes the records above name, under test-only type codes.
inline void RegisterRecordTestClasses() {
    TObjectRegistry::Register(ObjectClassOf<TTestBox>());
    TObjectRegistry::Register(ObjectClassOf<TRecordConnector>());
    TObjectRegistry::Register(ObjectClassOf<TRecordGroup>());
}

}  // namespace vellumix::test
