/*
 * Holds the constant tables that name, label, size and give icons to rich-text and navigator
 * record types, and answers lookups into them. Each type has a name in a symbol table, used for
 * naming by signature. It also has a kinds row giving an optional fixed label, the fixed-part size
 * including the header, and an icon. Decoders live in separate per-family tables that are searched
 * apart from the kinds rows. Every lookup is a linear scan that returns the first match or null,
 * so row order matters only when a signature appears twice. LabelName turns a value into text
 * through a symbol table, for labels built from the record's contents.
 */
#include "richtext/record_table.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

#include "nodes/string_writer.h"
#include "richtext/graphic_records.h"
#include "richtext/hotspot_records.h"
#include "richtext/layout_records.h"
#include "richtext/navigator_records.h"
#include "richtext/table_records.h"
#include "richtext/text_records.h"
#include "richtext/web_records.h"

namespace delvane {
namespace {

// These are short aliases for the header's three icon helpers, so each kinds row fits on one line.
// The number passed becomes the third member of the resulting NodeIcon.
constexpr auto StripA = RecordStripA;
constexpr auto StripB = RecordStripB;
constexpr auto StripC = RecordStripC;

// Rich-text names run in ascending signature order from 0x006A to 0xFFFE. The kinds table has a
// row for each of them, plus rows for 0xFFB2 and 0xFFB3. Those two have no name here and rely on
// the fixed labels their rows give.
constexpr std::array kRichTextSymbols{
    EnumSymbol(0x006A, "BoxSize"),
    EnumSymbol(0x006B, "Positioning"),
    EnumSymbol(0x006C, "Layer"),
    EnumSymbol(0x006E, "SpanEnd"),
    EnumSymbol(0x006F, "SpanBegin"),
    EnumSymbol(0x0072, "BackgroundColor"),
    EnumSymbol(0x007C, "ImageSegment"),
    EnumSymbol(0x007D, "ImageHeader"),
    EnumSymbol(0x007F, "V5HotspotEnd"),
    EnumSymbol(0x0080, "DocumentPre26"),
    EnumSymbol(0x0081, "Paragraph"),
    EnumSymbol(0x0083, "PabReference"),
    EnumSymbol(0x0086, "Document"),
    EnumSymbol(0x008C, "Link"),
    EnumSymbol(0x008D, "LinkExport"),
    EnumSymbol(0x0094, "TIFF"),
    EnumSymbol(0x0095, "BitmapHeader"),
    EnumSymbol(0x0096, "BitmapSegment"),
    EnumSymbol(0x0097, "ColorTable"),
    EnumSymbol(0x0098, "PatternTable"),
    EnumSymbol(0x0099, "Graphic"),
    EnumSymbol(0x009A, "PMMetaSeg"),
    EnumSymbol(0x009B, "WinMetaSeg"),
    EnumSymbol(0x009C, "MacMetaSeg"),
    EnumSymbol(0x009D, "CGMMeta"),
    EnumSymbol(0x009E, "PMMetaHeader"),
    EnumSymbol(0x009F, "WinMetaHeader"),
    EnumSymbol(0x00A0, "MacMetaHeader"),
    EnumSymbol(0x00A3, "TableBegin"),
    EnumSymbol(0x00A4, "TableCell"),
    EnumSymbol(0x00A5, "TableEnd"),
    EnumSymbol(0x00A6, "StyleName"),
    EnumSymbol(0x00AA, "HotspotEnd"),
    EnumSymbol(0x00AE, "V4HotspotEnd"),
    EnumSymbol(0x00B7, "Layout"),
    EnumSymbol(0x00B8, "LayoutText"),
    EnumSymbol(0x00B9, "LayoutEnd"),
    EnumSymbol(0x00BA, "LayoutField"),
    EnumSymbol(0x00BC, "PabFormRef"),
    EnumSymbol(0x00BD, "ActionBar"),
    EnumSymbol(0x00C0, "LayoutGraphic"),
    EnumSymbol(0x00C2, "LayoutButton"),
    EnumSymbol(0x00C5, "TransparentTable"),
    EnumSymbol(0x00C7, "AlternateEnd"),
    EnumSymbol(0x00CF, "NestedTableBegin"),
    EnumSymbol(0x00D0, "NestedTableCell"),
    EnumSymbol(0x00D1, "NestedTableEnd"),
    EnumSymbol(0x00D2, "Color"),
    EnumSymbol(0x00D3, "TableCellColor"),
    EnumSymbol(0x00DD, "Begin"),
    EnumSymbol(0x00DE, "End"),
    EnumSymbol(0x00DF, "VerticalAlign"),
    EnumSymbol(0x00E0, "FloatPosition"),
    EnumSymbol(0x00E1, "TimerInfo"),
    EnumSymbol(0x00E2, "TableRowHeight"),
    EnumSymbol(0xFF5A, "TableCellHref2"),
    EnumSymbol(0xFF65, "ClientBlobPart"),
    EnumSymbol(0xFF66, "ClientEvent"),
    EnumSymbol(0xFF69, "ExtEmbeddedSched"),
    EnumSymbol(0xFF6D, "DecsField"),
    EnumSymbol(0xFF70, "TextPropertiesTable"),
    EnumSymbol(0xFF71, "Href2"),
    EnumSymbol(0xFF73, "Inline"),
    EnumSymbol(0xFF74, "V6HotspotBeginContinuation"),
    EnumSymbol(0xFF75, "TargetDblClk"),
    EnumSymbol(0xFF76, "Caption"),
    EnumSymbol(0xFF77, "LinkColors"),
    EnumSymbol(0xFF78, "TableCellHref"),
    EnumSymbol(0xFF79, "ActionBarExt"),
    EnumSymbol(0xFF7A, "IdName"),
    EnumSymbol(0xFF7B, "TableCellIdName"),
    EnumSymbol(0xFF7E, "V5HotspotBegin"),
    EnumSymbol(0xFF82, "PabDefinition"),
    EnumSymbol(0xFF84, "FieldPre36"),
    EnumSymbol(0xFF85, "Text"),
    EnumSymbol(0xFF87, "Metafile"),
    EnumSymbol(0xFF88, "Bitmap"),
    EnumSymbol(0xFF8A, "Field"),
    EnumSymbol(0xFF8B, "FontTable"),
    EnumSymbol(0xFF8E, "Header"),
    EnumSymbol(0xFF8F, "Keyword"),
    EnumSymbol(0xFF91, "Link2"),
    EnumSymbol(0xFF92, "LinkExport2"),
    EnumSymbol(0xFF93, "CGM"),
    EnumSymbol(0xFFA1, "DDEBegin"),
    EnumSymbol(0xFFA2, "DDEEnd"),
    EnumSymbol(0xFFA7, "OleBegin"),
    EnumSymbol(0xFFA8, "OleEnd"),
    EnumSymbol(0xFFA9, "HotspotBegin"),
    EnumSymbol(0xFFAB, "Button"),
    EnumSymbol(0xFFAC, "Bar"),
    EnumSymbol(0xFFAD, "V4HotspotBegin"),
    EnumSymbol(0xFFB0, "ExtField"),
    EnumSymbol(0xFFB1, "KSObject"),
    EnumSymbol(0xFFBB, "PabHide"),
    EnumSymbol(0xFFBE, "Action"),
    EnumSymbol(0xFFBF, "DocAutoLaunch"),
    EnumSymbol(0xFFC1, "OleObjInfo"),
    EnumSymbol(0xFFC3, "TextEffect"),
    EnumSymbol(0xFFC4, "StorageLink"),
    EnumSymbol(0xFFC6, "AlternateBegin"),
    EnumSymbol(0xFFC8, "OleRtMarker"),
    EnumSymbol(0xFFC9, "HorizontalRule"),
    EnumSymbol(0xFFCA, "AltText"),
    EnumSymbol(0xFFCB, "Anchor"),
    EnumSymbol(0xFFCC, "HtmlBegin"),
    EnumSymbol(0xFFCD, "HtmlEnd"),
    EnumSymbol(0xFFCE, "HtmlFormula"),
    EnumSymbol(0xFFDC, "BlobPart"),
    EnumSymbol(0xFFE3, "TableLabel"),
    EnumSymbol(0xFFE4, "BidiText"),
    EnumSymbol(0xFFE5, "BidiTextEffect"),
    EnumSymbol(0xFFE6, "RegionBegin"),
    EnumSymbol(0xFFE7, "RegionEnd"),
    EnumSymbol(0xFFE8, "Transition"),
    EnumSymbol(0xFFEA, "Placeholder"),
    EnumSymbol(0xFFEC, "EmbeddedOutline"),
    EnumSymbol(0xFFED, "EmbeddedView"),
    EnumSymbol(0xFFEE, "CellBackgroundData"),
    EnumSymbol(0xFFEF, "FrameSetHeader"),
    EnumSymbol(0xFFF0, "FrameSet"),
    EnumSymbol(0xFFF1, "Frame"),
    EnumSymbol(0xFFF2, "Target"),
    EnumSymbol(0xFFF4, "MapElement"),
    EnumSymbol(0xFFF5, "AreaElement"),
    EnumSymbol(0xFFF6, "Href"),
    EnumSymbol(0xFFF7, "EmbeddedCtl"),
    EnumSymbol(0xFFF8, "HtmlAltText"),
    EnumSymbol(0xFFF9, "Event"),
    EnumSymbol(0xFFFB, "PreTableBegin"),
    EnumSymbol(0xFFFC, "BorderInfo"),
    EnumSymbol(0xFFFD, "EmbeddedSchedCtl"),
    EnumSymbol(0xFFFE, "Ext2Field"),
};

// Navigator names, listed out of signature order (0xFFBC follows 0x00B2). Five signatures here,
// 0x00B8, 0x00B9, 0x00C0, 0xFFBB and 0xFFBE, also carry rich-text names (LayoutText, LayoutEnd,
// LayoutGraphic, PabHide, Action). What such a signature means therefore depends on which table is
// consulted.
constexpr std::array kNavigatorOwnSymbols{
    EnumSymbol(0x00AF, "VmHeader"),      EnumSymbol(0x00B0, "VmBitmap"),         EnumSymbol(0x00B1, "VmRect"),
    EnumSymbol(0x00B2, "VmPolygonByte"), EnumSymbol(0xFFBC, "VmPolygon"),        EnumSymbol(0x00B3, "VmPolyLineByte"),
    EnumSymbol(0xFFBD, "VmPolyLine"),    EnumSymbol(0x00B4, "VmRegion"),         EnumSymbol(0x00B5, "VmAction"),
    EnumSymbol(0x00B6, "VmEllipse"),     EnumSymbol(0x00B8, "VmRoundRect"),      EnumSymbol(0x00B9, "VmButton"),
    EnumSymbol(0xFFBA, "VmAction2"),     EnumSymbol(0xFFBB, "VmTextBox"),        EnumSymbol(0xFFBE, "VmPolyRegion"),
    EnumSymbol(0x00BF, "VmCircle"),      EnumSymbol(0x00C0, "VmPolyRegionByte"),
};

// Built at compile time: the 17 navigator rows come first, then every rich-text row, so records in
// a navigator buffer can still be named by their rich-text names. The five shared signatures
// appear twice, with the navigator name first.
constexpr auto kNavigatorSymbols = JoinedSymbols(kNavigatorOwnSymbols, kRichTextSymbols);

// Labels given here are those that need nothing of the record; the others
// come from the record's decoder or, without one, from the symbol table.
constexpr RecordKind kRichTextKinds[] = {
    {0x006A, nullptr, 0, StripA(0)},
    {0x006B, nullptr, 0, StripA(0)},
    {0x006C, nullptr, 0, StripA(0)},
    {0x006E, nullptr, 0, StripA(0)},
    {0x006F, nullptr, 0, StripA(0)},
    {0x0072, nullptr, 0, StripA(0)},
    {0x007C, "Image Segment", 10, StripA(17)},
    {0x007D, "Image Header", 28, StripA(17)},
    {0x007F, "V5 Hotspot End", 2, StripA(11)},
    {0x0080, nullptr, 0, StripA(0)},
    {0x0081, "Paragraph", 2, StripA(1)},
    {0x0083, nullptr, 4, StripA(3)},
    {0x0086, "Document", 24, StripA(22)},
    {0x008C, nullptr, 0, StripA(0)},
    {0x008D, nullptr, 0, StripA(0)},
    {0x0094, nullptr, 0, StripA(0)},
    {0x0095, "Bitmap Header", 38, StripA(17)},
    {0x0096, "Bitmap Segment", 18, StripA(17)},
    {0x0097, "Color Table", 6, StripA(20)},
    {0x0098, "Pattern Table", 6, StripA(18)},
    {0x0099, "Graphic", 28, StripA(19)},
    {0x009A, "PM Metafile Segment", 10, StripA(15)},
    {0x009B, "Windows Metafile Segment", 10, StripA(14)},
    {0x009C, "Macintosh Metafile Segment", 10, StripA(16)},
    {0x009D, "CGM Metafile", 16, StripA(0)},
    {0x009E, "PM Metafile Header", 22, StripA(15)},
    {0x009F, "Windows Metafile Header", 22, StripA(14)},
    {0x00A0, "Macintosh Metafile Header", 16, StripA(16)},
    {0x00A3, "Table Begin", 14, StripA(7)},
    {0x00A4, nullptr, 18, StripA(8)},
    {0x00A5, "Table End", 6, StripA(9)},
    {0x00A6, nullptr, 44, StripA(26)},
    {0x00AA, "Hotspot End", 2, StripA(11)},
    {0x00AE, "V4 Hotspot End", 2, StripA(11)},
    {0x00B7, "Layout", 28, StripA(39)},
    {0x00B8, "Layout Text", 42, StripA(52)},
    {0x00B9, "Layout End", 18, StripA(40)},
    {0x00BA, "Layout Field", 42, StripA(44)},
    {0x00BC, nullptr, 6, StripA(38)},
    {0x00BD, "Action Bar", 28, StripA(49)},
    {0x00C0, "Layout Graphic", 42, StripA(45)},
    {0x00C2, "Layout Button", 42, StripA(51)},
    {0x00C5, "Transparent Table", 10, StripA(43)},
    {0x00C7, "Alternate End", 6, StripA(54)},
    {0x00CF, "Nested Table Begin", 14, StripB(20)},
    {0x00D0, nullptr, 18, StripB(21)},
    {0x00D1, "Nested Table End", 6, StripB(22)},
    {0x00D2, nullptr, 8, StripB(25)},
    {0x00D3, nullptr, 8, StripB(25)},
    {0x00DD, nullptr, 6, StripB(4)},
    {0x00DE, nullptr, 6, StripB(5)},
    {0x00DF, "Vertical Align", 4, StripB(6)},
    {0x00E0, "Float", 4, StripB(7)},
    {0x00E1, "Timer Info", 14, StripB(2)},
    {0x00E2, "Table Row Height", 4, StripB(3)},
    {0xFF5A, nullptr, 26, StripB(37)},
    {0xFF65, nullptr, 0, StripA(0)},
    {0xFF66, nullptr, 0, StripA(0)},
    {0xFF69, nullptr, 0, StripA(0)},
    {0xFF6D, "DECS Field", 28, StripC(1)},
    {0xFF70, "Text Properties", 6, StripC(2)},
    {0xFF71, nullptr, 0, StripA(0)},
    {0xFF73, nullptr, 0, StripA(0)},
    {0xFF74, nullptr, 0, StripA(0)},
    {0xFF75, nullptr, 12, StripB(16)},
    {0xFF76, nullptr, 28, StripB(34)},
    {0xFF77, "Link Colors", 42, StripB(33)},
    {0xFF78, nullptr, 26, StripB(37)},
    {0xFF79, "Action Bar Ext", 108, StripB(36)},
    {0xFF7A, nullptr, 26, StripB(26)},
    {0xFF7B, nullptr, 26, StripB(26)},
    {0xFF7E, nullptr, 12, StripA(10)},
    {0xFF82, nullptr, 70, StripA(2)},
    {0xFF84, nullptr, 34, StripA(5)},
    {0xFF85, nullptr, 8, StripA(4)},
    {0xFF87, nullptr, 0, StripA(0)},
    {0xFF88, nullptr, 0, StripA(0)},
    {0xFF8A, nullptr, 36, StripA(5)},
    {0xFF8B, "Font Table", 6, StripA(23)},
    {0xFF8E, "Header", 43, StripA(12)},
    {0xFF8F, "Keyword", 12, StripA(0)},
    {0xFF91, "Link2", 6, StripA(13)},
    {0xFF92, "Link Export2", 44, StripA(13)},
    {0xFF93, nullptr, 0, StripA(0)},
    {0xFFA1, "DDE Begin", 288, StripA(24)},
    {0xFFA2, "DDE End", 8, StripA(25)},
    {0xFFA7, "OLE Begin", 18, StripA(24)},
    {0xFFA8, "OLE End", 8, StripA(25)},
    {0xFFA9, nullptr, 12, StripA(10)},
    {0xFFAB, nullptr, 16, StripA(6)},
    {0xFFAC, nullptr, 12, StripA(41)},
    {0xFFAD, nullptr, 12, StripA(10)},
    {0xFFB0, "ExtField", 20, StripA(27)},
    {0xFFB1, "KS Object", 12, StripA(65)},
    {0xFFB2, "HTML Header", 6, StripA(63)},
    {0xFFB3, "HTML Segment", 6, StripA(64)},
    {0xFFBB, nullptr, 14, StripA(38)},
    {0xFFBE, nullptr, 22, StripA(50)},
    {0xFFBF, "Doc Auto Launch", 50, StripA(46)},
    {0xFFC1, "OLE Obj Info", 48, StripA(47)},
    {0xFFC3, "Text Effect", 8, StripA(48)},
    {0xFFC4, "Storage Link", 24, StripA(42)},
    {0xFFC6, "Alternate Begin", 16, StripA(53)},
    {0xFFC8, "OLE RT Marker", 8, StripA(61)},
    {0xFFC9, "Horizontal Rule", 16, StripA(58)},
    {0xFFCA, nullptr, 12, StripA(57)},
    {0xFFCB, nullptr, 10, StripA(56)},
    {0xFFCC, "HTML Begin", 8, StripA(59)},
    {0xFFCD, "HTML End", 8, StripA(60)},
    {0xFFCE, "Html Formula", 12, StripA(62)},
    {0xFFDC, nullptr, 18, StripB(31)},
    {0xFFE3, nullptr, 140, StripB(29)},
    {0xFFE4, nullptr, 8, StripB(0)},
    {0xFFE5, "Bidi Text Effect", 8, StripB(1)},
    {0xFFE6, "Region Begin", 46, StripB(4)},
    {0xFFE7, "Region End", 42, StripB(5)},
    {0xFFE8, "Transition", 14, StripB(11)},
    {0xFFEA, "Placeholder", 62, StripB(8)},
    {0xFFEC, "Embedded Outline", 270, StripB(9)},
    {0xFFED, "Embedded View", 32, StripB(10)},
    {0xFFEE, "Cell Background Data", 10, StripB(35)},
    {0xFFEF, "Frameset Header", 24, StripB(13)},
    {0xFFF0, "Frameset", 50, StripB(14)},
    {0xFFF1, nullptr, 36, StripB(15)},
    {0xFFF2, nullptr, 12, StripB(16)},
    {0xFFF4, "Map Element", 34, StripB(27)},
    {0xFFF5, "Area Element", 30, StripB(28)},
    {0xFFF6, nullptr, 26, StripB(17)},
    {0xFFF7, "Embedded Ctl", 36, StripB(32)},
    {0xFFF8, nullptr, 12, StripA(57)},
    {0xFFF9, nullptr, 32, StripB(24)},
    {0xFFFB, "Pre-Table Begin", 44, StripB(18)},
    {0xFFFC, "Border Info", 58, StripB(19)},
    {0xFFFD, "Embedded Sched Ctl", 116, StripB(12)},
    {0xFFFE, "Ext2Field", 80, StripB(23)},
};

// One row per navigator name, in the same order as kNavigatorOwnSymbols. FindKind scans linearly,
// so the departure from signature order does no harm. Rows 0x00B2, 0x00B3, 0x00B5 and 0x00C0 have
// fixed size 0, which marks a type without a class of its own. Three of them, 0x00B2, 0x00B3 and
// 0x00C0, are the types whose walk advance record_walker.cpp computes from label, name and point
// counts.
constexpr RecordKind kNavigatorKinds[] = {
    {0x00AF, "VM Header", 6, StripA(28)}, {0x00B0, nullptr, 74, StripA(19)}, {0x00B1, nullptr, 78, StripA(30)},
    {0x00B2, nullptr, 0, StripA(0)},      {0xFFBC, nullptr, 82, StripA(31)}, {0x00B3, nullptr, 0, StripA(0)},
    {0xFFBD, nullptr, 76, StripA(32)},    {0x00B4, nullptr, 74, StripA(33)}, {0x00B5, nullptr, 0, StripA(0)},
    {0x00B6, nullptr, 78, StripA(36)},    {0x00B8, nullptr, 78, StripA(37)}, {0x00B9, nullptr, 78, StripA(6)},
    {0xFFBA, "Action2", 72, StripA(35)},  {0xFFBB, nullptr, 80, StripA(29)}, {0xFFBE, nullptr, 82, StripA(34)},
    {0x00BF, nullptr, 74, StripA(55)},    {0x00C0, nullptr, 0, StripA(0)},
};

// Rich-text types whose classes serve navigator layouts as well.
constexpr std::uint16_t kEveryBufferTypes[] = {
    0x0080, 0x0081, 0x0083, 0x0086, 0x008C, 0x008D, 0x0094, 0x0095, 0x0096, 0x0097, 0x0098, 0x0099,
    0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F, 0x00A0, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00AA,
    0x00C5, 0xFF82, 0xFF84, 0xFF85, 0xFF87, 0xFF88, 0xFF8A, 0xFF8B, 0xFF8E, 0xFF8F, 0xFF91, 0xFF92,
    0xFF93, 0xFFA1, 0xFFA2, 0xFFA7, 0xFFA8, 0xFFA9, 0xFFAB, 0xFFC3, 0xFFC4,
};

// Linear scan that returns the first row with the signature, or null when none has it. Both
// callers pass namespace-scope constant arrays, so the returned pointer stays valid for the whole
// run.
const RecordKind* FindKind(std::span<const RecordKind> kinds, std::uint16_t signature) {
    const auto row = std::find_if(kinds.begin(), kinds.end(),
                                  [signature](const RecordKind& kind) { return kind.signature == signature; });
    return row != kinds.end() ? &*row : nullptr;
}

}  // namespace

// Both tables are built from namespace-scope constant arrays. The navigator one already contains
// every rich-text name after its own.
SymbolTable RichTextRecordSymbols() { return kRichTextSymbols; }
SymbolTable NavigatorRecordSymbols() { return kNavigatorSymbols; }

// Rows run in ascending signature order. A row with a null label is named by its decoder's
// makeLabel or, when there is no decoder, by kRichTextSymbols. A fixed size of 0 marks a type
// without a class of its own, as with the six rows from 0x006A to 0x0072.
std::span<const RecordKind> RichTextKinds() { return kRichTextKinds; }
// The rich-text table is tried alone, so a navigator-only signature such as 0x00AF answers null
// here even though FindNavigatorKind finds it.
const RecordKind* FindRichTextKind(std::uint16_t signature) { return FindKind(kRichTextKinds, signature); }
const RecordKind* FindNavigatorKind(std::uint16_t signature) { return FindKind(kNavigatorKinds, signature); }

// Linear search of kEveryBufferTypes; any rich-text type not listed answers false. None of the
// five signatures that navigators name differently (0x00B8, 0x00B9, 0x00C0, 0xFFBB, 0xFFBE) is
// listed.
bool IsDecodedInEveryBuffer(std::uint16_t signature) {
    return std::find(std::begin(kEveryBufferTypes), std::end(kEveryBufferTypes), signature) !=
           std::end(kEveryBufferTypes);
}

// Families are tried in the listed order, and the first decoder with the signature wins. A
// signature present in two families is therefore decoded by the earlier family, and a miss in all
// six yields null.
const RecordDecoder* FindRichTextDecoder(std::uint16_t signature) {
    // One table per family of records.
    for (std::span<const RecordDecoder> family :
         {TextRecordDecoders(), TableRecordDecoders(), GraphicRecordDecoders(), HotspotRecordDecoders(),
          WebRecordDecoders(), LayoutRecordDecoders()}) {
        for (const RecordDecoder& decoder : family) {
            if (decoder.signature == signature) return &decoder;
        }
    }
    return nullptr;
}

// Navigator types have a single decoder table, searched first-match. Rich-text decoders are not
// consulted here, even for signatures the navigator symbol table also names.
const RecordDecoder* FindNavigatorDecoder(std::uint16_t signature) {
    const std::span<const RecordDecoder> decoders = NavigatorRecordDecoders();
    const auto row = std::find_if(decoders.begin(), decoders.end(),
                                  [signature](const RecordDecoder& decoder) { return decoder.signature == signature; });
    return row != decoders.end() ? &*row : nullptr;
}

std::string LabelName(std::uint32_t value, SymbolTable table, const char* fallback) {
    // Static, so the options outlive every writer that is given their address. All calls share the
    // same default-constructed options.
    static const CInfoOptions kOptions;
    CStringWriter name(&kOptions);
    // The output is opened before the flags are written and closed before Text() is read, so the
    // returned string holds the complete name. When the table has no symbol for the value, the
    // fallback is filled with the value instead.
    name.BeginOutput();
    name.WriteFlags(value, table, fallback);
    name.EndOutput();
    return name.Text();
}

}  // namespace delvane
