/*
 * Writes and reads a list of link points as a count followed by sixteen bytes a point, so three
 * points take 50 bytes. Both functions have to keep the same order.
 */
#include "objects/LinkPointRecord.h"

#include <cmath>
#include <utility>

#include "core/StreamUtils.h"
#include "model/DiagramFile.h"

namespace vellumix {

namespace {
double ReadCoordinate(TBaseStream& Stream) {
    const double value = ReadDouble(Stream);
    if (!std::isfinite(value)) throw EDiagramFile(SInvalidDiagram);
    return value;
}
}  // namespace

void WriteLinkPoints(TBaseStream& Stream, const TFloatPointArray& Points) {
    WriteRecordCount(Stream, static_cast<int32_t>(Points.size()));
    for (const TFloatPoint& p : Points) {
        WriteDouble(Stream, p.X);
        WriteDouble(Stream, p.Y);
    }
}

void ReadLinkPoints(TBaseStream& Stream, TFloatPointArray& Points) {
    const uint16_t count = ReadUInt16(Stream);
    // Point by point as the bytes arrive: a damaged count costs only what the stream holds.
    TFloatPointArray points;
    for (uint16_t i = 0; i < count; ++i) {
        const double x = ReadCoordinate(Stream);
        const double y = ReadCoordinate(Stream);
        points.push_back(TFloatPoint{x, y});
    }
    // The caller's list is replaced only after the last point, so a bad coordinate that throws
    // leaves it unchanged.
    Points = std::move(points);
}

}  // namespace vellumix
