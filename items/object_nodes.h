// Objects: the large data of notes (file attachments and others), shown as
// nodes with their size, class and data; and the descriptor that Object
// items hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "corvel/types.h"
#include "nodes/tree_node.h"

namespace delvane {

// What the item label, the item expansion and Extract File read of an
// object descriptor (the value after the type word).
struct ObjectDescriptorView {
    // False when the value is shorter than the descriptor (nothing else is
    // set then).
    bool present = false;
    std::uint16_t objectType = 0;  // low 12 bits of the first word; 0 is a file
    std::uint32_t objectId = 0;
    std::string_view fileName;              // files only: as much of the name as the value holds
    std::optional<std::uint32_t> fileSize;  // files only: the size the descriptor gives
};
ObjectDescriptorView ReadObjectDescriptor(const void* value, std::uint32_t length);

// The data of objects is shown in pieces of this size.
constexpr std::uint32_t kObjectChunkSize = 4096;

class VNObject : public CNoteNode {
public:
    // Reads the object's size, class and privileges once, unless the id is 0.
    // An empty name labels the node "Object 0x%x". `describedSize` is the file
    // size an attachment's descriptor gives; the object's description says
    // when its own size disagrees.
    VNObject(corvel::DBHANDLE database, std::uint32_t objectId, std::string_view name,
             std::optional<std::uint32_t> describedSize = std::nullopt);

    std::uint32_t ObjectId() const { return objectId_; }
    std::uint32_t Size() const { return size_; }

    void Describe(CInfoWriter& writer) override;
    // The object id, the start offset and the size, each 32-bit.
    std::vector<std::uint8_t> GetKey() const override;
    bool MatchesKey(std::span<const std::uint8_t> key) const override;

private:
    corvel::DBHANDLE database_;
    std::uint32_t objectId_;
    std::uint32_t start_ = 0;
    std::uint32_t size_ = 0;
    std::uint16_t class_ = 0;
    std::uint16_t privileges_ = 0;
    corvel::STATUS infoStatus_ = 0;
    std::optional<std::uint32_t> describedSize_;
};

}  // namespace delvane
