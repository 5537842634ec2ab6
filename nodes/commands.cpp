/*
 * Builds a command's menu text from its string resource, splitting the text at "|" into a named
 * form and a nameless form, and putting the type name into the named form's "%s" slot.
 */
#include "nodes/commands.h"

#include <string_view>

namespace delvane {

std::string MenuText(CommandId command, const char* typeName) {
    const std::string_view text = LoadString(static_cast<StringId>(command));
    const std::size_t bar = text.find('|');
    const std::string_view named = text.substr(0, bar);
    // With no bar, the whole text serves as the nameless form.
    if (typeName == nullptr) return std::string(bar == std::string_view::npos ? named : text.substr(bar + 1));
    // The named form has one "%s" for the type's name.
    const std::size_t slot = named.find("%s");
    if (slot == std::string_view::npos) return std::string(named);
    std::string result(named.substr(0, slot));
    result += typeName;
    result += named.substr(slot + 2);
    return result;
}

}  // namespace delvane
