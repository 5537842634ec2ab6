// Adding many children to one sorted node, in ascending, descending and
// random label order. After the runs the ratio of the 100,000-child time to
// the 10,000-child time is printed per order: linear growth gives 10x, a
// scan from the front for every insertion 100x.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "nodes/headless.h"
#include "nodes/tree_node.h"

namespace {

using namespace delvane;

enum Order { kAscending, kDescending, kRandom };
constexpr const char* kOrderNames[] = {"ascending", "descending", "random"};

std::vector<std::string> Labels(std::size_t count, Order order) {
    std::vector<std::string> labels;
    labels.reserve(count);
    char text[32];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(text, sizeof text, "Note %07zu", i);
        labels.emplace_back(text);
    }
    if (order == kDescending) std::reverse(labels.begin(), labels.end());
    if (order == kRandom) std::shuffle(labels.begin(), labels.end(), std::mt19937(42));
    return labels;
}

// Each child is made and added as a node's AddChildren does it; the labels
// are made beforehand and the tree is destroyed outside the timing.
void AddSortedChildren(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto order = static_cast<Order>(state.range(1));
    const std::vector<std::string> labels = Labels(count, order);
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<HeadlessDocument>();
        auto& parent = document->AddTopLevel(std::make_unique<CNoteNode>(kNodeDocumentSet));
        state.ResumeTiming();

        for (const std::string& label : labels) {
            auto child = std::make_unique<CNoteNode>(kNodeDocument);
            child->SetLabel(label);
            parent.AddDocChild(std::move(child));
        }

        state.PauseTiming();
        benchmark::DoNotOptimize(parent.GetChildCount());
        document.reset();
        state.ResumeTiming();
    }
    state.SetLabel(kOrderNames[order]);
}

// Medians of several repetitions: the machine may be busy with other work.
BENCHMARK(AddSortedChildren)
    ->ArgsProduct({{10000, 100000}, {kAscending, kDescending, kRandom}})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Keeps each benchmark's median time to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                seconds_[run.report_label][run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }
    void PrintRatios() const {
        for (const char* order : kOrderNames) {
            const auto found = seconds_.find(order);
            if (found == seconds_.end()) continue;
            double small = 0, large = 0;
            for (const auto& [name, time] : found->second) {
                if (name.find("/10000/") != std::string::npos) small = time;
                if (name.find("/100000/") != std::string::npos) large = time;
            }
            if (small > 0 && large > 0) std::printf("ratio 100k/10k %-10s %.1fx\n", order, large / small);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
