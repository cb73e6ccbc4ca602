#pragma once
// Helpers of the group and polygon tests: every object class known to the reader, and
// layers filled in one call.
#include <memory>
#include <string>

#include "core/MemStream.h"
#include "model/Document.h"
#include "objects/CurveLineObject.h"
#include "objects/FlowchartObject.h"
#include "objects/GroupObject.h"
#include "objects/LineObject.h"

namespace vellumix::test {

inline void RegisterAllObjectClasses() {
    RegisterShapeObjectClasses();
    RegisterShapeClasses();
    RegisterFlowchartClass();
    RegisterLineObjectClasses();
    RegisterCurveLineClass();
    RegisterGroupObjectClasses();
}

// Everything written to Stream.
inline std::string StreamBytes(TMemStream& Stream) {
    std::string bytes(static_cast<size_t>(Stream.Size()), '\0');
    Stream.Seek(0);
    Stream.Read(bytes.data(), Stream.Size());
    return bytes;
}

// A new object of class T made as the editor makes it, placed at Bounds and appended.
template <class T>
T* AddNew(TBaseObjectList& List, const TRect& Bounds) {
    T* object = static_cast<T*>(T::CreateDefault(nullptr).release());
    object->Bounds = Bounds;
    List.Add(object);
    return object;
}

// The glued end's position is where the link point it is glued to lies.
inline bool EndFollows(const TBaseConnectorObject& Line, int32_t EndNumber) {
    const TConnectorEnd& glue = Line.GlueOf(EndNumber);
    return glue.Object != nullptr && Line.EndPoint(EndNumber) == glue.Object->LinkPointPosition(glue.LinkPoint);
}

}  // namespace vellumix::test
