// Access levels and access flags: the ACL's entries, the replication history
// and the maximum password access name them. Kept in the header, so that
// every layer that names them has them without linking the store nodes.
#pragma once

#include "nodes/info_writer.h"

namespace delvane {

inline constexpr SymbolEntry kAccessLevelSymbols[] = {
    EnumSymbol(0, "NoAccess"), EnumSymbol(1, "Depositor"), EnumSymbol(2, "Reader"),  EnumSymbol(3, "Author"),
    EnumSymbol(4, "Editor"),   EnumSymbol(5, "Designer"),  EnumSymbol(6, "Manager"),
};

inline constexpr SymbolEntry kAccessFlagSymbols[] = {
    FlagSymbol(0x1, "AuthorNoCreate"),
    FlagSymbol(0x2, "Server"),
    FlagSymbol(0x4, "NoDelete"),
    FlagSymbol(0x8, "CreatePrAgent"),
    FlagSymbol(0x10, "CreatePrFolder"),
    FlagSymbol(0x20, "Person"),
    FlagSymbol(0x40, "Group"),
    FlagSymbol(0x80, "CreateFolder"),
    FlagSymbol(0x100, "CreateKelmarScript"),
    FlagSymbol(0x200, "PublicReader"),
    FlagSymbol(0x400, "PublicWriter"),
    FlagSymbol(0x800, "MonitorsDisallowed"),
    FlagSymbol(0x1000, "NoReplicate"),
    FlagSymbol(0x4000, "AdminReaderAuthor"),
    FlagSymbol(0x8000, "AdminServer"),
};

inline SymbolTable AccessLevelSymbols() { return kAccessLevelSymbols; }
inline SymbolTable AccessFlagSymbols() { return kAccessFlagSymbols; }

}  // namespace delvane
