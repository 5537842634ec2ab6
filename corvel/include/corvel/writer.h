// The writer API: creates and fills stores. A target of its own
// (corvel_writer), linked by the store builder and the tests, never by the
// viewer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/types.h"
#include "corvel/value_builders.h"

namespace corvel {

// ---- Descriptions -----------------------------------------------------------

struct DatabaseSpec {
    std::string title;
    std::string categories;
    std::string templateName;       // the name this template offers (templates)
    std::string inheritedTemplate;  // the template this database inherits from
    std::uint16_t dbClass = 0xFF0F;
    std::optional<std::uint32_t> options = 0u;  // nullopt: no options recorded
    std::optional<TIMEDATE> databaseId;         // default: now
    std::optional<TIMEDATE> replicaId;          // default: the database id
    std::uint16_t replicaFlags = 0;             // bits 14-15 hold the priority
    std::uint16_t cutoffInterval = 0;           // days
    TIMEDATE cutoff{};
    std::uint16_t majorVersion = 6;
    std::uint16_t minorVersion = 0;
    std::optional<TIMEDATE> dataModified;     // default: the last note's modification
    std::optional<TIMEDATE> nonDataModified;  // default: the last design note's modification
    std::uint32_t quotaWarningKb = 0;
    std::uint32_t quotaLimitKb = 0;
    std::uint16_t maxPasswordAccess = 6;  // access level
    bool logged = false;
    UNID logId{};
    UNID dbInstanceId{};
    std::uint32_t logExtent = 0;
    std::uint16_t serverBuild = 0;  // default: this library's build
};

struct ItemSpec {
    std::string name;
    std::uint16_t flags = 0;
    Bytes value;                       // type word first
    std::optional<TIMEDATE> modified;  // default: the note's modification time
};

struct NoteSpec {
    std::optional<NOTEID> id;  // default: the next free id (ids step by 4)
    std::uint16_t noteClass = 0x0001;
    std::uint16_t headerFlags = 0;
    std::uint16_t privileges = 0;
    std::optional<ORIGINATORID> oid;   // default: new UNID, sequence 1, now
    std::optional<TIMEDATE> modified;  // default: the oid's sequence time
    std::optional<TIMEDATE> accessed;
    std::optional<TIMEDATE> addedToFile;
    NOTEID parent = 0;          // response of this note
    bool deletionStub = false;  // a stub keeps no items
    bool isSigned = false;
    bool isSealed = false;
    std::vector<ItemSpec> items;
    // A profile document: its profile name and user name ("" for a shared one).
    std::optional<std::pair<std::string, std::string>> profile;
};

struct ObjectSpec {
    std::optional<std::uint32_t> id;     // default: the next free id
    std::uint16_t objectType = 0;        // 0 file, 3 FilterLeftToDo, 8 AssistRunData ...
    std::uint16_t objectClass = 0x0001;  // note class of the notes that use it
    std::uint16_t privileges = 0;
    Bytes data;
};

// A file attachment: an object with the file's bytes, and the Object item
// ("$FILE") whose descriptor points at it.
struct FileAttachmentSpec {
    std::string fileName;
    std::uint16_t hostType = 0;  // 0x000 MS-DOS, 0x200 Mac, 0x400 HPFS ...
    std::uint16_t compression = 0;
    std::uint16_t attributes = 0;
    std::uint16_t fileFlags = 0;
    std::uint16_t objectFlags = 0;       // the descriptor's high bits (0x8000 NoCopy, 0x4000 Preserve)
    std::uint16_t objectClass = 0x0001;  // note class of the note that holds it
    std::uint16_t privileges = 0;
    TIMEDATE created{}, modified{};
    Bytes hostExtension;  // follows the name (22 bytes for Mac, 12 for HPFS)
    Bytes data;
};

struct AclEntrySpec {
    std::string name;
    std::uint16_t accessLevel = 0;  // 0 NoAccess .. 6 Manager
    std::uint16_t flags = 0;
    std::vector<int> privileges;  // privilege numbers 0-79 the entry holds
};

struct AclSpec {
    std::uint32_t flags = 0;
    std::string adminServer;
    std::vector<AclEntrySpec> entries;
    std::vector<std::pair<int, std::string>> privileges;  // number -> name ("[Role]" for roles)
    std::vector<std::string> history;
};

struct ReplicationRecordSpec {
    TIMEDATE time{};
    std::uint16_t accessLevel = 0;
    std::uint16_t accessFlags = 0;
    std::uint16_t direction = 0;  // 0 never, 1 send, 2 receive
    std::string serverFile;       // "server!!file"
};

// ---- The writer -------------------------------------------------------------

class StoreWriterImpl;

// Builds one store file. The file is written to a temporary name and moved in
// place by Commit(); a writer destroyed without Commit() leaves nothing.
class StoreWriter {
public:
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // ERR_FILE_EXISTS unless `overwrite`.
    static STATUS Create(const std::string& path, const DatabaseSpec& spec, bool overwrite,
                         std::unique_ptr<StoreWriter>* writer);

    STATUS AddNote(const NoteSpec& note, NOTEID* id = nullptr, UNID* unid = nullptr);
    STATUS AddObject(const ObjectSpec& object, std::uint32_t* id = nullptr);
    // Adds the attachment's object and returns the item to put in a note.
    STATUS AddFileAttachment(const FileAttachmentSpec& file, ItemSpec* item);
    // Gives the database an ACL (without one, ReadAcl reports none).
    STATUS SetAcl(const AclSpec& acl);
    STATUS AddReplicationRecord(const ReplicationRecordSpec& record);
    // Item definitions; without any, Commit() records every item name in use
    // with the type it first has.
    STATUS AddItemDefinition(std::uint16_t type, const std::string& name);
    STATUS Commit();

    // A fresh unique stamp (time-based), for ids the caller builds itself.
    TIMEDATE NewStamp();

    StoreWriterImpl& impl() { return *impl_; }

private:
    explicit StoreWriter(std::unique_ptr<StoreWriterImpl> impl);
    std::unique_ptr<StoreWriterImpl> impl_;
};

}  // namespace corvel
