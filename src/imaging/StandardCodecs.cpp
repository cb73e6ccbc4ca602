// The program's own codecs, registered in the order that decides which codec wins an
// extension that several accept.
#include "imaging/BitmapLoaders.h"
#include "imaging/PNGLoader.h"

namespace vellumix {

void RegisterStandardCodecs(TBitmapLoaders& Loaders) { Loaders.Add(&PNGLoader()); }

}  // namespace vellumix
