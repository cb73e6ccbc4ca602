// Evaluations per second of typical field inputs through the expression engine. No library
// evaluates this language, so the plain arithmetic inputs are also timed on a
// straightforward recursive-descent evaluator written here (numbers, + - * / ^ and
// parentheses in extended precision, no symbols, no error positions) as the peer; the
// inputs with definitions and solvers have no peer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "expression/ExpressionEval.h"

namespace {

using namespace vellumix;

const std::vector<std::string> Inputs = {"2.5", "10*25.4", ":x=3; x^2+1", "num.root(x^2-2, x)"};
// The first two inputs are the plain arithmetic ones. The peer is registered and compared by index
// below this count, so a new arithmetic input has to go before the others and the count has to
// grow with it.
constexpr size_t ArithmeticInputs = 2;

// The peer: grammar sum := product {("+"|"-") product}, product := power {("*"|"/") power},
// power := factor ["^" power], factor := number | "(" sum ")" | "-" factor.
class TRecursiveDescent {
public:
    // Only the pointer is kept, so the text must outlive the evaluator.
    explicit TRecursiveDescent(const char* Text) : At_(Text) {}
    // Folds from left to right, so 10-4-3 gives 6 and then 3. Any other character ends the sum, be
    // it the end of the text or a ")" that Factor then consumes.
    long double Sum() {
        long double value = Product();
        for (;;) {
            Skip();
            if (*At_ == '+') {
                ++At_;
                value += Product();
            } else if (*At_ == '-') {
                ++At_;
                value -= Product();
            } else {
                return value;
            }
        }
    }

private:
    void Skip() {
        while (*At_ == ' ') ++At_;
    }
    long double Product() {
        long double value = Power();
        for (;;) {
            Skip();
            if (*At_ == '*') {
                ++At_;
                value *= Power();
            } else if (*At_ == '/') {
                ++At_;
                value /= Power();
            } else {
                return value;
            }
        }
    }
    // The exponent is read by a recursive call, which groups from the right: 2^3^2 is 2^9 = 512.
    // The sign belongs to Factor, so -2^2 is (-2)^2 = 4, and 2^-1 gives 0.5.
    long double Power() {
        const long double base = Factor();
        Skip();
        if (*At_ != '^') return base;
        ++At_;
        return std::pow(base, Power());
    }
    long double Factor() {
        Skip();
        if (*At_ == '-') {
            ++At_;
            return -Factor();
        }
        if (*At_ == '(') {
            ++At_;
            const long double value = Sum();
            Skip();
            if (*At_ == ')') ++At_;
            return value;
        }
        // strtold stops at the first character that is not part of the number: in 10*25.4 it takes
        // 10 and leaves the position on "*". With no number there it returns 0 and the position
        // stays.
        char* end = nullptr;
        const long double value = std::strtold(At_, &end);
        At_ = end;
        return value;
    }

    const char* At_;
};

void BM_Engine(benchmark::State& State, size_t Input) {
    // One table serves all iterations, so its construction is not timed.
    TSymbolTable table;
    const std::string& text = Inputs[Input];
    long double sum = 0;
    for (auto _ : State) sum += EvaluateExpression(text, &table);
    // Using the sum keeps the compiler from dropping the evaluations.
    benchmark::DoNotOptimize(sum);
    // kIsRate divides the count by the run's time: 1000 iterations in 0.5 s show as 2000.
    State.counters["evaluations/s"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}

void BM_RecursiveDescent(benchmark::State& State, size_t Input) {
    const std::string& text = Inputs[Input];
    long double sum = 0;
    // Evaluating moves the position to the end of the text, so every iteration needs a new
    // evaluator.
    for (auto _ : State) sum += TRecursiveDescent(text.c_str()).Sum();
    benchmark::DoNotOptimize(sum);
    State.counters["evaluations/s"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}

// Keeps each benchmark's evaluations per second for the closing table.
class TRateReporter : public bench::TRatioReporter {
public:
    // The base class needs a counter name for its size column; main ignores the size ratio this
    // gives.
    TRateReporter() : TRatioReporter("evaluations/s") {}
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& run : Runs) {
            const auto rate = run.counters.find("evaluations/s");
            // Aggregates are left out; with repetitions the last single run stays.
            if (run.aggregate_name.empty() && rate != run.counters.end()) Rates[run.run_name.str()] = rate->second;
        }
        TRatioReporter::ReportRuns(Runs);
    }
    std::map<std::string, double> Rates;
};

}  // namespace

int main(int argc, char** argv) {
    for (size_t i = 0; i < Inputs.size(); ++i) {
        benchmark::RegisterBenchmark(("Engine/" + Inputs[i]).c_str(), BM_Engine, i);
        if (i < ArithmeticInputs)
            benchmark::RegisterBenchmark(("RecursiveDescent/" + Inputs[i]).c_str(), BM_RecursiveDescent, i);
    }
    benchmark::Initialize(&argc, argv);
    TRateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nEvaluations per second of the engine; speed against the recursive-descent peer (> 1: faster)\n");
    for (size_t i = 0; i < Inputs.size(); ++i) {
        double speed = 0, size = 0;
        // For inputs without a peer the index test fails first and Compare is not called.
        const bool compared =
            i < ArithmeticInputs && reporter.Compare("Engine/" + Inputs[i], "RecursiveDescent/" + Inputs[i], speed, size);
        // An engine benchmark that did not run has no rate, and operator[] then prints 0.
        std::printf("%-22s %12.0f evaluations/s", Inputs[i].c_str(), reporter.Rates["Engine/" + Inputs[i]]);
        if (compared) std::printf(" speed %.2f", speed);
        std::printf("\n");
    }
    return 0;
}
