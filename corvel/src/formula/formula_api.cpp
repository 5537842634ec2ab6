// Compiling, decompiling and the computation handles of the public API.
// ComputeFormula and ComputeSelection live in compute_api.cpp, since they
// need the store's open notes.

#include <mutex>
#include <string>

#include "core/memory.h"
#include "core/registry.h"
#include "corvel/formula.h"
#include "corvel/status.h"
#include "formula/formula_compiler.h"
#include "formula/formula_engine.h"
#include "formula/formula_eval.h"

namespace corvel {
namespace detail {
namespace {

// All live computations, keyed by COMPUTEHANDLE; the mutex guards both the registry's map and its
// handle counter.
struct Computations {
    std::mutex mutex;
    Registry<FormulaComputation> registry;
};

Computations& AllComputations() {
    static Computations computations;
    return computations;
}

}  // namespace

// Decodes the compiled bytes into a tree and builds an evaluator from it before allocating the
// computation, so *out is untouched on any failure.
STATUS FormulaComputation::Create(const void* code, std::uint32_t length, std::unique_ptr<FormulaComputation>* out) {
    FormulaTree tree;
    std::unique_ptr<Evaluator> evaluator;
    if (STATUS status = DecodeFormula(code, length, &tree)) return status;
    if (STATUS status = Evaluator::Create(tree, &evaluator)) return status;
    out->reset(new FormulaComputation(std::move(evaluator)));
    return 0;
}

FormulaComputation::FormulaComputation(std::unique_ptr<Evaluator> evaluator) : evaluator_(std::move(evaluator)) {}

FormulaComputation::~FormulaComputation() = default;

STATUS FormulaComputation::Compute(const FormulaNoteSource* note, std::vector<std::uint8_t>* value) {
    Value result;
    if (STATUS status = evaluator_->Run(note, &result)) return status;
    // The evaluator's result is serialised into item-value bytes for the caller.
    return evaluator_->WriteItemValue(result, value);
}

STATUS FormulaComputation::Select(const FormulaNoteSource* note, bool* matches) {
    Value result;
    if (STATUS status = evaluator_->Run(note, &result)) return status;
    *matches = evaluator_->IsTrue(result);
    return 0;
}

FormulaComputation* FindFormulaComputation(COMPUTEHANDLE context) {
    Computations& all = AllComputations();
    std::lock_guard lock(all.mutex);
    // Only the lookup is under the lock and callers keep using the pointer afterwards, so a handle
    // must not be stopped while a computation on it is in use.
    return all.registry.Find(context);
}

}  // namespace detail

STATUS CompileFormula(const char* source, std::uint16_t sourceLength, FORMULAHANDLE* formula,
                      std::uint16_t* formulaLength, STATUS* compileError, std::uint16_t* errorOffset,
                      std::uint16_t* errorLength) {
    detail::CompileError error;
    std::vector<std::uint8_t> code;
    // Starts as ERR_BAD_ARGUMENT so that a null formula pointer, or a null source with a non-zero
    // length, falls through to the error return without compiling.
    STATUS status = ERR_BAD_ARGUMENT;
    if (formula) *formula = 0;
    // A null source is accepted only with length 0 and compiles as empty text.
    if (formula && (source || !sourceLength))
        status = detail::CompileFormulaSource(std::string_view(source, source ? sourceLength : 0), &code, &error);
    // The error details are written whether or not compilation ran; when it did not, they keep
    // CompileError's default values.
    if (compileError) *compileError = error.status;
    if (errorOffset) *errorOffset = static_cast<std::uint16_t>(error.offset);
    if (errorLength) *errorLength = static_cast<std::uint16_t>(error.length);
    if (formulaLength) *formulaLength = 0;
    // On failure *formula and *formulaLength stay 0.
    if (status) return status;
    if (STATUS alloc = detail::AllocHandleWith(code.data(), code.size(), "CompileFormula", formula)) return alloc;
    if (formulaLength) *formulaLength = static_cast<std::uint16_t>(code.size());
    return 0;
}

STATUS DecompileFormula(const void* formula, std::uint32_t formulaLength, MEMHANDLE* text, std::uint16_t* textLength) {
    if (textLength) *textLength = 0;
    if (!text) return ERR_BAD_ARGUMENT;
    *text = 0;
    detail::FormulaTree tree;
    std::string canonical;
    if (STATUS status = detail::DecodeFormula(formula, formulaLength, &tree)) return status;
    // Goes from bytes to tree to canonical text, so the text follows the compiled form rather than
    // the source as first written.
    if (STATUS status = detail::DecompileFormulaTree(tree, &canonical)) return status;
    if (STATUS status = detail::AllocHandleWith(canonical.data(), canonical.size(), "DecompileFormula", text))
        return status;
    if (textLength) *textLength = static_cast<std::uint16_t>(canonical.size());
    return 0;
}

// The first parameter is unused. The computation is fully built before the lock is taken, so the
// lock is not held during decoding and a malformed formula never reaches the registry.
STATUS StartFormulaCompute(std::uint32_t, const void* formula, std::uint32_t formulaLength, COMPUTEHANDLE* context) {
    if (!context) return ERR_BAD_ARGUMENT;
    *context = 0;
    std::unique_ptr<detail::FormulaComputation> computation;
    if (STATUS status = detail::FormulaComputation::Create(formula, formulaLength, &computation)) return status;
    detail::Computations& all = detail::AllComputations();
    std::lock_guard lock(all.mutex);
    *context = all.registry.Add(std::move(computation));
    return 0;
}

STATUS StopFormulaCompute(COMPUTEHANDLE context) {
    detail::Computations& all = detail::AllComputations();
    std::lock_guard lock(all.mutex);
    // A handle that was already stopped, or never issued, gives ERR_INVALID_HANDLE; numbers are
    // not reused, so a stale handle cannot reach a newer computation.
    return all.registry.Remove(context) ? 0 : ERR_INVALID_HANDLE;
}

}  // namespace corvel
