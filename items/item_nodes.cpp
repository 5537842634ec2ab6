/*
 * Builds the tree nodes for the items of a note. A VNItem takes its icon from the item's type and
 * flags, takes its label from its name and, when the options ask for it, a short text of its
 * value, and sorts by name alone. Its key is the same-name index followed by the name, which tells
 * apart items that share a name. Value locks the item's memory pool and gives the bytes that
 * follow the type word. The composite subclass hangs record nodes on a Value it keeps, the object
 * subclass adds an object node and extracts file attachments after checking their size, and the
 * factory picks the subclass by item type.
 */
#include "items/item_nodes.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/status_text.h"
#include "base/text.h"
#include "context/error_node.h"
#include "context/record_streams.h"
#include "context/report_status.h"
#include "context/store_context.h"
#include "context/versioned_entry.h"
#include "corvel/conversions.h"
#include "corvel/library.h"
#include "corvel/note.h"
#include "corvel/object.h"
#include "corvel/status.h"
#include "items/item_icons.h"
#include "items/item_layer.h"
#include "items/item_values.h"
#include "items/object_nodes.h"
#include "nodes/host.h"
#include "nodes/info_writer.h"
#include "nodes/varset_text.h"

namespace delvane {
namespace {

// Pairs an item type with its cell in the item icon strip.
struct TypeIconRow {
    std::uint16_t type;
    std::uint16_t index;
};

// Item strip cells by type; other types keep the default note icon. Cells
// 8, 9 and 10 (reader, author and name lists) and 22 (placeholders) stand
// for flags rather than types.
constexpr TypeIconRow kTypeIcons[] = {
    {corvel::kTypeText, 0},
    {corvel::kTypeTextList, 1},
    {corvel::kTypeNumber, 2},
    {corvel::kTypeNumberRange, 3},
    {corvel::kTypeTime, 4},
    {corvel::kTypeTimeRange, 5},
    {corvel::kTypeComposite, 6},
    {corvel::kTypeFormula, 7},
    {kTypeWorksheetData, 11},
    {corvel::kTypeObject, 12},
    {corvel::kTypeNoteRefList, 13},
    {corvel::kTypeNoteLinkList, 13},
    {kTypeViewFormat, 14},
    {kTypeCollation, 15},
    {kTypeIcon, 16},
    {kTypeSignature, 17},
    {kTypeSeal, 18},
    {kTypeSealData, 18},
    {kTypeSealList, 18},
    {kTypeUserData, 19},
    {kTypeViewMapDataset, 20},
    {kTypeViewMapLayout, 20},
    {kTypeKsObject, 21},
    {kTypeQuery, 23},
    {kTypeHtml, 24},
    {kTypeCalendarFormat, 25},
    {kTypeSchedList, 26},
    {kTypeAssistantInfo, 27},
    {kTypeAction, 28},
};
// The cell shown for an item of invalid type that carries the placeholder flag.
constexpr std::uint16_t kIconPlaceholder = 22;

// Text items that list names (authors, readers, any names): their icon cell
// and help page; the first row whose flag the item has decides.
struct NameListRow {
    std::uint16_t flag;
    std::uint16_t icon;
    std::uint16_t helpType;  // stands for the type on the help page
};
// Checked in this order, so an item flagged both read-writers and names gets icon 9 and help type
// 0x50B.
constexpr NameListRow kNameLists[] = {
    {corvel::kItemReadWriters, 9, 0x50B},
    {corvel::kItemReaders, 8, 0x50A},
    {corvel::kItemNames, 10, 0x50C},
};

// What follows the name in a label.
enum LabelMode { kLabelName = 0, kLabelText = 1, kLabelComposite = 2, kLabelNames = 3, kLabelObject = 4 };

// Types whose label shows their value converted to text after the name.
constexpr std::uint16_t kTextLabelTypes[] = {
    corvel::kTypeInvalid,     corvel::kTypeError,  corvel::kTypeUnavailable, corvel::kTypeNumber,
    corvel::kTypeNumberRange, corvel::kTypeTime,   corvel::kTypeTimeRange,   corvel::kTypeText,
    corvel::kTypeTextList,    corvel::kTypeUserId,
};

// Composite and object items have their own modes, the listed types show text, and every other
// type shows its name alone.
LabelMode LabelModeOf(std::uint16_t type) {
    if (type == corvel::kTypeComposite) return kLabelComposite;
    if (type == corvel::kTypeObject) return kLabelObject;
    for (std::uint16_t textType : kTextLabelTypes) {
        if (textType == type) return kLabelText;
    }
    return kLabelName;
}

// The first row with the type decides. Types without a row keep the default note icon, and several
// types share cells 13, 18 and 20.
NodeIcon IconOf(std::uint16_t type) {
    for (const TypeIconRow& row : kTypeIcons) {
        if (row.type == type) return ItemStripIcon(row.index);
    }
    return kDefaultNoteIcon;
}

// Compares only the class bits of the type with the text type.
bool IsTextClass(std::uint16_t type) { return (type & kTypeClassMask) == corvel::kTypeText; }

// Gives null for items outside the text class or without any listed flag.
const NameListRow* NameListOf(std::uint16_t type, std::uint16_t flags) {
    if (!IsTextClass(type)) return nullptr;
    for (const NameListRow& row : kNameLists) {
        if (flags & row.flag) return &row;
    }
    return nullptr;
}

// Room for the value text of a label, terminator included.
constexpr std::uint16_t kLabelValueSize = 100;
// The room AbbreviateName is given for the shortened name.
constexpr std::size_t kAbbreviatedNameSize = 256;
// Line feeds of rich text stand as the platform's character 0xF4 in labels.
constexpr const char* kLabelLineBreak = "\xC3\xB4";

// A node without a store context gets a static default options object, so the returned reference
// stays valid after the call.
const NoteOptions& OptionsOf(const CDocNode& node) {
    static const NoteOptions kDefaults;
    const StoreContext* context = StoreContextOf(node);
    return context ? context->GetNoteOptions() : kDefaults;
}

}  // namespace

// Line feeds become kLabelLineBreak, and control bytes below 0x20 and DEL are dropped. Bytes from
// 0x80 up are kept, so multibyte UTF-8 survives; for example "a\r\nb" becomes "a", the break, then
// "b".
std::string OneLineLabelText(std::string_view text) {
    std::string line;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') {
            line += kLabelLineBreak;
        } else if (byte >= 0x20 && byte != 0x7F) {
            line += c;
        }
    }
    return line;
}

// ---- VNItem ------------------------------------------------------------------------

VNItem::Value::Value(const VNItem& item) : pool_(item.value_.pool) {
    // When the pool cannot be locked, the constructor returns without setting the stored or value
    // bytes.
    if (!pool_.IsLocked()) return;
    // The value after its type word, never past the end of the memory it lies in.
    stored_ = pool_.Cursor().From(item.value_.block).TakeBytes(item.valueLength_);
    ByteCursor stored(stored_);
    // Skips the 2-byte type word; bytes_ and length_ then describe only the data after it.
    stored.Skip(sizeof(std::uint16_t));
    const std::span<const std::uint8_t> value = stored.TakeRest();
    bytes_ = value.data();
    length_ = static_cast<std::uint32_t>(value.size());
}

// The name's length is the smaller of the scanned length and the characters before a terminator in
// the name buffer. With nameLength 10 and a terminator at 6, the name has 6 characters.
VNItem::VNItem(NoteContext& note, const ItemScanInfo& item)
    : CNoteNode(kNodeItems),
      note_(note.NoteHandle()),
      noteClass_(note.NoteClass()),
      name_(item.name, std::min<std::size_t>(item.nameLength, ::strnlen(item.name, sizeof item.name))),
      type_(item.type),
      flags_(item.flags),
      item_(item.item),
      value_(item.value),
      valueLength_(item.valueLength),
      sameNameIndex_(item.sameNameIndex) {
    // Not yet a child of the note: the note node's document has the options.
    MakeLabel(OptionsOf(note.NoteNode()).includeItemValue);
}

// Object mode gives an empty string without a descriptor, the object id in hex for a non-file
// object, and the file name for a file. Other modes convert the value into a kLabelValueSize
// buffer, with ';' between list entries.
std::string VNItem::ValueText(int mode) const {
    const Value value(*this);
    if (mode == kLabelObject) {
        const ObjectDescriptorView descriptor = ReadObjectDescriptor(value.Bytes(), value.Length());
        if (!descriptor.present) return "";
        if (descriptor.objectType != corvel::kObjectFile) {
            char id[16];
            std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(descriptor.objectId));
            return id;
        }
        return VarsetToUtf8(descriptor.fileName);
    }
    char text[kLabelValueSize];
    const std::uint16_t length = corvel::ItemValueToText(type_, value.Bytes(), value.Length(), text, sizeof text, ';');
    std::string_view shown(text, length);
    if (mode == kLabelNames) {
        char abbreviated[kAbbreviatedNameSize];
        // The abbreviated form is used only when AbbreviateName returns 0; otherwise the text is
        // shown as converted.
        if (corvel::AbbreviateName(text, abbreviated, sizeof abbreviated) == 0) shown = abbreviated;
        return VarsetToUtf8(shown);
    }
    // Only composite values are flattened to one line, since their text may hold line feeds.
    return mode == kLabelComposite ? OneLineLabelText(VarsetToUtf8(shown)) : VarsetToUtf8(shown);
}

// The icon is settled before the mode is narrowed, so turning off the value text never changes the
// icon. The name-list and placeholder cells override the type's cell.
void VNItem::MakeLabel(bool includeValue) {
    int mode = LabelModeOf(type_);
    NodeIcon icon = IconOf(type_);
    if (const NameListRow* list = NameListOf(type_, flags_)) icon = ItemStripIcon(list->icon);
    // A text item with the names flag shows abbreviated names; this applies only where the type
    // already chose text mode.
    if (IsTextClass(type_) && (flags_ & corvel::kItemNames) && mode == kLabelText) mode = kLabelNames;
    if (type_ == corvel::kTypeInvalid && (flags_ & corvel::kItemPlaceholder)) icon = ItemStripIcon(kIconPlaceholder);
    // Applied last: without value text, every type is labelled with its name alone.
    if (!includeValue) mode = kLabelName;
    SetIcon(icon);

    const std::string name = VarsetToUtf8(name_);
    if (mode == kLabelName) {
        SetLabel(name);
    } else {
        SetLabelRes(kStrItemValueLabel, name.c_str(), ValueText(mode).c_str());
    }
    // Sorted by name alone, so that the value text never reorders items.
    SetSortKey(GetType(), name_);
}

void VNItem::OnUpdateHint(std::uint32_t hint) {
    if (!(hint & kHintItemLabels)) return;
    MakeLabel(OptionsOf(*this).includeItemValue);
    // A redraw is all the new label needs: the document's refresh broadcast
    // would make every item of a large note walk the whole tree once more.
    // The same hint carries the info pane's rebuild.
    CTypedNode::Refresh();  // NOLINT(bugprone-parent-virtual-call): skips the broadcast on purpose
}

// Two items compare by name without case; any other kind of node falls back to the base
// comparison.
int VNItem::Compare(const CTreeListNode& other) const {
    const auto* item = dynamic_cast<const VNItem*>(&other);
    if (!item) return CNoteNode::Compare(other);
    return CompareNoCase(name_, item->name_);
}

// The key is the same-name index, low byte first, then the raw name bytes. Index 1 with the name
// "Body" gives 0x01, 0x00, then its four name bytes.
std::vector<std::uint8_t> VNItem::GetKey() const {
    std::vector<std::uint8_t> key(2 + name_.size());
    key[0] = static_cast<std::uint8_t>(sameNameIndex_);
    key[1] = static_cast<std::uint8_t>(sameNameIndex_ >> 8);
    std::copy(name_.begin(), name_.end(), key.begin() + 2);
    return key;
}

// Keys match only byte for byte, so an item of the same name but a different index does not match.
bool VNItem::MatchesKey(std::span<const std::uint8_t> key) const {
    const std::vector<std::uint8_t> own = GetKey();
    return key.size() == own.size() && std::equal(key.begin(), key.end(), own.begin());
}

// Name-list items use the list's help type in place of their type. A readers item gets the item
// base plus 0x50A plus 1.
std::uint32_t VNItem::GetHelpContext() const {
    const NameListRow* list = NameListOf(type_, flags_);
    return NodeTypeHelpContext(kNodeItems) + (list ? list->helpType : type_) + 1;
}

void VNItem::BeginDescribe(CInfoWriter& writer) {
    writer.BeginField("item");
    writer.WriteString(name_, kDoubleQuotes, false);
}

void VNItem::EndDescribe(CInfoWriter& writer) { writer.EndField(); }

// The modified-time entry point may be unavailable, which is written as such. A nonzero status is
// written as a failed call, and only status 0 writes the time.
void VNItem::DescribeModifiedTime(CInfoWriter& writer) const {
    CVersionedEntry& entry = CVersionedEntry::ItemModifiedTime();
    if (!entry.IsAvailable()) {
        entry.AddUnavailableField(writer, "modified-time");
        return;
    }
    corvel::TIMEDATE modified{};
    const corvel::STATUS status = entry.EntryAs<corvel::ItemModifiedTimeEntry>()(note_, item_, 0, &modified);
    if (status != 0) {
        entry.AddCallFailedField(writer, "modified-time", status);
    } else {
        writer.AddTimeDateField("modified-time", modified);
    }
}

// Only text and text-list items can hold character flags, and only item names with a table for
// this note class are decoded. A missing table or a value without bytes writes nothing.
void VNItem::DescribeCharacterFlags(CInfoWriter& writer, const Value& value) const {
    if (type_ != corvel::kTypeText && type_ != corvel::kTypeTextList) return;
    const SymbolTable table = CharacterFlagTable(name_, noteClass_);
    if (table.empty() || !value.Bytes()) return;
    const char* text = reinterpret_cast<const char*>(value.Bytes());
    std::uint16_t textLength = 0;
    if (type_ == corvel::kTypeTextList) {
        // A list names the characters of its first entry only.
        if (corvel::GetTextListEntry(value.Bytes(), value.Length(), false, 0, &text, &textLength) != 0) return;
    } else {
        // The plain text length is capped at 65535 to fit the 16-bit length.
        textLength = static_cast<std::uint16_t>(std::min<std::uint32_t>(value.Length(), UINT16_MAX));
    }
    writer.BeginComment();
    writer.WriteChars(text, textLength, table);
    writer.EndComment();
}

void VNItem::Describe(CInfoWriter& writer) {
    writer.AddStringField("name", name_);
    // The type field is tied to bytes 0 to 2, the type word, which the byte ranges below count
    // from.
    writer.At({0, sizeof(std::uint16_t)}).AddFlagsField("type", type_, ItemTypeSymbols());
    writer.AddFlagsField("class", type_ & kTypeClassMask, ItemClassSymbols());
    writer.AddFlagsField("flags", flags_, ItemFlagSymbols());
    if (OptionsOf(*this).showItemMod) DescribeModifiedTime(writer);
    const Value value(*this);
    writer.AddUnsignedLongField("length", value.Length());
    // Byte ranges count from the start of the stored value, its type word at 0.
    const ByteCursor bytes(value.Bytes(), value.Length(), sizeof(std::uint16_t));
    // DescribeItemValue returns how many bytes it decoded; anything after that count is then shown
    // as unconsumed.
    const std::int32_t consumed = DescribeItemValue(writer, "value", type_, bytes);
    DescribeCharacterFlags(writer, value);
    DescribeUnconsumed(writer, bytes, consumed);
}

// ---- Subclasses ---------------------------------------------------------------------

VNItemComposite::VNItemComposite(NoteContext& note, const ItemScanInfo& item) : VNItem(note, item) {
    // Records stay in stream order.
    SetFlags(kNodeSortedChildren, false);
}

// Record nodes are added only when that node type is listed for display.
void VNItemComposite::AddChildren() {
    if (!IsTypeListed(kNodeCdRecords)) return;
    // Locked once, before the first record node points into it.
    if (!records_) records_ = std::make_unique<Value>(*this);
    const corvel::STATUS status = AddRecordChildren(*this, records_->Stored(), ItemType());
    // A cancelled walk adds no error node; any other failure adds one.
    if (status != 0 && status != corvel::ERR_CANCELLED) AddDocChild(MakeErrorNode(status, kStrNone));
}

// The object's database comes from the note header, and a failure there shows as an error node in
// place of the object.
void VNItemObject::AddChildren() {
    if (!WantChild(kNodeObjects)) return;
    corvel::DBHANDLE database = 0;
    const corvel::STATUS status = corvel::GetNoteHeader(NoteHandle(), corvel::kNoteDb, &database);
    if (status != 0) {
        AddDocChild(MakeErrorNode(status, kStrNone));
        return;
    }
    const Value value(*this);
    const ObjectDescriptorView descriptor = ReadObjectDescriptor(value.Bytes(), value.Length());
    // A value too short for a descriptor names no object; its info says so.
    if (descriptor.present)
        AddDocChild(std::make_unique<VNObject>(database, descriptor.objectId, "", descriptor.fileSize));
}

// Extraction is offered only for a value that has a descriptor and names a file object.
bool CanExtractItemAttachment(const VNItemObject& item) {
    const VNItem::Value value(item);
    const ObjectDescriptorView descriptor = ReadObjectDescriptor(value.Bytes(), value.Length());
    return descriptor.present && descriptor.objectType == corvel::kObjectFile;
}

std::string AttachmentFileName(const VNItemObject& item) {
    const VNItem::Value value(item);
    return VarsetToUtf8(ReadObjectDescriptor(value.Bytes(), value.Length()).fileName);
}

std::optional<CommandState> VNItemObject::GetCommandState(CommandId command) {
    if (command == CommandId::kExtractFile) return CommandState{CanExtractItemAttachment(*this), MenuText(command)};
    return VNItem::GetCommandState(command);
}

namespace {

// An attachment whose descriptor and object disagree on its size is damaged:
// the user is told before anything is written, and may still go on.
bool ConfirmSizeDisagreement(const VNItemObject& item, Host& host) {
    const VNItem::Value value(item);
    const ObjectDescriptorView descriptor = ReadObjectDescriptor(value.Bytes(), value.Length());
    corvel::DBHANDLE database = 0;
    std::uint32_t stored = 0;
    // Goes on without asking when the descriptor gives no size, when the note header or object
    // info cannot be read, or when the sizes agree. Only a disagreement that can be read asks the
    // user.
    if (!descriptor.fileSize || corvel::GetNoteHeader(item.NoteHandle(), corvel::kNoteDb, &database) != 0 ||
        corvel::GetObjectInfo(database, descriptor.objectId, 0xFFFF, &stored, nullptr, nullptr) != 0 ||
        stored == *descriptor.fileSize)
        return true;
    constexpr std::size_t kMessageSize = 500;
    const std::string text =
        StatusMessage(kMessageSize, 0, kStrExtractSizeDisagrees, static_cast<unsigned long>(*descriptor.fileSize),
                      static_cast<unsigned long>(stored));
    // Only a Yes answer goes on with the extraction.
    return host.AskMessage(text, MessageButtons::kYesNo) == MessageAnswer::kYes;
}

}  // namespace

// Every other command goes to the base class. Extraction always reports handled, even when no host
// is present, the item holds no file, or the user declines.
bool VNItemObject::OnCommand(CommandId command) {
    if (command != CommandId::kExtractFile) return VNItem::OnCommand(command);
    Host* host = CurrentHost();
    if (!host || !CanExtractItemAttachment(*this) || !ConfirmSizeDisagreement(*this, *host)) return true;
    SaveFileRequest request{LoadString(kStrExtractFileTitle), AttachmentFileName(*this), {}};
    // Cancelling the question extracts nothing and reports nothing.
    if (!host->AskSaveFile(request)) return true;
    // A failed extraction is reported to the user. Success says nothing.
    if (corvel::STATUS status = ExtractItemAttachment(*this, request.path)) ReportStatus(status, kStrCannotExtractFile);
    return true;
}

// The standard output path writes the attachment to descriptor STDOUT_FILENO in place of a file.
corvel::STATUS ExtractItemAttachment(const VNItemObject& item, const std::string& path) {
    if (!CanExtractItemAttachment(item)) return corvel::ERR_NOT_A_FILE_OBJECT;
    if (path == kStandardOutputPath)
        return corvel::ExtractAttachmentToDescriptor(item.NoteHandle(), item.ItemBlock(), STDOUT_FILENO);
    return corvel::ExtractAttachment(item.NoteHandle(), item.ItemBlock(), path.c_str(), nullptr);
}

// ---- Factory ------------------------------------------------------------------------

std::unique_ptr<CNoteNode> NewItemNode(NoteContext& note, const ItemScanInfo& item) {
    // The composite-like types, query, action and the two view-map types, get record children.
    // Object items get an object child, and every other type gets a plain item node.
    switch (item.type) {
    case corvel::kTypeComposite:
    case kTypeQuery:
    case kTypeAction:
    case kTypeViewMapDataset:
    case kTypeViewMapLayout: return std::make_unique<VNItemComposite>(note, item);
    case corvel::kTypeObject: return std::make_unique<VNItemObject>(note, item);
    default: return std::make_unique<VNItem>(note, item);
    }
}

}  // namespace delvane
