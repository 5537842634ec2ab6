// The walker over record streams: rich text, navigator layouts, agent
// queries and actions, and the rich text kept in objects share one framing.
// A buffer starts with its 16-bit type word; records follow back to back,
// each opened by a signature word whose high byte gives the header form:
//
//     0x00  long form  6 bytes  type = the word, length = DWORD at 2
//     0xFF  word form  4 bytes  type = the word, length = WORD at 2
//     else  byte form  2 bytes  type = the low byte, length = the high byte
//
// The length counts the whole record; records start on even offsets of the
// buffer (a pad byte follows an odd end). The walker never reads past the
// buffer: each record is handed on with the bytes of it that are there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "corvel/types.h"

namespace delvane {

constexpr std::uint16_t kRecordBufferRichText = 1;
constexpr std::uint16_t kRecordBufferNavigator = 19;

struct RecordHeader {
    std::uint16_t type = 0;
    std::uint32_t length = 0;
    std::uint8_t size = 0;  // 2, 4 or 6
};

// The header at the start of `bytes`. A header cut by the end of the bytes
// keeps its form's type and size, and claims as its length the bytes that
// are there, so that its node says it is short.
RecordHeader ReadRecordHeader(std::span<const std::uint8_t> bytes);

// One record as the walker hands it on.
struct RecordSpan {
    // The record's bytes as far as the buffer holds them: its length (or its
    // header, when the length claims less), cut at the buffer's end.
    std::span<const std::uint8_t> bytes;
    RecordHeader header;
    std::size_t position = 0;  // of its first byte within the buffer
};

// A non-zero status stops the walk and is answered by WalkRecords.
using RecordCallback = corvel::STATUS (*)(const RecordSpan& record, void* userData);

// Hands each record of `buffer` (type word first) to `callback`, in order.
// Answers 0, or the first non-zero status of the callback.
corvel::STATUS WalkRecords(std::span<const std::uint8_t> buffer, RecordCallback callback, void* userData);

}  // namespace delvane
