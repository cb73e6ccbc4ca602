// The object tree of the real main window on the offscreen platform, rebuilt for the
// seeded 10,000-object page of the export benchmark. The peer is the plain way of filling
// the same tree in the same run: one node at a time, the tree painting and signalling as
// it goes. The goal is a rebuild under 100 ms; the closing lines give the medians.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "export/BenchDiagram.h"
#include "objects/ObjectClassRegistration.h"
#include "platform/TextEncoding.h"
#include "support/ScriptedDialogs.h"

namespace {

using namespace vellumix;

constexpr int32_t ObjectCount = 10000;
constexpr double GoalMilliseconds = 100;

TRefusingEditorDialogs Desktop;
TMainForm* Form = nullptr;

void Prepare() {
    RegisterAllObjectClasses();
    SetDialogs(std::make_unique<testing::TScriptedDialogs>());
    Form = new TMainForm(Desktop, {});
    Form->resize(1280, 800);
    Form->show();
    QApplication::processEvents();
    bench::TSvgWriter unused;
    bench::Generate(ObjectCount, 1, Form->Document, unused);
    Form->ResetView();
    QApplication::processEvents();
}

void BM_RefreshObjectTree(benchmark::State& State) {
    if (!Form->Action("ShowTreeAction")->isChecked()) State.SkipWithError("the object tree is hidden");
    for (auto _ : State) {
        Form->RefreshObjectTree();
        // The paint the rebuild causes belongs to it.
        QApplication::processEvents();
    }
    State.counters["nodes"] = Form->TreeView->topLevelItemCount();
}

void BM_NodeByNodePeer(benchmark::State& State) {
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    tree.resize(130, 700);
    tree.show();
    TDiagramLayer& layer = Form->GetActiveLayer();
    for (auto _ : State) {
        tree.clear();
        for (int32_t i = layer.Count() - 1; i >= 0; --i) {
            auto* node = new QTreeWidgetItem(&tree, QStringList(DecodeWindows1252(layer[i]->Name)));
            node->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(layer[i])));
        }
        QApplication::processEvents();
    }
    State.counters["nodes"] = tree.topLevelItemCount();
}

BENCHMARK(BM_RefreshObjectTree)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_NodeByNodePeer)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the median wall time of each benchmark for the closing lines.
class TMedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& run : Runs)
            if (run.aggregate_name == "median")
                Medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(Runs);
    }
    std::map<std::string, double> Medians;  // in the benchmarks' unit, milliseconds
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("VELLUMIX_DPI", "96", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    Prepare();
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.Medians.find("BM_RefreshObjectTree");
    const auto peer = reporter.Medians.find("BM_NodeByNodePeer");
    if (ours != reporter.Medians.end()) {
        std::printf("\nObject tree rebuild, %d objects: median %.1f ms (goal under %.0f ms: %s)\n", ObjectCount,
                    ours->second, GoalMilliseconds, ours->second < GoalMilliseconds ? "met" : "missed");
        if (peer != reporter.Medians.end() && ours->second > 0)
            std::printf("Speed ratio against filling the tree node by node: %.2f (> 1: faster)\n",
                        peer->second / ours->second);
    }
    benchmark::Shutdown();
    delete Form;
    return 0;
}
