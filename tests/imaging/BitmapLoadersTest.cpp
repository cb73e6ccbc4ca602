/*
 * Checks how an image codec is chosen by file extension and how the parts a codec leaves out are
 * filled in. A registry searches its codecs in order through their dialog filter strings; small
 * codecs defined here stand beside the built-in ones. TBitmapLoader lets a codec implement either
 * file or stream access and derives the other, and both directions are tried with the same made-up
 * format. The last test saves through the program's registry with encoders that fail, and looks at
 * what is left on disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "BitmapTestUtils.h"
#include "core/CoreTestSupport.h"
#include "core/MemStream.h"
#include "imaging/BitmapLoaders.h"
#include "imaging/GIFLoader.h"
#include "imaging/ICOLoader.h"
#include "imaging/ImageDLLLoader.h"
#include "imaging/JPEGLoader.h"
#include "imaging/GIFLoader.h"
#include "imaging/ICOLoader.h"
#include "imaging/ImageDLLLoader.h"
#include "imaging/JPEGLoader.h"
#include "imaging/PNGLoader.h"
#include "imaging/WMFLoader.h"
#include "imaging/WMFLoader.h"

namespace vellumix {
namespace {

// Enough of a codec for the lookup tests, which never load or save with it. It defines no save
// filter, yet FindSaver finds it: the base class falls back on the load filter.
struct TFilterOnly : TBitmapLoader {
    std::string Filter;
    explicit TFilterOnly(std::string Filter) : Filter(std::move(Filter)) {}
    std::string GetLoadFilter() const override { return Filter; }
};

TEST(BitmapLoaders, FindsTheFirstCodecWhoseFilterHoldsTheExtension) {
    // Declared before the registry, which hands back these very objects, so that they outlive it.
    TFilterOnly jpeg("JPEG image (*.jpg;*.jpeg)|*.jpg;*.jpeg"), otherJpeg("Other (*.jpg)|*.jpg"),
        bitmap("Bitmap (*.bmp)|*.bmp");
    TBitmapLoaders loaders;
    loaders.Add(&jpeg);
    loaders.Add(&otherJpeg);
    loaders.Add(&bitmap);
    EXPECT_EQ(&loaders.FindLoader("jpg"), &jpeg);
    EXPECT_EQ(&loaders.FindLoader("JPE"), &jpeg);  // a prefix of a listed extension
    EXPECT_EQ(&loaders.FindSaver("Bmp"), &bitmap);
    // The empty extension needs a refusal of its own, since as a prefix it would match every
    // codec.
    EXPECT_THROW_MESSAGE(loaders.FindLoader(""), EUnsupportedFileFormat, "Unsupported file format: ");
    // The message shows the extension in upper case, however it was passed.
    EXPECT_THROW_MESSAGE(loaders.FindSaver("tiff"), EUnsupportedFileFormat, "Unsupported file format: TIFF");
    loaders.Remove(&jpeg);
    // With the first match gone, the next codec in order that lists the extension takes over.
    EXPECT_EQ(&loaders.FindLoader("jpg"), &otherJpeg);
    EXPECT_EQ(loaders.Count(), 2);
}

// The pairs are sorted without regard to case, so "another" comes before "Bitmap". The combined
// list then follows the sorted pairs, in lower case and without repeats: "*.JPG" supplies "*.jpg"
// first, and the JPEG pair adds only "*.jpeg" at the end.
TEST(BitmapLoaders, CombinedFiltersListEveryExtensionOnceAndThePairsSorted) {
    TFilterOnly jpeg("JPEG image (*.jpg;*.jpeg)|*.jpg;*.jpeg"),
        bitmap("Bitmap (*.bmp)|*.bmp|Device independent bitmap (*.dib)|*.dib"), upper("another JPG (*.JPG)|*.JPG");
    TBitmapLoaders loaders;
    loaders.Add(&jpeg);
    loaders.Add(&bitmap);
    loaders.Add(&upper);
    const std::string pairs =
        "another JPG (*.JPG)|*.JPG|Bitmap (*.bmp)|*.bmp|Device independent bitmap (*.dib)|*.dib|"
        "JPEG image (*.jpg;*.jpeg)|*.jpg;*.jpeg";
    // The text starts inside a bracket that it only closes, so it becomes a complete dialog filter
    // once a label and "(" are put before it. The save filter has no such combined entry and no
    // final bar.
    EXPECT_EQ(loaders.GetLoadFilter(), "*.jpg;*.bmp;*.dib;*.jpeg)|*.jpg;*.bmp;*.dib;*.jpeg|" + pairs + "|");
    EXPECT_EQ(loaders.GetSaveFilter(), pairs);
}

TEST(BitmapLoaders, TheProgramsRegistryHoldsEveryCodecInItsOrder) {
    // The plug-in host is asked first, so a plug-in wins an extension a built-in codec has.
    ASSERT_EQ(BitmapLoaders().Count(), 8);
    EXPECT_EQ(BitmapLoaders()[0], &ImageDLLLoader());
    EXPECT_EQ(BitmapLoaders()[1], &WMFLoader());
    EXPECT_EQ(BitmapLoaders()[7], &GIFLoader());
    EXPECT_EQ(&BitmapLoaders().FindLoader("MNG"), &PNGLoader());
    EXPECT_EQ(&BitmapLoaders().FindLoader("jpe"), &JPEGLoader());
    EXPECT_EQ(&BitmapLoaders().FindSaver("cur"), &ICOLoader());
    EXPECT_EQ(&BitmapLoaders().FindSaver("EMF"), &WMFLoader());
    // Loading and saving are looked up separately: the same extension was accepted by FindLoader
    // above.
    EXPECT_THROW_MESSAGE(BitmapLoaders().FindSaver("JPE"), EUnsupportedFileFormat, "Unsupported file format: JPE");
    // Seven codecs supply these pairs. The plug-in host, the eighth, adds none, so the text holds
    // only while no plug-in is found.
    EXPECT_EQ(BitmapLoaders().GetLoadFilter(),
              "*.gif;*.jpg;*.jpeg;*.jpe;*.mng;*.png;*.bmp;*.cur;*.ico;*.wmf;*.emf;*.pcx)|"
              "*.gif;*.jpg;*.jpeg;*.jpe;*.mng;*.png;*.bmp;*.cur;*.ico;*.wmf;*.emf;*.pcx|"
              "Graphics Interchange Format (*.gif)|*.gif|"
              "Joint Picture Expert Group (*.jpg,*.jpeg,*.jpe)|*.jpg;*.jpeg;*.jpe|"
              "Multiple-image Network Graphics (*.mng)|*.mng|Portable Network Graphics (*.png)|*.png|"
              "Windows bitmap (*.bmp)|*.bmp|Windows cursor (*.cur)|*.cur|Windows icon (*.ico)|*.ico|"
              "Windows metafile (*.wmf,*.emf)|*.wmf;*.emf|Zsoft Paintbrush (*.pcx)|*.pcx|");
}

// A codec of a made-up format that only knows files: width, height and grey bytes.
struct TFileCodec : TBitmapLoader {
    // The path last handed to the codec, from which a test learns where the base class put its
    // temporary file.
    std::string LastFile;
    std::string GetLoadFilter() const override { return "Grey bytes (*.gry)|*.gry"; }
    void LoadFromFile(const std::string& FileName, const std::string&, TLinearBitmap& Bitmap) override {
        LastFile = FileName;
        TFileStream file(FileName, sfRead);
        // One byte per dimension limits the format to 255 × 255 pixels.
        uint8_t size[2];
        file.Read(size, 2);
        // Allocates the pixel map that the second read fills, so it has to come after the size is
        // known.
        Bitmap.New(size[0], size[1], lpfIndexed8);
        // The file stores no palette; grey levels are implied by the format.
        testing::SetGrayPalette(Bitmap);
        file.Read(Bitmap.Map.get(), size[0] * size[1]);
    }
    void SaveToFile(const std::string& FileName, const std::string&, const TLinearBitmap& Bitmap) override {
        LastFile = FileName;
        TFileStream file(FileName, sfWrite | sfCreate);
        const uint8_t size[2] = {uint8_t(Bitmap.Width), uint8_t(Bitmap.Height)};
        file.Write(size, 2);
        // Writes the map as one block. That matches the width × height bytes read back only
        // because the rows carry no padding, which the size checks in the tests confirm.
        file.Write(Bitmap.Map.get(), int32_t(Bitmap.Size));
    }
};

// The same format through streams only.
struct TStreamCodec : TBitmapLoader {
    std::string GetLoadFilter() const override { return "Grey bytes (*.gry)|*.gry"; }
    void LoadFromStream(TBaseStream& Stream, const std::string&, TLinearBitmap& Bitmap) override {
        uint8_t size[2];
        Stream.Read(size, 2);
        Bitmap.New(size[0], size[1], lpfIndexed8);
        testing::SetGrayPalette(Bitmap);
        Stream.Read(Bitmap.Map.get(), size[0] * size[1]);
    }
    void SaveToStream(TBaseStream& Stream, const std::string&, const TLinearBitmap& Bitmap) override {
        const uint8_t size[2] = {uint8_t(Bitmap.Width), uint8_t(Bitmap.Height)};
        Stream.Write(size, 2);
        Stream.Write(Bitmap.Map.get(), int32_t(Bitmap.Size));
    }
};

// Points TMPDIR at an empty folder of the test's own, so that temporary files left behind by the
// base class can be detected. The variable belongs to the whole process and is put back
// afterwards.
class BitmapLoaderDefaults : public ::testing::Test {
protected:
    std::filesystem::path Folder;
    std::string OldTemp;
    void SetUp() override {
        // Has to be computed before TMPDIR is changed, since temp_directory_path reads that
        // variable. The process id keeps test programs running side by side apart.
        Folder = std::filesystem::temp_directory_path() / ("vellumix-loaders-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        // Copied into a string, because the pointer from getenv may not survive the setenv below.
        if (const char* old = std::getenv("TMPDIR")) OldTemp = old;
        setenv("TMPDIR", Folder.c_str(), 1);
    }
    void TearDown() override {
        // An empty string stands for a variable that was not set, which is removed again rather
        // than left empty.
        if (OldTemp.empty()) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", OldTemp.c_str(), 1);
        }
        std::filesystem::remove_all(Folder);
    }
    bool FolderEmpty() const { return std::filesystem::is_empty(Folder); }
};

TEST_F(BitmapLoaderDefaults, StreamOperationsGoThroughATemporaryFileThatIsDeleted) {
    TFileCodec codec;
    TLinearBitmap bitmap(3, 2, lpfIndexed8);
    testing::SetGrayPalette(bitmap);
    testing::FillPattern(bitmap);

    TMemStream stream;
    stream.Write("xy", 2);  // the image is appended after what the stream holds
    codec.SaveToStream(stream, "GRY", bitmap);
    // Two bytes already there, two for the size and 3 × 2 pixels: saving continues at the stream's
    // position and overwrites nothing.
    EXPECT_EQ(stream.Size(), 2 + 2 + 6);
    // In a private folder of its own inside the temporary folder.
    EXPECT_EQ(std::filesystem::path(codec.LastFile).parent_path().parent_path(), Folder);
    // The temporary file carries the extension passed in, so a codec that goes by the file name
    // sees the right one.
    EXPECT_EQ(std::filesystem::path(codec.LastFile).extension(), ".GRY");
    EXPECT_TRUE(FolderEmpty());

    // Loading starts at the current position too, here just behind "xy".
    stream.Seek(2);
    TLinearBitmap back;
    codec.LoadFromStream(stream, "GRY", back);
    EXPECT_EQ(testing::Pixels(back), testing::Pixels(bitmap));
    EXPECT_TRUE(stream.Strict);  // switched off for the copy only
    EXPECT_TRUE(FolderEmpty());

    TMemStream broken;
    broken.Write("\x09\x09", 2);  // promises 81 bytes that are not there
    broken.Seek(0);
    // The failure arises while the codec reads the temporary file, so both the file and the
    // stream's setting have to be restored as the exception passes through.
    EXPECT_THROW(codec.LoadFromStream(broken, "GRY", back), Exception);
    EXPECT_TRUE(broken.Strict);
    EXPECT_TRUE(FolderEmpty());
}

// The reverse case: the codec knows only streams, and the file methods called here are inherited.
TEST_F(BitmapLoaderDefaults, FileOperationsOpenTheFileAsAStream) {
    TStreamCodec codec;
    TLinearBitmap bitmap(2, 2, lpfIndexed8);
    testing::SetGrayPalette(bitmap);
    testing::FillPattern(bitmap);
    const std::string name = (Folder / "picture.gry").string();
    codec.SaveToFile(name, "GRY", bitmap);
    // Two size bytes and four pixels, with nothing added by the base class.
    EXPECT_EQ(std::filesystem::file_size(name), 6u);
    TLinearBitmap back;
    codec.LoadFromFile(name, "GRY", back);
    EXPECT_EQ(testing::Pixels(back), testing::Pixels(bitmap));
}

TEST_F(BitmapLoaderDefaults, BitmapsLoadAndSaveThroughTheRegistry) {
    TLinearBitmap bitmap(6, 5, lpfBGR24);
    testing::FillPattern(bitmap);
    const std::string name = (Folder / "picture.Png").string();
    bitmap.SaveToFile(name);
    TLinearBitmap back;
    // The return value tells which codec was used. The mixed-case ".Png" is enough to find it.
    EXPECT_EQ(back.LoadFromFile(name), &PNGLoader());
    EXPECT_EQ(testing::Pixels(back), testing::Pixels(bitmap));

    TMemStream stream;
    // A stream has no name to take an extension from, so the format is passed along, in either
    // case.
    bitmap.SaveToStream(stream, "mng");
    stream.Seek(0);
    back.LoadFromStream(stream, "MNG");
    EXPECT_EQ(testing::Pixels(back), testing::Pixels(bitmap));

    EXPECT_THROW_MESSAGE(back.LoadFromFile((Folder / "picture.xyz").string()), EUnsupportedFileFormat,
                         "Unsupported file format: XYZ");
    EXPECT_TRUE(back.Present);  // the codec is chosen before the bitmap is emptied
}

// Writes the start of its file, then fails, as an encoder that runs out of memory would.
struct TFailingCodec : TBitmapLoader {
    std::string GetLoadFilter() const override { return "Failing (*.fai)|*.fai"; }
    void SaveToStream(TBaseStream& Stream, const std::string&, const TLinearBitmap&) override {
        // Output has to exist before the failure, otherwise a half-written target could not show
        // up in the test.
        Stream.Write("half", 4);
        throw ELinearBitmap("Encoder failed");
    }
};

// Keeps a codec in the program's registry for the length of a test.
struct TRegisteredCodec {
    TBitmapLoader& Codec;
    // The registry gets the address of the caller's object, so this guard must be declared after
    // the codec and is then destroyed before it.
    explicit TRegisteredCodec(TBitmapLoader& Codec) : Codec(Codec) { RegisterBitmapLoader(&Codec); }
    ~TRegisteredCodec() { UnregisterBitmapLoader(&Codec); }
};

using BitmapSaving = TempFolderTest;

// One encoder refuses the image and one fails after writing. Each is tried with and without an
// existing target: an old file must keep its contents and a new one must not appear.
TEST_F(BitmapSaving, AFailedEncoderLeavesTheTargetAsItWasAndNoPartOfTheNewFile) {
    TFailingCodec failing;
    const TRegisteredCodec registered(failing);
    // 300 pixels is wider than the 256 an icon can hold, which makes the built-in icon codec fail.
    const TLinearBitmap small(4, 4, lpfBGR24), large(300, 2, lpfBGR24);
    const struct {
        const char* Ext;
        const TLinearBitmap& Bitmap;
        const char* Message;
    } cases[] = {{"ico", large, "Image is too large for icon"}, {"fai", small, "Encoder failed"}};
    for (const auto& c : cases) {
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(std::string(c.Ext) + (existing ? ", existing" : ", new"));
            const std::string name = PathOf((existing ? "kept." : "new.") + std::string(c.Ext));
            if (existing) MakeFile(name, "old");
            EXPECT_THROW_MESSAGE(c.Bitmap.SaveToFile(name), Exception, c.Message);
            if (existing) EXPECT_EQ(FileContents(name), "old");
            else EXPECT_FALSE(std::filesystem::exists(name));
        }
    }
    // Catches leftovers under other names as well. Even "kept.ico.tmp" would be noticed, because
    // its stem is "kept.ico".
    for (const auto& entry : std::filesystem::directory_iterator(FFolder))
        EXPECT_EQ(entry.path().stem(), "kept") << entry.path();
}

}  // namespace
}  // namespace vellumix
