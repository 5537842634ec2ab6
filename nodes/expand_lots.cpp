/*
 * Builds, for each node type, the set of types Expand Lots opens below a node of that type, and
 * keeps one process-wide copy of those sets. BuiltIn first gives every type a set holding only
 * itself, then widens fixed owners through Add, which always unions. FromSettings starts from
 * BuiltIn and replaces a type's whole set when its settings value is non-empty.
 * CurrentExpandLotsSets and InstallExpandLotsSets share one function-local static, built from
 * BuiltIn on its first use, so reads made before any install see the built-in sets.
 */
#include "nodes/expand_lots.h"

#include <initializer_list>
#include <string>

#include "nodes/settings.h"

namespace delvane {
namespace {

// Folds each listed type into a default-constructed TypeSet through With, so a type listed twice
// adds nothing more.
TypeSet SetOf(std::initializer_list<NodeType> types) {
    TypeSet set;
    for (NodeType type : types) set = set.With(type);
    return set;
}

ExpandLotsSets& Installed() {
    static ExpandLotsSets sets = ExpandLotsSets::BuiltIn();
    return sets;
}

}  // namespace

// Unions rather than assigns, so repeated calls for one owner accumulate; kNodeAccessControlList,
// for example, ends with itself, kNodeAclEntries and kNodeRoles.
void ExpandLotsSets::Add(NodeType owner, TypeSet types) { sets_[owner] = sets_[owner].Union(types); }

ExpandLotsSets ExpandLotsSets::BuiltIn() {
    ExpandLotsSets built;
    // Every type starts by expanding its own type; the Add calls below only add to this.
    for (int type = 0; type < kNodeTypeCount; ++type) built.sets_[type] = TypeSet::Of(static_cast<NodeType>(type));
    built.Add(kNodeServersRoot, SetOf({kNodeServer, kNodeDirectory}));
    built.Add(kNodeServer, SetOf({kNodeDirectory}));
    built.Add(kNodeLocalMachine, SetOf({kNodeDirectory}));
    // Databases and templates get the same part types.
    const TypeSet databaseParts =
        SetOf({kNodeRecentNotes, kNodeDatabaseInformation, kNodeAccessControlList, kNodeDesignElements,
               kNodeDocumentSet, kNodeProfiles, kNodeDeletionStubs, kNodeSelector});
    built.Add(kNodeDatabase, databaseParts);
    built.Add(kNodeTemplate, databaseParts);
    built.Add(kNodeAccessControlList, SetOf({kNodeAclEntries, kNodeRoles}));
    built.Add(kNodeDocumentSet, SetOf({kNodeDocument}));
    // Notes of every kind are expanded below the sets that list them, and
    // each note down to its items.
    for (NodeType note : {kNodeForms,
                          kNodeSubforms,
                          kNodePages,
                          kNodeFramesets,
                          kNodeOutlines,
                          kNodeViews,
                          kNodeNavigators,
                          kNodeFolders,
                          kNodeSharedFields,
                          kNodeSharedActions,
                          kNodeImageResources,
                          kNodeJavaResources,
                          kNodeIconNotes,
                          kNodeAclNotes,
                          kNodeMacros,
                          kNodeAgentDataNotes,
                          kNodeDatabaseScripts,
                          kNodeScriptLibraries,
                          kNodeHelpNotes,
                          kNodeReplicationFormulas,
                          kNodeDataConnections,
                          kNodeServlets,
                          kNodeDesignCollections,
                          kNodeDocument,
                          kNodeProfile}) {
        // Each note type joins the sets of these four owners, so each owner ends with every type
        // the loop lists.
        for (NodeType owner : {kNodeDesignElements, kNodeSelector, kNodeRecentNotes, kNodeProfiles}) {
            built.Add(owner, TypeSet::Of(note));
        }
        // A note's own set gains kNodeItems besides its own type.
        built.Add(note, TypeSet::Of(kNodeItems));
    }
    return built;
}

ExpandLotsSets ExpandLotsSets::FromSettings(const SettingsReader& settings) {
    ExpandLotsSets sets = BuiltIn();
    for (int type = 0; type < kNodeTypeCount; ++type) {
        const char code = NodeTypeCode(static_cast<NodeType>(type));
        if (code == '*') continue;
        // The key is "Expand_" followed by the one code character; the empty default makes an
        // absent key keep the built-in set.
        const std::string value = settings.GetString("ExpandLots", std::string("Expand_") + code, "");
        // Replaces the built-in set outright instead of adding to it.
        if (!value.empty()) sets.sets_[type] = TypeSetFromCodes(value);
    }
    return sets;
}

// A type at or past kNodeTypeCount gets a default-constructed TypeSet and never indexes the array.
TypeSet ExpandLotsSets::For(NodeType type) const { return type < kNodeTypeCount ? sets_[type] : TypeSet(); }

const ExpandLotsSets& CurrentExpandLotsSets() { return Installed(); }

// Copies into the one static, so a reference CurrentExpandLotsSets returned earlier sees the new
// sets too.
void InstallExpandLotsSets(const ExpandLotsSets& sets) { Installed() = sets; }

}  // namespace delvane
