// The field readers that the structured value decoders share.
#include <string_view>

#include "items/item_values.h"
#include "items/structured_values.h"

namespace delvane {

// The structure is cut off `value` before the length check, so the cursor has already moved past
// the full size even when the value is short. The caller can then count the bytes the structure
// needed. `start` lets DescribeShortValue reach back to the structure's first byte.
std::optional<ByteCursor> TakeStructure(CInfoWriter& writer, const char* name, ByteCursor& value, std::size_t size) {
    const std::size_t start = value.Position();
    ByteCursor structure = value.Sub(size);
    // A true answer means the value ended inside the structure and its bytes are already shown
    // under `name`, so the caller gets no cursor and must not read fields.
    if (DescribeShortValue(writer, name, value, start)) return std::nullopt;
    return structure;
}

// Each field reader takes its bytes first and only then asks for LastRange. The range written is
// that of this take, so swapping the two steps would mark the previous field's bytes.
void StructureFields::HexByte(const char* name) {
    const std::uint8_t value = bytes_.TakeU8();
    writer_.At(bytes_.LastRange()).AddByteField(name, value);
}

void StructureFields::HexWord(const char* name) {
    const std::uint16_t value = bytes_.TakeU16();
    writer_.At(bytes_.LastRange()).AddWordField(name, value);
}

void StructureFields::HexDword(const char* name) {
    const std::uint32_t value = bytes_.TakeU32();
    writer_.At(bytes_.LastRange()).AddDwordField(name, value);
}

// The word is also returned so that a describing function can use the measured count, for example
// as a later length.
std::uint16_t StructureFields::Measure(const char* name, StringId unit) {
    const std::uint16_t value = bytes_.TakeU16();
    writer_.At(bytes_.LastRange()).AddMeasureField(name, value, unit);
    return value;
}

void StructureFields::FontId(const char* name) {
    const auto value = bytes_.Take<delvane::FontId>();
    writer_.At(bytes_.LastRange()).AddFontIdField(name, value);
}

void StructureFields::Colour(const char* name) {
    const std::uint16_t value = bytes_.TakeU16();
    writer_.At(bytes_.LastRange()).AddColourField(name, value);
}

void StructureFields::MappedColour(const char* name) {
    const std::uint16_t value = bytes_.TakeU16();
    writer_.At(bytes_.LastRange()).AddMappedColourField(name, value);
}

void StructureFields::ColourValue(const char* name) {
    const auto value = bytes_.Take<delvane::ColourValue>();
    writer_.At(bytes_.LastRange()).AddColourValueField(name, value);
}

void StructureFields::Rgb(const char* name) {
    const std::uint32_t value = bytes_.TakeU32();
    writer_.At(bytes_.LastRange()).AddRgbField(name, value);
}

void StructureFields::NumberFormat(const char* name) {
    const auto value = bytes_.Take<corvel::NFMT>();
    writer_.At(bytes_.LastRange()).AddNumberFormatField(name, value);
}

void StructureFields::TimeFormat(const char* name) {
    const auto value = bytes_.Take<corvel::TFMT>();
    writer_.At(bytes_.LastRange()).AddTimeFormatField(name, value);
}

void StructureFields::Unid(const char* name) {
    const auto value = bytes_.Take<corvel::UNID>();
    writer_.At(bytes_.LastRange()).AddUnidField(name, value);
}

void StructureFields::TimeDate(const char* name) {
    const auto value = bytes_.Take<corvel::TIMEDATE>();
    writer_.At(bytes_.LastRange()).AddTimeDateField(name, value);
}

// LastRange would cover only the second TIMEDATE, so the offset before both takes is kept and
// RangeFrom(start) marks the two stamps as one field.
void StructureFields::TimeRange(const char* name) {
    const std::size_t start = bytes_.Offset();
    const auto first = bytes_.Take<corvel::TIMEDATE>();
    const auto second = bytes_.Take<corvel::TIMEDATE>();
    writer_.At(bytes_.RangeFrom(start)).AddTimeRangeField(name, first, second);
}

void StructureFields::Geo(const char* name) {
    const auto value = bytes_.Take<GeoPosition>();
    writer_.At(bytes_.LastRange()).AddGeoField(name, value);
}

// The caller chooses `size`. The bytes are written raw, whatever they hold.
void StructureFields::Spare(const char* name, std::size_t size) {
    const std::span<const std::uint8_t> bytes = bytes_.TakeBytes(size);
    writer_.At(bytes_.LastRange()).AddSpareBytesField(name, bytes.data(), bytes.size());
}

// `length` comes from the caller, so the text is read as a fixed-size run rather than up to a
// terminator.
void StructureFields::Text(const char* name, std::size_t length) {
    const std::string_view text = bytes_.TakeText(length);
    writer_.At(bytes_.LastRange()).AddStringField(name, text);
}

}  // namespace delvane
