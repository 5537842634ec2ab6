// The formula language: compiling, decompiling and computing (docs/formula.md).
#pragma once

#include <cstddef>
#include <cstdint>

#include "corvel/types.h"

namespace corvel {

// Compiles `source` (sourceLength bytes) into a memory handle holding the
// compiled bytes (`formulaLength` of them). On a syntax error returns the
// error's status (ERR_FORMULA_...), also stored in *compileError, with the
// byte offset and length of the offending text. Outputs other than `formula`
// may be nullptr.
STATUS CompileFormula(const char* source, std::uint16_t sourceLength, FORMULAHANDLE* formula,
                      std::uint16_t* formulaLength, STATUS* compileError, std::uint16_t* errorOffset,
                      std::uint16_t* errorLength);

// Canonical source text of compiled bytes, in a new memory handle (not
// terminated; `textLength` bytes). Compiling that text gives the same bytes.
STATUS DecompileFormula(const void* formula, std::uint32_t formulaLength, MEMHANDLE* text, std::uint16_t* textLength);

// A computation context over a copy of compiled bytes. `flags` is reserved (0).
STATUS StartFormulaCompute(std::uint32_t flags, const void* formula, std::uint32_t formulaLength,
                           COMPUTEHANDLE* context);
// Computes on an open note (0: no note, every item is empty). The result is a
// new memory handle holding a value in the item layout: 16-bit type word
// (0x0500, 0x0501, 0x0300, 0x0301, 0x0400 or 0x0401), then the value.
STATUS ComputeFormula(COMPUTEHANDLE context, NOTEHANDLE note, MEMHANDLE* result, std::uint32_t* resultLength);
// Computes as a selection: *matches true when the result is true.
STATUS ComputeSelection(COMPUTEHANDLE context, NOTEHANDLE note, bool* matches);
STATUS StopFormulaCompute(COMPUTEHANDLE context);

}  // namespace corvel
