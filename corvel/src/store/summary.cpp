// Summary buffers: the ITEM_TABLE layout searches hand to their callbacks.
#include <cstring>

#include "core/bytes.h"
#include "core/text_util.h"
#include "corvel/database.h"
#include "corvel/note.h"
#include "store/db_internal.h"

namespace corvel {
namespace detail {
namespace {

// Calls f(name, value, valueLength) per item while it returns true; stops at
// the first item that does not fit inside the buffer's own length.
template <typename F>
void ForEachSummaryItem(const ITEM_TABLE* summary, F&& f) {
    if (!summary) return;
    const auto* base = reinterpret_cast<const std::uint8_t*>(summary);
    std::size_t total = summary->Length;
    std::size_t count = summary->Items;
    // The header and the 4-byte length pairs must fit within Length. With 8 bytes after the
    // header, 3 items fail because 8 / 4 = 2, and nothing is visited.
    if (total < sizeof(ITEM_TABLE) || (total - sizeof(ITEM_TABLE)) / 4 < count) return;
    std::size_t offset = sizeof(ITEM_TABLE) + 4 * count;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t nameLength = ReadU16(base + sizeof(ITEM_TABLE) + 4 * i);
        std::size_t valueLength = ReadU16(base + sizeof(ITEM_TABLE) + 4 * i + 2);
        // Comparing against total minus offset keeps the test within range, since every step keeps
        // offset at or below total.
        if (nameLength + valueLength > total - offset) return;
        std::string_view name(reinterpret_cast<const char*>(base + offset), nameLength);
        if (!f(name, base + offset + nameLength, valueLength)) return;
        offset += nameLength + valueLength;
    }
}

}  // namespace

// Builds the layout that ForEachSummaryItem reads: header, 4-byte length pairs, then names and
// values. Both passes apply the same skip rule, so the header's size and count match what the
// second pass writes. An entry is left out if its name or value exceeds 0xFFFF bytes, or if it
// would push the total past 0xFFFF.
void BuildSummary(const std::vector<SummaryEntry>& entries, std::vector<std::uint8_t>* buffer) {
    constexpr std::size_t kMax = 0xFFFF;
    std::size_t count = 0, size = sizeof(ITEM_TABLE);
    for (const auto& e : entries) {
        std::size_t need = 4 + e.name.size() + e.length;
        if (e.name.size() > 0xFFFF || e.length > 0xFFFF || size + need > kMax) continue;
        size += need;
        ++count;
    }
    // The buffer is sized and zeroed before anything is written into it.
    buffer->assign(size, 0);
    std::uint8_t* p = buffer->data();
    WriteU16(p, size);
    WriteU16(p + 2, count);
    // pair walks the length pairs, data walks the name and value bytes, and used repeats the first
    // pass's size check.
    std::size_t pair = sizeof(ITEM_TABLE), data = sizeof(ITEM_TABLE) + 4 * count, used = sizeof(ITEM_TABLE);
    for (const auto& e : entries) {
        std::size_t need = 4 + e.name.size() + e.length;
        if (e.name.size() > 0xFFFF || e.length > 0xFFFF || used + need > kMax) continue;
        used += need;
        WriteU16(p + pair, e.name.size());
        WriteU16(p + pair + 2, e.length);
        pair += 4;
        std::memcpy(p + data, e.name.data(), e.name.size());
        data += e.name.size();
        // Empty values skip the copy, so their pointer is never read.
        if (e.length) std::memcpy(p + data, e.value, e.length);
        data += e.length;
    }
}

}  // namespace detail

// Returns the first item whose name matches without case; later duplicates are not reached.
bool FindSummaryValue(const ITEM_TABLE* summary, const char* name, std::uint16_t* type, const std::uint8_t** value,
                      std::uint16_t* valueLength) {
    if (!name) return false;
    bool found = false;
    detail::ForEachSummaryItem(summary, [&](std::string_view itemName, const std::uint8_t* v, std::size_t length) {
        if (!detail::EqualsNoCase(itemName, name)) return true;
        // An empty value (no type word) is found, with type 0.
        if (type) *type = length >= 2 ? detail::ReadU16(v) : 0;
        if (value) *value = length >= 2 ? v + 2 : v;
        if (valueLength) *valueLength = static_cast<std::uint16_t>(length >= 2 ? length - 2 : 0);
        found = true;
        return false;
    });
    return found;
}

bool GetSummaryValueText(const ITEM_TABLE* summary, const char* name, char* buffer, std::size_t bufferSize) {
    std::uint16_t type = 0, length = 0;
    const std::uint8_t* value = nullptr;
    // The buffer is emptied first, so a missing item leaves an empty string.
    if (buffer && bufferSize) buffer[0] = '\0';
    if (!FindSummaryValue(summary, name, &type, &value, &length)) return false;
    if (!buffer || bufferSize == 0) return true;
    // Sizes above 0xFFFF are capped to fit the 16-bit size the conversion takes, and list entries
    // are joined with ';'.
    auto size = static_cast<std::uint16_t>(bufferSize > 0xFFFF ? 0xFFFF : bufferSize);
    ItemValueToText(type, value, length, buffer, size, ';');
    return true;
}

}  // namespace corvel
