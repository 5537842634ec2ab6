/*
 * Builds error and info leaf nodes: every constructor ends in the protected one, which sets the
 * group name, an icon from the default note bitmap and mask with the given index, and the message
 * as label; Describe splits the stored status into its parts.
 */
#include "context/error_node.h"

#include <utility>

#include "nodes/info_writer.h"

namespace delvane {
namespace {

constexpr std::uint16_t kErrorIconIndex = 0;
constexpr std::uint16_t kInfoIconIndex = 25;

constexpr SymbolEntry kStatusFlags[] = {
    FlagSymbol(corvel::kStatusRemote, "Remote"),
    FlagSymbol(corvel::kStatusDisplayed, "Displayed"),
};

}  // namespace

CErrorNode::CErrorNode(const char* groupName, std::uint16_t iconIndex, corvel::STATUS status, std::string message)
    : CDocNode(kNodeError), status_(status) {
    SetGroupName(groupName);
    SetIcon(NodeIcon{kDefaultNoteIcon.bitmap, kDefaultNoteIcon.mask, iconIndex, 0});
    SetLabel(message);
}

CErrorNode::CErrorNode(corvel::STATUS status, std::string message)
    : CErrorNode("error", kErrorIconIndex, status, std::move(message)) {}

CInfoNode::CInfoNode(std::string message) : CErrorNode("info", kInfoIconIndex, 0, std::move(message)) {}

void CErrorNode::Describe(CInfoWriter& writer) {
    writer.AddStringField("text", GetLabel());
    // Example: status 0x0203 gives package 0x0200, number 3 and no flags, since only bits 14 and
    // 15 reach the flags field.
    writer.AddHexField("package", status_ & 0x3F00u);
    writer.AddSignedField("number", status_ & 0xFF);
    writer.AddFlagsField("flags", status_ & 0xC000u, kStatusFlags);
}

}  // namespace delvane
