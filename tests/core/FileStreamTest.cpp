/*
 * Checks TFileStream against real files, a pipe and a device that refuses writes, then the
 * buffered streams that OpenBufferedFile stacks on top of it. Where the bytes on disk matter, the
 * stream lives in an inner block, so its destructor has run before FileContents looks at the file.
 * Failures are compared as whole messages: a fixed text, the file name where there is one, and the
 * system's wording for an errno value. Several tests reach past the stream with POSIX calls, so
 * they depend on how descriptors behave there.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "CoreTestSupport.h"
#include "core/BufStream.h"
#include "core/StreamUtils.h"
#include "core/Streams.h"

namespace vellumix {
namespace {

// The wording of strerror varies between C libraries and locales, so expected messages are built
// from the errno value.
std::string Os(int error) { return std::strerror(error); }

class FileStream : public TempFolderTest {};

TEST_F(FileStream, WritesSeeksReadsAndTruncates) {
    const std::string name = PathOf("data.bin");
    {
        TFileStream f(name, sfRead | sfWrite | sfCreate);
        EXPECT_TRUE(f.CanRead);
        EXPECT_TRUE(f.CanWrite);
        EXPECT_EQ(f.FileName, name);
        EXPECT_EQ(f.Write("hello world", 11), 11);
        EXPECT_EQ(f.Position(), 11);
        EXPECT_EQ(f.Size(), 11);
        EXPECT_TRUE(f.Eof());
        f.Seek(6);
        // Offset 6 is the "w" of "hello world", which leaves 11 - 6 = 5 bytes.
        EXPECT_EQ(f.Available(), 5);
        char word[5];
        EXPECT_EQ(f.Read(word, 5), 5);
        EXPECT_EQ(std::string(word, 5), "world");
        f.Seek(5);
        // Truncate takes no length: it cuts at the current position, so the seek to 5 decides that
        // " world" goes.
        f.Truncate();
        EXPECT_EQ(f.Size(), 5);
        f.Flush();
    }
    EXPECT_EQ(FileContents(name), "hello");
}

TEST_F(FileStream, OpenFlagsChooseAccessAndCreation) {
    const std::string name = PathOf("f");
    MakeFile(name, "old contents");
    {
        TFileStream reader(name, sfRead | sfShareRead | sfShareWrite);
        EXPECT_TRUE(reader.CanRead);
        EXPECT_FALSE(reader.CanWrite);
        EXPECT_EQ(reader.Flags, uint32_t{sfRead | sfShareRead | sfShareWrite});
        EXPECT_EQ(reader.Size(), 12);
    }
    {
        TFileStream writer(name, sfWrite);  // without sfCreate the contents stay
        EXPECT_FALSE(writer.CanRead);
        EXPECT_TRUE(writer.CanWrite);
        // The new stream starts at offset 0, so this replaces the "o" and leaves the other 11
        // bytes alone.
        writer.Write("N", 1);
    }
    EXPECT_EQ(FileContents(name), "Nld contents");
    { TFileStream creator(name, sfWrite | sfCreate); }
    // With sfCreate an existing file is emptied by opening it; nothing was written here.
    EXPECT_EQ(FileContents(name), "");
}

TEST_F(FileStream, NeitherReadNorWriteFailsBeforeTouchingTheFileSystem) {
    const std::string name = PathOf("never");
    EXPECT_EQ(MessageOf<EInOutError>([&] { TFileStream f(name, sfCreate | sfShareRead); }),
              "Either read, write or full access must be specified in call to CreateFile");
    // sfCreate was among the flags, so a file would exist here if the open had been tried before
    // the flags were checked.
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(FileStream, OpenFailureNamesFileAndReason) {
    const std::string missing = PathOf("missing");
    EXPECT_EQ(MessageOf<EInOutError>([&] { TFileStream f(missing, sfRead); }),
              "Error opening \"" + missing + "\" - " + Os(ENOENT));
    const std::string inMissingFolder = PathOf("no/such/file");
    // sfCreate makes the file but not the folders above it, hence ENOENT even when creating.
    EXPECT_EQ(MessageOf<EInOutError>([&] { TFileStream f(inMissingFolder, sfWrite | sfCreate); }),
              "Error opening \"" + inMissingFolder + "\" - " + Os(ENOENT));
}

TEST_F(FileStream, ShortReadRaisesWhenStrict) {
    const std::string name = PathOf("sixty");
    MakeFile(name, std::string(60, 'x'));
    TFileStream f(name, sfRead);
    char buffer[100];
    // Strict is the state a new stream starts in: 60 bytes for a request of 100 raise instead of
    // returning 60.
    EXPECT_EQ(MessageOf<EInOutError>([&] { f.Read(buffer, 100); }), "Read less than expected");
    f.Seek(0);
    f.SetStrict(false);
    EXPECT_EQ(f.Read(buffer, 100), 60);
    // Without strict, the end of the file shows as a count of 0, so callers must check the result
    // themselves.
    EXPECT_EQ(f.Read(buffer, 100), 0);
}

TEST_F(FileStream, TransferErrorsCarryTheSystemText) {
    const std::string name = PathOf("f");
    MakeFile(name, "abc");
    char buffer[3];
    {
        TFileStream reader(name, sfRead);
        // The descriptor is open but lacks write access, which the system reports with the same
        // EBADF as a closed one.
        EXPECT_EQ(MessageOf<EInOutError>([&] { reader.Write("x", 1); }), "Error writing to stream - " + Os(EBADF));
    }
    {
        TFileStream writer(name, sfWrite);
        EXPECT_EQ(MessageOf<EInOutError>([&] { writer.Read(buffer, 3); }), "Error reading from stream - " + Os(EBADF));
        EXPECT_EQ(MessageOf<EInOutError>([&] { writer.Seek(-1); }), "Error moving file pointer - " + Os(EINVAL));
    }
    // On Linux this device opens normally and fails writes with ENOSPC, which gives a full disk
    // without filling one.
    TFileStream full("/dev/full", sfWrite);
    EXPECT_EQ(MessageOf<EInOutError>([&] { full.Write("x", 1); }), "Error writing to stream - " + Os(ENOSPC));
}

// Every operation on a handle the system no longer knows reports its own message.
TEST_F(FileStream, OperationsOnALostHandle) {
    const std::string name = PathOf("lost");
    TFileStream f(name, sfRead | sfWrite | sfCreate);
    ::close(f.Handle);
    // The close above bypassed the stream, so f still holds the number of a descriptor that is
    // gone.
    const std::string bad = Os(EBADF);
    // The cases share one stream and run in order. None may open a file, because the system hands
    // out the lowest free descriptor number and could make the stale handle valid again.
    const struct {
        const char* what;
        std::function<void()> action;
        std::string message;
    } cases[] = {
        {"Position", [&] { f.Position(); }, "IO-error: " + bad},
        {"Size", [&] { f.Size(); }, "IO-error: " + bad},
        {"Available", [&] { f.Available(); }, "IO-error: " + bad},
        {"Seek", [&] { f.Seek(0); }, "Error moving file pointer - " + bad},
        {"Truncate", [&] { f.Truncate(); }, "Error truncating file \"" + name + "\" - " + bad},
        {"Flush", [&] { f.Flush(); }, "Error writing to stream - " + bad},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageOf<EInOutError>(c.action), c.message) << c.what;
    // Drops the stale number before the destructor runs, since by then it could belong to some
    // other open file.
    f.Handle = -1;
}

TEST_F(FileStream, DeleteClosesAndRemovesTheFile) {
    const std::string name = PathOf("doomed");
    auto* f = new TFileStream(name, sfWrite | sfCreate);
    f->Write("x", 1);
    f->Delete();
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(FileStream, DeleteErrors) {
    const std::string name = PathOf("doomed");
    auto* gone = new TFileStream(name, sfWrite | sfCreate);
    std::filesystem::remove(name);
    // A file can be unlinked while it is open, so closing still succeeds here and the removal is
    // the step that fails.
    EXPECT_EQ(MessageOf<EInOutError>([&] { gone->Delete(); }), "Error deleting \"" + name + "\" - " + Os(ENOENT));

    auto* lost = new TFileStream(name, sfWrite | sfCreate);
    ::close(lost->Handle);
    // The file exists again, yet the message is about closing: Delete closes first and a failure
    // there is what gets reported.
    EXPECT_EQ(MessageOf<EInOutError>([&] { lost->Delete(); }), "Error closing \"" + name + "\" - " + Os(EBADF));
}

TEST_F(FileStream, WrapsAnOpenHandle) {
    const std::string name = PathOf("handle");
    MakeFile(name, "abcdef");
    const int handle = ::open(name.c_str(), O_RDWR);
    ASSERT_GE(handle, 0);
    {
        TFileStream f(handle);
        // No flags were passed with the handle, yet both properties are true for a descriptor
        // opened with O_RDWR.
        EXPECT_TRUE(f.CanRead);
        EXPECT_TRUE(f.CanWrite);
        f.Seek(3);
        f.Write("XYZ", 3);
    }
    EXPECT_EQ(FileContents(name), "abcXYZ");
    // F_GETFD fails for a number that is not an open descriptor. Code that passes a handle in must
    // not close it again.
    EXPECT_LT(::fcntl(handle, F_GETFD), 0) << "the stream closes the handle it took over";

    EXPECT_EQ(MessageOf<EInOutError>([] { TFileStream f(-1); }), Os(EBADF));
    // The number was valid before but has been closed, and no file was opened since, so it fails
    // just like -1. With no file name to report, the message is the bare system text.
    EXPECT_EQ(MessageOf<EInOutError>([&] { TFileStream f(handle); }), Os(EBADF));
}

TEST_F(FileStream, PipeHasNoPosition) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    TFileStream reader(ends[0]);
    TFileStream writer(ends[1]);
    writer.Write("ping", 4);
    writer.Flush();  // nothing to synchronise on a pipe, and no error either
    char word[4];
    // The four bytes are already in the pipe; reading before the write would block the test for
    // good.
    EXPECT_EQ(reader.Read(word, 4), 4);
    EXPECT_EQ(std::string(word, 4), "ping");
    EXPECT_EQ(MessageOf<EInOutError>([&] { reader.Position(); }), "IO-error: " + Os(ESPIPE));
}

}  // namespace
}  // namespace vellumix

namespace vellumix {
namespace {

class BufferedFile : public TempFolderTest {};

TEST_F(BufferedFile, WriteAndReadChainsUse64KiBBuffersInOneDirection) {
    const std::string name = PathOf("chain.bin");
    {
        TStreamChain out(OpenBufferedFile(name, true));
        auto* buffered = dynamic_cast<TBufferedStream*>(out.get());
        ASSERT_NE(buffered, nullptr);
        EXPECT_EQ(buffered->ReadBufferSize, 0);
        EXPECT_EQ(buffered->WriteBufferSize, 65536);
        auto* file = dynamic_cast<TFileStream*>(buffered->Source);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->Flags, uint32_t{sfRead | sfWrite | sfCreate | sfShareRead});
        WriteLongStr("buffered", *out);
        // Asks the file stream directly, below the buffer, so the size shows what has really been
        // passed down.
        EXPECT_EQ(file->Size(), 0) << "still in the buffer";
        out->Flush();
        // 8 bytes for the characters of "buffered" and 4 more that WriteLongStr adds.
        EXPECT_EQ(file->Size(), 12);
    }
    TStreamChain in(OpenBufferedFile(name, false));
    auto* buffered = dynamic_cast<TBufferedStream*>(in.get());
    ASSERT_NE(buffered, nullptr);
    EXPECT_EQ(buffered->ReadBufferSize, 65536);
    EXPECT_EQ(buffered->WriteBufferSize, 0);
    EXPECT_FALSE(buffered->CanWrite);
    EXPECT_EQ(dynamic_cast<TFileStream*>(buffered->Source)->Flags, uint32_t{sfRead | sfShareRead});
    std::string text;
    ReadLongStr(text, *in);
    EXPECT_EQ(text, "buffered");
    // Being at the end shows that ReadLongStr consumed all 12 bytes, not just the 8 characters.
    EXPECT_TRUE(in->Eof());
}

TEST_F(BufferedFile, OpeningAMissingFileForReadingFails) {
    const std::string name = PathOf("missing");
    // The error comes from opening the chain, not from the first read.
    EXPECT_EQ(MessageOf<EInOutError>([&] { TStreamChain in(OpenBufferedFile(name, false)); }),
              "Error opening \"" + name + "\" - " + Os(ENOENT));
}

}  // namespace
}  // namespace vellumix
