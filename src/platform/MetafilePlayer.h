#pragma once
// Drawing a metafile onto any canvas, stretched into a rectangle: the records are read
// into a playback device that keeps the state the metafile sets up and draws through the
// canvas's operations. Unknown records are passed over; damaged ones raise
// EMetafileError, and no record can make playback read outside the file.
#include <span>

#include "core/Geometry.h"

namespace vellumix {

class TCanvas;
class TMetafile;
struct TEmfHeader;
struct TWmfHeader;

void PlayMetafile(const TMetafile& Metafile, TCanvas& Canvas, const TRect& Dest);
void PlayEnhancedMetafile(std::span<const uint8_t> Bytes, const TEmfHeader& Header, TCanvas& Canvas,
                          const TRect& Dest);
void PlayWindowsMetafile(std::span<const uint8_t> Bytes, const TWmfHeader& Header, TCanvas& Canvas,
                         const TRect& Dest);

}  // namespace vellumix
