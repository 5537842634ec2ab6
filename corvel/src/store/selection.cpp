// Selection formulas in searches: the formula reads the note's summary
// items, class and times from the rows the search has already read.
#include "core/bytes.h"
#include "core/memory.h"
#include "core/text_util.h"
#include "corvel/status.h"
#include "formula/formula_engine.h"
#include "store/search_internal.h"

namespace corvel::detail {
namespace {

class SummarySource final : public FormulaNoteSource {
public:
    explicit SummarySource(const SearchNote& note) : note_(note) {}

    bool FindItem(std::string_view name, std::uint16_t* type, const std::uint8_t** value,
                  std::uint32_t* length) const override {
        for (const SummaryEntry& e : *note_.summary) {
            if (!EqualsNoCase(e.name, name)) continue;
            *type = ReadU16(e.value);
            *value = e.value + 2;
            *length = static_cast<std::uint32_t>(e.length - 2);
            return true;
        }
        return false;
    }
    std::uint16_t NoteClass() const override { return note_.row.noteClass; }
    NOTEID NoteId() const override { return note_.row.id; }
    TIMEDATE Created() const override { return note_.row.unid.Note; }
    TIMEDATE Modified() const override { return note_.row.modified; }

private:
    const SearchNote& note_;
};

class FormulaFilter final : public SelectionFilter {
public:
    explicit FormulaFilter(std::unique_ptr<FormulaComputation> computation) : computation_(std::move(computation)) {}
    // An evaluation error stops the search with its status, so that a formula
    // that cannot work on these notes is reported rather than matching nothing.
    STATUS Matches(const SearchNote& note, bool* matches) override {
        SummarySource source(note);
        return computation_->Select(&source, matches);
    }

private:
    std::unique_ptr<FormulaComputation> computation_;
};

}  // namespace

STATUS MakeSelectionFilter(FORMULAHANDLE formula, std::unique_ptr<SelectionFilter>* filter) {
    const std::vector<std::uint8_t>* bytes = HandleBytes(formula);
    if (!bytes) return ERR_INVALID_HANDLE;
    std::unique_ptr<FormulaComputation> computation;
    if (STATUS s = FormulaComputation::Create(bytes->data(), static_cast<std::uint32_t>(bytes->size()), &computation))
        return s;
    *filter = std::make_unique<FormulaFilter>(std::move(computation));
    return 0;
}

}  // namespace corvel::detail
