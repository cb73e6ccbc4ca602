#pragma once
// The link-point list as object records store it: a 16-bit count, then each point as two
// 64-bit reals (x, y).
#include "core/Streams.h"
#include "model/DiagramGeometry.h"

namespace vellumix {

void WriteLinkPoints(TBaseStream& Stream, const TFloatPointArray& Points);
// Replaces Points. A coordinate that is not a finite number cannot come from a diagram
// and would poison every position computed from it: "Invalid diagram".
void ReadLinkPoints(TBaseStream& Stream, TFloatPointArray& Points);

}  // namespace vellumix
