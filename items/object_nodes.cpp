/*
 * Represents one stored object of a database as a tree node. The constructor sets the label and,
 * for a nonzero id, asks the engine once for the object's size, class and privileges. Describe
 * reports those values, then reads the object's data chunk by chunk from start_. The key is built
 * from id, start and size, so two nodes match only when all three are equal.
 */
#include "items/object_nodes.h"

#include <algorithm>

#include "base/engine_handles.h"
#include "context/note_classes.h"
#include "corvel/library.h"
#include "corvel/object.h"
#include "corvel/status.h"
#include "items/item_icons.h"
#include "items/item_layer.h"
#include "nodes/info_writer.h"

namespace delvane {
namespace {

constexpr NodeIcon kObjectIcon = GeneralStripIcon(15);

void AppendU32(std::vector<std::uint8_t>& key, std::uint32_t value) {
    // Least significant byte first: 0x01020304 appends 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) key.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

VNObject::VNObject(corvel::DBHANDLE database, std::uint32_t objectId, std::string_view name,
                   std::optional<std::uint32_t> describedSize)
    : CNoteNode(kNodeObjects), database_(database), objectId_(objectId), describedSize_(describedSize) {
    SetGroupName("object");
    SetIcon(kObjectIcon);
    SetFlags(kNodeSortedChildren, false);
    // An object without a name is labelled with its id.
    if (name.empty()) {
        SetLabelRes(kStrObjectLabel, static_cast<unsigned long>(objectId));
    } else {
        SetLabel(name);
    }
    // An id of 0 is never looked up, so Describe writes only its rrv.
    if (objectId_ != 0) {
        infoStatus_ = corvel::GetObjectInfo(database_, objectId_, 0xFFFF, &size_, &class_, &privileges_);
    }
}

void VNObject::Describe(CInfoWriter& writer) {
    // A failed lookup shows only the error, since size, class and privileges were not filled in.
    if (infoStatus_ != 0) {
        writer.AddErrorField("error", infoStatus_, kStrNoObjectInfo);
        return;
    }
    writer.AddHexLongField("rrv", objectId_);
    if (objectId_ == 0) return;
    AddNoteClassField(writer, "class", class_);
    writer.BeginField("size");
    writer.WriteUnsignedLong(size_);
    // The size recorded in the descriptor is compared with the engine's, and the descriptor's
    // value is noted when they differ.
    if (describedSize_ && *describedSize_ != size_)
        writer.CommentRes(kStrObjectSizeDisagrees, static_cast<unsigned long>(*describedSize_));
    writer.EndField();
    writer.AddWordField("privileges", privileges_);
    // One piece in memory at a time, however large the object.
    for (std::uint32_t offset = start_, remaining = size_; remaining > 0;) {
        const std::uint32_t count = std::min(remaining, kObjectChunkSize);
        OwnedMemory chunk;
        corvel::STATUS status = corvel::ReadObject(database_, objectId_, offset, count, chunk.Receive());
        const LockedBytes bytes(chunk.Get());
        // A chunk is shown only as far as the engine handed it out.
        if (status == 0 && (!bytes.IsLocked() || bytes.Bytes().size() < count)) status = corvel::ERR_INVALID_HANDLE;
        if (status != 0) {
            // A failed chunk ends the data, keeping the chunks already written.
            writer.AddErrorField("data", status, kStrCannotReadObject);
            return;
        }
        writer.AddUninterpretedField("data", bytes.Bytes().data(), count);
        remaining -= count;
        offset += count;
    }
}

// The key is 12 bytes: id, start and size, each 4 bytes least significant first.
std::vector<std::uint8_t> VNObject::GetKey() const {
    std::vector<std::uint8_t> key;
    AppendU32(key, objectId_);
    AppendU32(key, start_);
    AppendU32(key, size_);
    return key;
}

bool VNObject::MatchesKey(std::span<const std::uint8_t> key) const {
    const std::vector<std::uint8_t> own = GetKey();
    // The length check comes first, so a key of another length never matches, even when it shares
    // a prefix.
    return key.size() == own.size() && std::equal(key.begin(), key.end(), own.begin());
}

std::unique_ptr<CNoteNode> NewObjectNode(corvel::DBHANDLE database, std::uint32_t objectId, std::string_view name) {
    // Nodes made here carry no described size, so they never show the size-disagreement comment.
    return std::make_unique<VNObject>(database, objectId, name);
}

}  // namespace delvane
