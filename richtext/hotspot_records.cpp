/*
 * Names and decodes hotspot, button, bar, action, action-bar, event and document auto-launch
 * records. For each record type, the table at the end gives a label function, a decoder and, for
 * hotspots, actions and events, a function that finds nested action records. The label and action
 * finders read a ByteCursor at fixed offsets. The decoders read fields in order through a
 * RecordReader and peek ahead at lengths that appear before the data they size. A hotspot's data
 * is read as text, a formula, an active object or an OLE rich-text structure, chosen by its type
 * and flags; nested actions are left to child nodes and only skipped here.
 */
#include "richtext/hotspot_records.h"

#include <algorithm>
#include <string>

#include "base/byte_cursor.h"
#include "nodes/varset_text.h"
#include "richtext/record_reader.h"

namespace delvane {
namespace {

constexpr SymbolEntry kHotspotTypeSymbols[] = {
    EnumSymbol(1, "PopUp"),
    EnumSymbol(2, "HotRegion"),
    EnumSymbol(3, "Button"),
    EnumSymbol(4, "File"),
    EnumSymbol(7, "Section"),
    EnumSymbol(8, "Any"),
    EnumSymbol(11, "Hotlink"),
    EnumSymbol(12, "Bundle"),
    EnumSymbol(13, "V4Section"),
    EnumSymbol(14, "Subform"),
    EnumSymbol(15, "ActiveObject"),
    EnumSymbol(18, "OleRichText"),
    EnumSymbol(19, "EmbeddedView"),
    EnumSymbol(20, "EmbeddedFPane"),
    EnumSymbol(21, "EmbeddedNav"),
    EnumSymbol(22, "MouseOver"),
    EnumSymbol(24, "EmbeddedFileUpload"),
    EnumSymbol(27, "EmbeddedOutline"),
    EnumSymbol(28, "EmbeddedCtl"),
    EnumSymbol(30, "EmbeddedCalendarCtl"),
    EnumSymbol(31, "EmbeddedSchedCtl"),
    EnumSymbol(32, "RcLink"),
};

// These are the hotspot flag bits the code tests: formula, action or script data, and a signature
// that follows the data.
constexpr std::uint32_t kHotspotFormula = 0x10;
constexpr std::uint32_t kHotspotAction = 0x80;
constexpr std::uint32_t kHotspotScript = 0x100;
constexpr std::uint32_t kHotspotSigned = 0x10000;
constexpr SymbolEntry kHotspotFlagSymbols[] = {
    FlagSymbol(0x1, "Begin"),
    FlagSymbol(0x2, "End"),
    FlagSymbol(0x4, "Box"),
    FlagSymbol(0x8, "NoBorder"),
    FlagSymbol(kHotspotFormula, "Formula"),
    FlagSymbol(0x20, "Movie"),
    FlagSymbol(0x40, "Ignore"),
    FlagSymbol(kHotspotAction, "Action"),
    FlagSymbol(kHotspotScript, "Script"),
    FlagSymbol(0x1000, "ICorvel"),
    FlagSymbol(0x2000, "IsMap"),
    FlagSymbol(0x4000, "ICorvelAuto"),
    FlagSymbol(0x8000, "IsMapInput"),
    FlagSymbol(kHotspotSigned, "Signed"),
    FlagSymbol(0x20000, "Anchor"),
    FlagSymbol(0x40000, "Computed"),
    FlagSymbol(0x80000, "Template"),
    FlagSymbol(0x100000, "Highlight"),
    FlagSymbol(0x200000, "ExtAction"),
    FlagSymbol(0x400000, "NamedElem"),
};

// Tables that name the active-object fields; the unit table serves the width, height and spacing
// units.
constexpr SymbolEntry kActiveObjectVersionSymbols[] = {EnumSymbol(0, "Version1")};
constexpr SymbolEntry kActiveObjectTypeSymbols[] = {
    EnumSymbol(1, "Java"),
    EnumSymbol(2, "Plugin"),
    EnumSymbol(3, "Object"),
};
constexpr SymbolEntry kActiveObjectFlagSymbols[] = {
    FlagSymbol(0x1, "MayScript"),
    FlagSymbol(0x2, "CorbaApplet"),
    FlagSymbol(0x4, "CorbaSsl"),
};
constexpr SymbolEntry kUnitSymbols[] = {
    EnumSymbol(0, "Pixels"),
    EnumSymbol(1, "HiMetrics"),
    EnumSymbol(2, "Inches"),
    EnumSymbol(3, "Percent"),
};
constexpr SymbolEntry kOleRichTextFlagSymbols[] = {
    FlagSymbol(0x1, "Changed"),
    FlagSymbol(0x2, "New"),
};

constexpr SymbolEntry kButtonFlagSymbols[] = {
    FlagSymbol(0x1, "Script"),         FlagSymbol(0x2, "NoWrap"),    FlagSymbol(0x100, "Rtl"),
    FlagSymbol(0x200, "Fixed"),        FlagSymbol(0x400, "Minimum"), FlagSymbol(0x800, "Content"),
    FlagSymbol(0x1000, "EdgeRounded"),
};

// These bar flag bits decide whether the caption is a formula and whether a colour comes before
// it.
constexpr std::uint32_t kBarIsFormula = 0x2000;
constexpr std::uint32_t kBarHasColour = 0x4000000;
// The border style is a 3-bit field under mask 0x70000000, named by its value; the flags around it
// are single bits.
constexpr SymbolEntry kBarFlagSymbols[] = {
    FlagSymbol(0x1, "DisabledForNonEditors"),
    FlagSymbol(0x2, "Expanded"),
    FlagSymbol(0x4, "Preview"),
    FlagSymbol(0x1000, "BorderInvisible"),
    FlagSymbol(kBarIsFormula, "IsFormula"),
    FlagSymbol(0x4000, "HideExpanded"),
    FlagSymbol(0x10, "AutoExpRead"),
    FlagSymbol(0x20, "AutoExpPre"),
    FlagSymbol(0x40, "AutoExpEdit"),
    FlagSymbol(0x80, "AutoExpPrint"),
    FlagSymbol(0x100, "AutoColRead"),
    FlagSymbol(0x200, "AutoColPre"),
    FlagSymbol(0x400, "AutoColEdit"),
    FlagSymbol(0x800, "AutoColPrint"),
    FlagSymbol(0x10000, "AutoEdExpRead"),
    FlagSymbol(0x20000, "AutoEdExpPre"),
    FlagSymbol(0x40000, "AutoEdExpEdit"),
    FlagSymbol(0x80000, "AutoEdExpPrint"),
    FlagSymbol(0x100000, "AutoEdColRead"),
    FlagSymbol(0x200000, "AutoEdColPre"),
    FlagSymbol(0x400000, "AutoEdColEdit"),
    FlagSymbol(0x800000, "AutoEdColPrint"),
    FlagSymbol(0x1000000, "Intended"),
    FlagSymbol(kBarHasColour, "HasColor"),
    FieldSymbol(0x70000000, 0x00000000, "BorderShadow"),
    FieldSymbol(0x70000000, 0x10000000, "BorderNone"),
    FieldSymbol(0x70000000, 0x20000000, "BorderSingle"),
    FieldSymbol(0x70000000, 0x30000000, "BorderDouble"),
    FieldSymbol(0x70000000, 0x40000000, "BorderTriple"),
    FieldSymbol(0x70000000, 0x50000000, "BorderTwoLine"),
    FlagSymbol(0x80000000, "Indented"),
};

// DecodeAction reads a body only for these three types; the body of RunAgent holds nested action
// records.
constexpr std::uint16_t kActionRunFormula = 1;
constexpr std::uint16_t kActionRunScript = 2;
constexpr std::uint16_t kActionRunAgent = 3;
constexpr SymbolEntry kActionTypeSymbols[] = {
    EnumSymbol(kActionRunFormula, "RunFormula"),
    EnumSymbol(kActionRunScript, "RunScript"),
    EnumSymbol(kActionRunAgent, "RunAgent"),
    EnumSymbol(4, "OldSysCommand"),
    EnumSymbol(5, "SysCommand"),
    EnumSymbol(6, "Placeholder"),
};
constexpr SymbolEntry kActionFlagSymbols[] = {
    FlagSymbol(0x1, "ShowInMenu"),
    FlagSymbol(0x2, "ShowInBar"),
    FlagSymbol(0x4, "ShowWhenPreviewing"),
    FlagSymbol(0x8, "ShowWhenReading"),
    FlagSymbol(0x10, "ShowWhenEditing"),
    FlagSymbol(0x20, "ShowOnOleLaunch"),
    FlagSymbol(0x40, "OleCloseWhenChosen"),
    FlagSymbol(0x80, "NoFormula"),
    FlagSymbol(0x100, "ShowWhenPrevEditing"),
    FlagSymbol(0x1000, "OleDocWindowToFront"),
    FlagSymbol(0x2000, "HideFromCorvel"),
    FlagSymbol(0x4000, "HideFromWeb"),
    FlagSymbol(0x8000, "ReadingOrderRTL"),
    FlagSymbol(0x10000, "Shared"),
    FlagSymbol(0x20000, "Modified"),
    FlagSymbol(0x40000, "AlwaysShared"),
    FlagSymbol(0x80000, "AlignIconRight"),
    FlagSymbol(0x100000, "ImageResourceIcon"),
    FlagSymbol(0x400000, "FrameTarget"),
    FlagSymbol(0x800000, "TextOnlyInMenu"),
    FlagSymbol(0x1000000, "ButtonToRight"),
};

constexpr SymbolEntry kLineStyleSymbols[] = {
    EnumSymbol(1, "Single"),
    EnumSymbol(2, "Double"),
    EnumSymbol(3, "Triple"),
    EnumSymbol(4, "Two"),
};
constexpr SymbolEntry kActionBarBorderSymbols[] = {
    EnumSymbol(0, "None"),
    EnumSymbol(1, "Max"),
    EnumSymbol(2, "Var"),
    EnumSymbol(3, "Abs"),
};
constexpr SymbolEntry kActionBarFlagSymbols[] = {
    FlagSymbol(0x1, "NoSysColor"),         FlagSymbol(0x2, "AlignRight"),         FlagSymbol(0x4, "TransButtons"),
    FlagSymbol(0x8, "SysButtons"),         FlagSymbol(0x10, "BtnBckImgRsrc"),     FlagSymbol(0x20, "BarBckImgRsrc"),
    FlagSymbol(0x40, "SetPadding"),        FlagSymbol(0x80, "UseApplet"),         FlagSymbol(0x100, "SetHeight"),
    FlagSymbol(0x200, "AbsoluteHeight"),   FlagSymbol(0x400, "BackgroundHeight"), FlagSymbol(0x800, "SetWidth"),
    FlagSymbol(0x1000, "BackgroundWidth"),
};

constexpr SymbolEntry kEventTypeSymbols[] = {
    EnumSymbol(1, "onClick"),    EnumSymbol(2, "onDblClick"),  EnumSymbol(3, "onMouseDown"),
    EnumSymbol(4, "onMouseUp"),  EnumSymbol(5, "onMouseOver"), EnumSymbol(6, "onMouseMove"),
    EnumSymbol(7, "onMouseOut"), EnumSymbol(8, "onKeyPress"),  EnumSymbol(9, "onKeyDown"),
    EnumSymbol(10, "onKeyUp"),   EnumSymbol(11, "onFocus"),    EnumSymbol(12, "onBlur"),
    EnumSymbol(13, "onLoad"),    EnumSymbol(14, "onUnload"),   EnumSymbol(15, "Header"),
    EnumSymbol(16, "onSubmit"),  EnumSymbol(17, "onReset"),    EnumSymbol(18, "onChange"),
    EnumSymbol(19, "onError"),   EnumSymbol(20, "onHelp"),     EnumSymbol(21, "onSelect"),
};
// These are event action types. Formulas and scripts are read using the action length, while
// canned actions are nested action records that run up to the signature.
constexpr std::uint16_t kEventFormula = 1;
constexpr std::uint16_t kEventCannedAction = 2;
constexpr std::uint16_t kEventScript = 3;
constexpr std::uint16_t kEventJavaScript = 4;
constexpr SymbolEntry kEventActionTypeSymbols[] = {
    EnumSymbol(kEventFormula, "Formula"),
    EnumSymbol(kEventCannedAction, "CannedAction"),
    EnumSymbol(kEventScript, "KelmarScript"),
    EnumSymbol(kEventJavaScript, "JavaScript"),
};

// Zero is named None; the other values are single bits.
constexpr SymbolEntry kAutoLaunchObjectSymbols[] = {
    EnumSymbol(0, "None"),      FlagSymbol(0x1, "OleClass"), FlagSymbol(0x2, "OleObj"),
    FlagSymbol(0x4, "Doclink"), FlagSymbol(0x8, "Attach"),   FlagSymbol(0x10, "URL"),
};
constexpr SymbolEntry kHideWhenSymbols[] = {
    FlagSymbol(0x1, "OpenCreate"),  FlagSymbol(0x2, "OpenEdit"),   FlagSymbol(0x4, "OpenRead"),
    FlagSymbol(0x8, "CloseCreate"), FlagSymbol(0x10, "CloseEdit"), FlagSymbol(0x20, "CloseRead"),
};
constexpr SymbolEntry kLaunchWhenSymbols[] = {
    FlagSymbol(0x1, "Create"),
    FlagSymbol(0x2, "Edit"),
    FlagSymbol(0x4, "Read"),
};
constexpr SymbolEntry kOleFlagSymbols[] = {
    FlagSymbol(0x1, "EditInPlace"),
    FlagSymbol(0x2, "ModalWindow"),
    FlagSymbol(0x4, "AdvOptions"),
};
constexpr SymbolEntry kCopyToFieldSymbols[] = {
    FlagSymbol(0x1, "None"),
    FlagSymbol(0x2, "First"),
    FlagSymbol(0x4, "Named"),
};

// Hotspot types that change how a hotspot's data is read, whatever its flags.
constexpr std::uint16_t kHotspotFile = 4;
constexpr std::uint16_t kHotspotButton = 3;
constexpr std::uint16_t kHotspotActiveObject = 15;
constexpr std::uint16_t kHotspotOleRichText = 18;
// Offsets are counted from the record's start, header included. The hotspot data follows the type,
// the flags and the 16-bit data length. The bar caption starts two bytes later when a colour comes
// first. Event actions follow 14 reserved bytes.
constexpr std::size_t kHotspotDataAt = 12;
constexpr std::size_t kButtonTextAt = 16;
constexpr std::size_t kBarCaptionAt = 12;
constexpr std::size_t kActionTitleAt = 22;
constexpr std::size_t kEventActionsAt = 32;
// These are the smallest data lengths for which the active-object and OLE rich-text structures are
// decoded; each equals the size of the structure's fixed fields.
constexpr std::size_t kActiveObjectSize = 52;
constexpr std::size_t kOleRichTextSize = 20;

// ---- Labels and nested actions ------------------------------------------------------

// The Varset bytes from `offset` to the record's end, as UTF-8.
std::string TextFrom(ByteCursor record, std::size_t offset) {
    // An offset at or past the record's end gives no text.
    return VarsetToUtf8(record.From(offset).TakeText(record.Size() > offset ? record.Size() - offset : 0));
}

std::string HotspotLabel(ByteCursor record) {
    // The record's first byte picks the prefix: 0xAD and 0x7E each have their own, and any other
    // value gets the plain one. The type at offset 4 is named from the table or shown as "Type n".
    const std::uint8_t signature = record.At<std::uint8_t>(0);
    const char* prefix = signature == 0xAD   ? "V4 Hotspot Begin  -  "
                         : signature == 0x7E ? "V5 Hotspot Begin  -  "
                                             : "Hotspot Begin  -  ";
    return prefix + LabelName(record.U16At(4), kHotspotTypeSymbols, "Type %d");
}

std::optional<ByteRange> HotspotActions(ByteCursor record) {
    // Only a hotspot with the Action flag has nested actions. They start at offset 12, right after
    // the 16-bit data length at offset 10, and run for that length, which MakeLabel clamps to the
    // record.
    if (!(record.U32At(6) & kHotspotAction)) return std::nullopt;
    return ByteRange{kHotspotDataAt, record.U16At(10)};
}

std::string ButtonLabel(ByteCursor record) { return TextFrom(record, kButtonTextAt); }

// A formula caption is not shown in the label. A text caption is read from its start to the
// record's end.
std::string BarLabel(ByteCursor record) {
    const std::uint32_t flags = record.U32At(4);
    if (flags & kBarIsFormula) return "Bar";
    return "Bar  -  \"" + TextFrom(record, (flags & kBarHasColour) ? kBarCaptionAt + 2 : kBarCaptionAt) + '"';
}

std::string ActionLabel(ByteCursor record) {
    // The title length at offset 14 bounds the title that starts at offset 22.
    return VarsetToUtf8(record.From(kActionTitleAt).TakeText(record.U16At(14)));
}

// The body lies between the title (from an even offset) and the hide-when
// formula at the record's end; a formula length larger than what is left
// leaves an empty body rather than one that wraps.
ByteRange ActionBody(ByteCursor record) {
    // With a title length of 5, the body starts at 27, which is rounded up to 28. With a formula
    // length of 10 in a 60-byte record, the end is 50, so the body is 22 bytes long.
    std::size_t start = kActionTitleAt + record.U16At(14);
    start += start % 2;
    const std::size_t formula = record.U16At(16);
    const std::size_t end = record.Size() > formula ? record.Size() - formula : 0;
    return {start, end > start ? end - start : 0};
}

// An action that runs an agent holds the agent's compiled actions as its body.
std::optional<ByteRange> ActionActions(ByteCursor record) {
    // The action type is at offset 6. Only a RunAgent action's body is returned, and it is the
    // same range that DecodeAction skips.
    if (record.U16At(6) != kActionRunAgent) return std::nullopt;
    return ActionBody(record);
}

std::string EventLabel(ByteCursor record) {
    // The event type at offset 8 is named from the table or shown as "Eventn".
    return "Event  -  " + LabelName(record.U16At(8), kEventTypeSymbols, "Event%d");
}

// The actions run to the record's end less the signature; a signature
// longer than the record leaves none.
std::optional<ByteRange> EventActions(ByteCursor record) {
    if (record.U16At(10) != kEventCannedAction) return std::nullopt;
    // With a signature length of 8 in a 100-byte record, the tail is 40, so the actions run 60
    // bytes from offset 32 and the last 8 bytes are left for the signature.
    const std::size_t tail = kEventActionsAt + record.U16At(16);
    return ByteRange{kEventActionsAt, record.Size() > tail ? record.Size() - tail : 0};
}

// ---- Decoders --------------------------------------------------------------------

void DecodeActiveObjectLists(RecordReader& reader, std::uint16_t parameters, std::uint16_t links) {
    CInfoWriter& writer = reader.Writer();
    // Each list stops at its count or at the record's end, whichever comes first, so a count
    // larger than the record holds ends the list early. A length that cannot be read counts as 0.
    // The parameter list is read before the storage links.
    if (parameters > 0) {
        writer.BeginField("params");
        for (std::uint16_t i = 0; i < parameters && reader.Consumed() < reader.End(); ++i) {
            writer.BeginField("param");
            // Each parameter starts with the text and formula lengths and a reserved word; the two
            // bodies follow, in that order.
            const std::uint16_t textLength = reader.Take<std::uint16_t>().value_or(0);
            const std::uint16_t formulaLength = reader.Take<std::uint16_t>().value_or(0);
            reader.SpareBytes("reserved", 2);
            reader.String("text", textLength);
            reader.Formula("formula", formulaLength);
            writer.EndField();
        }
        writer.EndField();
    }
    if (links > 0) {
        writer.BeginField("storage-links");
        for (std::uint16_t i = 0; i < links && reader.Consumed() < reader.End(); ++i) {
            writer.BeginField("storage-link");
            // Each storage link has its length, a type and 4 reserved bytes before the link text.
            const std::uint16_t linkLength = reader.Take<std::uint16_t>().value_or(0);
            reader.Flags<std::uint16_t>("link-type", {});
            reader.SpareBytes("reserved", 4);
            reader.String("link", linkLength);
            writer.EndField();
        }
        writer.EndField();
    }
}

void DecodeActiveObject(RecordReader& reader) {
    // The string lengths and list counts sit 24 to 35 bytes into the structure, but the strings
    // they size come later. They are therefore read ahead by offset, and the same 12 bytes are
    // skipped when the reader reaches them. The fields up to the strings add up to 52 bytes, which
    // is the minimum DecodeHotspotData checks for.
    const std::size_t at = reader.Consumed();
    const std::uint16_t docUrlLength = reader.U16At(at + 24);
    const std::uint16_t codebaseLength = reader.U16At(at + 26);
    const std::uint16_t codeLength = reader.U16At(at + 28);
    const std::uint16_t objectNameLength = reader.U16At(at + 30);
    const std::uint16_t links = reader.U16At(at + 32);
    const std::uint16_t parameters = reader.U16At(at + 34);
    CInfoWriter& writer = reader.Writer();
    writer.BeginField("active-object");
    reader.Flags<std::uint16_t>("version", kActiveObjectVersionSymbols);
    reader.Flags<std::uint16_t>("object-type", kActiveObjectTypeSymbols);
    reader.Flags<std::uint32_t>("flags", kActiveObjectFlagSymbols);
    reader.Flags<std::uint8_t>("width-unit-type", kUnitSymbols);
    reader.Flags<std::uint8_t>("height-unit-type", kUnitSymbols);
    reader.Measure<std::uint32_t>("width", kStrUnitPixels);
    reader.Measure<std::uint32_t>("height", kStrUnitPixels);
    reader.Flags<std::uint16_t>("space-unit-type", kUnitSymbols);
    reader.Signed<std::uint16_t>("h-space");
    reader.Signed<std::uint16_t>("v-space");
    reader.Skip(12);  // the lengths and counts, read ahead
    reader.SpareBytes("used", 16);
    reader.String("doc-url-name", docUrlLength);
    reader.String("codebase", codebaseLength);
    reader.String("code", codeLength);
    reader.String("object-name", objectNameLength);
    DecodeActiveObjectLists(reader, parameters, links);
    writer.EndField();
}

void DecodeOleRichText(RecordReader& reader) {
    // The name length is 8 bytes in, after the type, length and flags, and is skipped when
    // reached. The fixed fields add up to 20 bytes.
    const std::uint16_t nameLength = reader.U16At(reader.Consumed() + 8);
    CInfoWriter& writer = reader.Writer();
    writer.BeginField("hs-ole-richtext");
    reader.Flags<std::uint16_t>("record-type", {});
    reader.Signed<std::uint16_t>("length");
    reader.Flags<std::uint32_t>("flags", kOleRichTextFlagSymbols);
    reader.Skip(2);  // the name's length, read ahead
    reader.SpareBytes("reserved1", 2);
    reader.SpareBytes("reserved2", 2);
    reader.SpareBytes("reserved3", 2);
    reader.SpareBytes("reserved4", 4);
    reader.String("file-object-name", nameLength);
    writer.EndField();
}

enum class HotspotData : std::uint8_t { kText, kActiveObject, kOleRichText, kActions, kFormula };

// What the data of a hotspot holds: the first rule that applies to its type
// and flags.
HotspotData HotspotDataOf(std::uint16_t type, std::uint32_t flags) {
    // The type is checked first: a File hotspot is text even when it has the Action flag. Then
    // come Action, Script, and Formula or Button. A Button with the Script flag is text; a Button
    // with neither Action nor Script is a formula.
    if (type == kHotspotFile) return HotspotData::kText;
    if (type == kHotspotActiveObject) return HotspotData::kActiveObject;
    if (type == kHotspotOleRichText) return HotspotData::kOleRichText;
    if (flags & kHotspotAction) return HotspotData::kActions;
    if (flags & kHotspotScript) return HotspotData::kText;
    if ((flags & kHotspotFormula) || type == kHotspotButton) return HotspotData::kFormula;
    return HotspotData::kText;
}

// A structure the data length does not hold is not read past it.
void DecodeHotspotData(RecordReader& reader, std::uint16_t type, std::uint32_t flags, std::uint16_t length) {
    // The data's end is taken before decoding, so the skip below works whatever a structure read.
    const std::size_t end = reader.Consumed() + length;
    switch (HotspotDataOf(type, flags)) {
    case HotspotData::kText: reader.String("text", length); break;
    case HotspotData::kActiveObject:
        // If the data is too short for the fixed fields, the structure is not read and the whole
        // data is skipped below.
        if (length >= kActiveObjectSize) DecodeActiveObject(reader);
        break;
    case HotspotData::kOleRichText:
        if (length >= kOleRichTextSize) DecodeOleRichText(reader);
        break;
    case HotspotData::kActions:
        // These bytes appear as child nodes through HotspotActions; here they are only consumed.
        reader.Writer().CommentRes(kStrActionsInChildren);
        reader.TakeBytes(length);  // a length past the record says so
        break;
    case HotspotData::kFormula: reader.Formula("formula", length); break;
    }
    // Structures inside the data end where the data ends (or the record, when
    // the data claims more than it holds and has said so).
    const std::size_t dataEnd = std::min(end, reader.End());
    // Skips whatever a structure left of the data, so that the signature after it is read from the
    // right place. For example, a 60-byte data area whose active object stops after 56 bytes has
    // its last 4 bytes skipped.
    if (reader.Consumed() < dataEnd) reader.Skip(dataEnd - reader.Consumed());
}

void DecodeHotspotBegin(RecordReader& reader) {
    // The type and flags are read ahead at offsets 4 and 6 to choose the data's form. The 16-bit
    // data length comes after them, at offset 10.
    const std::uint16_t type = reader.U16At(4);
    const std::uint32_t flags = reader.U32At(6);
    reader.Flags<std::uint16_t>("type", kHotspotTypeSymbols);
    reader.Flags<std::uint32_t>("flags", kHotspotFlagSymbols);
    const std::optional<std::uint16_t> length = reader.Take<std::uint16_t>();
    if (!length) return;
    DecodeHotspotData(reader, type, flags, *length);
    // A signed hotspot has a length-prefixed signature after its data, starting at an even offset.
    if (flags & kHotspotSigned) {
        reader.AlignEven();
        const std::optional<std::uint16_t> signatureLength = reader.Take<std::uint16_t>();
        if (signatureLength) reader.Uninterpreted("sig-data", *signatureLength);
    }
}

// Used for records with no fields past the header; any bytes they hold show as remaining data.
void DecodeNothing(RecordReader& /*reader*/) {}

void DecodeButton(RecordReader& reader) {
    reader.Flags<std::uint16_t>("flags", kButtonFlagSymbols);
    reader.Twips("width");
    reader.Twips("height");
    reader.Signed<std::uint16_t>("lines");
    reader.FontId("font-id");
    // The text runs to the record's end; ButtonLabel reads the same text from offset 16.
    reader.String("text");
}

void DecodeBar(RecordReader& reader) {
    // The flags are read ahead at offset 4 because they decide whether a colour comes before the
    // caption and whether the caption is a formula.
    const std::uint32_t flags = reader.U32At(4);
    reader.Flags<std::uint32_t>("flags", kBarFlagSymbols);
    reader.FontId("font-id");
    if (flags & kBarHasColour) reader.Colour("color");
    reader.TextOrFormula("caption", (flags & kBarIsFormula) != 0);
}

void DecodeAction(RecordReader& reader) {
    // The type, title length and formula length are read ahead, because the fields that use them
    // come before or after them in the record.
    const std::uint16_t type = reader.U16At(6);
    const std::uint16_t titleLength = reader.U16At(14);
    const std::uint16_t formulaLength = reader.U16At(16);
    reader.Skip(2);  // not shown
    reader.Flags<std::uint16_t>("type", kActionTypeSymbols);
    reader.Signed<std::uint16_t>("icon-index");
    reader.Flags<std::uint32_t>("flags", kActionFlagSymbols);
    reader.Skip(2);  // the title's length, read ahead
    reader.Signed<std::uint16_t>("formula-len");
    reader.Unsigned("share-id");
    reader.String("title", titleLength);
    // Other action types stop after the title, so their body and hide-when formula show as
    // remaining data.
    if (type != kActionRunFormula && type != kActionRunScript && type != kActionRunAgent) return;
    reader.AlignEven();
    // The body ends where the trailing hide-when formula starts, as in ActionBody. A formula
    // length beyond the end leaves an empty body.
    const std::size_t formulaAt = reader.End() > formulaLength ? reader.End() - formulaLength : 0;
    const std::size_t body = formulaAt > reader.Consumed() ? formulaAt - reader.Consumed() : 0;
    if (type == kActionRunFormula) {
        reader.Formula("formula", body);
    } else if (type == kActionRunScript) {
        reader.String("script", body);
    } else {
        reader.Writer().CommentRes(kStrActionsInChildren);
        reader.Skip(body);
    }
    if (formulaLength == 0) return;
    reader.AlignEven();
    // The hide-when formula starts at an even offset and is read for its own length from the
    // record's tail.
    reader.Formula("hide-when", formulaLength);
}

void DecodeActionBar(RecordReader& reader) {
    reader.Colour("back-color");
    reader.Colour("line-color");
    reader.Flags<std::uint16_t>("line-style", kLineStyleSymbols);
    reader.Flags<std::uint16_t>("border-style", kActionBarBorderSymbols);
    reader.Twips("border-width");
    reader.Flags<std::uint32_t>("flags", kActionBarFlagSymbols);
    reader.Unsigned("share-id");
    reader.FontId("font-id");
    reader.Signed<std::uint16_t>("btn-height");
    reader.Word("height-spc");
}

void DecodeActionBarExt(RecordReader& reader) {
    // Four colour values and two words are shown; then 28 bytes are skipped unshown and 48 are
    // shown as spare.
    for (const char* name : {"back-color", "line-color", "font-color", "button-color"}) reader.ColourValue(name);
    reader.Word("btn-border-display");
    reader.Signed<std::uint16_t>("w-applet-height");
    reader.Skip(28);  // not shown
    reader.SpareBytes("spare", 48);
}

void DecodeEvent(RecordReader& reader) {
    // The action type, action length and signature length are read ahead at offsets 10, 12 and 16.
    // After the 14 reserved bytes the reader is at offset 32, where the action data starts.
    const std::uint16_t actionType = reader.U16At(10);
    const std::uint32_t actionLength = reader.U32At(12);
    const std::uint16_t signatureLength = reader.U16At(16);
    reader.Flags<std::uint32_t>("flags", {});
    reader.Flags<std::uint16_t>("event-type", kEventTypeSymbols);
    reader.Flags<std::uint16_t>("action-type", kEventActionTypeSymbols);
    reader.Unsigned("action-length");
    reader.Skip(2);  // the signature's length, read ahead
    reader.SpareBytes("reserved", 14);
    switch (actionType) {
    case kEventFormula: reader.Formula("formula", actionLength); break;
    case kEventCannedAction: {
        // Canned actions are skipped up to the signature: the same range that EventActions gives
        // to the children.
        const std::size_t tail = kEventActionsAt + signatureLength;
        reader.Skip(reader.End() > tail ? reader.End() - tail : 0);
        break;
    }
    case kEventScript: reader.String("script", actionLength); break;
    case kEventJavaScript: break;
    default: reader.Uninterpreted("action", actionLength); break;
    }
    // The signature is read from wherever the action data ended.
    if (signatureLength != 0) reader.Uninterpreted("signature", signatureLength);
}

void DecodeDocAutoLaunch(RecordReader& reader) {
    // The field-name length is read ahead at offset 32, because the GUID comes between it and the
    // name.
    const std::uint16_t nameLength = reader.U16At(32);
    reader.Flags<std::uint32_t>("object-type", kAutoLaunchObjectSymbols);
    reader.Flags<std::uint32_t>("hide-when-flags", kHideWhenSymbols);
    reader.Flags<std::uint32_t>("launch-when-flags", kLaunchWhenSymbols);
    reader.Flags<std::uint32_t>("ole-flags", kOleFlagSymbols);
    reader.Flags<std::uint32_t>("copy-to-field-flags", kCopyToFieldSymbols);
    reader.SpareBytes("spare1", 4);
    reader.SpareBytes("spare2", 4);
    reader.Skip(2);  // the field name's length, read ahead
    reader.Guid("ole-obj-class");
    reader.String("field-name", nameLength);
}

// Each row gives a signature, a label function, a decoder and, for hotspot, action and event
// records, a nested-action finder. Three hotspot signatures share one label function and one
// decoder.
constexpr RecordDecoder kDecoders[] = {
    {0xFFA9, HotspotLabel, DecodeHotspotBegin, HotspotActions},
    {0xFFAD, HotspotLabel, DecodeHotspotBegin, HotspotActions},
    {0xFF7E, HotspotLabel, DecodeHotspotBegin, HotspotActions},
    {0x00AA, nullptr, DecodeNothing},
    {0x00AE, nullptr, DecodeNothing},
    {0x007F, nullptr, DecodeNothing},
    {0xFFAB, ButtonLabel, DecodeButton},
    {0xFFAC, BarLabel, DecodeBar},
    {0xFFBE, ActionLabel, DecodeAction, ActionActions},
    {0x00BD, nullptr, DecodeActionBar},
    {0xFF79, nullptr, DecodeActionBarExt},
    {0xFFF9, EventLabel, DecodeEvent, EventActions},
    {0xFFBF, nullptr, DecodeDocAutoLaunch},
};

}  // namespace

std::span<const RecordDecoder> HotspotRecordDecoders() { return kDecoders; }

// Exposes the hotspot type names, so that other tables can name hotspot types the same way.
SymbolTable HotspotTypeSymbols() { return kHotspotTypeSymbols; }

}  // namespace delvane
