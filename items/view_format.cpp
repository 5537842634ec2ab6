// The view format of view notes (their columns and table settings) and the
// collations that give a view's sort keys.
#include <string_view>

#include "items/item_values.h"
#include "items/structured_values.h"

namespace delvane {
namespace {

// Decodes view format values and collation values into the info writer, field by field, and
// answers the bytes they need. DescribeViewFormat reads the version and style bytes, the 8-byte
// rest of the header, and one 32-byte record per column. It then reads the strings and formulas of
// all columns in column order, followed by table format 2. When the signature word matches, the
// second column records and table format 3 follow. DescribeCollation reads a 6-byte header, then
// 7-byte descriptors whose names sit in an area after the last descriptor.
constexpr std::uint8_t kViewFormatVersion = 1;
constexpr std::uint8_t kUnknownViewStyleBit = 0x01;
// Columns, item sequence number, flags and flags2, two bytes each.
constexpr std::size_t kHeaderRestSize = 8;  // after the version and style bytes
constexpr std::size_t kColumnSize = 32;
constexpr std::size_t kTableFormat2Size = 38;
// Read before table format 2 is decoded, to choose between the plain and the extended layout.
constexpr std::size_t kWsigOffset = 22;  // in table format 2
// Only this word at kWsigOffset marks a view format as extended.
constexpr std::uint16_t kValidViewFormatSig = 0x2BAD;
constexpr std::size_t kColumn2Size = 46;
constexpr std::size_t kTableFormat3Size = 66;

// Two skipped bytes, the u16 key count, then one byte each of flags and signature.
constexpr std::size_t kCollationHeaderSize = 6;
// One byte each of flags, signature and key type, then the u16 name offset and the u16 name
// length.
constexpr std::size_t kDescriptorSize = 7;

// Styles are values, not bits: a calendar view is neither a table nor a
// day, a week and a month at once.
constexpr SymbolEntry kViewStyles[] = {
    EnumSymbol(0x0, "Table"),
    EnumSymbol(0x10, "Day"),
    EnumSymbol(0x11, "Week"),
    EnumSymbol(0x12, "Month"),
};

// Independent bits: each set bit adds its name, so 0x0081 gives Collapsed and
// AlternateRowColoring.
constexpr SymbolEntry kViewFlags[] = {
    FlagSymbol(0x1, "Collapsed"),           FlagSymbol(0x2, "FlatIndex"),
    FlagSymbol(0x4, "DispAllUnread"),       FlagSymbol(0x8, "Conflict"),
    FlagSymbol(0x10, "DispUnreadDocs"),     FlagSymbol(0x20, "GotoTopOnOpen"),
    FlagSymbol(0x40, "GotoBottomOnOpen"),   FlagSymbol(0x80, "AlternateRowColoring"),
    FlagSymbol(0x100, "HideHeadings"),      FlagSymbol(0x200, "HideLeftMargin"),
    FlagSymbol(0x400, "SimpleHeadings"),    FlagSymbol(0x800, "VariableLineCount"),
    FlagSymbol(0x1000, "GotoTopOnRefresh"), FlagSymbol(0x2000, "GotoBottomOnRefresh"),
    FlagSymbol(0x4000, "ExtendLastColumn"), FlagSymbol(0x8000, "RtlView"),
};

constexpr SymbolEntry kViewFlags2[] = {
    FlagSymbol(0x1, "NoBordersAtAllOnTheHeader"),
    FlagSymbol(0x2, "IconsShouldBeColorized"),
    FlagSymbol(0x4, "DontDisplaySearchBar"),
    FlagSymbol(0x8, "DontDisplayCalendarHeader"),
};

constexpr SymbolEntry kColumnSignatures[] = {
    EnumSymbol(0x4356, "ViewColumnFormatSignature"),
    EnumSymbol(0x4357, "ViewColumnFormatSignature2"),
};

constexpr SymbolEntry kColumnFlags1[] = {
    FlagSymbol(0x1, "Sort"),
    FlagSymbol(0x2, "Categorize"),
    FlagSymbol(0x4, "Descending"),
    FlagSymbol(0x8, "Hidden"),
    FlagSymbol(0x10, "Response"),
    FlagSymbol(0x20, "HideDetail"),
    FlagSymbol(0x40, "Icon"),
    FlagSymbol(0x80, "NoResize"),
    FlagSymbol(0x100, "ResortAscending"),
    FlagSymbol(0x200, "ResortDescending"),
    FlagSymbol(0x400, "Twistie"),
    FlagSymbol(0x800, "ResortToView"),
    FlagSymbol(0x1000, "SecondResort"),
    FlagSymbol(0x2000, "SecondResortDescending"),
    FlagSymbol(0x4000, "CaseInsensitiveSort"),
    FlagSymbol(0x8000, "AccentInsensitiveSort"),
};

// FieldSymbol names a value within a mask, so several bits form one choice. For example, 0x2001
// gives AlignRight (0x3 holds 1), HeaderAlignLeft (0xC0 holds 0) and ShowValuesAsLinks.
constexpr SymbolEntry kColumnFlags2[] = {
    FieldSymbol(0x3, 0x0, "AlignLeft"),
    FieldSymbol(0x3, 0x1, "AlignRight"),
    FieldSymbol(0x3, 0x2, "AlignCenter"),
    FieldSymbol(0x3C, 0x4, "Total"),
    FieldSymbol(0x3C, 0x8, "AvgPerChild"),
    FieldSymbol(0x3C, 0xC, "PctOverall"),
    FieldSymbol(0x3C, 0x10, "PctParent"),
    FieldSymbol(0x3C, 0x14, "AvgPerEntry"),
    FieldSymbol(0xC0, 0x0, "HeaderAlignLeft"),
    FieldSymbol(0xC0, 0x40, "HeaderAlignRight"),
    FieldSymbol(0xC0, 0x80, "HeaderAlignCenter"),
    FlagSymbol(0x100, "SortPermute"),
    FlagSymbol(0x200, "SecondResortUniqueSort"),
    FlagSymbol(0x400, "SecondResortCategorized"),
    FlagSymbol(0x800, "SecondResortPermute"),
    FlagSymbol(0x1000, "SecondResortPermutePair"),
    FlagSymbol(0x2000, "ShowValuesAsLinks"),
    FieldSymbol(0x4000, 0x0, "DisplayReadingOrderLTR"),
    FieldSymbol(0x4000, 0x4000, "DisplayReadingOrderRTL"),
    FieldSymbol(0x8000, 0x0, "HeaderReadingOrderLTR"),
    FieldSymbol(0x8000, 0x8000, "HeaderReadingOrderRTL"),
};

constexpr SymbolEntry kFormatDataTypes[] = {
    EnumSymbol(0, "Number"),
    EnumSymbol(1, "TimeDate"),
    EnumSymbol(2, "Text"),
};

// Only the top four bits choose the separator: 0x2000 gives DisplayComma, while 0 matches none and
// shows as 0.
constexpr SymbolEntry kListSeparators[] = {
    FieldSymbol(0xF000, 0x1000, "DisplaySpace"),     FieldSymbol(0xF000, 0x2000, "DisplayComma"),
    FieldSymbol(0xF000, 0x3000, "DisplaySemicolon"), FieldSymbol(0xF000, 0x4000, "DisplayNewline"),
    FieldSymbol(0xF000, 0x5000, "DisplayBlankline"),
};

constexpr SymbolEntry kViewFormatSignatures[] = {EnumSymbol(kValidViewFormatSig, "ValidViewFormatSig")};

constexpr SymbolEntry kSpacings[] = {
    EnumSymbol(0, "Single"),     EnumSymbol(1, "OnePoint25"), EnumSymbol(2, "OnePoint50"),
    EnumSymbol(3, "OnePoint75"), EnumSymbol(4, "Double"),
};

constexpr SymbolEntry kColumnFlags3[] = {
    FlagSymbol(0x1, "FlatInV5"),
    FlagSymbol(0x2, "CaseSensitiveSortInV5"),
    FlagSymbol(0x4, "AccentSensitiveSortInV5"),
};

constexpr SymbolEntry kCollationFlags[] = {FlagSymbol(0x1, "Unique")};
constexpr SymbolEntry kCollationSignatures[] = {EnumSymbol(0x44, "CollationSignature")};

constexpr SymbolEntry kDescriptorFlags[] = {
    FlagSymbol(0x1, "Descending"),         FlagSymbol(0x2, "CaseInsensitive"),
    FlagSymbol(0x4, "AccentInsensitive"),  FlagSymbol(0x8, "Permuted"),
    FlagSymbol(0x10, "PermutedPairwise"),  FlagSymbol(0x20, "FlatInV5"),
    FlagSymbol(0x40, "CaseSensitiveInV5"), FlagSymbol(0x80, "AccentSensitiveInV5"),
};

constexpr SymbolEntry kDescriptorSignatures[] = {EnumSymbol(0x66, "CollateDescriptorSignature")};

// Key types are values too: a category key is not also a note id key.
constexpr SymbolEntry kKeyTypes[] = {
    EnumSymbol(0x0, "Key"),
    EnumSymbol(0x3, "NoteID"),
    EnumSymbol(0x6, "Tumbler"),
    EnumSymbol(0x7, "Category"),
};

// One column: its 32-byte record, with the item name, title, formula and
// constant value taken from the variable data in between.
void DescribeColumn(CInfoWriter& writer, ByteCursor& record, ByteCursor& data, int number) {
    writer.BeginField("column");
    writer.Comment("column #%d", number);
    StructureFields fields(writer, record);
    fields.Flags<std::uint16_t>("signature", kColumnSignatures);
    fields.Flags<std::uint16_t>("flags1", kColumnFlags1);
    // These lengths tell how many bytes each string or formula takes from `data`. That cursor is
    // shared by all columns, so the variable parts must be read in column order.
    const std::uint16_t itemNameLength = record.TakeU16();
    const std::uint16_t titleLength = record.TakeU16();
    const std::uint16_t formulaLength = record.TakeU16();
    const std::uint16_t constantLength = record.TakeU16();
    StructureFields variable(writer, data);
    variable.Text("item-name", itemNameLength);
    variable.Text("title", titleLength);
    const std::span<const std::uint8_t> formula = data.TakeBytes(formulaLength);
    // A formula cut short is not handed to the decompiler.
    if (data.Overran()) {
        writer.At(data.LastRange()).AddUninterpretedField("formula", formula.data(), formula.size());
    } else {
        writer.At(data.LastRange()).AddFormulaField("formula", formula.data(), formula.size());
    }
    variable.Text("constant-value", constantLength);
    // Back to the fixed record. These fields follow the variable data in the dump, but they are
    // read from `record`, whose cursor stopped after the four lengths.
    fields.Measure("display-width", kStrUnitEighthChars);
    fields.FontId("font-id");
    fields.Flags<std::uint16_t>("flags2", kColumnFlags2);
    fields.NumberFormat("number-format");
    fields.TimeFormat("time-format");
    fields.Flags<std::uint16_t>("format-data-type", kFormatDataTypes);
    fields.Flags<std::uint16_t>("list-sep", kListSeparators);
    writer.EndField();
}

void DescribeTableFormat2(CInfoWriter& writer, ByteCursor& table) {
    // Peeks at the signature word before anything is read, since it decides whether the tail holds
    // the extended fields or only spare bytes.
    const bool extended = table.U16At(kWsigOffset) == kValidViewFormatSig;
    writer.BeginField("table-format-2");
    StructureFields fields(writer, table);
    fields.Skip(2);
    fields.MappedColour("background-color");
    fields.Colour("v2-border-color");
    fields.FontId("title-font");
    fields.FontId("unread-font");
    fields.FontId("totals-font");
    fields.Unsigned<std::uint16_t>("auto-update-seconds");
    // The plain layout ends after auto-update-seconds, and the rest of the 38 bytes is spare,
    // shown only when spare bytes are requested.
    if (!extended) {
        fields.Spare("spare", kTableFormat2Size - table.Position());
        writer.EndField();
        return;
    }
    fields.Colour("alternate-background-color");
    fields.Flags<std::uint16_t>("wsig", kViewFormatSignatures);
    fields.Unsigned<std::uint8_t>("line-count");
    fields.Flags<std::uint8_t>("spacing", kSpacings);
    const std::uint16_t backgroundExt = table.TakeU16();
    // Only the low byte of this word is used as the colour.
    writer.At(table.LastRange()).AddColourField("background-color-ext", backgroundExt & 0xFFu);
    fields.Unsigned<std::uint8_t>("header-line-count");
    fields.Unsigned<std::uint8_t>("flags1");
    // Position tells how much of the 38 bytes the extended fields took; the remainder is spare.
    fields.Spare("spare", kTableFormat2Size - table.Position());
    writer.EndField();
}

void DescribeColumn2(CInfoWriter& writer, ByteCursor& record, int number) {
    writer.BeginField("column");
    writer.Comment("column #%d", number);
    StructureFields fields(writer, record);
    fields.Flags<std::uint16_t>("signature", kColumnSignatures);
    fields.FontId("header-fontid");
    fields.Unid("resort-to-view-unid");
    // Read by hand so that the index can carry a zero-based note: a stored 1 names the second
    // column.
    const std::uint16_t secondResort = record.TakeU16();
    writer.At(record.LastRange()).BeginField("second-resort-column-index");
    writer.WriteUnsigned(secondResort);
    writer.Comment("zero-based");
    writer.EndField();
    fields.Flags<std::uint16_t>("flags3", kColumnFlags3);
    writer.EndField();
}

void DescribeTableFormat3(CInfoWriter& writer, ByteCursor& table) {
    writer.BeginField("table-format-3");
    StructureFields fields(writer, table);
    fields.Skip(2);
    fields.Unsigned<std::uint32_t>("flags");
    fields.ColourValue("background-color");
    fields.ColourValue("alternate-background-color");
    // Forty bytes are passed over without display, then the rest up to 66 bytes is shown as
    // reserved.
    fields.Skip(40);
    fields.Spare("reserved", kTableFormat3Size - table.Position());
    writer.EndField();
}

// The extended parts after table format 2: the second column records and
// table format 3.
void DescribeExtendedFormat(CInfoWriter& writer, ByteCursor& value, std::uint16_t columns) {
    // One 46-byte record per column. When they are not all there, neither the records nor table
    // format 3 are shown.
    std::optional<ByteCursor> records = TakeStructure(writer, "column-formats2", value, kColumn2Size * columns);
    if (!records) return;
    writer.BeginField("column-formats2");
    for (int i = 1; i <= columns; ++i) {
        ByteCursor record = records->Sub(kColumn2Size);
        DescribeColumn2(writer, record, i);
    }
    writer.EndField();
    // Table format 3 appears only if its 66 bytes follow the records.
    if (std::optional<ByteCursor> table = TakeStructure(writer, "table-format-3", value, kTableFormat3Size)) {
        DescribeTableFormat3(writer, *table);
    }
}

// What a collation descriptor names: its text in the name area. A name that
// lies outside the value shows the part that is there, and says so.
void DescribeDescriptorName(CInfoWriter& writer, const ByteCursor& value, std::size_t nameArea, std::uint16_t offset,
                            std::uint16_t length) {
    // From makes a separate cursor at the name's start, so reading the name does not move `value`,
    // which stays on the descriptors.
    ByteCursor name = value.From(nameArea + offset);
    const std::string_view text = name.TakeText(length);
    writer.At(name.LastRange()).AddStringField("name", text);
    // Compares the name's end with the whole value. With area 13, offset 3 and length 4 in a
    // 17-byte value, 20 > 17, so 20 is reported.
    if (nameArea + offset + length > value.Size()) {
        writer.CommentRes(kStrItemTooShort, static_cast<int>(nameArea + offset + length));
    }
}

}  // namespace

std::int32_t DescribeViewFormat(CInfoWriter& writer, ByteCursor value) {
    // The version and the style decide whether the rest is read at all.
    const std::uint8_t version = value.TakeU8();
    // An empty value has no version byte, so the needed count is answered instead of reading on.
    if (value.Overran()) return ClampCount(value.Needed());
    writer.At(value.LastRange()).AddUnsignedField("format-version", version);
    // Any version other than 1 returns 0, so the caller shows every byte as remaining data.
    if (version != kViewFormatVersion) {
        writer.CommentRes(kStrUnknownViewFormatVersion);
        return 0;
    }
    const std::uint8_t style = value.TakeU8();
    if (value.Overran()) return ClampCount(value.Needed());
    writer.At(value.LastRange()).AddFlagsField("view-style", style, kViewStyles);
    // Tests one bit, not the symbol: style 0x11 is named Week, yet it still stops here, returning
    // the 2 bytes read.
    if ((style & kUnknownViewStyleBit) != 0) {
        writer.CommentRes(kStrUnknownViewStyle);
        return 2;
    }
    // The 8 bytes after version and style; if they are not all there, the needed count is
    // answered.
    std::optional<ByteCursor> rest = TakeStructure(writer, "view-format", value, kHeaderRestSize);
    if (!rest) return ClampCount(value.Needed());
    StructureFields restFields(writer, *rest);
    const auto columns = restFields.Unsigned<std::uint16_t>("columns");
    restFields.Unsigned<std::uint16_t>("item-sequence-number");
    restFields.Flags<std::uint16_t>("flags", kViewFlags);
    restFields.Flags<std::uint16_t>("flags2", kViewFlags2);

    // When the records for all columns are not there, nothing of the columns is shown and the
    // needed count is answered.
    std::optional<ByteCursor> records = TakeStructure(writer, "column-formats", value, kColumnSize * columns);
    if (!records) return ClampCount(value.Needed());
    writer.BeginField("column-formats");
    for (int i = 1; i <= columns; ++i) {
        ByteCursor record = records->Sub(kColumnSize);
        // `value` now points past all records, so each column draws its strings and formula from
        // there in turn.
        DescribeColumn(writer, record, value, i);
    }
    writer.EndField();
    // Variable data that ran past the end leaves nothing to place the
    // table formats at.
    if (value.Overran()) return ClampCount(value.Needed());

    std::optional<ByteCursor> table2 = TakeStructure(writer, "table-format-2", value, kTableFormat2Size);
    if (!table2) return ClampCount(value.Needed());
    DescribeTableFormat2(writer, *table2);
    // Rechecked on the table itself; the extended parts follow table format 2 in `value`.
    if (table2->U16At(kWsigOffset) == kValidViewFormatSig) DescribeExtendedFormat(writer, value, columns);
    // For a complete view this equals the value's length, as the whole-layout tests expect.
    return ClampCount(value.Needed());
}

std::int32_t DescribeCollation(CInfoWriter& writer, ByteCursor value) {
    // Below 6 bytes no field is opened, and returning 0 leaves all bytes to the caller's
    // remaining-data.
    if (value.Size() < kCollationHeaderSize) {
        writer.CommentRes(kStrItemTooShort, static_cast<int>(kCollationHeaderSize));
        return 0;
    }
    writer.BeginField("collation");
    StructureFields header(writer, value);
    header.Skip(2);
    const auto count = header.Unsigned<std::uint16_t>("items");
    header.Flags<std::uint8_t>("flags", kCollationFlags);
    header.Flags<std::uint8_t>("signature", kCollationSignatures);
    // The names start right after the last descriptor the header claims, even if the value does
    // not hold that many descriptors.
    const std::size_t nameArea = kCollationHeaderSize + kDescriptorSize * count;
    std::size_t consumed = kCollationHeaderSize;
    // Keys named "Subject", "" and "Status" give 6 + 3*7 + 7 + 6 = 40 bytes consumed; a name of
    // length 0 adds nothing.
    for (std::uint16_t i = 0; i < count; ++i) {
        // A descriptor the value does not hold whole ends the collation; the
        // field is closed all the same, so that the output stays nested.
        if (value.Remaining() < kDescriptorSize) {
            // Reports the end of the claimed descriptors, so two keys give 6 + 2*7 = 20.
            writer.CommentRes(kStrItemTooShort, static_cast<int>(nameArea));
            break;
        }
        // The field's range covers the 7 descriptor bytes starting at the cursor's offset.
        writer.At({value.Offset(), kDescriptorSize}).BeginField("collation-descriptor");
        StructureFields fields(writer, value);
        fields.Flags<std::uint8_t>("flags", kDescriptorFlags);
        fields.Flags<std::uint8_t>("signature", kDescriptorSignatures);
        fields.Flags<std::uint8_t>("key-type", kKeyTypes);
        const std::uint16_t nameOffset = value.TakeU16();
        const std::uint16_t nameLength = value.TakeU16();
        consumed += kDescriptorSize;
        // Only a name with a nonzero length is looked up and counted.
        if (nameLength != 0) {
            DescribeDescriptorName(writer, value, nameArea, nameOffset, nameLength);
            consumed += nameLength;
        }
        writer.EndField();
    }
    // Closes the collation whether the loop finished or broke off.
    writer.EndField();
    return static_cast<std::int32_t>(consumed);
}

}  // namespace delvane
