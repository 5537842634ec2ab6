/*
 * Tree nodes that list recently used databases, servers and a database's recent notes. Each list
 * reads its entries from the store context, or from the database context for notes, only when
 * expanded. Every entry passes the node filter before its child is made. Each list watches one
 * update hint, given when it is built, and refreshes itself when that hint arrives.
 */
#include "store/recent_nodes.h"

#include "context/store_context.h"
#include "store/database_node.h"
#include "store/machine_nodes.h"
#include "store/note_factories.h"
#include "store/store_icons.h"

namespace delvane {

VNRecentList::VNRecentList(NodeType type, StringId label, const char* groupName, std::uint32_t hint)
    : CNoteNode(type), hint_(hint) {
    SetLabel(LoadString(label));
    SetGroupName(groupName);
    SetIcon(StoreNodeIcon(type));
}

void VNRecentList::OnUpdateHint(std::uint32_t hint) {
    // hint_ is the single hint bit this list reacts to.
    if (!(hint & hint_)) return;
    // An expanded list is read again; a collapsed one may have become
    // expandable, or stopped being so.
    if (HasChildren() && Collapse() && IsExpandable()) ExpandThroughTree(*this);
    // The node is redrawn on every matching hint, since its expandability may have changed.
    if (GetTree()) GetTree()->RedrawNode(*this);
}

// ---- Databases ------------------------------------------------------------------------

VNRecentDatabases::VNRecentDatabases()
    : VNRecentList(kNodeRecentDatabases, kStrRecentDatabases, "recently-velled-databases", kHintRecentDatabases) {
    // Most recent first, as the list holds them.
    SetFlags(kNodeSortedChildren, false);
}

bool VNRecentDatabases::HasEntries() const {
    const StoreContext* context = StoreContextOf(*this);
    // Without a store context the list counts as empty.
    return context && !context->RecentDatabases().empty();
}

void VNRecentDatabases::AddChildren() {
    const StoreContext* context = StoreContextOf(*this);
    if (!context) return;
    for (const RecentDatabaseEntry& entry : context->RecentDatabases()) {
        // Only database and template entries become children; any other type is skipped.
        if (entry.type != kNodeDatabase && entry.type != kNodeTemplate) continue;
        if (!WantChild(entry.type)) continue;
        AddDocChild(std::make_unique<VNDatabase>(GetDocument(), DatabaseSource{entry.title, entry.path, entry.type}));
    }
}

// ---- Servers ------------------------------------------------------------------------------

VNRecentServers::VNRecentServers()
    : VNRecentList(kNodeRecentServers, kStrRecentServers, "recently-velled-servers", kHintRecentServers) {}

bool VNRecentServers::HasEntries() const {
    const StoreContext* context = StoreContextOf(*this);
    return context && !context->RecentServers().empty();
}

void VNRecentServers::AddChildren() {
    const StoreContext* context = StoreContextOf(*this);
    if (!context) return;
    // Each name is checked against the filter as a server node.
    for (const std::string& name : context->RecentServers()) {
        if (WantChild(kNodeServer)) AddDocChild(std::make_unique<VNServer>(name));
    }
}

// ---- Notes of a database ----------------------------------------------------------------------

VNRecentNotes::VNRecentNotes(DatabaseContext& database)
    : VNRecentList(kNodeRecentNotes, kStrRecentNotes, "recently-velled-notes", kHintRecentNotes), database_(database) {
    // Sorting is off so the notes keep the recent list's order.
    SetFlags(kNodeSortedChildren, false);
}

bool VNRecentNotes::HasEntries() const {
    const std::shared_ptr<RecentNotesList> list = database_.RecentNotes();
    // A database with no recent-notes list counts as empty.
    return list && !list->Entries().empty();
}

void VNRecentNotes::AddChildren() {
    const std::shared_ptr<RecentNotesList> list = database_.RecentNotes();
    if (!list) return;
    for (corvel::NOTEID id : list->Entries()) {
        // The filter is asked as for documents, whatever class the note turns out to be.
        if (!WantChild(kNodeDocument)) continue;
        // IDs for which MakeNoteById returns no node, such as notes it cannot open, add no child.
        if (std::unique_ptr<CNoteNode> child = MakeNoteById(database_, id)) AddDocChild(std::move(child));
    }
}

}  // namespace delvane
