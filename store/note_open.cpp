/*
 * Turns the text typed into the Open Note dialog into an OpenNoteRequest, then adds the node that
 * request names under the database node and selects it. ParseOpenNoteId fills only the request
 * field that matches the chosen type, and AddOpenedNote reads only the field for request.type.
 */
#include "store/note_open.h"

#include <cctype>
#include <charconv>
#include <memory>

#include "base/text.h"
#include "context/item_factories.h"
#include "nodes/tree.h"
#include "store/note_factories.h"
#include "store/note_node.h"
#include "store/note_title.h"

namespace delvane {
namespace {

constexpr std::size_t kUnidDigits = 32;
constexpr std::size_t kWordDigits = 8;

// The whole text as an unsigned 32-bit number: digits only, no sign, no
// trailing characters.
bool ReadNumber(std::string_view digits, int base, std::uint32_t* value) {
    if (digits.empty()) return false;
    // from_chars takes no sign or blank and reports a value above 32 bits as an error, so "+5" or
    // "100000000" in hex fails; the end check rejects trailing text such as "12z".
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), *value, base);
    return error == std::errc() && end == digits.data() + digits.size();
}

bool ReadUnid(std::string_view text, corvel::UNID* unid) {
    std::uint32_t words[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        // The caller has already required exactly 32 characters, so each substr is a full group of
        // eight hex digits; for example, "0000000A" reads as 10.
        if (!ReadNumber(text.substr(i * kWordDigits, kWordDigits), 16, &words[i])) return false;
    }
    // Each part is written high word first.
    unid->File.Innards[1] = words[0];
    unid->File.Innards[0] = words[1];
    unid->Note.Innards[1] = words[2];
    unid->Note.Innards[0] = words[3];
    return true;
}

}  // namespace

StringId ParseOpenNoteId(std::string_view text, OpenNoteIdType type, OpenNoteBase base, OpenNoteRequest* request) {
    text = Trim(text, " \t");
    // The type is stored even when parsing then fails.
    request->type = type;
    if (type == OpenNoteIdType::kUnid) {
        // A UNID is always hexadecimal, so a decimal base is reported as a length error too.
        if (base == OpenNoteBase::kDecimal || text.size() != kUnidDigits) return kStrUnidLength;
        return ReadUnid(text, &request->unid) ? kStrNone : kStrCannotParseUnid;
    }
    // "NT" comes off before "0x", so "NT0x1F" in hex reads as 31; in decimal the "0x" stays and
    // the text fails to read.
    if (StartsWithNoCase(text, "nt")) text.remove_prefix(2);
    int radix = 10;
    if (base == OpenNoteBase::kHex) {
        radix = 16;
        if (StartsWithNoCase(text, "0x")) text.remove_prefix(2);
    }
    return ReadNumber(text, radix, &request->id) ? kStrNone : kStrCannotParseNoteId;
}

CNoteNode* AddOpenedNote(DatabaseContext& database, const OpenNoteRequest& request) {
    std::unique_ptr<CNoteNode> node;
    switch (request.type) {
    case OpenNoteIdType::kUnid:
        // Only a UNID request builds the note here, labelled with the database node's note
        // options; the other two types go through factories, whose null answer is returned as
        // nullptr below.
        node = std::make_unique<VNDocument>(database, NoteOptionsOf(database.DatabaseNode()), request.unid);
        break;
    case OpenNoteIdType::kNoteId: node = MakeNoteById(database, request.id); break;
    case OpenNoteIdType::kObjectId: node = MakeObjectNode(database.DatabaseHandle(), request.id, {}); break;
    }
    if (!node) return nullptr;
    // The database node takes ownership; selection is skipped when GetTree answers null.
    CNoteNode& added = database.DatabaseNode().AddDocChild(std::move(node));
    if (Tree* tree = added.GetTree()) tree->SelectNode(added);
    return &added;
}

}  // namespace delvane
