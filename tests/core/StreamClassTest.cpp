/*
 * Tests how objects derived from TStreamClass are saved and loaded, with TNote as a small subclass
 * that has its own format. The file methods end up in the object's SaveToStream and
 * LoadFromStream, so TNote can also play an object that fails part-way through a save. The file
 * tests then look at the folder and the target: after a failed save the old contents must stand,
 * after a good one the new contents alone, with no helper file beside them.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "CoreTestSupport.h"
#include "core/MemStream.h"
#include "core/StreamUtils.h"
#include "core/Streams.h"

namespace vellumix {
namespace {

namespace fs = std::filesystem;

// A record of a text and a number; saving fails after FailAfter bytes when set.
class TNote : public TStreamClass {
public:
    std::string Text;
    int32_t Number = 0;
    // A negative value switches the failure off, while 0 fails with nothing written.
    int FailAfter = -1;
    int Loads = 0;

    void SaveToStream(TBaseStream& Stream) const override {
        if (FailAfter >= 0) {
            Stream.Write(std::string(static_cast<size_t>(FailAfter), '#').data(), FailAfter);
            throw EInOutError("Disk on fire");
        }
        WriteLongStr(Text, Stream);
        WriteInt32(Stream, Number);
    }
    // Must read in the order SaveToStream writes, text before number, since nothing in the data
    // marks the fields.
    void LoadFromStream(TBaseStream& Stream) override {
        ++Loads;
        ReadLongStr(Text, Stream);
        Number = ReadInt32(Stream);
    }
};

class StreamClassFile : public TempFolderTest {
protected:
    mode_t PermissionsOf(const std::string& path) {
        struct stat info;
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        // Keeps the permission, set-id and sticky bits and drops the file type.
        return info.st_mode & 07777;
    }
};

TEST(StreamClass, DefaultsWriteNothingAndReadFromStreamLoads) {
    TStreamClass plain;
    TMemStream s;
    plain.SaveToStream(s);
    EXPECT_EQ(s.Size(), 0);
    // The stream is empty and strict, so a default that tried to read would raise here.
    plain.LoadFromStream(s);

    TNote note;
    note.Text = "abc";
    note.Number = 42;
    note.SaveToStream(s);
    s.Seek(0);
    TNote back;
    back.ReadFromStream(s);
    EXPECT_EQ(back.Loads, 1);
    EXPECT_EQ(back.Text, "abc");
    EXPECT_EQ(back.Number, 42);
}

TEST_F(StreamClassFile, SavesAndLoadsAFile) {
    const std::string name = PathOf("note.bin");
    TNote note;
    note.Text = std::string(100000, 'q');  // more than one write buffer
    note.Number = -7;
    note.SaveToFile(name);
    // Four length bytes, the text and four bytes for the number: 100008 in all.
    EXPECT_EQ(fs::file_size(name), 4u + 100000u + 4u);
    TNote back;
    back.LoadFromFile(name);
    EXPECT_EQ(back.Text, note.Text);
    EXPECT_EQ(back.Number, -7);
    EXPECT_EQ(EntriesInFolder(), 1u) << "no helper file is left behind";

    // Saving again replaces the contents completely.
    note.Text = "short";
    note.SaveToFile(name);
    back.LoadFromFile(name);
    EXPECT_EQ(back.Text, "short");
    // Thirteen bytes. Had the file been overwritten in place without cutting it, the rest of the
    // longer text would still count.
    EXPECT_EQ(fs::file_size(name), 4u + 5u + 4u);
}

TEST_F(StreamClassFile, FailedSaveLeavesTheEarlierFileUntouched) {
    const std::string name = PathOf("keep.bin");
    std::string earlier(70000, '\0');
    for (size_t i = 0; i < earlier.size(); ++i) earlier[i] = static_cast<char>(i * 7);
    MakeFile(name, earlier);

    // Ranges from nothing written, over a few bytes, to far more than the 70000 bytes of the
    // earlier file.
    for (int failAfter : {0, 10, 65536, 200000}) {
        TNote note;
        note.FailAfter = failAfter;
        EXPECT_EQ(MessageOf<EInOutError>([&] { note.SaveToFile(name); }), "Disk on fire");
        EXPECT_EQ(FileContents(name), earlier) << "after " << failAfter << " bytes";
        EXPECT_EQ(EntriesInFolder(), 1u) << "the unfinished file is removed";
    }
}

TEST_F(StreamClassFile, FailedFirstSaveCreatesNothing) {
    const std::string name = PathOf("new.bin");
    TNote note;
    note.FailAfter = 100;
    EXPECT_THROW(note.SaveToFile(name), EInOutError);
    EXPECT_EQ(EntriesInFolder(), 0u);
}

TEST_F(StreamClassFile, SaveKeepsPermissionBits) {
    const std::string name = PathOf("private.bin");
    MakeFile(name, "x");
    ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
    TNote note;
    note.SaveToFile(name);
    EXPECT_EQ(PermissionsOf(name), 0640u);

    // A new file gets what the umask allows, as any created file.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const std::string fresh = PathOf("fresh.bin");
    note.SaveToFile(fresh);
    // The mask can be read only by setting it, hence the pair of calls above. With a mask of 022
    // the expected bits are 0644.
    EXPECT_EQ(PermissionsOf(fresh), 0666u & ~mask);
}

TEST_F(StreamClassFile, SaveThroughALinkReplacesItsTarget) {
    const std::string real = PathOf("real.bin");
    const std::string link = PathOf("link.bin");
    MakeFile(real, "old");
    fs::create_symlink(real, link);
    TNote note;
    note.Text = "new";
    note.SaveToFile(link);
    // Replacing the file under the link's own name would turn the link into a plain file and leave
    // real.bin with its old contents, so the save has to follow the link first.
    EXPECT_TRUE(fs::is_symlink(link));
    TNote back;
    back.LoadFromFile(real);
    EXPECT_EQ(back.Text, "new");
}

TEST_F(StreamClassFile, FileErrorsNameTheFile) {
    TNote note;
    const std::string missing = PathOf("missing.bin");
    EXPECT_EQ(MessageOf<EInOutError>([&] { note.LoadFromFile(missing); }),
              "Error opening \"" + missing + "\" - " + std::strerror(ENOENT));
    const std::string nowhere = PathOf("no/folder/note.bin");
    EXPECT_EQ(MessageOf<EInOutError>([&] { note.SaveToFile(nowhere); }),
              "Error opening \"" + nowhere + "\" - " + std::strerror(ENOENT));
}

// A device is written in place; its failure surfaces even though it happens on the
// final flush of the buffer.
TEST(StreamClass, SaveToAFullDeviceReportsTheFailure) {
    TNote note;
    note.Text = "abc";
    // The note takes just 4 + 3 + 4 = 11 bytes. On Linux, writing to /dev/full fails with ENOSPC.
    EXPECT_EQ(MessageOf<EInOutError>([&] { note.SaveToFile("/dev/full"); }),
              std::string("Error writing to stream - ") + std::strerror(ENOSPC));
}

TEST(StreamClass, LoadingATruncatedFileFails) {
    TNote note;
    // /dev/null is at its end from the start, so even the four-byte text length is missing.
    EXPECT_EQ(MessageOf<EInOutError>([&] { note.LoadFromFile("/dev/null"); }), "Read less than expected");
}

}  // namespace
}  // namespace vellumix
