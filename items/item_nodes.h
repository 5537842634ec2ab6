// Item nodes: one per item of an open note. The label names the item (and,
// when the window asks for it, a short text of its value); the info shows
// its type, class, flags and decoded value. Items that carry records or an
// object have children.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/engine_handles.h"
#include "context/item_factories.h"
#include "corvel/types.h"
#include "nodes/info_writer.h"
#include "nodes/tree_node.h"

namespace delvane {

class VNItem : public CNoteNode {
public:
    VNItem(NoteContext& note, const ItemScanInfo& item);

    // The name as stored (the stores' character set).
    const std::string& Name() const { return name_; }
    std::uint16_t ItemType() const { return type_; }
    std::uint16_t ItemFlags() const { return flags_; }
    std::uint16_t SameNameIndex() const { return sameNameIndex_; }
    corvel::NOTEHANDLE NoteHandle() const { return note_; }
    corvel::BLOCKID ItemBlock() const { return item_; }

    void Describe(CInfoWriter& writer) override;
    // The node-path element: the field "item" with the quoted name.
    void BeginDescribe(CInfoWriter& writer) override;
    void EndDescribe(CInfoWriter& writer) override;
    // The same-name index (16-bit), then the name bytes.
    std::vector<std::uint8_t> GetKey() const override;
    bool MatchesKey(std::span<const std::uint8_t> key) const override;
    std::uint32_t GetHelpContext() const override;
    // Items order by name without regard to case; the value text of the
    // label plays no part.
    int Compare(const CTreeListNode& other) const override;
    // Relabels on kHintItemLabels (the item options changed).
    void OnUpdateHint(std::uint32_t hint) override;
    int GetCountCategory() const override { return kCountItem; }

    // The value bytes after the type word, locked while the object lives.
    class Value {
    public:
        explicit Value(const VNItem& item);
        // Null when the value could not be locked (then Length() is 0).
        const std::uint8_t* Bytes() const { return bytes_; }
        std::uint32_t Length() const { return length_; }
        // The value as stored, its type word first.
        std::span<const std::uint8_t> Stored() const { return stored_; }

    private:
        LockedBytes pool_;
        std::span<const std::uint8_t> stored_;
        const std::uint8_t* bytes_ = nullptr;
        std::uint32_t length_ = 0;
    };

protected:
    // Label and icon from the type, the flags and the item options.
    void MakeLabel(bool includeValue);

private:
    std::string ValueText(int mode) const;
    void DescribeModifiedTime(CInfoWriter& writer) const;
    void DescribeCharacterFlags(CInfoWriter& writer, const Value& value) const;

    corvel::NOTEHANDLE note_;
    std::uint16_t noteClass_;
    std::string name_;
    std::uint16_t type_;
    std::uint16_t flags_;
    corvel::BLOCKID item_;
    corvel::BLOCKID value_;
    std::uint32_t valueLength_;
    std::uint16_t sameNameIndex_;
};

// Items whose value is a record stream (rich text, agent queries and
// actions, navigator datasets and layouts): the records are their children,
// in stream order, once the record walker reads them.
class VNItemComposite : public VNItem {
public:
    VNItemComposite(NoteContext& note, const ItemScanInfo& item);
    bool IsExpandable() const override { return true; }
    void AddChildren() override;

private:
    // The record nodes point into the value: it stays locked while the item lives.
    std::unique_ptr<Value> records_;
};

// An Object item: its child is the object its descriptor names.
class VNItemObject : public VNItem {
public:
    using VNItem::VNItem;
    bool IsExpandable() const override { return true; }
    void AddChildren() override;
    // "Extract File": asks the host where to save, extracts, reports a failure.
    std::optional<CommandState> GetCommandState(CommandId command) override;
    bool OnCommand(CommandId command) override;
};

// Extract File: enabled for an Object item whose object is a file.
bool CanExtractItemAttachment(const VNItemObject& item);
// The file name the attachment records (UTF-8), proposed by the save dialog.
std::string AttachmentFileName(const VNItemObject& item);
// Writes the attached file to `path`; the engine's status (0 when done).
// Front ends report a failure with kStrCannotExtractFile.
corvel::STATUS ExtractItemAttachment(const VNItemObject& item, const std::string& path);

// Text for a label on one line: carriage returns and the other control
// characters dropped, line feeds shown as the platform's character 0xF4
// (U+00F4). Labels of rich-text items show their text so.
std::string OneLineLabelText(std::string_view text);

// The character-flag table that names the characters of a special item's
// text ("$Flags" and the like), chosen by the item name and the class of the
// note that holds it; empty when the item has none.
SymbolTable CharacterFlagTable(std::string_view itemName, std::uint16_t noteClass);

}  // namespace delvane
