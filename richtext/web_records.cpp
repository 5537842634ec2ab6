/*
 * Decodes the rich-text records that describe web content and builds a display label for some of
 * them. The web content covers links, id names, anchors, alternate text, HTML brackets and
 * formulas, rules, captions, framesets and frames, targets, image maps, embedded controls, views,
 * outlines and schedulers, regions, transitions and placeholders. kDecoders pairs each record
 * signature with an optional label function and a decode function. The label function works on a
 * raw ByteCursor; the decode function walks a RecordReader field by field. Decoders read variable
 * lengths at fixed offsets with U16At before the walk reaches them, then Skip those bytes when it
 * does, so the order of reader calls must match the stored layout byte for byte. The label
 * functions find the same text through the fixed-part sizes kHrefFixed to kTargetFixed, so a
 * layout change in a decoder has to be matched in its label.
 */
#include "richtext/web_records.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "base/byte_cursor.h"
#include "nodes/value_layouts.h"
#include "nodes/varset_text.h"
#include "richtext/hotspot_records.h"
#include "richtext/record_reader.h"

namespace delvane {
namespace {

// ---- Resource links ------------------------------------------------------------------

constexpr std::uint32_t kHrefFormula = 0x1;
// When set on a Notelink, DecodeHrefTarget reads an inline NoteLink structure; when clear, only a
// 16-bit link id comes before the anchor text.
constexpr std::uint32_t kHrefNotelinkInline = 0x2;
// Bit names for the link's 32-bit flags word at offset 4; the formula and inline bits are also
// tested directly by HrefLabel and DecodeHrefTarget.
constexpr SymbolEntry kHrefFlagSymbols[] = {
    FlagSymbol(kHrefFormula, "Formula"), FlagSymbol(kHrefNotelinkInline, "NotelinkInline"),
    FlagSymbol(0x4, "Absolute"),         FlagSymbol(0x8, "UseHintFirst"),
    FlagSymbol(0x10, "CannedImage"),     FlagSymbol(0x20, "PrivateDatabase"),
    FlagSymbol(0x40, "PrivateDesktop"),  FlagSymbol(0x80, "ReplicaWildcard"),
    FlagSymbol(0x100, "Simple"),
};

// Link types that change what follows the two hints; types 0, 4 and 6 fall to the default case in
// DecodeHrefTarget and read no target data.
constexpr std::uint16_t kHrefUrl = 1;
constexpr std::uint16_t kHrefNotelink = 2;
constexpr std::uint16_t kHrefNamedElement = 3;
constexpr std::uint16_t kHrefAction = 5;
// Names for the type word at offset 8; HrefLabel has its own wording for types 1 to 3 and falls
// back to the signature for the rest.
constexpr SymbolEntry kHrefTypeSymbols[] = {
    EnumSymbol(0, "Empty"),
    EnumSymbol(kHrefUrl, "URL"),
    EnumSymbol(kHrefNotelink, "Notelink"),
    EnumSymbol(kHrefNamedElement, "NamedElement"),
    EnumSymbol(4, "NoteIdLink"),
    EnumSymbol(kHrefAction, "Action"),
    EnumSymbol(6, "NamedItemElement"),
};

// Resource classes for the word at offset 10; HrefLabel names a named element's class from this
// table, with the Class%d fallback for other values.
constexpr SymbolEntry kResourceClassSymbols[] = {
    EnumSymbol(0, "Unknown"),       EnumSymbol(1, "Document"),     EnumSymbol(2, "View"),
    EnumSymbol(3, "Form"),          EnumSymbol(4, "Navigator"),    EnumSymbol(5, "Database"),
    EnumSymbol(6, "Frameset"),      EnumSymbol(7, "Page"),         EnumSymbol(8, "Image"),
    EnumSymbol(9, "Icon"),          EnumSymbol(10, "HelpAbout"),   EnumSymbol(11, "HelpUsing"),
    EnumSymbol(12, "Server"),       EnumSymbol(13, "Applet"),      EnumSymbol(14, "Formula"),
    EnumSymbol(15, "Agent"),        EnumSymbol(16, "File"),        EnumSymbol(17, "FileAttachment"),
    EnumSymbol(18, "OleEmbedding"), EnumSymbol(19, "SharedImage"), EnumSymbol(20, "Folder"),
    EnumSymbol(21, "Portfolio"),    EnumSymbol(22, "Outline"),
};

// ---- HTML, rules, alternates, captions ----------------------------------------------------

constexpr SymbolEntry kHtmlFormulaFlagSymbols[] = {FlagSymbol(0x1, "Attr"), FlagSymbol(0x2, "Alt")};

// Bit names for the horizontal rule's flags word, which is read before its width, height and two
// colours.
constexpr SymbolEntry kRuleFlagSymbols[] = {
    FlagSymbol(0x1, "UseColor"),
    FlagSymbol(0x2, "UseGradient"),
    FlagSymbol(0x4, "FitToWindow"),
    FlagSymbol(0x8, "NoShadow"),
};

// Both positions carry the one name that the format documents.
constexpr SymbolEntry kCaptionPositionSymbols[] = {EnumSymbol(0, "BelowCenter"), EnumSymbol(1, "BelowCenter")};

constexpr SymbolEntry kVerticalAlignSymbols[] = {
    EnumSymbol(0, "Baseline"),
    EnumSymbol(1, "Center"),
    EnumSymbol(2, "Top"),
    EnumSymbol(5, "Bottom"),
};
constexpr SymbolEntry kFloatSymbols[] = {EnumSymbol(1, "Left"), EnumSymbol(2, "Right")};

// ---- Framesets and frames ---------------------------------------------------------------

constexpr SymbolEntry kFrameSetFlagSymbols[] = {
    FlagSymbol(0x1, "BorderEnable"),
    FlagSymbol(0x4, "FrameBorderDims"),
    FlagSymbol(0x8, "FrameSpacingDims"),
    FlagSymbol(0x40, "FrameBorderColor"),
};
// Kind of each row or column size entry; in each four-byte entry (kFrameSizeEntry) the type word
// comes before the value word.
constexpr SymbolEntry kFrameSizeTypeSymbols[] = {
    EnumSymbol(1, "Pixels"),
    EnumSymbol(2, "Percentage"),
    EnumSymbol(3, "Relative"),
};
// Names for the frame's 32-bit flags word at offset 4; its separate 16-bit data flags use the high
// bits listed in kFrameDataFlagSymbols.
constexpr SymbolEntry kFrameFlagSymbols[] = {
    FlagSymbol(0x1, "BorderEnable"),
    FlagSymbol(0x2, "MarginWidth"),
    FlagSymbol(0x4, "MarginHeight"),
    FlagSymbol(0x8, "FrameBorderColor"),
};
constexpr SymbolEntry kFrameDataFlagSymbols[] = {
    FlagSymbol(0x8000, "CorvelBorder"),
    FlagSymbol(0x4000, "CorvelBorderFontAndColor"),
    FlagSymbol(0x2000, "CorvelBorderCaption"),
};
constexpr SymbolEntry kScrollBarStyleSymbols[] = {
    EnumSymbol(1, "Always"),
    EnumSymbol(2, "Never"),
    EnumSymbol(3, "Auto"),
};

// Tested on the target's flags word at offset 6. When set, the target is a formula: DecodeTarget
// reads a formula and TargetLabel shows it as computed instead of reading text.
constexpr std::uint16_t kTargetFormula = 0x1;
constexpr SymbolEntry kTargetFlagSymbols[] = {FlagSymbol(kTargetFormula, "IsFormula")};

// ---- Image maps --------------------------------------------------------------------

constexpr std::uint16_t kShapeRect = 1;
// Rect and circle both store four DWORDs (left, top, right, bottom). Polygon stores a point count
// and then its points. Default stores no shape data.
constexpr std::uint16_t kShapeCircle = 2;
constexpr std::uint16_t kShapePolygon = 3;
constexpr SymbolEntry kShapeSymbols[] = {
    EnumSymbol(kShapeRect, "Rect"),
    EnumSymbol(kShapeCircle, "Circle"),
    EnumSymbol(kShapePolygon, "Polygon"),
    EnumSymbol(4, "Default"),
};

// ---- Embedded elements ---------------------------------------------------------------

constexpr std::uint16_t kControlEdit = 0;
// Only edit and combo controls have style-bit names; ControlStyleSymbols picks between them by
// control type.
constexpr std::uint16_t kControlCombo = 1;
constexpr SymbolEntry kEditStyleSymbols[] = {
    FlagSymbol(0x1, "EditMultiline"),
    FlagSymbol(0x2, "EditVScroll"),
    FlagSymbol(0x4, "EditPassword"),
    FlagSymbol(0x80000000, "Valid"),
};
constexpr SymbolEntry kComboStyleSymbols[] = {FlagSymbol(0x1, "EditCombo"), FlagSymbol(0x80000000, "Valid")};
constexpr SymbolEntry kControlFlagSymbols[] = {
    FieldSymbol(0xF, 0x1, "DialogUnits"),
    FieldSymbol(0xF, 0x2, "FitToContents"),
    EnumSymbol(16, "AlwaysActive"),
    EnumSymbol(32, "FitToWindow"),
};
constexpr SymbolEntry kControlVersionSymbols[] = {EnumSymbol(0, "Version1")};
constexpr SymbolEntry kControlTypeSymbols[] = {
    EnumSymbol(kControlEdit, "Edit"),
    EnumSymbol(kControlCombo, "Combo"),
    EnumSymbol(2, "List"),
    EnumSymbol(3, "Time"),
    EnumSymbol(4, "KeyGen"),
    EnumSymbol(5, "File"),
};

constexpr SymbolEntry kEmbeddedViewFlagSymbols[] = {
    FlagSymbol(0x1, "Transparent"),
    FlagSymbol(0x2, "UseAppletInBrowser"),
    FlagSymbol(0x4, "UseAppletViewProp"),
    FlagSymbol(0x8, "UseWebLines"),
};

constexpr SymbolEntry kSchedulerFlagSymbols[] = {FlagSymbol(0x1, "UseColors1")};

constexpr SymbolEntry kOutlineFlagSymbols[] = {
    FlagSymbol(0x1, "DisplayHorz"),     FlagSymbol(0x2, "HasImageLabel"),
    FlagSymbol(0x4, "TileImage"),       FlagSymbol(0x8, "UseAppletInBrowser"),
    FlagSymbol(0x10, "TypeTitle"),      FlagSymbol(0x20, "ShowTwistie"),
    FlagSymbol(0x40, "TitleFixed"),     FlagSymbol(0x80, "TopLevelFixed"),
    FlagSymbol(0x100, "SubLevelFixed"), FlagSymbol(0x200, "TreeStyle"),
    FlagSymbol(0x400, "HasName"),       FlagSymbol(0x800, "HasTargetFrame"),
    FlagSymbol(0x1000, "AllTheSame"),   FlagSymbol(0x2000, "BackAllTheSame"),
    FlagSymbol(0x4000, "ExpandData"),   FlagSymbol(0x8000, "ExpandAll"),
    FlagSymbol(0x10000, "ExpandFirst"), FlagSymbol(0x20000, "ExpandSaved"),
    FlagSymbol(0x40000, "ExpandNone"),  FlagSymbol(0x80000, "HasRootName"),
    FlagSymbol(0x100000, "RtlReading"), FlagSymbol(0x400000, "HandleFolderUnread"),
};
// Used for the outline's align and background-align word arrays: a three-by-three grid from
// top-left to bottom-right.
constexpr SymbolEntry kOutlineAlignSymbols[] = {
    EnumSymbol(0, "TopLeft"),    EnumSymbol(1, "TopCenter"),    EnumSymbol(2, "TopRight"),
    EnumSymbol(3, "MiddleLeft"), EnumSymbol(4, "MiddleCenter"), EnumSymbol(5, "MiddleRight"),
    EnumSymbol(6, "BottomLeft"), EnumSymbol(7, "BottomCenter"), EnumSymbol(8, "BottomRight"),
};

constexpr SymbolEntry kTransitionSymbols[] = {
    EnumSymbol(1, "LeftToRightColumn"), EnumSymbol(2, "Rolling"),
    EnumSymbol(3, "TopToBottomRow"),    EnumSymbol(4, "Wipe"),
    EnumSymbol(5, "BoxesIncrement"),    EnumSymbol(6, "Explode"),
    EnumSymbol(7, "Dissolve"),
};

// Bit names for the placeholder's 32-bit flags word, which is read right after its hotspot type.
constexpr SymbolEntry kPlaceholderFlagSymbols[] = {
    FlagSymbol(0x1, "FitToWindow"),         FlagSymbol(0x2, "DrawBackground"),      FlagSymbol(0x4, "UsePercentage"),
    FlagSymbol(0x8, "ScrollBars"),          FlagSymbol(0x10, "ContentsOnly"),       FlagSymbol(0x20, "AlignCenter"),
    FlagSymbol(0x40, "AlignRight"),         FlagSymbol(0x80, "FitToWindowHeight"),  FlagSymbol(0x100, "TileImage"),
    FlagSymbol(0x200, "DisplayHorz"),       FlagSymbol(0x400, "DontExpandCurrent"), FlagSymbol(0x800, "ExpandCurrent"),
    FlagSymbol(0x1000, "FitContentsWidth"), FlagSymbol(0x2000, "FixedWidth"),       FlagSymbol(0x4000, "FixedHeight"),
    FlagSymbol(0x8000, "FitContents"),      FlagSymbol(0x10000, "PropWidth"),       FlagSymbol(0x20000, "PropBoth"),
};
constexpr SymbolEntry kTextAlignmentSymbols[] = {EnumSymbol(0, "Left"), EnumSymbol(1, "Center"),
                                                 EnumSymbol(2, "Right")};

// Signatures that share a decoder with another record; the label functions compare the word at
// offset 0 against them to choose their wording.
constexpr std::uint16_t kTableCellHref = 0xFF78;
constexpr std::uint16_t kTableCellHref2 = 0xFF5A;
constexpr std::uint16_t kTableCellIdName = 0xFF7B;
constexpr std::uint16_t kTargetDblClk = 0xFF75;
// BeginEndLabel labels a record whose first byte equals this as an end; any other first byte gives
// a begin label.
constexpr std::uint8_t kEnd = 0xDE;
// Each fixed size equals the bytes the matching decoder walks before its text. For example,
// DecodeHref goes from the flags at offset 4 through its eight reserved bytes and ends at 26.
constexpr std::size_t kHrefFixed = 26;
// The replica id comes before a named element's name, so HrefLabel adds these bytes to the text
// offset.
constexpr std::size_t kReplicaIdSize = 8;
constexpr std::size_t kIdNameFixed = 26;
constexpr std::size_t kAnchorFixed = 10;
constexpr std::size_t kAltTextFixed = 12;
constexpr std::size_t kCaptionFixed = 28;
constexpr std::size_t kFrameFixed = 36;
constexpr std::size_t kTargetFixed = 12;
// A frame size entry is a type word and a value word; a polygon point is two DWORDs.
constexpr std::size_t kFrameSizeEntry = 4;
constexpr std::size_t kPointSize = 8;
constexpr std::size_t kRegionNameSize = 36;
// Offset of the outline's column width, which DecodeEmbeddedOutline shows early and skips past
// later in its walk.
constexpr std::size_t kColumnWidthAt = 250;
// printf-style fallback used when a signature has no name; for example, 0xFFAB shows as Sig_ffab.
constexpr const char* kSignatureFallback = "Sig_%04x";

// ---- Labels ------------------------------------------------------------------------

// `length` Varset bytes at `offset` of the record (as far as they are there), as UTF-8.
std::string TextAt(ByteCursor record, std::size_t offset, std::size_t length) {
    return VarsetToUtf8(record.From(offset).TakeText(length));
}

// The link's own text lies after the two hints.
std::string HrefLabel(ByteCursor record) {
    // Offsets match DecodeHref: flags at 4, type at 8, class at 10, text length at 12, and the
    // server and file hint lengths at 14 and 16. With hints of 10 and 4 bytes, the text starts at
    // 26 + 10 + 4 = 40, or at 48 for a named element, whose replica id comes first.
    const std::uint16_t signature = record.U16At(0);
    const std::uint32_t flags = record.U32At(4);
    const std::size_t length1 = record.U16At(12);
    const std::size_t textAt = kHrefFixed + record.U16At(14) + record.U16At(16);
    switch (record.U16At(8)) {
    // A URL with the formula bit set is labelled without text, since its bytes then hold a formula
    // rather than text.
    case kHrefUrl: return (flags & kHrefFormula) ? "URL" : "URL  -  " + TextAt(record, textAt, length1);
    case kHrefNotelink: return "NoteLink";
    case kHrefNamedElement: {
        const std::string named = "Named " + LabelName(record.U16At(10), kResourceClassSymbols, "Class%d");
        if (flags & kHrefFormula) return named;
        return named + "  -  " + TextAt(record, textAt + kReplicaIdSize, length1);
    }
    // Types without their own wording fall through to the signature tests. A table-cell signature
    // is named only for those types, so a table-cell URL is still labelled URL.
    default: break;
    }
    if (signature == kTableCellHref) return "Table Cell Resource";
    if (signature == kTableCellHref2) return "Table Cell Resource2";
    return "Resource";
}

std::string IdNameLabel(ByteCursor record) {
    const char* prefix = record.U16At(0) == kTableCellIdName ? "Table Cell Id Name  -  " : "Id Name  -  ";
    // The id is the first of the six strings, and its length is the first of the six length words
    // starting at offset 4.
    return prefix + TextAt(record, kIdNameFixed, record.U16At(4));
}

std::string AnchorLabel(ByteCursor record) { return "Anchor  -  " + TextAt(record, kAnchorFixed, record.U16At(4)); }

std::string AltTextLabel(ByteCursor record) { return '"' + TextAt(record, kAltTextFixed, record.U16At(4)) + '"'; }

std::string CaptionLabel(ByteCursor record) { return "Caption  -  " + TextAt(record, kCaptionFixed, record.U16At(4)); }

std::string BeginEndLabel(ByteCursor record) {
    // Both begin and end signatures use this label. The first byte decides the wording, and
    // LabelName names the signature word or prints it with kSignatureFallback.
    const char* prefix = record.At<std::uint8_t>(0) == kEnd ? "End  -  " : "Begin  -  ";
    return prefix + LabelName(record.U16At(4), RichTextRecordSymbols(), kSignatureFallback);
}

std::string BlobPartLabel(ByteCursor record) {
    // The owner signature at offset 4 names the record this part belongs to.
    return "Blob Part  -  " + LabelName(record.U16At(4), RichTextRecordSymbols(), kSignatureFallback);
}

std::string FrameLabel(ByteCursor record) {
    // An empty name gives a plain Frame label; otherwise the name follows the 36-byte fixed part
    // that DecodeFrame walks.
    const std::size_t nameLength = record.U16At(22);
    return nameLength == 0 ? "Frame" : "Frame  -  " + TextAt(record, kFrameFixed, nameLength);
}

std::string TargetLabel(ByteCursor record) {
    // Both target signatures share this label; only the double-click one gets a different name.
    const std::string name = record.U16At(0) == kTargetDblClk ? "TargetDblClk" : "Target";
    if (record.U16At(6) & kTargetFormula) return name + "  -  (Computed)";
    return name + "  -  " + TextAt(record, kTargetFixed, record.U16At(4));
}

// ---- Field helpers ---------------------------------------------------------------

// A value shown alone.
template <class T>
void Number(RecordReader& reader, const char* name) {
    reader.Measure<T>(name, kStrUnitHeading);
}

void Byte(RecordReader& reader, const char* name) {
    // Writes the field only when a byte remains, so a record cut short leaves the field out.
    if (const auto value = reader.Take<std::uint8_t>()) reader.Writer().AddByteField(name, *value);
}

// For the arrays of words.
void Word(RecordReader& reader, const char* name) { reader.Word(name); }

// ---- Decoders --------------------------------------------------------------------

void DecodeHrefTarget(RecordReader& reader, std::uint16_t type, std::uint32_t flags, std::uint16_t length1) {
    // Reads what follows the two hints, chosen by type. length1 sizes the text or formula for a
    // URL, a notelink anchor and a named element. Action links read a formula only when the
    // formula bit is set, and other types read nothing.
    const bool isFormula = (flags & kHrefFormula) != 0;
    switch (type) {
    case kHrefUrl: reader.TextOrFormula("url", isFormula, length1); break;
    case kHrefNotelink:
        // Inline notelinks carry a whole NoteLink structure, others only a 16-bit link id; in both
        // cases the anchor text of length1 bytes follows.
        if (flags & kHrefNotelinkInline) {
            reader.NoteLink("notelink");
        } else {
            reader.Signed<std::uint16_t>("link-id");
        }
        reader.String("anchor", length1);
        break;
    case kHrefNamedElement:
        // The 8-byte replica id comes first, which is why HrefLabel adds kReplicaIdSize. If it is
        // missing, no id field is written, but the name is still read.
        if (const auto id = reader.Take<corvel::TIMEDATE>()) reader.Writer().AddReplicaIdField("replica-id", *id, true);
        reader.TextOrFormula("element-name", isFormula, length1);
        break;
    case kHrefAction:
        if (isFormula) reader.Formula("action", length1);
        break;
    default: break;
    }
}

void DecodeHref(RecordReader& reader) {
    // The lengths are read at fixed offsets ahead of the walk, because the strings they size come
    // after other fields.
    const std::uint32_t flags = reader.U32At(4);
    const std::uint16_t type = reader.U16At(8);
    const std::uint16_t length1 = reader.U16At(12);
    const std::uint16_t serverHintLength = reader.U16At(14);
    const std::uint16_t fileHintLength = reader.U16At(16);
    reader.Flags<std::uint32_t>("flags", kHrefFlagSymbols);
    reader.Flags<std::uint16_t>("type", kHrefTypeSymbols);
    reader.Flags<std::uint16_t>("resource-class", kResourceClassSymbols);
    reader.Signed<std::uint16_t>("length1");
    reader.Skip(4);  // the hints' lengths, read ahead
    // The flags at 4 through these reserved bytes end at offset 26, the kHrefFixed to which
    // HrefLabel adds the hint lengths.
    reader.SpareBytes("reserved", 8);
    reader.String("server-hint", serverHintLength);
    reader.String("file-hint", fileHintLength);
    DecodeHrefTarget(reader, type, flags, length1);
}

void DecodeIdName(RecordReader& reader) {
    // Six strings, each sized by one of six length words at offsets 4 to 14, stored after the
    // fixed part in this order.
    constexpr std::array kNames{"id", "class", "style", "title", "extra", "name"};
    std::array<std::uint16_t, kNames.size()> lengths{};
    // Reading all six lengths first lets one loop emit the strings in stored order. For example,
    // lengths 3, 0, 0, 5, 0, 0 give a 3-byte id directly followed by a 5-byte title.
    for (std::size_t i = 0; i < kNames.size(); ++i) lengths[i] = reader.U16At(4 + 2 * i);
    reader.Skip(2 * kNames.size());  // the lengths, read ahead
    // 4 + 12 + 10 = 26, kIdNameFixed, which is where IdNameLabel finds the id text.
    reader.SpareBytes("reserved", 10);
    for (std::size_t i = 0; i < kNames.size(); ++i) reader.String(kNames[i], lengths[i]);
}

void DecodeAnchor(RecordReader& reader) {
    // Length word at 4, then 4 reserved bytes, so the text starts at 10 (kAnchorFixed).
    const std::uint16_t length = reader.U16At(4);
    reader.Skip(2);  // the length, read ahead
    reader.SpareBytes("reserved", 4);
    reader.String("anchor", length);
}

void DecodeAltText(RecordReader& reader) {
    // Length at 4 plus 2 and 4 reserved bytes puts the text at 12, kAltTextFixed.
    const std::uint16_t length = reader.U16At(4);
    reader.Skip(2);  // the length, read ahead
    reader.SpareBytes("reserved1", 2);
    reader.SpareBytes("reserved2", 4);
    reader.String("alttext", length);
}

void DecodeHtmlBracket(RecordReader& reader) { reader.SpareBytes("spares", 4); }

void DecodeHtmlFormula(RecordReader& reader) {
    reader.Flags<std::uint32_t>("dw-flags", kHtmlFormulaFlagSymbols);
    reader.Skip(2);  // not shown
    reader.SpareBytes("reserved", 2);
    reader.Formula("formula");
}

void DecodeHorizontalRule(RecordReader& reader) {
    reader.Flags<std::uint32_t>("flags", kRuleFlagSymbols);
    reader.Twips("width");
    reader.Twips("height");
    reader.Colour("color");
    reader.Colour("gradient-color");
}

void DecodeAlternateBegin(RecordReader& reader) {
    // No symbol table is passed, so these words have no names for their values or bits.
    reader.Flags<std::uint16_t>("type", {});
    reader.Unsigned("sequence-number");
    reader.Flags<std::uint32_t>("flags", {});
    reader.Signed<std::uint16_t>("data-length");
}

void DecodeAlternateEnd(RecordReader& reader) { reader.Flags<std::uint32_t>("flags", {}); }

void DecodeLinkColors(RecordReader& reader) {
    reader.Flags<std::uint32_t>("dw-flags", {});
    reader.ColourValue("unvisited-color");
    reader.ColourValue("active-color");
    reader.ColourValue("visited-color");
    reader.SpareBytes("dw-spares", 16);
}

void DecodeCaption(RecordReader& reader) {
    // Unlike the other length-first records, the length stays visible as w-length and is also kept
    // to size the text. The fields up to the reserved bytes end at 28, kCaptionFixed.
    const std::uint16_t length = reader.U16At(4);
    reader.Signed<std::uint16_t>("w-length");
    reader.Flags<std::uint8_t>("position", kCaptionPositionSymbols);
    reader.FontId("font-id");
    reader.ColourValue("font-color");
    reader.SpareBytes("reserved", 11);
    reader.String("text", length);
}

void DecodeTimerInfo(RecordReader& reader) {
    Number<std::uint32_t>(reader, "interval");
    reader.SpareBytes("reserved", 8);
}

void DecodeVerticalAlign(RecordReader& reader) { reader.Flags<std::uint16_t>("alignment", kVerticalAlignSymbols); }

void DecodeFloatPosition(RecordReader& reader) { reader.Flags<std::uint16_t>("float", kFloatSymbols); }

void DecodeBeginEnd(RecordReader& reader) {
    reader.Signed<std::uint16_t>("version");
    reader.Flags<std::uint16_t>("signature", RichTextRecordSymbols());
}

void DecodeBlobPart(RecordReader& reader) {
    // The part's length is read at 6, after the owner signature, and sizes the raw bytes shown
    // after the reserved block; blob-max does not size anything here.
    const std::uint16_t partLength = reader.U16At(6);
    reader.Flags<std::uint16_t>("owner-sig", RichTextRecordSymbols());
    reader.Skip(2);  // the part's length, read ahead
    reader.Measure<std::uint16_t>("blob-max", kStrUnitBytes);
    reader.SpareBytes("reserved", 8);
    reader.Uninterpreted("blob-part", partLength);
}

void DecodeFrameSetHeader(RecordReader& reader) {
    reader.Signed<std::uint16_t>("version");
    reader.Signed<std::uint16_t>("rec-count");
    reader.SpareBytes("reserved", 16);
}

void DecodeFrameSize(RecordReader& reader, const char* name) {
    CInfoWriter& writer = reader.Writer();
    // Each entry becomes its own field holding the type word and then the value word.
    writer.BeginField(name);
    reader.Flags<std::uint16_t>("type", kFrameSizeTypeSymbols);
    Number<std::uint16_t>(reader, "value");
    writer.EndField();
}

// The rows, then the columns, as far as the record holds them.
void DecodeFrameSizes(RecordReader& reader, std::uint16_t rows, std::uint16_t columns) {
    // Entries gives how many of the rows + columns four-byte entries the record holds. With 2
    // rows, 3 columns and 12 bytes left, 3 entries are shown: row, row, col.
    const std::size_t held = reader.Entries(std::size_t{rows} + columns, kFrameSizeEntry);
    for (std::size_t i = 0; i < held; ++i) DecodeFrameSize(reader, i < rows ? "row" : "col");
}

void DecodeFrameSet(RecordReader& reader) {
    // Row and column counts lie at 34 and 36. They are shown in the walk as row-qty and col-qty,
    // but they are needed only after the colour fields that follow them.
    const std::uint16_t rows = reader.U16At(34);
    const std::uint16_t columns = reader.U16At(36);
    reader.Flags<std::uint32_t>("flags", kFrameSetFlagSymbols);
    Byte(reader, "border-enable");
    reader.SpareBytes("by-avail1", 1);
    reader.SpareBytes("reserved1", 2);
    reader.SpareBytes("reserved2", 2);
    Number<std::uint16_t>(reader, "frame-border-width");
    reader.SpareBytes("reserved3", 2);
    Number<std::uint16_t>(reader, "frame-spacing-width");
    reader.SpareBytes("reserved4", 2);
    reader.ColourValue("reserved-color1");
    reader.ColourValue("reserved-color2");
    reader.Signed<std::uint16_t>("row-qty");
    reader.Signed<std::uint16_t>("col-qty");
    reader.Skip(4);  // not shown
    reader.ColourValue("frame-border-color");
    reader.SpareBytes("reserved7", 2);
    // The size entries start right after the fixed part. Their number comes from the counts read
    // ahead, not from the record length, except where the record is shorter.
    DecodeFrameSizes(reader, rows, columns);
}

void DecodeFrame(RecordReader& reader) {
    // Name length at 22 and target length at 26 sit inside the six bytes skipped below; the name,
    // then the target, follow the 36-byte fixed part.
    const std::uint16_t nameLength = reader.U16At(22);
    const std::uint16_t targetLength = reader.U16At(26);
    reader.Flags<std::uint32_t>("flags", kFrameFlagSymbols);
    reader.Flags<std::uint16_t>("data-flags", kFrameDataFlagSymbols);
    Byte(reader, "border-enable");
    Byte(reader, "no-resize");
    reader.Flags<std::uint16_t>("scroll-bar-style", kScrollBarStyleSymbols);
    Number<std::uint16_t>(reader, "margin-width");
    Number<std::uint16_t>(reader, "margin-height");
    reader.SpareBytes("dw-resreved", 4);
    reader.Skip(6);  // the name's length, two bytes not shown, the target's length
    reader.ColourValue("frame-border-color");
    reader.SpareBytes("w-reserved", 2);
    reader.String("frame-name", nameLength);
    reader.String("frame-target", targetLength);
}

void DecodeTarget(RecordReader& reader) {
    const std::uint16_t length = reader.U16At(4);
    // The flags are kept so that the formula bit can choose between text and formula for the
    // target, which is read after the reserved bytes.
    const std::uint16_t flags = reader.U16At(6);
    reader.Skip(2);  // the length, read ahead
    reader.Flags<std::uint16_t>("flags", kTargetFlagSymbols);
    reader.SpareBytes("reserved", 4);
    reader.TextOrFormula("target", (flags & kTargetFormula) != 0, length);
}

void DecodeMapElement(RecordReader& reader) {
    // Name length at 8, just after the flags; the name comes after the region ids and the reserved
    // bytes.
    const std::uint16_t nameLength = reader.U16At(8);
    reader.Flags<std::uint32_t>("flags", {});
    reader.Skip(2);  // the name's length, read ahead
    for (const char* name :
         {"last-default-region-id", "last-rect-region-id", "last-circle-region-id", "last-poly-region-id"}) {
        reader.Signed<std::uint16_t>(name);
    }
    reader.SpareBytes("reserved", 16);
    reader.String("map-name", nameLength);
}

// A group of `names` DWORDs, when the record holds it whole.
void DecodeDwordGroup(RecordReader& reader, const char* name, std::initializer_list<const char*> names) {
    // Entries(1, bytes) is 0 when fewer than the group's bytes remain, so a cut group writes
    // nothing rather than half a field.
    if (reader.Entries(1, names.size() * sizeof(std::uint32_t)) == 0) return;
    CInfoWriter& writer = reader.Writer();
    writer.BeginField(name);
    for (const char* part : names) Number<std::uint32_t>(reader, part);
    writer.EndField();
}

void DecodeAreaShape(RecordReader& reader, std::uint16_t shape) {
    // Rect and circle share the four-DWORD form.
    if (shape == kShapeRect || shape == kShapeCircle) {
        DecodeDwordGroup(reader, "cdrect", {"left", "top", "right", "bottom"});
    } else if (shape == kShapePolygon) {
        // Without the count word there is no shape data to show.
        const std::optional<std::uint16_t> points = reader.Take<std::uint16_t>();
        if (!points) return;
        reader.Writer().AddSignedField("num-points", *points);
        // Only whole points are shown. With 5 points and 20 bytes left, Entries gives 2, and each
        // point is read as its own two-DWORD group.
        const std::size_t held = reader.Entries(*points, kPointSize);
        for (std::size_t i = 0; i < held; ++i) DecodeDwordGroup(reader, "cdpoint", {"x", "y"});
    }
}

void DecodeAreaElement(RecordReader& reader) {
    // The shape at 8 is read ahead to choose how the shape data after the reserved bytes is
    // decoded.
    const std::uint16_t shape = reader.U16At(8);
    reader.Flags<std::uint32_t>("flags", {});
    reader.Flags<std::uint16_t>("shape", kShapeSymbols);
    reader.Signed<std::uint16_t>("tab-index");
    reader.Word("access-key");
    reader.SpareBytes("reserved", 16);
    DecodeAreaShape(reader, shape);
}

// Style-bit names depend on the control type; list, time, keygen and file controls get an empty
// table.
SymbolTable ControlStyleSymbols(std::uint16_t type) {
    if (type == kControlEdit) return kEditStyleSymbols;
    if (type == kControlCombo) return kComboStyleSymbols;
    return {};
}

void DecodeEmbeddedCtl(RecordReader& reader) {
    // ctl-type is stored at 16, after the style and the fields that follow it, so it is read ahead
    // to pick the style names.
    reader.Flags<std::uint32_t>("ctl-style", ControlStyleSymbols(reader.U16At(16)));
    reader.Flags<std::uint16_t>("flags", kControlFlagSymbols);
    reader.Twips("width");
    reader.Twips("height");
    reader.Flags<std::uint16_t>("version", kControlVersionSymbols);
    reader.Flags<std::uint16_t>("ctl-type", kControlTypeSymbols);
    reader.Signed<std::uint16_t>("max-chars");
    reader.Signed<std::uint16_t>("max-lines");
    reader.Signed<std::uint16_t>("percentage");
    reader.SpareBytes("spare", 12);
}

void DecodeEmbeddedView(RecordReader& reader) {
    // Formula length at 12, after the flags and the font id; the formula itself ends the record.
    const std::uint16_t formulaLength = reader.U16At(12);
    reader.Flags<std::uint32_t>("flags", kEmbeddedViewFlagSymbols);
    reader.FontId("spare-font-id");
    reader.Skip(2);  // the formula's length, read ahead
    reader.Signed<std::uint16_t>("web-lines");
    reader.SpareBytes("spare", 16);
    reader.Formula("restrict-formula", formulaLength);
}

void DecodeEmbeddedSchedCtl(RecordReader& reader) {
    // Four lengths at 8 to 14 size the target frame and the three formulas that end the record, in
    // that order.
    const std::uint16_t targetLength = reader.U16At(8);
    const std::uint16_t startLength = reader.U16At(10);
    const std::uint16_t hoursLength = reader.U16At(12);
    const std::uint16_t peopleLength = reader.U16At(14);
    reader.Flags<std::uint32_t>("flags", kSchedulerFlagSymbols);
    reader.Skip(8);  // the lengths, read ahead
    for (const char* name :
         {"busy-time-color", "free-time-color", "no-data-color", "data-restricted-color", "grid-line-color"}) {
        reader.ColourValue(name);
    }
    reader.Skip(8);  // not shown
    reader.SpareBytes("spare-word", 10);
    reader.SpareBytes("spare-dword", 52);
    reader.String("target-frame", targetLength);
    reader.Formula("display-start-dt-item-formula", startLength);
    reader.Formula("hrs-per-day-item-formula", hoursLength);
    reader.Formula("req-people-items-formula", peopleLength);
}

// One field per element, named by its index; an array the record does not
// hold whole is left out (the record has said that it is short).
template <class Element>
void DecodeArray(RecordReader& reader, const char* name, std::size_t count, std::size_t size, Element element) {
    // A short array is skipped whole rather than shown in part; the reader still advances by the
    // array's full size before the following fields are read.
    if (reader.Consumed() + count * size > reader.End()) {
        reader.Skip(count * size);
        return;
    }
    CInfoWriter& writer = reader.Writer();
    writer.BeginField(name);
    for (std::size_t i = 0; i < count; ++i) {
        char index[24];  // "#" and any size_t
        std::snprintf(index, sizeof index, "#%zu", i);
        element(reader, index);
    }
    writer.EndField();
}

// Adapters giving each reader method the element signature that DecodeArray calls with the #i
// name.
void FontIdElement(RecordReader& reader, const char* name) { reader.FontId(name); }
void TwipsElement(RecordReader& reader, const char* name) { reader.Twips(name); }
void AlignElement(RecordReader& reader, const char* name) { reader.Flags<std::uint16_t>(name, kOutlineAlignSymbols); }
void ColourValueElement(RecordReader& reader, const char* name) { reader.ColourValue(name); }
void PlainWordElement(RecordReader& reader, const char* name) { reader.Flags<std::uint16_t>(name, {}); }

void DecodeOutlineArrays(RecordReader& reader) {
    // The arrays must end exactly at offset 246, where the root name's length lies; the counts and
    // element sizes here decide that.
    constexpr std::size_t kFontIdSize = sizeof(delvane::FontId);
    constexpr std::size_t kColourSize = sizeof(delvane::ColourValue);
    constexpr std::size_t kWordSize = sizeof(std::uint16_t);
    DecodeArray(reader, "select-font-id", 3, kFontIdSize, FontIdElement);
    DecodeArray(reader, "mouse-font-id", 3, kFontIdSize, FontIdElement);
    DecodeArray(reader, "font-voffset", 3, kWordSize, TwipsElement);
    DecodeArray(reader, "font-hoffset", 3, kWordSize, TwipsElement);
    DecodeArray(reader, "align", 3, kWordSize, AlignElement);
    // A single colour between the align array and the back-color array, not an array of its own.
    reader.ColourValue("control-back-color");
    DecodeArray(reader, "back-color", 9, kColourSize, ColourValueElement);
    DecodeArray(reader, "select-font-color", 3, kColourSize, ColourValueElement);
    DecodeArray(reader, "repeat", 4, kWordSize, PlainWordElement);
    DecodeArray(reader, "background-align", 4, kWordSize, AlignElement);
    DecodeArray(reader, "background-voffset", 4, kWordSize, TwipsElement);
    DecodeArray(reader, "background-hoffset", 4, kWordSize, TwipsElement);
    DecodeArray(reader, "background-image", 4, kWordSize, Word);
    DecodeArray(reader, "normal-font-color", 3, kColourSize, ColourValueElement);
    DecodeArray(reader, "mouse-font-color", 3, kColourSize, ColourValueElement);
}

void DecodeEmbeddedOutline(RecordReader& reader) {
    // Name and target lengths at 46 and 48 follow the fixed fields. The root name's length at 246
    // follows the arrays, so all three are read ahead.
    const std::uint16_t nameLength = reader.U16At(46);
    const std::uint16_t targetLength = reader.U16At(48);
    const std::uint16_t rootLength = reader.U16At(246);
    reader.Flags<std::uint32_t>("flags", kOutlineFlagSymbols);
    reader.SpareBytes("unused", 12);
    reader.Flags<std::uint16_t>("alignment", {});
    // Shown beside the alignment although it is stored near the end.
    reader.ReaderAt(kColumnWidthAt).Twips("column-width");
    Number<std::uint16_t>(reader, "space-between-entries");
    reader.Signed<std::uint16_t>("label-length");
    reader.Flags<std::uint16_t>("style", {});
    for (const char* name : {"title-voffset", "title-hoffset", "title-height", "toplevel-voffset", "toplevel-hoffset",
                             "toplevel-height", "sublevel-voffset", "sublevel-hoffset", "sublevel-height"}) {
        Number<std::uint16_t>(reader, name);
    }
    reader.Skip(4);  // the name's and the target frame's lengths, read ahead
    DecodeOutlineArrays(reader);
    reader.Skip(2);  // the root name's length, read ahead
    reader.Signed<std::uint16_t>("top-level-pixel-height");
    reader.Skip(4);  // the column width, shown above, and two bytes not shown
    reader.SpareBytes("spare", 16);
    // The three strings follow the 16 spare bytes in the same order as their length fields.
    reader.String("name", nameLength);
    reader.String("target-frame", targetLength);
    reader.String("root", rootLength);
}

void DecodeRegionBegin(RecordReader& reader) {
    reader.Word("version");
    reader.Flags<std::uint16_t>("flags", {});
    reader.Signed<std::uint16_t>("region-num");
    // A fixed-size name field rather than a length-prefixed string, the same in begin and end
    // records.
    reader.FixedText("region-name", kRegionNameSize);
}

void DecodeRegionEnd(RecordReader& reader) {
    reader.Signed<std::uint16_t>("region-num");
    reader.FixedText("region-name", kRegionNameSize);
}

void DecodeTransition(RecordReader& reader) {
    reader.Flags<std::uint16_t>("type", kTransitionSymbols);
    reader.SpareBytes("reserved", 8);
}

// The data after the fixed part is left as remaining data.
void DecodePlaceholder(RecordReader& reader) {
    // The type uses the hotspot type names shared with the hotspot records.
    reader.Flags<std::uint16_t>("type", HotspotTypeSymbols());
    reader.Flags<std::uint32_t>("flags", kPlaceholderFlagSymbols);
    Number<std::uint16_t>(reader, "width");
    Number<std::uint16_t>(reader, "height");
    reader.FontId("font-id");
    Number<std::uint16_t>(reader, "characters");
    Number<std::uint16_t>(reader, "space-between");
    reader.Flags<std::uint16_t>("text-alignment", kTextAlignmentSymbols);
    reader.Signed<std::uint16_t>("space-word");
    reader.FontId("sub-font-id-0");
    reader.FontId("sub-font-id-1");
    // data-length is shown, but the data it sizes is not read here.
    reader.Signed<std::uint16_t>("data-length");
    reader.ColourValue("background-color");
    reader.ColourValue("color-rgb");
    reader.SpareBytes("spare-word", 2);
    reader.SpareBytes("spare", 12);
}

// Each entry pairs a signature with a label function (or none) and a decode function. Several
// signatures share one decoder where their layout is the same, and their label tells them apart by
// the signature at offset 0.
constexpr RecordDecoder kDecoders[] = {
    {0xFFF6, HrefLabel, DecodeHref},
    {kTableCellHref, HrefLabel, DecodeHref},
    {kTableCellHref2, HrefLabel, DecodeHref},
    {0xFF7A, IdNameLabel, DecodeIdName},
    {kTableCellIdName, IdNameLabel, DecodeIdName},
    {0xFFCB, AnchorLabel, DecodeAnchor},
    {0xFFCA, AltTextLabel, DecodeAltText},
    {0xFFF8, AltTextLabel, DecodeAltText},
    {0xFFCC, nullptr, DecodeHtmlBracket},
    {0xFFCD, nullptr, DecodeHtmlBracket},
    {0xFFCE, nullptr, DecodeHtmlFormula},
    {0xFFC9, nullptr, DecodeHorizontalRule},
    {0xFFC6, nullptr, DecodeAlternateBegin},
    {0x00C7, nullptr, DecodeAlternateEnd},
    {0xFF77, nullptr, DecodeLinkColors},
    {0xFF76, CaptionLabel, DecodeCaption},
    {0x00E1, nullptr, DecodeTimerInfo},
    {0x00DF, nullptr, DecodeVerticalAlign},
    {0x00E0, nullptr, DecodeFloatPosition},
    {0x00DD, BeginEndLabel, DecodeBeginEnd},
    {0x00DE, BeginEndLabel, DecodeBeginEnd},
    {0xFFDC, BlobPartLabel, DecodeBlobPart},
    {0xFFEF, nullptr, DecodeFrameSetHeader},
    {0xFFF0, nullptr, DecodeFrameSet},
    {0xFFF1, FrameLabel, DecodeFrame},
    {0xFFF2, TargetLabel, DecodeTarget},
    {kTargetDblClk, TargetLabel, DecodeTarget},
    {0xFFF4, nullptr, DecodeMapElement},
    {0xFFF5, nullptr, DecodeAreaElement},
    {0xFFF7, nullptr, DecodeEmbeddedCtl},
    {0xFFED, nullptr, DecodeEmbeddedView},
    {0xFFEC, nullptr, DecodeEmbeddedOutline},
    {0xFFFD, nullptr, DecodeEmbeddedSchedCtl},
    {0xFFE6, nullptr, DecodeRegionBegin},
    {0xFFE7, nullptr, DecodeRegionEnd},
    {0xFFE8, nullptr, DecodeTransition},
    {0xFFEA, nullptr, DecodePlaceholder},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole program.
std::span<const RecordDecoder> WebRecordDecoders() { return kDecoders; }

}  // namespace delvane
