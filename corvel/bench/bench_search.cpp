// Searching 100,000 documents with summary buffers, against a plain SQLite
// read of the same rows, in one run.
#include <sqlite3.h>

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>

#include "corvel/corvel.h"
#include "corvel/writer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNotes = 100000;
// Each note carries ten summary items and one Body item outside the summary.
constexpr int kSummaryItems = 10;

// Builds the database once per process.
const fs::path& BenchFiles() {
    // The lambda runs once per process, on the first call, and later calls return the same
    // directory.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / "corvel-bench-search";
        fs::create_directories(d / "data");
        std::ofstream(d / "client.ini") << "[Corvel]\nDirectory=data\n";
        fs::path store = d / "data" / "big.vdb";
        {  // rebuilt on every run, so that it always has the current format
            std::unique_ptr<corvel::StoreWriter> writer;
            corvel::StoreWriter::Create(store.string(), {}, true, &writer);
            for (int i = 0; i < kNotes; ++i) {
                corvel::NoteSpec note;
                for (int k = 0; k < kSummaryItems; ++k) {
                    // Odd k gets a number and even k a text: note 7 has Field3 = 73 and Field2 =
                    // "value 7/2".
                    corvel::Bytes value =
                        k % 2 ? corvel::MakeNumberValue(i * 10 + k)
                              : corvel::MakeTextValue("value " + std::to_string(i) + "/" + std::to_string(k));
                    note.items.push_back({"Field" + std::to_string(k), corvel::kItemSummary, value});
                }
                // With flags 0 rather than kItemSummary, Body is the one item of each note left
                // out of the summary.
                note.items.push_back({"Body", 0, corvel::MakeTextValue(std::string(200, 'b'))});
                writer->AddNote(note);
            }
            writer->Commit();
        }
        return d;
    }();
    return dir;
}

// Starts the library on the benchmark's data (each benchmark of the program
// starts it on its own).
void BenchData() {
    // Stopping the library first lets it restart on this data even when another benchmark already
    // started it on its own.
    corvel::TermClientLibrary();
    corvel::InitClientLibraryWithSettings((BenchFiles() / "client.ini").c_str());
}

void BM_VDBSearchWithSummaries(benchmark::State& state) {
    BenchData();
    corvel::DBHANDLE db = 0;
    if (corvel::OpenDatabase("big.vdb", &db) != 0) {
        state.SkipWithError("cannot open the benchmark store");
        return;
    }
    std::size_t bytes = 0;
    // Called for each match; it adds the length of the match's summary table to the size_t passed
    // as context.
    auto callback = [](void* context, const corvel::SEARCH_MATCH*,
                       const corvel::ITEM_TABLE* summary) -> corvel::STATUS {
        *static_cast<std::size_t*>(context) += summary->Length;
        return 0;
    };
    for (auto _ : state) {
        // Reset each iteration, so after the loop it holds the total of one search.
        bytes = 0;
        corvel::VDBSearch(db, 0, nullptr, corvel::kSearchSummary, corvel::kNoteClassDocument, nullptr, callback, &bytes,
                          nullptr);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["notes"] = kNotes;
    corvel::CloseDatabase(db);
}

// The same search with a selection formula that reads two summary items.
void BM_VDBSearchWithFormula(benchmark::State& state) {
    BenchData();
    corvel::DBHANDLE db = 0;
    corvel::FORMULAHANDLE formula = 0;
    // Field1 is i * 10 + 1, so note 50000 (500001) and every later note match while note 49999
    // (499991) does not: 50,000 of the 100,000.
    const std::string source = "Field1 >= 500000";
    if (corvel::OpenDatabase("big.vdb", &db) != 0 ||
        corvel::CompileFormula(source.c_str(), static_cast<std::uint16_t>(source.size()), &formula, nullptr, nullptr,
                               nullptr, nullptr) != 0) {
        state.SkipWithError("cannot open the store or compile the formula");
        return;
    }
    std::size_t matches = 0;
    auto callback = [](void* context, const corvel::SEARCH_MATCH* m, const corvel::ITEM_TABLE*) -> corvel::STATUS {
        *static_cast<std::size_t*>(context) += m->MatchFlags & corvel::kMatchFormula;
        return 0;
    };
    for (auto _ : state) {
        matches = 0;
        corvel::VDBSearch(db, formula, nullptr, corvel::kSearchSummary, corvel::kNoteClassDocument, nullptr, callback,
                          &matches, nullptr);
        benchmark::DoNotOptimize(matches);
    }
    // The count from the last iteration's search.
    state.counters["matches"] = static_cast<double>(matches);
    corvel::FreeMemHandle(formula);
    corvel::CloseDatabase(db);
}

void BM_PlainSqliteRead(benchmark::State& state) {
    const fs::path& dir = BenchFiles();
    sqlite3* sql = nullptr;
    // Opens the store file itself read-only, without the library.
    sqlite3_open_v2((dir / "data" / "big.vdb").c_str(), &sql, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    // Takes document-class notes that are not stubs, each joined to its items with flag value 4,
    // in position order. The LEFT JOIN keeps a note without such items as one row with a NULL name
    // and value.
    sqlite3_prepare_v2(sql,
                       "SELECT n.note_id, n.note_class, n.unid, n.sequence_time, n.modified, i.name, i.value "
                       "FROM notes n LEFT JOIN items i ON i.note_id = n.note_id AND (i.flags & 4) != 0 "
                       "WHERE (n.note_class & 1) != 0 AND n.is_stub = 0 ORDER BY n.note_id, i.position",
                       -1, &stmt, nullptr);
    for (auto _ : state) {
        std::size_t bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // Columns 5 and 6 are the item name and value; a NULL column counts 0 bytes.
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, 5) + sqlite3_column_bytes(stmt, 6));
            benchmark::DoNotOptimize(sqlite3_column_blob(stmt, 6));
        }
        // Resetting lets the one prepared statement run again in the next iteration.
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(sql);
}

BENCHMARK(BM_PlainSqliteRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_VDBSearchWithSummaries)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_VDBSearchWithFormula)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
