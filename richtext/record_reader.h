// The field readers of record decoders. A reader walks one record from the
// end of its header: each field is read at the cursor and written under its
// name with its byte range. Nothing is read outside the record or outside
// its buffer, whichever ends first: a fixed field that is not there is left
// out (the record's description has said that the record is short), and a
// variable part is cut to what the record holds, with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/byte_cursor.h"
#include "base/strings.h"
#include "nodes/info_writer.h"

namespace delvane {

class RecordReader {
public:
    // All the rest of the record.
    static constexpr std::size_t kRest = SIZE_MAX;

    // `record` holds the record's bytes as far as they are there (its base
    // is the record's offset in the stored value); `length` is the length its
    // header claims; reading starts after the header.
    RecordReader(CInfoWriter& writer, ByteCursor record, std::uint32_t length, std::size_t headerSize);

    CInfoWriter& Writer() { return writer_; }
    // Bytes consumed, counted from the record's first byte.
    std::size_t Consumed() const { return cursor_.Position(); }
    // Where reading must stop: the record's length, cut at its buffer's end.
    std::size_t End() const { return end_; }
    // Moves past bytes without reading them (a list the record cannot hold
    // still counts as consumed).
    void Skip(std::size_t n) { cursor_.Skip(n); }

    // ---- Fixed fields: nullopt (nothing written) when past the record ----------
    template <class T>
    std::optional<T> Take() {
        const T value = cursor_.Take<T>();
        if (cursor_.Position() > end_) return std::nullopt;
        writer_.At(cursor_.LastRange());
        return value;
    }
    template <class T>
    void Signed(const char* name) {
        if (const auto value = Take<T>()) writer_.AddSignedField(name, static_cast<std::int32_t>(*value));
    }
    template <class T>
    void Flags(const char* name, SymbolTable table) {
        if (const auto value = Take<T>()) writer_.AddFlagsField(name, *value, table);
    }
    template <class T>
    void Measure(const char* name, StringId unit) {
        if (const auto value = Take<T>()) writer_.AddMeasureField(name, *value, unit);
    }
    void Word(const char* name);  // a WORD in hexadecimal
    void Bool(const char* name);  // a WORD, non-zero for true
    void Dword(const char* name);
    void Unsigned(const char* name);  // a DWORD
    // A colour index (WORD), a stored colour value (flags and components), an
    // RGB DWORD.
    void Colour(const char* name);
    void ColourValue(const char* name);
    void Rgb(const char* name);
    // Width and height (two WORDs), in twips or in pixels.
    void RectSize(const char* name, bool inTwips);
    // An unsigned 16-bit measure in twips.
    void Twips(const char* name);
    void FontId(const char* name);
    void TimeDate(const char* name);
    void Number(const char* name);  // a double
    void NoteLink(const char* name);
    // `size` bytes holding a NUL-terminated text, written quoted.
    void FixedText(const char* name, std::size_t size);
    void SpareBytes(const char* name, std::size_t size);
    // A 16-byte class identifier: "data1" (DWORD), "data2" and "data3"
    // (WORDs), "data4" (eight bytes).
    void Guid(const char* name);
    // Moves to the next even offset of the record.
    void AlignEven() { Skip(Consumed() % 2); }

    // ---- Variable parts -----------------------------------------------------------
    // Up to `wanted` bytes (kRest: all the rest of the record). When the record
    // holds fewer, the line is ended with the message of how many more it
    // wanted, and the read is cut to what is there.
    std::span<const std::uint8_t> TakeBytes(std::size_t wanted);
    void String(const char* name, std::size_t wanted = kRest);
    void Formula(const char* name, std::size_t wanted = kRest);
    void Uninterpreted(const char* name, std::size_t wanted = kRest);
    void TextOrFormula(const char* name, bool isFormula, std::size_t wanted = kRest);
    // A stored text list (count, lengths, texts); a list that claims more
    // than the record holds is cut with the message.
    void TextList(const char* name);
    // How many of `count` entries of `size` bytes the record holds: a list
    // whose count claims more says how many bytes it wanted beyond the
    // record, as TakeBytes does, and is read as far as whole entries go.
    std::size_t Entries(std::size_t count, std::size_t size);

    // A reader of the same record at `offset`, for a field that is shown
    // before fields that lie ahead of it.
    RecordReader ReaderAt(std::size_t offset) const;

    // For fields at a known offset of the record (lengths and counts read
    // ahead), without moving; 0 when it is not there.
    std::uint8_t U8At(std::size_t offset);
    std::uint16_t U16At(std::size_t offset);
    std::uint32_t U32At(std::size_t offset);

private:
    void ReportWantsTooMuch(std::size_t wanted, std::size_t available);
    std::size_t Available() const { return end_ > cursor_.Position() ? end_ - cursor_.Position() : 0; }

    CInfoWriter& writer_;
    ByteCursor cursor_;
    ByteCursor lookahead_;
    std::size_t end_;
};

}  // namespace delvane
