/* A GTK-side host of the diagram loader: loads diagrams through gdk-pixbuf, as image viewers
   and thumbnailers do, and compares them with what the program itself wrote. Run with
   GDK_PIXBUF_MODULE_FILE naming a loaders cache of the built loader, and VELLUMIX_DPI=96.
   Usage:
     PixbufLoaderCheck whole EXPECTED.png FILE.vlm          the page as --export draws it
     PixbufLoaderCheck scaled SIZE EXPECTED.png FILE.vlm    at most SIZE pixels a side, as --thumbnail
     PixbufLoaderCheck pieces EXPECTED.png FILE.vlm         fed a few bytes at a time at EXPECTED's size
     PixbufLoaderCheck damaged FILE.vlm CUT VERSION MESSAGE a copy cut to CUT bytes (0: whole) with
                                                            version byte VERSION (-1: kept) fails so */
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int Fail(const char* Format, const char* Detail) {
    fprintf(stderr, Format, Detail);
    fputc('\n', stderr);
    return 1;
}

static GdkPixbuf* LoadOrFail(const char* FileName) {
    GError* error = NULL;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(FileName, &error);
    if (pixbuf == NULL) {
        fprintf(stderr, "%s: %s\n", FileName, error->message);
        g_error_free(error);
    }
    return pixbuf;
}

/* Equal sizes and equal red, green and blue everywhere. */
static int SamePicture(GdkPixbuf* Actual, GdkPixbuf* Expected) {
    const int width = gdk_pixbuf_get_width(Expected), height = gdk_pixbuf_get_height(Expected);
    if (gdk_pixbuf_get_width(Actual) != width || gdk_pixbuf_get_height(Actual) != height) {
        fprintf(stderr, "size %d x %d, expected %d x %d\n", gdk_pixbuf_get_width(Actual),
                gdk_pixbuf_get_height(Actual), width, height);
        return 0;
    }
    const int actualChannels = gdk_pixbuf_get_n_channels(Actual);
    const int expectedChannels = gdk_pixbuf_get_n_channels(Expected);
    int differences = 0;
    for (int y = 0; y < height; ++y) {
        const guchar* a = gdk_pixbuf_read_pixels(Actual) + (size_t)y * gdk_pixbuf_get_rowstride(Actual);
        const guchar* e = gdk_pixbuf_read_pixels(Expected) + (size_t)y * gdk_pixbuf_get_rowstride(Expected);
        for (int x = 0; x < width; ++x, a += actualChannels, e += expectedChannels) {
            if (memcmp(a, e, 3) == 0) continue;
            if (differences++ == 0)
                fprintf(stderr, "pixel (%d, %d) is %02x%02x%02x, expected %02x%02x%02x\n", x, y, a[0], a[1], a[2],
                        e[0], e[1], e[2]);
        }
    }
    if (differences > 0) fprintf(stderr, "%d pixels differ\n", differences);
    return differences == 0;
}

static int CompareWith(GdkPixbuf* Actual, const char* ExpectedFile) {
    GdkPixbuf* expected = LoadOrFail(ExpectedFile);
    if (Actual == NULL || expected == NULL) return 1;
    const int same = SamePicture(Actual, expected);
    g_object_unref(expected);
    g_object_unref(Actual);
    return same ? 0 : 1;
}

static int ReadFile(const char* FileName, gchar** Bytes, gsize* Size) {
    GError* error = NULL;
    if (g_file_get_contents(FileName, Bytes, Size, &error)) return 1;
    fprintf(stderr, "%s\n", error->message);
    g_error_free(error);
    return 0;
}

/* Feeds the file to a loader seven bytes at a time, after asking for Width x Height. */
static GdkPixbuf* LoadInPieces(const char* FileName, int Width, int Height) {
    gchar* bytes;
    gsize size;
    if (!ReadFile(FileName, &bytes, &size)) return NULL;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    gdk_pixbuf_loader_set_size(loader, Width, Height);
    GError* error = NULL;
    gboolean written = TRUE;
    for (gsize offset = 0; written && offset < size; offset += 7)
        written = gdk_pixbuf_loader_write(loader, (const guchar*)bytes + offset, MIN(7, size - offset), &error);
    const gboolean closed = written && gdk_pixbuf_loader_close(loader, &error);
    GdkPixbuf* pixbuf = NULL;
    if (closed) {
        pixbuf = g_object_ref(gdk_pixbuf_loader_get_pixbuf(loader));
    } else {
        fprintf(stderr, "%s\n", error->message);
        g_error_free(error);
    }
    g_object_unref(loader);
    g_free(bytes);
    return pixbuf;
}

/* The message must come both from a file load and from a loader fed the bytes. */
static int FailsWith(const char* FileName, const char* Message) {
    int result = 0;
    GError* error = NULL;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(FileName, &error);
    if (pixbuf != NULL) {
        g_object_unref(pixbuf);
        result = Fail("%s was read", FileName);
    } else if (error->domain != GDK_PIXBUF_ERROR || !g_str_has_suffix(error->message, Message)) {
        /* gdk-pixbuf puts the file's name before the loader's message. */
        result = Fail("file error: %s", error->message);
    }
    g_clear_error(&error);

    gchar* bytes;
    gsize size;
    if (!ReadFile(FileName, &bytes, &size)) return 1;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("vlm", &error);
    if (loader == NULL) return Fail("no vlm loader: %s", error->message);
    const gboolean read =
        gdk_pixbuf_loader_write(loader, (const guchar*)bytes, size, &error) && gdk_pixbuf_loader_close(loader, &error);
    /* A failed write or close leaves the loader closed. */
    if (read) result = Fail("%s was read in pieces", FileName);
    else if (strcmp(error->message, Message) != 0) result = Fail("loader error: %s", error->message);
    g_clear_error(&error);
    g_object_unref(loader);
    g_free(bytes);
    return result;
}

static int Damaged(const char* FileName, long Cut, int Version, const char* Message) {
    gchar* bytes;
    gsize size;
    if (!ReadFile(FileName, &bytes, &size)) return 1;
    if (Cut > 0 && (gsize)Cut < size) size = (gsize)Cut;
    if (Version >= 0 && size > 4) bytes[4] = (gchar)Version;
    GError* error = NULL;
    gchar* copy = NULL;
    const gint handle = g_file_open_tmp("damaged-XXXXXX.vlm", &copy, &error);
    if (handle < 0) return Fail("%s", error->message);
    FILE* file = fdopen(handle, "wb");
    const int written = file != NULL && fwrite(bytes, 1, size, file) == size;
    if (file != NULL) fclose(file);
    const int result = written ? FailsWith(copy, Message) : Fail("cannot write %s", copy);
    remove(copy);
    g_free(copy);
    g_free(bytes);
    return result;
}

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "whole") == 0) return CompareWith(LoadOrFail(argv[3]), argv[2]);
    if (argc == 5 && strcmp(argv[1], "scaled") == 0) {
        const int side = atoi(argv[2]);
        GError* error = NULL;
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file_at_size(argv[4], side, side, &error);
        if (pixbuf == NULL) return Fail("%s", error->message);
        return CompareWith(pixbuf, argv[3]);
    }
    if (argc == 4 && strcmp(argv[1], "pieces") == 0) {
        GdkPixbuf* expected = LoadOrFail(argv[2]);
        if (expected == NULL) return 1;
        const int width = gdk_pixbuf_get_width(expected), height = gdk_pixbuf_get_height(expected);
        g_object_unref(expected);
        return CompareWith(LoadInPieces(argv[3], width, height), argv[2]);
    }
    if (argc == 6 && strcmp(argv[1], "damaged") == 0) return Damaged(argv[2], atol(argv[3]), atoi(argv[4]), argv[5]);
    fprintf(stderr, "Usage: see the head of PixbufLoaderCheck.c\n");
    return 2;
}
