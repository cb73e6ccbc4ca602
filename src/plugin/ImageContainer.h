/* The record an image plug-in fills for its host. Plain C so that hosts in any language
   can share it; pointers have the platform's native size. */
#ifndef VELLUMIX_PLUGIN_IMAGECONTAINER_H
#define VELLUMIX_PLUGIN_IMAGECONTAINER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TImageContainer {
    int32_t Width;
    int32_t Height;
    int32_t BytesPerLine;
    /* Low 4 bits: colour planes; high bits: sample layout. */
    int32_t PixelType;
    void* Pixels;
    void* Palette;
    char* ColorSpace;
} TImageContainer;

/* Result codes of the plug-in calls. */
enum {
    GlyphportOk = 0,
    GlyphportNoRecord = 1,
    GlyphportCannotOpen = 2,
    GlyphportBadData = 3
};

/* Interleaved blue, green, red: the only layout Glyphport delivers. */
#define GLYPHPORT_PIXEL_TYPE_BGR 3

/* The export names hosts look the functions up by. */
#define GLYPHPORT_LOAD_FILTER_NAME "?LibGetLoadFilter@@YGPADXZ"
#define GLYPHPORT_SAVE_FILTER_NAME "?LibGetSaveFilter@@YGPADXZ"
#define GLYPHPORT_LOAD_IMAGE_NAME "?LibLoadImage@@YGHPAD0PAUTImageContainer@@@Z"
#define GLYPHPORT_FREE_IMAGE_NAME "?LibFreeImage@@YGHPAUTImageContainer@@@Z"

typedef char* (*TLibGetFilter)(void);
typedef int32_t (*TLibLoadImage)(char* FileName, char* FileType, TImageContainer* Image);
typedef int32_t (*TLibFreeImage)(TImageContainer* Image);

#ifdef __cplusplus
}
#endif

#endif
