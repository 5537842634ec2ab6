// Computing on open notes: the part of the formula API that reads the store.

#include "core/memory.h"
#include "corvel/formula.h"
#include "corvel/status.h"
#include "formula/formula_engine.h"

namespace corvel {
namespace {

// The computation and the note it runs on (nullptr for note 0, no note).
STATUS Prepare(COMPUTEHANDLE context, NOTEHANDLE note, detail::FormulaComputation** computation,
               const detail::FormulaNoteSource** source) {
    *computation = detail::FindFormulaComputation(context);
    // The computation is looked up first, so a bad context is reported even when the note is also
    // bad.
    if (!*computation) return ERR_INVALID_HANDLE;
    *source = note ? detail::NoteSourceForHandle(note) : nullptr;
    // Note 0 is accepted and leaves source null, so a formula can run without a note; a non-zero
    // note that does not resolve is reported as an invalid handle.
    return note && !*source ? ERR_INVALID_HANDLE : 0;
}

}  // namespace

STATUS ComputeFormula(COMPUTEHANDLE context, NOTEHANDLE note, MEMHANDLE* result, std::uint32_t* resultLength) {
    // Outputs are cleared up front, so every failure after the null check leaves *result at 0 and
    // *resultLength, when given, at 0.
    if (resultLength) *resultLength = 0;
    if (!result) return ERR_BAD_ARGUMENT;
    *result = 0;
    detail::FormulaComputation* computation = nullptr;
    const detail::FormulaNoteSource* source = nullptr;
    std::vector<std::uint8_t> value;
    if (STATUS status = Prepare(context, note, &computation, &source)) return status;
    if (STATUS status = computation->Compute(source, &value)) return status;
    // The value is copied into a new memory handle that is not owned, so the caller frees it with
    // FreeMemHandle and a forgotten one shows in the leak report.
    if (STATUS status = detail::AllocHandleWith(value.data(), value.size(), "ComputeFormula", result)) return status;
    if (resultLength) *resultLength = static_cast<std::uint32_t>(value.size());
    return 0;
}

STATUS ComputeSelection(COMPUTEHANDLE context, NOTEHANDLE note, bool* matches) {
    if (!matches) return ERR_BAD_ARGUMENT;
    *matches = false;
    detail::FormulaComputation* computation = nullptr;
    const detail::FormulaNoteSource* source = nullptr;
    if (STATUS status = Prepare(context, note, &computation, &source)) return status;
    // *matches stays false when preparation or evaluation fails.
    return computation->Select(source, matches);
}

}  // namespace corvel
