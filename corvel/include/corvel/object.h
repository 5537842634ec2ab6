// Objects (large data of notes) and file attachments.
#pragma once

#include <cstddef>
#include <cstdint>

#include "corvel/types.h"

namespace corvel {

// Object descriptor layout at the start of an Object item's value (after the
// type word): 16-bit type and flags (low 12 bits the object type, 0 = file),
// 32-bit object id. A file object continues with the file-name length,
// host type, compression, attributes, flags, size, created and modified
// times (36 bytes in all), then the name.
constexpr std::uint16_t kObjectFile = 0;
constexpr std::size_t kObjectDescriptorSize = 6;
constexpr std::size_t kFileObjectSize = 36;

// Size, note class and privileges of an object. `noteClass` filters which
// objects may be read (0xFFFF: any). ERR_NO_SUCH_OBJECT when it does not exist.
STATUS GetObjectInfo(DBHANDLE db, std::uint32_t objectId, std::uint16_t noteClass, std::uint32_t* size,
                     std::uint16_t* objectClass, std::uint16_t* privileges);
// Reads `length` bytes at `offset` into a new memory handle, without loading
// the rest of the object. ERR_OBJECT_RANGE when the range passes its end.
STATUS ReadObject(DBHANDLE db, std::uint32_t objectId, std::uint32_t offset, std::uint32_t length, MEMHANDLE* data);

// Writes the file attached by the Object item `item` of an open note to
// `path`. Refuses items that are not file objects (ERR_NOT_A_FILE_OBJECT).
// The file is written under a temporary name and renamed when complete, so a
// failure never leaves a partial file. `decryptionKey` is reserved (nullptr).
STATUS ExtractAttachment(NOTEHANDLE note, BLOCKID item, const char* path, const void* decryptionKey);

}  // namespace corvel
