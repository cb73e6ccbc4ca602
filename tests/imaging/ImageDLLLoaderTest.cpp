// The image plug-in host: which libraries it keeps, the filters, record conversion with
// colour spaces and planes, the result codes, plug-ins that lie, and Glyphport itself.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>

#include "BitmapTestUtils.h"
#include "CodecTestSupport.h"
#include "imaging/ImageDLLLoader.h"
#include "platform/Picture.h"
#include "app/SampleDiagrams.h"
#include "objects/ObjectClassRegistration.h"

namespace vellumix {
namespace {

using namespace testing;

std::string PluginFolder(const char* Variant) { return std::string(VELLUMIX_TEST_PLUGINS) + "/" + Variant; }

struct ImageDLLLoaderTest : ::testing::Test {
    TImageDLLLoader Host;
    // No such file is created here; the extension selects what the test plug-in answers.
    TLinearBitmap Load(const std::string& Ext) {
        TLinearBitmap bitmap;
        Host.LoadFromFile("picture." + Ext, Ext, bitmap);
        return bitmap;
    }
};

TEST_F(ImageDLLLoaderTest, KeepsLibrariesWithTheFreeFunctionAndJoinsTheirFilters) {
    // A folder without a usable library answers false and adds nothing to the host.
    EXPECT_FALSE(Host.AddPlugins(PluginFolder("nofree")));
    EXPECT_FALSE(Host.AddPlugins("/nonexistent folder"));
    EXPECT_EQ(Host.Count(), 0);
    ASSERT_TRUE(Host.AddPlugins(PluginFolder("loadonly")));
    EXPECT_NE(Host.GetLoadFilter(), "");
    EXPECT_EQ(Host.GetSaveFilter(), "") << "a library without the save function writes nothing";
    ASSERT_TRUE(Host.AddPlugins(PluginFolder("full")));
    const std::string load = Host[0].LoadFilter;
    // Both libraries have the same load filter, so the joined one repeats it with a bar between.
    // The save filter comes from the second alone, which is why TIF can be loaded but not saved
    // below.
    EXPECT_EQ(Host.GetLoadFilter(), load + "|" + load);
    EXPECT_EQ(Host.GetSaveFilter(), "Test images (*.tst)|*.tst;*.e9");
    // The substring rule: TI finds *.tif.
    EXPECT_TRUE(Host.CanLoad("TIF"));
    EXPECT_TRUE(Host.CanLoad("TI"));
    EXPECT_FALSE(Host.CanSave("TIF"));
    // The picture container learns the plug-in's extensions while the host lives.
    EXPECT_NE(TPicture::FindGraphicClass("tiff"), nullptr);
}

TEST_F(ImageDLLLoaderTest, RecordsBecomeBitmapsWithTheirColourSpaceAndPlanes) {
    ASSERT_TRUE(Host.AddPlugins(PluginFolder("full")));
    // The plug-in exports a counter of the records it has freed. The pointer leads into the loaded
    // library, so it is valid only while that library stays open.
    auto* frees = static_cast<int32_t*>(dlsym(const_cast<void*>(Host[0].Handle), "TestPluginFrees"));
    ASSERT_NE(frees, nullptr);

    TLinearBitmap bitmap = Load("TST");
    ASSERT_EQ(bitmap.PixelFormat, lpfBGR24);
    EXPECT_EQ(Pixels(bitmap), (TBytes{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(*frees, 1);

    bitmap = Load("YCC");
    EXPECT_EQ(Pixel(bitmap, 0, 0), (TBytes{101, 99, 101}));  // blue, green, red

    // Two planes: blue and green from the planes, red 0.
    bitmap = Load("P2");
    // The planes hold 10, 11 and 12, 13; they are interleaved pixel by pixel, each pixel ending in
    // a red 0.
    EXPECT_EQ(Pixels(bitmap), (TBytes{10, 12, 0, 11, 13, 0}));

    for (const char* ext : {"P4", "X4"}) {
        EXPECT_THROW_MESSAGE(Load(ext), ELinearBitmap, "The image contains 4 color planes, only 3 were loaded");
    }
    // Three good loads and two refused ones make five.
    EXPECT_EQ(*frees, 5) << "the record is freed after every load, also a failed one";
}

TEST_F(ImageDLLLoaderTest, FailuresAnswerWithTheirMessages) {
    ASSERT_TRUE(Host.AddPlugins(PluginFolder("full")));
    struct TCase {
        const char* Ext;
        const char* Message;
    };
    // A result code may have its own text, as for E4, while E7 gets the general message with its
    // number. LIE and NUL give that message without a number.
    const TCase cases[] = {{"E7", "Error in bitmap data: 7"},
                           {"E4", "Unsupported pixel format"},
                           {"LIE", "Error in bitmap data"},
                           {"NUL", "Error in bitmap data"},
                           {"XYZ", "Unsupported file format"}};
    for (const TCase& c : cases) EXPECT_THROW_MESSAGE(Load(c.Ext), Exception, c.Message);
}

TEST_F(ImageDLLLoaderTest, SavingLendsTheBitmapAndReportsResults) {
    ASSERT_TRUE(Host.AddPlugins(PluginFolder("full")));
    const std::string file = (std::filesystem::temp_directory_path() / "vellumix-plugin-save.tst").string();
    TLinearBitmap bitmap(3, 2, lpfIndexed8);
    FillPattern(bitmap);
    SetGrayPalette(bitmap);
    Host.SaveToFile(file, "TST", bitmap);
    std::ifstream written(file);
    std::string text;
    std::getline(written, text);
    // The plug-in writes down what it was handed, beginning with width 3 and height 2 and
    // including the first pixel, so this line shows that the sizes and the pixel data arrived.
    EXPECT_EQ(text, "3 2 1 3 " + std::to_string(bitmap.Map[0]) + " 1");
    std::filesystem::remove(file);
    EXPECT_THROW_MESSAGE(Host.SaveToFile(file, "E9", bitmap), Exception, "Error writing image file: 9");
    TLinearBitmap wide(1, 1, lpfBGRX32);
    EXPECT_THROW_MESSAGE(Host.SaveToFile(file, "TST", wide), ELinearBitmap, "Unsupported pixel format");
    // TIF occurs in the load filter only, so saving refuses it.
    EXPECT_THROW_MESSAGE(Host.SaveToFile(file, "TIF", bitmap), ELinearBitmap, "Unsupported file format");
}

TEST(ImageDLLLoaderRecords, PixelTypesChooseTheBitmapFormat) {
    uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    uint8_t palette[PaletteBytes] = {};
    // A marker: entry 1 starts with 77 here but with 1 in the grey palette made for records
    // without one, so the last check in the loop tells which palette was used.
    palette[3] = 77;
    struct TCase {
        int32_t PixelType;
        void* Palette;
        TLinearPixelFormat Format;  // lpfNone: refused with Message
        const char* Message;
    };
    const TCase cases[] = {
        {0x01, palette, lpfIndexed8, ""},   {0x11, nullptr, lpfIndexed8, ""},
        {0x21, nullptr, lpfGray16, ""},     {0x03, nullptr, lpfBGR24, ""},
        {0x00, nullptr, lpfNone, "Unsupported bitmap format"},
        {0x10, nullptr, lpfNone, "Unsupported bitmap format"},
        {0x05, nullptr, lpfNone, "Unsupported pixel format"},
        {0x22, nullptr, lpfNone, "Unsupported pixel format"},
    };
    for (const TCase& c : cases) {
        TImageContainer record{};
        record.Width = 2;
        record.Height = 1;
        record.PixelType = c.PixelType;
        record.Pixels = pixels;
        record.Palette = c.Palette;
        TLinearBitmap bitmap;
        if (c.Format == lpfNone) {
            EXPECT_THROW_MESSAGE(RecordToBitmap(record, bitmap), ELinearBitmap, c.Message);
            continue;
        }
        RecordToBitmap(record, bitmap);
        ASSERT_EQ(bitmap.PixelFormat, c.Format) << c.PixelType;
        // Two pixels are compared: 2 bytes for indexed, 4 for 16-bit grey and 6 for 24 bits.
        EXPECT_EQ(Pixels(bitmap), TBytes(pixels, pixels + 2 * bitmap.PixelSize)) << c.PixelType;
        if (c.Format == lpfIndexed8) EXPECT_EQ(bitmap.Palette[3], c.Palette != nullptr ? 77 : 1) << c.PixelType;
    }
    // Sizes a plug-in cannot mean are refused before anything is read.
    TImageContainer huge{};
    // 2^16 x 2^16 pixels is 2^32, which wraps to 0 in 32 bits, and the buffer holds only 16 bytes,
    // so the size must be refused before a pixel is touched.
    huge.Width = 1 << 16;
    huge.Height = 1 << 16;
    huge.PixelType = 3;
    huge.Pixels = pixels;
    TLinearBitmap bitmap;
    EXPECT_THROW_MESSAGE(RecordToBitmap(huge, bitmap), ELinearBitmap, "Invalid bitmap size");
}

TEST(ImageDLLLoaderColorSpaces, LabMidGreyIsGrey) {
    TLinearBitmap bitmap(1, 1, lpfBGR24);
    // L 50 (byte 127.5 rounded), a and b neutral.
    uint8_t* p = bitmap.ScanLine(0);
    // All three bytes are 128, so the test does not depend on which one is L. The pointer is read
    // again after the conversion, which therefore has to work in place.
    p[2] = 128;
    p[1] = 128;
    p[0] = 128;
    ConvertFromLab(bitmap);
    EXPECT_NEAR(p[0], p[2], 1);
    EXPECT_NEAR(p[1], p[2], 1);
    // 0.186 x 255 is about 47; with the usual sRGB gamma it would be near 119, far outside the
    // tolerance.
    EXPECT_NEAR(p[2], 47, 2);  // no gamma: L* 50 is luminance 0.186
    TLinearBitmap indexed(1, 1, lpfIndexed8);
    EXPECT_THROW_MESSAGE(ConvertFromYCbCr(indexed), ELinearBitmap, "Unsupported pixel format");
}

TEST_F(ImageDLLLoaderTest, GlyphportReadsADiagramAsAPicture) {
    RegisterAllObjectClasses();
    const std::string file = (std::filesystem::temp_directory_path() / "vellumix-plugin-host.vlm").string();
    test::WriteSampleDiagram(file);
    ASSERT_TRUE(Host.AddPlugins(VELLUMIX_GLYPHPORT_DIR));
    EXPECT_TRUE(Host.CanLoad("VLM"));
    TLinearBitmap bitmap;
    Host.LoadFromFile(file, "VLM", bitmap);
    // Removed before the assertion below, since a failed ASSERT leaves the test at once and would
    // keep the file.
    std::filesystem::remove(file);
    ASSERT_EQ(bitmap.PixelFormat, lpfBGR24);
    EXPECT_GT(bitmap.Width, 100);
    EXPECT_EQ(Pixel(bitmap, 5, 5), (TBytes{255, 255, 255}));
}

}  // namespace
}  // namespace vellumix
