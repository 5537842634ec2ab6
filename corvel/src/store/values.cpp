// Reading item values: text forms and list entries, always within the
// value's own length.
#include <cstring>
#include <string>

#include "core/bytes.h"
#include "corvel/conversions.h"
#include "corvel/note.h"
#include "corvel/status.h"

namespace corvel {
namespace {

// Appends to a bounded output, dropping what does not fit.
class Output {
public:
    // One byte is held back for the terminator that Finish writes. A size of 0 leaves no room at
    // all.
    Output(char* buffer, std::uint16_t size) : buffer_(buffer), room_(size ? size - 1 : 0) {}
    void Add(const char* p, std::size_t n) {
        // Clamping to the room left keeps length_ at most room_, so the subtraction cannot go
        // below zero and excess bytes are dropped silently.
        n = std::min<std::size_t>(n, room_ - length_);
        if (n) std::memcpy(buffer_ + length_, p, n);
        length_ += n;
    }
    void Add(char c) { Add(&c, 1); }
    // Returns the text length without the terminator. With a null buffer nothing is written.
    std::uint16_t Finish() {
        if (buffer_) buffer_[length_] = '\0';
        return static_cast<std::uint16_t>(length_);
    }

private:
    char* buffer_;
    std::size_t room_;
    std::size_t length_ = 0;
};

void AddNumber(Output& out, detail::StoredReader& value, std::size_t offset) {
    const auto d = value.At<double>(offset);
    // The read comes before the Short() check, so a value too short to hold a double adds nothing.
    if (value.Short()) return;
    char text[64];
    std::uint16_t n = 0;
    // A failed conversion adds nothing, and the other entries still print.
    if (NumberToText(d, nullptr, text, sizeof text, &n) == 0) out.Add(text, n);
}

void AddTime(Output& out, detail::StoredReader& value, std::size_t offset) {
    const auto td = value.At<TIMEDATE>(offset);
    if (value.Short()) return;
    char text[96];
    std::uint16_t n = 0;
    if (TimeDateToText(td, nullptr, text, sizeof text, &n) == 0) out.Add(text, n);
}

// Lists of numbers or times: count L at 0, range count R at 2, L entries of
// 8 bytes, then R pairs (shown as "a - b").
void AddRangeList(Output& out, detail::StoredReader value, char separator,
                  void (*add)(Output&, detail::StoredReader&, std::size_t)) {
    const std::size_t singles = value.U16At(0), pairs = value.U16At(2);
    if (value.Short()) return;
    // Counts the whole 8-byte entries after the 4-byte count header. The loop stops at whichever
    // is smaller, this or the declared total, so an overstated count is cut short; a 20-byte value
    // gives (20 - 4) / 8 = 2 entries.
    const std::size_t available = (value.Size() - 4) / 8;
    bool first = true;
    for (std::size_t i = 0; i < singles + 2 * pairs && i < available; ++i) {
        // An odd position past the singles is the high end of a pair. With 1 single, 1 pair and
        // separator ',', entries 0, 1 and 2 print as "a,lo - hi".
        bool pairEnd = i >= singles && (i - singles) % 2 == 1;
        if (!first) pairEnd ? out.Add(" - ", 3) : out.Add(separator);
        add(out, value, 4 + 8 * i);
        first = false;
    }
}

// Rich text: the text of its Text records, paragraphs separated by line
// feeds. Records open with a signature word whose high byte gives the header
// form (0: 6 bytes with a 32-bit length, 0xFF: 4 bytes with a 16-bit length,
// else 2 bytes with the length in the high byte) and start on even offsets.
void AddRichText(Output& out, const std::uint8_t* v, std::uint32_t length) {
    constexpr std::uint16_t kParagraph = 0x0081;
    constexpr std::uint16_t kText = 0xFF85;
    constexpr std::size_t kTextHeader = 8;  // header and font
    bool firstParagraph = true;
    // Each pass needs the 2-byte signature.
    for (std::size_t pos = 0; pos + 2 <= length;) {
        const std::uint16_t signature = detail::ReadU16(v + pos);
        const std::uint8_t form = static_cast<std::uint8_t>(signature >> 8);
        // In the short form the high byte is the whole record length and the low byte is the type.
        std::size_t header = 2, recordLength = form;
        std::uint16_t type = signature & 0xFF;
        if (form == 0 || form == 0xFF) {
            header = form == 0 ? 6 : 4;
            if (length - pos < header) break;
            recordLength = form == 0 ? detail::ReadU32(v + pos + 2) : detail::ReadU16(v + pos + 2);
            // In the long forms the whole word is the type, so kParagraph (high byte 0) and kText
            // (high byte 0xFF) only match there.
            type = signature;
        }
        // Besides bounding the record, this makes every record at least 2 bytes, so pos always
        // moves forward and a damaged value ends the walk.
        if (recordLength < header || recordLength > length - pos) break;
        if (type == kParagraph) {
            if (!firstParagraph) out.Add('\n');
            firstParagraph = false;
        } else if (type == kText && recordLength >= kTextHeader) {
            out.Add(reinterpret_cast<const char*>(v + pos + kTextHeader), recordLength - kTextHeader);
        }
        // Pads to an even offset. For example, a 13-byte record at 0 puts the next one at 14.
        pos += recordLength + ((pos + recordLength) & 1);
    }
}

}  // namespace

std::uint16_t ItemValueToText(std::uint16_t type, const void* value, std::uint32_t length, char* buffer,
                              std::uint16_t bufferSize, char separator) {
    Output out(buffer, bufferSize);
    // Output is built first, but nothing is written when there is no buffer to hold even the
    // terminator.
    if (!buffer || bufferSize == 0) return 0;
    const auto* v = static_cast<const std::uint8_t*>(value);
    // A null value reads as empty.
    if (!v) length = 0;
    switch (type) {
    case kTypeText: out.Add(reinterpret_cast<const char*>(v), length); break;
    case kTypeTextList: {
        std::uint16_t count = CountListEntries(v, length, false);
        for (std::uint16_t i = 0; i < count; ++i) {
            const char* text = nullptr;
            std::uint16_t n = 0;
            // The first entry that cannot be read ends the list; entries already added are kept.
            if (GetTextListEntry(v, length, false, i, &text, &n) != 0) break;
            if (i) out.Add(separator);
            out.Add(text, n);
        }
        break;
    }
    case kTypeNumber: {
        detail::StoredReader number(v, length);
        AddNumber(out, number, 0);
        break;
    }
    case kTypeTime: {
        detail::StoredReader time(v, length);
        AddTime(out, time, 0);
        break;
    }
    case kTypeNumberRange: AddRangeList(out, detail::StoredReader(v, length), separator, AddNumber); break;
    case kTypeTimeRange: AddRangeList(out, detail::StoredReader(v, length), separator, AddTime); break;
    case kTypeUserId:
        // Drops the 8 trailing licence bytes that MakeUserIdValue appends after the name.
        if (length >= 8) out.Add(reinterpret_cast<const char*>(v), length - 8);
        break;
    case kTypeComposite: AddRichText(out, v, length); break;
    // Unknown types give an empty string.
    default: break;
    }
    return out.Finish();
}

STATUS GetTextListEntry(const void* list, std::uint32_t length, bool hasPrefix, std::uint16_t index, const char** text,
                        std::uint16_t* textLength) {
    if (!list || !text || !textLength) return ERR_BAD_ARGUMENT;
    const auto* p = static_cast<const std::uint8_t*>(list);
    if (hasPrefix) {
        // With a prefix, two leading bytes are skipped before the count.
        if (length < 2) return ERR_BAD_VALUE;
        p += 2;
        length -= 2;
    }
    if (length < 2) return ERR_BAD_VALUE;
    std::uint32_t count = detail::ReadU16(p);
    // The index is tested before the length table, so an out-of-range index reports not-found even
    // on a damaged value.
    if (index >= count) return ERR_ITEM_NOT_FOUND;
    if ((length - 2) / 2 < count) return ERR_BAD_VALUE;
    // Kept in 64 bits so that summing up to 65535 lengths cannot wrap. With lengths {2, 1}, index
    // 1 starts at 2 + 4 + 2 = 8.
    std::uint64_t offset = 2 + 2ull * count;
    for (std::uint32_t i = 0; i < index; ++i) offset += detail::ReadU16(p + 2 + 2 * i);
    std::uint16_t n = detail::ReadU16(p + 2 + 2 * index);
    // The returned text points into the caller's value and has no terminator.
    if (offset + n > length) return ERR_BAD_VALUE;
    *text = reinterpret_cast<const char*>(p + offset);
    *textLength = n;
    return 0;
}

std::uint16_t CountListEntries(const void* list, std::uint32_t length, bool hasPrefix) {
    if (!list) return 0;
    const auto* p = static_cast<const std::uint8_t*>(list);
    if (hasPrefix) {
        if (length < 2) return 0;
        p += 2;
        length -= 2;
    }
    // The stored count is returned without checking that the entries it claims are present.
    return length < 2 ? 0 : detail::ReadU16(p);
}

}  // namespace corvel
