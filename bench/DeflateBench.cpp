// Throughput and compressed size of the deflate stream against zlib's raw deflate and
// inflate, on a text corpus and a binary corpus gathered from this machine at run time.
// Ends with a table of ratios (ours / zlib) from the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/BufStream.h"
#include "core/Deflate.h"
#include "core/MemStream.h"
#include "support/ZlibOracle.h"

namespace {

using namespace vellumix;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// The value is 4,194,304 bytes, well inside int32_t, which the casts to int32_t in OurDeflate and
// OurInflate depend on.
constexpr size_t CorpusSize = 4 << 20;

// Regular files of the folders, in name order, concatenated up to CorpusSize bytes.
Bytes Gather(const std::vector<std::string>& Folders, const std::string& Extension) {
    std::vector<fs::path> files;
    for (const std::string& folder : Folders) {
        // With an error_code the iterator's constructor does not throw: a folder that cannot be
        // opened gives the end iterator and adds no files.
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(folder, error))
            if (entry.is_regular_file(error) && (Extension.empty() || entry.path().extension() == Extension))
                files.push_back(entry.path());
    }
    // Directory iteration has no specified order, so without the sort the same files could give
    // another corpus. Whole paths are compared, so the order of the folders in the list does not
    // matter.
    std::sort(files.begin(), files.end());
    Bytes corpus;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        corpus.insert(corpus.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The size is tested after a whole file was appended, so the corpus can overshoot: 3 MiB
        // followed by a 2 MiB file gives 5 MiB, which the resize cuts to 4. The min there keeps a
        // short corpus from being padded with zeros.
        if (corpus.size() >= CorpusSize) break;
    }
    corpus.resize(std::min(corpus.size(), CorpusSize));
    return corpus;
}

// The first call gathers both corpora, whichever name it asks for, and later calls return
// references into the same static map. main makes that call before it runs the benchmarks, so
// reading files is never timed. A name other than the two makes at() throw.
const Bytes& Corpus(const std::string& Name) {
    static const std::map<std::string, Bytes> corpora = {
        {"text", Gather({"/usr/share/common-licenses", "/usr/include"}, "")},
        {"binary", Gather({"/usr/bin"}, "")},
    };
    return corpora.at(Name);
}

// Compresses through memory; the copy into the result is part of the time measured.
Bytes OurDeflate(const Bytes& Data) {
    TMemStream out;
    {
        // The inner block ends the life of the deflate stream before the memory stream it writes
        // to is measured and read.
        TDeflateStream deflate(&out, 1);
        deflate.Write(Data.data(), static_cast<int32_t>(Data.size()));
        deflate.Finish();
    }
    Bytes result(static_cast<size_t>(out.Size()));
    // Writing left the position behind the last byte, so it has to go back to the start before the
    // read.
    out.Seek(0);
    out.Read(result.data(), out.Size());
    return result;
}

// Buffered reads the data through a 64 KiB read buffer, as from a file.
Bytes OurInflate(const Bytes& Compressed, size_t Size, bool Buffered) {
    // The stream takes a pointer to non-const bytes, hence the cast; here it serves only as the
    // source to read from.
    TMemBlockStream in(const_cast<uint8_t*>(Compressed.data()), false, static_cast<int32_t>(Compressed.size()));
    TBufferedStream buffer(65536, &in, 0);
    // The cast to the base class gives both branches of the conditional one type. The buffer is
    // constructed in either case but is only read through when Buffered is set.
    TDeflateStream inflate(Buffered ? static_cast<TBaseStream*>(&buffer) : &in, 0);
    // The caller passes the uncompressed size, because a raw deflate stream does not record it.
    Bytes result(Size);
    inflate.Read(result.data(), static_cast<int32_t>(Size));
    return result;
}

// Throughput counts uncompressed bytes for both directions, so deflate and inflate rates can be
// compared. The ratio is a percentage: 1 MiB from a corpus of 4 MiB gives 25.
void SetCounters(benchmark::State& State, const Bytes& Data, size_t CompressedSize) {
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Data.size()));
    State.counters["ratio%"] = 100.0 * static_cast<double>(CompressedSize) / static_cast<double>(Data.size());
}

void BM_OurDeflate(benchmark::State& State, const std::string& Name) {
    const Bytes& data = Corpus(Name);
    size_t size = 0;
    // Each iteration overwrites the size; the last one is reported.
    for (auto _ : State) size = OurDeflate(data).size();
    SetCounters(State, data, size);
}

void BM_ZlibDeflate(benchmark::State& State, const std::string& Name) {
    const Bytes& data = Corpus(Name);
    size_t size = 0;
    // The level is the Arg value registered in main: 1, 6 or 9.
    for (auto _ : State) size = oracle::ZlibDeflate(data, static_cast<int>(State.range(0))).size();
    SetCounters(State, data, size);
}

// Both inflaters decode the same zlib level 6 stream.
void BM_OurInflate(benchmark::State& State, const std::string& Name, bool Buffered) {
    const Bytes& data = Corpus(Name);
    const Bytes compressed = oracle::ZlibDeflate(data, 6);
    // One untimed round trip checks the output first. After SkipWithError the loop below runs no
    // iterations, so a wrong decoder gets no time in the table.
    if (OurInflate(compressed, data.size(), Buffered) != data) State.SkipWithError("wrong data");
    for (auto _ : State) benchmark::DoNotOptimize(OurInflate(compressed, data.size(), Buffered));
    SetCounters(State, data, compressed.size());
}

void BM_ZlibInflate(benchmark::State& State, const std::string& Name) {
    const Bytes& data = Corpus(Name);
    // Compressing happens before the loop, so only decoding is timed.
    const Bytes compressed = oracle::ZlibDeflate(data, 6);
    for (auto _ : State) benchmark::DoNotOptimize(oracle::ZlibInflate(compressed));
    SetCounters(State, data, compressed.size());
}

// Keeps every run's CPU time (steadier than wall time on a shared machine) and size for
// the closing ratio table.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    struct TResult {
        double Time = 0;
        double Ratio = 0;
    };
    // Keyed by the full benchmark name with its argument, such as "ZlibDeflate/text/6"; main must
    // build the same strings to find a result.
    std::map<std::string, TResult> Results;

    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& run : Runs) {
            TResult& result = Results[run.benchmark_name()];
            result.Time = run.GetAdjustedCPUTime();
            const auto ratio = run.counters.find("ratio%");
            if (ratio != run.counters.end()) result.Ratio = ratio->second;
        }
        ConsoleReporter::ReportRuns(Runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    for (const std::string name : {"text", "binary"}) {
        std::printf("%s corpus: %zu bytes\n", name.c_str(), Corpus(name).size());
        // The name is both part of the benchmark's name and the argument that picks the corpus.
        benchmark::RegisterBenchmark(("OurDeflate/" + name).c_str(), BM_OurDeflate, name)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ZlibDeflate/" + name).c_str(), BM_ZlibDeflate, name)
            ->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("OurInflate/" + name).c_str(), BM_OurInflate, name, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("OurInflateBuffered/" + name).c_str(), BM_OurInflate, name, true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ZlibInflate/" + name).c_str(), BM_ZlibInflate, name)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The lookups below use operator[], which adds a zero entry for a benchmark that did not run,
    // for example when a filter left it out. The tests for Time > 0 then drop its line.
    auto& r = reporter.Results;
    std::printf("\nRatios, ours / zlib (speed: > 1 is faster; size: < 1 is smaller)\n");
    for (const std::string name : {"text", "binary"}) {
        const auto& ours = r["OurDeflate/" + name];
        // Our deflate has a single result, which is set against each zlib level in turn. With 30
        // ms for zlib and 20 ms for ours the speed is 1.50.
        for (const int level : {1, 6, 9}) {
            const auto& zlib = r["ZlibDeflate/" + name + "/" + std::to_string(level)];
            if (ours.Time > 0 && zlib.Time > 0)
                std::printf("%-7s deflate vs level %d: speed %.2f, size %.3f\n", name.c_str(), level,
                            zlib.Time / ours.Time, ours.Ratio / zlib.Ratio);
        }
        const auto& zlibInflate = r["ZlibInflate/" + name];
        for (const std::string variant : {"OurInflate", "OurInflateBuffered"}) {
            const auto& ourInflate = r[variant + "/" + name];
            if (ourInflate.Time > 0 && zlibInflate.Time > 0)
                std::printf("%-7s inflate%s: speed %.2f\n", name.c_str(),
                            variant == "OurInflate" ? "" : " (buffered source)", zlibInflate.Time / ourInflate.Time);
        }
    }
    return 0;
}
