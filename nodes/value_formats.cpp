// The value writers that need the engine (times, numbers, formulas, colour
// mapping, text lists) and the compound field writers.
#include <algorithm>
#include <cstdint>

#include "base/engine_handles.h"
#include "corvel/conversions.h"
#include "corvel/formula.h"
#include "corvel/library.h"
#include "corvel/note.h"
#include "corvel/status.h"
#include "nodes/hex_text.h"
#include "nodes/info_writer.h"
#include "nodes/value_tables.h"

namespace delvane {
namespace {

// Buffer sizes for the engine's text conversions; each is passed to the engine as the output
// capacity. kNumberDigits is the digit count for every number WriteNumber prints.
constexpr std::size_t kTimeTextSize = 80;
constexpr std::size_t kNumberTextSize = 40;
constexpr std::uint8_t kNumberDigits = 6;

// A TIMEDATE is read as two 32-bit words: Innards[1] is the high word, which is printed first, and
// Innards[0] is the low word.
constexpr std::uint32_t HighWord(const corvel::TIMEDATE& td) { return td.Innards[1]; }
constexpr std::uint32_t LowWord(const corvel::TIMEDATE& td) { return td.Innards[0]; }

}  // namespace

// An override of zero or more wins over the configured option; WriteTimeDate sets it only while it
// writes its local-time comment. Any value other than GMT or zone-always falls back to showing the
// zone only when it is not local.
DateOption CInfoWriter::EffectiveDateOption() const {
    const int option = dateOptionOverride_ >= 0 ? dateOptionOverride_ : options_->showDateOption;
    return option == kDateInGmt ? kDateInGmt : option == kDateZoneAlways ? kDateZoneAlways : kDateZoneIfNotLocal;
}

void CInfoWriter::WriteTimeDate(const corvel::TIMEDATE& td) {
    const DateOption option = EffectiveDateOption();
    // Starts as full date and full time with the zone shown sometimes; every option except
    // zone-if-not-local switches the zone to always.
    corvel::TFMT format{corvel::kTimeDateFull, corvel::kTimeTimeFull, corvel::kTimeZoneSometimes,
                        corvel::kTimeStructDateTime};
    corvel::TIMEDATE shown = td;
    corvel::STATUS status = 0;
    if (option != kDateZoneIfNotLocal) format.Zone = corvel::kTimeZoneAlways;
    // Special stamps (minimum, maximum, no limit) have no instant to re-express.
    if (option == kDateInGmt && !corvel::IsTimeDateSpecial(td)) {
        // Zone and DST are preset to zero before the stamp is expanded and rebuilt, and the
        // rebuilt stamp, not td, is what gets printed. A failure in either step skips the text
        // conversion and ends in the error below.
        corvel::TIME_FIELDS fields;
        fields.zone = 0;
        fields.dst = 0;
        status = corvel::ExpandTimeDate(td, &fields);
        if (status == 0) status = corvel::RebuildTimeDate(fields, &shown);
    }
    char text[kTimeTextSize];
    std::uint16_t length = 0;
    // Each engine step runs only if all earlier ones returned zero. One failure therefore writes a
    // single error in place of the value, and the comments that follow are still written.
    if (status == 0) status = corvel::TimeDateToText(shown, &format, text, sizeof text, &length);
    if (status != 0) {
        WriteError(status, kStrCannotConvertTime);
    } else {
        WriteString(std::string_view(text, length), kAngleBrackets, true);
    }
    // The nested call sees the override, takes the zone-always path and cannot recurse again. The
    // override must go back to -1 afterwards, or every later stamp would be forced to zone-always.
    // Inside the comment the nested call also skips its raw id.
    if (option == kDateInGmt) {
        // The local form beside the GMT one, zone always shown.
        BeginComment();
        dateOptionOverride_ = kDateZoneAlways;
        WriteTimeDate(td);
        dateOptionOverride_ = -1;
        EndComment();
    }
    // The raw words go in a comment only at the top level. WriteId64 is called here with withTime
    // false, so the two methods never call each other in a loop.
    if (!InComment()) {
        BeginComment();
        WriteId64(td, false);
        EndComment();
    }
}

// An all-zero id prints as a bare 0 with no time comment. Otherwise, a high word of 0x0012ABCD and
// a low word of 0x1 give 0012ABCD:00000001. withTime adds the id read as a stamp, but only outside
// a comment, because WriteTimeDate adds its own id comment.
void CInfoWriter::WriteId64(const corvel::TIMEDATE& id, bool withTime) {
    if (IsAllZero(id)) {
        WriteText("0");
        return;
    }
    // "%08lX:%08lX", high word first.
    std::string text;
    AppendHexDigits(text, HighWord(id), 8, true);
    text += ':';
    AppendHexDigits(text, LowWord(id), 8, true);
    WriteText(text);
    if (withTime && !InComment()) {
        BeginComment();
        WriteTimeDate(id);
        EndComment();
    }
}

// Six digits in general format, punctuated only when PunctuatesNumbers() is true; on failure the
// error is written instead of the number.
void CInfoWriter::WriteNumber(double value) {
    const corvel::NFMT format{kNumberDigits, corvel::kNumberGeneral,
                              PunctuatesNumbers() ? corvel::kNumberPunctuated : std::uint8_t{0}, 0};
    char text[kNumberTextSize];
    std::uint16_t length = 0;
    const corvel::STATUS status = corvel::NumberToText(value, &format, text, sizeof text, &length);
    if (status != 0) {
        WriteError(status, kStrCannotFormatNumber);
        return;
    }
    WriteText(std::string_view(text, length));
}

void CInfoWriter::WriteFormula(const void* data, std::size_t length) {
    if (length == 0) {
        WriteText("{}");
        return;
    }
    OwnedMemory handle;
    std::uint16_t textLength = 0;
    corvel::STATUS status = length > UINT32_MAX ? corvel::ERR_FORMULA_TOO_LONG
                                                : corvel::DecompileFormula(data, static_cast<std::uint32_t>(length),
                                                                           handle.Receive(), &textLength);
    const LockedBytes text(handle.Get());
    if (status == 0 && !text.IsLocked()) status = corvel::ERR_INVALID_HANDLE;
    if (status != 0) {
        WriteError(status, kStrCannotDecompileFormula);
        return;
    }
    ByteCursor decompiled = text.Cursor();
    WriteString(decompiled.TakeText(textLength), kBraces, true);
}

// The index name comes first, then its RGB if the index lies inside the palette. A font id's
// colour byte can reach 255, and indexes from kPaletteSize up get no RGB.
void CInfoWriter::WriteColour(std::uint16_t index) {
    WriteFlags(index, PaletteSymbols(), "Color%u");
    std::uint8_t red = 0, green = 0, blue = 0;
    if (PaletteRgb(index, &red, &green, &blue)) WriteRgb(red, green, blue);
}

// The stored index goes through the engine's mapping only when symbols are shown; otherwise the
// raw value is written as it is.
void CInfoWriter::WriteMappedColour(std::uint16_t stored) {
    WriteColour(options_->showSymbols ? corvel::MapColourIndex(stored) : stored);
}

// ---- Lists ------------------------------------------------------------------------

namespace {

// The shape the four lists share: after their counts, runs of entries taken
// off the list one by one. An entry that is all there is written; the ones
// cut off still count towards the bytes the list occupies.
template <class Take, class Write>
void WriteRun(ByteCursor& list, std::size_t count, Take take, Write write) {
    // take runs for all count entries, even after an overrun, so the cursor keeps moving over the
    // cut-off bytes.
    for (std::size_t i = 0; i < count; ++i) {
        const auto entry = take();
        if (!list.Overran()) write(entry);
    }
}

// A time range: two stamps.
struct TimePair {
    corvel::TIMEDATE first;
    corvel::TIMEDATE second;
};
// Two 8-byte stamps with no padding, so Take<TimePair> consumes exactly 16 bytes for one range.
static_assert(sizeof(TimePair) == 16);

template <class T>
auto Taker(ByteCursor& list) {
    // Captures the cursor by reference; each lambda is used only inside the call that makes it.
    return [&list] { return list.Take<T>(); };
}

}  // namespace

// Layout: a 16-bit count, then count 16-bit lengths, then the texts back to back. Sub splits the
// length table off, so lengths and texts are read through separate cursors. With count 2 and
// lengths 3 and 5, the list occupies 2 + 4 + 8 = 14 bytes, which is the value returned.
std::size_t CInfoWriter::WriteTextList(ByteCursor& list) {
    const std::size_t start = list.Position();
    const std::uint16_t count = list.TakeU16();
    ByteCursor lengths = list.Sub(2 * std::size_t{count});
    BeginList();
    WriteRun(
        list, count, [&] { return list.TakeText(lengths.TakeU16()); },
        [&](std::string_view text) {
            WriteString(text, kDoubleQuotes, false);
            EndListItem();
        });
    return list.Position() - start;
}

// Layout: entry count, range count, then count doubles. With 3 entries the return is 4 + 24 = 28
// bytes; only the entries are read.
std::size_t CInfoWriter::WriteNumberList(ByteCursor& list) {
    const std::size_t start = list.Position();
    const std::uint16_t count = list.TakeU16();
    list.Skip(2);  // the range count: ranges are not shown
    WriteRun(list, count, Taker<double>(list), [&](double number) {
        WriteNumber(number);
        EndListItem();
    });
    return list.Position() - start;
}

// Times come before ranges, and each run has its own count, so one time and one range give 4 + 8 +
// 16 = 28 bytes. At(list.LastRange()) ties each field to the bytes just taken.
std::size_t CInfoWriter::WriteTimeList(ByteCursor& list) {
    const std::size_t start = list.Position();
    const std::uint16_t times = list.TakeU16();
    const std::uint16_t ranges = list.TakeU16();
    WriteRun(list, times, Taker<corvel::TIMEDATE>(list),
             [&](const corvel::TIMEDATE& time) { At(list.LastRange()).AddTimeDateField("time", time); });
    WriteRun(list, ranges, Taker<TimePair>(list), [&](const TimePair& range) {
        At(list.LastRange()).AddTimeRangeField("time-range", range.first, range.second);
    });
    return list.Position() - start;
}

std::size_t CInfoWriter::WriteUnidList(ByteCursor& list) {
    const std::size_t start = list.Position();
    const std::uint16_t count = list.TakeU16();
    // A single unid is written as a bare field; only two or more are wrapped in a list.
    const bool asList = count > 1;
    if (asList) BeginList();
    WriteRun(list, count, Taker<corvel::UNID>(list), [&](const corvel::UNID& unid) {
        At(list.LastRange()).AddUnidField("unid", unid);
        if (asList) EndListItem();
    });
    return list.Position() - start;
}

// ---- Compound fields -----------------------------------------------------------------

void CInfoWriter::AddReplicaIdField(const char* name, const corvel::TIMEDATE& id, bool withTime) {
    // A replica id whose high word is zero may be a known one. With symbols shown, its low word is
    // looked up, so 0x3301 writes Catalog. Anything else falls back to the hex form.
    BeginField(name);
    const char* known =
        (HighWord(id) == 0 && options_->showSymbols) ? FindEnumName(KnownReplicaIdSymbols(), LowWord(id)) : nullptr;
    if (known != nullptr) {
        WriteText(known);
    } else {
        WriteId64(id, withTime);
    }
    EndField();
}

void CInfoWriter::AddUnidField(const char* name, const corvel::UNID& unid) {
    BeginField(name);
    if (IsAllZero(unid)) {
        WriteText("0");
    } else {
        // The file part is printed as hex only, while the note part also gets its time comment.
        AddId64Field("file", unid.File, false);
        AddId64Field("note", unid.Note, true);
    }
    EndField();
}

void CInfoWriter::AddOidField(const char* name, const corvel::ORIGINATORID& oid) {
    BeginField(name);
    if (IsAllZero(oid)) {
        WriteText("0");
        EndField();
        return;
    }
    AddId64Field("file", oid.File, false);
    BeginField("note");
    WriteTimeDate(oid.Note);
    CommentRes(kStrDateOfCreation);
    EndField();
    AddUnsignedField("sequence", oid.Sequence);
    BeginField("sequence-time");
    WriteTimeDate(oid.SequenceTime);
    CommentRes(kStrDateOfRevision);
    EndField();
    // After the fields, a comment gives the UNID formed from this originator id's file and note
    // words, high word before low for each.
    EndLine();
    CommentRes(kStrUnidOfOid, static_cast<unsigned long>(HighWord(oid.File)),
               static_cast<unsigned long>(LowWord(oid.File)), static_cast<unsigned long>(HighWord(oid.Note)),
               static_cast<unsigned long>(LowWord(oid.Note)));
    EndField();
}

void CInfoWriter::AddGidField(const char* name, const corvel::GLOBALINSTANCEID& gid) {
    BeginField(name);
    if (IsAllZero(gid)) {
        WriteText("0");
        EndField();
        return;
    }
    BeginField("file");
    // Unlike the file parts of the OID and UNID, the GID's file id carries its time comment.
    WriteId64(gid.File, true);
    CommentRes(kStrDateOfDbCreation);
    EndField();
    BeginField("note");
    WriteTimeDate(gid.Note);
    CommentRes(kStrDateOfModification);
    EndField();
    AddHexLongField("note-id", gid.NoteID);
    EndField();
}

void CInfoWriter::AddNoteLinkField(const char* name, const NoteLink& link) {
    BeginField(name);
    if (IsAllZero(link)) {
        WriteText("0");
    } else {
        AddReplicaIdField("db-replica-id", link.ReplicaID, true);
        AddUnidField("view-unid", link.View);
        AddUnidField("note-unid", link.Note);
    }
    EndField();
}

void CInfoWriter::AddColourValueField(const char* name, const ColourValue& value) {
    static constexpr const char* kComponentNames[] = {"component1", "component2", "component3", "component4"};
    static constexpr StringId kComponentComments[] = {kStrComponentRed, kStrComponentGreen, kStrComponentBlue,
                                                      kStrComponentUnused};
    static_assert(MessagesFit<>({kStrComponentRed, kStrComponentGreen, kStrComponentBlue, kStrComponentUnused}));
    // The RGB summary and the red, green and blue labels appear only when the IsRgb flag is set.
    // The four components are always printed as signed numbers, and the fourth is labelled unused.
    const bool isRgb = (value.flags & kColourValueIsRgb) != 0;
    BeginField(name);
    if (isRgb) WriteRgb(value.components[0], value.components[1], value.components[2]);
    AddFlagsField("flags", value.flags, ColourValueFlagSymbols());
    for (int i = 0; i < 4; ++i) {
        BeginField(kComponentNames[i]);
        WriteSigned(value.components[i]);
        if (isRgb) CommentRes(RuntimeMessage{kComponentComments[i]});
        EndField();
    }
    EndField();
}

void CInfoWriter::AddRgbField(const char* name, std::uint32_t rgb) {
    BeginField(name);
    WriteHexDword(rgb);
    // Here the low byte is red, then green, then blue: the reverse of the palette table's 0xRRGGBB
    // order.
    WriteRgb(static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb >> 16));
    EndField();
}

// A zero id prints as 0, and with symbols off the id is written as a hex word. Otherwise the bytes
// are split: for 0x0A020301 the face is byte 0 (1), the size is byte 3 (10 pt), the attributes are
// byte 1 (3) and the colour is byte 2 (2).
void CInfoWriter::AddFontIdField(const char* name, FontId id) {
    BeginField(name);
    if (id == 0) {
        WriteText("0");
    } else if (!options_->showSymbols) {
        WriteHexDword(id);
    } else {
        WriteFlags(id & 0xFFu, FontFaceSymbols(), "Face%d");
        Space();
        Printf("%d pt", static_cast<int>(id >> 24));
        Space();
        WriteFlags((id >> 8) & 0xFFu, FontAttributeSymbols(), "Normal");
        Space();
        WriteColour(static_cast<std::uint16_t>((id >> 16) & 0xFFu));
    }
    EndField();
}

void CInfoWriter::AddNumberFormatField(const char* name, const corvel::NFMT& format) {
    BeginField(name);
    AddSignedField("number-digits", format.Digits);
    AddFlagsField("number-format", format.Format, NumberFormatSymbols());
    AddFlagsField("number-attributes", format.Attributes, NumberAttributeSymbols());
    EndField();
}

void CInfoWriter::AddTimeFormatField(const char* name, const corvel::TFMT& format) {
    BeginField(name);
    AddFlagsField("time-date", format.Date, TimeDatePartSymbols());
    AddFlagsField("time-time", format.Time, TimeTimePartSymbols());
    AddFlagsField("time-zone", format.Zone, TimeZonePartSymbols());
    AddFlagsField("time-structure", format.Structure, TimeStructureSymbols());
    EndField();
}

void CInfoWriter::AddRectSizeField(const char* name, const RectSize& size, bool inTwips) {
    // Both width and height get the same unit, twips or pixels.
    const StringId unit = inTwips ? kStrUnitTwips : kStrUnitPixels;
    BeginField(name);
    AddMeasureField("width", size.width, unit);
    AddMeasureField("height", size.height, unit);
    EndField();
}

void CInfoWriter::AddGeoField(const char* name, const GeoPosition& position) {
    BeginField(name);
    // The position prints as 0 only when both coordinates are all zero bytes.
    if (IsAllZero(position)) {
        WriteText("0");
    } else {
        AddNumberField("longitude", position.longitude);
        AddNumberField("latitude", position.latitude);
    }
    EndField();
}

void CInfoWriter::AddMeasureField(const char* name, double value, StringId unit) {
    AddNumberField(name, value);
    WriteUnitComments(value, unit);
}

// Every unit but twips, half-lines and twentieths of an inch is a text without
// a value.
static_assert(MessagesFit<>({kStrUnitPixels, kStrUnitBytes, kStrUnitBits, kStrUnitEighthChars, kStrUnitSeconds,
                             kStrUnitMinutes, kStrUnitHours, kStrUnitDays, kStrUnitWeeks, kStrUnitMonths, kStrUnitYears,
                             kStrUnitMinutesSinceMidnight, kStrUnitMilliseconds, kStrUnitKilobytes, kStrUnitPercent}));

// Twips are divided by 1440, so 2880 gives 2. Half-lines give value / 2 + 1, so 4 gives 3.
// Twentieths are scaled by 100 / 28800, so 288 gives 1. The heading id adds nothing.
void CInfoWriter::WriteUnitComments(double value, StringId unit) {
    switch (unit) {
    case kStrUnitHeading: return;
    case kStrUnitTwips: CommentRes(kStrUnitTwips, value / 1440); return;
    case kStrUnitHalfLines: CommentRes(kStrUnitHalfLines, value / 2 + 1); return;
    case kStrUnitTwentyInchFraction: CommentRes(kStrUnitTwentyInchFraction, value * 100 / 28800); return;
    case kStrUnitBytes:
    case kStrUnitKilobytes: {
        CommentRes(RuntimeMessage{unit});
        // Kilobyte values are scaled to bytes first. Each threshold is strictly greater-than, so
        // exactly 1024 bytes adds no size line while 1536 bytes adds 1.5 kilobytes. A kilobyte
        // value is never shown again as kilobytes, but 2048 of them add 2 megabytes.
        const double bytes = unit == kStrUnitKilobytes ? value * 1024 : value;
        constexpr double kKilo = 1024.0, kMega = kKilo * 1024, kGiga = kMega * 1024, kTera = kGiga * 1024;
        if (bytes > kTera) {
            CommentRes(kStrSizeTerabytes, bytes / kTera);
        } else if (bytes > kGiga) {
            CommentRes(kStrSizeGigabytes, bytes / kGiga);
        } else if (bytes > kMega) {
            CommentRes(kStrSizeMegabytes, bytes / kMega);
        } else if (bytes > kKilo && unit == kStrUnitBytes) {
            CommentRes(kStrSizeKilobytes, bytes / kKilo);
        }
        return;
    }
    default:
        // Units whose text takes no value; ids outside the unit group add nothing.
        if (unit > kStrUnitHeading && unit <= kStrUnitPercent) CommentRes(RuntimeMessage{unit});
        return;
    }
}

}  // namespace delvane
