// The access control list of a database: the list node, its information
// node, one node per entry and one per defined role.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/engine_handles.h"
#include "corvel/acl.h"
#include "corvel/types.h"
#include "nodes/tree_node.h"

namespace delvane {

using AclPrivileges = std::uint8_t[corvel::kAclPrivilegeBytes];

class VNAcl : public CNoteNode {
public:
    explicit VNAcl(corvel::DBHANDLE database);

    bool IsExpandable() const override { return true; }
    // Reads the ACL on the first expansion after creation or a collapse.
    void AddChildren() override;
    // Children gone, the ACL is released: the next expansion reads it afresh.
    bool Collapse() override;

    // Per entry: adds its node and notes the privileges it holds.
    static corvel::STATUS CallbackACLEnumEntries(void* context, const char* name, std::uint16_t accessLevel,
                                                 const std::uint8_t privileges[corvel::kAclPrivilegeBytes],
                                                 std::uint16_t accessFlags);

private:
    void AddRoles();

    corvel::DBHANDLE database_;
    // Freed before the children go, which hold it but do not use it then.
    OwnedMemory acl_;
    AclPrivileges privilegesInUse_{};
};

class VNAclInfo : public CNoteNode {
public:
    explicit VNAclInfo(corvel::MEMHANDLE acl);
    void Describe(CInfoWriter& writer) override;

private:
    corvel::MEMHANDLE acl_;
};

class VNAclEntry : public CNoteNode {
public:
    VNAclEntry(corvel::MEMHANDLE acl, const char* name, std::uint16_t accessLevel,
               const std::uint8_t privileges[corvel::kAclPrivilegeBytes], std::uint16_t accessFlags);

    void Describe(CInfoWriter& writer) override;
    // The full entry name.
    std::vector<std::uint8_t> GetKey() const override;
    bool MatchesKey(std::span<const std::uint8_t> key) const override;

private:
    corvel::MEMHANDLE acl_;
    std::string name_;
    std::uint16_t accessLevel_;
    AclPrivileges privileges_{};
    std::uint16_t accessFlags_;
};

class VNAclRole : public CNoteNode {
public:
    VNAclRole(corvel::MEMHANDLE acl, std::uint16_t number, const char* name);

    std::uint16_t Number() const { return number_; }
    // "name", "number" and the entries that hold the role.
    void Describe(CInfoWriter& writer) override;
    std::vector<std::uint8_t> GetKey() const override;
    bool MatchesKey(std::span<const std::uint8_t> key) const override;

    // Per entry: writes the entry as a member when it holds the role.
    static corvel::STATUS CallbackACLEnumEntries(void* context, const char* name, std::uint16_t accessLevel,
                                                 const std::uint8_t privileges[corvel::kAclPrivilegeBytes],
                                                 std::uint16_t accessFlags);

private:
    corvel::MEMHANDLE acl_;
    std::uint16_t number_;
    std::string name_;
};

// Whether privilege `number` (0-79) is set in a privilege bitmap.
bool HasPrivilege(const std::uint8_t privileges[corvel::kAclPrivilegeBytes], int number);

}  // namespace delvane
