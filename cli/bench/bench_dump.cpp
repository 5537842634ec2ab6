// Dumping the "Documents" node of a 100,000-note database (every note node
// created, labelled by its form's window-title formula and described), against
// the engine's plain search over the same notes, in one run.
//
// Peak memory of the dump alone: run the printed delvane-cli command under
// /usr/bin/time -v (the benchmark prints it once the store is built).
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "base/engine_handles.h"
#include "cli/cli.h"
#include "corvel/corvel.h"
#include "corvel/writer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNotes = 100000;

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
            {"$WindowTitle", 0,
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

void BM_CliDumpDocuments(benchmark::State& state) {
    const BenchStore& s = Store();
    std::size_t bytes = 0;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        std::ostringstream err;
        int status =
            delvane::cli::Run({"dump", "--settings", s.settings.string(), "=" + s.clientSettings.string(), "big.vdb",
                               "--node", "big.vdb", "--node", "Documents", "--collapsed", "--depth", "1"},
                              out, err);
        if (status != 0) {
            state.SkipWithError(err.str().c_str());
            return;
        }
        bytes = buffer.bytes;
    }
    state.counters["output_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

BENCHMARK(BM_PlainSearch)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CliDumpDocuments)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
