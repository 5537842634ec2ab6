// The texts that note labels are made of: items read as text, formula
// results as text, failures folded into "???: status text". Labels are kept
// in UTF-8, so every text taken from a store is converted (VarsetToUtf8).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/strings.h"
#include "context/store_context.h"
#include "corvel/types.h"

namespace delvane {

// The text of an item (a list joined with ";"), in the stores' character
// set; empty when the item is absent or holds no text.
std::string NoteItemText(corvel::NOTEHANDLE note, const char* name);
std::string SummaryItemText(const corvel::ITEM_TABLE* summary, const char* name);

// `context` computed on `note`, as label text: a number or time-date (the
// first of a list) in its text form, a text as it is (a list joined with
// ";"), any other type "??? (not text)". A text with the character 0x7F is
// shown with the engine's display conversion.
corvel::STATUS ComputeFormulaText(corvel::COMPUTEHANDLE context, corvel::NOTEHANDLE note, std::string* text);

// A compiled formula in a memory handle, started as a computation.
corvel::STATUS StartFormulaFromHandle(corvel::FORMULAHANDLE formula, corvel::COMPUTEHANDLE* context);

// The start of a note's label: the note ID in hexadecimal with the
// "NoteID" option, followed by ": " when "Title" is on too.
std::string NoteIdLabelPrefix(const NoteOptions& options, corvel::NOTEID id);
// A note ID as the key that finds its node again.
std::vector<std::uint8_t> NoteIdKey(corvel::NOTEID id);

// "???: status text" for a label whose computation failed.
std::string FailedLabel(corvel::STATUS status);

}  // namespace delvane
