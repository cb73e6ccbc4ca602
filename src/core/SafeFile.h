#pragma once
// Replacing a file so that a failure never destroys its previous contents.
#include <functional>
#include <string>

#include "core/Streams.h"

namespace vellumix {

// Writes a file through Writer, which receives the same buffered stream OpenBufferedFile
// gives for writing. The data goes to a new file in the target's folder that replaces the
// target only after everything was written and forced to the device, with the old file's
// permission bits. When anything fails the new file is removed, the old one stays as it
// was and the error is raised again. A symbolic link is followed: its target is replaced.
// Targets that are not regular files (devices, pipes) are written in place.
void WriteFileSafely(const std::string& FileName, const std::function<void(TBaseStream&)>& Writer);

}  // namespace vellumix
