// Building a 100,000-note database with the store builder, from its JSON
// description to the committed file.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>

#include "vdb.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNotes = 100000;

// Writes the JSON description of 100,000 notes once per process, on the first call, and returns
// the same path after that.
const fs::path& Description() {
    static const fs::path path = [] {
        fs::path dir = fs::temp_directory_path() / "corvel-bench-vdb";
        fs::create_directories(dir);
        fs::path p = dir / "big.json";
        std::ofstream out(p);
        out << "{\"title\": \"Benchmark\", \"notes\": [\n";
        for (int i = 0; i < kNotes; ++i) {
            // Every note but the first is preceded by a comma, which keeps the array valid JSON.
            out << (i ? ",\n" : "") << "{\"class\": \"Document\", \"items\": ["
                << "{\"name\": \"Form\", \"text\": \"Memo\"},"
                << "{\"name\": \"Subject\", \"text\": \"Note " << i << "\"},"
                << "{\"name\": \"Size\", \"number\": " << i << "},"
                << "{\"name\": \"Due\", \"time\": \"2026-12-12 14:05:09.21 +01:00\"},"
                << "{\"name\": \"Tags\", \"textList\": [\"a\", \"b\", \"c\"]},"
                << "{\"name\": \"Body\", \"text\": \"Some longer text that is not in the summary\", \"flags\": []}]}";
        }
        out << "]}\n";
        return p;
    }();
    return path;
}

void BM_VdbBuild100kNotes(benchmark::State& state) {
    const fs::path& description = Description();
    fs::path output = description.parent_path() / "big.vdb";
    // Each iteration builds the same output file again from the one description.
    for (auto _ : state) {
        vdb::Problem problem;
        vdb::BuildResult result;
        // A failed build ends the benchmark with the problem's text.
        if (!vdb::BuildStore(description.string(), output.string(), &problem, &result)) {
            state.SkipWithError(problem.Text().c_str());
            return;
        }
        // Records the note count that the builder reports for the build.
        state.counters["notes"] = static_cast<double>(result.notes);
    }
    // The size of the file the last iteration wrote, in MiB.
    state.counters["file_MiB"] = static_cast<double>(fs::file_size(output)) / (1024.0 * 1024.0);
}

// Two fixed iterations, timed in seconds.
BENCHMARK(BM_VdbBuild100kNotes)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace
