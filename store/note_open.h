// The Open Note dialog's OK step, shared by the desktop dialog and the
// command line: reading the typed ID, and adding the node it names.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/strings.h"
#include "context/database_context.h"
#include "corvel/types.h"

namespace delvane {

class CNoteNode;

enum class OpenNoteIdType { kUnid, kNoteId, kObjectId };
enum class OpenNoteBase { kHex, kDecimal };

struct OpenNoteRequest {
    OpenNoteIdType type = OpenNoteIdType::kNoteId;
    corvel::UNID unid{};   // kUnid
    std::uint32_t id = 0;  // kNoteId, kObjectId
};

// Reads the ID text. A UNID is exactly 32 hexadecimal digits (file part
// high and low word, then note part high and low word); a note or object ID
// may start with "NT" (either case) and is hexadecimal (an optional "0x") or
// decimal, at most 32 bits. Answers kStrNone when the text reads, else the
// message to show (3228, 3229 or 3227, without a status); the dialog then
// stays open.
StringId ParseOpenNoteId(std::string_view text, OpenNoteIdType type, OpenNoteBase base, OpenNoteRequest* request);

// Adds the node the request names (a note by UNID or note ID, or an object)
// under the database node and selects it; answers the node (nullptr when
// none could be made).
CNoteNode* AddOpenedNote(DatabaseContext& database, const OpenNoteRequest& request);

}  // namespace delvane
