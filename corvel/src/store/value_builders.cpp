/*
 * Builds stored item values as byte strings: a 16-bit type word from Typed comes first, then a
 * body laid out for that type. Counted forms put their 16-bit counts first and their entries
 * after. Numbers, times and identifiers are copied in with AppendRaw. The reading code walks these
 * same layouts, and AddNote reads the type word back as the first byte plus the second shifted
 * left by 8.
 */
#include "corvel/value_builders.h"

#include "core/bytes.h"

namespace corvel {
namespace {

using detail::AppendRaw;

// Every builder starts from this buffer, which holds only the type word.
Bytes Typed(std::uint16_t type) {
    Bytes b;
    detail::AppendU16(b, type);
    return b;
}

}  // namespace

// No length or terminator is stored, so the text runs to the end of the value.
Bytes MakeTextValue(std::string_view text) {
    Bytes b = Typed(kTypeText);
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

// Layout is the entry count, then every entry's length, then the texts back to back. For example,
// {"ab", "c"} gives count 2, lengths 2 and 1, then "abc".
Bytes MakeTextListValue(const std::vector<std::string>& entries) {
    Bytes b = Typed(kTypeTextList);
    detail::AppendU16(b, entries.size());
    for (const auto& e : entries) detail::AppendU16(b, e.size());
    for (const auto& e : entries) b.insert(b.end(), e.begin(), e.end());
    return b;
}

Bytes MakeNumberValue(double number) {
    Bytes b = Typed(kTypeNumber);
    AppendRaw(b, number);
    return b;
}

// Both counts come before any entry. The singles follow, then each range as its low end and then
// its high end, each 8 bytes wide, which matches the reader's stride.
Bytes MakeNumberRangeValue(const std::vector<double>& numbers, const std::vector<std::pair<double, double>>& ranges) {
    Bytes b = Typed(kTypeNumberRange);
    detail::AppendU16(b, numbers.size());
    detail::AppendU16(b, ranges.size());
    for (double d : numbers) AppendRaw(b, d);
    for (const auto& [lo, hi] : ranges) {
        AppendRaw(b, lo);
        AppendRaw(b, hi);
    }
    return b;
}

Bytes MakeTimeValue(const TIMEDATE& td) {
    Bytes b = Typed(kTypeTime);
    AppendRaw(b, td);
    return b;
}

Bytes MakeTimeRangeValue(const std::vector<TIMEDATE>& times, const std::vector<std::pair<TIMEDATE, TIMEDATE>>& ranges) {
    Bytes b = Typed(kTypeTimeRange);
    detail::AppendU16(b, times.size());
    detail::AppendU16(b, ranges.size());
    for (const auto& t : times) AppendRaw(b, t);
    for (const auto& [lo, hi] : ranges) {
        AppendRaw(b, lo);
        AppendRaw(b, hi);
    }
    return b;
}

// The name carries no length; readers take everything except the last 8 bytes as the name.
Bytes MakeUserIdValue(std::string_view name, const std::uint8_t licence[8]) {
    Bytes b = Typed(kTypeUserId);
    b.insert(b.end(), name.begin(), name.end());
    b.insert(b.end(), licence, licence + 8);
    return b;
}

Bytes MakeNoteRefListValue(const std::vector<UNID>& unids) {
    Bytes b = Typed(kTypeNoteRefList);
    detail::AppendU16(b, unids.size());
    for (const auto& u : unids) AppendRaw(b, u);
    return b;
}

Bytes MakeNoteLinkListValue(const std::vector<NOTELINK>& links) {
    Bytes b = Typed(kTypeNoteLinkList);
    detail::AppendU16(b, links.size());
    // The three fields are appended one after another, not copied as one block.
    for (const auto& l : links) {
        AppendRaw(b, l.ReplicaID);
        AppendRaw(b, l.View);
        AppendRaw(b, l.Note);
    }
    return b;
}

// The type is not checked against the body, which is copied unchanged after the type word.
Bytes MakeRawValue(std::uint16_t type, const Bytes& value) {
    Bytes b = Typed(type);
    b.insert(b.end(), value.begin(), value.end());
    return b;
}

}  // namespace corvel
