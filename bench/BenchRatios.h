#pragma once
// The closing table of a benchmark run: every benchmark's processor time and size counter
// are kept, so that our figures and a peer library's from the same run can be compared.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vellumix::bench {

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    struct TResult {
        double Time = 0;  // processor time of one iteration
        double Size = 0;  // the size counter's value
    };

    explicit TRatioReporter(std::string SizeCounter) : SizeCounter(std::move(SizeCounter)) {}

    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& run : Runs) {
            // With repetitions only the means count.
            if (!run.aggregate_name.empty() && run.aggregate_name != "mean") continue;
            TResult& result = Results[run.run_name.str()];
            // Processor time: the machine is shared, and waiting for it is no work of ours.
            result.Time = run.GetAdjustedCPUTime();
            const auto size = run.counters.find(SizeCounter);
            if (size != run.counters.end()) result.Size = size->second;
        }
        ConsoleReporter::ReportRuns(Runs);
    }

    // Speed = the peer's time / ours (> 1: ours is faster), Size = ours / the peer's (< 1:
    // ours is smaller), of benchmarks named with their arguments; false unless both ran.
    bool Compare(const std::string& Ours, const std::string& Peer, double& Speed, double& Size) const {
        const auto ours = Results.find(Ours), peer = Results.find(Peer);
        if (ours == Results.end() || peer == Results.end() || ours->second.Time <= 0 || peer->second.Time <= 0)
            return false;
        Speed = peer->second.Time / ours->second.Time;
        Size = peer->second.Size > 0 ? ours->second.Size / peer->second.Size : 0;
        return true;
    }

private:
    std::string SizeCounter;
    std::map<std::string, TResult> Results;
};

}  // namespace vellumix::bench
