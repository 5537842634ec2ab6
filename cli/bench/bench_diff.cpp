// diff of two replicas of a 10,000-note database (one note's Subject changed)
// down to the items, against one dump of the same subtree of one side, as
// plain text and as the JSON tree that diff builds for each side.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "corvel/value_builders.h"
#include "corvel/writer.h"

namespace {

namespace fs = std::filesystem;

// Each replica holds this many notes. The changed one is number kNotes / 2, which is 5000.
constexpr int kNotes = 10000;

struct BenchStores {
    fs::path dir, clientSettings, settings;
};

// The notes of both replicas share their originator ids; note number
// kNotes / 2 carries `changedSubject`.
void BuildReplica(const fs::path& file, const std::string& changedSubject) {
    corvel::DatabaseSpec spec;
    const corvel::TIMEDATE created{{0x0036D2A1, 0x85257A3C}};
    // Both files get the same replica id from this one TIMEDATE, so the two files are replicas of
    // each other.
    spec.replicaId = created;
    std::unique_ptr<corvel::StoreWriter> writer;
    corvel::StoreWriter::Create(file.string(), spec, true, &writer);
    for (int i = 0; i < kNotes; ++i) {
        corvel::NoteSpec note;
        // The index i goes into the second TIMEDATE. Note i therefore has the same originator id
        // in both files, and that is what pairs notes across the sides.
        note.oid =
            corvel::ORIGINATORID{created, corvel::TIMEDATE{{static_cast<std::uint32_t>(i), 0x85257A3C}}, 1, created};
        // The left file passes "Note number 5000", the same text the pattern would give, so only
        // the right file's note 5000 differs.
        const std::string subject = i == kNotes / 2 ? changedSubject : "Note number " + std::to_string(i);
        note.items = {{"Subject", corvel::kItemSummary, corvel::MakeTextValue(subject)},
                      {"From", corvel::kItemSummary, corvel::MakeTextValue("CN=Ann Lee/O=Acme")},
                      {"Size", corvel::kItemSummary, corvel::MakeNumberValue(i)},
                      {"Body", 0, corvel::MakeTextValue(std::string(300, 'b'))}};
        writer->AddNote(note);
    }
    writer->Commit();
}

const BenchStores& Stores() {
    // The function-local static builds the stores once per process, on first use, and every
    // benchmark shares them. remove_all clears files left by an earlier run.
    static const BenchStores stores = [] {
        BenchStores s;
        s.dir = fs::temp_directory_path() / "delvane-bench-diff";
        fs::remove_all(s.dir);
        fs::create_directories(s.dir / "data");
        s.clientSettings = s.dir / "client.ini";
        s.settings = s.dir / "dlvn.ini";
        // The client settings name "data" as the directory, and the sides below are given by file
        // name alone.
        std::ofstream(s.clientSettings) << "[Corvel]\nDirectory=data\n";
        std::ofstream(s.settings) << "";
        BuildReplica(s.dir / "data" / "left.vdb", "Note number 5000");
        BuildReplica(s.dir / "data" / "right.vdb", "Note number 5000, changed");
        return s;
    }();
    return stores;
}

// One side: "Documents" of `file`.
void AddSide(std::vector<std::string>& arguments, const std::string& file) {
    arguments.insert(arguments.end(), {file, "--node", file, "--node", "Documents"});
}

// The notes and their items.
std::vector<std::string> Arguments(const char* verb) {
    const BenchStores& s = Stores();
    return {verb, "--settings", s.settings.string(), "=" + s.clientSettings.string(), "--collapsed", "--depth", "2"};
}

// Every iteration runs the CLI in-process with fresh streams. A wrong exit status stops the
// benchmark with the error text. The counter reports the size of the last iteration's output in
// KiB.
void RunCli(benchmark::State& state, const std::vector<std::string>& arguments, int expected) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        if (delvane::cli::Run(arguments, out, err) != expected) {
            state.SkipWithError(("unexpected exit status: " + err.str()).c_str());
            return;
        }
        bytes = out.str().size();
    }
    state.counters["output_KiB"] = static_cast<double>(bytes) / 1024.0;
}

void BM_CliDumpOneSide(benchmark::State& state) {
    std::vector<std::string> arguments = Arguments("dump");
    AddSide(arguments, "left.vdb");
    RunCli(state, arguments, delvane::cli::kExitOk);
}

void BM_CliJsonTreeOneSide(benchmark::State& state) {
    std::vector<std::string> arguments = Arguments("dump");
    arguments.insert(arguments.end(), {"--json", "--tree"});
    AddSide(arguments, "left.vdb");
    RunCli(state, arguments, delvane::cli::kExitOk);
}

void BM_CliDiffReplicas(benchmark::State& state) {
    std::vector<std::string> arguments = Arguments("diff");
    AddSide(arguments, "left.vdb");
    arguments.push_back("--with");
    AddSide(arguments, "right.vdb");
    // The sides differ in one Subject, so diff must return kExitDifferent. Returning kExitOk would
    // be reported as an error.
    RunCli(state, arguments, delvane::cli::kExitDifferent);
}

// Each benchmark runs exactly three iterations and reports in milliseconds, because every run
// walks 10,000 notes.
BENCHMARK(BM_CliDumpOneSide)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CliJsonTreeOneSide)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CliDiffReplicas)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
