// Record nodes: one per record of a record stream. A node points into the
// buffer that its parent keeps alive (the item's locked value); it copies
// nothing and decodes its record each time it is described.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "nodes/info_writer.h"
#include "nodes/tree_node.h"
#include "richtext/record_table.h"
#include "richtext/record_walker.h"

namespace delvane {

// The update hint on which record nodes make their labels again.
constexpr std::uint32_t kHintRecordLabels = 0x2;

// What the kind of buffer gives its records: the table that names their
// types, the base of their help contexts (0: the node type's) and the icon
// of its records without a kind of their own.
struct RecordFamily {
    SymbolTable symbols;
    std::uint32_t helpBase;
    NodeIcon bareIcon = RecordStripA(0);
};

// The bare record: its type, position and length, and all its bytes after
// the header as remaining data. With a kind (a row of the record table) it
// has the kind's label and icon, and with a decoder its fields.
class VNCdRecord : public CNoteNode {
public:
    // A decoder needs a kind (its fixed part).
    VNCdRecord(const RecordSpan& record, const RecordFamily& family, const RecordKind* kind,
               const RecordDecoder* decoder);

    std::uint16_t Signature() const { return header_.type; }
    std::uint32_t Length() const { return header_.length; }
    std::int32_t Index() const { return index_; }
    std::int32_t Offset() const { return offset_; }
    // The record's number and offset in its buffer (counted from the walk's
    // base), and the buffer's length from that base.
    void SetPosition(std::int32_t index, std::int32_t offset, std::uint32_t bufferLength);

    // Label and icon, named with `options` (symbols shown or not); and the
    // nested actions, when the record holds them.
    void MakeLabel(const CInfoOptions& options);

    // A record that holds actions expands into them: one child per action
    // record.
    bool IsExpandable() const override { return actions_.has_value(); }
    void AddChildren() override;

    void Describe(CInfoWriter& writer) override;
    std::uint32_t GetHelpContext() const override;
    void OnUpdateHint(std::uint32_t hint) override;
    // The signature (16-bit) and the offset (32-bit).
    std::vector<std::uint8_t> GetKey() const override;
    // A key whose offset lies within this record.
    bool MatchesKey(std::span<const std::uint8_t> key) const override;
    int GetCountCategory() const override { return kCountCdRecord; }

private:
    // The fixed-part size of the record's class; 0 without a decoder.
    std::uint32_t FixedSize() const;

    std::span<const std::uint8_t> data_;
    // Within `data_`: a nested stream never reaches past its record.
    std::optional<std::span<const std::uint8_t>> actions_;
    RecordHeader header_;
    RecordFamily family_;
    const RecordKind* kind_;
    const RecordDecoder* decoder_;
    std::int32_t index_ = -1;
    std::int32_t offset_ = -1;
    std::uint32_t bufferLength_ = 0;
};

// Records of rich-text buffers: named by the rich-text table.
class VNRichTextRecord : public VNCdRecord {
public:
    VNRichTextRecord(const RecordSpan& record, const RecordKind* kind);
};

// Records of navigator layouts: named by the navigator table, then the
// rich-text one.
class VNViewMapRecord : public VNCdRecord {
public:
    VNViewMapRecord(const RecordSpan& record, const RecordKind* kind);
};

// The record of a navigator's dataset (a ViewMapDataset item).
class VNViewMapDatasetRecord : public VNCdRecord {
public:
    explicit VNViewMapDatasetRecord(const RecordSpan& record);
};

// The records of an agent's query: its search terms.
class VNQueryRecord : public VNCdRecord {
public:
    explicit VNQueryRecord(const RecordSpan& record);
};

// The records of an agent's actions, and the nested actions of hotspots,
// events and agent-running actions.
class VNActionRecord : public VNCdRecord {
public:
    explicit VNActionRecord(const RecordSpan& record);
};

}  // namespace delvane
