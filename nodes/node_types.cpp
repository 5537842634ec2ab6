/*
 * Maps node types to their one-character settings codes and back, to display names, help contexts
 * and registered icons, all through tables indexed by type number. Code lookups turn a '*' or an
 * unknown character into type 0, and set conversions skip types whose code is '*'. Out-of-range
 * types answer '*', nullptr or the default icon.
 */
#include "nodes/node_types.h"

#include <array>
#include <cstring>

namespace delvane {
namespace {

// Position i holds the code of type i.
constexpr char kTypeCodes[] = "*WLM*S*kdDT*wHzYAlERgfuBVUvFns$!?iamtbG23prcQqKPXx**hICo*";
// The code string must have exactly one character per type; its terminating NUL is not counted.
static_assert(sizeof(kTypeCodes) - 1 == kNodeTypeCount);

// Indexed by type number; a nullptr entry marks a type without a display name.
constexpr const char* kTypeNames[kNodeTypeCount] = {
    nullptr,
    "Recently Velled Databases",
    "Local Machine",
    "Recently Velled Servers",
    nullptr,
    "Server",
    "Machines of Any Kind",
    "Server Information",
    "Directories",
    "Databases",
    "Templates",
    "Databases of Any Kind",
    "Recently Velled Notes",
    "Database Information",
    "Item Def Table",
    "Replication History",
    "Access Control Lists",
    "ACL Info",
    "Access Control Entries",
    "Roles",
    "Design Elements",
    "Forms",
    "Subforms",
    "Pages",
    "Framesets",
    "Outlines",
    "Views",
    "Folders",
    "Navigators",
    "Shared Fields",
    "Shared Actions",
    "Image Resources",
    "Java Resources",
    "Icon Notes",
    "ACL Notes",
    "Macros",
    "Agent Data Notes",
    "Script Libraries",
    "Database Scripts",
    "Servlets",
    "Data Connections",
    "Help Notes",
    "Selective Replication Formulas",
    "Design Collections",
    "Documents",
    "Documents",
    "Profiles",
    "Profile",
    "Deletion Stubs",
    "Deletion Stub",
    nullptr,
    "Note of Any Kind",
    "Document Information",
    "Items",
    "CD Records",
    "Objects",
    nullptr,
};

// The table is built on the first call, with every entry set to the default note icon, so a type
// registers an icon by overwriting its own entry.
std::array<NodeIcon, kNodeTypeCount>& IconTable() {
    static std::array<NodeIcon, kNodeTypeCount> icons = [] {
        std::array<NodeIcon, kNodeTypeCount> all{};
        all.fill(kDefaultNoteIcon);
        return all;
    }();
    return icons;
}

}  // namespace

char NodeTypeCode(NodeType type) { return type < kNodeTypeCount ? kTypeCodes[type] : '*'; }

NodeType NodeTypeFromCode(char code) {
    // The NUL check matters because strchr also finds the string's terminator, which would yield
    // index 57, one past the last type.
    if (code == '*' || code == '\0') return kNodeNone;
    // A character that appears more than once in the table maps to the position of its first
    // occurrence.
    const char* found = std::strchr(kTypeCodes, code);
    return found ? static_cast<NodeType>(found - kTypeCodes) : NodeType{kNodeNone};
}

TypeSet TypeSetFromCodes(std::string_view codes) {
    TypeSet set;
    for (char code : codes) set = set.With(NodeTypeFromCode(code));
    return set;
}

std::string CodesOfTypeSet(TypeSet set) {
    std::string codes;
    for (int type = 0; type < kNodeTypeCount; ++type) {
        // Types coded '*' cannot be written back, so converting codes to a set and back drops
        // them.
        if (set.Has(static_cast<NodeType>(type)) && kTypeCodes[type] != '*') codes += kTypeCodes[type];
    }
    return codes;
}

const char* NodeTypeName(NodeType type) { return type < kNodeTypeCount ? kTypeNames[type] : nullptr; }

std::uint32_t NodeTypeHelpContext(NodeType type) {
    // The code as a signed byte, as the help file numbers its pages.
    const auto code = static_cast<signed char>(NodeTypeCode(type));
    // For example, '*' (42) gives 0x70000 + 42 * 0x1000 = 0x9A000; that is also what every
    // out-of-range type gets. A code byte of 0x80 or above is negative as a signed char, which
    // gives a result below 0x70000.
    return static_cast<std::uint32_t>(0x70000 + 4096 * code);
}

void RegisterNodeTypeIcon(NodeType type, NodeIcon icon) {
    // Out-of-range types are ignored.
    if (type < kNodeTypeCount) IconTable()[type] = icon;
}

NodeIcon NodeTypeIcon(NodeType type) { return type < kNodeTypeCount ? IconTable()[type] : kDefaultNoteIcon; }

}  // namespace delvane
