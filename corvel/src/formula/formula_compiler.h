// Source text to compiled bytes and back (docs/formula.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/types.h"
#include "formula/formula_code.h"

namespace corvel::detail {

// Where a source text went wrong: the status and the offending bytes.
struct CompileError {
    STATUS status = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
};

// Compiles UTF-8 source. Succeeds only when the canonical text of the result
// fits kMaxFormulaBytes too, so every compiled formula decompiles and
// compiles again.
STATUS CompileFormulaSource(std::string_view source, std::vector<std::uint8_t>* code, CompileError* error);

// Canonical text of decoded nodes; ERR_FORMULA_TOO_LONG beyond kMaxFormulaBytes.
STATUS DecompileFormulaTree(const FormulaTree& tree, std::string* text);

}  // namespace corvel::detail
