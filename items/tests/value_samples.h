// Item values of every decoded layout, as the decoders receive them (the
// bytes after the type word), for the decoder tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "corvel/corvel.h"
#include "items/item_values.h"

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

inline Bytes CompiledFormula(const char* source) {
    corvel::FORMULAHANDLE handle = 0;
    std::uint16_t length = 0;
    Bytes bytes;
    if (corvel::CompileFormula(source, static_cast<std::uint16_t>(std::strlen(source)), &handle, &length, nullptr,
                               nullptr, nullptr) != 0)
        return bytes;
    const auto* p = static_cast<const std::uint8_t*>(corvel::LockMemHandle(handle));
    bytes.assign(p, p + length);
    corvel::UnlockMemHandle(handle);
    corvel::FreeMemHandle(handle);
    return bytes;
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
    };
    // The types that are not decoded here, and the record streams.
    for (std::uint16_t type : {corvel::kTypeInvalid,
                               corvel::kTypeError,
                               corvel::kTypeUnavailable,
                               corvel::kTypeComposite,
                               kTypeCollation,
                               kTypeViewFormat,
                               kTypeIcon,
                               kTypeSignature,
                               kTypeSeal,
                               kTypeSealData,
                               kTypeSealList,
                               kTypeHighlights,
                               kTypeWorksheetData,
                               kTypeUserData,
                               kTypeQuery,
                               kTypeAction,
                               kTypeAssistantInfo,
                               kTypeViewMapDataset,
                               kTypeViewMapLayout,
                               kTypeKsObject,
                               kTypeHtml,
                               kTypeSchedList,
                               kTypeCalendarFormat,
                               kTypeMimePart,
                               kTypeRfc822Text,
                               std::uint16_t{23}}) {
        samples.push_back({type, opaque, 0});
    }
    return samples;
}

}  // namespace delvane::testing
