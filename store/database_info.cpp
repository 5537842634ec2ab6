/*
 * Builds the tree nodes that show database-wide facts: the database information, its item
 * definition table, its replication history and its profile documents. VNDatabaseInfo::Describe
 * runs each function in kInfoOutputs against the same database handle. Each of those functions
 * makes one engine query and hands DescribeCall the query's status, a lambda that writes the
 * fields, a field name and a message resource. The replication history and profile list use
 * versioned entry points that may be unavailable, and then write an unavailable field or no
 * children. Every node reads its handle through the DatabaseContext it was built with, so that
 * context must stay open while the node describes itself.
 */
#include "store/database_info.h"

#include <string_view>

#include "base/byte_cursor.h"
#include "base/engine_handles.h"
#include "context/access_tables.h"
#include "context/engine_call.h"
#include "context/error_node.h"
#include "context/item_types.h"
#include "context/versioned_entry.h"
#include "corvel/conversions.h"
#include "corvel/database.h"
#include "corvel/library.h"
#include "corvel/status.h"
#include "nodes/cancel.h"
#include "nodes/info_writer.h"
#include "store/note_factories.h"
#include "store/store_icons.h"

namespace delvane {
namespace {

// Names for the database class that GetDatabaseClass reports, written as an enum field under
// "creation-class".
constexpr SymbolEntry kCreationClasses[] = {
    EnumSymbol(0x0000, "ByExtension"),    EnumSymbol(0xFF00, "VDBTestFile"),
    EnumSymbol(0xFF01, "NoteFile"),       EnumSymbol(0xFF02, "Desktop"),
    EnumSymbol(0xFF03, "NoteClipboard"),  EnumSymbol(0xFF04, "TemplateFile"),
    EnumSymbol(0xFF05, "GiantNoteFile"),  EnumSymbol(0xFF06, "HugeNoteFile"),
    EnumSymbol(0xFF07, "OneDocFile"),     EnumSymbol(0xFF08, "V2NoteFile"),
    EnumSymbol(0xFF09, "EncapsMailFile"), EnumSymbol(0xFF0A, "LargeEncapsMailFile"),
    EnumSymbol(0xFF0B, "V3NoteFile"),     EnumSymbol(0xFF0C, "ObjStore"),
    EnumSymbol(0xFF0E, "V4NoteFile"),     EnumSymbol(0xFF0F, "V5NoteFile"),
};

// Replica flag bits, which occupy only bits 0 to 13 of DBREPLICAINFO::Flags.
constexpr SymbolEntry kReplicaFlags[] = {
    FlagSymbol(0x0004, "Disable"),           FlagSymbol(0x0010, "IgnoreDeletes"), FlagSymbol(0x0020, "HiddenDesign"),
    FlagSymbol(0x0040, "DoNotCatalog"),      FlagSymbol(0x0080, "CutoffDelete"),  FlagSymbol(0x0100, "NeverReplicate"),
    FlagSymbol(0x0200, "Abstract"),          FlagSymbol(0x0400, "DoNotBrowse"),   FlagSymbol(0x0800, "NoChronos"),
    FlagSymbol(0x1000, "IgnoreDestDeletes"), FlagSymbol(0x2000, "MultiDbIndex"),
};
// Clears bits 14 and 15 before the flags are written, because those two bits hold the replication
// priority.
constexpr std::uint16_t kReplicaFlagMask = 0x3FFF;

constexpr SymbolEntry kPriorities[] = {EnumSymbol(0, "Low"), EnumSymbol(1, "Medium"), EnumSymbol(2, "High")};

// Bits of the 32-bit word that GetDatabaseOptions returns.
constexpr SymbolEntry kDatabaseOptions[] = {
    FlagSymbol(0x1, "FTIndex"),
    FlagSymbol(0x2, "IsObjStore"),
    FlagSymbol(0x4, "UsesObjStore"),
    FlagSymbol(0x8, "ObjStoreNever"),
    FlagSymbol(0x10, "IsLibrary"),
    FlagSymbol(0x20, "UniformAccess"),
    FlagSymbol(0x40, "ObjStoreAlways"),
    FlagSymbol(0x200, "NoBgAgent"),
    FlagSymbol(0x400, "OutOfService"),
    FlagSymbol(0x800, "IsPersonalJournal"),
    FlagSymbol(0x1000, "MarkedForDelete"),
    FlagSymbol(0x2000, "HasCalendar"),
    FlagSymbol(0x4000, "IsCatalogIndex"),
    FlagSymbol(0x8000, "IsAddressBook"),
    FlagSymbol(0x10000, "IsSearchScope"),
    FlagSymbol(0x20000, "IsUAConfidential"),
    FlagSymbol(0x40000, "RarelyUsedNames"),
    FlagSymbol(0x80000, "IsSiteDb"),
};

constexpr SymbolEntry kDirections[] = {EnumSymbol(0, "Never"), EnumSymbol(1, "Send"), EnumSymbol(2, "Receive")};

// A replication history record: the offsets of its fields.
constexpr std::size_t kAccessLevelOffset = 8;
// Each offset counts from the start of one record, where an 8-byte TIMEDATE (the replication time)
// comes first.
constexpr std::size_t kAccessFlagsOffset = 10;
constexpr std::size_t kDirectionOffset = 12;
// This field is a 32-bit offset into the whole history buffer, not into the record, and points at
// the server and file text.
constexpr std::size_t kServerFileOffset = 14;
constexpr std::size_t kSpareOffset = 22;
constexpr std::size_t kSpareSize = 8;

// ---- The ten outputs of the database information ------------------------------

void DescribeCreationClass(CInfoWriter& writer, corvel::DBHANDLE db) {
    std::uint16_t dbClass = 0;
    DescribeCall(
        writer, corvel::GetDatabaseClass(db, &dbClass),
        [&] { writer.AddFlagsField("creation-class", dbClass, kCreationClasses); }, "creation-class",
        kStrNoDatabaseClass);
}

void DescribeDatabaseId(CInfoWriter& writer, corvel::DBHANDLE db) {
    corvel::TIMEDATE id{};
    DescribeCall(
        writer, corvel::GetDatabaseId(db, &id),
        [&] {
            writer.BeginField("database-id");
            // The field and the comment after it together make one nested "database-id" field.
            writer.WriteId64(id, true);
            writer.CommentRes(kStrDateOfCreation);
            writer.EndField();
        },
        "id", kStrNoDatabaseId);
}

void DescribeReplicaInfo(CInfoWriter& writer, corvel::DBHANDLE db) {
    corvel::DBREPLICAINFO info{};
    DescribeCall(
        writer, corvel::GetReplicaInfo(db, &info),
        [&] {
            writer.BeginField("replica-info");
            writer.BeginField("replica-id");
            writer.WriteId64(info.ID, true);
            writer.CommentRes(kStrDateOfOriginalDbCreation);
            writer.EndField();
            // The flags are masked to their low 14 bits. The priority on the next line is the top
            // two bits plus one, modulo 4: stored 0 gives 1 (Medium), 1 gives 2 (High), 3 gives
            // (3+1)&3 = 0 (Low), and 2 gives 3, which has no name in kPriorities.
            writer.AddFlagsField("flags", info.Flags & kReplicaFlagMask, kReplicaFlags);
            // The stored priority counts from Medium.
            writer.AddFlagsField("priority", ((info.Flags >> 14) + 1) & 3, kPriorities);
            writer.AddMeasureField("cutoff-interval", info.CutoffInterval, kStrUnitDays);
            writer.AddTimeDateField("cutoff-date", info.Cutoff);
            writer.EndField();
        },
        "error", kStrNoReplicaInfo);
}

void DescribeVersion(CInfoWriter& writer, corvel::DBHANDLE db) {
    std::uint16_t major = 0, minor = 0;
    DescribeCall(
        writer, corvel::VDBDbMajorMinorVersionGet(db, &major, &minor),
        [&] {
            writer.BeginField("version");
            // The output is nested, with replica-id, flags, priority and cutoff values all inside
            // "replica-info".
            writer.AddSignedField("major", major);
            writer.AddSignedField("minor", minor);
            writer.EndField();
        },
        "version", kStrCannotCall, "VDBDbMajorMinorVersionGet");
}

void DescribeModifiedTimes(CInfoWriter& writer, corvel::DBHANDLE db) {
    corvel::TIMEDATE data{}, nonData{};
    DescribeCall(
        writer, corvel::GetDatabaseModifiedTimes(db, &data, &nonData),
        [&] {
            writer.AddTimeDateField("data-modification", data);
            writer.AddTimeDateField("nondata-modification", nonData);
        },
        "error", kStrNoModifiedTimes);
}

void DescribeOptions(CInfoWriter& writer, corvel::DBHANDLE db) {
    std::uint32_t options = 0;
    // The status is compared through StatusCode, so any flag bits it carries do not stop it
    // matching ERR_NOT_AVAILABLE.
    const corvel::STATUS status = corvel::GetDatabaseOptions(db, &options);
    // A database that records no options has nothing to show.
    if (corvel::StatusCode(status) == corvel::ERR_NOT_AVAILABLE) return;
    DescribeCall(
        writer, status, [&] { writer.AddFlagsField("options", options, kDatabaseOptions); }, "options",
        kStrNoDbOptions);
}

// Takes two steps: the canonical path comes from the handle, and the quota is then looked up by
// that path rather than by the handle.
void DescribeQuota(CInfoWriter& writer, corvel::DBHANDLE db) {
    char canonical[corvel::kMaxPath] = "", expanded[4096] = "";
    // Names whichever step failed; it changes to the quota call only after the path lookup
    // succeeds.
    const char* call = "GetDatabasePathName";
    // Zero-initialized, so the quota fields hold zeros if the path lookup fails and the quota call
    // never runs.
    corvel::DBQUOTAINFO quota{};
    corvel::STATUS status = corvel::GetDatabasePathName(db, canonical, sizeof canonical, expanded, sizeof expanded);
    if (corvel::StatusCode(status) == 0) {
        call = "VDBDbQuotaGet";
        status = corvel::VDBDbQuotaGet(canonical, &quota);
    }
    // Only the code counts here: the flag bits alone are no failure.
    DescribeCall(
        writer, corvel::StatusCode(status) != 0 ? status : corvel::STATUS{0},
        [&] {
            writer.BeginField("db-quota");
            writer.AddMeasureField("warning-threshold", quota.WarningThreshold, kStrUnitKilobytes);
            writer.AddMeasureField("size-limit", quota.SizeLimit, kStrUnitKilobytes);
            writer.AddMeasureField("current-db-size", quota.CurrentDbSize, kStrUnitKilobytes);
            writer.AddMeasureField("max-db-size", quota.MaxDbSize, kStrUnitKilobytes);
            writer.EndField();
        },
        "db-quota", kStrCannotCall, call);
}

// The access level query exists only as a versioned entry point. When it is absent, an unavailable
// field is written under the same name and the engine is never called.
void DescribeMaxPasswordAccess(CInfoWriter& writer, corvel::DBHANDLE db) {
    CVersionedEntry& entry = CVersionedEntry::MaxPasswordAccess();
    if (!entry.IsAvailable()) {
        entry.AddUnavailableField(writer, "max-password-access");
        return;
    }
    std::uint16_t level = 0;
    // EntryAs gives the entry point as the MaxPasswordAccessEntry function type, which is then
    // called with the handle.
    DescribeCall(
        writer, entry.EntryAs<corvel::MaxPasswordAccessEntry>()(db, &level),
        [&] { writer.AddFlagsField("max-password-access", level, AccessLevelSymbols()); }, "max-password-access",
        kStrNoMaxPasswordAccess);
}

void DescribeSpaceUsage(CInfoWriter& writer, corvel::DBHANDLE db) {
    std::uint32_t allocated = 0, free = 0;
    DescribeCall(
        writer, corvel::VDBDbSpaceUsage(db, &allocated, &free),
        [&] {
            writer.BeginField("space-usage");
            writer.AddMeasureField("allocated-bytes", allocated, kStrUnitBytes);
            writer.AddMeasureField("free-bytes", free, kStrUnitBytes);
            writer.EndField();
        },
        "space-usage", kStrCannotCall, "VDBDbSpaceUsage");
}

void DescribeLogInfo(CInfoWriter& writer, corvel::DBHANDLE db) {
    bool logged = false;
    corvel::UNID logId{}, instanceId{};
    std::uint32_t extent = 0;
    DescribeCall(
        writer, corvel::VDBDbGetLogInfo(db, &logged, &logId, &instanceId, &extent),
        [&] {
            writer.BeginField("log-info");
            writer.AddBoolField("logged", logged);
            writer.AddUnidField("log-id", logId);
            writer.AddUnidField("db-iid", instanceId);
            writer.AddUnsignedField("log-extent", extent);
            writer.EndField();
        },
        "log-info", kStrCannotCall, "VDBDbGetLogInfo");
}

using InfoOutput = void (*)(CInfoWriter& writer, corvel::DBHANDLE db);
// The order of this array is the order in which the outputs are written.
constexpr InfoOutput kInfoOutputs[] = {
    DescribeCreationClass, DescribeDatabaseId, DescribeReplicaInfo,       DescribeVersion,    DescribeModifiedTimes,
    DescribeOptions,       DescribeQuota,      DescribeMaxPasswordAccess, DescribeSpaceUsage, DescribeLogInfo,
};

// ---- Item definition table and replication history ---------------------------

void DescribeItemDefinitions(CInfoWriter& writer, const corvel::ITEMDEFTABLE& table) {
    // The count comment comes from CountItemDefEntries. The loop below does not use that count: it
    // stops at the first index where GetItemDefEntry returns nonzero.
    writer.CommentRes(kStrItemCount, static_cast<int>(corvel::CountItemDefEntries(table)));
    for (std::uint32_t index = 0;; ++index) {
        std::uint16_t type = 0, nameLength = 0;
        const char* name = nullptr;
        if (corvel::GetItemDefEntry(table, index, &type, &nameLength, &name) != 0) break;
        writer.BeginField("item");
        writer.CommentRes(kStrIndexComment, static_cast<int>(index));
        // The name is taken by its length, because the entry gives no terminator.
        writer.AddStringField("name", std::string_view(name, nameLength));
        writer.AddFlagsField("type", type, ItemTypeSymbols());
        writer.EndField();
    }
}

// One record of the history, at `record` of the handle's data `data`.
void DescribeReplicationRecord(CInfoWriter& writer, const ByteCursor& data, ByteCursor& record, std::size_t index) {
    writer.BeginField("entry");
    writer.CommentRes(kStrIndexComment, static_cast<int>(index));
    // Take reads the leading TIMEDATE and moves the cursor past it; each value is written At the
    // cursor's last range, so the field is tied to the bytes it came from.
    const auto time = record.Take<corvel::TIMEDATE>();
    writer.At(record.LastRange()).AddTimeDateField("replication-time", time);
    const std::uint16_t accessLevel = record.U16At(kAccessLevelOffset);
    writer.At(record.LastRange()).AddFlagsField("access-level", accessLevel, AccessLevelSymbols());
    const std::uint16_t accessFlags = record.U16At(kAccessFlagsOffset);
    writer.At(record.LastRange()).AddFlagsField("access-flags", accessFlags, AccessFlagSymbols());
    const std::uint16_t direction = record.U16At(kDirectionOffset);
    writer.At(record.LastRange()).AddFlagsField("direction", direction, kDirections);
    // The text lies in the handle's data, up to its terminator or the data's end.
    ByteCursor text = data.From(record.U32At(kServerFileOffset));
    const std::string_view serverFile = text.TakeTerminatedText();
    writer.At(text.LastRange()).AddStringField("server-file", serverFile);
    // The spare bytes are read through their own cursor at offset 22, so the record cursor is not
    // moved.
    ByteCursor spare = record.From(kSpareOffset);
    const std::span<const std::uint8_t> spareBytes = spare.TakeBytes(kSpareSize);
    writer.At(spare.LastRange()).AddSpareBytesField("spare", spareBytes.data(), spareBytes.size());
    writer.EndField();
}

}  // namespace

// Keeps only a reference to the database context, which must outlive this node. The label is
// loaded from the string resource, and the icon depends on the node type.
VNDatabasePart::VNDatabasePart(DatabaseContext& database, NodeType type, StringId label, const char* groupName)
    : CNoteNode(type), database_(database) {
    SetLabel(LoadString(label));
    SetGroupName(groupName);
    SetIcon(StoreNodeIcon(type));
}

// ---- Database information -------------------------------------------------------------

VNDatabaseInfo::VNDatabaseInfo(DatabaseContext& database)
    : VNDatabasePart(database, kNodeDatabaseInformation, kStrDatabaseInformation, "database-information") {}

void VNDatabaseInfo::AddChildren() {
    // Each child is created only when WantChild accepts its node type; the replication history is
    // created even when its entry point is unavailable and reports that itself.
    if (WantChild(kNodeItemDefTable)) AddDocChild(std::make_unique<VNItemDefTable>(Database()));
    if (WantChild(kNodeReplicationHistory)) AddDocChild(std::make_unique<VNReplicationHistory>(Database()));
}

void VNDatabaseInfo::Describe(CInfoWriter& writer) {
    // All ten outputs run even if earlier ones fail, so each query's result or failure shows up on
    // its own.
    for (InfoOutput output : kInfoOutputs) output(writer, Database().DatabaseHandle());
}

// ---- Item definition table ---------------------------------------------------------------

VNItemDefTable::VNItemDefTable(DatabaseContext& database)
    : VNDatabasePart(database, kNodeItemDefTable, kStrItemDefTable, "item-def-table") {}

void VNItemDefTable::Describe(CInfoWriter& writer) {
    OwnedMemory handle;
    // `locked` is declared after `handle`, so it goes out of scope first. It is also built when
    // the call failed, although its bytes are only used when the status is 0.
    corvel::STATUS status = corvel::GetItemDefTable(Database().DatabaseHandle(), handle.Receive());
    const LockedBytes locked(handle.Get());
    corvel::ITEMDEFTABLE table;
    if (status == 0) {
        // A table handle whose bytes cannot be locked is reported as ERR_INVALID_HANDLE.
        status = locked.IsLocked() ? corvel::LockItemDefTable(locked.Bytes().data(), locked.Bytes().size(), &table)
                                   : corvel::ERR_INVALID_HANDLE;
    }
    DescribeCall(
        writer, status,
        [&] {
            DescribeItemDefinitions(writer, table);
            // Unlocks the table inside the lambda, once the entries have been written.
            corvel::UnlockItemDefTable(&table);
        },
        "error", kStrNoItemDefTable);
}

// ---- Replication history ----------------------------------------------------------------

VNReplicationHistory::VNReplicationHistory(DatabaseContext& database)
    : VNDatabasePart(database, kNodeReplicationHistory, kStrReplicationHistory, "replication-history") {}

void VNReplicationHistory::Describe(CInfoWriter& writer) {
    CVersionedEntry& entry = CVersionedEntry::ReplicationHistory();
    if (!entry.IsAvailable()) {
        entry.AddUnavailableField(writer, "summary");
        return;
    }
    OwnedMemory handle;
    std::uint16_t count = 0;
    const corvel::STATUS status =
        entry.EntryAs<corvel::ReplicationHistoryEntry>()(Database().DatabaseHandle(), 0, handle.Receive(), &count);
    DescribeCall(
        writer, status,
        [&] {
            writer.CommentRes(kStrEntryCount, static_cast<int>(count));
            const LockedBytes locked(handle.Get());
            const ByteCursor data = locked.Cursor();
            // `records` moves forward one record at a time, while `data` keeps the whole buffer
            // for the text offsets in each record.
            ByteCursor records = data;
            // Only the records the handle holds are read; the others count
            // towards the size the history needed.
            for (std::size_t index = 0; index < count; ++index) {
                // Sub takes the next kReplicationRecordSize bytes. Once the buffer runs out,
                // Overran is set, and the remaining indices up to count write nothing.
                ByteCursor record = records.Sub(corvel::kReplicationRecordSize);
                if (!records.Overran()) DescribeReplicationRecord(writer, data, record, index);
            }
            // CommentIfShort is handed the cursor after the loop, so any shortfall found while
            // slicing records can be noted.
            writer.CommentIfShort(records);
        },
        "summary", kStrNoReplicationHistory);
}

// ---- Profile documents ---------------------------------------------------------------------

VNProfileDocs::VNProfileDocs(DatabaseContext& database)
    : VNDatabasePart(database, kNodeProfiles, kStrProfilesLabel, "profiles") {}

void VNProfileDocs::AddChildren() {
    // An absent entry point leaves the node with no children and no error node.
    CVersionedEntry& entry = CVersionedEntry::ProfileEnum();
    if (!entry.IsAvailable()) return;
    // `this` is the callback context, which the callback casts back to VNProfileDocs.
    const corvel::STATUS status = entry.EntryAs<corvel::ProfileEnumEntry>()(Database().DatabaseHandle(), nullptr, 0,
                                                                            CallbackVDBProfileEnum, this, 0);
    // A cancel has its node already; any other failure needs one.
    if (status != 0 && corvel::StatusCode(status) != corvel::ERR_CANCELLED)
        AddDocChild(MakeErrorNode(status, kStrCannotCall, entry.Name()));
}

corvel::STATUS VNProfileDocs::CallbackVDBProfileEnum(corvel::DBHANDLE /*database*/, void* context,
                                                     const char* profileName, std::uint16_t profileNameLength,
                                                     const char* userName, std::uint16_t userNameLength,
                                                     corvel::NOTEID noteId) {
    auto& node = *static_cast<VNProfileDocs*>(context);
    // The error node is added before ERR_CANCELLED is returned, because AddChildren skips that
    // status when it adds error nodes.
    if (CheckCancel()) {
        node.AddDocChild(MakeErrorNode(corvel::ERR_CANCELLED, kStrNone));
        return corvel::ERR_CANCELLED;
    }
    // Returning 0 lets the enumeration continue even when profile children are not wanted.
    if (!node.WantChild(kNodeProfile)) return 0;
    // A null name becomes an empty view, and its length is then ignored.
    const std::string_view profile(profileName ? profileName : "", profileName ? profileNameLength : 0);
    const std::string_view user(userName ? userName : "", userName ? userNameLength : 0);
    // MakeProfileNote may give null, and in that case the profile is skipped.
    if (std::unique_ptr<CNoteNode> child = MakeProfileNote(node.Database(), profile, user, noteId))
        node.AddDocChild(std::move(child));
    return 0;
}

}  // namespace delvane
