/*
 * Builds a typed byte buffer from a list of records: a leading 2-byte buffer type, then each
 * record as a little-endian header (type and length) followed by its body. Add opens a record, and
 * every other builder call edits the most recent one, so fields must follow their Add. Build picks
 * each record's header form and computes the length as header plus body unless Length overrode it.
 * It also pads each record to an even offset unless NoPad was set.
 */
#include "corvel/record_builder.h"

#include <algorithm>
#include <stdexcept>

namespace corvel {
namespace {

constexpr std::size_t kByteHeader = 2;
constexpr std::size_t kWordHeader = 4;
constexpr std::size_t kLongHeader = 6;
constexpr std::size_t kLargestByteLength = 0xFE;  // 0xFF would read as the word form

// Writes the low `bytes` bytes of value, least significant first; 0x1234 with 2 gives 34 12.
void Put(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// With kAuto, a type whose high byte is 0xFF gets the word form. Otherwise the byte form is used
// while header plus body fits in kLargestByteLength: a 252-byte body gives 254 and stays kByte,
// while 253 gives 255 and switches to kLong.
RecordForm Chosen(RecordForm form, std::uint16_t type, std::size_t bodySize) {
    if (form != RecordForm::kAuto) return form;
    if ((type >> 8) == 0xFF) return RecordForm::kWord;
    return kByteHeader + bodySize <= kLargestByteLength ? RecordForm::kByte : RecordForm::kLong;
}

std::size_t HeaderSize(RecordForm form) {
    switch (form) {
    case RecordForm::kByte: return kByteHeader;
    case RecordForm::kWord: return kWordHeader;
    default: return kLongHeader;
    }
}

}  // namespace

Records& Records::Add(std::uint16_t type) {
    records_.push_back({type});
    return *this;
}

Records::Record& Records::Current() {
    // Every field call needs a preceding Add; with no record open this throws std::logic_error
    // instead of creating one.
    if (records_.empty()) throw std::logic_error("Records: Add a record before its fields");
    return records_.back();
}

Records& Records::Form(RecordForm form) {
    Current().form = form;
    return *this;
}

Records& Records::Length(std::uint32_t length) {
    Current().length = length;
    return *this;
}

Records& Records::NoPad() {
    Current().pad = false;
    return *this;
}

Records& Records::U8(std::uint8_t value) {
    Current().body.push_back(value);
    return *this;
}

Records& Records::U16(std::uint16_t value) {
    Put(Current().body, value, 2);
    return *this;
}

Records& Records::U32(std::uint32_t value) {
    Put(Current().body, value, 4);
    return *this;
}

Records& Records::Data(const Bytes& bytes) {
    Bytes& body = Current().body;
    body.insert(body.end(), bytes.begin(), bytes.end());
    return *this;
}

Records& Records::Text(std::string_view text) {
    Bytes& body = Current().body;
    body.insert(body.end(), text.begin(), text.end());
    return *this;
}

Records& Records::Fixed(std::string_view text, std::size_t size) {
    Bytes& body = Current().body;
    // Keeps at most size-1 text bytes so the field always ends with at least one zero. "abc" in 3
    // gives 'a','b',0; in 6 it gives "abc" and three zeros; size 0 writes nothing.
    const std::size_t kept = std::min(text.size(), size > 0 ? size - 1 : 0);
    body.insert(body.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(kept));
    body.insert(body.end(), size - kept, 0);
    return *this;
}

Records& Records::Zeros(std::size_t count) {
    Bytes& body = Current().body;
    body.insert(body.end(), count, 0);
    return *this;
}

Bytes Records::Build() const {
    Bytes out;
    Put(out, bufferType_, 2);
    for (const Record& record : records_) {
        const RecordForm form = Chosen(record.form, record.type, record.body.size());
        const auto trueLength = static_cast<std::uint32_t>(HeaderSize(form) + record.body.size());
        // An explicit Length is written as given instead of the computed header-plus-body value.
        const std::uint32_t length = record.length.value_or(trueLength);
        switch (form) {
        case RecordForm::kByte:
            // The byte form keeps only the low byte of both type and length.
            out.push_back(static_cast<std::uint8_t>(record.type));
            out.push_back(static_cast<std::uint8_t>(length));
            break;
        case RecordForm::kWord:
            Put(out, record.type, 2);
            Put(out, length, 2);
            break;
        default:
            Put(out, record.type, 2);
            Put(out, length, 4);
            break;
        }
        out.insert(out.end(), record.body.begin(), record.body.end());
        // Records start on even offsets of the value.
        if (record.pad && out.size() % 2 != 0) out.push_back(0);
    }
    return out;
}

}  // namespace corvel
