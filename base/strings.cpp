/*
 * Looks up texts by id; an id the table lacks yields an empty text, never null.
 */
#include "base/strings.h"

#include "base/string_table.h"

namespace delvane {

const char* LoadString(StringId id) {
    const char* text = FindStringText(id);
    return text != nullptr ? text : "";
}

std::span<const StringEntry> StringTable() { return kStringTable; }

}  // namespace delvane
