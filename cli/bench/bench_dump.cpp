// The "Documents" node of a 100,000-note database whose notes are labelled by
// their form's window-title formula, in one run:
// - the engine's plain search over the same notes (the floor);
// - expanding the node headless, labels only, as the tree does;
// - dumping it with every note described, as `delvane-cli dump` does;
// - `sqlite3 .dump` of the same store file (what reading it all costs);
// - finding a text that every note holds once, down to the items, against
//   dumping the same subtree and counting its lines with `grep -c`;
// - checking the same subtree for diagnostics, against dumping it.
// Each labelled benchmark first checks that a note carries its computed
// title, so a form whose title formula is never seen cannot pass unnoticed.
//
// Peak memory of the dump alone: run the printed delvane-cli command under
// /usr/bin/time -v (the benchmark prints it once the store is built).
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/document.h"
#include "base/engine_handles.h"
#include "cli/cli.h"
#include "corvel/corvel.h"
#include "corvel/writer.h"
#include "nodes/headless.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNotes = 100000;
// The computed title of the note whose Subject is "Note number 0".
constexpr const char* kFirstTitle = "Note number 0 - CN=Ann Lee/O=Acme";
// In each note's Subject item (which its summary and its title show too).
constexpr const char* kOncePerNote = "Note number";

struct BenchStore {
    fs::path dir, clientSettings, settings;
};

const BenchStore& Store() {
    static const BenchStore store = [] {
        BenchStore s;
        s.dir = fs::temp_directory_path() / "delvane-bench-dump";
        fs::create_directories(s.dir / "data");
        s.clientSettings = s.dir / "client.ini";
        s.settings = s.dir / "dlvn.ini";
        std::ofstream(s.clientSettings) << "[Corvel]\nDirectory=data\n";
        std::ofstream(s.settings) << "";
        std::unique_ptr<corvel::StoreWriter> writer;
        corvel::StoreWriter::Create((s.dir / "data" / "big.vdb").string(), {}, true, &writer);
        const std::string title = "Subject & \" - \" & From";
        delvane::OwnedMemory formula;
        std::uint16_t length = 0;
        corvel::CompileFormula(title.c_str(), static_cast<std::uint16_t>(title.size()), formula.Receive(), &length,
                               nullptr, nullptr, nullptr);
        const delvane::LockedBytes code(formula.Get());
        corvel::NoteSpec form;
        form.noteClass = corvel::kNoteClassForm;
        form.items = {
            {"$TITLE", corvel::kItemSummary, corvel::MakeTextValue("Memo")},
            {"$WindowTitle", corvel::kItemSummary,
             corvel::MakeRawValue(corvel::kTypeFormula, corvel::Bytes(code.Bytes().begin(), code.Bytes().end()))}};
        writer->AddNote(form);
        for (int i = 0; i < kNotes; ++i) {
            corvel::NoteSpec note;
            note.items = {{"Form", corvel::kItemSummary, corvel::MakeTextValue("Memo")},
                          {"Subject", corvel::kItemSummary, corvel::MakeTextValue("Note number " + std::to_string(i))},
                          {"From", corvel::kItemSummary, corvel::MakeTextValue("CN=Ann Lee/O=Acme")},
                          {"Size", corvel::kItemSummary, corvel::MakeNumberValue(i)},
                          {"Body", 0, corvel::MakeTextValue(std::string(300, 'b'))}};
            writer->AddNote(note);
        }
        writer->Commit();
        std::cerr << "peak memory of the dump alone: /usr/bin/time -v build/cli/delvane-cli dump --settings "
                  << s.settings.string() << " =" << s.clientSettings.string()
                  << " big.vdb --node big.vdb --node Documents --collapsed --depth 1 > /dev/null\n";
        return s;
    }();
    return store;
}

void BM_PlainSearch(benchmark::State& state) {
    const BenchStore& s = Store();
    corvel::InitClientLibraryWithSettings(s.clientSettings.c_str());
    {  // the database is closed before the library ends
        delvane::OwnedDatabase db;
        corvel::OpenDatabase("big.vdb", db.Receive());
        for (auto _ : state) {
            std::size_t matches = 0;
            auto callback = [](void* context, const corvel::SEARCH_MATCH*,
                               const corvel::ITEM_TABLE*) -> corvel::STATUS {
                ++*static_cast<std::size_t*>(context);
                return 0;
            };
            corvel::VDBSearch(db.Get(), 0, nullptr, 3, corvel::kNoteClassDocument, nullptr, callback, &matches,
                              nullptr);
            benchmark::DoNotOptimize(matches);
        }
    }
    corvel::TermClientLibrary();
}

// Counts what is written and keeps none of it, as a dump to /dev/null.
class CountingBuffer : public std::streambuf {
public:
    std::size_t bytes = 0;

protected:
    int_type overflow(int_type c) override {
        ++bytes;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        bytes += static_cast<std::size_t>(n);
        return n;
    }
};

delvane::CTreeListNode* ChildStartingWith(delvane::CTreeListNode& parent, std::string_view prefix) {
    for (delvane::CTreeListNode* child = parent.GetFirstChild(); child; child = child->GetNextSibling())
        if (child->LabelStartsWith(prefix)) return child;
    return nullptr;
}

void BM_ExpandDocumentsLabelsOnly(benchmark::State& state) {
    // Started and shut down here: the command line starts its own.
    delvane::ApplicationOptions options;
    options.settingsPath = Store().settings.string();
    options.clientSettings = Store().clientSettings.string();
    options.readOnlySettings = true;
    delvane::Application application(options);
    std::string error;
    if (!application.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    delvane::CDelvaneDoc document(application, std::make_unique<delvane::HeadlessTree>());
    document.SetRecordsRecentPlaces(false);
    document.OpenPath("big.vdb");
    delvane::Tree& tree = document.GetTree();
    delvane::CTreeListNode& database = *tree.Root().GetFirstChild();
    tree.ExpandNode(database);
    delvane::CTreeListNode* documents = ChildStartingWith(database, "Documents");
    if (!documents) {
        state.SkipWithError("no Documents node");
        return;
    }
    for (auto _ : state) {
        tree.ExpandNode(*documents);
        state.PauseTiming();
        const bool titled = ChildStartingWith(*documents, kFirstTitle) != nullptr;
        const std::size_t notes = documents->GetChildCount();
        documents->Collapse();
        state.ResumeTiming();
        if (!titled || notes != kNotes) {
            state.SkipWithError("the notes are not labelled by their window title");
            return;
        }
    }
}

std::vector<std::string> DumpArguments(const BenchStore& s) {
    return {"dump",    "--settings", s.settings.string(), "=" + s.clientSettings.string(), "big.vdb", "--node",
            "big.vdb", "--node",     "Documents"};
}

void BM_CliDumpDocuments(benchmark::State& state) {
    const BenchStore& s = Store();
    {  // A note reached by its computed title proves the titles are computed.
        std::vector<std::string> arguments = DumpArguments(s);
        arguments.insert(arguments.end(), {"--node", kFirstTitle, "--depth", "0"});
        std::ostringstream out, err;
        if (delvane::cli::Run(arguments, out, err) != 0) {
            state.SkipWithError(("the notes are not labelled by their window title: " + err.str()).c_str());
            return;
        }
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        std::ostringstream err;
        std::vector<std::string> arguments = DumpArguments(s);
        arguments.insert(arguments.end(), {"--collapsed", "--depth", "1"});
        if (delvane::cli::Run(arguments, out, err) != 0) {
            state.SkipWithError(err.str().c_str());
            return;
        }
        bytes = buffer.bytes;
    }
    state.counters["output_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void BM_SqliteDump(benchmark::State& state) {
    const std::string command = "sqlite3 '" + (Store().dir / "data" / "big.vdb").string() + "' .dump > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("sqlite3 .dump failed (is sqlite3 installed?)");
            return;
        }
    }
}

// The subtree both searches cover: the notes of "Documents" and their items.
std::vector<std::string> ItemsArgs(const char* verb, const BenchStore& s) {
    std::vector<std::string> args = DumpArguments(s);
    args[0] = verb;
    if (args[0] == "find") args.insert(args.begin() + 1, kOncePerNote);
    args.insert(args.end(), {"--collapsed", "--depth", "2"});
    return args;
}

void BM_CliFindItems(benchmark::State& state) {
    const BenchStore& s = Store();
    std::size_t lines = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        if (delvane::cli::Run(ItemsArgs("find", s), out, err) != 0) {
            state.SkipWithError(err.str().c_str());
            return;
        }
        const std::string text = out.str();
        lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    state.counters["result_lines"] = static_cast<double>(lines);
}

void BM_CliDumpItemsThenGrep(benchmark::State& state) {
    const BenchStore& s = Store();
    const fs::path dump = s.dir / "items.txt";
    const std::string grep = "grep -c '" + std::string(kOncePerNote) + "' " + dump.string() + " > /dev/null";
    for (auto _ : state) {
        std::ofstream out(dump, std::ios::trunc);
        std::ostringstream err;
        if (delvane::cli::Run(ItemsArgs("dump", s), out, err) != 0) {
            state.SkipWithError(err.str().c_str());
            return;
        }
        out.close();
        if (std::system(grep.c_str()) != 0) {
            state.SkipWithError("grep found nothing");
            return;
        }
    }
    state.counters["dump_MiB"] = static_cast<double>(fs::file_size(dump)) / (1024.0 * 1024.0);
    fs::remove(dump);
}

// check walks and describes what a dump does, keeping only the diagnostics;
// the dump of the same subtree is its yardstick.
void RunItems(benchmark::State& state, const char* verb, int expected) {
    const BenchStore& s = Store();
    std::size_t bytes = 0;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        std::ostringstream err;
        if (delvane::cli::Run(ItemsArgs(verb, s), out, err) != expected) {
            state.SkipWithError(("unexpected exit status: " + err.str()).c_str());
            return;
        }
        bytes = buffer.bytes;
    }
    state.counters["output_KiB"] = static_cast<double>(bytes) / 1024.0;
}

void BM_CliDumpItems(benchmark::State& state) { RunItems(state, "dump", delvane::cli::kExitOk); }
void BM_CliCheckItems(benchmark::State& state) { RunItems(state, "check", delvane::cli::kExitOk); }

BENCHMARK(BM_PlainSearch)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExpandDocumentsLabelsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CliDumpDocuments)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteDump)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CliFindItems)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CliDumpItemsThenGrep)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CliDumpItems)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CliCheckItems)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
