// Access control lists, objects and attachments, replication history, item
// definitions, profiles, item modification times and known servers.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <sys/stat.h>
#include <thread>

#include "store_fixture.h"

namespace corvel::testing {
namespace {

// Holds one open database for the test and closes it before the library shuts down.
class ExtrasTest : public StoreTest {
protected:
    void Open(const std::string& path) {
        db_ = std::make_unique<OpenDb>(path);
        ASSERT_EQ(db_->status, 0);
    }
    void TearDown() override {
        // Closing first means CloseDatabase runs before TermClientLibrary.
        db_.reset();
        StoreTest::TearDown();
    }
    // Builds `path` with a writer callback for the parts AddNote does not cover.
    template <typename F>
    void BuildWith(const std::string& path, F&& fill, const std::filesystem::path& base = {}) {
        auto full = (base.empty() ? dataDir() : base) / path;
        std::unique_ptr<StoreWriter> writer;
        ASSERT_EQ(StoreWriter::Create(full.string(), {}, true, &writer), 0);
        fill(*writer);
        ASSERT_EQ(writer->Commit(), 0);
    }
    std::unique_ptr<OpenDb> db_;
};

struct AclSeen {
    std::vector<std::string> names;
    std::vector<std::uint16_t> levels;
    std::vector<std::vector<int>> privileges;
};

// Decodes the privilege bitmap with the same bit layout SetAcl writes.
STATUS CollectEntry(void* context, const char* name, std::uint16_t level, const std::uint8_t bits[10], std::uint16_t) {
    auto* seen = static_cast<AclSeen*>(context);
    seen->names.push_back(name);
    seen->levels.push_back(level);
    std::vector<int> held;
    for (int p = 0; p < kAclPrivilegeCount; ++p)
        if (bits[p / 8] & (1 << (p % 8))) held.push_back(p);
    seen->privileges.push_back(held);
    return 0;
}

TEST_F(ExtrasTest, AclEntriesPrivilegesFlagsAndHistory) {
    BuildWith("acl.vdb", [](StoreWriter& w) {
        AclSpec acl;
        acl.flags = 1;
        acl.adminServer = "CN=Hub/O=Acme";
        acl.entries = {{"-Default-", 2, 0, {}},
                       {"CN=Ann Lee/OU=Sales/O=Acme", 6, 0x20, {5, 79}},
                       {"LocalDomainServers", 6, 0x42, {1}}};
        // Privilege 79's name is exactly kAclPrivilegeNameMax characters, as the strlen check
        // below shows.
        acl.privileges = {{5, "[Admin]"}, {79, "[SeventeenChars.]"}, {1, "Privilege1"}};
        acl.history = {"first change", "second change"};
        ASSERT_EQ(w.SetAcl(acl), 0);
        AclSpec tooLong;
        tooLong.privileges = {{6, "[EighteenCharacter]"}};
        // Validation comes before any write, so this refusal leaves the first ACL intact for the
        // reads below.
        EXPECT_EQ(w.SetAcl(tooLong), ERR_BAD_ARGUMENT);
    });
    Open("acl.vdb");
    MEMHANDLE acl = 0;
    ASSERT_EQ(ReadAcl(db_->handle, &acl), 0);
    AclSeen seen;
    ASSERT_EQ(EnumAclEntries(acl, &CollectEntry, &seen), 0);
    EXPECT_EQ(seen.names, (std::vector<std::string>{"-Default-", "CN=Ann Lee/OU=Sales/O=Acme", "LocalDomainServers"}));
    EXPECT_EQ(seen.levels, (std::vector<std::uint16_t>{2, 6, 6}));
    EXPECT_EQ(seen.privileges[1], (std::vector<int>{5, 79}));
    // Room for the longest privilege name plus its terminator.
    char name[18];
    ASSERT_EQ(GetAclPrivilegeName(acl, 5, name, sizeof name), 0);
    EXPECT_STREQ(name, "[Admin]");
    ASSERT_EQ(GetAclPrivilegeName(acl, 79, name, sizeof name), 0);
    EXPECT_EQ(std::strlen(name), kAclPrivilegeNameMax);
    EXPECT_EQ(GetAclPrivilegeName(acl, 6, name, sizeof name), ERR_NO_SUCH_PRIVILEGE);
    // The numeric value of the status is pinned as well.
    EXPECT_EQ(GetAclPrivilegeName(acl, 6, name, sizeof name), 1060);
    std::uint32_t flags = 0;
    ASSERT_EQ(GetAclFlags(acl, &flags), 0);
    EXPECT_EQ(flags, 1u);
    char admin[64];
    ASSERT_EQ(GetAclAdminServer(acl, admin, sizeof admin), 0);
    EXPECT_STREQ(admin, "CN=Hub/O=Acme");
    MEMHANDLE history = 0;
    std::uint16_t count = 0;
    ASSERT_EQ(GetAclHistory(acl, &history, &count), 0);
    ASSERT_EQ(count, 2);
    const char* texts = static_cast<const char*>(LockMemHandle(history));
    EXPECT_STREQ(texts, "first change");
    // History comes back as consecutive terminated strings, and "first change" plus its terminator
    // is 13 bytes.
    EXPECT_STREQ(texts + 13, "second change");
    UnlockMemHandle(history);
    FreeMemHandle(history);
    // A stop from the callback ends the enumeration with its status.
    auto stop = [](void*, const char*, std::uint16_t, const std::uint8_t*, std::uint16_t) -> STATUS {
        return ERR_CANCELLED;
    };
    EXPECT_EQ(EnumAclEntries(acl, stop, nullptr), ERR_CANCELLED);
    FreeMemHandle(acl);
    // A freed handle is refused, not read.
    EXPECT_EQ(GetAclFlags(acl, &flags), ERR_INVALID_HANDLE);
}

TEST_F(ExtrasTest, NoAclAndDamagedAclHandles) {
    BuildWith("none.vdb", [](StoreWriter&) {});
    Open("none.vdb");
    // Preset to a nonzero value to show that a failed read clears it.
    MEMHANDLE acl = 7;
    EXPECT_EQ(ReadAcl(db_->handle, &acl), ERR_NOT_AVAILABLE);
    // The numeric value of the status is pinned as well.
    EXPECT_EQ(ReadAcl(db_->handle, &acl), 578);
    EXPECT_EQ(acl, 0u);
    // Any truncation of a real ACL handle is refused, never over-read.
    BuildWith("acl.vdb", [](StoreWriter& w) {
        AclSpec spec;
        spec.entries = {{"A", 1, 0, {5}}};
        spec.privileges = {{5, "[R]"}};
        spec.history = {"h"};
        ASSERT_EQ(w.SetAcl(spec), 0);
    });
    OpenDb db("acl.vdb");
    ASSERT_EQ(ReadAcl(db.handle, &acl), 0);
    std::size_t size = GetMemHandleSize(acl);
    // Copied out before the handle is freed.
    std::vector<std::uint8_t> bytes(static_cast<std::uint8_t*>(LockMemHandle(acl)),
                                    static_cast<std::uint8_t*>(LockMemHandle(acl)) + size);
    FreeMemHandle(acl);
    // Every prefix of the real ACL, from 0 bytes to one short of whole, must be refused by both
    // readers.
    for (std::size_t cut = 0; cut < size; ++cut) {
        MEMHANDLE damaged = 0;
        ASSERT_EQ(AllocMemHandle(cut, &damaged), 0);
        std::memcpy(LockMemHandle(damaged), bytes.data(), cut);
        std::uint32_t flags;
        MEMHANDLE history = 0;
        std::uint16_t count = 0;
        EXPECT_EQ(GetAclFlags(damaged, &flags), ERR_BAD_ACL) << cut;
        EXPECT_EQ(GetAclHistory(damaged, &history, &count), ERR_BAD_ACL) << cut;
        FreeMemHandle(damaged);
    }
}

// Deterministic bytes. The i / 251 term shifts the value at i + 256 by 1 or 2, so a chunk read
// from the wrong offset does not match.
Bytes Pattern(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return b;
}

TEST_F(ExtrasTest, ObjectsReadInRangesAndAttachmentsExtract) {
    const Bytes content = Pattern(300000);
    // The attachment's object is stored first and gets ID 1; the second object gets ID 2.
    BuildWith("files.vdb", [&](StoreWriter& w) {
        FileAttachmentSpec file;
        file.fileName = "report.bin";
        file.hostType = 0x200;
        file.hostExtension = Bytes(22, 0x41);
        file.data = content;
        ItemSpec attachment;
        ASSERT_EQ(w.AddFileAttachment(file, &attachment), 0);
        ObjectSpec other;
        other.objectType = 3;
        other.objectClass = 0x200;
        other.privileges = 0x10;
        other.data = Pattern(10);
        std::uint32_t otherId = 0;
        ASSERT_EQ(w.AddObject(other, &otherId), 0);
        Bytes descriptor = {3, 0, 3, 0};  // type word, object type 3, then the object's ID
        // Appends the object ID's four bytes low first.
        for (int shift = 0; shift < 32; shift += 8) descriptor.push_back(static_cast<std::uint8_t>(otherId >> shift));
        ASSERT_EQ(w.AddNote(Note(kNoteClassDocument,
                                 {attachment, Item("$ASSIST", descriptor, 0), Item("Subject", MakeTextValue("x"))})),
                  0);
    });
    Open("files.vdb");
    std::uint32_t size = 0;
    std::uint16_t cls = 0, privileges = 0;
    // A class argument of 0xFFFF finds both objects.
    ASSERT_EQ(GetObjectInfo(db_->handle, 1, 0xFFFF, &size, &cls, &privileges), 0);
    EXPECT_EQ(size, content.size());
    ASSERT_EQ(GetObjectInfo(db_->handle, 2, 0xFFFF, &size, &cls, &privileges), 0);
    EXPECT_EQ(cls, 0x200);
    EXPECT_EQ(privileges, 0x10);
    // With kNoteClassDocument as the class, object 2 (class 0x200) is reported missing.
    EXPECT_EQ(GetObjectInfo(db_->handle, 2, kNoteClassDocument, &size, nullptr, nullptr), ERR_NO_SUCH_OBJECT);
    EXPECT_EQ(GetObjectInfo(db_->handle, 99, 0xFFFF, &size, nullptr, nullptr), ERR_NO_SUCH_OBJECT);
    // Ranges: a middle chunk, the last byte, and past the end.
    struct Range {
        std::uint32_t offset, length;
        STATUS status;
    };
    const std::uint32_t total = static_cast<std::uint32_t>(content.size());
    // Cases are a middle chunk, the last byte, an empty read at the end, one byte past the end,
    // and 0xFFFFFFF0 + 0x20, which wraps 32 bits to 0x10 and must still be refused.
    for (Range r : {Range{4096, 4096, 0}, Range{total - 1, 1, 0}, Range{total, 0, 0},
                    Range{total - 1, 2, ERR_OBJECT_RANGE}, Range{0xFFFFFFF0u, 0x20, ERR_OBJECT_RANGE}}) {
        MEMHANDLE data = 0;
        ASSERT_EQ(ReadObject(db_->handle, 1, r.offset, r.length, &data), r.status) << r.offset;
        if (r.status) continue;
        ASSERT_EQ(GetMemHandleSize(data), r.length);
        EXPECT_EQ(std::memcmp(LockMemHandle(data), content.data() + r.offset, r.length), 0);
        FreeMemHandle(data);
    }
    NOTEHANDLE note = 0;
    // Note 4 is the first default note ID.
    ASSERT_EQ(OpenNote(db_->handle, 4, 0, &note), 0);
    EXPECT_TRUE(NoteHasObjects(note));
    auto target = root_ / "out" / "report.bin";
    std::filesystem::create_directories(target.parent_path());
    BLOCKID item;
    ASSERT_EQ(GetItemInfo(note, "$FILE", 5, &item, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(ExtractAttachment(note, item, target.c_str(), nullptr), 0);
    std::ifstream in(target, std::ios::binary);
    Bytes extracted((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(extracted, content);
    // Non-file objects and other items are refused, and leave no file.
    ASSERT_EQ(GetItemInfo(note, "$ASSIST", 7, &item, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(ExtractAttachment(note, item, (root_ / "out" / "x").c_str(), nullptr), ERR_NOT_A_FILE_OBJECT);
    ASSERT_EQ(GetItemInfo(note, "Subject", 7, &item, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(ExtractAttachment(note, item, (root_ / "out" / "x").c_str(), nullptr), ERR_NOT_A_FILE_OBJECT);
    // A folder that cannot be written gives its reason and no partial file.
    ASSERT_EQ(GetItemInfo(note, "$FILE", 5, &item, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(ExtractAttachment(note, item, (root_ / "missing" / "x").c_str(), nullptr), ERR_NO_SUCH_FILE);
    // Only report.bin is in the folder, so the refused extractions left nothing.
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(root_ / "out")) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
    CloseNote(note);
}

// What is at the target decides how it is written: only a regular file is
// replaced; pipes and devices are written through, links followed.
TEST_F(ExtrasTest, ExtractionReplacesNothingButRegularFiles) {
    const Bytes content = Pattern(300000);  // more than one chunk
    BuildWith("files.vdb", [&](StoreWriter& w) {
        FileAttachmentSpec file;
        file.fileName = "a.bin";
        file.data = content;
        ItemSpec attachment;
        ASSERT_EQ(w.AddFileAttachment(file, &attachment), 0);
        ASSERT_EQ(w.AddNote(Note(kNoteClassDocument, {attachment})), 0);
    });
    Open("files.vdb");
    NOTEHANDLE note = 0;
    // Note 4 is the only note, at the first default ID.
    ASSERT_EQ(OpenNote(db_->handle, 4, 0, &note), 0);
    BLOCKID item;
    ASSERT_EQ(GetItemInfo(note, "$FILE", 5, &item, nullptr, nullptr, nullptr), 0);
    namespace fs = std::filesystem;
    const fs::path out = root_ / "out";
    fs::create_directories(out);
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), {});
    };
    auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };

    // A regular file is replaced and keeps its permissions.
    std::ofstream(out / "old.bin") << "old";
    fs::permissions(out / "old.bin", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(ExtractAttachment(note, item, (out / "old.bin").c_str(), nullptr), 0);
    EXPECT_EQ(read(out / "old.bin"), content);
    EXPECT_EQ(fs::status(out / "old.bin").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A link is followed to its file; the link stays a link.
    std::ofstream(out / "target.bin") << "old";
    fs::create_symlink("target.bin", out / "link.bin");
    ASSERT_EQ(ExtractAttachment(note, item, (out / "link.bin").c_str(), nullptr), 0);
    EXPECT_TRUE(fs::is_symlink(out / "link.bin"));
    EXPECT_EQ(read(out / "target.bin"), content);

    // A link to nothing and a folder are refused, and nothing is left behind.
    fs::create_symlink("nowhere.bin", out / "dangling.bin");
    EXPECT_EQ(ExtractAttachment(note, item, (out / "dangling.bin").c_str(), nullptr), ERR_NO_SUCH_FILE);
    fs::create_directories(out / "folder");
    EXPECT_EQ(ExtractAttachment(note, item, (out / "folder").c_str(), nullptr), ERR_EXTRACT_TARGET);
    // The listing shows that the refused extractions added no files, temporary or partial.
    EXPECT_EQ(entries(), (std::vector<std::string>{"dangling.bin", "folder", "link.bin", "old.bin", "target.bin"}));

    // A pipe is written through to its reader and stays a pipe.
    ASSERT_EQ(::mkfifo((out / "pipe").c_str(), 0600), 0);
    Bytes piped;
    // Opening a FIFO for writing blocks until a reader opens it, so the reader must run on its own
    // thread.
    std::thread reader([&] { piped = read(out / "pipe"); });
    EXPECT_EQ(ExtractAttachment(note, item, (out / "pipe").c_str(), nullptr), 0);
    reader.join();
    EXPECT_EQ(piped, content);
    EXPECT_TRUE(fs::is_fifo(out / "pipe"));

    // A character device is written through and stays where it is.
    EXPECT_EQ(ExtractAttachment(note, item, "/dev/null", nullptr), 0);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // An open descriptor receives the bytes and stays open.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    Bytes received;
    // Reads until end of file, which comes when ends[1] is closed. It runs alongside the
    // extraction so the writer does not stall when the pipe's buffer fills.
    std::thread drain([&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
            received.insert(received.end(), buffer, buffer + n);
    });
    EXPECT_EQ(ExtractAttachmentToDescriptor(note, item, ends[1]), 0);
    // F_GETFD succeeds only on an open descriptor, so this shows extraction did not close it.
    EXPECT_NE(::fcntl(ends[1], F_GETFD), -1);
    ::close(ends[1]);
    drain.join();
    ::close(ends[0]);
    EXPECT_EQ(received, content);
    CloseNote(note);
}

TEST_F(ExtrasTest, MissingObjectRowIsReported) {
    BuildWith("lost.vdb", [](StoreWriter& w) {
        FileAttachmentSpec file;
        file.fileName = "a.txt";
        file.data = Pattern(10);
        ItemSpec attachment;
        ASSERT_EQ(w.AddFileAttachment(file, &attachment), 0);
        ASSERT_EQ(w.AddNote(Note(kNoteClassDocument, {attachment})), 0);
    });
    sqlite3* sql = nullptr;
    ASSERT_EQ(sqlite3_open((dataDir() / "lost.vdb").c_str(), &sql), SQLITE_OK);
    // Deletes the object rows behind the library's back, so the note refers to an object that is
    // gone.
    sqlite3_exec(sql, "DELETE FROM objects", nullptr, nullptr, nullptr);
    sqlite3_close(sql);
    Open("lost.vdb");
    NOTEHANDLE note = 0;
    ASSERT_EQ(OpenNote(db_->handle, 4, 0, &note), 0);
    BLOCKID item;
    ASSERT_EQ(GetItemInfo(note, "$FILE", 5, &item, nullptr, nullptr, nullptr), 0);
    auto target = root_ / "a.txt";
    EXPECT_EQ(ExtractAttachment(note, item, target.c_str(), nullptr), ERR_OBJECT_MISSING);
    // The failed extraction leaves no file at the target.
    EXPECT_FALSE(std::filesystem::exists(target));
    MEMHANDLE data = 0;
    EXPECT_EQ(ReadObject(db_->handle, 1, 0, 1, &data), ERR_NO_SUCH_OBJECT);
    CloseNote(note);
}

TEST_F(ExtrasTest, HistoryDefinitionsProfilesAndItemTimes) {
    TIMEDATE itemTime = Stamp("2024-07-07 07:07");
    BuildWith("extras.vdb", [&](StoreWriter& w) {
        // Fields are time, access level, access flags, direction and server file.
        ASSERT_EQ(w.AddReplicationRecord({Stamp("2025-01-01 10:00"), 4, 0x20, 1, "CN=Hub/O=Acme!!sales.vdb"}), 0);
        ASSERT_EQ(w.AddReplicationRecord({Stamp("2025-01-02 10:00"), 2, 0, 2, "Hub!!x.vdb"}), 0);
        NoteSpec profile = Note(kNoteClassDocument, {Item("Colour", MakeTextValue("blue"))});
        profile.profile = std::make_pair(std::string("Settings"), std::string("CN=Ann Lee/O=Acme"));
        ASSERT_EQ(w.AddNote(profile), 0);
        // A copy with an empty user name; the profiles become notes 4 and 8, and doc becomes note
        // 12.
        NoteSpec shared = profile;
        shared.profile = std::make_pair(std::string("Colours"), std::string());
        ASSERT_EQ(w.AddNote(shared), 0);
        // The two names differ only in case, so only the first one becomes an item definition.
        NoteSpec doc = Note(kNoteClassDocument, {Item("Count", MakeNumberValue(1)), Item("count", MakeTextValue("x"))});
        doc.items[0].modified = itemTime;
        ASSERT_EQ(w.AddNote(doc), 0);
    });
    Open("extras.vdb");
    // The entry point is looked up by key and cast to its function type.
    auto history = reinterpret_cast<ReplicationHistoryEntry>(LookupEntryPoint(kEntryReplicationHistory));
    MEMHANDLE h = 0;
    std::uint16_t count = 0;
    ASSERT_EQ(history(db_->handle, 0, &h, &count), 0);
    ASSERT_EQ(count, 2);
    const auto* records = static_cast<const std::uint8_t*>(LockMemHandle(h));
    std::uint16_t direction;
    std::uint32_t textOffset;
    // Reads the second record's direction at offset 12 and its text offset at offset 14; the text
    // offset counts from the start of the block.
    std::memcpy(&direction, records + kReplicationRecordSize + 12, 2);
    std::memcpy(&textOffset, records + kReplicationRecordSize + 14, 4);
    EXPECT_EQ(direction, 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(records + textOffset), "Hub!!x.vdb");
    FreeMemHandle(h);

    // Item definitions default to the names in use, each with its first type.
    MEMHANDLE defs = 0;
    ASSERT_EQ(GetItemDefTable(db_->handle, &defs), 0);
    ITEMDEFTABLE table;
    ASSERT_EQ(LockItemDefTable(LockMemHandle(defs), GetMemHandleSize(defs), &table), 0);
    std::map<std::string, std::uint16_t> types;
    for (std::uint32_t i = 0; i < CountItemDefEntries(table); ++i) {
        std::uint16_t type = 0, length = 0;
        const char* name = nullptr;
        ASSERT_EQ(GetItemDefEntry(table, i, &type, &length, &name), 0);
        types[std::string(name, length)] = type;
    }
    // One past the last index reports not found.
    EXPECT_EQ(GetItemDefEntry(table, CountItemDefEntries(table), nullptr, nullptr, nullptr), ERR_ITEM_NOT_FOUND);
    // "count" is absent as a case-only duplicate, and Count keeps its first type, number.
    EXPECT_EQ(types, (std::map<std::string, std::uint16_t>{{"Colour", kTypeText}, {"Count", kTypeNumber}}));
    // A truncated table is refused when locked.
    EXPECT_EQ(LockItemDefTable(LockMemHandle(defs), GetMemHandleSize(defs) - 1, &table), ERR_BAD_VALUE);
    UnlockItemDefTable(&table);
    UnlockMemHandle(defs);
    FreeMemHandle(defs);

    auto profiles = reinterpret_cast<ProfileEnumEntry>(LookupEntryPoint(kEntryProfileEnum));
    std::vector<std::string> seen;
    auto collect = [](DBHANDLE, void* context, const char* name, std::uint16_t nameLength, const char* user,
                      std::uint16_t userLength, NOTEID id) -> STATUS {
        static_cast<std::vector<std::string>*>(context)->push_back(
            std::string(name, nameLength) + "|" + std::string(user, userLength) + "|" + std::to_string(id));
        return 0;
    };
    ASSERT_EQ(profiles(db_->handle, nullptr, 0, collect, &seen, 0), 0);
    // The shared profile shows an empty user. Colours (note 8) is listed before Settings (note 4).
    EXPECT_EQ(seen, (std::vector<std::string>{"Colours||8", "Settings|CN=Ann Lee/O=Acme|4"}));
    seen.clear();
    // A lower-case name still finds Settings.
    ASSERT_EQ(profiles(db_->handle, "settings", 8, collect, &seen, 0), 0);
    EXPECT_EQ(seen.size(), 1u);

    auto itemModified = reinterpret_cast<ItemModifiedTimeEntry>(LookupEntryPoint(kEntryItemModifiedTime));
    NOTEHANDLE note = 0;
    ASSERT_EQ(OpenNote(db_->handle, 12, 0, &note), 0);
    BLOCKID item;
    TIMEDATE modified, noteModified;
    // A null name returns the first item.
    ASSERT_EQ(GetItemInfo(note, nullptr, 0, &item, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(itemModified(note, item, 0, &modified), 0);
    EXPECT_EQ(CompareTimeDates(modified, itemTime), 0);
    ASSERT_EQ(GetNextItemInfo(note, item, nullptr, 0, &item, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(itemModified(note, item, 0, &modified), 0);
    ASSERT_EQ(GetNoteHeader(note, kNoteModified, &noteModified), 0);
    EXPECT_EQ(CompareTimeDates(modified, noteModified), 0);  // default: the note's time
    CloseNote(note);
    // A closed note's handle is refused.
    EXPECT_EQ(itemModified(note, item, 0, &modified), ERR_INVALID_HANDLE);
}

TEST_F(ExtrasTest, ServersListLatencyAndBuild) {
    DatabaseSpec names;
    // The server's Names store carries build 147, which the latency call reports back.
    names.serverBuild = 147;
    Build("Names.vdb", names, {}, nullptr, serverDir());
    MEMHANDLE list = 0;
    ASSERT_EQ(GetServerList(nullptr, &list), 0);
    const auto* p = static_cast<const std::uint8_t*>(LockMemHandle(list));
    // The server list holds a count, then each name's 16-bit length and bytes, read low byte
    // first.
    ASSERT_EQ(p[0] | (p[1] << 8), 1);
    std::uint16_t length = static_cast<std::uint16_t>(p[2] | (p[3] << 8));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 4), length), "CN=Sales/O=Acme");
    FreeMemHandle(list);
    std::uint32_t up = 99, down = 99;
    std::uint16_t build = 0;
    ASSERT_EQ(GetServerLatency("Sales", 0, &up, &down, &build), 0);
    EXPECT_EQ(build, 147);
    EXPECT_EQ(up, down);
    EXPECT_LT(up, 10000u);
    EXPECT_EQ(GetServerLatency("Nobody", 0, &up, &down, &build), ERR_UNKNOWN_SERVER);
    // Removing the server's directory makes both a latency check and a server path open report it
    // unreachable.
    std::filesystem::remove_all(serverDir());
    EXPECT_EQ(GetServerLatency("Sales", 0, &up, &down, &build), ERR_SERVER_UNREACHABLE);
    DBHANDLE db = 0;
    EXPECT_EQ(OpenDatabase("Sales!!names.vdb", &db), ERR_SERVER_UNREACHABLE);
}

}  // namespace
}  // namespace corvel::testing
