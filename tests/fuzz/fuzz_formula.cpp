// The formula compiler and decompiler. The first byte chooses: even, the
// rest is source text, compiled, and when it compiles, decompiled and
// compiled again, which must give the same bytes; odd, the rest is taken as
// compiled bytes and decompiled.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "corvel/formula.h"
#include "corvel/library.h"

namespace {

using namespace corvel;

// The compiled bytes of `source`; false when it does not compile.
bool Compile(const char* source, std::size_t length, std::vector<std::uint8_t>& code) {
    if (length > UINT16_MAX) return false;
    FORMULAHANDLE handle = 0;
    std::uint16_t codeLength = 0;
    if (CompileFormula(source, static_cast<std::uint16_t>(length), &handle, &codeLength, nullptr, nullptr, nullptr) !=
        0)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(LockMemHandle(handle));
    code.assign(bytes, bytes + codeLength);
    UnlockMemHandle(handle);
    FreeMemHandle(handle);
    return true;
}

// The text of compiled bytes; false when they do not decompile.
bool Decompile(const std::uint8_t* code, std::size_t length, std::vector<char>& text) {
    MEMHANDLE handle = 0;
    std::uint16_t textLength = 0;
    if (DecompileFormula(code, static_cast<std::uint32_t>(length), &handle, &textLength) != 0) return false;
    const auto* chars = static_cast<const char*>(LockMemHandle(handle));
    text.assign(chars, chars + textLength);
    UnlockMemHandle(handle);
    FreeMemHandle(handle);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) { return InitClientLibrary(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t* rest = data + 1;
    const std::size_t restSize = size - 1;
    std::vector<char> text;
    if (data[0] % 2 != 0) {
        Decompile(rest, restSize, text);
        return 0;
    }
    std::vector<std::uint8_t> code;
    if (!Compile(reinterpret_cast<const char*>(rest), restSize, code)) return 0;
    std::vector<std::uint8_t> again;
    if (!Decompile(code.data(), code.size(), text) || !Compile(text.data(), text.size(), again) || again != code)
        std::abort();  // compile, decompile and compile again must give the same bytes
    return 0;
}
