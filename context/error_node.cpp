#include "context/error_node.h"

#include "base/status_text.h"
#include "nodes/info_writer.h"

namespace delvane {
namespace {

constexpr std::size_t kMessageSize = 500;
constexpr std::uint16_t kErrorIconIndex = 0;
constexpr std::uint16_t kInfoIconIndex = 25;

constexpr SymbolEntry kStatusFlags[] = {
    FlagSymbol(corvel::kStatusRemote, "Remote"),
    FlagSymbol(corvel::kStatusDisplayed, "Displayed"),
};

}  // namespace

CErrorNode::CErrorNode(const char* groupName, std::uint16_t iconIndex, corvel::STATUS status)
    : CDocNode(kNodeError), status_(status) {
    SetGroupName(groupName);
    SetIcon(NodeIcon{kDefaultNoteIcon.bitmap, kDefaultNoteIcon.mask, iconIndex, 0});
}

void CErrorNode::SetMessageV(StringId message, std::va_list args) {
    char text[kMessageSize];
    const std::size_t length = FormatStatusMessageResV(text, sizeof text, status_, message, args);
    SetLabel(std::string_view(text, length));
}

CErrorNode::CErrorNode(corvel::STATUS status, StringId message, ...) : CErrorNode("error", kErrorIconIndex, status) {
    std::va_list args;
    va_start(args, message);
    SetMessageV(message, args);
    va_end(args);
}

CErrorNode::CErrorNode(StringId message, ...) : CErrorNode("error", kErrorIconIndex, 0) {
    std::va_list args;
    va_start(args, message);
    SetMessageV(message, args);
    va_end(args);
}

CInfoNode::CInfoNode(StringId message, ...) : CErrorNode("info", kInfoIconIndex, 0) {
    std::va_list args;
    va_start(args, message);
    SetMessageV(message, args);
    va_end(args);
}

void CErrorNode::Describe(CInfoWriter& writer) {
    writer.AddStringField("text", GetLabel());
    writer.AddHexField("package", status_ & 0x3F00u);
    writer.AddSignedField("number", status_ & 0xFF);
    writer.AddFlagsField("flags", status_ & 0xC000u, kStatusFlags);
}

}  // namespace delvane
