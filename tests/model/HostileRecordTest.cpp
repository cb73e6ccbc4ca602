// Damaged and hostile diagram files and selection records: every cut of a valid one is
// answered with an error message, and records announcing more than memory can hold are
// refused while they still fit.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DiagramFileTestSupport.h"
#include "core/CoreTestSupport.h"
#include "model/DiagramFile.h"
#include "model/Document.h"

namespace vellumix {
namespace {

using test::BuildRichDocument;
using test::Contents;
using test::Fill;
using test::Saved;
using test::TBytes;
using test::TTestBox;

class HostileRecordTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        test::RegisterRecordTestClasses();
    }
};

// The messages a cut record may end with: the signature is incomplete, the data stops in
// a record, or the compressed data stops inside a code.
const std::set<std::string> CutMessages = {"Invalid diagram", "Read less than expected", "Error in compressed data"};

TEST_F(HostileRecordTest, ADiagramCutAtEveryLengthIsAnErrorUntilItIsWhole) {
    TDiagramContainer original;
    BuildRichDocument(original);
    const std::string file = Saved(original);
    size_t firstWhole = file.size();
    const std::string path = PathOf("cut.vlm");
    for (size_t length = 0; length <= file.size(); ++length) {
        MakeFile(path, file.substr(0, length));
        TDiagramContainer document;
        const std::string message = MessageOf([&] { document.LoadFromFile(path); });
        if (message == "(no error)") {
            // Only the last, partly filled byte of the compressed data may be missing
            // without losing a record.
            EXPECT_EQ(Saved(document), file) << "cut at " << length;
            firstWhole = std::min(firstWhole, length);
        } else {
            EXPECT_TRUE(CutMessages.count(message)) << "cut at " << length << ": " << message;
        }
    }
    EXPECT_GE(firstWhole, file.size() - 1);
}

TEST_F(HostileRecordTest, ASelectionRecordCutAtEveryLengthPastesOnlyWholeObjects) {
    TDiagramLayer source;
    auto* target = new TTestBox(TRect{1, 2, 3, 4});
    target->LinkPoints = {{0, 0}, {1, 1}};
    source.Add(target);
    auto* connector = new test::TRecordConnector;
    source.Add(connector);
    connector->LinkTo(0, source[0], 1);
    source.Add(new TTestBox(TRect{5, 6, 7, 8}));
    source.SelectAll();
    TMemStream record;
    source.SaveSelection(record);
    const std::string bytes = Contents(record);

    for (size_t length = 0; length <= bytes.size(); ++length) {
        TDiagramLayer layer;
        layer.Add(new TTestBox(TRect{0, 0, 10, 10}));
        TMemStream stream;
        Fill(stream, bytes.substr(0, length));
        const std::string message = MessageOf([&] { layer.LoadAndSelect(stream); });
        if (length < bytes.size())
            EXPECT_EQ(message, "Error reading from stream - TMemStream") << "cut at " << length;
        else
            EXPECT_EQ(message, "(no error)");
        EXPECT_FALSE(layer[0]->Selected);
        for (int32_t i = 1; i < layer.Count(); ++i) EXPECT_TRUE(layer[i]->Selected) << "cut at " << length;
        // A connector read before its target arrived is unglued, never glued past the list.
        for (int32_t i = 0; i < layer.Count(); ++i) {
            if (auto* pasted = dynamic_cast<test::TRecordConnector*>(layer[i])) {
                EXPECT_EQ(pasted->Target[0], layer[1]) << "cut at " << length;
            }
        }
    }
}

// Raw DEFLATE stored blocks: the body as it is, in pieces of at most 65535 bytes.
std::string StoredBlocks(const std::string& Body) {
    std::string out;
    for (size_t at = 0; at == 0 || at < Body.size(); at += 65535) {
        const size_t size = std::min<size_t>(65535, Body.size() - at);
        const bool last = at + size >= Body.size();
        out += static_cast<char>(last ? 1 : 0);
        TBytes header;
        header.U16(static_cast<uint16_t>(size)).U16(static_cast<uint16_t>(~size));
        out += header.Str() + Body.substr(at, size);
    }
    return out;
}

TEST_F(HostileRecordTest, AFileAnnouncingMoreRecordsThanTheBoundIsInvalidOnceItPassesIt) {
    // Pages of 65535 empty layers: 64 of them make exactly the bound with their pages, the
    // 65th page is one record too many. A compressing writer would squeeze this into a
    // few kilobytes; billions of such records would exhaust any machine.
    TBytes page;
    page.I32(1).I32(1).Str("").U16(65535);
    for (int32_t i = 0; i < 65535; ++i) page.I32(-1).U16(0);
    TBytes body;
    body.Str("").I32(10).I32(0).U16(65535);
    std::string document = body.Str();
    for (int32_t i = 0; i < 65; ++i) document += page.Str();
    ASSERT_EQ(64 + 64 * 65535, MaxRecordsPerRead);

    TMemStream stream;
    Fill(stream, std::string("\x03VLm\x0C\x00", 6) + StoredBlocks(document));
    TDiagramContainer hostile;
    EXPECT_EQ(MessageOf<EDiagramFile>([&] { hostile.LoadFromStream(stream); }), "Invalid diagram");
    ASSERT_EQ(hostile.Count(), 64);
    EXPECT_EQ(hostile[63]->Count(), 65535);
}

}  // namespace
}  // namespace vellumix
