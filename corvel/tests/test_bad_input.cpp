// Damaged and foreign files, tampered rows and invalid handles: every case
// gives a status, never a crash or a read out of bounds.
#include <sqlite3.h>

#include <random>

#include "store_fixture.h"

namespace corvel::testing {
namespace {

class BadInputTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        std::vector<NoteSpec> notes;
        for (int i = 0; i < 300; ++i)
            notes.push_back(Note(kNoteClassDocument, {Item("Subject", MakeTextValue(std::string(200, 'a' + i % 26))),
                                                      Item("Body", MakeTextValue(std::string(500, 'b')), 0)}));
        Build("good.vdb", {}, notes);
        good_ = dataDir() / "good.vdb";
    }

    // Applies SQL directly to a copy of the good store.
    std::string Tampered(const std::string& name, const char* sql) {
        auto path = dataDir() / name;
        std::filesystem::copy_file(good_, path, std::filesystem::copy_options::overwrite_existing);
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        return name;
    }

    // Opens, searches every note and opens each one; returns the first failure.
    STATUS ReadEverything(const std::string& name) {
        DBHANDLE db = 0;
        if (STATUS s = OpenDatabase(name.c_str(), &db)) return s;
        std::vector<NOTEID> ids;
        auto collect = [](void* context, const SEARCH_MATCH* m, const ITEM_TABLE* summary) -> STATUS {
            char text[300];
            GetSummaryValueText(summary, "Subject", text, sizeof text);
            static_cast<std::vector<NOTEID>*>(context)->push_back(m->ID.NoteID);
            return 0;
        };
        STATUS status = VDBSearch(db, 0, nullptr, 3 | kSearchStubs, kNoteClassAll, nullptr, collect, &ids, nullptr);
        for (NOTEID id : ids) {
            NOTEHANDLE note = 0;
            STATUS s = OpenNote(db, id, 0, &note);
            if (!s) CloseNote(note);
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
    EXPECT_EQ(ReadEverything(Tampered("other-app.vdb", "PRAGMA application_id = 7")), ERR_NOT_A_STORE);
    EXPECT_EQ(ReadEverything(Tampered("newer.vdb", "PRAGMA user_version = 99")), ERR_NEWER_FORMAT);
    DBHANDLE db = 0;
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
        "UPDATE store SET database_id = x'0102'",
    };
    int n = 0;
    for (const char* sql : tampering)
        EXPECT_EQ(ReadEverything(Tampered("t" + std::to_string(n++) + ".vdb", sql)), ERR_CORRUPT) << sql;
}

TEST_F(BadInputTest, ValuesOfTheWrongKindAreDamagedNotes) {
    const char* const tampering[] = {
        "UPDATE notes SET unid = x'01' WHERE note_id = 8",
        "UPDATE notes SET note_class = 1.5 WHERE note_id = 8",
        "UPDATE notes SET modified = 12 WHERE note_id = 8",
        "UPDATE items SET value = x'05' WHERE note_id = 8",
        "UPDATE items SET name = printf('%.200c', 'x') WHERE note_id = 8",
    };
    int n = 0;
    for (const char* sql : tampering)
        EXPECT_EQ(ReadEverything(Tampered("v" + std::to_string(n++) + ".vdb", sql)), ERR_BAD_NOTE) << sql;
}

TEST_F(BadInputTest, TruncatedAndOverwrittenFilesNeverCrash) {
    auto size = std::filesystem::file_size(good_);
    std::ifstream in(good_, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::mt19937 random(42);
    int failures = 0;
    for (std::size_t cut : {std::size_t{50}, std::size_t{100}, std::size_t{4096}, size / 3, size / 2, size - 4096}) {
        std::ofstream(dataDir() / "cut.vdb", std::ios::binary | std::ios::trunc).write(bytes.data(), cut);
        failures += ReadEverything("cut.vdb") != 0;
    }
    EXPECT_EQ(failures, 6);  // every truncation is noticed
    for (int round = 0; round < 20; ++round) {
        std::string damaged = bytes;
        std::size_t at = random() % (size - 512);
        for (int i = 0; i < 512; ++i) damaged[at + i] = static_cast<char>(random());
        std::ofstream(dataDir() / "noise.vdb", std::ios::binary | std::ios::trunc)
            .write(damaged.data(), damaged.size());
        ReadEverything("noise.vdb");  // any status will do; the sanitizers watch the reads
    }
}

TEST_F(BadInputTest, InvalidHandlesAndArguments) {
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
    EXPECT_FALSE(NoteHasObjects(bad));
    MEMHANDLE table = 0;
    EXPECT_EQ(GetModifiedNoteIds(bad, 1, nullptr, nullptr, &table), ERR_INVALID_HANDLE);
    NOTEID id = 0;
    EXPECT_EQ(FindDesignNoteByName(bad, "x", 4, &id), ERR_INVALID_HANDLE);
    DBHANDLE db = 0;
    EXPECT_EQ(OpenDatabase(nullptr, &db), ERR_BAD_ARGUMENT);
    EXPECT_EQ(OpenDatabase("good.vdb", nullptr), ERR_BAD_ARGUMENT);
    EXPECT_EQ(VDBDbQuotaGet("missing.vdb", nullptr), ERR_BAD_ARGUMENT);
    DBQUOTAINFO quota;
    EXPECT_EQ(VDBDbQuotaGet("missing.vdb", &quota), ERR_NO_SUCH_FILE);
    // An ID table handle that holds something else is refused.
    MEMHANDLE junk = 0;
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
        NoteSpec n = Note(kNoteClassDocument, {Item("", MakeTextValue("x"))});
        EXPECT_EQ(writer->AddNote(n), ERR_BAD_ITEM_NAME);
        n.items = {Item(std::string(129, 'n'), MakeTextValue("x"))};
        EXPECT_EQ(writer->AddNote(n), ERR_BAD_ITEM_NAME);
        n.items = {Item("A", Bytes{1})};
        EXPECT_EQ(writer->AddNote(n), ERR_BAD_VALUE);
        n.items = {};
        n.id = 8;
        EXPECT_EQ(writer->AddNote(n), 0);
        EXPECT_EQ(writer->AddNote(n), ERR_DUPLICATE_NOTE);
        n.id = 0x80000004;
        EXPECT_EQ(writer->AddNote(n), ERR_DUPLICATE_NOTE);
        NoteSpec stub;
        stub.deletionStub = true;
        stub.items = {Item("A", MakeTextValue("x"))};
        EXPECT_EQ(writer->AddNote(stub), ERR_BAD_ARGUMENT);
        // No Commit(): nothing is left.
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    for (const auto& e : std::filesystem::directory_iterator(dataDir()))
        EXPECT_EQ(e.path().filename().string().find("new.vdb"), std::string::npos) << e.path();
    std::unique_ptr<StoreWriter> writer;
    EXPECT_EQ(StoreWriter::Create(good_.string(), {}, false, &writer), ERR_FILE_EXISTS);
    EXPECT_EQ(StoreWriter::Create(dataDir().string(), {}, true, &writer), ERR_IS_DIRECTORY);
}

}  // namespace
}  // namespace corvel::testing
