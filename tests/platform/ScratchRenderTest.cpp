/*
 * Two manual tools in the form of tests, run only when their environment variables name an input.
 * One renders a metafile at its own size and saves the image, the other prints where certain
 * colours lie in an image. They print results and assert nothing.
 */
#include <QImage>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include "MetafileTestSupport.h"
namespace vellumix {
TEST(Scratch, Render) {
    const char* in = getenv("MF_IN");
    if (!in) GTEST_SKIP();
    std::ifstream f(in, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    TMetafile m;
    m.LoadFromBytes(bytes);
    printf("format %d size %d x %d mm %d x %d\n", int(m.Format()), m.Width(), m.Height(), m.MMWidth(), m.MMHeight());
    TBitmap32 b = Render(m, m.Width(), m.Height());
    b.Image().save(getenv("MF_OUT"));
}
}
namespace vellumix {
TEST(Scratch, Boxes) {
    const char* in = getenv("MF_PNG");
    if (!in) GTEST_SKIP();
    QImage img(in);
    img = img.convertToFormat(QImage::Format_RGB32);
    TBitmap32 b(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y) for (int x = 0; x < img.width(); ++x) { QRgb p = img.pixel(x, y); b.SetPixel(x, y, RGB(qRed(p), qGreen(p), qBlue(p))); }
    // A tolerance of 40 admits blended shades yet keeps the two blues apart: 88 to 168 against 215
    // and up.
    for (TColor c : {RGB(0,0,255), RGB(0,0,128), RGB(255,0,0)}) { TRect r = ColourBox(b, c, 40); printf("%06X: %d %d %d %d\n", c, r.Left, r.Top, r.Right, r.Bottom); }
}
}
