// The commands that nodes handle, and their menu states.
#pragma once

#include <cstdint>
#include <string>

#include "base/strings.h"

namespace delvane {

enum class CommandId : std::uint16_t {
    kExpand = 32774,
    kExpandLots = 32777,
    kCollapse = 32778,
    kHideAll = 32787,
    kShowAllData = 32788,
    kShowAll = 32793,
    kPlaceholders = 32794,
    kHidePlaceholders = 32795,
    kSaveOptions = 32796,
    kWhatsThis = 32800,
    kFind = 32805,
    kDumpToFile = 32806,
    kExtractFile = 32807,
    kSelectNotes = 32816,
    kOpenNote = 32817,
};

struct CommandState {
    bool enabled = true;
    std::string text;  // the menu text
    bool checked = false;
    bool operator==(const CommandState&) const = default;
};

// The menu text of a command (its string id is the command id). A text
// with "|" has a form with "%s" for a type name before it and a form without
// a name after it; `typeName` nullptr picks the latter.
std::string MenuText(CommandId command, const char* typeName = nullptr);

}  // namespace delvane
