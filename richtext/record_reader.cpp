/*
 * Reads the fields of one record that come after its header, and writes each one through the
 * shared CInfoWriter together with its byte range. Two cursors start at the record's first byte:
 * cursor_ moves past the header and then through the fields, while lookahead_ stays put for offset
 * reads and for ReaderAt. Every read is measured against end_, which is the smaller of the claimed
 * length and the bytes actually present. A fixed field past end_ writes nothing, and a variable
 * part is cut to fit, with a message saying how much more it wanted.
 */
#include "richtext/record_reader.h"

#include <algorithm>
#include <string_view>

#include "nodes/value_layouts.h"

namespace delvane {

RecordReader::RecordReader(CInfoWriter& writer, ByteCursor record, std::uint32_t length, std::size_t headerSize)
    : writer_(writer), cursor_(record), lookahead_(record), end_(std::min<std::size_t>(length, record.Size())) {
    // Positions stay counted from the record's first byte, so Consumed() includes the header. A
    // headerSize at or past end_ makes every later fixed read fail.
    cursor_.Skip(headerSize);
}

void RecordReader::Word(const char* name) {
    if (const auto value = Take<std::uint16_t>()) writer_.AddWordField(name, *value);
}

void RecordReader::Bool(const char* name) {
    if (const auto value = Take<std::uint16_t>()) writer_.AddBoolField(name, *value != 0);
}

void RecordReader::Dword(const char* name) {
    if (const auto value = Take<std::uint32_t>()) writer_.AddDwordField(name, *value);
}

void RecordReader::Unsigned(const char* name) {
    if (const auto value = Take<std::uint32_t>()) writer_.AddUnsignedField(name, *value);
}

void RecordReader::Colour(const char* name) {
    if (const auto value = Take<std::uint16_t>()) writer_.AddColourField(name, *value);
}

void RecordReader::ColourValue(const char* name) {
    if (const auto value = Take<delvane::ColourValue>()) writer_.AddColourValueField(name, *value);
}

void RecordReader::Rgb(const char* name) {
    if (const auto value = Take<std::uint32_t>()) writer_.AddRgbField(name, *value);
}

void RecordReader::RectSize(const char* name, bool inTwips) {
    if (const auto value = Take<delvane::RectSize>()) writer_.AddRectSizeField(name, *value, inTwips);
}

void RecordReader::Twips(const char* name) { Measure<std::uint16_t>(name, kStrUnitTwips); }

void RecordReader::FontId(const char* name) {
    if (const auto value = Take<delvane::FontId>()) writer_.AddFontIdField(name, *value);
}

void RecordReader::TimeDate(const char* name) {
    if (const auto value = Take<corvel::TIMEDATE>()) writer_.AddTimeDateField(name, *value);
}

void RecordReader::Number(const char* name) {
    if (const auto value = Take<double>()) writer_.AddNumberField(name, *value);
}

void RecordReader::NoteLink(const char* name) {
    if (const auto value = Take<delvane::NoteLink>()) writer_.AddNoteLinkField(name, *value);
}

void RecordReader::FixedText(const char* name, std::size_t size) {
    const std::span<const std::uint8_t> bytes = cursor_.TakeBytes(size);
    // The cursor has already moved by size at this point. A field that does not fit therefore
    // still counts as consumed, and nothing is written for it.
    if (cursor_.Position() > end_) return;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // find returns npos when there is no NUL, and min then keeps all size bytes. For the five
    // bytes a, b, NUL, c, d the text is "ab", and the written range starts at the field's offset
    // with length 2, so the padding is left out of the range.
    const std::string_view terminated = text.substr(0, std::min(text.find('\0'), text.size()));
    writer_.At({cursor_.LastRange().offset, terminated.size()}).AddStringField(name, terminated);
}

void RecordReader::SpareBytes(const char* name, std::size_t size) {
    const std::span<const std::uint8_t> bytes = cursor_.TakeBytes(size);
    if (cursor_.Position() > end_) return;
    writer_.At(cursor_.LastRange()).AddSpareBytesField(name, bytes.data(), bytes.size());
}

void RecordReader::Guid(const char* name) {
    // The whole GUID is checked before any part is read, so its four parts appear together or not
    // at all. When it does not fit, the 16 bytes are still skipped so that later fields keep their
    // offsets.
    if (Consumed() + 16 > end_) {
        cursor_.Skip(16);
        return;
    }
    writer_.BeginField(name);
    Dword("data1");
    Word("data2");
    Word("data3");
    const std::span<const std::uint8_t> data4 = cursor_.TakeBytes(8);
    // data4 is written as one field of eight hex bytes separated by spaces, under the range of
    // those eight bytes. The check above guarantees that all eight are present.
    writer_.At(cursor_.LastRange()).BeginField("data4");
    for (std::size_t i = 0; i < data4.size(); ++i) {
        if (i > 0) writer_.Space();
        writer_.WriteHexByte(data4[i]);
    }
    writer_.EndField();
    writer_.EndField();
}

std::span<const std::uint8_t> RecordReader::TakeBytes(std::size_t wanted) {
    const std::size_t available = Available();
    std::size_t count = wanted;
    // kRest is SIZE_MAX, so it must be tested before the size check. Otherwise every read of the
    // rest of the record would report a shortfall.
    if (wanted == kRest) {
        count = available;
    } else if (wanted > available) {
        // Example: wanting 10 bytes with 4 left reports 6 more and returns the 4 bytes that are
        // there.
        ReportWantsTooMuch(wanted, available);
        count = available;
    }
    return cursor_.TakeBytes(count);
}

void RecordReader::ReportWantsTooMuch(std::size_t wanted, std::size_t available) {
    writer_.EndLine();
    // The excess is clamped to INT32_MAX because the message takes an int, and a saturated request
    // from Entries would overflow it.
    writer_.CommentRes(kStrRecordWantsTooMuch, static_cast<int>(std::min<std::size_t>(wanted - available, INT32_MAX)));
}

std::size_t RecordReader::Entries(std::size_t count, std::size_t size) {
    const std::size_t available = Available();
    // A zero entry size can never run out, so every claimed entry is granted and the division by
    // zero is avoided.
    const std::size_t whole = size != 0 ? available / size : count;
    if (whole >= count) return count;
    // The wanted total saturates at SIZE_MAX instead of wrapping. Example: 5 entries of 8 bytes
    // with 20 bytes available gives whole = 2, reports 20 bytes more, and returns 2.
    ReportWantsTooMuch(count > SIZE_MAX / size ? SIZE_MAX : count * size, available);
    return whole;
}

RecordReader RecordReader::ReaderAt(std::size_t offset) const {
    RecordReader reader(*this);
    // The offset counts from the record's first byte, not from the end of the header or from the
    // current field. The copy shares writer_ and end_, and this reader's own cursor does not move.
    reader.cursor_ = lookahead_;
    reader.cursor_.Skip(offset);
    return reader;
}

void RecordReader::String(const char* name, std::size_t wanted) {
    const std::span<const std::uint8_t> bytes = TakeBytes(wanted);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The field is written even when TakeBytes returns nothing; it then appears as an empty quoted
    // text.
    writer_.At(cursor_.LastRange()).AddStringField(name, text, kDoubleQuotes);
}

void RecordReader::Formula(const char* name, std::size_t wanted) {
    const std::span<const std::uint8_t> bytes = TakeBytes(wanted);
    writer_.At(cursor_.LastRange()).AddFormulaField(name, bytes.data(), bytes.size());
}

void RecordReader::Uninterpreted(const char* name, std::size_t wanted) {
    const std::span<const std::uint8_t> bytes = TakeBytes(wanted);
    writer_.At(cursor_.LastRange()).AddUninterpretedField(name, bytes.data(), bytes.size());
}

void RecordReader::TextOrFormula(const char* name, bool isFormula, std::size_t wanted) {
    if (isFormula) {
        Formula(name, wanted);
    } else {
        String(name, wanted);
    }
}

void RecordReader::TextList(const char* name) {
    // Clamping start to end_ keeps the subspan inside the buffer when earlier reads have carried
    // the cursor past the end; the list is then empty. The base offset is moved back by however
    // far the cursor stands past start, so the list's offsets line up with the record's.
    const std::size_t start = std::min(cursor_.Position(), end_);
    ByteCursor list(cursor_.Bytes().subspan(start, end_ - start), cursor_.Offset() - (cursor_.Position() - start));
    writer_.At({list.Offset(), list.Size()}).AddTextListField(name, list);
    if (list.Overran()) ReportWantsTooMuch(list.Needed(), list.Size());
    // The skip is capped at what remains, so a list that overran leaves the cursor at end_ and not
    // beyond it.
    cursor_.Skip(std::min(list.Position(), Available()));
}

std::uint8_t RecordReader::U8At(std::size_t offset) {
    // The offset counts from the record's first byte. A value that would end after end_ reads as
    // 0, which callers cannot tell apart from a stored zero.
    return offset + sizeof(std::uint8_t) <= end_ ? lookahead_.At<std::uint8_t>(offset) : 0;
}

std::uint16_t RecordReader::U16At(std::size_t offset) {
    return offset + sizeof(std::uint16_t) <= end_ ? lookahead_.U16At(offset) : 0;
}

std::uint32_t RecordReader::U32At(std::size_t offset) {
    return offset + sizeof(std::uint32_t) <= end_ ? lookahead_.U32At(offset) : 0;
}

}  // namespace delvane
