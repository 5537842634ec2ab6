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
// A regular file (or a new one) is written under a temporary name beside it
// and renamed into place when complete, so a failure never leaves a partial
// file; a pipe or a character device is written through (a pipe without a
// reader is waited for while the host's break poll allows); a symbolic link
// is followed to its target and never replaced itself; anything else is
// ERR_EXTRACT_TARGET. `decryptionKey` is reserved (nullptr).
STATUS ExtractAttachment(NOTEHANDLE note, BLOCKID item, const char* path, const void* decryptionKey);
// The same into an open file descriptor (standard output, a pipe), which
// stays open.
STATUS ExtractAttachmentToDescriptor(NOTEHANDLE note, BLOCKID item, int descriptor);

}  // namespace corvel
