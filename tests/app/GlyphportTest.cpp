// The plug-in loaded into a host that has its own Qt application: the image it renders
// against page export, and the documents it refuses.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/ExportMode.h"
#include "app/SampleDiagrams.h"
#include "core/CoreTestSupport.h"
#include "model/PageRendering.h"
#include "objects/ObjectClassRegistration.h"
#include "plugin/ImageContainer.h"

namespace vellumix {
namespace {

// Loads the plug-in library at run time and calls it through its two exported functions, one that
// fills an image container from a file and one that frees it. SetUp resolves both functions before
// a test runs. Most of the input documents are built here with the model classes, saved in the
// temporary folder and handed to the plug-in by path through Load. The tests then check the result
// code, the container's bytes or the pixels, and a container that was filled goes back through the
// free function.
class Glyphport : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        RegisterAllObjectClasses();
        // The same 96 DPI is passed to ExportPage below, so both pictures come out at one size.
        // The variable belongs to the whole process, hence the unsetenv in TearDown.
        setenv("VELLUMIX_DPI", "96", 1);
        // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a test, and
        // RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
        FLibrary = dlopen(GLYPHPORT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(FLibrary, nullptr) << dlerror();
        FLoad = reinterpret_cast<TLibLoadImage>(dlsym(FLibrary, GLYPHPORT_LOAD_IMAGE_NAME));
        FFree = reinterpret_cast<TLibFreeImage>(dlsym(FLibrary, GLYPHPORT_FREE_IMAGE_NAME));
        ASSERT_NE(FLoad, nullptr);
        ASSERT_NE(FFree, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when the handle may still be null.
        if (FLibrary != nullptr) dlclose(FLibrary);
        unsetenv("VELLUMIX_DPI");
        TempFolderTest::TearDown();
    }

    int32_t Load(const std::string& FileName, TImageContainer& Image) {
        std::string name = FileName, type = "vlm";
        // The junk fill lets AllZero prove that a refused load cleared the container: bytes the
        // plug-in left untouched would still read 0xAB.
        std::memset(&Image, 0xAB, sizeof Image);
        return FLoad(name.data(), type.data(), &Image);
    }
    static bool AllZero(const TImageContainer& Image) {
        const TImageContainer zero{};
        return std::memcmp(&Image, &zero, sizeof zero) == 0;
    }

    void* FLibrary = nullptr;
    TLibLoadImage FLoad = nullptr;
    TLibFreeImage FFree = nullptr;
};

TEST_F(Glyphport, RendersTheSamePixelsAsPageExport) {
    TDiagramContainer document;
    test::BuildSampleDiagram(document);
    document.SaveToFile(PathOf("sample.vlm"));
    ExportPage(document, 0, 96, PathOf("export.png"));
    // Format_RGB32 reads back with alpha 255, which is what qRgb yields, so the whole values can
    // be compared.
    const QImage exported = QImage(QString::fromStdString(PathOf("export.png"))).convertToFormat(QImage::Format_RGB32);

    TImageContainer image;
    ASSERT_EQ(Load(PathOf("sample.vlm"), image), GlyphportOk);
    ASSERT_EQ(QSize(image.Width, image.Height), exported.size());
    int32_t different = 0;
    for (int32_t y = 0; y < image.Height; ++y) {
        // Rows start BytesPerLine apart, which need not equal 3 * Width. Within a row the bytes
        // run blue, green, red. The offset is computed in size_t so that a tall image cannot
        // overflow 32 bits.
        const auto* row = static_cast<const uint8_t*>(image.Pixels) + size_t(y) * size_t(image.BytesPerLine);
        for (int32_t x = 0; x < image.Width; ++x)
            if (qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]) != exported.pixel(x, y)) ++different;
    }
    EXPECT_EQ(different, 0);
    EXPECT_EQ(FFree(&image), GlyphportOk);
    EXPECT_EQ(image.Pixels, nullptr);
}

TEST_F(Glyphport, DocumentsWithoutAnImageAreBadData) {
    TDiagramContainer flat;
    flat.NewDocument();
    flat[0]->Width = 0;
    flat.SaveToFile(PathOf("flat.vlm"));
    TDiagramContainer empty;
    empty.SaveToFile(PathOf("empty.vlm"));
    // Eight bytes keep the start of a real diagram file, so the reader gets a genuine beginning
    // and then runs out of data.
    MakeFile(PathOf("cut.vlm"), FileContents(PathOf("flat.vlm")).substr(0, 8));
    // Twice the pixels a screen-resolution page image may have, yet within the export cap.
    TDiagramContainer huge;
    huge.NewDocument();
    const double scale = PageContext(huge, 0, 96, 96, dmView).ScaleX;
    // A square of this side covers side * scale pixels each way, so the square root of twice the
    // limit gives twice the pixels. Rounding up keeps it from falling below that.
    const double side = std::ceil(std::sqrt(2.0 * double(MaxScreenPageImagePixels)) / scale);
    huge[0]->Width = huge[0]->Height = int32_t(side);
    // Confirms the premise: the page still fits the export cap, so the refusal has to come from
    // the smaller screen limit.
    ASSERT_LT(std::pow(std::ceil(side * scale), 2), double(MaxPageImagePixels));
    huge.SaveToFile(PathOf("huge.vlm"));

    for (const char* name : {"flat.vlm", "empty.vlm", "cut.vlm", "huge.vlm"}) {
        TImageContainer image;
        EXPECT_EQ(Load(PathOf(name), image), GlyphportBadData) << name;
        EXPECT_TRUE(AllZero(image)) << name;
    }
}

// Inputs the fuzzer once crashed the plug-in with.
TEST_F(Glyphport, HostileDocumentsFoundByFuzzingRenderOrAreRefused) {
    const struct {
        const char* Name;
        int32_t Result;
    } cases[] = {
        {"glyphport-polygon-corner-far-outside.vlm", GlyphportOk},
    };
    for (const auto& c : cases) {
        TImageContainer image;
        EXPECT_EQ(Load(std::string(VELLUMIX_TEST_DATA) + "/fuzz/" + c.Name, image), c.Result) << c.Name;
        if (c.Result == GlyphportOk) {
            EXPECT_EQ(FFree(&image), GlyphportOk);
        }
    }
}

TEST_F(Glyphport, DocumentWithoutAFontDrawsTextInArialAtTenPoints) {
    // Draws the same text on the same page each time and returns the raw pixel bytes, so two
    // results can differ only through the document's font name and size.
    const auto render = [&](const std::string& Name, const std::string& FontName, int32_t FontSize) {
        TDiagramContainer document;
        document.NewDocument();
        document.FontName = FontName;
        document.FontSize = FontSize;
        auto text = std::make_unique<TTextObject>("Wide text WWW");
        text->Bounds = TRect{0, 0, 200 * test::Mm, 30 * test::Mm};
        document[0]->Items(0)->Add(std::move(text));
        document.SaveToFile(PathOf(Name));
        TImageContainer image;
        EXPECT_EQ(Load(PathOf(Name), image), GlyphportOk);
        // The bytes are copied out before FFree, which releases the buffer they come from.
        std::string pixels(static_cast<const char*>(image.Pixels), size_t(image.Height) * size_t(image.BytesPerLine));
        FFree(&image);
        return pixels;
    };
    const std::string unnamed = render("unnamed.vlm", "", 0);
    EXPECT_EQ(unnamed, render("arial10.vlm", "Arial", 10));
    // Shows that the font setting reaches the pixels. Without this, the equality above would also
    // hold if no text were drawn.
    EXPECT_NE(unnamed, render("arial20.vlm", "Arial", 20));
}

}  // namespace
}  // namespace vellumix
