// Damaged and foreign files, tampered rows and invalid handles: every case
// gives a status, never a crash or a read out of bounds.
#include <sqlite3.h>
#include <unistd.h>

#include <random>
#include <sys/wait.h>

#include "store_fixture.h"

namespace corvel::testing {
namespace {

// Runs `check` as an unprivileged user when the tests run as root, whom no
// permission stops; its status comes back through a pipe.
template <typename F>
STATUS AsUnprivileged(F&& check) {
    if (::geteuid() != 0) return check();
    int ends[2];
    if (::pipe(ends) != 0) return ERR_FILE_IO;
    const pid_t child = ::fork();
    if (child == 0) {
        // The status starts as ERR_BAD_ARGUMENT, so if dropping privileges fails the child reports
        // that instead of running the check, and the test sees a status other than the permission
        // denial it expects.
        STATUS status = ERR_BAD_ARGUMENT;
        // The group is set before the user because once the user ID is dropped the process may no
        // longer change its group.
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) status = check();
        ::_exit(::write(ends[1], &status, sizeof status) == sizeof status ? 0 : 1);
    }
    ::close(ends[1]);
    // If the child dies before writing a whole status, the read comes up short and the result
    // stays ERR_FILE_IO; the child's exit code is never looked at.
    STATUS status = ERR_FILE_IO;
    if (::read(ends[0], &status, sizeof status) != sizeof status) status = ERR_FILE_IO;
    ::close(ends[0]);
    ::waitpid(child, nullptr, 0);
    // The child is reaped before returning, so no zombie outlives the call.
    return status;
}

// Each test starts from good.vdb, built fresh in SetUp, and damages copies of it or makes other
// files beside it.
class BadInputTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        std::vector<NoteSpec> notes;
        // There are 300 documents; note i gets a 200-character Subject of the letter 'a' + i % 26
        // (note 27 gets "bbb…"), and every note gets a 500-character Body of 'b'.
        for (int i = 0; i < 300; ++i)
            notes.push_back(Note(kNoteClassDocument, {Item("Subject", MakeTextValue(std::string(200, 'a' + i % 26))),
                                                      Item("Body", MakeTextValue(std::string(500, 'b')), 0)}));
        Build("good.vdb", {}, notes);
        good_ = dataDir() / "good.vdb";
    }

    // Applies SQL directly to a copy of the good store.
    std::string Tampered(const std::string& name, const char* sql) {
        auto path = dataDir() / name;
        // Overwriting lets a name be reused, and each case starts from an undamaged copy, never
        // from an earlier tampering.
        std::filesystem::copy_file(good_, path, std::filesystem::copy_options::overwrite_existing);
        sqlite3* db = nullptr;
        // EXPECT rather than ASSERT: a failed statement is reported, but the name is still
        // returned so the caller's check runs.
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        // The name, not the full path, is returned, because OpenDatabase and OpenDb take names
        // relative to the data directory.
        return name;
    }

    // Opens, searches every note and opens each one; returns the first failure.
    STATUS ReadEverything(const std::string& name) {
        DBHANDLE db = 0;
        // A failed open is returned at once; nothing else is tried.
        if (STATUS s = OpenDatabase(name.c_str(), &db)) return s;
        std::vector<NOTEID> ids;
        // The lambda captures nothing, so it converts to the plain callback pointer; the ID vector
        // travels through the context argument.
        auto collect = [](void* context, const SEARCH_MATCH* m, const ITEM_TABLE* summary) -> STATUS {
            char text[300];
            // The Subject is decoded into a 300-byte buffer, larger than the 200-character
            // subjects, so every match's summary is actually read; the result is ignored.
            GetSummaryValueText(summary, "Subject", text, sizeof text);
            static_cast<std::vector<NOTEID>*>(context)->push_back(m->ID.NoteID);
            return 0;
        };
        // The search status is kept, but every ID collected before a failure is still opened, so
        // damaged notes are reached either way.
        STATUS status = VDBSearch(db, 0, nullptr, 3 | kSearchStubs, kNoteClassAll, nullptr, collect, &ids, nullptr);
        for (NOTEID id : ids) {
            NOTEHANDLE note = 0;
            STATUS s = OpenNote(db, id, 0, &note);
            // Only a note that opened is closed.
            if (!s) CloseNote(note);
            // The first nonzero status wins: a search failure if there was one, otherwise the
            // first note that failed to open.
            if (!status) status = s;
        }
        CloseDatabase(db);
        return status;
    }

    std::filesystem::path good_;
};

TEST_F(BadInputTest, ForeignFilesAreNotStores) {
    std::ofstream(dataDir() / "text.vdb") << "hello, this is not a database at all";
    std::ofstream(dataDir() / "empty.vdb");
    std::filesystem::create_directories(dataDir() / "folder.vdb");
    EXPECT_EQ(ReadEverything("text.vdb"), ERR_NOT_A_STORE);
    EXPECT_EQ(ReadEverything("empty.vdb"), ERR_NOT_A_STORE);
    // A changed application_id marks a foreign SQLite file, while a higher user_version is told
    // apart as a newer format rather than a foreign one.
    EXPECT_EQ(ReadEverything(Tampered("other-app.vdb", "PRAGMA application_id = 7")), ERR_NOT_A_STORE);
    EXPECT_EQ(ReadEverything(Tampered("newer.vdb", "PRAGMA user_version = 99")), ERR_NEWER_FORMAT);
    DBHANDLE db = 0;
    // A folder is not refused at open; the refusal comes when a note is asked of it.
    ASSERT_EQ(OpenDatabase("folder.vdb", &db), 0);  // a folder opens as a directory
    NOTEHANDLE note = 0;
    EXPECT_EQ(OpenNote(db, 4, 0, &note), ERR_IS_DIRECTORY);
    CloseDatabase(db);
}

TEST_F(BadInputTest, MissingTablesColumnsAndRowsAreDamage) {
    const char* const tampering[] = {
        "DROP TABLE items",
        "DROP TABLE objects",
        "ALTER TABLE notes DROP COLUMN is_sealed",
        "DELETE FROM store",
    };
    int n = 0;
    // The counter gives each tampering its own file, t0 to t3.
    for (const char* sql : tampering)
        EXPECT_EQ(ReadEverything(Tampered("t" + std::to_string(n++) + ".vdb", sql)), ERR_CORRUPT) << sql;
}

TEST_F(BadInputTest, ValuesOfTheWrongKindAreDamagedNotes) {
    // All damage lands on note 8, so ReadEverything must report ERR_BAD_NOTE from that one note,
    // not corruption of the whole store.
    const char* const tampering[] = {
        "UPDATE notes SET unid = x'01' WHERE note_id = 8",
        "UPDATE notes SET note_class = 1.5 WHERE note_id = 8",
        "UPDATE notes SET modified = 12 WHERE note_id = 8",
        "UPDATE items SET value = x'05' WHERE note_id = 8",
        "UPDATE items SET name = printf('%.200c', 'x') WHERE note_id = 8",
        // Kinds SQLite would convert silently, and integers out of range.
        "UPDATE items SET value = 'text' WHERE note_id = 8",
        "UPDATE items SET flags = 'Summary' WHERE note_id = 8",
        "UPDATE notes SET note_class = 70000 WHERE note_id = 8",
        "UPDATE notes SET is_stub = 2 WHERE note_id = 8",
        "UPDATE notes SET sequence = -1 WHERE note_id = 8",
    };
    int n = 0;
    for (const char* sql : tampering)
        EXPECT_EQ(ReadEverything(Tampered("v" + std::to_string(n++) + ".vdb", sql)), ERR_BAD_NOTE) << sql;
}

// Each damaged column of the store row fails the calls that read it, and
// only those: the rest of the database still shows.
TEST_F(BadInputTest, DamagedStoreColumnsFailOnlyTheirOwnCalls) {
    using Call = STATUS (*)(DBHANDLE db, const char* path);
    // Each entry pairs a label with one call that reads the store row; the labels are what the
    // damage table names.
    const std::pair<const char*, Call> calls[] = {
        {"info",
         [](DBHANDLE db, const char*) {
             char info[kDbInfoSize];
             return GetDatabaseInfo(db, info);
         }},
        {"id",
         [](DBHANDLE db, const char*) {
             TIMEDATE id;
             return GetDatabaseId(db, &id);
         }},
        {"class",
         [](DBHANDLE db, const char*) {
             std::uint16_t dbClass;
             return GetDatabaseClass(db, &dbClass);
         }},
        {"replica",
         [](DBHANDLE db, const char*) {
             DBREPLICAINFO replica;
             return GetReplicaInfo(db, &replica);
         }},
        {"version",
         [](DBHANDLE db, const char*) {
             std::uint16_t major, minor;
             return VDBDbMajorMinorVersionGet(db, &major, &minor);
         }},
        {"options",
         [](DBHANDLE db, const char*) {
             std::uint32_t options;
             const STATUS s = GetDatabaseOptions(db, &options);
             // ERR_NOT_AVAILABLE counts as success here, so only ERR_CORRUPT sets the options call
             // apart when its column is damaged.
             return s == ERR_NOT_AVAILABLE ? STATUS{0} : s;
         }},
        {"quota",
         [](DBHANDLE, const char* path) {
             DBQUOTAINFO quota;
             // The quota is read by path rather than handle, which is why every Call also receives
             // the file name.
             return VDBDbQuotaGet(path, &quota);
         }},
        {"log",
         [](DBHANDLE db, const char*) {
             bool logged;
             UNID id, instance;
             std::uint32_t extent;
             return VDBDbGetLogInfo(db, &logged, &id, &instance, &extent);
         }},
        {"build",
         [](DBHANDLE db, const char*) {
             std::uint16_t build;
             return GetServerBuildOfDatabase(db, &build);
         }},
    };
    // Each row names the single call that must fail. 70000 is beyond 16 bits, 5000000000 beyond 32
    // bits, and -1 and 2 are outside what their columns hold.
    const std::pair<const char*, const char*> damage[] = {
        {"UPDATE store SET title = x'41'", "info"},
        {"UPDATE store SET database_id = x'0102'", "id"},
        {"UPDATE store SET db_class = 'NoteFile'", "class"},
        {"UPDATE store SET replica_flags = 1.5", "replica"},
        {"UPDATE store SET major_version = 70000", "version"},
        {"UPDATE store SET options = 'FTIndex'", "options"},
        {"UPDATE store SET quota_limit_kb = 5000000000", "quota"},
        {"UPDATE store SET logged = 2", "log"},
        {"UPDATE store SET server_build = -1", "build"},
    };
    int n = 0;
    for (const auto& [sql, failing] : damage) {
        const std::string name = Tampered("s" + std::to_string(n++) + ".vdb", sql);
        OpenDb db(name);
        // Damage to the store row must not stop the open itself.
        ASSERT_EQ(db.status, 0) << sql;
        for (const auto& [call, read] : calls)
            EXPECT_EQ(read(db.handle, name.c_str()), std::string(call) == failing ? ERR_CORRUPT : 0)
                << sql << " / " << call;
        // Notes are read from other tables, so they stay readable whatever store column is
        // damaged.
        EXPECT_EQ(ReadEverything(name), 0) << sql;
    }
}

// Refusals keep the system's reason: a lock, a journal mode or a leftover
// journal, a permission.
TEST_F(BadInputTest, RefusalsSayWhy) {
    namespace fs = std::filesystem;
    // The connection is returned open; each caller decides when to close it, and the lock or
    // transaction lasts until then.
    auto sql = [](const fs::path& path, const char* statements) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        return db;
    };
    // Another program in the middle of writing.
    fs::copy_file(good_, dataDir() / "locked.vdb");
    // The exclusive transaction holds its lock, with an uncommitted delete, until the writer is
    // closed.
    sqlite3* writer = sql(dataDir() / "locked.vdb", "BEGIN EXCLUSIVE; DELETE FROM notes");
    EXPECT_EQ(OpenDb("locked.vdb").status, ERR_DB_LOCKED);
    sqlite3_close(writer);

    // A store in write-ahead log mode, which a reader cannot open without
    // creating files beside it.
    fs::copy_file(good_, dataDir() / "wal.vdb");
    // WAL mode is stored in the file, so it persists after this connection closes.
    sqlite3_close(sql(dataDir() / "wal.vdb", "PRAGMA journal_mode = WAL"));
    EXPECT_EQ(OpenDb("wal.vdb").status, ERR_DB_WAL);
    // The refusal must come before anything is created beside the file.
    EXPECT_FALSE(fs::exists(dataDir() / "wal.vdb-shm"));
    EXPECT_FALSE(fs::exists(dataDir() / "wal.vdb-wal"));

    // The journal of a change that never finished, left beside a copy.
    fs::copy_file(good_, dataDir() / "busy.vdb");
    // With a one-page cache, the update of every item spills changed pages into the file
    // mid-transaction, so the file and its journal together describe a half-done change.
    sqlite3* busy =
        sql(dataDir() / "busy.vdb", "PRAGMA cache_size = 1; BEGIN; UPDATE items SET value = value || x'00'");
    fs::copy_file(dataDir() / "busy.vdb", dataDir() / "interrupted.vdb");
    // Copying both while the transaction is open captures the pair as a crash would leave them.
    fs::copy_file(dataDir() / "busy.vdb-journal", dataDir() / "interrupted.vdb-journal");
    // Rolling back restores busy.vdb; only the interrupted copy keeps the hot journal.
    sqlite3_exec(busy, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(busy);
    EXPECT_EQ(OpenDb("interrupted.vdb").status, ERR_DB_HOT_JOURNAL);

    // A folder and a store the user may not read.
    fs::create_directories(dataDir() / "private");
    // With no permission bits, only the check run through AsUnprivileged is stopped, since root
    // ignores them.
    fs::permissions(dataDir() / "private", fs::perms::none);
    fs::copy_file(good_, dataDir() / "secret.vdb");
    fs::permissions(dataDir() / "secret.vdb", fs::perms::none);
    EXPECT_EQ(AsUnprivileged([] {
                  OpenDb dir("private");
                  auto any = [](void*, const SEARCH_MATCH*, const ITEM_TABLE*) -> STATUS { return 0; };
                  // A denial may come from opening the folder or from listing the databases in it;
                  // either must be ERR_PERMISSION_DENIED.
                  return dir.status ? dir.status
                                    : VDBSearch(dir.handle, 0, nullptr, kSearchSummary | kSearchFileType,
                                                kFileDatabases, nullptr, any, nullptr, nullptr);
              }),
              ERR_PERMISSION_DENIED);
    EXPECT_EQ(AsUnprivileged([] { return OpenDb("secret.vdb").status; }), ERR_PERMISSION_DENIED);
    // Owner access to the folder is restored before the test ends.
    fs::permissions(dataDir() / "private", fs::perms::owner_all);
}

// Links that lead back to a folder on the way down would make a walk of the
// tree endless; the engine refuses them by device and inode.
TEST_F(BadInputTest, LinksBackUpTheTreeAreLoops) {
    namespace fs = std::filesystem;
    fs::create_directories(dataDir() / "sub" / "deeper");
    fs::create_directories(root_ / "elsewhere");
    // A .dir file holds the path of a folder; "." names the folder that holds it, so opening "dot"
    // leads straight back to itself.
    std::ofstream(dataDir() / "dot.dir") << ".\n";
    // The absolute data directory is an ancestor of sub, so following sub/top climbs back up the
    // tree.
    std::ofstream(dataDir() / "sub" / "top.dir") << dataDir().string() << "\n";
    std::ofstream(dataDir() / "away.dir") << (root_ / "elsewhere").string() << "\n";
    // again.dir reaches sub a second way; again/deeper must open, since revisiting a folder by
    // another road is no loop.
    std::ofstream(dataDir() / "again.dir") << "sub\n";
    fs::create_directory_symlink(".", dataDir() / "self");
    // The ".." link inside sub/deeper points at sub, an ancestor on the path taken.
    fs::create_directory_symlink("..", dataDir() / "sub" / "deeper" / "up");
    for (const char* path : {"dot", "self", "self/sub", "sub/top", "sub/deeper/up"})
        EXPECT_EQ(OpenDb(path).status, ERR_DIRECTORY_LOOP) << path;
    // Links elsewhere, and folders reached twice by different roads, are no loops.
    for (const char* path : {"away", "sub/deeper", "again/deeper"}) EXPECT_EQ(OpenDb(path).status, 0) << path;
    // A 300-character name is refused as too long before any lookup.
    EXPECT_EQ(OpenDb(std::string(300, 'a').c_str()).status, ERR_PATH_TOO_LONG);
}

TEST_F(BadInputTest, TruncatedAndOverwrittenFilesNeverCrash) {
    auto size = std::filesystem::file_size(good_);
    std::ifstream in(good_, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The fixed seed makes the damaged offsets and bytes the same on every run.
    std::mt19937 random(42);
    int failures = 0;
    // The cuts go from inside the header to one 4096-byte block short of the end, with none equal
    // to the full size.
    for (std::size_t cut : {std::size_t{50}, std::size_t{100}, std::size_t{4096}, size / 3, size / 2, size - 4096}) {
        std::ofstream(dataDir() / "cut.vdb", std::ios::binary | std::ios::trunc).write(bytes.data(), cut);
        failures += ReadEverything("cut.vdb") != 0;
    }
    EXPECT_EQ(failures, 6);  // every truncation is noticed
    for (int round = 0; round < 20; ++round) {
        std::string damaged = bytes;
        // Positions run from 0 to size - 513, so the 512 overwritten bytes always stay inside the
        // file.
        std::size_t at = random() % (size - 512);
        for (int i = 0; i < 512; ++i) damaged[at + i] = static_cast<char>(random());
        std::ofstream(dataDir() / "noise.vdb", std::ios::binary | std::ios::trunc)
            .write(damaged.data(), damaged.size());
        ReadEverything("noise.vdb");  // any status will do; the sanitizers watch the reads
    }
}

TEST_F(BadInputTest, InvalidHandlesAndArguments) {
    // No open call in this test returned this value, so every call taking it must refuse it as a
    // handle.
    const DBHANDLE bad = 4242;
    TIMEDATE td;
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    char info[kDbInfoSize];
    DBREPLICAINFO replica;
    EXPECT_EQ(GetDatabaseInfo(bad, info), ERR_INVALID_HANDLE);
    EXPECT_EQ(GetDatabaseId(bad, &td), ERR_INVALID_HANDLE);
    EXPECT_EQ(GetDatabaseClass(bad, &u16), ERR_INVALID_HANDLE);
    EXPECT_EQ(GetReplicaInfo(bad, &replica), ERR_INVALID_HANDLE);
    EXPECT_EQ(GetDatabaseOptions(bad, &u32), ERR_INVALID_HANDLE);
    EXPECT_EQ(VDBDbSpaceUsage(bad, &u32, &u32), ERR_INVALID_HANDLE);
    EXPECT_EQ(GetServerBuildOfDatabase(bad, &u16), ERR_INVALID_HANDLE);
    NOTEHANDLE note = 0;
    EXPECT_EQ(OpenNote(bad, 4, 0, &note), ERR_INVALID_HANDLE);
    EXPECT_EQ(GetNoteHeader(bad, kNoteClass, &u16), ERR_INVALID_HANDLE);
    EXPECT_EQ(NoteSignedSealed(bad, nullptr, nullptr), ERR_INVALID_HANDLE);
    // NoteHasObjects reports through a bool, so a bad handle reads as false.
    EXPECT_FALSE(NoteHasObjects(bad));
    MEMHANDLE table = 0;
    EXPECT_EQ(GetModifiedNoteIds(bad, 1, nullptr, nullptr, &table), ERR_INVALID_HANDLE);
    NOTEID id = 0;
    EXPECT_EQ(FindDesignNoteByName(bad, "x", 4, &id), ERR_INVALID_HANDLE);
    DBHANDLE db = 0;
    EXPECT_EQ(OpenDatabase(nullptr, &db), ERR_BAD_ARGUMENT);
    EXPECT_EQ(OpenDatabase("good.vdb", nullptr), ERR_BAD_ARGUMENT);
    // The null output is refused before the file is looked up: the same missing path gives
    // ERR_NO_SUCH_FILE only when an output is given.
    EXPECT_EQ(VDBDbQuotaGet("missing.vdb", nullptr), ERR_BAD_ARGUMENT);
    DBQUOTAINFO quota;
    EXPECT_EQ(VDBDbQuotaGet("missing.vdb", &quota), ERR_NO_SUCH_FILE);
    // An ID table handle that holds something else is refused.
    MEMHANDLE junk = 0;
    // The block's first byte is set to 200; the ID table calls must see that it is not a table and
    // yield no count and no ID.
    ASSERT_EQ(AllocMemHandle(6, &junk), 0);
    static_cast<std::uint8_t*>(LockMemHandle(junk))[0] = 200;
    UnlockMemHandle(junk);
    EXPECT_EQ(CountIdTable(junk), 0u);
    EXPECT_FALSE(NextIdInTable(junk, true, &id));
    FreeMemHandle(junk);
}

TEST_F(BadInputTest, WriterRefusesBadNotesAndLeavesNothingBehind) {
    auto path = (dataDir() / "new.vdb").string();
    {
        std::unique_ptr<StoreWriter> writer;
        ASSERT_EQ(StoreWriter::Create(path, {}, false, &writer), 0);
        // An empty item name is refused, and so is a 129-character one after it.
        NoteSpec n = Note(kNoteClassDocument, {Item("", MakeTextValue("x"))});
        EXPECT_EQ(writer->AddNote(n), ERR_BAD_ITEM_NAME);
        n.items = {Item(std::string(129, 'n'), MakeTextValue("x"))};
        EXPECT_EQ(writer->AddNote(n), ERR_BAD_ITEM_NAME);
        // A one-byte raw value is refused as ERR_BAD_VALUE.
        n.items = {Item("A", Bytes{1})};
        EXPECT_EQ(writer->AddNote(n), ERR_BAD_VALUE);
        n.items = {};
        n.id = 8;
        EXPECT_EQ(writer->AddNote(n), 0);
        // The same ID added twice is refused the second time.
        EXPECT_EQ(writer->AddNote(n), ERR_DUPLICATE_NOTE);
        n.id = 0x80000004;
        EXPECT_EQ(writer->AddNote(n), ERR_DUPLICATE_NOTE);
        NoteSpec stub;
        stub.deletionStub = true;
        stub.items = {Item("A", MakeTextValue("x"))};
        // A deletion stub carrying items is refused.
        EXPECT_EQ(writer->AddNote(stub), ERR_BAD_ARGUMENT);
        // No Commit(): nothing is left.
    }
    // Destroying the writer without a commit must remove the file and every file beside it whose
    // name contains new.vdb.
    EXPECT_FALSE(std::filesystem::exists(path));
    for (const auto& e : std::filesystem::directory_iterator(dataDir()))
        EXPECT_EQ(e.path().filename().string().find("new.vdb"), std::string::npos) << e.path();
    std::unique_ptr<StoreWriter> writer;
    // Create never replaces an existing store, and a directory path is refused as a directory.
    EXPECT_EQ(StoreWriter::Create(good_.string(), {}, false, &writer), ERR_FILE_EXISTS);
    EXPECT_EQ(StoreWriter::Create(dataDir().string(), {}, true, &writer), ERR_IS_DIRECTORY);
}

}  // namespace
}  // namespace corvel::testing
