/*
 * Looks up client library entry points by number, and keeps the answer only once the library is
 * initialised. Also writes the info fields shown when an entry is missing or when its call failed.
 * Four shared entries are function-local statics: each is built on the first call of its accessor
 * and looked up on its first use.
 */
#include "context/versioned_entry.h"

#include "corvel/library.h"
#include "nodes/info_writer.h"

namespace delvane {

// Every entry asks for the same release, whatever its number.
const char* CVersionedEntry::RequiredRelease() const { return "v4.5"; }

void* CVersionedEntry::Entry() {
    if (!lookedUp_) {
        entry_ = corvel::LookupEntryPoint(number_);
        // Before the library is initialised it offers no entries; that
        // answer must not stick once it is.
        lookedUp_ = corvel::IsClientLibraryInitialized();
    }
    return entry_;
}

void CVersionedEntry::AddUnavailableField(CInfoWriter& writer, const char* field) const {
    writer.AddErrorTextField(field, kStrNeedNewerCorvel, RequiredRelease());
}

void CVersionedEntry::AddCallFailedField(CInfoWriter& writer, const char* field, corvel::STATUS status) const {
    writer.AddErrorField(field, status, kStrCannotCall, name_);
}

CVersionedEntry& CVersionedEntry::ReplicationHistory() {
    static CVersionedEntry entry(corvel::kEntryReplicationHistory, "VDBGetReplicationHistorySummary");
    return entry;
}

CVersionedEntry& CVersionedEntry::MaxPasswordAccess() {
    static CVersionedEntry entry(corvel::kEntryMaxPasswordAccess, "VDBGetMaxPasswordAccess");
    return entry;
}

CVersionedEntry& CVersionedEntry::ItemModifiedTime() {
    static CVersionedEntry entry(corvel::kEntryItemModifiedTime, "VDBItemGetModifiedTimeByBLOCKID");
    return entry;
}

CVersionedEntry& CVersionedEntry::ProfileEnum() {
    static CVersionedEntry entry(corvel::kEntryProfileEnum, "VDBProfileEnum");
    return entry;
}

}  // namespace delvane
