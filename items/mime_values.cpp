// MIME parts of mail kept in MIME form, and RFC822 header items that carry
// the native value beside the header as received.
#include "items/item_values.h"
#include "items/structured_values.h"

namespace delvane {
namespace {

// The 20 bytes are version 2, flags 4, part type 1, spare 1, three lengths of 2 each, then spares
// of 2 and 4.
constexpr std::size_t kMimePartDescriptorSize = 20;
// The 14 bytes are version 2, flags 4, and four lengths of 2 each.
constexpr std::size_t kRfc822DescriptorSize = 14;

constexpr SymbolEntry kMimePartFlags[] = {
    FlagSymbol(0x1, "Has-Boundary"),    FlagSymbol(0x2, "Has-Headers"),          FlagSymbol(0x4, "Body-In-DBObject"),
    FlagSymbol(0x8, "Shared-DBObject"), FlagSymbol(0x10, "Skip-For-Conversion"),
};

// Part types are values: an epilog (3) is not also a prolog and a body.
constexpr SymbolEntry kPartTypes[] = {
    EnumSymbol(0x1, "Prolog"),        EnumSymbol(0x2, "Body"),    EnumSymbol(0x3, "Epilog"),
    EnumSymbol(0x4, "Retrieve-Info"), EnumSymbol(0x5, "Message"),
};

// The low three bits hold one value (0 Address, 1 Date, 2 Text); the bits above them are
// independent flags.
constexpr SymbolEntry kRfc822Flags[] = {
    FieldSymbol(0x7, 0, "Address"),    FieldSymbol(0x7, 1, "Date"),   FieldSymbol(0x7, 2, "Text"),
    FlagSymbol(0x8, "Storage-Strict"), FlagSymbol(0x10, "Text-List"), FlagSymbol(0x20, "Text-Unused"),
};

}  // namespace

std::int32_t DescribeMimePart(CInfoWriter& writer, ByteCursor value) {
    // When no descriptor comes back, nothing more is read, and Needed() gives the count that lets
    // the caller report the shortfall.
    std::optional<ByteCursor> descriptor = TakeStructure(writer, "mime-part", value, kMimePartDescriptorSize);
    if (!descriptor) return ClampCount(value.Needed());
    writer.BeginField("mime-part");
    StructureFields fields(writer, *descriptor);
    fields.Unsigned<std::uint16_t>("version");
    fields.Flags<std::uint32_t>("flags", kMimePartFlags);
    fields.Flags<std::uint8_t>("part-type", kPartTypes);
    fields.Spare("c-spare", 1);
    // Only byte-count decides how much part data is read after the descriptor; the boundary and
    // header lengths are only shown.
    const std::uint16_t byteCount = fields.Measure("byte-count", kStrUnitBytes);
    fields.Measure("boundary-len", kStrUnitBytes);
    fields.Measure("headers-len", kStrUnitBytes);
    fields.Spare("w-spare", 2);
    fields.Spare("dw-spare", 4);
    writer.EndField();
    // The boundary and headers after the part data are left to "remaining-data".
    StructureFields(writer, value).Text("part-data", byteCount);
    // The count covers the descriptor and the part data; anything after them becomes remaining
    // data.
    return ClampCount(value.Needed());
}

std::int32_t DescribeRfc822Text(CInfoWriter& writer, ByteCursor value) {
    std::optional<ByteCursor> descriptor = TakeStructure(writer, "rfc822-item-desc", value, kRfc822DescriptorSize);
    if (!descriptor) return ClampCount(value.Needed());
    writer.BeginField("rfc822-item-desc");
    StructureFields fields(writer, *descriptor);
    fields.Unsigned<std::uint16_t>("version");
    fields.Flags<std::uint32_t>("flags", kRfc822Flags);
    // All four lengths are read from the descriptor before any text, because the texts follow it
    // back to back in this order.
    const std::uint16_t nativeLength = fields.Measure("corvel-native-len", kStrUnitBytes);
    const std::uint16_t nameLength = fields.Measure("822-name-len", kStrUnitBytes);
    const std::uint16_t delimiterLength = fields.Measure("822-delim-len", kStrUnitBytes);
    const std::uint16_t bodyLength = fields.Measure("822-body-len", kStrUnitBytes);
    writer.EndField();
    StructureFields texts(writer, value);
    // Each text starts where the one before it ended, so a wrong length shifts every text after
    // it.
    texts.Text("corvel-native", nativeLength);
    texts.Text("header-name", nameLength);
    texts.Text("header-delimiter", delimiterLength);
    texts.Text("header-body", bodyLength);
    return ClampCount(value.Needed());
}

}  // namespace delvane
