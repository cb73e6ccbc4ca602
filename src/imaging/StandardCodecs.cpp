// The program's own codecs, registered in the order that decides which codec wins an
// extension that several accept.
#include "imaging/BMPLoader.h"
#include "imaging/BitmapLoaders.h"
#include "imaging/CodecGraphics.h"
#include "imaging/GIFLoader.h"
#include "imaging/ICOLoader.h"
#include "imaging/ImageDLLLoader.h"
#include "imaging/JPEGLoader.h"
#include "imaging/PCXLoader.h"
#include "imaging/PNGLoader.h"
#include "imaging/WMFLoader.h"

namespace vellumix {

void RegisterStandardCodecs(TBitmapLoaders& Loaders) {
    Loaders.Add(&ImageDLLLoader());  // asked first: a plug-in wins an extension
    Loaders.Add(&WMFLoader());
    Loaders.Add(&PNGLoader());
    Loaders.Add(&BMPLoader());
    Loaders.Add(&JPEGLoader());
    Loaders.Add(&PCXLoader());
    Loaders.Add(&ICOLoader());
    Loaders.Add(&GIFLoader());
    RegisterCodecGraphics();
}

}  // namespace vellumix
