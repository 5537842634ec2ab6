// Item values in their stored layout (the 16-bit type word, then the value),
// built from plain data: for the directory search's entries, the store
// builder and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "corvel/types.h"

namespace corvel {

using Bytes = std::vector<std::uint8_t>;

Bytes MakeTextValue(std::string_view text);  // text is stored as given (Varset)
Bytes MakeTextListValue(const std::vector<std::string>& entries);
Bytes MakeNumberValue(double number);
Bytes MakeNumberRangeValue(const std::vector<double>& numbers,
                           const std::vector<std::pair<double, double>>& ranges = {});
Bytes MakeTimeValue(const TIMEDATE& td);
Bytes MakeTimeRangeValue(const std::vector<TIMEDATE>& times,
                         const std::vector<std::pair<TIMEDATE, TIMEDATE>>& ranges = {});
Bytes MakeUserIdValue(std::string_view name, const std::uint8_t licence[8]);
Bytes MakeNoteRefListValue(const std::vector<UNID>& unids);
Bytes MakeNoteLinkListValue(const std::vector<NOTELINK>& links);
Bytes MakeRawValue(std::uint16_t type, const Bytes& value);

}  // namespace corvel
