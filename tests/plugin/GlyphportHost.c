/* A plug-in host without Qt, as image viewers are: loads Glyphport.so, binds its exports
   by their decorated names and checks the records it fills.
   Usage: GlyphportHost LIBRARY SAMPLE.vlm TEXTFILE  (run with VELLUMIX_DPI=96) */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "plugin/ImageContainer.h"

static int passed = 0, failed = 0;

#define CHECK(Condition)                                                        \
    do {                                                                        \
        if (Condition) {                                                        \
            ++passed;                                                           \
        } else {                                                                \
            ++failed;                                                           \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #Condition); \
        }                                                                       \
    } while (0)

static void* Bind(void* Library, const char* Name) {
    void* symbol = dlsym(Library, Name);
    if (symbol == NULL) fprintf(stderr, "missing export %s\n", Name);
    CHECK(symbol != NULL);
    return symbol;
}

static int AllZero(const TImageContainer* Image) {
    static const TImageContainer zero;
    return memcmp(Image, &zero, sizeof zero) == 0;
}

/* Blue, green, red of pixel (X, Y) as 0xRRGGBB. */
static unsigned long PixelAt(const TImageContainer* Image, int X, int Y) {
    const unsigned char* p = (const unsigned char*)Image->Pixels + (size_t)Y * Image->BytesPerLine + 3 * (size_t)X;
    return ((unsigned long)p[2] << 16) | ((unsigned long)p[1] << 8) | p[0];
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "Usage: GlyphportHost LIBRARY SAMPLE.vlm TEXTFILE\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    TLibGetFilter loadFilter = (TLibGetFilter)Bind(library, GLYPHPORT_LOAD_FILTER_NAME);
    TLibGetFilter saveFilter = (TLibGetFilter)Bind(library, GLYPHPORT_SAVE_FILTER_NAME);
    TLibLoadImage loadImage = (TLibLoadImage)Bind(library, GLYPHPORT_LOAD_IMAGE_NAME);
    TLibFreeImage freeImage = (TLibFreeImage)Bind(library, GLYPHPORT_FREE_IMAGE_NAME);
    /* The plain names lead to the same entry points. */
    CHECK(dlsym(library, "LibGetLoadFilter") == (void*)loadFilter);
    CHECK(dlsym(library, "LibGetSaveFilter") == (void*)loadFilter);
    CHECK(dlsym(library, "LibLoadImage") == (void*)loadImage);
    CHECK(dlsym(library, "LibFreeImage") == (void*)freeImage);
    /* Nothing of the code built into it is visible. */
    CHECK(dlsym(library, "?LibSaveImage@@YGHPAD0PAUTImageContainer@@@Z") == NULL);
    if (failed != 0) return 1;

    CHECK(strcmp(loadFilter(), "Diagram (*.vlm)|*.vlm") == 0);
    CHECK(saveFilter() == loadFilter());
    CHECK(sizeof(TImageContainer) == 16 + 3 * sizeof(void*));

    TImageContainer image;
    char type[] = "vlm";
    memset(&image, 0xAB, sizeof image);
    CHECK(loadImage(argv[2], type, &image) == GlyphportOk);
    CHECK(image.Width == 794 && image.Height == 1123);
    CHECK(image.BytesPerLine == 2382);
    CHECK(image.PixelType == GLYPHPORT_PIXEL_TYPE_BGR);
    CHECK(image.Palette == NULL && image.ColorSpace == NULL);
    if (image.Pixels != NULL && image.Width == 794 && image.Height == 1123) {
        CHECK(PixelAt(&image, 10, 10) == 0xFFFFFF);
        CHECK(PixelAt(&image, 793, 1122) == 0xFFFFFF);
        /* The red rectangle of page 1 (20..80 x 30..70 mm) over the blue one of the
           stencil (120..180 x 200..260 mm); the lime one of page 2 is not drawn. */
        CHECK(PixelAt(&image, 150, 150) == 0xFF0000);
        CHECK(PixelAt(&image, 567, 869) == 0x0000FF);
        CHECK(PixelAt(&image, 378, 378) == 0xFFFFFF);
    }
    CHECK(freeImage(&image) == GlyphportOk);
    CHECK(freeImage(NULL) == GlyphportNoRecord);

    char missing[] = "/nonexistent/folder/missing.vlm";
    memset(&image, 0xAB, sizeof image);
    CHECK(loadImage(missing, type, &image) == GlyphportCannotOpen);
    CHECK(AllZero(&image));

    memset(&image, 0xAB, sizeof image);
    CHECK(loadImage(argv[3], type, &image) == GlyphportBadData);
    CHECK(AllZero(&image));

    dlclose(library);
    printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
