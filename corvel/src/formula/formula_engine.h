// The formula engine's internal entry points, for the rest of the engine
// (searches, note titles) and for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "corvel/types.h"
#include "formula/note_source.h"

namespace corvel::detail {

class Evaluator;

// A compiled formula checked and decoded once, then run on any number of
// notes. One computation must not run on two threads at once.
class FormulaComputation {
public:
    // Keeps what it needs of `code`, which the caller may free afterwards.
    // ERR_FORMULA_BAD_CODE for malformed bytes.
    static STATUS Create(const void* code, std::uint32_t length, std::unique_ptr<FormulaComputation>* out);
    ~FormulaComputation();

    // The result on `note` (nullptr: no note, every item empty) in its item
    // layout, type word first. `value`'s capacity is reused.
    STATUS Compute(const FormulaNoteSource* note, std::vector<std::uint8_t>* value);
    // Whether the result on `note` is true; builds no result value.
    STATUS Select(const FormulaNoteSource* note, bool* matches);

private:
    explicit FormulaComputation(std::unique_ptr<Evaluator> evaluator);
    std::unique_ptr<Evaluator> evaluator_;
};

// The computation of a StartFormulaCompute handle; nullptr when unknown.
FormulaComputation* FindFormulaComputation(COMPUTEHANDLE context);

}  // namespace corvel::detail
