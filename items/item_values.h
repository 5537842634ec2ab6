// Item types and the decoders of item values. Every value starts with its
// 16-bit type word; the decoders get the bytes after it and answer how many
// of them they consumed, so that the caller can show the rest.
#pragma once

#include <cstdint>

#include "context/item_types.h"
#include "nodes/info_writer.h"

namespace delvane {

// Writes the value of an item of `type` (`length` bytes after the type word)
// under the field `name`. Answers the bytes consumed: at most `length` for a
// value that holds its layout; more than `length` when the value is shorter
// than its layout (nothing is read past `length`; the caller reports the
// excess); -1 when the decoder cannot tell. Types without a decoder consume 0.
std::int32_t DescribeItemValue(CInfoWriter& writer, const char* name, std::uint16_t type, const void* value,
                               std::uint32_t length);

// What a decoder left unexplained, after its value: the unconsumed bytes as
// "remaining-data", or the comment that it read past the value's end.
void DescribeUnconsumed(CInfoWriter& writer, const void* value, std::uint32_t length, std::int32_t consumed);

// The object descriptor of an Object item (and the file object with its host
// extension when the object is a file); consumed bytes as above.
std::int32_t DescribeObjectDescriptor(CInfoWriter& writer, const void* value, std::uint32_t length);

}  // namespace delvane
