// A 10 MB rich-text item (paragraphs, pabs, text runs and effects, styles,
// headers, font tables) walked into record nodes (and every record described),
// against reading the same value from the store without decoding, in one
// run. Each benchmark reports the process's peak resident memory after it
// ("peak_rss_mb"; the read runs first, so its figure is the baseline).
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sys/resource.h>

#include "base/engine_handles.h"
#include "corvel/corvel.h"
#include "corvel/record_builder.h"
#include "corvel/writer.h"
#include "nodes/info_writer.h"
#include "richtext/record_factory.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kValueBytes = 10u * 1024u * 1024u;
constexpr char kItem[] = "Body";

// One block of formatted text, repeated until the value is large enough.
void AddBlock(corvel::Records& records, int block) {
    if (block % 64 == 0) {
        records.Add(0xFF8B).U16(2).U8(0).U8(34).Fixed("Arial", 32).U8(1).U8(49).Fixed("Courier New", 32);
        records.Add(0x00A6).U32(5).U16(1).Fixed("Heading", 36).U32(0x0A000000).Text("CN=Ann Lee/O=Acme");
        records.Add(0xFF8E).U8(34).Fixed("Arial", 32).U32(0x0A000000).U16(13).Text("Acme - Falcon");
    }
    if (block % 8 == 0) {
        records.Add(0xFF82).U16(static_cast<std::uint16_t>(block % 100)).U16(3).U16(2).U16(0).U16(2).U16(1440);
        records.U16(0).U16(0).U16(2).U16(1440).U16(2880).Zeros(36).U16(0x0402).U32(14).U16(0x0100);
    }
    records.Add(0x0083).U16(static_cast<std::uint16_t>(block % 100));
    records.Add(0x0081);
    records.Add(0xFF85).U32(0x0A000000).Text("Falcon reads every archive the pilot customers have, old or new.");
    records.Add(0xFFC3).U32(0x0A000100);
    records.Add(0xFF85).U32(0x0A000000).Text(" And it runs on one machine.");
}

struct BenchStore {
    fs::path dir, clientSettings;
    corvel::NOTEID note = 0;
};

const BenchStore& Store() {
    static const BenchStore store = [] {
        BenchStore s;
        s.dir = fs::temp_directory_path() / "delvane-bench-records";
        fs::create_directories(s.dir / "data");
        s.clientSettings = s.dir / "client.ini";
        std::ofstream(s.clientSettings) << "[Corvel]\nDirectory=data\n";
        corvel::Records records(corvel::kTypeComposite);
        corvel::Bytes value;
        for (int block = 0; value.size() < kValueBytes; ++block) {
            AddBlock(records, block);
            if (block % 1024 == 0) value = records.Build();
        }
        std::unique_ptr<corvel::StoreWriter> writer;
        corvel::StoreWriter::Create((s.dir / "data" / "rich.vdb").string(), {}, true, &writer);
        corvel::NoteSpec note;
        note.items = {{kItem, 0, value}};
        writer->AddNote(note, &s.note);
        writer->Commit();
        return s;
    }();
    return store;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Collects nothing: the cost measured is the decoding, not the text's storage.
class CountingWriter : public delvane::CInfoWriter {
public:
    std::size_t written = 0;

protected:
    void PutText(std::string_view text) override { written += text.size(); }
    void PutEndLine() override { ++written; }
};

// The note with the item, open while the object lives (closed before its database).
class RichTextNote {
public:
    RichTextNote() {
        corvel::OpenDatabase("rich.vdb", db_.Receive());
        corvel::OpenNote(db_.Get(), Store().note, 0, note_.Receive());
    }
    corvel::NOTEHANDLE Handle() const { return note_.Get(); }

private:
    delvane::OwnedDatabase db_;
    delvane::OwnedNote note_;
};

// Calls `use` with the stored value of the item, locked.
template <class Use>
void WithValue(corvel::NOTEHANDLE note, Use use) {
    corvel::BLOCKID item{}, value{};
    std::uint16_t type = 0;
    std::uint32_t length = 0;
    corvel::GetItemInfo(note, kItem, sizeof kItem - 1, &item, &type, &value, &length);
    const delvane::LockedBytes pool(value.pool);
    use(pool.Bytes().subspan(value.block, length));
}

void BM_ReadValue(benchmark::State& state) {
    corvel::InitClientLibraryWithSettings(Store().clientSettings.c_str());
    {
        RichTextNote note;
        for (auto _ : state) {
            WithValue(note.Handle(), [&](std::span<const std::uint8_t> bytes) {
                benchmark::DoNotOptimize(std::accumulate(bytes.begin(), bytes.end(), std::size_t{0}));
                state.SetBytesProcessed(state.bytes_processed() + static_cast<std::int64_t>(bytes.size()));
            });
        }
    }
    corvel::TermClientLibrary();
    state.counters["peak_rss_mb"] = PeakMegabytes();
}
BENCHMARK(BM_ReadValue)->Unit(benchmark::kMillisecond);

void BM_WalkAndDescribe(benchmark::State& state) {
    corvel::InitClientLibraryWithSettings(Store().clientSettings.c_str());
    {
        RichTextNote note;
        for (auto _ : state) {
            WithValue(note.Handle(), [&](std::span<const std::uint8_t> bytes) {
                delvane::CNoteNode item;
                item.SetFlags(delvane::kNodeSortedChildren, false);  // records stay in stream order, as in an item
                delvane::AddItemRecords(item, bytes, corvel::kTypeComposite);
                CountingWriter writer;
                writer.BeginOutput();
                for (auto* child = item.GetFirstChild(); child && state.range(0); child = child->GetNextSibling()) {
                    static_cast<delvane::VNCdRecord*>(child)->Describe(writer);
                }
                writer.EndOutput();
                state.counters["records"] = static_cast<double>(item.GetChildCount());
                benchmark::DoNotOptimize(writer.written);
                state.SetBytesProcessed(state.bytes_processed() + static_cast<std::int64_t>(bytes.size()));
            });
        }
    }
    corvel::TermClientLibrary();
    state.counters["peak_rss_mb"] = PeakMegabytes();
}
// Argument 0: the record nodes made only; 1: each described as well.
BENCHMARK(BM_WalkAndDescribe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
