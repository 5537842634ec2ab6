/*
 * Turns each record met while walking an item value into a child node of the item. The node's
 * class is picked by a factory chosen from the item's kind. CreateRecord lets a subclass build the
 * node through NewRecord and then labels it with the parent document's options. The walk callback
 * checks for cancellation and the parent's filter, numbers each record, and attaches it with its
 * position.
 */
#include "richtext/record_factory.h"

#include <limits>

#include "context/error_node.h"
#include "context/item_types.h"
#include "context/record_streams.h"
#include "corvel/status.h"
#include "nodes/cancel.h"
#include "nodes/tree.h"

namespace delvane {
namespace {

constexpr std::uint16_t kViewMapDatasetRecord = 0xFF57;

const CInfoOptions& OptionsOf(const CDocNode& node) {
    // Used when the node has no document.
    static const CInfoOptions kDefaults;
    const Document* document = node.GetDocument();
    return document ? document->InfoOptions() : kDefaults;
}

std::int32_t ClampSigned(std::size_t value) {
    // Sizes above INT32_MAX are clamped, so 3000000000 becomes 2147483647.
    return static_cast<std::int32_t>(std::min<std::size_t>(value, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::unique_ptr<VNCdRecord> RecordFactory::CreateRecord(const RecordSpan& record, const CDocNode& parent) const {
    std::unique_ptr<VNCdRecord> node = NewRecord(record);
    // The label is made once, here, with the options of the parent's document.
    node->MakeLabel(OptionsOf(parent));
    return node;
}

std::unique_ptr<VNCdRecord> RecordFactory::NewRecord(const RecordSpan& record) const {
    return std::make_unique<VNCdRecord>(record, RecordFamily{}, nullptr, nullptr);
}

std::unique_ptr<VNCdRecord> CdRecordFactory::NewRecord(const RecordSpan& record) const {
    const std::uint16_t type = record.header.type;
    // Types decoded in every buffer are checked first, so even in navigator mode they become rich
    // text records.
    if (IsDecodedInEveryBuffer(type) || mode_ == kRecordBufferRichText) {
        return std::make_unique<VNRichTextRecord>(record, FindRichTextKind(type));
    }
    if (mode_ == kRecordBufferNavigator) return std::make_unique<VNViewMapRecord>(record, FindNavigatorKind(type));
    // Any other mode gives rich text records with no kind.
    return std::make_unique<VNRichTextRecord>(record, nullptr);
}

std::unique_ptr<VNCdRecord> QueryRecordFactory::NewRecord(const RecordSpan& record) const {
    return std::make_unique<VNQueryRecord>(record);
}

std::unique_ptr<VNCdRecord> ActionRecordFactory::NewRecord(const RecordSpan& record) const {
    return std::make_unique<VNActionRecord>(record);
}

std::unique_ptr<VNCdRecord> ViewMapDatasetFactory::NewRecord(const RecordSpan& record) const {
    if (record.header.type == kViewMapDatasetRecord) return std::make_unique<VNViewMapDatasetRecord>(record);
    // Records other than the dataset record become bare records.
    return RecordFactory::NewRecord(record);
}

namespace {

// The factory of the records of an item of type `kind`.
const RecordFactory& FactoryOf(std::uint16_t kind) {
    // Function-local statics, built once, so the returned references outlive any walk.
    static const RecordFactory kBareRecords;
    static const CdRecordFactory kRichText(kRecordBufferRichText);
    static const CdRecordFactory kNavigator(kRecordBufferNavigator);
    static const QueryRecordFactory kQuery;
    static const ActionRecordFactory kAction;
    static const ViewMapDatasetFactory kDataset;
    switch (kind) {
    case kRecordBufferRichText: return kRichText;
    case kRecordBufferNavigator: return kNavigator;
    case kTypeQuery: return kQuery;
    case kTypeAction: return kAction;
    case kTypeViewMapDataset: return kDataset;
    // Unknown kinds get bare records.
    default: return kBareRecords;
    }
}

}  // namespace

corvel::STATUS CallbackEnumCompositeBuffer(const RecordSpan& record, void* context) {
    auto& walk = *static_cast<RecordWalkContext*>(context);
    CNoteNode& parent = *walk.parent;
    // Cancellation leaves an error node as the last child before the error is returned.
    if (CheckCancel()) {
        parent.AddDocChild(MakeErrorNode(corvel::ERR_CANCELLED, kStrNone));
        return corvel::ERR_CANCELLED;
    }
    // A parent that doesn't want record nodes gets the same status but no error node.
    if (!parent.WantChild(kNodeCdRecords)) return corvel::ERR_CANCELLED;
    std::unique_ptr<VNCdRecord> node = walk.factory->CreateRecord(record, parent);
    // The index is the number of records seen before this one. The offset is measured from
    // walk.base.
    node->SetPosition(ClampSigned(walk.count), ClampSigned(record.position - walk.base), walk.length);
    ++walk.count;
    parent.AddDocChild(std::move(node));
    return 0;
}

corvel::STATUS AddItemRecords(CNoteNode& parent, std::span<const std::uint8_t> buffer, std::uint16_t kind) {
    // With base 0, each offset is the record's position from the buffer's start, and the length is
    // the whole buffer.
    RecordWalkContext walk{0, 0, static_cast<std::uint32_t>(buffer.size()), &parent, &FactoryOf(kind)};
    return WalkRecords(buffer, CallbackEnumCompositeBuffer, &walk);
}

void RegisterRichTextLayer() {
    RegisterRecordChildrenMaker(AddItemRecords);
    RegisterNodeTypeIcon(kNodeCdRecords, RecordStripA(0));
}

}  // namespace delvane
