// The object records of layers, selections and group members: list bodies with their
// type codes, and the glue indices that tie connectors to objects of the same list.
#include <memory>

#include "core/StreamUtils.h"
#include "model/DiagramFile.h"
#include "model/Document.h"
#include "model/ObjectClasses.h"
#include "model/ObjectList.h"

namespace vellumix {

namespace {

thread_local int32_t ListReadingDepth = 0;

// Counts one list body being read for as long as it is read, on every path out.
class TReadingScope {
public:
    TReadingScope() { ++ListReadingDepth; }
    ~TReadingScope() { --ListReadingDepth; }
    TReadingScope(const TReadingScope&) = delete;
    TReadingScope& operator=(const TReadingScope&) = delete;
};

// Renumbers a connector's ends among the selected objects while it is written, and back
// to list indices afterwards, also when writing fails.
class TSelectionNumbering {
public:
    explicit TSelectionNumbering(TBaseObject& Object) : FObject(Object) { FObject.StoreSelectionLinkIndices(); }
    ~TSelectionNumbering() { FObject.StoreLinkIndices(); }
    TSelectionNumbering(const TSelectionNumbering&) = delete;
    TSelectionNumbering& operator=(const TSelectionNumbering&) = delete;

private:
    TBaseObject& FObject;
};

// Selects the objects appended to a list from From on, also when reading them failed.
class TSelectAppended {
public:
    TSelectAppended(TBaseObjectList& List, int32_t From) : FList(List), FFrom(From) {}
    ~TSelectAppended() {
        for (int32_t i = FFrom; i < FList.Count(); ++i) FList.Items(i)->Selected = true;
    }
    TSelectAppended(const TSelectAppended&) = delete;
    TSelectAppended& operator=(const TSelectAppended&) = delete;

private:
    TBaseObjectList& FList;
    int32_t FFrom;
};

void WriteEntry(TBaseStream& Stream, const TBaseObject& Object) {
    WriteByte(Stream, Object.TypeCode());
    Object.SaveToStream(Stream);
}

}  // namespace

void TBaseObjectList::SaveToStream(TBaseStream& Stream) const {
    WriteRecordCount(Stream, Count());
    for (const TBaseObject* object : *this) WriteEntry(Stream, *object);
}

void TBaseObjectList::LoadFromStream(TBaseStream& Stream) {
    Clear();
    LoadFromStream(Stream, DiagramFileVersion);
}

void TBaseObjectList::LoadFromStream(TBaseStream& Stream, int32_t Version) {
    const TReadingScope scope;
    const TRecordBudget budget;
    const int32_t before = Count();
    // Objects are created as their bytes arrive: a damaged count costs nothing up front.
    const int32_t count = ReadUInt16(Stream);
    try {
        for (int32_t i = 0; i < count; ++i) {
            TRecordBudget::Take();
            std::unique_ptr<TBaseObject> object = TObjectRegistry::CreateBlank(ReadByte(Stream));
            if (object == nullptr) throw EDiagramFile(SInvalidDiagram);
            object->LoadFromStream(Stream, Version);
            object->ShiftLinkIndices(before);
            Add(std::move(object));
        }
    } catch (...) {
        // The objects kept from a failed read must not hold indices of objects that never
        // arrived.
        ResolveAllLinks();
        throw;
    }
    ResolveAllLinks();
}

int32_t TBaseObjectList::ReadingDepth() { return ListReadingDepth; }

void TDiagramLayer::SaveToStream(TBaseStream& Stream) const {
    WriteInt32(Stream, LayerTag);
    TBaseObjectList::SaveToStream(Stream);
}

void TDiagramLayer::LoadFromStream(TBaseStream& Stream, int32_t Version) {
    LayerTag = ReadInt32(Stream);
    TBaseObjectList::LoadFromStream(Stream, Version);
}

void TDiagramLayer::SaveSelection(TBaseStream& Stream) const {
    WriteInt32(Stream, LayerTag);
    WriteRecordCount(Stream, SelectedCount());
    for (TBaseObject* object : *this) {
        if (!object->Selected) continue;
        const TSelectionNumbering numbering(*object);
        WriteEntry(Stream, *object);
    }
}

void TDiagramLayer::LoadAndSelect(TBaseStream& Stream) {
    ReadInt32(Stream);  // the tag of the layer the selection came from
    const TSelectAppended select(*this, Count());
    TBaseObjectList::LoadFromStream(Stream, DiagramFileVersion);
}

}  // namespace vellumix
