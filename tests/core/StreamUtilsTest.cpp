/*
 * Pins down the byte format of the helpers that write numbers and strings to a stream and read
 * them back. Numbers go out little-endian in their own width, and strings as a length followed by
 * their bytes, with 16 bits of length in the short form and 32 in the long one. The later tests
 * cut the data short: a strict stream raises, and otherwise the readers give zero, an empty string
 * or the bytes that are there. Since the data carries no type marks, reads must follow the order
 * of the writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/MemStream.h"
#include "core/StreamUtils.h"

namespace vellumix {
namespace {

std::vector<uint8_t> Bytes(TMemStream& s) {
    s.Seek(0);
    std::vector<uint8_t> data(static_cast<size_t>(s.Size()));
    s.Read(data.data(), s.Size());
    // Rewinds once more, so that a test can go straight on to read the values back.
    s.Seek(0);
    return data;
}

TEST(StreamUtils, NumbersAreLittleEndianInTheirWidth) {
    TMemStream s;
    WriteByte(s, 0xFE);
    WriteBool(s, true);
    WriteBool(s, false);
    WriteInt16(s, -2);
    WriteUInt16(s, 0x1234);
    WriteInt32(s, -123456789);
    WriteUInt32(s, 0xDEADBEEF);
    WriteColor(s, 0x1FFFFFFF);
    WriteSingle(s, 1.5f);
    WriteDouble(s, -0.1);
    // The widths add up to 31 bytes. For instance, -123456789 is 0xF8A432EB and appears as EB 32
    // A4 F8, and 1.5f is 0x3FC00000 and appears as 00 00 C0 3F.
    const std::vector<uint8_t> expected = {
        0xFE, 0x01, 0x00, 0xFE, 0xFF, 0x34, 0x12, 0xEB, 0x32, 0xA4, 0xF8, 0xEF, 0xBE, 0xAD, 0xDE,
        0xFF, 0xFF, 0xFF, 0x1F, 0x00, 0x00, 0xC0, 0x3F,
        0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0xBF};
    EXPECT_EQ(Bytes(s), expected);

    EXPECT_EQ(ReadByte(s), 0xFE);
    EXPECT_TRUE(ReadBool(s));
    EXPECT_FALSE(ReadBool(s));
    EXPECT_EQ(ReadInt16(s), -2);
    EXPECT_EQ(ReadUInt16(s), 0x1234);
    EXPECT_EQ(ReadInt32(s), -123456789);
    EXPECT_EQ(ReadUInt32(s), 0xDEADBEEFu);
    EXPECT_EQ(ReadColor(s), 0x1FFFFFFFu);
    EXPECT_EQ(ReadSingle(s), 1.5f);
    EXPECT_EQ(ReadDouble(s), -0.1);
    EXPECT_TRUE(s.Eof());
}

TEST(StreamUtils, ExtremeValuesRoundTrip) {
    TMemStream s;
    WriteInt32(s, std::numeric_limits<int32_t>::min());
    WriteInt32(s, std::numeric_limits<int32_t>::max());
    WriteInt16(s, std::numeric_limits<int16_t>::min());
    WriteDouble(s, std::numeric_limits<double>::infinity());
    WriteDouble(s, std::nan(""));
    s.Seek(0);
    EXPECT_EQ(ReadInt32(s), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(ReadInt32(s), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(ReadInt16(s), std::numeric_limits<int16_t>::min());
    EXPECT_EQ(ReadDouble(s), std::numeric_limits<double>::infinity());
    // NaN compares unequal even to itself, so EXPECT_EQ would not do.
    EXPECT_TRUE(std::isnan(ReadDouble(s)));
}

TEST(StreamUtils, ShortAndLongStringForms) {
    TMemStream s;
    WriteShortStr("abc", s);
    WriteLongStr("hello", s);
    WriteShortStr("", s);
    // The explicit length of 2 keeps the leading zero byte, at which a plain literal would end.
    // String bodies may hold any byte.
    WriteLongStr(std::string("\0\xff", 2), s);
    const std::vector<uint8_t> expected = {3, 0, 'a', 'b', 'c', 5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o',
                                           0, 0, 2, 0, 0, 0, 0, 0xFF};
    EXPECT_EQ(Bytes(s), expected);
    std::string a, b, c, d;
    ReadShortStr(a, s);
    ReadLongStr(b, s);
    ReadShortStr(c, s);
    ReadLongStr(d, s);
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "hello");
    EXPECT_EQ(c, "");
    EXPECT_EQ(d, std::string("\0\xff", 2));
}

TEST(StreamUtils, ShortStrKeepsOnlyTheFirst65535Bytes) {
    std::string text(70000, 'x');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    TMemStream s;
    WriteShortStr(text, s);
    // The length is capped, not wrapped: 70000 modulo 65536 would leave 4464. The cap must hold
    // for the length and the body alike, or the next reader would start in the wrong place.
    EXPECT_EQ(s.Size(), 2 + 65535);
    s.Seek(0);
    EXPECT_EQ(ReadUInt16(s), 65535);
    s.Seek(0);
    std::string back;
    ReadShortStr(back, s);
    EXPECT_EQ(back, text.substr(0, 65535));
    EXPECT_TRUE(s.Eof());
}

TEST(StreamUtils, LongStrKeepsEverything) {
    std::string text(200000, '\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 13);
    TMemStream s;
    WriteLongStr(text, s);
    s.Seek(0);
    std::string back;
    ReadLongStr(back, s);
    EXPECT_EQ(back, text);
}

// Too few bytes for the length: the length reads as 0 and the byte that was there is gone.
TEST(StreamUtils, StringLengthCutShortReadsAsEmpty) {
    TMemStream s;
    WriteByte(s, 7);
    s.Seek(0);
    s.SetStrict(false);
    std::string text = "old";
    ReadShortStr(text, s);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(s.Eof());

    WriteUInt16(s, 300);  // three of the four length bytes of a long string
    WriteByte(s, 0);
    s.Seek(1);
    text = "old";
    // The three bytes 2C 01 00 would make 300 if the missing one were taken as zero; a partial
    // length must count as 0 instead. The old text has to go as well.
    ReadLongStr(text, s);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(s.Eof());

    s.Seek(0);
    s.SetStrict(true);
    // The stream now holds 07 2C 01 00, so the length itself is complete: 0x2C07, or 11271. It is
    // the body, with two bytes left, that falls short and raises.
    EXPECT_THROW(ReadShortStr(text, s), EInOutError);
}

// A declared length longer than the data: strict streams raise, others yield what is there
// without reserving the declared amount.
TEST(StreamUtils, StringBodyCutShort) {
    TMemStream s;
    WriteInt32(s, 2000000000);
    s.Write("abc", 3);
    s.Seek(0);
    std::string text;
    EXPECT_THROW(ReadLongStr(text, s), EInOutError);
    s.Seek(0);
    s.SetStrict(false);
    ReadLongStr(text, s);
    EXPECT_EQ(text, "abc");
    EXPECT_LT(text.capacity(), 1000000u);
}

TEST(StreamUtils, NegativeLongStrLengthReadsAsEmpty) {
    TMemStream s;
    WriteInt32(s, -5);
    s.Write("abc", 3);
    s.Seek(0);
    std::string text = "old";
    ReadLongStr(text, s);
    EXPECT_EQ(text, "");
    // The four length bytes are used up and "abc" stays unread. The stream is strict throughout,
    // so a negative length is not treated as a short read.
    EXPECT_EQ(s.Position(), 4);
}

TEST(StreamUtils, NumberCutShortReadsAsZeroWhenNotStrict) {
    TMemStream s;
    WriteUInt16(s, 0xFFFF);
    s.Seek(0);
    s.SetStrict(false);
    // Two of the four bytes are there, both 0xFF. Keeping them would give 65535 or some other
    // partial value; the result must be 0.
    EXPECT_EQ(ReadInt32(s), 0);
    s.Seek(0);
    s.SetStrict(true);
    EXPECT_THROW(ReadInt32(s), EInOutError);
}

}  // namespace
}  // namespace vellumix
