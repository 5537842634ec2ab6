// Record factories: the node class of each record of a stream, chosen by
// the kind of buffer and the record's type; and the record layer that the
// application registers for the item nodes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "corvel/types.h"
#include "richtext/cd_record.h"

namespace delvane {

// Makes the node of one record, its label made with the parent's options.
// The default makes bare records (streams without classes of their own).
class RecordFactory {
public:
    virtual ~RecordFactory() = default;
    std::unique_ptr<VNCdRecord> CreateRecord(const RecordSpan& record, const CDocNode& parent) const;

protected:
    virtual std::unique_ptr<VNCdRecord> NewRecord(const RecordSpan& record) const;
};

// Rich text (mode 1) and navigator layouts (mode 19).
class CdRecordFactory : public RecordFactory {
public:
    explicit CdRecordFactory(std::uint16_t mode) : mode_(mode) {}

protected:
    std::unique_ptr<VNCdRecord> NewRecord(const RecordSpan& record) const override;

private:
    std::uint16_t mode_;
};

// The search terms of an agent's query (a Query item).
class QueryRecordFactory : public RecordFactory {
protected:
    std::unique_ptr<VNCdRecord> NewRecord(const RecordSpan& record) const override;
};

// The steps of an agent's actions (an Action item) and the actions nested in
// records.
class ActionRecordFactory : public RecordFactory {
protected:
    std::unique_ptr<VNCdRecord> NewRecord(const RecordSpan& record) const override;
};

// A navigator's dataset (a ViewMapDataset item): the dataset record, and
// bare records for anything else.
class ViewMapDatasetFactory : public RecordFactory {
protected:
    std::unique_ptr<VNCdRecord> NewRecord(const RecordSpan& record) const override;
};

// What a walk counts and where its offsets start.
struct RecordWalkContext {
    std::uint32_t count = 0;   // records seen so far
    std::size_t base = 0;      // the buffer position offsets are counted from
    std::uint32_t length = 0;  // the buffer's length from `base`
    CNoteNode* parent = nullptr;
    const RecordFactory* factory = nullptr;
};

// The walk callback of item values: polls for cancellation (413 adds the
// cancelled marker), asks the parent's display filter for record nodes, and
// adds the record's node.
corvel::STATUS CallbackEnumCompositeBuffer(const RecordSpan& record, void* context);

// Walks an item value (type word first) into record children of `parent`,
// with the factory of the item type `kind`. The registered record layer.
corvel::STATUS AddItemRecords(CNoteNode& parent, std::span<const std::uint8_t> buffer, std::uint16_t kind);

// Registers AddItemRecords and the icon of record nodes; the application
// calls it at start-up.
void RegisterRichTextLayer();

}  // namespace delvane
