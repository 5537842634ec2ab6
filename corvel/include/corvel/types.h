// Basic types of the Corvel client library: statuses, handles and the binary
// identifier layouts that callers read byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvel {

// 16-bit status: code in bits 0-13 (package in bits 8-13), bit 14 = reported
// by a server, bit 15 = already shown to the user. 0 is success.
using STATUS = std::uint16_t;

constexpr STATUS kStatusRemote = 0x4000;
constexpr STATUS kStatusDisplayed = 0x8000;
constexpr STATUS kStatusCodeMask = 0x3FFF;

inline constexpr STATUS StatusCode(STATUS s) { return static_cast<STATUS>(s & kStatusCodeMask); }

// Handles. 0 is never a valid handle.
using MEMHANDLE = std::uint32_t;
using DBHANDLE = std::uint32_t;
using NOTEHANDLE = std::uint32_t;
using FORMULAHANDLE = MEMHANDLE;  // compiled formula bytes in a memory handle
using COMPUTEHANDLE = std::uint32_t;

using NOTEID = std::uint32_t;
// Bit set on note ids in ID tables for deletion stubs.
constexpr NOTEID kNoteIdStubFlag = 0x80000000u;

#pragma pack(push, 1)

// Time-date: two little-endian 32-bit words. The low 56 bits count hundredths
// of a second since 0001-01-01 00:00 UTC; bits 56-62 hold the originating zone
// as a signed count of quarter hours east of UTC; bit 63 marks daylight saving.
struct TIMEDATE {
    std::uint32_t Innards[2];  // [0] low word, [1] high word
};
static_assert(sizeof(TIMEDATE) == 8);

// Universal note id: 8-byte file part, 8-byte note stamp.
struct UNID {
    TIMEDATE File;
    TIMEDATE Note;
};
static_assert(sizeof(UNID) == 16);

// Originator id: UNID plus sequence number and sequence time.
struct ORIGINATORID {
    TIMEDATE File;
    TIMEDATE Note;
    std::uint32_t Sequence;
    TIMEDATE SequenceTime;
};
static_assert(sizeof(ORIGINATORID) == 28);

// Global instance id: file id, note stamp, note id.
struct GLOBALINSTANCEID {
    TIMEDATE File;
    TIMEDATE Note;
    NOTEID NoteID;
};
static_assert(sizeof(GLOBALINSTANCEID) == 20);

// A link to a note: the database's replica id, the view's and the note's UNIDs.
struct NOTELINK {
    TIMEDATE ReplicaID;
    UNID View;
    UNID Note;
};
static_assert(sizeof(NOTELINK) == 40);

// Locates a block inside engine memory: a memory handle plus an offset or
// index (what the 16-bit part means depends on the block's kind).
struct BLOCKID {
    MEMHANDLE pool;
    std::uint16_t block;
};
static_assert(sizeof(BLOCKID) == 6);

// One match of a search, in the layout callbacks read.
struct SEARCH_MATCH {
    GLOBALINSTANCEID ID;        // bytes 0-19
    ORIGINATORID OriginatorID;  // bytes 20-47
    std::uint16_t NoteClass;    // bytes 48-49, bit 15 = deletion stub
    std::uint8_t MatchFlags;    // byte 50, bit 0 = the note matches the formula
};
static_assert(sizeof(SEARCH_MATCH) == 51);

// Summary buffer: total length, item count, then per item {name length,
// value length}, then per item the name bytes followed by the value bytes
// (each value starting with its 16-bit type word).
struct ITEM_TABLE {
    std::uint16_t Length;
    std::uint16_t Items;
};
static_assert(sizeof(ITEM_TABLE) == 4);

struct DBREPLICAINFO {
    TIMEDATE ID;
    std::uint16_t Flags;           // bits 0-13 flags, bits 14-15 priority
    std::uint16_t CutoffInterval;  // days
    TIMEDATE Cutoff;
};

struct DBQUOTAINFO {
    std::uint32_t WarningThreshold;  // kilobytes
    std::uint32_t SizeLimit;         // kilobytes
    std::uint32_t CurrentDbSize;     // kilobytes
    std::uint32_t MaxDbSize;         // kilobytes
};

// Number format: digits, format kind, attributes, unused.
struct NFMT {
    std::uint8_t Digits;
    std::uint8_t Format;
    std::uint8_t Attributes;
    std::uint8_t Unused;
};

// Time format: date part, time part, zone part, structure.
struct TFMT {
    std::uint8_t Date;
    std::uint8_t Time;
    std::uint8_t Zone;
    std::uint8_t Structure;
};

#pragma pack(pop)

// Calendar fields of a time-date (ExpandTimeDate / RebuildTimeDate).
struct TIME_FIELDS {
    int year = 0;     // 1..9999
    int month = 0;    // 1..12
    int day = 0;      // 1..31
    int weekday = 0;  // 1 = Sunday .. 7 = Saturday (output only)
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredth = 0;
    int zone = 0;  // quarter hours east of UTC (standard time)
    int dst = 0;   // 1 when daylight saving time is in effect (+1 hour)
};

// Item flags.
constexpr std::uint16_t kItemSign = 0x0001;
constexpr std::uint16_t kItemSeal = 0x0002;
constexpr std::uint16_t kItemSummary = 0x0004;
constexpr std::uint16_t kItemReadWriters = 0x0020;
constexpr std::uint16_t kItemNames = 0x0040;
constexpr std::uint16_t kItemPlaceholder = 0x0100;
constexpr std::uint16_t kItemProtected = 0x0200;
constexpr std::uint16_t kItemReaders = 0x0400;
constexpr std::uint16_t kItemUnchanged = 0x1000;

// Item type codes the engine itself produces or reads.
constexpr std::uint16_t kTypeInvalid = 0x0000;
constexpr std::uint16_t kTypeComposite = 1;
constexpr std::uint16_t kTypeObject = 3;
constexpr std::uint16_t kTypeNoteRefList = 4;
constexpr std::uint16_t kTypeNoteLinkList = 7;
constexpr std::uint16_t kTypeError = 0x0100;
constexpr std::uint16_t kTypeUnavailable = 0x0200;
constexpr std::uint16_t kTypeNumber = 0x0300;
constexpr std::uint16_t kTypeNumberRange = 0x0301;
constexpr std::uint16_t kTypeTime = 0x0400;
constexpr std::uint16_t kTypeTimeRange = 0x0401;
constexpr std::uint16_t kTypeText = 0x0500;
constexpr std::uint16_t kTypeTextList = 0x0501;
constexpr std::uint16_t kTypeFormula = 0x0600;
constexpr std::uint16_t kTypeUserId = 0x0700;

// Note classes.
constexpr std::uint16_t kNoteClassDocument = 0x0001;
constexpr std::uint16_t kNoteClassInfo = 0x0002;
constexpr std::uint16_t kNoteClassForm = 0x0004;
constexpr std::uint16_t kNoteClassView = 0x0008;
constexpr std::uint16_t kNoteClassIcon = 0x0010;
constexpr std::uint16_t kNoteClassDesign = 0x0020;
constexpr std::uint16_t kNoteClassAcl = 0x0040;
constexpr std::uint16_t kNoteClassHelpIndex = 0x0080;
constexpr std::uint16_t kNoteClassHelp = 0x0100;
constexpr std::uint16_t kNoteClassFilter = 0x0200;
constexpr std::uint16_t kNoteClassField = 0x0400;
constexpr std::uint16_t kNoteClassReplFormula = 0x0800;
constexpr std::uint16_t kNoteClassPrivate = 0x1000;
constexpr std::uint16_t kNoteClassDefault = 0x8000;  // default design note
constexpr std::uint16_t kNoteClassAll = 0x7FFF;
constexpr std::uint16_t kNoteClassAllNonData = 0x7FFE;
// In SEARCH_MATCH::NoteClass, bit 15 marks a deletion stub instead.
constexpr std::uint16_t kMatchClassStub = 0x8000;

}  // namespace corvel
