// Item values of every decoded layout, as the decoders receive them (the
// bytes after the type word), for the decoder tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "corvel/corvel.h"
#include "corvel/structured_values.h"
#include "corvel/tests/store_fixture.h"
#include "items/item_values.h"
#include "tests/fixtures/compiled_formula.h"

namespace delvane::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes WithoutTypeWord(const Bytes& value) { return Bytes(value.begin() + 2, value.end()); }

// A UNID whose note part is a real stamp, distinct per seed.
inline corvel::UNID TestUnid(std::uint32_t seed) {
    corvel::TIMEDATE note = corvel::testing::Stamp("2026-01-05 09:30 +01:00");
    note.Innards[0] += seed;
    return corvel::UNID{{{seed, 0xC1250000u + seed}}, note};
}

inline void PutU16(Bytes& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void PutU32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline void PutBytes(Bytes& bytes, const void* data, std::size_t length) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + length);
}

// A file object descriptor (after the type word) with its host extension.
inline Bytes FileDescriptor(const std::string& name, std::uint16_t hostType, const Bytes& extension,
                            std::uint32_t objectId = 0x2A, std::uint32_t size = 1234) {
    Bytes bytes;
    PutU16(bytes, 0x0000);  // file
    PutU32(bytes, objectId);
    PutU16(bytes, static_cast<std::uint16_t>(name.size()));
    PutU16(bytes, hostType);
    PutU16(bytes, 0);    // compression
    PutU16(bytes, 1);    // ReadOnly
    PutU16(bytes, 0x2);  // InDoc
    PutU32(bytes, size);
    const corvel::TIMEDATE created = corvel::testing::Stamp("2025-12-19 10:00 +01:00");
    const corvel::TIMEDATE modified = corvel::testing::Stamp("2026-01-07 18:20 +01:00");
    PutBytes(bytes, &created, sizeof created);
    PutBytes(bytes, &modified, sizeof modified);
    PutBytes(bytes, name.data(), name.size());
    bytes.insert(bytes.end(), extension.begin(), extension.end());
    return bytes;
}

inline Bytes MacExtension() {
    Bytes ext;
    PutBytes(ext, "ttxtTEXT", 8);
    PutU32(ext, 112);
    PutU32(ext, 0);
    PutU16(ext, 0);
    PutU32(ext, 0xDEADBEEF);
    return ext;
}

inline Bytes HpfsExtension() {
    Bytes ext;
    PutU32(ext, 64);
    PutU32(ext, 32);
    PutU32(ext, 0);
    return ext;
}

// A descriptor of an object that is not a file.
inline Bytes OtherDescriptor(std::uint16_t objectType, std::uint32_t objectId) {
    Bytes bytes;
    PutU16(bytes, objectType);
    PutU32(bytes, objectId);
    return bytes;
}

// A view column sorted by a text item, with a title and a formula.
inline corvel::ViewColumnSpec SubjectColumn() {
    corvel::ViewColumnSpec column;
    column.flags1 = 0x4001;  // Sort CaseInsensitiveSort
    column.itemName = "Subject";
    column.title = "Topic";
    column.formula = CompiledFormula("Subject");
    column.displayWidth = 160;
    column.fontId = 0x0A000001;
    column.flags3 = 0x1;
    column.secondResortColumn = 1;
    return column;
}

inline corvel::ViewFormatSpec TwoColumnView(bool extended) {
    corvel::ViewFormatSpec view;
    view.flags = 0x0081;  // Collapsed AlternateRowColoring
    view.columns = {SubjectColumn(), {}};
    view.columns[1].itemName = "Status";
    view.columns[1].constantValue = "open";
    view.columns[1].flags2 = 0x2001;  // AlignRight ShowValuesAsLinks
    view.columns[1].listSeparator = 0x2000;
    view.autoUpdateSeconds = 30;
    view.extended = extended;
    view.spacing = 2;
    view.lineCount = 2;
    view.background3 = corvel::RgbColour(0xF0, 0xF0, 0xF0);
    return view;
}

inline corvel::SchedEntrySpec SchedEntry(std::uint32_t seed, const char* start, const char* end, std::uint8_t attr) {
    corvel::SchedEntrySpec entry;
    entry.unid = TestUnid(seed);
    entry.start = corvel::testing::Stamp(start);
    entry.end = corvel::testing::Stamp(end);
    entry.attr = attr;
    return entry;
}

// Two extended entries of `entrySize` bytes (0: the known size) under a
// header that gives `headerSize`.
inline corvel::SchedListSpec ExtendedSchedList(std::uint16_t headerSize, std::uint32_t entrySize) {
    corvel::SchedListSpec list;
    list.applicationId = 2;
    list.extendedEntrySize = headerSize;
    for (std::uint32_t seed : {1u, 2u}) {
        corvel::SchedEntrySpec entry = SchedEntry(seed, "2026-02-03 09:00 +01:00", "2026-02-03 10:00 +01:00", 0x08);
        entry.apptUnid = TestUnid(seed + 10);
        entry.entrySize = entrySize;
        entry.longitude = 6.5;
        entry.latitude = 46.5;
        list.entries.push_back(entry);
    }
    return list;
}

// One value, with its type word, of every structured layout and its forms.
inline std::vector<Bytes> StructuredSamples() {
    corvel::CollationSpec collation;
    collation.keys = {{0x02, 0, "Subject"}, {0x01, 7, ""}, {0x00, 0, "Status"}};
    corvel::CalendarFormatSpec calendar;
    calendar.formats = 0x2A;
    calendar.flags = 0x3;
    calendar.initialFormat = 2;
    calendar.workHoursColour = 0x00E0F0FF;
    calendar.dayDateBackground = corvel::RgbColour(0xFF, 0xFF, 0xFF);
    corvel::SchedListSpec plain;
    plain.applicationId = 1;
    plain.entries = {SchedEntry(1, "2026-02-03 09:00 +01:00", "2026-02-03 10:00 +01:00", 0x08),
                     SchedEntry(2, "2026-02-10 09:00 +01:00", "2026-02-12 17:00 +01:00", 0x28)};
    corvel::MimePartSpec mime;
    mime.flags = 0x2;
    mime.headers = "Content-Type: text/plain\r\n\r\n";
    mime.body = "Ann, the plan is attached.";
    corvel::Rfc822TextSpec rfc822;
    rfc822.flags = 0x12;
    rfc822.native = WithoutTypeWord(corvel::MakeTextValue("Tue, 13 Jan 2026"));
    rfc822.headerName = "Date";
    rfc822.headerBody = "Tue, 13 Jan 2026 08:15:02 +0100";
    return {
        corvel::MakeViewFormatValue(TwoColumnView(false)),
        corvel::MakeViewFormatValue(TwoColumnView(true)),
        corvel::MakeCollationValue(collation),
        corvel::MakeCalendarFormatValue(calendar),
        corvel::MakeSchedListValue(plain),
        corvel::MakeSchedListValue(ExtendedSchedList(72, 0)),
        corvel::MakeSchedListValue(ExtendedSchedList(80, 80)),
        corvel::MakeMimePartValue(mime),
        corvel::MakeRfc822TextValue(rfc822),
    };
}

// An agent's schedule: daily on new documents, at 01:00 from t1 to t2, not on
// weekends (after the type word). `intervalType` goes at offset 6.
inline Bytes AssistantInfoValue(std::uint16_t intervalType, const corvel::TIMEDATE& t1, const corvel::TIMEDATE& t2) {
    Bytes value;
    auto put = [&value](std::uint32_t word, int bytes) {
        for (int i = 0; i < bytes; ++i) value.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    };
    put(1, 2);             // version
    put(1, 2);             // trigger: scheduled
    put(2, 2);             // search: new
    put(intervalType, 2);  // interval type
    put(1, 2);             // interval
    put(0x00005DC0, 4);    // time1
    put(0, 4);             // time2
    for (const corvel::TIMEDATE& t : {t1, t2}) {
        put(t.Innards[0], 4);
        put(t.Innards[1], 4);
    }
    put(0x2, 4);  // NoWeekends
    value.resize(value.size() + 64);
    return value;
}

struct ValueSample {
    std::uint16_t type;
    Bytes value;  // after the type word
    // What the layout needs: any value shorter than this draws a diagnostic.
    // 0 for values of any length.
    std::uint32_t layoutSize;
};

// One value of every type of the type table (and one unknown type).
inline std::vector<ValueSample> ValueSamples() {
    const corvel::TIMEDATE t1 = corvel::testing::Stamp("2026-02-03 09:00 +01:00");
    const corvel::TIMEDATE t2 = corvel::testing::Stamp("2026-02-12 17:00 +01:00");
    const std::uint8_t licence[8] = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18};
    const Bytes opaque = {0x01, 0x00, 0x20, 0x00, 0x5A, 0x17, 0x00, 0xFF, 0x10, 0x00};
    std::vector<ValueSample> samples = {
        {corvel::kTypeText, WithoutTypeWord(corvel::MakeTextValue("Falcon launch")), 0},
        {corvel::kTypeTextList, WithoutTypeWord(corvel::MakeTextListValue({"a", "bc", ""})), 11},
        {corvel::kTypeNumber, WithoutTypeWord(corvel::MakeNumberValue(1234.5)), 8},
        {corvel::kTypeNumberRange, WithoutTypeWord(corvel::MakeNumberRangeValue({4, 5}, {{1, 5}})), 20},
        {corvel::kTypeTime, WithoutTypeWord(corvel::MakeTimeValue(t1)), 8},
        {corvel::kTypeTimeRange, WithoutTypeWord(corvel::MakeTimeRangeValue({t1}, {{t1, t2}})), 28},
        {corvel::kTypeFormula, CompiledFormula("Subject = \"x\""), 0},
        {corvel::kTypeUserId, WithoutTypeWord(corvel::MakeUserIdValue("CN=Ann Lee/O=Acme", licence)), 8},
        {corvel::kTypeNoteRefList, WithoutTypeWord(corvel::MakeNoteRefListValue({TestUnid(1), TestUnid(3)})), 34},
        {corvel::kTypeNoteLinkList,
         WithoutTypeWord(corvel::MakeNoteLinkListValue({{t1, TestUnid(5), TestUnid(7)}, {t2, {}, TestUnid(9)}})), 82},
        {corvel::kTypeObject, FileDescriptor("Launch Plan", 0x200, MacExtension()), 69},
        {corvel::kTypeObject, FileDescriptor("os2.cmd", 0x400, HpfsExtension()), 55},
        {corvel::kTypeObject, FileDescriptor("a.txt", 0x000, {}), 41},
        {corvel::kTypeObject, OtherDescriptor(3, 0x77), 6},
        {kTypeAssistantInfo, AssistantInfoValue(2, t1, t2), 102},
    };
    for (const Bytes& value : StructuredSamples()) {
        const auto type = static_cast<std::uint16_t>(value[0] | (value[1] << 8));
        // A collation cut short says so itself and consumes what it read.
        samples.push_back(
            {type, WithoutTypeWord(value), type == kTypeCollation ? 0u : static_cast<std::uint32_t>(value.size() - 2)});
    }
    // The types that are not decoded here, and the record streams.
    for (std::uint16_t type :
         {corvel::kTypeInvalid, corvel::kTypeError, corvel::kTypeUnavailable, corvel::kTypeComposite, kTypeIcon,
          kTypeSignature, kTypeSeal, kTypeSealData, kTypeSealList, kTypeHighlights, kTypeWorksheetData, kTypeUserData,
          kTypeQuery, kTypeAction, kTypeViewMapDataset, kTypeViewMapLayout, kTypeKsObject, kTypeHtml,
          std::uint16_t{23}}) {
        samples.push_back({type, opaque, 0});
    }
    return samples;
}

}  // namespace delvane::testing
