// The 57 node types: codes, display names, help contexts, icons, and sets of
// types. Display filters, Expand Lots and the settings file refer to them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace delvane {

using NodeType = std::uint8_t;

enum : NodeType {
    kNodeNone = 0,
    kNodeRecentDatabases = 1,
    kNodeLocalMachine = 2,
    kNodeRecentServers = 3,
    kNodeServersRoot = 4,
    kNodeServer = 5,
    kNodeAnyMachine = 6,
    kNodeServerInformation = 7,
    kNodeDirectory = 8,
    kNodeDatabase = 9,
    kNodeTemplate = 10,
    kNodeAnyDatabase = 11,
    kNodeRecentNotes = 12,
    kNodeDatabaseInformation = 13,
    kNodeItemDefTable = 14,
    kNodeReplicationHistory = 15,
    kNodeAccessControlList = 16,
    kNodeAclInfo = 17,
    kNodeAclEntries = 18,
    kNodeRoles = 19,
    kNodeDesignElements = 20,
    kNodeForms = 21,
    kNodeSubforms = 22,
    kNodePages = 23,
    kNodeFramesets = 24,
    kNodeOutlines = 25,
    kNodeViews = 26,
    kNodeFolders = 27,
    kNodeNavigators = 28,
    kNodeSharedFields = 29,
    kNodeSharedActions = 30,
    kNodeImageResources = 31,
    kNodeJavaResources = 32,
    kNodeIconNotes = 33,
    kNodeAclNotes = 34,
    kNodeMacros = 35,
    kNodeAgentDataNotes = 36,
    kNodeScriptLibraries = 37,
    kNodeDatabaseScripts = 38,
    kNodeServlets = 39,
    kNodeDataConnections = 40,
    kNodeHelpNotes = 41,
    kNodeReplicationFormulas = 42,
    kNodeDesignCollections = 43,
    kNodeDocumentSet = 44,
    kNodeDocument = 45,
    kNodeProfiles = 46,
    kNodeProfile = 47,
    kNodeDeletionStubs = 48,
    kNodeDeletionStub = 49,
    kNodeSelector = 50,
    kNodeAnyNote = 51,
    kNodeDocumentInformation = 52,
    kNodeItems = 53,
    kNodeCdRecords = 54,
    kNodeObjects = 55,
    kNodeError = 56,
};

constexpr int kNodeTypeCount = 57;

// A set of node types: bit i stands for type i.
class TypeSet {
public:
    constexpr TypeSet() = default;
    constexpr explicit TypeSet(std::uint64_t bits) : bits_(bits & kAllBits) {}

    static constexpr TypeSet All() { return TypeSet(kAllBits); }
    static constexpr TypeSet Of(NodeType type) { return TypeSet().With(type); }

    constexpr bool Has(NodeType type) const { return type < kNodeTypeCount && (bits_ >> type) & 1u; }
    constexpr TypeSet With(NodeType type) const {
        return type < kNodeTypeCount ? TypeSet(bits_ | (std::uint64_t{1} << type)) : *this;
    }
    constexpr TypeSet Without(NodeType type) const {
        return type < kNodeTypeCount ? TypeSet(bits_ & ~(std::uint64_t{1} << type)) : *this;
    }
    constexpr TypeSet Union(TypeSet other) const { return TypeSet(bits_ | other.bits_); }
    constexpr TypeSet Complement() const { return TypeSet(~bits_); }
    constexpr bool IsEmpty() const { return bits_ == 0; }
    constexpr std::uint64_t Bits() const { return bits_; }
    constexpr bool operator==(const TypeSet&) const = default;

private:
    static constexpr std::uint64_t kAllBits = (std::uint64_t{1} << kNodeTypeCount) - 1;
    std::uint64_t bits_ = 0;
};

// A node icon: one cell of an icon strip (bitmap and mask resources) and the
// drawing mode (3 draws the cell ghosted, as placeholders and path-only find
// results show it).
struct NodeIcon {
    std::uint16_t bitmap = 0;
    std::uint16_t mask = 0;
    std::uint16_t index = 0;
    std::uint8_t mode = 0;
    bool operator==(const NodeIcon&) const = default;
};
constexpr std::uint8_t kIconModeGhosted = 3;

// The code of a type in the settings file; '*' for types that cannot be
// written there.
char NodeTypeCode(NodeType type);
// The type whose code is `code`; type 0 for '*' and for characters that are
// no code.
NodeType NodeTypeFromCode(char code);
// Each character of `codes` names a type (as NodeTypeFromCode does).
TypeSet TypeSetFromCodes(std::string_view codes);
// The codes of the types in `set`, in type order, leaving out types coded '*'.
std::string CodesOfTypeSet(TypeSet set);

// The display name, or nullptr for the types that have none (0, 4, 50, 56).
const char* NodeTypeName(NodeType type);
// "What's This?" context of a type's help page.
std::uint32_t NodeTypeHelpContext(NodeType type);

// Icons are registered by the node classes at start-up; a type without one
// answers the default icon of store nodes.
void RegisterNodeTypeIcon(NodeType type, NodeIcon icon);
NodeIcon NodeTypeIcon(NodeType type);
constexpr NodeIcon kDefaultNoteIcon{113, 130, 1, 0};

}  // namespace delvane
