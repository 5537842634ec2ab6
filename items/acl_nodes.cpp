/*
 * Builds the access-control branch of the node tree from a database's ACL: a list node, an
 * information node, one node per entry and one per role. VNAcl reads and owns the ACL on expansion
 * and hands the raw handle to each child, which queries it again when asked to describe itself.
 * While entries are enumerated, a static callback adds each entry node and ORs its privilege
 * bitmap into privilegesInUse_, which AddRoles reads only after a complete enumeration. A
 * privilege is a bit number in a byte array, tested by HasPrivilege.
 */
#include "items/acl_nodes.h"

#include <algorithm>
#include <string_view>

#include "base/status_text.h"
#include "context/access_tables.h"
#include "context/engine_call.h"
#include "context/error_node.h"
#include "corvel/conversions.h"
#include "corvel/library.h"
#include "corvel/status.h"
#include "items/item_icons.h"
#include "items/item_layer.h"
#include "nodes/cancel.h"
#include "nodes/info_writer.h"

namespace delvane {
namespace {

constexpr NodeIcon kAclListIcon = GeneralStripIcon(12);
constexpr std::uint16_t kAclInfoIconIndex = 7;
constexpr std::uint16_t kRoleIconIndex = 8;
// Entry icons are indexed by access level up to this value; any higher level falls back to icon 0.
constexpr std::uint16_t kHighestAccessLevel = 6;

// Privileges below this number are shown as roles only when an entry holds them.
constexpr int kFirstRole = 5;
// One more than the longest privilege name, for the terminating zero.
constexpr std::size_t kPrivilegeNameSize = corvel::kAclPrivilegeNameMax + 1;
constexpr std::size_t kAdminServerSize = 256;
constexpr std::size_t kAbbreviatedNameSize = 256;
// The default entry keeps this name as its label instead of going through AbbreviateName.
constexpr std::string_view kDefaultEntry = "-Default-";

constexpr SymbolEntry kAclFlags[] = {FlagSymbol(0x1, "UniformAccess")};

// A key is the name's bytes without a terminator. KeyMatches compares the length and then every
// byte, so matching is exact and case-sensitive.
std::vector<std::uint8_t> KeyOf(const std::string& name) { return std::vector<std::uint8_t>(name.begin(), name.end()); }

bool KeyMatches(const std::string& name, std::span<const std::uint8_t> key) {
    return key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin());
}

// Opens a list field on the first item and separates the later ones; the
// caller closes the field when `count` is not 0.
void NextListItem(CInfoWriter& writer, const char* field, int& count) {
    // count++ yields the old value, so only the first call opens the field and list; each later
    // call closes the previous item.
    if (count++ == 0) {
        writer.BeginField(field);
        writer.BeginList();
    } else {
        writer.EndListItem();
    }
}

}  // namespace

bool HasPrivilege(const std::uint8_t privileges[corvel::kAclPrivilegeBytes], int number) {
    // Negative or too-large numbers give false. Otherwise bit number % 8 of byte number / 8 is
    // tested; number 10, for example, tests bit 2 of byte 1.
    return number >= 0 && number < corvel::kAclPrivilegeCount && (privileges[number / 8] >> (number % 8)) & 1;
}

// ---- VNAcl -------------------------------------------------------------------------

VNAcl::VNAcl(corvel::DBHANDLE database) : CNoteNode(kNodeAccessControlList), database_(database) {
    SetLabelRes(kStrAccessControlList);
    SetGroupName("acl");
    SetIcon(kAclListIcon);
}

// The ACL is dropped only when the base collapse succeeds; the next AddChildren then reads it
// afresh.
bool VNAcl::Collapse() {
    if (!CNoteNode::Collapse()) return false;
    acl_.Reset();
    return true;
}

void VNAcl::AddChildren() {
    // The ACL is read once and kept across repeated AddChildren calls until Collapse.
    if (!acl_) {
        const corvel::STATUS status = corvel::ReadAcl(database_, acl_.Receive());
        if (status != 0) {
            // Reset so that the next expansion retries the read.
            acl_.Reset();
            // ERR_NOT_AVAILABLE gets the no-ACL message; any other status gets the read-failure
            // message.
            const bool none = corvel::StatusCode(status) == corvel::ERR_NOT_AVAILABLE;
            AddDocChild(none ? MakeErrorNode(status, kStrNoAcl) : MakeErrorNode(status, kStrCannotReadAcl));
            return;
        }
    }
    if (IsTypeListed(kNodeAclInfo)) AddDocChild(std::make_unique<VNAclInfo>(acl_.Get()));
    // Cleared so that the roles reflect only this enumeration, not an earlier expansion.
    std::fill(std::begin(privilegesInUse_), std::end(privilegesInUse_), std::uint8_t{0});
    const corvel::STATUS status = corvel::EnumAclEntries(acl_.Get(), CallbackACLEnumEntries, this);
    // The callback has already added an error node for the cancel, so nothing more is added here.
    if (status == corvel::ERR_CANCELLED) return;
    if (status != 0) {
        // The entries found so far stay; the roles would miss privileges.
        AddDocChild(MakeErrorNode(status, kStrCannotReadAcl));
        return;
    }
    // Roles come only after a complete enumeration, since they need every entry's bits.
    if (IsTypeListed(kNodeRoles)) AddRoles();
}

corvel::STATUS VNAcl::CallbackACLEnumEntries(void* context, const char* name, std::uint16_t accessLevel,
                                             const std::uint8_t privileges[corvel::kAclPrivilegeBytes],
                                             std::uint16_t accessFlags) {
    auto* node = static_cast<VNAcl*>(context);
    // Checked once per entry; the cancel status goes back to EnumAclEntries as the callback's
    // result.
    if (const corvel::STATUS cancelled = CheckCancelStatus()) {
        node->AddDocChild(MakeErrorNode(cancelled, kStrNone));
        return cancelled;
    }
    if (node->WantChild(kNodeAclEntries)) {
        node->AddDocChild(std::make_unique<VNAclEntry>(node->acl_.Get(), name, accessLevel, privileges, accessFlags));
    }
    // ORed whether or not an entry node is added, so the roles see every entry.
    for (std::size_t i = 0; i < corvel::kAclPrivilegeBytes; ++i) node->privilegesInUse_[i] |= privileges[i];
    return 0;
}

void VNAcl::AddRoles() {
    for (int number = 0; number < corvel::kAclPrivilegeCount; ++number) {
        // From kFirstRole on, every named privilege is shown whether held or not. For example,
        // number 2 needs a holder and number 9 does not.
        if (number < kFirstRole && !HasPrivilege(privilegesInUse_, number)) continue;
        char name[kPrivilegeNameSize] = {};
        const corvel::STATUS status =
            corvel::GetAclPrivilegeName(acl_.Get(), static_cast<std::uint16_t>(number), name, sizeof name);
        // Numbers that do not exist and empty names are skipped silently.
        if (corvel::StatusCode(status) == corvel::ERR_NO_SUCH_PRIVILEGE) continue;
        if (status == 0 && name[0] == '\0') continue;
        if (WantChild(kNodeRoles)) {
            // A name that cannot be read still gives a role node, labelled with the status
            // message.
            const std::string label = status != 0 ? StatusMessage(sizeof name, status, kStrPrivilegeNameFailed) : name;
            AddDocChild(std::make_unique<VNAclRole>(acl_.Get(), static_cast<std::uint16_t>(number), label.c_str()));
        }
    }
}

// ---- Information ----------------------------------------------------------------------

VNAclInfo::VNAclInfo(corvel::MEMHANDLE acl) : CNoteNode(kNodeAclInfo), acl_(acl) {
    SetLabelRes(kStrAclInfo);
    SetGroupName("acl-info");
    SetIcon(AclStripIcon(kAclInfoIconIndex));
}

void VNAclInfo::Describe(CInfoWriter& writer) {
    std::uint32_t flags = 0;
    // Each of the three parts goes through its own DescribeCall with its own field name and
    // fallback text, so one failing call does not hide the others.
    DescribeCall(
        writer, corvel::GetAclFlags(acl_, &flags), [&] { writer.AddFlagsField("flags", flags, kAclFlags); }, "flags",
        kStrNoAclFlags);

    char server[kAdminServerSize] = {};
    DescribeCall(
        writer, corvel::GetAclAdminServer(acl_, server, sizeof server),
        [&] { writer.AddStringField("admin-server", server); }, "admin-server", kStrNoAdminServer);

    OwnedMemory history;
    std::uint16_t count = 0;
    DescribeCall(
        writer, corvel::GetAclHistory(acl_, history.Receive(), &count),
        [&] {
            const LockedBytes locked(history.Get());
            // No history field is written when there are no texts or the memory cannot be locked.
            if (count == 0 || !locked.IsLocked()) return;
            // The texts lie back to back; none is read past the handle's end.
            ByteCursor texts = locked.Cursor();
            writer.BeginField("history");
            writer.BeginList();
            // Stops after count texts or when the bytes run out, whichever comes first.
            for (std::uint16_t i = 0; i < count && texts.Remaining() > 0; ++i) {
                writer.WriteString(texts.TakeTerminatedText(), kDoubleQuotes, false);
                writer.EndListItem();
            }
            writer.EndField();
        },
        "history", kStrNoAclHistory);
}

// ---- Entries ------------------------------------------------------------------------

VNAclEntry::VNAclEntry(corvel::MEMHANDLE acl, const char* name, std::uint16_t accessLevel,
                       const std::uint8_t privileges[corvel::kAclPrivilegeBytes], std::uint16_t accessFlags)
    : CNoteNode(kNodeAclEntries), acl_(acl), name_(name), accessLevel_(accessLevel), accessFlags_(accessFlags) {
    // The node keeps its own copy of the bitmap for Describe.
    std::copy(privileges, privileges + corvel::kAclPrivilegeBytes, privileges_);
    SetGroupName("entry");
    SetIcon(AclStripIcon(accessLevel <= kHighestAccessLevel ? accessLevel : 0));
    char abbreviated[kAbbreviatedNameSize];
    // Only the label is abbreviated; name_ stays full, so keys and Describe use the full name. If
    // abbreviation fails, the full name becomes the label.
    if (name_ == kDefaultEntry || corvel::AbbreviateName(name_.c_str(), abbreviated, sizeof abbreviated) != 0) {
        SetLabelFromVarset(name_);
    } else {
        SetLabelFromVarset(abbreviated);
    }
}

void VNAclEntry::Describe(CInfoWriter& writer) {
    writer.AddStringField("name", name_);
    writer.AddFlagsField("access-level", accessLevel_, AccessLevelSymbols());
    writer.AddFlagsField("flags", accessFlags_, AccessFlagSymbols());
    int held = 0;
    for (int number = 0; number < corvel::kAclPrivilegeCount; ++number) {
        if (!HasPrivilege(privileges_, number)) continue;
        NextListItem(writer, "privileges", held);
        char name[kPrivilegeNameSize] = {};
        const corvel::STATUS status =
            corvel::GetAclPrivilegeName(acl_, static_cast<std::uint16_t>(number), name, sizeof name);
        if (status != 0) {
            // A name that cannot be read becomes an error item in its place, so the list keeps one
            // item per held privilege.
            writer.WriteError(status, kStrNoPrivilegeName, number);
        } else {
            writer.WriteString(name, kDoubleQuotes, false);
        }
    }
    // Closed only if NextListItem opened it.
    if (held) writer.EndField();
}

std::vector<std::uint8_t> VNAclEntry::GetKey() const { return KeyOf(name_); }
bool VNAclEntry::MatchesKey(std::span<const std::uint8_t> key) const { return KeyMatches(name_, key); }

// ---- Roles ---------------------------------------------------------------------------

VNAclRole::VNAclRole(corvel::MEMHANDLE acl, std::uint16_t number, const char* name)
    : CNoteNode(kNodeRoles), acl_(acl), number_(number), name_(name) {
    SetGroupName("role");
    SetIcon(AclStripIcon(kRoleIconIndex));
    SetLabelFromVarset(name_);
}

namespace {

// Carries the role, the writer and the running member count through the callback's void* context.
struct RoleMembers {
    const VNAclRole& role;
    CInfoWriter& writer;
    int count = 0;
};

}  // namespace

corvel::STATUS VNAclRole::CallbackACLEnumEntries(void* context, const char* name, std::uint16_t /*accessLevel*/,
                                                 const std::uint8_t privileges[corvel::kAclPrivilegeBytes],
                                                 std::uint16_t /*accessFlags*/) {
    auto* members = static_cast<RoleMembers*>(context);
    // Entries without this role's bit are skipped; returning 0 lets the enumeration go on.
    if (!HasPrivilege(privileges, members->role.Number())) return 0;
    NextListItem(members->writer, "members", members->count);
    members->writer.WriteString(name, kDoubleQuotes, false);
    return 0;
}

void VNAclRole::Describe(CInfoWriter& writer) {
    writer.AddStringField("name", name_);
    writer.AddUnsignedField("number", number_);
    RoleMembers members{*this, writer};
    const corvel::STATUS status = corvel::EnumAclEntries(acl_, CallbackACLEnumEntries, &members);
    // The list is closed before any error is added, so members found before a failure remain.
    if (members.count) writer.EndField();
    if (status != 0) writer.AddErrorField("members", status, kStrCannotReadAcl);
}

std::vector<std::uint8_t> VNAclRole::GetKey() const { return KeyOf(name_); }
bool VNAclRole::MatchesKey(std::span<const std::uint8_t> key) const { return KeyMatches(name_, key); }

// ---- Factory ------------------------------------------------------------------------

std::unique_ptr<CNoteNode> NewAclNode(DatabaseContext& database) {
    // The node takes the database handle as it is; the ACL itself is read in AddChildren, not
    // here.
    return std::make_unique<VNAcl>(database.DatabaseHandle());
}

}  // namespace delvane
