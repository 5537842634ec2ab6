// Text in the stores' character set, for labels and file names.
#pragma once

#include <string>
#include <string_view>

namespace delvane {

// The text in UTF-8; unchanged when it cannot be converted.
std::string VarsetToUtf8(std::string_view text);

}  // namespace delvane
