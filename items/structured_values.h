// The decoders of the structured item values: view formats and collations,
// calendar formats and schedule lists, MIME parts and RFC822 items, and the
// schedules of agents. Each
// writes its own fields (the caller's field name is not used) and answers
// the bytes it consumed, counted as DescribeItemValue counts them.
#pragma once

#include <cstdint>
#include <optional>

#include "base/byte_cursor.h"
#include "nodes/info_writer.h"

namespace delvane {

std::int32_t DescribeViewFormat(CInfoWriter& writer, ByteCursor value);
std::int32_t DescribeCollation(CInfoWriter& writer, ByteCursor value);
std::int32_t DescribeCalendarFormat(CInfoWriter& writer, ByteCursor value);
std::int32_t DescribeSchedList(CInfoWriter& writer, ByteCursor value);
std::int32_t DescribeMimePart(CInfoWriter& writer, ByteCursor value);
std::int32_t DescribeRfc822Text(CInfoWriter& writer, ByteCursor value);
std::int32_t DescribeAssistantInfo(CInfoWriter& writer, ByteCursor value);

// Takes a structure of `size` bytes off `value`. When the value ends inside
// it, the bytes that are there are shown under `name` and nothing is
// answered; the cursor keeps the size the structure needs, for the
// caller's excess comment.
std::optional<ByteCursor> TakeStructure(CInfoWriter& writer, const char* name, ByteCursor& value, std::size_t size);

// The fields of a stored structure, written in layout order: each takes its
// bytes off the cursor and is written with their byte range, so that a
// describing function reads as the structure's table.
class StructureFields {
public:
    StructureFields(CInfoWriter& writer, ByteCursor& bytes) : writer_(writer), bytes_(bytes) {}

    template <class T>
    T Flags(const char* name, SymbolTable table) {
        const T value = bytes_.Take<T>();
        writer_.At(bytes_.LastRange()).AddFlagsField(name, value, table);
        return value;
    }
    template <class T>
    T Unsigned(const char* name) {
        const T value = bytes_.Take<T>();
        writer_.At(bytes_.LastRange()).AddUnsignedField(name, value);
        return value;
    }
    void HexByte(const char* name);
    void HexWord(const char* name);
    void HexDword(const char* name);
    // A word counting `unit`s.
    std::uint16_t Measure(const char* name, StringId unit);
    void FontId(const char* name);
    void Colour(const char* name);
    void MappedColour(const char* name);
    void ColourValue(const char* name);
    void Rgb(const char* name);
    void NumberFormat(const char* name);
    void TimeFormat(const char* name);
    void Unid(const char* name);
    void TimeDate(const char* name);
    void TimeRange(const char* name);
    void Geo(const char* name);
    void Spare(const char* name, std::size_t size);
    void Text(const char* name, std::size_t length);
    void Skip(std::size_t size) { bytes_.Skip(size); }

private:
    CInfoWriter& writer_;
    ByteCursor& bytes_;
};

}  // namespace delvane
