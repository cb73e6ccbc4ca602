// Decoding and encoding time of the PNG codec against libpng on two 1920 × 1080 colour
// images made at run time: a diagram (flat colours, lines, text-like marks) and a photo
// (smooth gradients with noise). Both decoders read the same libpng-written file; each
// encoder writes its own. Ends with a table of ratios of processor time and file size from
// the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "PNGOracle.h"
#include "core/MemStream.h"
#include "imaging/PNGLoader.h"

namespace {

using namespace vellumix;
using namespace vellumix::testing;
using Bytes = std::vector<uint8_t>;

// At three bytes a pixel, one image holds 1920 × 1080 × 3 = 6,220,800 bytes. Bitmap, Oracle and
// the throughput counter all rest on this one size.
constexpr int32_t ImageWidth = 1920, ImageHeight = 1080;

// One picture in three forms that must agree: Bitmap in B, G, R byte order, Oracle in R, G, B, and
// the PNG file libpng made from Oracle. Images fills all three together, and the benchmarks only
// read them.
struct TImages {
    TLinearBitmap Bitmap;
    TOracleImage Oracle;  // the same pixels as libpng takes them
    Bytes LibpngFile;
};

// Drops pixels outside the bitmap, so the drawing code needs no clipping of its own. A box at x =
// 1799 with width 279 reaches 2078, past the last column, 1919.
void SetPixel(TLinearBitmap& Bitmap, int32_t X, int32_t Y, uint32_t Color) {
    if (X >= 0 && Y >= 0 && X < Bitmap.Width && Y < Bitmap.Height) Bitmap.SetPixel(X, Y, Color);
}

// X1 and Y1 are excluded, so the right and bottom border lines of a box lie just outside its fill.
void FillRect(TLinearBitmap& Bitmap, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, uint32_t Color) {
    for (int32_t y = Y0; y < Y1; ++y)
        for (int32_t x = X0; x < X1; ++x) SetPixel(Bitmap, x, y, Color);
}

void Line(TLinearBitmap& Bitmap, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, uint32_t Color) {
    // One step per pixel of the longer axis leaves no gaps, and both ends are drawn. From (0,0) to
    // (4,2) there are 4 steps, and i = 3 gives (3, 6 / 4 = 1). A line of zero length has 0 steps;
    // the divisor is then raised to 1 and a single pixel is set.
    const int32_t steps = std::max(std::abs(X1 - X0), std::abs(Y1 - Y0));
    for (int32_t i = 0; i <= steps; ++i)
        SetPixel(Bitmap, X0 + (X1 - X0) * i / std::max(steps, 1), Y0 + (Y1 - Y0) * i / std::max(steps, 1), Color);
}

// A linear congruential generator that wraps modulo 2^32 and advances the caller's seed. The
// lowest bits of such a generator repeat after short periods, so they are shifted out and 24 bits
// remain.
uint32_t Next(uint32_t& Seed) {
    Seed = Seed * 1664525 + 1013904223;
    return Seed >> 8;
}

void DrawDiagram(TLinearBitmap& Bitmap) {
    Bitmap.Clear(0xFFFFFF);
    const uint32_t fills[] = {0xFFE0C0, 0xC0FFC0, 0xC0E0FF, 0xE0E0E0, 0x80C0FF};
    uint32_t seed = 1;
    for (int box = 0; box < 60; ++box) {
        // Every draw advances the same seed, so one more or one fewer call to Next changes all
        // that follows, and with it the times and file sizes.
        const int32_t x = int32_t(Next(seed) % 1800), y = int32_t(Next(seed) % 1000);
        const int32_t w = 80 + int32_t(Next(seed) % 200), h = 40 + int32_t(Next(seed) % 80);
        FillRect(Bitmap, x, y, x + w, y + h, fills[box % 5]);
        Line(Bitmap, x, y, x + w, y, 0);
        Line(Bitmap, x, y + h, x + w, y + h, 0);
        Line(Bitmap, x, y, x, y + h, 0);
        Line(Bitmap, x + w, y, x + w, y + h, 0);
        // Three lines of "text": 5 × 7 glyphs of pseudo-random strokes.
        for (int row = 0; row < 3; ++row)
            for (int glyph = 0; glyph < (w - 10) / 7; ++glyph) {
                const uint32_t bits = Next(seed);
                // Only every third of the 35 cells can be inked, and from cell 24 on the 24 bits
                // are used again: cell 24 takes bit 0. The lowest text row is y + 6 + 22 + 6 = y +
                // 34, inside even the lowest box of height 40.
                for (int i = 0; i < 35; ++i)
                    if ((bits >> (i % 24)) & (i % 3 == 0 ? 1 : 0))
                        SetPixel(Bitmap, x + 5 + glyph * 7 + i % 5, y + 6 + row * 11 + i / 5, 0x202020);
            }
        Line(Bitmap, x + w / 2, y + h, int32_t(Next(seed) % 1900), int32_t(Next(seed) % 1060), 0x0000C0);
    }
}

// Writes the bytes straight into the scan lines, three per pixel, so the bitmap must already have
// a 24-bit format.
void DrawPhoto(TLinearBitmap& Bitmap) {
    uint32_t seed = 7;
    for (int32_t y = 0; y < Bitmap.Height; ++y) {
        uint8_t* p = Bitmap.ScanLine(y);
        for (int32_t x = 0; x < Bitmap.Width; ++x, p += 3) {
            const double u = x / 300.0, v = y / 200.0;
            const double base[3] = {120 + 80 * std::sin(u + 0.5 * v), 110 + 70 * std::cos(0.7 * u - v),
                                    100 + 90 * std::sin(0.3 * u * v + 1)};
            for (int c = 0; c < 3; ++c) {
                // Noise from -8 to 8, drawn separately for each channel. The waves span 10 to 200,
                // so the sums stay within 2 to 208 and the clamp matters only if the amplitudes
                // grow.
                const int noise = int(Next(seed) % 17) - 8;
                p[c] = static_cast<uint8_t>(std::clamp(int(base[c]) + noise, 0, 255));
            }
        }
    }
}

// Builds an image on first use and keeps it until the process ends. References into a std::map
// survive later insertions, so callers may hold the result. They call this before their timed
// loop, which keeps the drawing and the libpng encoding out of the measurement.
const TImages& Images(const std::string& Name) {
    static std::map<std::string, TImages> images;
    auto found = images.find(Name);
    if (found != images.end()) return found->second;
    TImages& made = images[Name];
    made.Bitmap.New(ImageWidth, ImageHeight, lpfBGR24);
    Name == "diagram" ? DrawDiagram(made.Bitmap) : DrawPhoto(made.Bitmap);
    made.Oracle.Width = ImageWidth;
    made.Oracle.Height = ImageHeight;
    made.Oracle.BitDepth = 8;
    // Colour type 2 is PNG truecolour, three samples per pixel in the order R, G, B; hence the
    // swap of the first and third byte below.
    made.Oracle.ColorType = 2;
    for (int32_t y = 0; y < ImageHeight; ++y) {
        Bytes row(size_t(ImageWidth) * 3);
        const uint8_t* s = made.Bitmap.ScanLine(y);
        for (int32_t x = 0; x < ImageWidth; ++x) {
            row[3 * x] = s[3 * x + 2];
            row[3 * x + 1] = s[3 * x + 1];
            row[3 * x + 2] = s[3 * x];
        }
        made.Oracle.Rows.push_back(std::move(row));
    }
    made.LibpngFile = OracleEncode(made.Oracle);
    return made;
}

Bytes OurEncode(const TLinearBitmap& Bitmap) {
    TPNGLoader loader;
    TMemStream out;
    loader.SaveToStream(out, "PNG", Bitmap);
    Bytes bytes(static_cast<size_t>(out.Size()));
    // Writing leaves the position at the end of the stream, so it must go back to the start before
    // the bytes are read out.
    out.Seek(0);
    out.Read(bytes.data(), out.Size());
    return bytes;
}

void OurDecode(const Bytes& File, TLinearBitmap& Bitmap) {
    TPNGLoader loader;
    TMemBlockStream in(const_cast<uint8_t*>(File.data()), false, static_cast<int32_t>(File.size()));
    loader.LoadFromStream(in, "PNG", Bitmap);
}

// Counts raw pixel bytes, not file bytes, so throughput compares across codecs whatever the
// compression. Call it after the timed loop, when the iteration count is final. TRatioReporter
// looks up the counter by the name "file_KiB".
void SetCounters(benchmark::State& State, size_t FileSize) {
    State.SetBytesProcessed(State.iterations() * int64_t(ImageWidth) * ImageHeight * 3);
    State.counters["file_KiB"] = double(FileSize) / 1024;
}

void BM_OurDecode(benchmark::State& State, const std::string& Name) {
    const TImages& images = Images(Name);
    TLinearBitmap bitmap;
    OurDecode(images.LibpngFile, bitmap);
    // The pixels are compared once, before timing. After SkipWithError the loop below runs no
    // iterations, so a wrong decoder gets no time.
    if (std::memcmp(bitmap.Map.get(), images.Bitmap.Map.get(), size_t(images.Bitmap.Size)) != 0)
        State.SkipWithError("wrong pixels");
    for (auto _ : State) OurDecode(images.LibpngFile, bitmap);
    SetCounters(State, images.LibpngFile.size());
}

void BM_LibpngDecode(benchmark::State& State, const std::string& Name) {
    const TImages& images = Images(Name);
    for (auto _ : State) {
        TOracleImage image;
        benchmark::DoNotOptimize(OracleDecode(images.LibpngFile, image));
    }
    SetCounters(State, images.LibpngFile.size());
}

void BM_OurEncode(benchmark::State& State, const std::string& Name) {
    const TImages& images = Images(Name);
    TLinearBitmap check;
    // A round trip through OurDecode before timing: the file must give back exactly the pixels it
    // was made from.
    OurDecode(OurEncode(images.Bitmap), check);
    if (std::memcmp(check.Map.get(), images.Bitmap.Map.get(), size_t(images.Bitmap.Size)) != 0)
        State.SkipWithError("wrong pixels");
    size_t size = 0;
    for (auto _ : State) size = OurEncode(images.Bitmap).size();
    SetCounters(State, size);
}

void BM_LibpngEncode(benchmark::State& State, const std::string& Name) {
    const TImages& images = Images(Name);
    size_t size = 0;
    for (auto _ : State) size = OracleEncode(images.Oracle).size();
    SetCounters(State, size);
}

// Prints the usual console output and also keeps time and size per benchmark, for the ratios main
// prints after the run.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    struct TResult {
        double Time = 0;
        double Size = 0;
    };
    std::map<std::string, TResult> Results;

    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& run : Runs) {
            // With repetitions only the means count.
            if (!run.aggregate_name.empty() && run.aggregate_name != "mean") continue;
            // The key is the run name without an aggregate suffix, such as "OurDecode/photo".
            // Single repetitions are stored too, and the mean, reported after them, overwrites
            // them.
            TResult& result = Results[run.run_name.str()];
            // Processor time: the machine is shared, and waiting for it is no work of ours.
            result.Time = run.GetAdjustedCPUTime();
            const auto size = run.counters.find("file_KiB");
            if (size != run.counters.end()) result.Size = size->second;
        }
        ConsoleReporter::ReportRuns(Runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    for (const std::string name : {"diagram", "photo"}) {
        // The library copies both the benchmark's name and the argument, so the temporary string
        // and the loop variable may go before the run starts.
        benchmark::RegisterBenchmark(("OurDecode/" + name).c_str(), BM_OurDecode, name)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("LibpngDecode/" + name).c_str(), BM_LibpngDecode, name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("OurEncode/" + name).c_str(), BM_OurEncode, name)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("LibpngEncode/" + name).c_str(), BM_LibpngEncode, name)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Looking up a benchmark that did not run, for example because of a filter on the command
    // line, adds an entry with time 0. The tests below then leave out its ratio and avoid a
    // division by zero.
    auto& r = reporter.Results;
    std::printf("\nRatios, ours / libpng (speed: > 1 is faster; size: < 1 is smaller)\n");
    for (const std::string name : {"diagram", "photo"}) {
        const auto &ourDecode = r["OurDecode/" + name], &libpngDecode = r["LibpngDecode/" + name];
        const auto &ourEncode = r["OurEncode/" + name], &libpngEncode = r["LibpngEncode/" + name];
        // Speed is libpng's time over ours: 10 ms against 5 ms prints 2.00. Size is the other way
        // round, ours over libpng's: 900 KiB against 1000 KiB prints 0.900.
        if (ourDecode.Time > 0 && libpngDecode.Time > 0)
            std::printf("%-8s decode: speed %.2f\n", name.c_str(), libpngDecode.Time / ourDecode.Time);
        if (ourEncode.Time > 0 && libpngEncode.Time > 0)
            std::printf("%-8s encode: speed %.2f, size %.3f\n", name.c_str(), libpngEncode.Time / ourEncode.Time,
                        ourEncode.Size / libpngEncode.Size);
    }
    return 0;
}
