/*
 * Builds tree nodes for the records of a record stream. Each node keeps a view of its record's
 * bytes, the header, a family that names the type, and an optional kind and decoder; the derived
 * constructors choose the family table, help base and decoder for rich-text, navigator, dataset,
 * query and action records. The parent calls SetPosition to give the record's number and offset,
 * and MakeLabel to set the label and icon and to find any nested action stream. AddChildren walks
 * that stream into action record children. Describe writes the header fields, runs the decoder,
 * and reports bytes it left over or read past the header's length.
 */
#include "richtext/cd_record.h"

#include <algorithm>

#include "base/byte_cursor.h"
#include "context/error_node.h"
#include "corvel/status.h"
#include "nodes/string_writer.h"
#include "nodes/tree.h"
#include "richtext/agent_records.h"
#include "richtext/navigator_records.h"
#include "richtext/record_factory.h"
#include "richtext/record_reader.h"

namespace delvane {
namespace {

// Help-context bases, one per record family. GetHelpContext adds the record's type to the base, so
// each family's records fall in their own range of contexts.
constexpr std::uint32_t kRichTextHelpBase = 0xB0000;
constexpr std::uint32_t kNavigatorHelpBase = 0xC0000;
constexpr std::uint32_t kQueryHelpBase = 0xD0000;
constexpr std::uint32_t kActionHelpBase = 0xE0000;
constexpr std::uint32_t kDatasetHelpBase = 0xF0000;

// Gives a default set of options when the node belongs to no document. The default is static so
// that the returned reference stays valid after the call returns.
const CInfoOptions& OptionsOf(const CDocNode& node) {
    static const CInfoOptions kDefaults;
    const Document* document = node.GetDocument();
    return document ? document->InfoOptions() : kDefaults;
}

// Appends the low `bytes` bytes of `value`, least significant first. For example, 0x1234 with 2
// bytes appends 0x34 and then 0x12; any bytes above `bytes` are dropped.
void AppendLittleEndian(std::vector<std::uint8_t>& key, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) key.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

// The decoder is kept only with a kind whose fixed size is nonzero, so FixedSize can read
// kind_->fixedSize whenever decoder_ is set. Any other record shows only its header and its bytes
// as remaining data.
VNCdRecord::VNCdRecord(const RecordSpan& record, const RecordFamily& family, const RecordKind* kind,
                       const RecordDecoder* decoder)
    : CNoteNode(kNodeCdRecords),
      data_(record.bytes),
      header_(record.header),
      family_(family),
      kind_(kind),
      decoder_(kind && kind->fixedSize != 0 ? decoder : nullptr) {
    SetGroupName("cd-record");
    // Starts with the family's bare icon; MakeLabel later replaces it with the kind's icon when
    // there is a kind.
    SetIcon(family_.bareIcon);
    // Nested actions stay in stream order.
    SetFlags(kNodeSortedChildren, false);
}

// Without a kind, no decoder is looked up, so the record stays bare.
VNRichTextRecord::VNRichTextRecord(const RecordSpan& record, const RecordKind* kind)
    : VNCdRecord(record, {RichTextRecordSymbols(), kRichTextHelpBase}, kind,
                 kind ? FindRichTextDecoder(kind->signature) : nullptr) {}

VNViewMapRecord::VNViewMapRecord(const RecordSpan& record, const RecordKind* kind)
    : VNCdRecord(record, {NavigatorRecordSymbols(), kNavigatorHelpBase}, kind,
                 kind ? FindNavigatorDecoder(kind->signature) : nullptr) {}

// Uses one fixed kind and decoder, whatever the header's type is.
VNViewMapDatasetRecord::VNViewMapDatasetRecord(const RecordSpan& record)
    : VNCdRecord(record, {ViewMapDatasetSymbols(), kDatasetHelpBase}, &ViewMapDatasetKind(), &ViewMapDatasetDecoder()) {
}

// Both the kind and the decoder are looked up by the header's type, and this family gives its own
// bare icon.
VNQueryRecord::VNQueryRecord(const RecordSpan& record)
    : VNCdRecord(record, {QueryRecordSymbols(), kQueryHelpBase, QueryStrip(0)}, FindQueryKind(record.header.type),
                 FindQueryDecoder(record.header.type)) {}

VNActionRecord::VNActionRecord(const RecordSpan& record)
    : VNCdRecord(record, {ActionRecordSymbols(), kActionHelpBase, ActionStrip(0)}, FindActionKind(record.header.type),
                 FindActionDecoder(record.header.type)) {}

void VNCdRecord::SetPosition(std::int32_t index, std::int32_t offset, std::uint32_t bufferLength) {
    index_ = index;
    offset_ = offset;
    bufferLength_ = bufferLength;
}

// Reading kind_ here relies on the constructor never keeping a decoder without a kind.
std::uint32_t VNCdRecord::FixedSize() const { return decoder_ ? kind_->fixedSize : 0; }

void VNCdRecord::MakeLabel(const CInfoOptions& options) {
    SetIcon(kind_ ? kind_->icon : family_.bareIcon);
    // Cleared first, so that a relabel does not keep a nested stream when the decoder no longer
    // reports one.
    actions_.reset();
    if (decoder_ && decoder_->actions) {
        if (const std::optional<ByteRange> actions = decoder_->actions(ByteCursor(data_))) {
            // Clamps the reported range to data_, so actions_ never reaches past the record. In a
            // 16-byte record, offset 20 starts at 16 and gives an empty span, and offset 4 with
            // length 100 is cut to 12 bytes.
            const std::size_t start = std::min(actions->offset, data_.size());
            actions_ = data_.subspan(start, std::min(actions->length, data_.size() - start));
        }
    }
    // The label comes from the first source available: the decoder's text, then the kind's fixed
    // label, then the type written through the family's symbol table.
    if (decoder_ && decoder_->makeLabel) {
        SetLabel(decoder_->makeLabel(ByteCursor(data_)));
    } else if (kind_ && kind_->label) {
        SetLabel(kind_->label);
    } else {
        CStringWriter name(&options);
        name.BeginOutput();
        // The fallback format is passed only when the family has symbols; an empty table gets
        // null.
        name.WriteFlags(header_.type, family_.symbols, family_.symbols.empty() ? nullptr : "Record type %x");
        name.EndOutput();
        SetLabel(name.Text());
    }
}

void VNCdRecord::AddChildren() {
    if (!actions_) return;
    static const ActionRecordFactory kActionRecords;
    // The walk starts at index and offset 0 within the nested span and uses the span's size as the
    // buffer length. The action factory makes the nodes under this one.
    RecordWalkContext walk{0, 0, static_cast<std::uint32_t>(actions_->size()), this, &kActionRecords};
    const corvel::STATUS status = WalkRecords(*actions_, CallbackEnumCompositeBuffer, &walk);
    // A cancelled walk adds no error node. Any other nonzero status adds one error child.
    if (status != 0 && status != corvel::ERR_CANCELLED) AddDocChild(MakeErrorNode(status, kStrNone));
}

void VNCdRecord::OnUpdateHint(std::uint32_t hint) {
    // Ignores hints without the record-label bit. The label is rebuilt with the document's current
    // options.
    if (!(hint & kHintRecordLabels)) return;
    MakeLabel(OptionsOf(*this));
    // A redraw is all a new label needs; a refresh broadcast per record of a
    // large item would walk the whole tree once per record.
    CTypedNode::Refresh();  // NOLINT(bugprone-parent-virtual-call): skips the broadcast on purpose
}

std::uint32_t VNCdRecord::GetHelpContext() const {
    // With base 0xB0000 and type 0x0099 the context is 0xB0099. A zero base falls back to the node
    // type's own context.
    return family_.helpBase != 0 ? family_.helpBase + header_.type : CNoteNode::GetHelpContext();
}

// Produces six bytes: the type in two, then the offset in four, both little-endian. An unset
// offset of -1 is written as FF FF FF FF.
std::vector<std::uint8_t> VNCdRecord::GetKey() const {
    std::vector<std::uint8_t> key;
    AppendLittleEndian(key, header_.type, 2);
    AppendLittleEndian(key, static_cast<std::uint32_t>(offset_), 4);
    return key;
}

// The key's type bytes are not compared. A key matches when its offset lies in [offset, offset +
// length); for example, a record at 100 with length 20 matches offsets 100 to 119. A record
// without a position never matches.
bool VNCdRecord::MatchesKey(std::span<const std::uint8_t> key) const {
    if (key.size() != 6 || offset_ < 0) return false;
    const std::uint32_t offset = ByteCursor(key).U32At(2);
    const auto start = static_cast<std::uint32_t>(offset_);
    return offset >= start && offset - start < header_.length;
}

void VNCdRecord::Describe(CInfoWriter& writer) {
    // An unset (negative) offset places the fields from 0.
    const std::size_t base = offset_ > 0 ? static_cast<std::size_t>(offset_) : 0;
    writer.At({base, sizeof(std::uint16_t)}).AddFlagsField("record-type", header_.type, family_.symbols);
    if (index_ >= 0 || offset_ >= 0) writer.CommentRes(kStrRecordPosition, index_, offset_);
    writer.AddUnsignedField("length", header_.length);
    const std::uint32_t fixedSize = FixedSize();
    // Warns when the header's length is shorter than the decoder's fixed part.
    if (header_.length < fixedSize) writer.CommentRes(kStrLengthTooShort, static_cast<int>(fixedSize));
    // Room is the number of bytes from the record's offset to the buffer's end. It is 0 when the
    // position is unset or lies past the buffer. At offset 90 in a 100-byte buffer the room is 10,
    // so a length of 16 is flagged as too long.
    const std::uint32_t room = offset_ >= 0 && bufferLength_ >= static_cast<std::uint32_t>(offset_)
                                   ? bufferLength_ - static_cast<std::uint32_t>(offset_)
                                   : 0;
    if (header_.length > room) writer.CommentRes(kStrLengthTooLong, static_cast<int>(room));

    const ByteCursor record(data_, base);
    RecordReader reader(writer, record, header_.length, header_.size);
    if (decoder_) decoder_->decode(reader);
    const std::size_t consumed = reader.Consumed();
    // Bytes the decoder did not read are shown as remaining data, together with whether a decoder
    // ran. A decoder that read past the length is reported with the excess.
    if (consumed < header_.length) {
        // Only the bytes that are there: a record cut by its buffer's end has said so.
        ByteCursor rest = record.From(consumed);
        const std::span<const std::uint8_t> bytes =
            rest.TakeBytes(std::min<std::size_t>(header_.length - consumed, rest.Size()));
        // Nothing is shown when the record's bytes run out where the decoder stopped.
        if (bytes.empty()) return;
        writer.AddRemainingDataField(rest.LastRange(), bytes, decoder_ != nullptr);
    } else if (consumed > header_.length) {
        writer.EndLine();
        writer.CommentRes(kStrRecordReadTooMuch, static_cast<int>(consumed - header_.length));
    }
}

}  // namespace delvane
