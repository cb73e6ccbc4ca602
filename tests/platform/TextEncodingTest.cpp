// Byte strings become Unicode only when drawn: Windows-1252 for text fonts, the Adobe
// Symbol encoding for the font "Symbol".
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include "platform/TextEncoding.h"

namespace vellumix {
namespace {

// Each case decodes a string of a single byte. Byte 0x80 must become the euro sign, not U+0080,
// while a byte to which Windows-1252 gives no character, such as 0x81, keeps its own number.
TEST(TextEncodingTest, Windows1252DecodesTheUpperHalf) {
    struct Case {
        uint8_t byte;
        char16_t unicode;
    };
    for (const Case& c : {Case{'A', u'A'}, Case{0x80, u'€'}, Case{0x8A, u'Š'}, Case{0x93, u'“'}, Case{0x96, u'–'},
                          Case{0x99, u'™'}, Case{0x9F, u'Ÿ'}, Case{0x81, 0x81}, Case{0xA0, 0xA0}, Case{0xE9, u'é'},
                          Case{0xFF, u'ÿ'}}) {
        QString text = DecodeWindows1252(std::string(1, char(c.byte)));
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(text[0].unicode(), c.unicode) << int(c.byte);
    }
    // The explicit length keeps the zero byte in the string, so a decoder that stopped at the
    // first zero would return one character instead of three.
    EXPECT_EQ(DecodeWindows1252(std::string("a\0b", 3)).size(), 3);
}

TEST(TextEncodingTest, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(char(b));
    // This holds only while no two bytes decode to the same character: had 0x81 become a
    // replacement character, it could not be turned back.
    EXPECT_EQ(EncodeWindows1252(DecodeWindows1252(all)), all);
    // The snowman and the Omega have no byte in Windows-1252, so each becomes a question mark.
    EXPECT_EQ(EncodeWindows1252(QString::fromUtf8("€ x ☃ Ω")), "\x80 x ? ?");
}

TEST(TextEncodingTest, SymbolBytesFollowTheAdobeSymbolEncoding) {
    struct Case {
        uint8_t byte;
        char16_t unicode;
    };
    for (const Case& c : {Case{'a', u'α'}, Case{'W', u'Ω'}, Case{'p', u'π'}, Case{'"', u'∀'}, Case{'$', u'∃'},
                          Case{'-', u'−'}, Case{'1', u'1'}, Case{0xA8, u'♦'}, Case{0xA7, u'♣'}, Case{0xA9, u'♥'},
                          Case{0xAA, u'♠'}, Case{0xAE, u'→'}, Case{0xB3, u'≥'}, Case{0xB9, u'≠'}, Case{0xC5, u'⊕'},
                          Case{0xD6, u'√'}, Case{0xE5, u'∑'}, Case{0xF2, u'∫'}, Case{0xE6, u'⎛'}, Case{0xFE, u'⎭'},
                          Case{0x00, 0x00}, Case{0x85, 0x85}, Case{0xF0, 0xF0}}) {
        EXPECT_EQ(SymbolToUnicode(c.byte), c.unicode) << int(c.byte);
    }
    EXPECT_EQ(DecodeSymbol("abg\xA8"), QString::fromUtf8("αβγ♦"));
}

TEST(TextEncodingTest, TheSymbolStandInFontHasEveryEncodedGlyph) {
    QFont font(QStringLiteral("DejaVu Sans"));
    QFontMetrics metrics(font);
    for (int b = 0x20; b < 0x100; ++b) {
        char16_t code = SymbolToUnicode(uint8_t(b));
        // Both conditions are needed: '1' also maps to its own number but lies outside the range
        // and is checked, and so is a byte inside the range that maps elsewhere.
        if (code == b && (b >= 0x7F && b < 0xA0)) continue;  // unassigned
        if (b == 0xF0 || b == 0xFF) continue;
        EXPECT_TRUE(metrics.inFont(QChar(code))) << std::hex << b << " -> " << int(code);
    }
}

TEST(TextEncodingTest, SymbolFontNameIsMatchedWithoutCase) {
    EXPECT_TRUE(IsSymbolFontName("Symbol"));
    EXPECT_TRUE(IsSymbolFontName("SYMBOL"));
    // The whole name must match, so one that merely begins with "Symbol" is refused.
    EXPECT_FALSE(IsSymbolFontName("Symbola"));
    EXPECT_FALSE(IsSymbolFontName("Arial"));
}

}  // namespace
}  // namespace vellumix
