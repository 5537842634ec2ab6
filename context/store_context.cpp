/*
 * Compiles formulas, loads and saves the note display options in one settings section, and finds
 * the store context behind a node's document.
 */
#include "context/store_context.h"

#include "corvel/formula.h"
#include "corvel/library.h"
#include "corvel/status.h"
#include "nodes/tree_node.h"

namespace delvane {

corvel::STATUS CompiledFormula::Compile(std::string_view source, std::unique_ptr<CompiledFormula>* formula) {
    // The output is cleared first, so after any failure the caller holds no formula.
    formula->reset();
    // The engine takes the length as 16 bits, so a longer source is refused rather than passed cut
    // short.
    if (source.size() > 0xFFFF) return corvel::ERR_FORMULA_TOO_LONG;
    OwnedMemory handle;
    corvel::STATUS status = corvel::CompileFormula(source.data(), static_cast<std::uint16_t>(source.size()),
                                                   handle.Receive(), nullptr, nullptr, nullptr, nullptr);
    if (status) return status;
    // The compiled handle moves into the new object only once the engine has succeeded.
    formula->reset(new CompiledFormula(std::move(handle)));
    return 0;
}

StringId CompileFailureMessage(corvel::STATUS status) {
    const corvel::STATUS code = corvel::StatusCode(status);
    // Codes from syntax error to name expected mean the source itself is wrong, so only the status
    // text is shown, with no text of ours.
    const bool sourceError = code >= corvel::ERR_FORMULA_SYNTAX && code <= corvel::ERR_FORMULA_NAME_EXPECTED;
    return sourceError ? kStrNone : kStrCannotCompileFormula;
}

corvel::STATUS NoteOptions::Load(const SettingsReader& settings) {
    auto flag = [&](const char* key, bool fallback) { return settings.GetInt(kSection, key, fallback ? 1 : 0) != 0; };
    noteId = flag("NoteID", false);
    title = flag("Title", true);
    isDefault = flag("IsDefault", true);
    formulaDesign = flag("FormulaDesign", false);
    // Only a stored 1 selects title type 1; any other value reads as 0.
    titleType = settings.GetInt(kSection, "TitleType", 0) == 1 ? 1 : 0;
    countNotes = flag("CountNotes", true);
    openFlags = static_cast<std::uint32_t>(settings.GetInt(kSection, "OpenFlags", 0));
    sortItems = flag("SortItems", true);
    includeItemValue = flag("IncludeItemValue", false);
    showItemMod = flag("ShowItemMod", false);
    formula = settings.GetString(kSection, "Formula", "");
    // Dropped before compiling, so neither an empty formula nor a failed compile keeps the
    // compiled formula of an earlier load; the other options stay loaded and the compile status is
    // returned.
    compiledFormula.reset();
    if (formula.empty()) return 0;
    std::unique_ptr<CompiledFormula> compiled;
    corvel::STATUS status = CompiledFormula::Compile(formula, &compiled);
    compiledFormula = std::move(compiled);
    return status;
}

void NoteOptions::Save(SettingsWriter& settings) const {
    settings.PutInt(kSection, "NoteID", noteId)
        .PutInt(kSection, "Title", title)
        .PutInt(kSection, "IsDefault", isDefault)
        .PutInt(kSection, "FormulaDesign", formulaDesign)
        .PutInt(kSection, "TitleType", titleType)
        .PutInt(kSection, "CountNotes", countNotes)
        .PutInt(kSection, "OpenFlags", static_cast<long>(openFlags))
        .PutInt(kSection, "SortItems", sortItems)
        .PutInt(kSection, "IncludeItemValue", includeItemValue)
        .PutInt(kSection, "ShowItemMod", showItemMod)
        .Put(kSection, "Formula", formula);
}

// nullptr when the node's document is null or is not a StoreContext.
StoreContext* StoreContextOf(const CDocNode& node) { return dynamic_cast<StoreContext*>(node.GetDocument()); }

}  // namespace delvane
