// The metafile container: recognising the forms, sizes, saving in either form, and
// refusing damaged files with a clear error at every kind of damage.
#include <fstream>
#include <iterator>
#include <random>

#include "MetafileTestSupport.h"
#include "core/MemStream.h"
#include "platform/MetafileDevice.h"
#include "platform/MetafileRecorder.h"

namespace vellumix {
namespace {

using namespace emf;

// A file that cannot be opened comes back as an empty vector instead of failing here. The failure
// then shows in the caller: loading no bytes raises "Metafile is not valid", and the truncation
// test asserts a minimum size first.
std::vector<uint8_t> DataFile(const std::string& Name) {
    std::ifstream in(std::string(VELLUMIX_TEST_DATA) + "/metafile/" + Name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TMetafile Loaded(const std::vector<uint8_t>& Bytes) {
    TMetafile m;
    m.LoadFromBytes(Bytes);
    return m;
}

// Tests that measure this picture look for its pure red and pure blue, which come from the solid
// brush and the stretched bitmap, so both colours have to stay in it. The other calls add variety:
// a dashed pen set after the rectangle, a polyline, text, and a world transform that comes last so
// that it shifts only the final line, by (3, 3).
TMetafile RecordedSample() {
    TMetafileCanvas c(64, 48);
    c.Brush.SetSolid(clRed);
    c.Rectangle(4, 4, 30, 20);
    c.Pen.Style = TPenStyle::psDash;
    c.Ellipse(20, 10, 60, 40);
    std::vector<TPoint> points{{1, 40}, {30, 30}, {60, 46}};
    c.Polyline(points);
    c.Font.Height = -12;
    c.TextOut(2, 2, "Text");
    TBitmap32 bitmap(3, 3);
    bitmap.Fill(clBlue);
    c.StretchDraw({40, 2, 52, 14}, bitmap, true);
    c.SetWorldTransform({1, 0, 0, 1, 3, 3});
    c.LineTo(20, 40);
    return c.EndRecording();
}

TEST(Metafile, RecognisesEachFormFromItsBytes) {
    TMetafile emf = RecordedSample();
    EXPECT_EQ(emf.Format(), TMetafileFormat::mfEnhanced);
    EXPECT_TRUE(emf.Enhanced);
    TWmfBuilder builder(200, 100);
    // Windows records store their parameters last one first, so y stands before x: the origin is x
    // -20, y -10 and the extent is 192 wide, 96 high.
    builder.Add(wmf::META_SETWINDOWORG, {-10, -20}).Add(wmf::META_SETWINDOWEXT, {96, 192});
    TMetafile placeable = Loaded(builder.Bytes());
    EXPECT_EQ(placeable.Format(), TMetafileFormat::mfPlaceable);
    EXPECT_FALSE(placeable.Enhanced);
    EXPECT_EQ(placeable.Width(), 200);
    // The size in hundredths of a millimetre, rounded to nearest: 200 units at 96 per inch give
    // 200 * 2540 / 96 = 5291.67, so 5292.
    EXPECT_EQ(placeable.MMWidth(), 5292);
    // A plain one is as large as the window it sets up, in pixels of the screen.
    TMetafile plain = Loaded(builder.Bytes(false));
    EXPECT_EQ(plain.Format(), TMetafileFormat::mfWindows);
    // Origin plus extent: right is -20 + 192 = 172 and bottom is -10 + 96 = 86. The builder's 200
    // x 100 plays no part, because it is written only into the placeable header.
    EXPECT_EQ(plain.WmfHeader().BoundingBox, (TRect{-20, -10, 172, 86}));
    EXPECT_EQ(plain.Width(), 192);
    EXPECT_EQ(plain.Height(), 96);
    EXPECT_TRUE(TMetafile().Empty());
    EXPECT_TRUE(TMetafile().SaveToBytes().empty());
}

TEST(Metafile, KeepsTheBytesItReadWhenWritingTheSameForm) {
    for (const char* name : {"drawing.emf", "drawing.wmf"}) {
        std::vector<uint8_t> bytes = DataFile(name);
        TMetafile m = Loaded(bytes);
        // Comparing whole byte vectors shows that nothing is re-encoded as long as Enhanced still
        // names the form that was loaded.
        EXPECT_EQ(m.SaveToBytes(), bytes) << name;
        EXPECT_EQ(m.Data(), bytes) << name;
    }
}

TEST(Metafile, APlainWindowsMetafileIsWrittenWithAPlaceableHeader) {
    TWmfBuilder builder(50, 40);
    builder.Add(wmf::META_SETWINDOWEXT, {40, 50}).Add(wmf::META_RECTANGLE, {30, 30, 10, 10});
    std::vector<uint8_t> plain = builder.Bytes(false);
    std::vector<uint8_t> saved = Loaded(plain).SaveToBytes();
    // The placeable header is 22 bytes: key 4, handle 2, box 8, units per inch 2, reserved 4,
    // checksum 2. The original bytes must follow it unchanged.
    ASSERT_EQ(saved.size(), plain.size() + 22);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), saved.begin() + 22));
    TMetafile reloaded = Loaded(saved);
    EXPECT_EQ(reloaded.Format(), TMetafileFormat::mfPlaceable);
    EXPECT_EQ(reloaded.WmfHeader().BoundingBox, (TRect{0, 0, 50, 40}));
    // The checksum is the last field, at offset 20, and is computed from the fields before it.
    EXPECT_EQ(PlaceableChecksum(saved), TByteReader(std::span(saved).subspan(20, 2)).U16());
}

TEST(Metafile, ConvertsBetweenTheFormsKeepingThePicture) {
    TMetafile emf = RecordedSample();
    TBitmap32 original = Render(emf, 64, 48);
    // Enhanced selects the form that SaveToBytes writes, so flipping it makes the next save a
    // conversion.
    emf.Enhanced = false;
    TMetafile wmf = Loaded(emf.SaveToBytes());
    EXPECT_EQ(wmf.Format(), TMetafileFormat::mfPlaceable);
    wmf.Enhanced = true;
    TMetafile back = Loaded(wmf.SaveToBytes());
    EXPECT_EQ(back.Format(), TMetafileFormat::mfEnhanced);
    EXPECT_EQ(back.Width(), 64);
    TBitmap32 converted = Render(back, 64, 48);
    // Only the extents of the two colours are compared, not each pixel: the picture has gone
    // through 16-bit records and back, and small differences in drawing are accepted.
    EXPECT_EQ(ColourBox(converted, clRed), ColourBox(original, clRed));
    EXPECT_EQ(ColourBox(converted, clBlue), ColourBox(original, clBlue));
}

TEST(Metafile, GoesThroughStreamsAndFiles) {
    TMetafile m = RecordedSample();
    TMemStream stream;
    m.SaveToStream(stream);
    // Writing leaves the position at the end of the stream, so it has to be rewound or the load
    // would find no bytes.
    stream.Seek(0);
    TMetafile fromStream;
    fromStream.LoadFromStream(stream);
    EXPECT_EQ(fromStream, m);
    std::string path = ::testing::TempDir() + "/vellumix-metafile-test.wmf";
    m.Enhanced = false;
    m.SaveToFile(path);
    TMetafile fromFile;
    fromFile.LoadFromFile(path);
    EXPECT_EQ(fromFile.Format(), TMetafileFormat::mfPlaceable);
    // The file holds the placeable form, so it is compared with a fresh save of m, whose Enhanced
    // is now false, and not with the enhanced bytes that were recorded.
    EXPECT_EQ(fromFile.Data(), m.SaveToBytes());
    std::remove(path.c_str());
}

// ---- damage ----

std::vector<uint8_t> WithU32(std::vector<uint8_t> Bytes, size_t At, uint32_t Value) {
    // Both file forms are little-endian, so the low byte goes first. At + 3 must lie inside the
    // vector; the caller's bytes stay as they were because the parameter is a copy.
    for (int i = 0; i < 4; ++i) Bytes[At + i] = uint8_t(Value >> (8 * i));
    return Bytes;
}

struct TDamage {
    const char* Name;
    // Builds the damaged bytes when the case is run, starting from a valid file with one thing
    // changed, so that the expected message can be pinned to that change.
    std::function<std::vector<uint8_t>()> Bytes;
    const char* Message;
};

const std::vector<TDamage>& Damages() {
    static const std::vector<TDamage> damages = {
        {"no bytes", [] { return std::vector<uint8_t>{}; }, "Metafile is not valid"},
        {"text", [] { return std::vector<uint8_t>(40, 'x'); }, "Metafile is not valid"},
        {"enhanced, longer than the file",
         [] {
             std::vector<uint8_t> b = TEmfBuilder(10, 10).Bytes();
             // Offset 48 of the enhanced header is the file size in bytes; here it claims 4 more
             // than there are.
             return WithU32(b, 48, uint32_t(b.size() + 4));
         },
         "Metafile is damaged: the file is cut short"},
        {"enhanced, without end record",
         [] {
             std::vector<uint8_t> b = TEmfBuilder(10, 10).Bytes();
             // The end record is the last 20 bytes and begins with its type. Changing only the
             // type keeps the record sizes adding up, so the missing end record is the sole
             // damage.
             return WithU32(b, b.size() - 20, EMR_SAVEDC);
         },
         "Metafile is damaged: the end record is missing"},
        {"enhanced, record size not in whole words",
         [] { return WithU32(TEmfBuilder(10, 10).Add(EMR_SAVEDC, {}).Bytes(), 112, 9); },
         "Metafile is damaged: a record is cut short"},
        {"enhanced, reference device without size",
         [] { return WithU32(TEmfBuilder(10, 10).Bytes(), 80, 0); },
         "Metafile is damaged: the reference device has no size"},
        {"placeable, wrong checksum",
         [] {
             std::vector<uint8_t> b = TWmfBuilder(10, 10).Bytes();
             // One flipped bit in the stored checksum leaves the box and resolution intact, so
             // only the comparison can fail.
             b[20] ^= 1;
             return b;
         },
         "Metafile is damaged: the header checksum is wrong"},
        {"placeable, no metafile header",
         [] {
             std::vector<uint8_t> b = TWmfBuilder(10, 10).Bytes();
             // Offset 24 is the header size in words, normally 9. It lies behind the 22 placeable
             // bytes, which the checksum does not cover, so that check still passes and this one
             // is reached.
             b[24] = 7;
             return b;
         },
         "Metafile is damaged: the header is not a metafile header"},
        {"placeable, longer than the file, end record cut off",
         [] {
             std::vector<uint8_t> b = TWmfBuilder(10, 10).Add(wmf::META_SAVEDC, {}).Bytes();
             // The end record is 3 words, so this removes exactly that. An oversized count alone
             // is tolerated in a placeable file when the records are complete, as a later test
             // shows; here they are not.
             b.resize(b.size() - 6);
             return b;
         },
         "Metafile is damaged: the file is cut short"},
        {"windows, longer than the file",
         [] { return WithU32(TWmfBuilder(10, 10).Bytes(false), 6, 1000); },
         "Metafile is damaged: the file is cut short"},
        {"windows, without end record",
         [] {
             std::vector<uint8_t> b = TWmfBuilder(10, 10).Add(wmf::META_SAVEDC, {}).Bytes(false);
             // Turns the function number of the end record from 0 into 0x1E, META_SAVEDC, which is
             // also a valid record of 3 words. The size stays right but no end record is left.
             b[b.size() - 2] = 0x1E;
             return b;
         },
         "Metafile is damaged: the end record is missing"},
    };
    return damages;
}

TEST(Metafile, RefusesDamagedFilesWithTheirMessageAndKeepsThePicture) {
    for (const TDamage& damage : Damages()) {
        SCOPED_TRACE(damage.Name);
        // The target already holds a picture, so the last check can show that a failed load leaves
        // the old contents in place.
        TMetafile m = RecordedSample();
        std::vector<uint8_t> before = m.Data();
        EXPECT_EQ(MessageOf<EMetafileError>([&] { m.LoadFromBytes(damage.Bytes()); }), damage.Message);
        EXPECT_EQ(m.Data(), before);
    }
}

TEST(Metafile, APlaceableFileWhoseSizeCountsThePlaceableHeaderIsReadByItsRecords) {
    TWmfBuilder builder(20, 10);
    builder.Add(wmf::META_SETWINDOWEXT, {10, 20}).Add(wmf::META_RECTANGLE, {8, 15, 2, 5});
    const std::vector<uint8_t> exact = builder.Bytes();
    // The size in words (offset 6 of the metafile header) 11 words larger, as some writers have it.
    std::vector<uint8_t> counted = exact;
    // Adding to the low byte alone is enough: the records make the size 9 + 5 + 7 + 3 = 24 words,
    // and 24 + 11 = 35 does not carry. The checksum stays valid because it covers only the
    // placeable header.
    counted[wmf::PlaceableHeaderBytes + 6] += wmf::PlaceableHeaderBytes / 2;

    TMetafile reference, lenient;
    reference.LoadFromBytes(exact);
    lenient.LoadFromBytes(counted);
    EXPECT_EQ(lenient.Width(), reference.Width());
    EXPECT_EQ(lenient.Height(), reference.Height());
    const TBitmap32 drawn = Render(lenient, 20, 10);
    // Without this, two blank bitmaps would pass the comparison that follows.
    EXPECT_GT(CountColour(drawn, clBlack), 0);
    EXPECT_EQ(FirstDifference(drawn, Render(reference, 20, 10)), "");
    // The bytes are kept as they came.
    EXPECT_EQ(lenient.SaveToBytes(), counted);
}

TEST(Metafile, AMappingScaledBeyondTheDoubleRangeRaisesInsteadOfDrawing) {
    TEmfBuilder b(10, 10);
    b.Add(EMR_SETMAPMODE, {gdi::MM_ANISOTROPIC});
    // Each record multiplies the viewport by 2^30: after 35 of them it is infinite.
    for (int i = 0; i < 35; ++i) b.Add(EMR_SCALEVIEWPORTEXTEX, {1 << 30, 1, 1 << 30, 1});
    b.Add(EMR_RECTANGLE, {1, 1, 5, 5});
    TMetafile m = b.Metafile();
    TBitmap32 bitmap(10, 10);
    // The metafile was loaded outside the checked call, so the error is known to come from
    // drawing.
    EXPECT_EQ(MessageOf<EMetafileError>([&] { m.Draw(bitmap.Canvas(), {0, 0, 10, 10}); }),
              "Metafile is damaged: a record sets a mapping that cannot be drawn");
}

TEST(Metafile, RecordsTooShortForTheirFieldsRaiseWhenPlayed) {
    struct TCase {
        TEmfBuilder Builder;
        const char* Message;
    };
    auto draw = [](const TEmfBuilder& B) {
        TMetafile m = B.Metafile();
        TBitmap32 bitmap(10, 10);
        m.Draw(bitmap.Canvas(), {0, 0, 10, 10});
    };
    TEmfBuilder rectangle(10, 10);
    // A rectangle needs four fields and gets two.
    rectangle.Add(EMR_RECTANGLE, {1, 2});
    EXPECT_EQ(MessageOf<EMetafileError>([&] { draw(rectangle); }), "Metafile is damaged: record of type 43 is too short");
    // A count of points far beyond the record is refused before anything is allocated.
    TEmfBuilder polyline(10, 10);
    // Four bounds, the count, then a single point. At 8 bytes a point the count asks for 2^33
    // bytes, which would wrap to 0 in 32 bits, so the length check has to hold without such a
    // product.
    polyline.Add(EMR_POLYLINE, {0, 0, 0, 0, 0x40000000, 1, 1});
    EXPECT_EQ(MessageOf<EMetafileError>([&] { draw(polyline); }), "Metafile is damaged: record of type 4 is too short");
    // So is a bitmap of more than 2^30 pixels, whatever bytes follow it.
    TByteWriter dib;
    dib.Zeros(16);
    for (int32_t v : {0, 0, 0, 0, 1, 1}) dib.I32(v);
    // Offsets count from the start of the record, with its 8 bytes of type and size: 8 + 16 + 24 +
    // 32 = 80 for the bitmap header, and 40 more for the pixels. The bitmap claims 40000 x 40000 =
    // 1.6 billion pixels, above 2^30 = 1073741824, though only one is to be drawn.
    for (uint32_t v : {80u, 40u, 120u, 4u, 0u, 0x00CC0020u, 1u, 1u, 40u, 40000u, 40000u}) dib.U32(v);
    dib.U16(1);
    dib.U16(32);
    dib.Zeros(28);
    TEmfBuilder huge(10, 10);
    huge.Raw(EMR_STRETCHDIBITS, dib.Data);
    EXPECT_EQ(MessageOf<EMetafileError>([&] { draw(huge); }), "Metafile is damaged: a bitmap is too large");
}

std::vector<std::vector<uint8_t>> Samples() {
    // The recorded picture is used in both forms, so the damage tests cover converted records as
    // well as files from disk.
    TMetafile recorded = RecordedSample();
    recorded.Enhanced = false;
    return {RecordedSample().Data(), recorded.SaveToBytes(), DataFile("drawing.emf"), DataFile("drawing.wmf")};
}

TEST(Metafile, EveryTruncationRaisesTheMetafileError) {
    for (const std::vector<uint8_t>& bytes : Samples()) {
        // Stops the test when a data file could not be read; an empty sample would run no lengths
        // at all and pass.
        ASSERT_GT(bytes.size(), 100u);
        // Stops one short of the full length, so even the loss of the last byte has to be noticed.
        // Length 0 is included.
        for (size_t length = 0; length < bytes.size(); ++length) {
            TMetafile m;
            EXPECT_THROW(m.LoadFromBytes(std::span(bytes).first(length)), EMetafileError) << length;
        }
    }
}

TEST(Metafile, CorruptedFilesPlayOrRaiseTheMetafileError) {
    // The seed is fixed and the standard defines this generator's output, so a failing trial can
    // be repeated.
    std::mt19937 random(20261215);
    int raised = 0, played = 0;
    for (const std::vector<uint8_t>& original : Samples()) {
        for (int trial = 0; trial < 400; ++trial) {
            std::vector<uint8_t> bytes = original;
            int changes = 1 + int(random() % 4);
            for (int i = 0; i < changes; ++i) {
                size_t at = random() % bytes.size();
                // About a third of the changes write 0xFF, which tends to make sizes, counts and
                // offsets very large or negative; the rest write a random byte.
                bytes[at] = random() % 3 == 0 ? 0xFF : uint8_t(random());
            }
            try {
                TMetafile m;
                m.LoadFromBytes(bytes);
                TBitmap32 bitmap(40, 30);
                m.Draw(bitmap.Canvas(), {0, 0, 40, 30});
                // Counted only after both loading and drawing have finished, since damage inside a
                // record may not show before it is played.
                ++played;
            } catch (const EMetafileError&) {
                ++raised;
            }
        }
    }
    // Both outcomes occur; anything else (another exception, a crash) fails the test.
    EXPECT_GT(raised, 0);
    EXPECT_GT(played, 0);
}

}  // namespace
}  // namespace vellumix
