// Item types and the decoders of item values. Every value starts with its
// 16-bit type word; the decoders get the bytes after it and answer how many
// of them they consumed, so that the caller can show the rest.
#pragma once

#include <cstdint>

#include "base/byte_cursor.h"
#include "context/item_types.h"
#include "nodes/info_writer.h"

namespace delvane {

// Writes the value of an item of `type` (the bytes after the type word; the
// cursor's base is their offset within the stored value, for the byte
// ranges of the fields) under the field `name`. Answers the bytes consumed:
// at most the value's size for a value that holds its layout; more when the
// value is shorter than its layout (nothing is read past its end; the caller
// reports the excess); -1 when the decoder cannot tell. Types without a
// decoder consume 0.
std::int32_t DescribeItemValue(CInfoWriter& writer, const char* name, std::uint16_t type, ByteCursor value);

// What a decoder left unexplained, after its value: the unconsumed bytes as
// "remaining-data", or the comment that it read past the value's end.
void DescribeUnconsumed(CInfoWriter& writer, ByteCursor value, std::int32_t consumed);

// The object descriptor of an Object item (and the file object with its host
// extension when the object is a file).
void DescribeObjectDescriptor(CInfoWriter& writer, const char* name, ByteCursor& value);

// A byte count as the decoders answer it (a signed 32-bit count).
std::int32_t ClampCount(std::size_t count);

// For decoders of fixed layouts: when `value` ran past its end, the bytes
// that are there from `from` on as uninterpreted bytes under `name` (nothing
// is read past them); the cursor keeps the size the layout needs, for the
// caller's excess comment. Answers whether the value was short.
bool DescribeShortValue(CInfoWriter& writer, const char* name, const ByteCursor& value, std::size_t from = 0);

}  // namespace delvane
