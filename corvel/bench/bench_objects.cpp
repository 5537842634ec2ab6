// Reading a 50 MB attachment in 4,096-byte chunks through the engine, against
// reading the same bytes from a plain file, in one run.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "corvel/corvel.h"
#include "corvel/writer.h"

namespace {

namespace fs = std::filesystem;

// 50 MiB is 52,428,800 bytes, an exact multiple of the chunk, so both readers see 12,800 full
// chunks.
constexpr std::uint32_t kObjectBytes = 50u * 1024u * 1024u;
constexpr std::uint32_t kChunk = 4096;

struct ObjectData {
    fs::path plainFile;
    fs::path clientSettings;
};

// Writes the settings, the plain file and the store once per process, the first time a benchmark
// asks; later calls return the same paths.
const ObjectData& Data() {
    static const ObjectData data = [] {
        ObjectData d;
        fs::path dir = fs::temp_directory_path() / "corvel-bench-objects";
        fs::create_directories(dir / "data");
        std::ofstream(dir / "client.ini") << "[Corvel]\nDirectory=data\n";
        corvel::Bytes bytes(kObjectBytes);
        // For i = 4096, 4096 * 31 + 1 = 126977, whose low byte is 1.
        for (std::uint32_t i = 0; i < kObjectBytes; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + (i >> 12));
        d.plainFile = dir / "plain.bin";
        std::ofstream(d.plainFile, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::unique_ptr<corvel::StoreWriter> writer;
        corvel::StoreWriter::Create((dir / "data" / "objects.vdb").string(), {}, true, &writer);
        corvel::FileAttachmentSpec file;
        file.fileName = "big.bin";
        // The bytes are moved into the attachment only after the plain file has been written from
        // them.
        file.data = std::move(bytes);
        corvel::ItemSpec item;
        writer->AddFileAttachment(file, &item);
        corvel::NoteSpec note;
        note.items.push_back(item);
        writer->AddNote(note);
        writer->Commit();
        d.clientSettings = dir / "client.ini";
        return d;
    }();
    return data;
}

void BM_ReadObjectInChunks(benchmark::State& state) {
    const ObjectData& d = Data();
    // Each benchmark of the program starts the library on its own data.
    corvel::TermClientLibrary();
    corvel::InitClientLibraryWithSettings(d.clientSettings.c_str());
    corvel::DBHANDLE db = 0;
    // The bare file name is looked for in the data directory that the settings file gives.
    corvel::OpenDatabase("objects.vdb", &db);
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::uint32_t offset = 0; offset < kObjectBytes; offset += kChunk) {
            corvel::MEMHANDLE chunk = 0;
            if (corvel::ReadObject(db, 1, offset, kChunk, &chunk) != 0) {
                state.SkipWithError("ReadObject failed");
                return;
            }
            // Adding the chunk's last byte makes each read's data used; the handle is unlocked
            // before it is freed.
            sum += static_cast<const std::uint8_t*>(corvel::LockMemHandle(chunk))[kChunk - 1];
            corvel::UnlockMemHandle(chunk);
            corvel::FreeMemHandle(chunk);
        }
        benchmark::DoNotOptimize(sum);
    }
    // The reported bytes are the iterations times the whole object, so the output shows a
    // throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kObjectBytes);
    corvel::CloseDatabase(db);
}

void BM_ReadPlainFileInChunks(benchmark::State& state) {
    const ObjectData& d = Data();
    std::vector<std::uint8_t> chunk(kChunk);
    for (auto _ : state) {
        std::FILE* f = std::fopen(d.plainFile.c_str(), "rb");
        std::uint64_t sum = 0;
        while (std::fread(chunk.data(), 1, kChunk, f) == kChunk) sum += chunk[kChunk - 1];
        std::fclose(f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kObjectBytes);
}

// Both benchmarks read the same bytes, each for at least two seconds, and report in milliseconds.
BENCHMARK(BM_ReadPlainFileInChunks)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadObjectInChunks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
