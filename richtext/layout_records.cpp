/*
 * Decodes layout regions and their elements, field definitions with their extension records,
 * keyword records, the form record, links, storage, DDE and OLE object records and HTML segments
 * into named fields written through each RecordReader's CInfoWriter. Each decoder walks one
 * record's fixed part with the reader's cursor. Where a record stores string lengths ahead of the
 * strings, the decoder first reads the lengths with U16At, U32At or U8At at offsets counted from
 * the record's first byte, where the signature word sits, and takes the strings later. kDecoders
 * pairs each signature with its decoder and an optional labeller, and LayoutRecordDecoders hands
 * that table out.
 */
#include "richtext/layout_records.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>

#include "base/byte_cursor.h"
#include "context/item_types.h"
#include "nodes/varset_text.h"
#include "richtext/record_reader.h"

namespace delvane {
namespace {

// ---- Layout regions ------------------------------------------------------------------

constexpr SymbolEntry kLayoutFlagSymbols[] = {
    FlagSymbol(0x1, "ShowBorder"), FlagSymbol(0x2, "ShowGrid"), FlagSymbol(0x4, "SnapToGrid"),
    FlagSymbol(0x8, "3dStyle"),    FlagSymbol(0x10, "RTL"),     FlagSymbol(0x20, "DontWrap"),
};

// Besides the single-bit flags, alignment is a two-bit field under 0x60000000 and reading
// direction is a two-bit field under 0x3000000, each given as mask and value pairs, so zero in the
// alignment bits reads as Left.
constexpr auto kElementFlagSymbols = std::to_array<SymbolEntry>({
    FlagSymbol(0x10000000, "Trans"),
    FieldSymbol(0x60000000, 0x00000000, "Left"),
    FieldSymbol(0x60000000, 0x20000000, "Center"),
    FieldSymbol(0x60000000, 0x40000000, "Right"),
    FlagSymbol(0x80000000, "VCenter"),
    FieldSymbol(0x3000000, 0x1000000, "LTR"),
    FieldSymbol(0x3000000, 0x2000000, "RTL"),
});
// A layout field's own flags live in the low bits, and the element bits are joined on, so one
// flags word shows both sets.
constexpr auto kLayoutFieldFlagSymbols = JoinedSymbols(std::to_array<SymbolEntry>({
                                                           FlagSymbol(0x1, "SingleLine"),
                                                           FlagSymbol(0x2, "VScroll"),
                                                           FlagSymbol(0x4, "MultiSel"),
                                                           FlagSymbol(0x8, "Static"),
                                                           FlagSymbol(0x10, "NoBorder"),
                                                           FlagSymbol(0x20, "Image"),
                                                       }),
                                                       kElementFlagSymbols);
// Only the layout graphic has a named flag; the layout button's flags are written with an empty
// table.
constexpr SymbolEntry kLayoutGraphicFlagSymbols[] = {FlagSymbol(0x1, "Button")};

// ---- Fields ------------------------------------------------------------------------

constexpr std::uint16_t kFieldEditable = 0x2;
// The field flag bits that DecodeField and CommentFieldKind test directly.
constexpr std::uint16_t kFieldStoreDv = 0x8;
constexpr std::uint16_t kFieldComputed = 0x100;
constexpr std::uint16_t kFieldKeywords = 0x200;
// The field flags word holds the flags in its low 14 bits and the keyword UI style in its top two,
// which DecodeField writes as two separate fields.
constexpr std::uint16_t kFieldFlagMask = 0x3FFF;
constexpr std::uint16_t kKeywordUiMask = 0xC000;
// Applied to the flags word only after kFieldFlagMask has cleared the keyword UI bits.
constexpr SymbolEntry kFieldFlagSymbols[] = {
    FlagSymbol(0x1, "ReadWriters"),
    FlagSymbol(kFieldEditable, "Editable"),
    FlagSymbol(0x4, "Names"),
    FlagSymbol(kFieldStoreDv, "StoreDV"),
    FlagSymbol(0x10, "Readers"),
    FlagSymbol(0x20, "Section"),
    FlagSymbol(0x40, "Spare3"),
    FlagSymbol(0x80, "V3FAB"),
    FlagSymbol(kFieldComputed, "Computed"),
    FlagSymbol(kFieldKeywords, "Keywords"),
    FlagSymbol(0x400, "Protected"),
    FlagSymbol(0x800, "Reference"),
    FlagSymbol(0x1000, "Sign"),
    FlagSymbol(0x2000, "Seal"),
};
// All four values of the two-bit UI field are named, so every keyword field gets one.
constexpr SymbolEntry kKeywordUiSymbols[] = {
    FieldSymbol(kKeywordUiMask, 0x0000, "UIStandard"),
    FieldSymbol(kKeywordUiMask, 0x4000, "UICheckBox"),
    FieldSymbol(kKeywordUiMask, 0x8000, "UIRadioButton"),
    FieldSymbol(kKeywordUiMask, 0xC000, "UIAllowNew"),
};
// The low bits are independent input delimiters, while the high nibble holds one display
// delimiter, matched as a single value.
constexpr SymbolEntry kListDelimiterSymbols[] = {
    FlagSymbol(0x1, "Space"),
    FlagSymbol(0x2, "Comma"),
    FlagSymbol(0x4, "Semicolon"),
    FlagSymbol(0x8, "Newline"),
    FlagSymbol(0x10, "Blankline"),
    FieldSymbol(0xF000, 0x1000, "DisplaySpace"),
    FieldSymbol(0xF000, 0x2000, "DisplayComma"),
    FieldSymbol(0xF000, 0x3000, "DisplaySemicolon"),
    FieldSymbol(0xF000, 0x4000, "DisplayNewline"),
    FieldSymbol(0xF000, 0x5000, "DisplayBlankline"),
};

// Bits 25 to 27 of the first extended field flags word, a column count that DecodeExtField writes
// as a number rather than as flags.
constexpr std::uint32_t kKeywordColumnBits = 0x0E000000;
// Used after kKeywordColumnBits has been cleared, so the column count never shows up as flags.
constexpr SymbolEntry kExtFieldFlagSymbols[] = {
    FlagSymbol(0x10000, "LookupEachChar"),
    FlagSymbol(0x20000, "KWSelRecalc"),
    FlagSymbol(0x40000, "KWHinkyMinky"),
    FlagSymbol(0x80000, "AfterValidation"),
    FlagSymbol(0x100000, "AcceptCaret"),
    FlagSymbol(0x40000000, "KeywordsUICombo"),
    FlagSymbol(0x80000000, "KeywordsUIList"),
    FieldSymbol(0x30000000, 0x00000000, "KeywordFrame3D"),
    FieldSymbol(0x30000000, 0x10000000, "KeywordFrameStandard"),
    FieldSymbol(0x30000000, 0x20000000, "KeywordFrameNone"),
};
// When set in flags2, an HTML formula part follows the view name in the extended field record.
constexpr std::uint32_t kExtFieldHtml = 0x2;
constexpr SymbolEntry kExtFieldFlag2Symbols[] = {
    FlagSymbol(0x1, "KwChoiceRecalc"),      FlagSymbol(kExtFieldHtml, "HtmlInFieldDef"),
    FlagSymbol(0x4, "HideDelimiters"),      FlagSymbol(0x8, "KwRtlReadingOrder"),
    FlagSymbol(0x10, "AllowTabbingOut"),    FlagSymbol(0x20, "Password"),
    FlagSymbol(0x40, "UseAppletInBrowser"), FlagSymbol(0x80, "Control"),
    FlagSymbol(0x100, "Literalize"),        FlagSymbol(0x200, "ControlDynamic"),
};
constexpr SymbolEntry kEntryHelperSymbols[] = {
    EnumSymbol(0, "None"),
    EnumSymbol(1, "AddrDlg"),
    EnumSymbol(2, "ACLDlg"),
    EnumSymbol(3, "ViewDlg"),
};

constexpr SymbolEntry kPreferenceSymbols[] = {EnumSymbol(0, "Client"), EnumSymbol(1, "Field")};
constexpr SymbolEntry kDateTimeFlagSymbols[] = {
    FlagSymbol(0x8000, "Valid"),
    FlagSymbol(0x1, "4DigitYear"),
    FlagSymbol(0x2, "AlphaMonth"),
    FlagSymbol(0x4, "ShowTime"),
    FlagSymbol(0x8, "ShowDate"),
    FlagSymbol(0x40, "24Hour"),
    FieldSymbol(0xF0000, 0x10000, "StyleYMD"),
    FieldSymbol(0xF0000, 0x20000, "StyleMDY"),
    FieldSymbol(0xF0000, 0x30000, "StyleDMY"),
};
constexpr SymbolEntry kDateTimeFlag2Symbols[] = {FlagSymbol(0x1, "UseTfmt")};
constexpr SymbolEntry kDayOfWeekSymbols[] = {
    EnumSymbol(1, "WWW"),
    EnumSymbol(2, "WWWW"),
    EnumSymbol(3, "WWWP"),
    EnumSymbol(4, "WWWWP"),
};
constexpr SymbolEntry kYearSymbols[] = {
    EnumSymbol(1, "YY"),  EnumSymbol(2, "YYYY"), EnumSymbol(3, "GE"),   EnumSymbol(4, "GEE"),
    EnumSymbol(5, "GGE"), EnumSymbol(6, "GGEE"), EnumSymbol(7, "GGGE"), EnumSymbol(8, "GGGEE"),
};
constexpr SymbolEntry kMonthSymbols[] = {
    EnumSymbol(1, "M"),
    EnumSymbol(2, "MM"),
    EnumSymbol(3, "MMM"),
    EnumSymbol(4, "MMMM"),
};
constexpr SymbolEntry kDaySymbols[] = {EnumSymbol(1, "D"), EnumSymbol(2, "DD")};
constexpr SymbolEntry kDateShowSymbols[] = {
    EnumSymbol(1, "All"), EnumSymbol(2, "YM"),  EnumSymbol(3, "WMD"), EnumSymbol(4, "W"), EnumSymbol(5, "M"),
    EnumSymbol(6, "MD"),  EnumSymbol(7, "MDY"), EnumSymbol(8, "D"),   EnumSymbol(9, "Y"),
};
// Zero is a value of its own, and the other entries are single-bit flags that may combine.
constexpr SymbolEntry kDateSpecialSymbols[] = {
    EnumSymbol(0, "None"),   FlagSymbol(0x1, "Today"), FlagSymbol(0x2, "Y4"),
    FlagSymbol(0x4, "21Y4"), FlagSymbol(0x8, "CurYr"),
};
constexpr SymbolEntry kTimeShowSymbols[] = {
    EnumSymbol(1, "H"),
    EnumSymbol(2, "HM"),
    EnumSymbol(3, "HMS"),
    EnumSymbol(4, "All"),
};

constexpr SymbolEntry kDecsFieldFlagSymbols[] = {FlagSymbol(0x1, "KeyField"), FlagSymbol(0x2, "StoreLocally")};

// Bits 1 to 3 of the keyword flags word hold a column count, which DecodeKeyword splits off as
// "cols".
constexpr std::uint16_t kKeywordColumnBitsMask = 0xE;
constexpr SymbolEntry kKeywordFlagSymbols[] = {
    FlagSymbol(0x1, "Radio"),
    FieldSymbol(0x30, 0x00, "Frame3d"),
    FieldSymbol(0x30, 0x10, "FrameStandard"),
    FieldSymbol(0x30, 0x20, "FrameNone"),
    FlagSymbol(0x40, "KeywordRtl"),
    FlagSymbol(0x80, "RoActive"),
};

// ---- The form, links, objects --------------------------------------------------------

constexpr SymbolEntry kFormFlagSymbols[] = {
    FlagSymbol(0x1, "Reference"),
    FlagSymbol(0x2, "Mail"),
    FlagSymbol(0x4, "NoteRef"),
    FlagSymbol(0x8, "NoteRefMain"),
    FlagSymbol(0x10, "ReCalc"),
    FlagSymbol(0x20, "StoreForm"),
    FlagSymbol(0x40, "FGColor"),
    FlagSymbol(0x80, "SparesOK"),
    FlagSymbol(0x100, "ActivateWhenComposing"),
    FlagSymbol(0x200, "ActivateWhenEditing"),
    FlagSymbol(0x400, "ActivateWhenReading"),
    FlagSymbol(0x800, "ShowWindowCompose"),
    FlagSymbol(0x1000, "ShowWindowEdit"),
    FlagSymbol(0x2000, "ShowWindowRead"),
    FlagSymbol(0x4000, "UpdateResponse"),
    FlagSymbol(0x8000, "UpdateParent"),
};
constexpr SymbolEntry kFormFlag2Symbols[] = {
    FlagSymbol(0x1, "IncludeRef"),    FlagSymbol(0x2, "RenderRef"),
    FlagSymbol(0x4, "RendCollapse"),  FlagSymbol(0x8, "EditOnOpen"),
    FlagSymbol(0x10, "OpenCntxt"),    FlagSymbol(0x20, "CntxtParent"),
    FlagSymbol(0x40, "ManVCreate"),   FlagSymbol(0x80, "UpdateSibling"),
    FlagSymbol(0x100, "Anonymous"),   FlagSymbol(0x200, "NavigDoclinkInPlace"),
    FlagSymbol(0x400, "InterCorvel"), FlagSymbol(0x800, "DisableFX"),
    FlagSymbol(0x1000, "NoMenus"),    FlagSymbol(0x2000, "CheckDisplay"),
    FlagSymbol(0x4000, "FormIsRtl"),  FlagSymbol(0x8000, "HideBkGraphic"),
};
constexpr SymbolEntry kFormFlag3Symbols[] = {FlagSymbol(0x1, "ResizeHeader"), FlagSymbol(0x2, "NoInitialFocus")};

// Storage types that DecodeStorageLink checks to decide which string, if any, follows the fixed
// part.
constexpr std::uint16_t kStorageObject = 1;
constexpr std::uint16_t kStorageUrlConverted = 3;
constexpr std::uint16_t kStorageUrlMime = 4;
constexpr SymbolEntry kStorageTypeSymbols[] = {
    EnumSymbol(kStorageObject, "Object"),   EnumSymbol(2, "Note"),     EnumSymbol(kStorageUrlConverted, "URLConverted"),
    EnumSymbol(kStorageUrlMime, "URLMime"), EnumSymbol(5, "MimePart"), EnumSymbol(6, "MimeObject"),
};
constexpr SymbolEntry kLoadTypeSymbols[] = {EnumSymbol(1, "Deferred"), EnumSymbol(2, "OnDemand")};

constexpr SymbolEntry kClipFormatSymbols[] = {
    EnumSymbol(1, "Text"),      EnumSymbol(2, "Metafile"),   EnumSymbol(3, "Bitmap"), EnumSymbol(4, "RTF"),
    EnumSymbol(6, "OwnerLink"), EnumSymbol(7, "ObjectLink"), EnumSymbol(8, "Native"), EnumSymbol(9, "Icon"),
};
constexpr SymbolEntry kDdeFlagSymbols[] = {
    FlagSymbol(0x1, "AutoLink"),    FlagSymbol(0x2, "ManualLink"),
    FlagSymbol(0x4, "Embedded"),    FlagSymbol(0x8, "Initiate"),
    FlagSymbol(0x10, "CDP"),        FlagSymbol(0x20, "CorvelLaunched"),
    FlagSymbol(0x40, "ConvActive"), FlagSymbol(0x80, "EmbedExtracted"),
    FlagSymbol(0x100, "NewObject"),
};
constexpr SymbolEntry kOleFlagSymbols[] = {
    FlagSymbol(0x1, "Object"),
    FlagSymbol(0x2, "Link"),
    FlagSymbol(0x4, "AutoLink"),
    FlagSymbol(0x8, "ManualLink"),
    FlagSymbol(0x10, "NewObject"),
    FlagSymbol(0x20, "Pasted"),
    FlagSymbol(0x40, "SaveObjWhenChanged"),
    FlagSymbol(0x80, "NoVisualize"),
};
constexpr SymbolEntry kStorageFormatSymbols[] = {
    EnumSymbol(1, "StructStorage"),
    EnumSymbol(2, "IStorageIStream"),
    EnumSymbol(3, "StructStream"),
};
// When this object flag is set and the HTML data length is non-zero, DecodeOleObjInfo decodes the
// HTML data block.
constexpr std::uint32_t kOleObjectHtmlData = 0x100;
constexpr SymbolEntry kOleObjectFlagSymbols[] = {
    FlagSymbol(0x1, "Scripted"),
    FlagSymbol(0x2, "RunReadOnly"),
    FlagSymbol(0x4, "Control"),
    FlagSymbol(0x8, "FitToWindow"),
    FlagSymbol(0x10, "FitBelowFields"),
    FlagSymbol(0x20, "UpdateFromDocument"),
    FlagSymbol(0x40, "IncludeRichText"),
    FlagSymbol(0x80, "IStorageIStream"),
    FlagSymbol(kOleObjectHtmlData, "HtmlData"),
};
constexpr SymbolEntry kHtmlDataFlagSymbols[] = {FlagSymbol(0x1, "Declare")};

// The offset of the first word after the record's signature and length, where the fixed part of a
// record begins.
constexpr std::size_t kWordHeader = 4;
// The fixed part of a field record is 36 bytes, or 34 for the older signature, which lacks the
// word at offset 34 that announces a text value list.
constexpr std::size_t kFieldFixedSize = 36;
constexpr std::size_t kFieldPre36FixedSize = 34;
// The same value is the second field signature in kDecoders, and FieldFixedSize uses it to pick
// the shorter fixed size.
constexpr std::uint16_t kFieldPre36 = 0xFF84;

// ---- Reading helpers -----------------------------------------------------------------

// A reader at `offset` of the record, for a field written out of its stored
// order; `reader` stays where it is.
RecordReader ReaderAt(const RecordReader& reader, std::size_t offset) {
    // The copy moves only forward. An offset at or behind the cursor leaves the copy where the
    // reader already is, so a field that lies behind the cursor would be read from the cursor.
    RecordReader at = reader;
    if (offset > at.Consumed()) at.Skip(offset - at.Consumed());
    return at;
}

void Byte(RecordReader& reader, const char* name) {
    // Nothing is written when the byte cannot be taken.
    if (const auto value = reader.Take<std::uint8_t>()) reader.Writer().AddByteField(name, *value);
}

// Like Byte, but for a word; a missing word writes nothing.
void Word(RecordReader& reader, const char* name) {
    if (const auto value = reader.Take<std::uint16_t>()) reader.Writer().AddWordField(name, *value);
}

// Strings one after another, their lengths in WORDs from `lengthsAt` on.
void StringsWithWordLengths(RecordReader& reader, std::initializer_list<const char*> names, std::size_t lengthsAt) {
    // Each name takes its length from the next word, so the names must be listed in the order in
    // which their lengths are stored. For DecodeOleBegin, the lengths at 12, 14 and 16 belong to
    // attach, class and template.
    for (const char* name : names) {
        reader.String(name, reader.U16At(lengthsAt));
        lengthsAt += sizeof(std::uint16_t);
    }
}

// ---- Labels --------------------------------------------------------------------------

std::size_t FieldFixedSize(std::uint16_t signature) {
    // Any signature other than the old one is given the 36-byte fixed part.
    return signature == kFieldPre36 ? kFieldPre36FixedSize : kFieldFixedSize;
}

// A field is labelled with its name, which follows its three formulas.
std::string FieldLabel(ByteCursor record) {
    // The name starts after the fixed part and the default, translation and validity formulas,
    // whose lengths are at offsets 22, 24 and 28, and the name's length is at 30. With a 36-byte
    // fixed part and formula lengths 10, 0 and 6, the name starts at 52.
    const std::size_t nameAt = FieldFixedSize(record.U16At(0)) + record.U16At(22) + record.U16At(24) + record.U16At(28);
    return VarsetToUtf8(record.From(nameAt).TakeText(record.U16At(30)));
}

// ---- Layout decoders -----------------------------------------------------------------

void DecodeLayout(RecordReader& reader) {
    // The fields follow one another from offset 4 with no lengths read ahead.
    reader.Twips("left");
    reader.Twips("width");
    reader.Twips("height");
    reader.Flags<std::uint32_t>("flags", kLayoutFlagSymbols);
    reader.Signed<std::uint16_t>("grid-size");
    reader.SpareBytes("reserved", 14);
}

void DecodeElementHeader(RecordReader& reader) {
    // The element's position, size and colours are grouped into a single "element-header" field,
    // shared by the text, field, graphic and button layouts.
    CInfoWriter& writer = reader.Writer();
    writer.BeginField("element-header");
    for (const char* name : {"left", "top", "width", "height"}) reader.Twips(name);
    reader.FontId("font-id");
    // A one-byte colour index is written only if that byte is there; the spare byte and the full
    // colour value follow.
    if (const auto colour = reader.Take<std::uint8_t>()) writer.AddColourField("back-color", *colour);
    reader.SpareBytes("spare", 1);
    reader.ColourValue("background-color");
    writer.EndField();
}

void DecodeLayoutText(RecordReader& reader) {
    // Each layout element starts with the same header, followed by its own flags word and 16
    // reserved bytes. Only the text element carries a string after them.
    DecodeElementHeader(reader);
    reader.Flags<std::uint32_t>("flags", kElementFlagSymbols);
    reader.SpareBytes("reserved", 16);
    reader.String("text");
}

void DecodeLayoutField(RecordReader& reader) {
    DecodeElementHeader(reader);
    reader.Flags<std::uint32_t>("flags", kLayoutFieldFlagSymbols);
    // The field type is shown through Flags with an empty symbol table, so only its raw value
    // appears.
    reader.Flags<std::uint8_t>("field-type", {});
    reader.SpareBytes("reserved", 15);
}

void DecodeLayoutGraphic(RecordReader& reader) {
    DecodeElementHeader(reader);
    reader.Flags<std::uint32_t>("flags", kLayoutGraphicFlagSymbols);
    reader.SpareBytes("reserved", 16);
}

void DecodeLayoutButton(RecordReader& reader) {
    DecodeElementHeader(reader);
    reader.Flags<std::uint32_t>("flags", {});
    reader.SpareBytes("reserved", 16);
}

void DecodeLayoutEnd(RecordReader& reader) { reader.SpareBytes("reserved", 16); }

// ---- Field decoders ------------------------------------------------------------------

// How the field gets its value.
void CommentFieldKind(CInfoWriter& writer, std::uint16_t flags) {
    // The order of the tests matters. Editable wins over any other bit. Computed together with
    // StoreDV comes next, then Computed alone. Flags 0x108 give "computed", 0x100 gives "computed
    // for display", and 0x0 gives "computed when composed".
    if (flags & kFieldEditable) {
        writer.CommentRes(kStrFieldEditable);
    } else if ((flags & kFieldStoreDv) && (flags & kFieldComputed)) {
        writer.CommentRes(kStrFieldComputed);
    } else if (flags & kFieldComputed) {
        writer.CommentRes(kStrFieldComputedForDisplay);
    } else {
        writer.CommentRes(kStrFieldComputedWhenComposed);
    }
}

// The text value list after the variable part: a count of texts, their
// lengths and the texts; a count of 0 leaves a formula that fills the rest.
void DecodeTextValueList(RecordReader& reader) {
    // Without even the count word, nothing is written.
    const std::optional<std::uint16_t> count = reader.Take<std::uint16_t>();
    if (!count) return;
    if (*count == 0) {
        reader.Formula("value-formula");
        return;
    }
    // The copy stays on the lengths array while the reader jumps past it to the texts. Count 3
    // with lengths 4, 5 and 6 skips 6 bytes and then takes texts of 4, 5 and 6 bytes. The product
    // is formed in size_t, so a large count cannot wrap.
    RecordReader lengths = reader;
    reader.TakeBytes(std::size_t{*count} * sizeof(std::uint16_t));
    CInfoWriter& writer = reader.Writer();
    writer.BeginField("value-list");
    for (std::uint16_t i = 0; i < *count; ++i) {
        const std::optional<std::uint16_t> length = lengths.Take<std::uint16_t>();
        // A lengths array cut by the record's end stops the list at the first missing length.
        if (!length) break;
        // The texts after a cut one are not there either.
        const bool whole = reader.Consumed() + *length <= reader.End();
        // `whole` is tested before String consumes the text, because afterwards the cursor has
        // already moved past it. A cut text is still shown, and the loop then ends.
        reader.String("value", *length);
        if (!whole) break;
    }
    writer.EndField();
}

// Field and FieldPre36: the fixed part holds the lengths of the variable
// part (three formulas, the name, the description), which is written in an
// order of its own; each piece is cut where the record ends.
void DecodeField(RecordReader& reader) {
    // Offsets 22, 24, 28, 30 and 32 hold the lengths of the default, translation and validity
    // formulas and of the name and description. The variable part is laid out in that order. With
    // base 36 and lengths 10, 0, 6, 4 and 8, translation and validity both start at 46, the name
    // at 52 and the description at 56, and the part ends at 64.
    const std::size_t base = FieldFixedSize(reader.U16At(0));
    const std::size_t defaultLength = reader.U16At(22);
    const std::size_t translationLength = reader.U16At(24);
    const std::size_t validityLength = reader.U16At(28);
    const std::size_t nameLength = reader.U16At(30);
    const std::size_t descriptionLength = reader.U16At(32);
    const std::size_t translationAt = base + defaultLength;
    const std::size_t validityAt = translationAt + translationLength;
    const std::size_t nameAt = validityAt + validityLength;
    CInfoWriter& writer = reader.Writer();

    // The fields are written in display order: name, type, description and flags first. ReaderAt
    // copies let each piece be read at its stored offset without moving `reader`.
    ReaderAt(reader, nameAt).String("name", nameLength);
    ReaderAt(reader, 6).Flags<std::uint16_t>("type", ItemTypeSymbols());
    ReaderAt(reader, nameAt + nameLength).String("description", descriptionLength);
    RecordReader fixed = ReaderAt(reader, 4);
    // The flags word at offset 4 is taken from a separate reader, which then reads the fixed
    // fields in their stored order.
    if (const auto flags = fixed.Take<std::uint16_t>()) {
        writer.AddFlagsField("flags", *flags & kFieldFlagMask, kFieldFlagSymbols);
        CommentFieldKind(writer, *flags);
        // The keyword UI style is shown only for keyword fields, although its bits are always
        // present in the word.
        if (*flags & kFieldKeywords) writer.AddFlagsField("keyword-flags", *flags & kKeywordUiMask, kKeywordUiSymbols);
    }
    fixed.Skip(2);  // the data type, written above
    fixed.Flags<std::uint16_t>("list-delimiters", kListDelimiterSymbols);
    if (const auto format = fixed.Take<corvel::NFMT>()) writer.AddNumberFormatField("number-format", *format);
    if (const auto format = fixed.Take<corvel::TFMT>()) writer.AddTimeFormatField("time-format", *format);
    fixed.FontId("font-id");
    ReaderAt(reader, base).Formula("default-value", defaultLength);
    ReaderAt(reader, translationAt).Formula("input-translation", translationLength);
    // Offset 26 is a tab order in the 36-byte form and unused bytes in the 34-byte form.
    if (base == kFieldPre36FixedSize) {
        ReaderAt(reader, 26).SpareBytes("unused-1", 2);
    } else {
        ReaderAt(reader, 26).Signed<std::uint16_t>("tab-order");
    }
    ReaderAt(reader, validityAt).Formula("input-validity-check", validityLength);

    // What follows the description is consumed: a part past the record's end
    // has said so where it was cut.
    const std::size_t end = std::min(nameAt + nameLength + descriptionLength, reader.End());
    // The cursor moves to the end of the description, or to the record's end if that comes sooner,
    // and never to less than the fixed part. The trailing text value list exists only in the
    // 36-byte form, and only when the word at 34 is non-zero.
    reader.Skip(std::max(end, base) - reader.Consumed());
    if (base == kFieldFixedSize && reader.U16At(34) != 0) DecodeTextValueList(reader);
}

void DecodeExtField(RecordReader& reader) {
    CInfoWriter& writer = reader.Writer();
    // Bits 25 to 27 are cleared before the flags are written and shown as "keyword-cols" instead.
    // For flags 0x04000000, nothing is shown as a flag and the column count is 2.
    if (const auto flags = reader.Take<std::uint32_t>()) {
        writer.AddFlagsField("flags1", *flags & ~kKeywordColumnBits, kExtFieldFlagSymbols);
        writer.AddUnsignedField("keyword-cols", (*flags >> 25) & 7);
    }
    // flags2, at offset 8, is read ahead because Flags consumes it, and it later decides whether
    // the HTML part follows.
    const std::uint32_t flags2 = reader.U32At(8);
    reader.Flags<std::uint32_t>("flags2", kExtFieldFlag2Symbols);
    reader.Flags<std::uint16_t>("entry-helper", kEntryHelperSymbols);
    // The database and view name lengths at 14 and 16 come before the column number at 18. The
    // names themselves come after the number.
    const std::uint16_t dbNameLength = reader.U16At(14);
    const std::uint16_t viewNameLength = reader.U16At(16);
    reader.Skip(4);  // the two lengths, read ahead
    reader.Signed<std::uint16_t>("entry-column-number");
    reader.String("entry-db-name", dbNameLength);
    reader.String("entry-view-name", viewNameLength);
    if (!(flags2 & kExtFieldHtml)) return;
    // A missing formula length becomes 0, so the formula takes nothing.
    const std::uint16_t formulaLength = reader.Take<std::uint16_t>().value_or(0);
    reader.Flags<std::uint16_t>("html-flags", {});
    reader.Formula("html-formula", formulaLength);
}

void DecodeExt2Numbers(RecordReader& reader) {
    reader.Flags<std::uint8_t>("num-sym-pref", kPreferenceSymbols);
    reader.Flags<std::uint8_t>("num-sym-flags", {});
    // Offsets 6, 10 and 14 hold three 32-bit string lengths that DecodeExt2Field has already read.
    reader.Skip(12);  // three string lengths, read ahead
    reader.Signed<std::uint16_t>("milli-group-size");
    reader.Measure<std::uint16_t>("vertical-spacing", kStrUnitHeading);
    reader.Measure<std::uint16_t>("horizontal-spacing", kStrUnitHeading);
    reader.SpareBytes("unused2", 2);
    reader.Signed<std::uint16_t>("FirstFieldLimitType");
    reader.Flags<std::uint8_t>("currency-pref", {});
    Byte(reader, "currency-type");
    reader.Flags<std::uint8_t>("currency-flags", {});
    // The currency symbol's 32-bit length, at offset 31, which DecodeExt2Field has already read.
    reader.Skip(4);  // a string length, read ahead
    reader.Dword("iso-country");
    reader.SpareBytes("unused3", 4);
    reader.SpareBytes("unused4", 4);
}

void DecodeExt2DateTime(RecordReader& reader) {
    reader.Flags<std::uint8_t>("dt-pref", kPreferenceSymbols);
    reader.Flags<std::uint32_t>("dt-flags", kDateTimeFlagSymbols);
    reader.Flags<std::uint32_t>("dt-flags2", kDateTimeFlag2Symbols);
    reader.Flags<std::uint8_t>("dt-dow-fmt", kDayOfWeekSymbols);
    reader.Flags<std::uint8_t>("dt-year-fmt", kYearSymbols);
    reader.Flags<std::uint8_t>("dt-month-fmt", kMonthSymbols);
    reader.Flags<std::uint8_t>("dt-day-fmt", kDaySymbols);
    // Offsets 60 to 63 hold one length byte for each of the four separators, which DecodeExt2Field
    // has already read.
    reader.Skip(4);  // four separator lengths, read ahead
    reader.Flags<std::uint8_t>("dt-d-show", kDateShowSymbols);
    reader.Flags<std::uint8_t>("dt-d-special", kDateSpecialSymbols);
    reader.Flags<std::uint8_t>("dt-t-show", kTimeShowSymbols);
    Byte(reader, "dt-t-zone");
    reader.SpareBytes("unused5", 4);
}

void DecodeExt2Field(RecordReader& reader) {
    // All eight lengths are taken before the sub-decoders move the cursor past them. The first
    // four are 32-bit, at offsets 6, 10, 14 and 31, and the last four are bytes at 60 to 63. The
    // array's order must match `names` below.
    const std::size_t lengths[] = {
        reader.U32At(6), reader.U32At(10), reader.U32At(14), reader.U32At(31),
        reader.U8At(60), reader.U8At(61),  reader.U8At(62),  reader.U8At(63),
    };
    // The number part must come before the date and time part, because both read at the cursor.
    // Together they cover offsets 4 to 71.
    DecodeExt2Numbers(reader);
    DecodeExt2DateTime(reader);
    Byte(reader, "ec-flags");
    reader.SpareBytes("unused612", 1);
    Word(reader, "w-characters");
    reader.Skip(2);  // not shown
    reader.SpareBytes("unused7", 2);
    // The strings start at offset 80, after the fixed part. Each name takes the length at the same
    // index in `lengths`.
    const char* const names[] = {"decimal-sym", "milli-sep-sym", "negative-sym", "currency-sym",
                                 "dt-dsep1",    "dt-dsep2",      "dt-dsep3",     "dt-tsep"};
    for (std::size_t i = 0; i < std::size(names); ++i) reader.String(names[i], lengths[i]);
}

void DecodeDecsField(RecordReader& reader) {
    reader.Flags<std::uint16_t>("flags", kDecsFieldFlagSymbols);
    reader.Skip(6);  // three string lengths, read ahead
    reader.SpareBytes("spare", 16);
    // The three lengths are words at offsets 6, 8 and 10, just after the flags word.
    StringsWithWordLengths(reader, {"external-name", "metadata-name", "dcr-name"}, 6);
}

// The keyword texts that follow are shown as remaining data.
void DecodeKeyword(RecordReader& reader) {
    CInfoWriter& writer = reader.Writer();
    reader.FontId("font-id");
    reader.Signed<std::uint16_t>("keywords");
    if (const auto flags = reader.Take<std::uint16_t>()) {
        // Bits 1 to 3 are masked out of the flags and shown as "cols". Flags 0x06 give 3 columns
        // and no flag names.
        writer.AddFlagsField("flags", *flags & ~std::uint32_t{kKeywordColumnBitsMask}, kKeywordFlagSymbols);
        writer.AddSignedField("cols", (*flags >> 1) & 7);
    }
    writer.CommentRes(kStrUninterpretableData);
}

// ---- Form, link and object decoders --------------------------------------------------

void DecodeDocument(RecordReader& reader) {
    CInfoWriter& writer = reader.Writer();
    // The inherited field name comes last, so its length is read before the cursor moves past the
    // fields in front of it.
    const std::uint16_t inheritedLength = reader.U16At(10);
    reader.Colour("paper-color");
    reader.Flags<std::uint16_t>("form-flags", kFormFlagSymbols);
    Word(reader, "note-privileges");
    reader.Flags<std::uint16_t>("form-flags2", kFormFlag2Symbols);
    reader.Skip(2);  // the inherited field name's length, read ahead
    // Like the element header, the colour is a one-byte index followed by a byte that is skipped
    // and then a full colour value.
    if (const auto colour = reader.Take<std::uint8_t>()) writer.AddColourField("paper-color-ext", *colour);
    reader.Skip(1);  // not shown
    reader.ColourValue("paper-color-value");
    reader.Flags<std::uint16_t>("form-flags3", kFormFlag3Symbols);
    reader.SpareBytes("spare", 2);
    reader.String("inher-field-name", inheritedLength);
}

void DecodeLink2(RecordReader& reader) {
    reader.Signed<std::uint16_t>("link-id");
    reader.String("display-comment");
}

void DecodeLinkExport2(RecordReader& reader) {
    // The note link is written only if the whole structure can be taken. The display comment
    // follows in either case.
    if (const auto link = reader.Take<NoteLink>()) reader.Writer().AddNoteLinkField("notelink", *link);
    reader.String("display-comment");
}

void DecodeStorageLink(RecordReader& reader) {
    // The type is read ahead because Flags consumes it. Object storage carries an object name, the
    // two URL types carry a URL, and any other type carries no string.
    const std::uint16_t type = reader.U16At(4);
    reader.Flags<std::uint16_t>("storage-type", kStorageTypeSymbols);
    reader.Flags<std::uint16_t>("load-type", kLoadTypeSymbols);
    reader.Flags<std::uint16_t>("flags", {});
    reader.Signed<std::uint16_t>("data-length");
    reader.SpareBytes("reserved", 12);
    if (type == kStorageObject) {
        reader.String("object-name");
    } else if (type == kStorageUrlConverted || type == kStorageUrlMime) {
        reader.String("url");
    }
}

// The script object data that follows is shown as remaining data.
void DecodeKsObject(RecordReader& reader) {
    reader.Skip(4);  // not shown
    reader.SpareBytes("reserved", 4);
}

void DecodeDdeBegin(RecordReader& reader) {
    // The three names and the document name each take a fixed width, 32, 100, 64 and 80 bytes,
    // whatever their text length.
    reader.FixedText("server-name", 32);
    reader.FixedText("topic-name", 100);
    reader.FixedText("item-name", 64);
    reader.Flags<std::uint32_t>("flags", kDdeFlagSymbols);
    reader.FixedText("paste-embed-doc-name", 80);
    reader.Signed<std::uint16_t>("embedded-doc-count");
    reader.Flags<std::uint16_t>("clip-format", kClipFormatSymbols);
}

// Shared by three signatures in kDecoders, each a record with just a flags word.
void DecodeMarker(RecordReader& reader) { reader.Flags<std::uint32_t>("flags", {}); }

void DecodeOleBegin(RecordReader& reader) {
    reader.Signed<std::uint16_t>("version");
    reader.Flags<std::uint32_t>("flags", kOleFlagSymbols);
    reader.Flags<std::uint16_t>("clip-format", kClipFormatSymbols);
    reader.Skip(6);  // three string lengths, read ahead
    // The lengths are the words at offsets 12, 14 and 16, after the version, the 32-bit flags and
    // the clip format.
    StringsWithWordLengths(reader, {"attach", "class", "template"}, 12);
}

// The bytes from the cursor to `end` (of a structure inside the record), as
// data; nothing when the structure's parts reached that far already.
void DataUpTo(RecordReader& reader, std::size_t end) {
    // `end` at or behind the cursor writes nothing, including when the structure's length was
    // missing and `end` equals its start.
    if (end > reader.Consumed()) reader.Uninterpreted("data", end - reader.Consumed());
}

void DecodeHtmlEvent(RecordReader& reader) {
    // `start` is the offset of the entry's length word. Offsets inside the entry are counted from
    // there, and the two string lengths are at start + 2 and start + 4.
    const std::size_t start = reader.Consumed();
    reader.Writer().BeginField("ole-obj-html-event");
    const std::optional<std::uint16_t> length = reader.Take<std::uint16_t>();
    if (length) reader.Writer().AddMeasureField("length", *length, kStrUnitBytes);
    reader.Skip(4);  // the two string lengths, read ahead
    reader.SpareBytes("reserved1", 2);
    reader.SpareBytes("reserved2", 2);
    StringsWithWordLengths(reader, {"name", "script"}, start + 2);
    // The bytes between the strings and the entry's stated end are shown as data. With a length of
    // 30 and strings of 4 and 10 bytes, which start at start + 10, 6 bytes remain.
    DataUpTo(reader, start + length.value_or(0));
    reader.Writer().EndField();
}

void DecodeHtmlParam(RecordReader& reader) {
    const std::size_t start = reader.Consumed();
    reader.Writer().BeginField("ole-obj-html-param");
    const std::optional<std::uint16_t> length = reader.Take<std::uint16_t>();
    if (length) reader.Writer().AddMeasureField("length", *length, kStrUnitBytes);
    // Offsets start + 2 to start + 15 hold seven lengths, so the strings begin at start + 20 after
    // the reserved words.
    reader.Skip(14);  // the seven string lengths, read ahead
    reader.SpareBytes("reserved1", 2);
    reader.SpareBytes("reserved2", 2);
    StringsWithWordLengths(reader, {"data-field", "data-formats", "data-source", "name", "type", "value", "value-type"},
                           start + 2);
    DataUpTo(reader, start + length.value_or(0));
    reader.Writer().EndField();
}

// The HTML data of an object: a header with its strings, then its events
// and its parameters, each entry as long as it says. The entries stop where
// the record ends, however many the counts promise.
void DecodeHtmlData(RecordReader& reader) {
    const std::size_t start = reader.Consumed();
    // The event and parameter counts, at start + 24 and start + 26, are read ahead because the
    // entries come only after all nine header strings.
    const std::uint16_t events = reader.U16At(start + 24);
    const std::uint16_t params = reader.U16At(start + 26);
    CInfoWriter& writer = reader.Writer();
    writer.BeginField("ole-obj-html-data");
    const std::optional<std::uint16_t> length = reader.Take<std::uint16_t>();
    if (length) writer.AddMeasureField("length", *length, kStrUnitBytes);
    reader.Skip(12);  // six string lengths, read ahead
    reader.Flags<std::uint32_t>("flags", kHtmlDataFlagSymbols);
    reader.Skip(6);  // three string lengths, read ahead
    reader.Signed<std::uint16_t>("events");
    reader.Signed<std::uint16_t>("params");
    reader.Signed<std::uint16_t>("width");
    reader.Signed<std::uint16_t>("height");
    for (const char* name : {"reserved1", "reserved2", "reserved3", "reserved4", "reserved5", "reserved6"}) {
        reader.SpareBytes(name, 2);
    }
    // The header's nine lengths are in two runs: six at start + 2 and three at start + 18, on
    // either side of the flags word. The strings begin at start + 44.
    StringsWithWordLengths(reader, {"url-base", "code-base", "code-type", "data", "data-field", "data-source"},
                           start + 2);
    StringsWithWordLengths(reader, {"lang", "name", "type"}, start + 18);
    // Each entry advances the cursor by at least its own header. The loops end at the count or at
    // the record's end, whichever comes first.
    for (std::uint16_t i = 0; i < events && reader.Consumed() < reader.End(); ++i) DecodeHtmlEvent(reader);
    for (std::uint16_t i = 0; i < params && reader.Consumed() < reader.End(); ++i) DecodeHtmlParam(reader);
    DataUpTo(reader, start + length.value_or(0));
    writer.EndField();
}

void DecodeOleObjInfo(RecordReader& reader) {
    // The flags, at 32, and the HTML data length, at 38, are read ahead because the HTML block
    // comes only after the four strings.
    const std::uint32_t flags = reader.U32At(32);
    const std::uint16_t htmlLength = reader.U16At(38);
    reader.Skip(8);  // four string lengths, read ahead
    reader.Guid("ole-obj-class");
    reader.Flags<std::uint16_t>("storage-format", kStorageFormatSymbols);
    reader.Flags<std::uint16_t>("display-format", kClipFormatSymbols);
    reader.Flags<std::uint32_t>("flags", kOleObjectFlagSymbols);
    if (const auto version = reader.Take<std::uint16_t>())
        reader.Writer().AddHexField("storage-format-appeared-in", *version);
    reader.Signed<std::uint16_t>("html-data-length");
    reader.Signed<std::uint16_t>("associated-files-length");
    reader.SpareBytes("reserved3", 2);
    reader.SpareBytes("reserved4", 4);
    // Four word lengths at offsets 4 to 11, the first thing in the fixed part, belong to the
    // strings that start at offset 48.
    StringsWithWordLengths(reader, {"file-obj", "description", "field", "text-index-obj"}, kWordHeader);
    if ((flags & kOleObjectHtmlData) && htmlLength != 0) DecodeHtmlData(reader);
}

void DecodeHtmlHeader(RecordReader& reader) { reader.Signed<std::uint16_t>("segments"); }

void DecodeHtmlSegment(RecordReader& reader) {
    // The length word is the first one after the record header, and the HTML text follows it
    // directly.
    const std::uint16_t length = reader.U16At(kWordHeader);
    reader.Skip(2);  // the length, read ahead
    reader.String("html", length);
}

// Each entry holds a signature, an optional labeller and a decoder. Both field signatures share
// FieldLabel and DecodeField, and DecodeMarker serves three signatures.
constexpr RecordDecoder kDecoders[] = {
    {0x00B7, nullptr, DecodeLayout},        {0x00B8, nullptr, DecodeLayoutText},   {0x00BA, nullptr, DecodeLayoutField},
    {0x00C0, nullptr, DecodeLayoutGraphic}, {0x00C2, nullptr, DecodeLayoutButton}, {0x00B9, nullptr, DecodeLayoutEnd},
    {0xFF8A, FieldLabel, DecodeField},      {0xFF84, FieldLabel, DecodeField},     {0xFFB0, nullptr, DecodeExtField},
    {0xFFFE, nullptr, DecodeExt2Field},     {0xFF6D, nullptr, DecodeDecsField},    {0xFF8F, nullptr, DecodeKeyword},
    {0x0086, nullptr, DecodeDocument},      {0xFF91, nullptr, DecodeLink2},        {0xFF92, nullptr, DecodeLinkExport2},
    {0xFFC4, nullptr, DecodeStorageLink},   {0xFFB1, nullptr, DecodeKsObject},     {0xFFA1, nullptr, DecodeDdeBegin},
    {0xFFA2, nullptr, DecodeMarker},        {0xFFA7, nullptr, DecodeOleBegin},     {0xFFA8, nullptr, DecodeMarker},
    {0xFFC1, nullptr, DecodeOleObjInfo},    {0xFFC8, nullptr, DecodeMarker},       {0xFFB2, nullptr, DecodeHtmlHeader},
    {0xFFB3, nullptr, DecodeHtmlSegment},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run of the program.
std::span<const RecordDecoder> LayoutRecordDecoders() { return kDecoders; }

}  // namespace delvane
