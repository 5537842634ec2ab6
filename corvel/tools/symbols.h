// Symbolic names that store descriptions may use instead of numbers, one
// table per kind of field. The names are the ones the viewer shows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vdb {

struct Symbol {
    std::string_view name;
    std::uint32_t value;
};

struct SymbolTable {
    std::string_view what;  // for messages: "note class", "access level" ...
    std::span<const Symbol> symbols;
};

extern const SymbolTable kNoteClasses;
extern const SymbolTable kNoteHeaderFlags;
extern const SymbolTable kItemFlags;
extern const SymbolTable kItemTypes;
extern const SymbolTable kRecordTypes;
extern const SymbolTable kQueryRecordTypes;
extern const SymbolTable kActionRecordTypes;
extern const SymbolTable kNavigatorRecordTypes;
extern const SymbolTable kDatasetRecordTypes;
extern const SymbolTable kDatabaseClasses;
extern const SymbolTable kDatabaseOptions;
extern const SymbolTable kReplicaFlags;
extern const SymbolTable kReplicaPriorities;
extern const SymbolTable kAccessLevels;
extern const SymbolTable kAclEntryFlags;
extern const SymbolTable kAclFlags;
extern const SymbolTable kObjectTypes;
extern const SymbolTable kObjectFlags;
extern const SymbolTable kHostTypes;
extern const SymbolTable kCompressions;
extern const SymbolTable kFileAttributes;
extern const SymbolTable kFileFlags;
extern const SymbolTable kDirections;

// The name of `value` in `table` (an exact entry), or empty.
std::string_view SymbolName(const SymbolTable& table, std::uint32_t value);

}  // namespace vdb
