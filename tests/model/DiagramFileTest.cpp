/*
 * Checks the diagram file format from both sides: saved documents are compared with bytes built by
 * hand, and hand-built or damaged files are loaded and the resulting document or error text is
 * inspected. A file is a six-byte header, made of a length-prefixed tag and a little-endian
 * version, followed by the deflated document record. Many tests fill a document with
 * BuildRichDocument, pass it through Saved and Load in memory, and use a second Saved to compare
 * whole documents at once. The fixture registers the record classes beforehand, because records
 * name their objects by type code.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>

#include "DiagramFileTestSupport.h"
#include "core/CoreTestSupport.h"
#include "model/DiagramFile.h"
#include "model/Document.h"

namespace vellumix {
namespace {

using test::BuildRichDocument;
using test::Contents;
using test::DiagramFile;
using test::EmptyPage;
using test::Fill;
using test::Inflated;
using test::Load;
using test::Saved;
using test::TBytes;
using test::TRecordConnector;
using test::TRecordGroup;
using test::TTestBox;

class DiagramFileTest : public TempFolderTest {
protected:
    // Registration has to come before a test loads anything: an object whose type code is not
    // registered makes the load fail with "Invalid diagram".
    void SetUp() override {
        TempFolderTest::SetUp();
        test::RegisterRecordTestClasses();
    }
};

TEST_F(DiagramFileTest, NewDocumentIsTheSignatureVersion12AndTheDefaultRecords) {
    TDiagramContainer document;
    document.NewDocument();
    const std::string file = Saved(document);

    // The tag is stored as its length, 3, and then its letters; version 12 follows low byte first
    // as 0C 00. The explicit length 6 keeps the final zero byte, which would otherwise end the
    // string.
    EXPECT_EQ(file.substr(0, 6), std::string("\x03VLm\x0C\x00", 6));
    TBytes body;
    // An empty font name, two zero 32-bit fields and a page count of 1. After the page comes the
    // stencil layer, here tag 0 and no objects.
    body.Str("").I32(0).I32(0).U16(1);
    EmptyPage(body).I32(0).U16(0);
    EXPECT_EQ(Inflated(file), body.Str());

    TDiagramContainer copy;
    // The target starts out full, so a second page, stencil object or font name that loading
    // failed to replace would show up below.
    BuildRichDocument(copy);
    Load(copy, file);
    ASSERT_EQ(copy.Count(), 1);
    ASSERT_EQ(copy[0]->Count(), 1);
    EXPECT_EQ(copy[0]->Items(0)->LayerTag, -1);
    EXPECT_EQ(copy[0]->Width, DefaultPageWidth);
    EXPECT_EQ(copy.StencilLayer->Count(), 0);
    EXPECT_EQ(copy.StencilLayer->LayerTag, 0);
    EXPECT_EQ(copy.FontName, "");
    EXPECT_EQ(copy.Reserved, 0u);
    EXPECT_EQ(Saved(copy), file);
}

TEST_F(DiagramFileTest, EveryRecordReadsBackAndSavesToTheSameBytes) {
    TDiagramContainer document;
    BuildRichDocument(document);
    const std::string file = Saved(document);

    TDiagramContainer copy;
    copy.NewDocument();
    Load(copy, file);

    EXPECT_EQ(copy.FontName, "Courier New");
    EXPECT_EQ(copy.FontSize, 12);
    EXPECT_EQ(copy.Reserved, 0xDEADBEEFu);
    ASSERT_EQ(copy.Count(), 2);
    const TDiagramLayer& first = *copy[0]->Items(0);
    ASSERT_EQ(first.Count(), 3);
    EXPECT_EQ(first[0]->Name, "box");
    auto* connector = dynamic_cast<TRecordConnector*>(first[1]);
    ASSERT_NE(connector, nullptr);
    // A link is stored as the index of its target in the list, here 0, so loading must turn it
    // back into a pointer to the newly created box and not to the one in the source document.
    EXPECT_EQ(connector->Target[1], first[0]);
    // Link point 0 of the box is {0.5, 0}, which lies at x = 100 + 0.5 * (300 - 100) = 200. The
    // connector's end was placed there before saving.
    EXPECT_EQ(connector->Bounds.Right, 200);
    auto* group = dynamic_cast<TRecordGroup*>(first[2]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->SeenVersion, 12);
    EXPECT_EQ(group->Members.Count(), 1);
    const TDiagramPage& second = *copy[1];
    EXPECT_EQ(second.Title, "Second");
    EXPECT_EQ(second.Width, 1000);
    EXPECT_EQ(second.Height, 2000);
    // The layer that InitPage creates plus the two added with tags 5 and 6.
    ASSERT_EQ(second.Count(), 3);
    EXPECT_EQ(second[1]->LayerTag, 5);
    EXPECT_EQ(second[2]->LayerTag, 6);
    ASSERT_EQ(second[2]->Count(), 1);
    EXPECT_EQ(second[2]->Items(0)->Bounds, (TRect{7, 8, 9, 10}));
    EXPECT_EQ(copy.StencilLayer->LayerTag, 9);
    ASSERT_EQ(copy.StencilLayer->Count(), 1);
    EXPECT_EQ(copy.StencilLayer->Items(0)->Bounds, (TRect{-5, -5, 5, 5}));

    // Saving the copy again also covers the fields not checked one by one above.
    EXPECT_EQ(Saved(copy), file);
}

TEST_F(DiagramFileTest, FilesSaveAndOpenThroughTheBufferedFileChain) {
    TDiagramContainer document;
    BuildRichDocument(document);
    const std::string path = PathOf("drawing.vlm");
    document.SaveToFile(path);
    // The file on disk must hold the same bytes as a save to memory, so buffering may neither add,
    // drop nor reorder anything.
    EXPECT_EQ(FileContents(path), Saved(document));

    TDiagramContainer copy;
    copy.LoadFromFile(path);
    EXPECT_EQ(Saved(copy), Saved(document));
}

// Fails while the document record is being written.
class TUnwritableBox : public TTestBox {
public:
    void SaveToStream(TBaseStream&) const override { throw std::runtime_error("disk full"); }
};

TEST_F(DiagramFileTest, AFailedSaveKeepsTheFileSavedBefore) {
    TDiagramContainer document;
    BuildRichDocument(document);
    const std::string path = PathOf("drawing.vlm");
    document.SaveToFile(path);
    const std::string before = FileContents(path);

    // The stencil layer comes after the pages in the record, so the exception strikes when part of
    // the document has already been written.
    document.StencilLayer->Add(new TUnwritableBox);
    EXPECT_THROW(document.SaveToFile(path), std::runtime_error);
    EXPECT_EQ(FileContents(path), before);
    // Just drawing.vlm may remain; a partly written file left beside it would raise the count to
    // 2.
    EXPECT_EQ(EntriesInFolder(), 1u);
}

// A document record of the given version with one box on its page and, when the version
// has one, a stencil layer holding a group.
std::string RecordOfVersion(int32_t Version) {
    TBytes body;
    body.Str("Arial").I32(10).I32(0).U16(1);
    body.I32(1000).I32(2000).Str("").U16(1).I32(-1).U16(1).Box("page box", 0, 0, 10, 10);
    // The stencil layer is the last part of the record, so older versions simply end after the
    // pages. The group is written as type code, name, bounds and a member count of 0.
    if (Version >= VersionWithStencilLayer)
        body.I32(0).U16(1).Byte(TRecordGroup::ClassTypeCode).Str("stencil").Rect(0, 0, 5, 5).U16(0);
    return body;
}

class ReadableVersion : public DiagramFileTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ReadableVersion, IsReadWithTheStencilLayerFromVersion5AndHandedToTheObjects) {
    const int32_t version = GetParam();
    TDiagramContainer document;
    // The rich document has a stencil object of its own. Reading a version without a stencil layer
    // must therefore empty that layer, not merely leave it alone.
    BuildRichDocument(document);
    Load(document, DiagramFile(static_cast<uint16_t>(version), RecordOfVersion(version)));

    EXPECT_EQ(document.FontName, "Arial");
    ASSERT_EQ(document.Count(), 1);
    ASSERT_EQ(document[0]->Items(0)->Count(), 1);
    EXPECT_EQ(document[0]->Items(0)->Items(0)->Name, "page box");
    if (version >= VersionWithStencilLayer) {
        ASSERT_EQ(document.StencilLayer->Count(), 1);
        auto* group = dynamic_cast<TRecordGroup*>(document.StencilLayer->Items(0));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->Name, "stencil");
        // The group must be told the version found in the header, not the current one, because
        // objects can read their fields differently depending on it.
        EXPECT_EQ(group->SeenVersion, version);
    } else {
        EXPECT_EQ(document.StencilLayer->Count(), 0);
    }
}

// Range leaves out its end value, so the + 1 brings in DiagramFileVersion itself.
INSTANTIATE_TEST_SUITE_P(Versions, ReadableVersion, ::testing::Range(0, DiagramFileVersion + 1));

struct TRefusedHeader {
    const char* Name;
    std::string Header;
    const char* Message;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const TRefusedHeader& c, std::ostream* os) { *os << c.Name; }

class RefusedHeader : public DiagramFileTest, public ::testing::WithParamInterface<TRefusedHeader> {};

TEST_P(RefusedHeader, IsRaisedBeforeTheDocumentChangesOrAnythingIsDecompressed) {
    TDiagramContainer document;
    BuildRichDocument(document);
    const std::string before = Saved(document);
    TMemStream stream;
    // What follows the header is a sound version 12 record, so a failure can come from the header
    // alone.
    Fill(stream, GetParam().Header + test::Deflated(RecordOfVersion(12)));

    EXPECT_EQ(MessageOf<EDiagramFile>([&] { document.LoadFromStream(stream); }), GetParam().Message);
    // The stream stands right behind the header, which shows that no compressed data was consumed
    // before the refusal.
    EXPECT_EQ(stream.Position(), DiagramHeaderSize);
    EXPECT_EQ(Saved(document), before);
}

// Each header departs from the accepted 03 "VLm" 0C 00 in one field. FFFF shows that the version
// is compared as unsigned: as a signed 16-bit value it would be -1 and not count as later. The
// names become test name suffixes, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Headers, RefusedHeader,
    ::testing::Values(TRefusedHeader{"Version13", std::string("\x03VLm\x0D\x00", 6), "File from later program version"},
                      TRefusedHeader{"VersionFFFF", std::string("\x03VLm\xFF\xFF", 6), "File from later program version"},
                      TRefusedHeader{"LowerCaseV", std::string("\x03vLm\x0C\x00", 6), "Invalid diagram"},
                      TRefusedHeader{"UpperCaseM", std::string("\x03VLM\x0C\x00", 6), "Invalid diagram"},
                      TRefusedHeader{"TagLength4", std::string("\x04VLm\x0C\x00", 6), "Invalid diagram"},
                      TRefusedHeader{"Template", std::string("\x03VLt\x0C\x00", 6), "Invalid diagram"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DiagramFileTest, ALenientStreamShorterThanTheHeaderIsNoDiagram) {
    TMemStream stream;
    Fill(stream, "\x03VLm");
    // With Strict off a short read does not raise an error by itself, so the loader has to notice
    // that four bytes are no header. The page from NewDocument must survive.
    stream.Strict = false;
    TDiagramContainer document;
    document.NewDocument();
    EXPECT_EQ(MessageOf<EDiagramFile>([&] { document.LoadFromStream(stream); }), "Invalid diagram");
    EXPECT_EQ(document.Count(), 1);
}

TEST_F(DiagramFileTest, UnknownTypeCodeInAPageIsInvalidDiagramKeepingWhatWasRead) {
    TBytes body;
    body.Str("").I32(10).I32(0).U16(2);
    EmptyPage(body);
    // The layer announces two objects: a box, then an entry of type code 13, which is not
    // registered here. Loading fails at the second, and the page, layer and box read before it
    // stay in the document.
    body.I32(1).I32(2).Str("").U16(1).I32(-1).U16(2).Box("read", 0, 0, 1, 1).Byte(13).Str("");
    TDiagramContainer document;
    EXPECT_EQ(MessageOf<EDiagramFile>([&] { Load(document, DiagramFile(12, body)); }), "Invalid diagram");
    ASSERT_EQ(document.Count(), 2);
    ASSERT_EQ(document[1]->Count(), 1);
    ASSERT_EQ(document[1]->Items(0)->Count(), 1);
    EXPECT_EQ(document[1]->Items(0)->Items(0)->Name, "read");
}

TEST_F(DiagramFileTest, CorruptCompressedDataIsReported) {
    // A final block of the reserved type 3, and a stored block whose NLEN does not match.
    for (const std::string& data : {std::string("\x07", 1), std::string("\x01\x05\x00\x00\x00", 5)}) {
        // 0x07 is binary 111: the final-block bit, then type 3. In the other string 0x01 opens a
        // final stored block with LEN 5, whose complement would be FFFA, while the NLEN given is
        // 0.
        TDiagramContainer document;
        EXPECT_EQ(MessageOf([&] { Load(document, std::string("\x03VLm\x0C\x00", 6) + data); }),
                  "Error in compressed data");
    }
}

TEST_F(DiagramFileTest, TruncatedFilesReadLessThanExpected) {
    TDiagramContainer document;
    BuildRichDocument(document);
    const std::string file = Saved(document);
    // Cut inside the header, right after it, and inside the compressed data.
    for (size_t length : {size_t{3}, size_t{6}, size_t{9}, file.size() / 2}) {
        const std::string path = PathOf("cut.vlm");
        MakeFile(path, file.substr(0, length));
        TDiagramContainer copy;
        // Files are read strictly, so a cut inside the header gives the read error too, unlike the
        // lenient stream above.
        EXPECT_EQ(MessageOf<EInOutError>([&] { copy.LoadFromFile(path); }), "Read less than expected")
            << "cut at " << length;
    }
}

TEST_F(DiagramFileTest, ARecordEndingEarlyLeavesThePagesReadSoFar) {
    // Two pages announced, one present: the second is appended empty before its read fails.
    TBytes body;
    body.Str("").I32(10).I32(0).U16(2);
    EmptyPage(body);
    TDiagramContainer document;
    EXPECT_EQ(MessageOf<EInOutError>([&] { Load(document, DiagramFile(12, body)); }), "Read less than expected");
    ASSERT_EQ(document.Count(), 2);
    EXPECT_EQ(document[0]->Count(), 1);
    // Not even the one layer that InitPage makes is present, since the layers of a loaded page
    // come from its record.
    EXPECT_EQ(document[1]->Count(), 0);
}

TEST_F(DiagramFileTest, PageRecordReplacesThePage) {
    TDiagramContainer document;
    BuildRichDocument(document);
    TMemStream stream;
    document[1]->SaveToStream(stream);
    // Saving leaves the stream at its end, so it must be rewound. A page record on its own has
    // neither header nor compression.
    stream.Seek(0);
    TDiagramPage page;
    page.InitPage(nullptr);
    page.Title = "old";
    page.LoadFromStream(stream);
    EXPECT_EQ(page.Title, "Second");
    // The page already had one layer from InitPage; a load that appended instead of replacing
    // would give 4.
    EXPECT_EQ(page.Count(), 3);
    EXPECT_EQ(page.Width, 1000);
}

}  // namespace
}  // namespace vellumix
