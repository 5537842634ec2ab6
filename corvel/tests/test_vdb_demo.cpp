// The demo data that `vdb demo` makes from corvel/demo/, read back through
// the engine the way the viewer reads it.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

#include "corvel/corvel.h"
#include "vdb.h"

namespace corvel::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = VDB_DEMO_SOURCE;

// Suites are named "vdb..." so that `ctest -R vdb` selects them.
class vdbDemo : public ::testing::Test {
protected:
    // Each test builds its own copy: it takes a fraction of a second, and
    // tests may run in parallel.
    void SetUp() override {
        // A directory named "suite.test" under the test temp folder gives every test its own demo,
        // so tests running in parallel never share files.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        demo_ = fs::path(DELVANE_TEST_TMP) / (std::string(info->test_suite_name()) + "." + info->name());
        // Leftovers from an earlier run are removed, so BuildDemo always starts from an empty
        // folder.
        fs::remove_all(demo_);
        std::ostringstream log;
        vdb::Problem problem;
        // BuildDemo reads the manifest under the demo source and writes the stores and client.ini
        // under demo_/demo. On failure, problem.Text() explains why, and the ASSERT in SetUp stops
        // the test before its body runs.
        ASSERT_TRUE(vdb::BuildDemo((kSource / "manifest.json").string(), (demo_ / "demo").string(), log, &problem))
            << problem.Text();
        // The library starts with the demo's client.ini, so the relative store paths and server
        // names used by the tests resolve inside this test's own demo.
        ASSERT_EQ(InitClientLibraryWithSettings(Settings().c_str()), 0);
    }
    void TearDown() override {
        // The library is ended before the leak report, so the report only lists handles still held
        // after termination.
        TermClientLibrary();
        EXPECT_TRUE(MemHandleLeakReport().empty()) << "memory handles leaked";
    }
    std::string Settings() const { return (demo_ / "demo" / "client.ini").string(); }

    // Every store below a folder ("" or "Server!!"), found by directory searches.
    static std::vector<std::string> Stores(const std::string& prefix, const std::string& relative = "") {
        DBHANDLE dir = 0;
        EXPECT_EQ(OpenDatabase((prefix + relative).c_str(), &dir), 0) << prefix + relative;
        std::vector<std::pair<std::string, bool>> entries;  // path, is a folder
        // Records each match's "$Path", and marks it as a folder when its "$Type" text is "$DIR".
        auto collect = [](void* context, const SEARCH_MATCH*, const ITEM_TABLE* summary) -> STATUS {
            char path[kMaxPath] = "", type[16] = "";
            GetSummaryValueText(summary, "$Path", path, sizeof path);
            GetSummaryValueText(summary, "$Type", type, sizeof type);
            static_cast<std::vector<std::pair<std::string, bool>>*>(context)->emplace_back(path,
                                                                                           !std::strcmp(type, "$DIR"));
            return 0;
        };
        // Two searches fill the same vector: one for databases with their folders and links, then
        // one for templates.
        for (std::uint16_t kind : {kFileDatabases | kFileWithDirs | kFileWithLinks, int{kFileTemplates}})
            EXPECT_EQ(
                VDBSearch(dir, 0, nullptr, kSearchFileType | kSearchSummary, kind, nullptr, collect, &entries, nullptr),
                0);
        CloseDatabase(dir);
        std::vector<std::string> stores;
        // A folder's path is passed back as `relative`, so the recursion reopens it under the same
        // prefix and collects its stores as well.
        for (const auto& [path, isFolder] : entries) {
            if (!isFolder)
                stores.push_back(path);
            else
                for (const std::string& s : Stores(prefix, path)) stores.push_back(s);
        }
        // The sort covers the stores of subfolders too, so the result is ordered as a whole.
        std::sort(stores.begin(), stores.end());
        return stores;
    }

    // Calls `visit` with each note's id, class and summary.
    static void ForEachNote(DBHANDLE db, std::uint16_t searchFlags,
                            const std::function<void(const SEARCH_MATCH&, const ITEM_TABLE*)>& visit) {
        // A lambda without captures converts to the plain function pointer VDBSearch needs, and
        // `context` carries the std::function to call.
        auto call = [](void* context, const SEARCH_MATCH* m, const ITEM_TABLE* summary) -> STATUS {
            (*static_cast<const std::function<void(const SEARCH_MATCH&, const ITEM_TABLE*)>*>(context))(*m, summary);
            return 0;
        };
        // The search takes a non-const void*, so the const cast only lets `visit` pass through;
        // the callback just calls it.
        ASSERT_EQ(VDBSearch(db, 0, nullptr, searchFlags, kNoteClassAll, nullptr, call,
                            const_cast<void*>(static_cast<const void*>(&visit)), nullptr),
                  0);
    }

    // Calls `visit` with each item of an open note: name, type, value after the type word.
    static void ForEachItem(
        NOTEHANDLE note, const std::function<void(const std::string&, std::uint16_t, const Bytes&, BLOCKID)>& visit) {
        // GetItemInfo with no name finds the first item. Each GetNextItemInfo continues from the
        // previous `item`, and the loop ends at the first nonzero status.
        BLOCKID item{}, value{};
        std::uint16_t type = 0;
        std::uint32_t length = 0;
        for (STATUS s = GetItemInfo(note, nullptr, 0, &item, &type, &value, &length); s == 0;
             s = GetNextItemInfo(note, item, nullptr, 0, &item, &type, &value, &length)) {
            // One extra byte leaves room for the name's terminator.
            char name[kMaxItemName + 1];
            QueryItem(note, item, name, sizeof name, nullptr, nullptr, nullptr, nullptr, nullptr);
            // A value is addressed as an offset into a locked pool. `length` counts the leading
            // two-byte type word, which the copy below drops.
            const auto* bytes = static_cast<const std::uint8_t*>(LockMemHandle(value.pool)) + value.block;
            Bytes after(bytes + 2, bytes + length);
            // The pool is unlocked before `visit` runs, so a visitor works on its own copy of the
            // bytes and never holds the lock.
            UnlockMemHandle(value.pool);
            visit(name, type, after, item);
        }
    }

    // Reads the whole file as raw bytes; a missing file gives an empty string.
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path demo_;
};

// Closes the store when it goes out of scope. If the open fails, `handle` stays 0 and the
// destructor skips the close.
struct OpenStore {
    DBHANDLE handle = 0;
    explicit OpenStore(const std::string& path) { EXPECT_EQ(OpenDatabase(path.c_str(), &handle), 0) << path; }
    ~OpenStore() {
        if (handle) CloseDatabase(handle);
    }
};

// Fetches the store's info block and returns one field as text. It returns an empty string when
// the field has no value, which the tests use to tell databases from templates.
std::string InfoField(DBHANDLE db, int field) {
    char info[kDbInfoSize] = "", text[kDbInfoSize] = "";
    EXPECT_EQ(GetDatabaseInfo(db, info), 0);
    GetDatabaseInfoField(info, sizeof info, field, text, sizeof text);
    return text;
}

TEST_F(vdbDemo, SearchesFindEveryStoreAndEachOpensWithItsAcl) {
    // These are the six local stores; together with the two server stores this makes the eight
    // files counted in SqliteOpensEveryFile.
    const std::vector<std::string> local = {
        "archive/projects2019.vdb", "discuss.vdb", "discuss.vdt", "mail.vdt", "mail/alee.vdb", "names.vdb"};
    const std::vector<std::string> sales = {"discuss.vdb", "names.vdb"};
    EXPECT_EQ(Stores(""), local);
    EXPECT_EQ(Stores("Sales!!"), sales);
    std::vector<std::string> all = local;
    // The server stores are found through "Sales!!" but opened again under the server's full name,
    // so both ways of naming the server are exercised.
    for (const std::string& s : sales) all.push_back("CN=Sales/O=Acme!!" + s);
    for (const std::string& path : all) {
        SCOPED_TRACE(path);
        OpenStore db(path);
        EXPECT_FALSE(InfoField(db.handle, kInfoTitle).empty());
        // A store should carry a template name exactly when its file ends in ".vdt".
        EXPECT_EQ(!InfoField(db.handle, kInfoTemplateName).empty(), path.ends_with(".vdt"));
        MEMHANDLE acl = 0;
        ASSERT_EQ(ReadAcl(db.handle, &acl), 0);
        FreeMemHandle(acl);
    }
    // Databases inherit from the templates beside them.
    OpenStore discuss("discuss.vdb"), discussTemplate("discuss.vdt"), mail("mail/alee.vdb"), mailTemplate("mail.vdt");
    // Each database's inherited-template field must equal the template name stored in the template
    // beside it.
    EXPECT_EQ(InfoField(discuss.handle, kInfoInheritedTemplate), InfoField(discussTemplate.handle, kInfoTemplateName));
    EXPECT_EQ(InfoField(mail.handle, kInfoInheritedTemplate), InfoField(mailTemplate.handle, kInfoTemplateName));
}

TEST_F(vdbDemo, SqliteOpensEveryFile) {
    // Checks whether the sqlite3 command-line program is on the PATH. Without it, each file is
    // still checked through the library.
    const bool haveProgram = std::system("command -v sqlite3 >/dev/null 2>&1") == 0;
    int stores = 0;
    for (const auto& entry : fs::recursive_directory_iterator(demo_ / "demo")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".vdb" && ext != ".vdt") continue;
        ++stores;
        SCOPED_TRACE(entry.path().string());
        sqlite3* db = nullptr;
        // Opening read-only keeps the check from changing the files the engine produced.
        ASSERT_EQ(sqlite3_open_v2(entry.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
        // integrity_check returns a single row whose text is "ok" when the file is sound.
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (!haveProgram) continue;
        // The same check runs through the command-line program, with the path in single quotes so
        // spaces in it survive the shell.
        FILE* p = popen(("sqlite3 -readonly '" + entry.path().string() + "' 'PRAGMA integrity_check'").c_str(), "r");
        ASSERT_NE(p, nullptr);
        char line[64] = "";
        EXPECT_NE(std::fgets(line, sizeof line, p), nullptr);
        EXPECT_EQ(pclose(p), 0);
        EXPECT_STREQ(line, "ok\n");
    }
    // Six local stores plus two server copies give 8. A missing or extra file changes this count.
    EXPECT_EQ(stores, 8);
    // The skip comes after the loop, so the library checks still count when the program is absent.
    if (!haveProgram) GTEST_SKIP() << "no sqlite3 program; checked through the library only";
}

TEST_F(vdbDemo, ServerAndLinkedFolderAreReached) {
    std::uint32_t toServer = 0, fromServer = 0;
    std::uint16_t build = 0;
    ASSERT_EQ(GetServerLatency("Sales", 0, &toServer, &fromServer, &build), 0);
    // The server reports build 147; the tour output checked in TourShowsEveryStore names the same
    // build.
    EXPECT_EQ(build, 147);
    // "Sales/Acme!!" is a third way of naming the server, next to "Sales!!" and the full "CN="
    // form.
    OpenStore local("names.vdb"), serverCopy("Sales/Acme!!discuss.vdb"), localCopy("discuss.vdb");
    ASSERT_EQ(GetServerBuildOfDatabase(local.handle, &build), 0);
    // A local store has no server, so it reports the client's own build number.
    EXPECT_EQ(build, GetClientBuildNumber());
    DBREPLICAINFO a{}, b{};
    ASSERT_EQ(GetReplicaInfo(serverCopy.handle, &a), 0);
    ASSERT_EQ(GetReplicaInfo(localCopy.handle, &b), 0);
    // Matching replica IDs show the server's copy and the local copy are replicas of one
    // discussion.
    EXPECT_EQ(CompareTimeDates(a.ID, b.ID), 0) << "the server holds a replica of the discussion";

    OpenStore archive("archive/projects2019.vdb");
    char canonical[kMaxPath * 2], expanded[kMaxPath * 2];
    // The expanded path must resolve to the file on disk. lexically_normal on the expected side
    // lets "." or ".." segments in the demo path still compare equal.
    ASSERT_EQ(GetDatabasePathName(archive.handle, canonical, sizeof canonical, expanded, sizeof expanded), 0);
    EXPECT_EQ(fs::path(expanded), (demo_ / "demo" / "archive" / "projects2019.vdb").lexically_normal());
}

TEST_F(vdbDemo, AttachmentsOfEveryHostExtractByteForByte) {
    // Describes each attachment the demo holds, together with the host word and the count of
    // extension bytes its object item must carry.
    struct Expected {
        const char* store;
        const char* name;    // as attached
        const char* source;  // under corvel/demo/files
        std::uint16_t host;
        std::size_t extension;
    };
    const Expected expected[] = {
        {"mail/alee.vdb", "readme.txt", "readme.txt", 0x000, 0},
        {"mail/alee.vdb", "Launch Plan", "LaunchPlan", 0x200, 22},
        {"mail/alee.vdb", "STARTUP.CMD", "STARTUP.CMD", 0x400, 12},
        {"discuss.vdb", "acme-logo.gif", "logo.gif", 0x000, 0},
        {"discuss.vdb", "ticker.jar", "ticker.jar", 0x000, 0},
        {"archive/projects2019.vdb", "minutes-2019.txt", "minutes-2019.txt", 0x000, 0},
    };
    const fs::path out = demo_ / "extracted";
    fs::create_directories(out);
    std::set<std::string> seen;
    for (const char* path : {"mail/alee.vdb", "discuss.vdb", "archive/projects2019.vdb"}) {
        OpenStore db(path);
        ForEachNote(db.handle, 0, [&](const SEARCH_MATCH& m, const ITEM_TABLE*) {
            NOTEHANDLE note = 0;
            ASSERT_EQ(OpenNote(db.handle, m.ID.NoteID, 0, &note), 0);
            ForEachItem(note, [&](const std::string& name, std::uint16_t type, const Bytes& v, BLOCKID item) {
                // Only object items whose first little-endian word, masked to its low 12 bits,
                // equals kObjectFile are attachments. All other items return early.
                if (type != kTypeObject || ((v[0] | (v[1] << 8)) & 0x0FFF) != kObjectFile) return;
                // The name length is the little-endian word at bytes 6–7, and the name itself
                // starts at byte 36.
                std::size_t nameLength = v[6] | (v[7] << 8);
                std::string fileName(v.begin() + 36, v.begin() + 36 + static_cast<long>(nameLength));
                SCOPED_TRACE(std::string(path) + ": " + name + " " + fileName);
                const Expected* e = nullptr;
                for (const Expected& x : expected)
                    if (x.store == std::string(path) && x.name == fileName) e = &x;
                ASSERT_NE(e, nullptr) << "an attachment the demo does not describe";
                // The host word is read from bytes 8–9.
                EXPECT_EQ(v[8] | (v[9] << 8), e->host);
                // The value holds a 36-byte header, then the name, then the extension bytes. For
                // example, "Launch Plan" (11 characters) with 22 extension bytes gives 69 bytes.
                EXPECT_EQ(v.size(), 36 + nameLength + e->extension);
                fs::path target = out / e->source;
                // Each attachment is written under its source file name, so the comparison below
                // can read both files by the same name.
                ASSERT_EQ(ExtractAttachment(note, item, target.c_str(), nullptr), 0);
                EXPECT_EQ(ReadFile(target), ReadFile(kSource / "files" / e->source));
                seen.insert(std::string(path) + ":" + fileName);
            });
            CloseNote(note);
        });
    }
    // `seen` is a set, so this checks that each of the six expected attachments was found at least
    // once.
    EXPECT_EQ(seen.size(), std::size(expected));
}

TEST_F(vdbDemo, AclsCarryEntriesRolesAndHistory) {
    OpenStore db("discuss.vdb");
    MEMHANDLE acl = 0;
    ASSERT_EQ(ReadAcl(db.handle, &acl), 0);
    // Maps each entry's name to its access level and the first byte of its privilege bits.
    std::map<std::string, std::pair<std::uint16_t, int>> entries;  // name -> level, first privilege byte
    EnumAclEntries(
        acl,
        [](void* context, const char* name, std::uint16_t level, const std::uint8_t* privileges,
           std::uint16_t) -> STATUS {
            (*static_cast<std::map<std::string, std::pair<std::uint16_t, int>>*>(context))[name] = {level,
                                                                                                    privileges[0]};
            return 0;
        },
        &entries);
    EXPECT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries["-Default-"].first, 3);
    // Ann Lee's entry must have level 6 and a first privilege byte with bit 5 set and no other
    // bits.
    EXPECT_EQ(entries["CN=Ann Lee/OU=Sales/O=Acme"], std::make_pair(std::uint16_t{6}, 1 << 5));
    char name[32];
    ASSERT_EQ(GetAclPrivilegeName(acl, 5, name, sizeof name), 0);
    EXPECT_STREQ(name, "[Moderator]");
    ASSERT_EQ(GetAclPrivilegeName(acl, 6, name, sizeof name), 0);
    EXPECT_STREQ(name, "[Reviewer]");
    // Only privileges 5 and 6 are named here; asking for 7 must fail with ERR_NO_SUCH_PRIVILEGE
    // rather than return an empty name.
    EXPECT_EQ(GetAclPrivilegeName(acl, 7, name, sizeof name), ERR_NO_SUCH_PRIVILEGE);
    ASSERT_EQ(GetAclAdminServer(acl, name, sizeof name), 0);
    EXPECT_STREQ(name, "CN=Sales/O=Acme");
    MEMHANDLE history = 0;
    std::uint16_t count = 0;
    ASSERT_EQ(GetAclHistory(acl, &history, &count), 0);
    EXPECT_EQ(count, 3);
    FreeMemHandle(history);
    FreeMemHandle(acl);
}

TEST_F(vdbDemo, FormulasDecompileAndWindowTitlesCompute) {
    int formulas = 0;
    for (const char* path : {"names.vdb", "discuss.vdb", "discuss.vdt", "mail.vdt", "mail/alee.vdb",
                             "archive/projects2019.vdb", "Sales!!names.vdb", "Sales!!discuss.vdb"}) {
        OpenStore db(path);
        ForEachNote(db.handle, 0, [&](const SEARCH_MATCH& m, const ITEM_TABLE*) {
            NOTEHANDLE note = 0;
            ASSERT_EQ(OpenNote(db.handle, m.ID.NoteID, 0, &note), 0);
            ForEachItem(note, [&](const std::string& name, std::uint16_t type, const Bytes& code, BLOCKID) {
                if (type != kTypeFormula) return;
                SCOPED_TRACE(std::string(path) + ": " + name);
                ++formulas;
                MEMHANDLE text = 0, again = 0;
                std::uint16_t textLength = 0, length = 0;
                // `code` already lacks the type word, because ForEachItem drops it.
                ASSERT_EQ(DecompileFormula(code.data(), static_cast<std::uint32_t>(code.size()), &text, &textLength),
                          0);
                ASSERT_EQ(CompileFormula(static_cast<const char*>(LockMemHandle(text)), textLength, &again, &length,
                                         nullptr, nullptr, nullptr),
                          0);
                const auto* recompiled = static_cast<const std::uint8_t*>(LockMemHandle(again));
                EXPECT_EQ(Bytes(recompiled, recompiled + length), code);
                UnlockMemHandle(again);
                UnlockMemHandle(text);
                FreeMemHandle(again);
                FreeMemHandle(text);
            });
            CloseNote(note);
        });
    }
    // "At least 30" lets the demo grow without breaking the test, while still catching a search
    // that finds no formulas.
    EXPECT_GE(formulas, 30);

    // A topic's window title, computed by its form's "$WindowTitle".
    OpenStore db("discuss.vdb");
    NOTEID form = 0, topic = 0;
    ASSERT_EQ(FindDesignNoteByName(db.handle, "Topic", kNoteClassForm, &form), 0);
    // Keeps the first document whose Subject starts with "Falcon launch". Design notes with such a
    // subject are skipped by the class check, and `!topic` stops later matches from replacing the
    // first.
    ForEachNote(db.handle, kSearchSummary, [&](const SEARCH_MATCH& m, const ITEM_TABLE* summary) {
        char subject[128] = "";
        if (GetSummaryValueText(summary, "Subject", subject, sizeof subject) &&
            std::string(subject).starts_with("Falcon launch") && m.NoteClass == kNoteClassDocument && !topic)
            topic = m.ID.NoteID;
    });
    NOTEHANDLE formNote = 0, topicNote = 0;
    ASSERT_EQ(OpenNote(db.handle, form, 0, &formNote), 0);
    ASSERT_EQ(OpenNote(db.handle, topic, 0, &topicNote), 0);
    BLOCKID item{}, value{};
    std::uint16_t type = 0;
    std::uint32_t length = 0;
    // 12 is the length of "$WindowTitle", since the name is passed with an explicit length.
    ASSERT_EQ(GetItemInfo(formNote, "$WindowTitle", 12, &item, &type, &value, &length), 0);
    ASSERT_EQ(type, kTypeFormula);
    COMPUTEHANDLE context = 0;
    // The value skips its two-byte type word, so StartFormulaCompute gets the compiled formula
    // alone and a length two bytes shorter.
    const auto* code = static_cast<const std::uint8_t*>(LockMemHandle(value.pool)) + value.block + 2;
    ASSERT_EQ(StartFormulaCompute(0, code, length - 2, &context), 0);
    UnlockMemHandle(value.pool);
    MEMHANDLE result = 0;
    std::uint32_t resultLength = 0;
    // The form's formula runs against the topic document, so it can use the topic's items.
    ASSERT_EQ(ComputeFormula(context, topicNote, &result, &resultLength), 0);
    const auto* title = static_cast<const char*>(LockMemHandle(result));
    // The result also begins with a two-byte type word. The text after it is the subject, " - ",
    // then the author's name.
    EXPECT_EQ(std::string(title + 2, resultLength - 2),
              "Falcon launch: what customers ask first - CN=Ann Lee/OU=Sales/O=Acme");
    UnlockMemHandle(result);
    FreeMemHandle(result);
    StopFormulaCompute(context);
    CloseNote(formNote);
    CloseNote(topicNote);
}

// Each row must be matched by at least one note in discuss.vdb, so the discussion exercises every
// design class the viewer tells apart.
TEST_F(vdbDemo, DiscussionHasEveryDesignClass) {
    // The viewer's design classes: note class and a "$Flags" character; the
    // first matching row wins.
    struct Row {
        std::uint16_t noteClass;
        char flag;
    };
    const Row rows[] = {
        {0x0001, 0},   {0x0002, 0},   {0x0004, 'U'}, {0x0004, 'W'}, {0x0004, '#'}, {0x0004, 'y'}, {0x0004, 'i'},
        {0x0004, '@'}, {0x0004, 0},   {0x0008, 'G'}, {0x0008, 'F'}, {0x0008, 0},   {0x0010, 0},   {0x0020, 0},
        {0x0040, 0},   {0x0080, 0},   {0x0100, 0},   {0x0200, 'X'}, {0x0200, 's'}, {0x0200, 't'}, {0x0200, 'm'},
        {0x0200, 'z'}, {0x0200, 'k'}, {0x0200, 0},   {0x0400, 0},   {0x0800, 0},
    };
    std::set<std::size_t> hit;
    OpenStore db("discuss.vdb");
    ForEachNote(db.handle, kSearchSummary, [&](const SEARCH_MATCH& m, const ITEM_TABLE* summary) {
        char flags[64] = "";
        GetSummaryValueText(summary, "$Flags", flags, sizeof flags);
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            // Only the low 12 bits of the note class are compared. A row with flag 0 accepts any
            // "$Flags", so it catches only notes of its class that no flagged row above it
            // matched.
            if ((m.NoteClass & 0x0FFF) != rows[i].noteClass || (rows[i].flag && !std::strchr(flags, rows[i].flag)))
                continue;
            hit.insert(i);
            break;
        }
    });
    // Because the first match wins, a catch-all row counts as hit only when some note of that
    // class has none of the flags listed before it.
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_TRUE(hit.count(i)) << "no note of class " << rows[i].noteClass << " with flag '" << rows[i].flag << "'";
}

TEST_F(vdbDemo, ProfilesStubsAndReplicationHistory) {
    // Both calls are reached through entry points looked up at run time and cast to their function
    // types.
    auto profiles = reinterpret_cast<ProfileEnumEntry>(LookupEntryPoint(kEntryProfileEnum));
    auto replication = reinterpret_cast<ReplicationHistoryEntry>(LookupEntryPoint(kEntryReplicationHistory));
    struct Expected {
        const char* path;
        std::vector<std::string> profiles;
        int stubs;
        std::uint16_t history;
    };
    // A profile is recorded as "name|user". Database-wide profiles have an empty user after the
    // bar.
    const Expected expected[] = {
        {"mail/alee.vdb", {"CalendarProfile|", "Preferences|CN=Ann Lee/OU=Sales/O=Acme"}, 2, 2},
        {"discuss.vdb", {"Database Profile|", "Interest Profile|CN=Ann Lee/OU=Sales/O=Acme"}, 3, 3},
        {"names.vdb", {}, 1, 0},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.path);
        OpenStore db(e.path);
        std::vector<std::string> seen;
        auto collect = [](DBHANDLE, void* context, const char* name, std::uint16_t nameLength, const char* user,
                          std::uint16_t userLength, NOTEID) -> STATUS {
            static_cast<std::vector<std::string>*>(context)->push_back(std::string(name, nameLength) + "|" +
                                                                       std::string(user, userLength));
            return 0;
        };
        ASSERT_EQ(profiles(db.handle, nullptr, 0, collect, &seen, 0), 0);
        EXPECT_EQ(seen, e.profiles);
        int stubs = 0;
        // kSearchStubs lets deletion stubs into the search, and only matches whose class carries
        // kMatchClassStub are counted.
        ForEachNote(db.handle, kSearchStubs, [&](const SEARCH_MATCH& m, const ITEM_TABLE*) {
            stubs += (m.NoteClass & kMatchClassStub) ? 1 : 0;
        });
        EXPECT_EQ(stubs, e.stubs);
        MEMHANDLE history = 0;
        std::uint16_t count = 0;
        ASSERT_EQ(replication(db.handle, 0, &history, &count), 0);
        EXPECT_EQ(count, e.history);
        // names.vdb expects no history, so the handle may be 0 and is freed only when set.
        if (history) FreeMemHandle(history);
    }
}

TEST_F(vdbDemo, TourShowsEveryStore) {
    // The library is ended before vdb::Run, which is given the same settings.
    TermClientLibrary();
    std::ostringstream out, err;
    EXPECT_EQ(vdb::Run({"tour", "=" + Settings()}, out, err), 0);
    EXPECT_EQ(err.str(), "");
    // The fragments include the discussion's 3 deletion stubs and 7 ACL entries, the same numbers
    // ProfilesStubsAndReplicationHistory and AclsCarryEntriesRolesAndHistory check through the
    // engine.
    for (const char* expected : {"archive/projects2019.vdb  \"Project Archive 2019\"", "mail/alee.vdb  \"Ann Lee\"",
                                 "discuss.vdt  \"Discussion Template\"", "Server CN=Sales/O=Acme (build 147",
                                 "CN=Sales/O=Acme!!names.vdb", "deletion stubs: 3; ACL entries: 7"})
        EXPECT_NE(out.str().find(expected), std::string::npos) << expected << "\n" << out.str();
    // The library is started again so that TearDown ends a running library and its leak report
    // stays meaningful.
    ASSERT_EQ(InitClientLibraryWithSettings(Settings().c_str()), 0);
}

}  // namespace
}  // namespace corvel::testing
