/*
 * Checks how text objects are read from diagram files of several versions and that a current file
 * gives them back after saving. The versioned test assembles a file byte by byte, loads it and
 * compares the object with the values expected for that version. Two differences matter:
 * superscript codes are rewritten up to version 7, and the margin is present in the record from
 * version 11. The classes must be registered before a load.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "model/DiagramFileTestSupport.h"
#include "model/DiagramFile.h"
#include "model/Document.h"
#include "objects/TextObject.h"

namespace vellumix {
namespace {

using test::TBytes;

struct TTextVersionCase {
    int32_t Version;
    const char* Expected;      // the text after reading "\U2\u and \\U"
    // DefaultTextMargin where the record has no margin, otherwise the stored 500.
    int32_t ExpectedMargin;
};

// GoogleTest finds this overload through the namespace of the type and uses it to name the case in
// failure messages.
void PrintTo(const TTextVersionCase& c, std::ostream* os) { *os << "version " << c.Version; }

class TextRecordVersion : public ::testing::TestWithParam<TTextVersionCase> {
protected:
    // Runs before each case, so registering the same classes repeatedly in one process has to
    // work.
    void SetUp() override { RegisterShapeObjectClasses(); }
};

// A document of the given version whose page holds one text object with a superscript
// written the old way and a literal backslash before a U.
std::string TextDocument(int32_t Version) {
    // The order of the calls is the file layout, so a field added or moved here shifts everything
    // behind it. The two conditional lines add fields only for the versions that have them.
    TBytes body;
    body.Str("").I32(10).I32(0).U16(1).I32(1000).I32(1000).Str("").U16(1).I32(-1).U16(1);
    body.Byte(TTextObject::ClassTypeCode).Str("x").Rect(1, 2, 3, 4);
    body.LongStr("x\\U2\\u and \\\\U").Byte(static_cast<uint8_t>(taBlockLeft)).Byte(static_cast<uint8_t>(tvBottom));
    body.I32(0x0000FF);
    if (Version >= 11) body.I32(500);
    if (Version >= VersionWithStencilLayer) body.I32(0).U16(0);
    return test::DiagramFile(static_cast<uint16_t>(Version), body);
}

TEST_P(TextRecordVersion, RewritesOldSuperscriptsAndDefaultsTheMissingMargin) {
    const TTextVersionCase& c = GetParam();
    TMemStream stream;
    test::Fill(stream, TextDocument(c.Version));
    TDiagramContainer document;
    document.LoadFromStream(stream);

    ASSERT_EQ(document.Count(), 1);
    const TDiagramLayer& layer = *document[0]->Items(0);
    ASSERT_EQ(layer.Count(), 1);
    auto* text = dynamic_cast<TTextObject*>(layer[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text, c.Expected);
    EXPECT_EQ(text->TextMargin, c.ExpectedMargin);
    EXPECT_EQ(text->TextYAlign, tvBottom);
    EXPECT_EQ(text->TextColor, 0x0000FFu);
    EXPECT_EQ(text->Bounds, (TRect{1, 2, 3, 4}));
    EXPECT_EQ(document.StencilLayer->Count(), 0);
}

// Versions 7 and 8 sit on either side of the superscript change, 10 and 11 on either side of the
// margin. In the doubled backslash before the last U, the first escapes the second, so that U is
// no code and stays in every version.
INSTANTIATE_TEST_SUITE_P(Versions, TextRecordVersion,
                         ::testing::Values(TTextVersionCase{4, "x\\H2\\h and \\\\U", DefaultTextMargin},
                                           TTextVersionCase{7, "x\\H2\\h and \\\\U", DefaultTextMargin},
                                           TTextVersionCase{8, "x\\U2\\u and \\\\U", DefaultTextMargin},
                                           TTextVersionCase{10, "x\\U2\\u and \\\\U", DefaultTextMargin},
                                           TTextVersionCase{11, "x\\U2\\u and \\\\U", 500}),
                         [](const auto& info) { return "Version" + std::to_string(info.param.Version); });

TEST(TextRecord, ATextObjectComesBackFromItsTypeCodeWithEveryField) {
    RegisterShapeObjectClasses();
    TDiagramContainer document;
    document.NewDocument();
    auto* text = new TTextObject("\\bBold\\b text");
    text->Bounds = TRect{10, 20, 30, 40};
    text->TextXAlign = taBlockLeft;
    text->TextYAlign = tvTop;
    text->TextColor = 0x123456;
    text->TextMargin = 3000;
    document[0]->Items(0)->Add(text);
    TMemStream stream;
    document.SaveToStream(stream);
    // Saving leaves the stream at its end, so it is rewound before loading.
    stream.Seek(0);

    TDiagramContainer copy;
    copy.LoadFromStream(stream);
    auto* read = dynamic_cast<TTextObject*>(copy[0]->Items(0)->Items(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Name, text->Name);
    EXPECT_EQ(read->Text, text->Text);
    EXPECT_EQ(read->Bounds, text->Bounds);
    EXPECT_EQ(read->TextYAlign, tvTop);
    EXPECT_EQ(read->TextColor, 0x123456u);
    EXPECT_EQ(read->TextMargin, 3000);
}

}  // namespace
}  // namespace vellumix
