// The store builder's JSON reader: the input is a store description, built
// into a store inside a folder of the target's own (removed at exit).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "corvel/library.h"
#include "vdb.h"

namespace {

namespace fs = std::filesystem;

fs::path& Scratch() {
    static fs::path scratch;
    return scratch;
}

void RemoveScratch() {
    std::error_code ignored;
    fs::remove_all(Scratch(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    std::string pattern = (fs::temp_directory_path() / "delvane-fuzz-vdb-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    Scratch() = pattern;
    std::atexit(RemoveScratch);
    return corvel::InitClientLibrary();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path description = Scratch() / "store.json";
    {
        std::ofstream out(description, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    vdb::Problem problem;
    vdb::BuildStore(description.string(), (Scratch() / "store.vdb").string(), &problem);
    return 0;
}
