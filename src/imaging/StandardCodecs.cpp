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

#include <memory>
#include <vector>

namespace vellumix {

// Keep both lists in the same order: a thread's own codec set must pick the codec the
// shared registry picks.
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

// New instances of the codecs above, the plug-in host left out.
std::vector<std::unique_ptr<TBitmapLoader>> CreateStandardCodecs() {
    std::vector<std::unique_ptr<TBitmapLoader>> codecs;
    codecs.push_back(std::make_unique<TWMFLoader>());
    codecs.push_back(std::make_unique<TPNGLoader>());
    codecs.push_back(std::make_unique<TBMPLoader>());
    codecs.push_back(std::make_unique<TJPEGLoader>());
    codecs.push_back(std::make_unique<TPCXLoader>());
    codecs.push_back(std::make_unique<TICOLoader>());
    codecs.push_back(std::make_unique<TGIFLoader>());
    return codecs;
}

}  // namespace vellumix
