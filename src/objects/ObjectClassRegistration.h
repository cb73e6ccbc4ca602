#pragma once
// The one place that makes every object class known to the diagram reader, so that the
// program and the plug-in read exactly the same documents.

namespace vellumix {

// Registers every object class of the program; calling it again does no harm.
void RegisterAllObjectClasses();

}  // namespace vellumix
