// Damaged stores, looping folders, odd settings and attachments that disagree
// with themselves, end to end: each case makes its damaged input, and the
// run ends with the damage said in place of the value, never shown as data.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

#include "cli/cli.h"
#include "corvel/corvel.h"
#include "corvel/writer.h"

namespace delvane::cli {
namespace {

namespace fs = std::filesystem;

// The exit status of one command-line run, with everything it wrote to its output and error
// streams.
struct Result {
    int status;
    std::string out, err;
};

// Binary mode keeps every byte as stored, so the pristine copy read here can be written back over
// a damaged store unchanged.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The dump cuts long quoted texts into pieces on lines of their own; this
// joins them again.
std::string Unwrapped(const std::string& dump) {
    // A cut is a quote followed at once by a newline, then spaces, then another quote; both quotes
    // and the whitespace are dropped. For `"ab"`, newline, four spaces, `"cd"`: the loop reaches
    // the closing quote of `"ab"`, finds the next non-space at the opening quote of `"cd"`, jumps
    // there, and the loop's own step skips it, giving `"abcd"`. A tab or any other character
    // before the next quote leaves the text as it is.
    std::string joined;
    for (std::size_t i = 0; i < dump.size(); ++i) {
        if (dump[i] == '"' && i + 1 < dump.size() && dump[i + 1] == '\n') {
            const std::size_t next = dump.find_first_not_of(' ', i + 2);
            if (next != std::string::npos && dump[next] == '"') {
                i = next;
                continue;
            }
        }
        joined += dump[i];
    }
    return joined;
}

// Runs SQL on a store as another program would.
void Execute(const fs::path& store, const char* sql) {
    // The store is opened with SQLite itself rather than through the store library, so the damage
    // is written past every check the library makes. A failed open ends only this helper, since
    // ASSERT returns from the function it is in.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    // The engine's message is printed on failure, showing why a statement did not apply.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Each test gets a scratch folder of its own, holding a client settings file and the data folder
// that file names.
class DamagedStores : public ::testing::Test {
protected:
    // The folder is named after the running test and wiped first, so files left by an earlier run
    // or another test can't reach this one.
    void SetUp() override {
        scratch_ = fs::path(DELVANE_TEST_TMP) /
                   ("damaged-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(scratch_);
        fs::create_directories(data());
        // The data directory is given as a relative name; the settings test expects such a name to
        // be resolved against the settings file's folder.
        std::ofstream(scratch_ / "client.ini") << "[Corvel]\nDirectory=data\n";
    }
    // A case that stops before the loop's own cleanup may still hold the lock; closing it here
    // releases the file.
    void TearDown() override {
        if (held_) sqlite3_close(held_);
    }

    fs::path data() const { return scratch_ / "data"; }

    // "Small Store": one document with a summary item and an attachment whose
    // descriptor gives `describedSize` (its own size by default), an ACL
    // entry, a replication record.
    void BuildSmallStore(std::optional<std::uint32_t> describedSize = std::nullopt) {
        using namespace corvel;
        DatabaseSpec spec;
        spec.title = "Small Store";
        std::unique_ptr<StoreWriter> writer;
        ASSERT_EQ(StoreWriter::Create((data() / "small.vdb").string(), spec, true, &writer), 0);
        FileAttachmentSpec file;
        file.fileName = "notes.txt";
        file.data = Bytes(100, 'n');
        ItemSpec attachment;
        // The writer fills `attachment` with the item that refers to the stored file; its value
        // bytes are patched below before the note is added.
        ASSERT_EQ(writer->AddFileAttachment(file, &attachment), 0);
        // The value starts with a 2-byte type word, so the descriptor's size word at 16 lies at
        // value bytes 18 to 21, lowest byte first: 5000, which is 0x1388, becomes 0x88, 0x13,
        // 0x00, 0x00. at() throws rather than write past a value shorter than 22 bytes.
        if (describedSize)  // the size is the 32-bit word at 16 of the descriptor, after the type word
            for (int i = 0; i < 4; ++i)
                attachment.value.at(18 + i) = static_cast<std::uint8_t>(*describedSize >> (8 * i));
        NoteSpec note;
        note.noteClass = kNoteClassDocument;
        note.items = {ItemSpec{"Subject", kItemSummary, MakeTextValue("Plans")}, attachment};
        ASSERT_EQ(writer->AddNote(note), 0);
        AclSpec acl;
        acl.entries.push_back(AclEntrySpec{"Ann Lee", 6, 0, {}});
        ASSERT_EQ(writer->SetAcl(acl), 0);
        ReplicationRecordSpec record;
        record.direction = 1;
        record.serverFile = "Sales!!small.vdb";
        ASSERT_EQ(writer->AddReplicationRecord(record), 0);
        // Each writer step returns 0 on success; any other value fails the test at once, before a
        // half-built store is used.
        ASSERT_EQ(writer->Commit(), 0);
    }

    // The fixture's own settings file and the client settings file, marked by a leading "=", go
    // straight after the verb: {"dump", "--node", "Local"} becomes {"dump", "--settings",
    // ".../dlvn.ini", "=.../client.ini", "--node", "Local"}. args must hold at least the verb.
    Result Run(std::vector<std::string> args, const std::string& clientSettings = "client.ini") {
        args.insert(args.begin() + 1,
                    {"--settings", (scratch_ / "dlvn.ini").string(), "=" + (scratch_ / clientSettings).string()});
        // Output is caught in string streams, not on the process's standard output, which the
        // extract test captures separately.
        std::ostringstream out, err;
        const int status = cli::Run(args, out, err);
        return {status, out.str(), err.str()};
    }

    fs::path scratch_;
    sqlite3* held_ = nullptr;  // a connection kept open while a case runs
};

// A table of damage: each row damages a fresh copy of the small store, then
// dumps a node and finds the damage said in place, while the rest still shows.
TEST_F(DamagedStores, DamageIsSaidInPlaceAndTheRestStillShows) {
    // One row: a name for the trace, a step that damages the store file, the node path to dump,
    // the expected exit status and the texts to find.
    struct Case {
        const char* damage;
        // The second argument is the fixture's held_, so a row can keep a connection open after
        // its step returns.
        std::function<void(const fs::path& store, sqlite3** held)> apply;
        std::vector<std::string> nodes;
        int status;
        std::vector<std::string> shown;  // all of these appear, in the output or on standard error
    };
    // Turns SQL text into a damage step; the statements are string literals, so the captured
    // pointer stays valid for the whole test.
    auto sql = [](const char* statements) {
        return [statements](const fs::path& store, sqlite3**) { Execute(store, statements); };
    };
    const std::vector<std::string> info = {"--node", "Local", "--node", "Small", "--node", "Database Information"};
    // Works on a copy of the base path, so info stays unchanged for the other rows.
    auto below = [](std::vector<std::string> nodes, std::initializer_list<std::string> more) {
        nodes.insert(nodes.end(), more);
        return nodes;
    };
    // Rows that damage one value expect success, with the error shown in place of that field and
    // the next field still shown; rows that leave the file unopenable expect failure.
    const Case cases[] = {
        {"a creation class of text",
         sql("UPDATE store SET db_class = 'NoteFile'"),
         info,
         kExitOk,
         {"(creation-class *Unable to get database class: Database is damaged*)", "(database-id "}},
        {"replica flags as a real number",
         sql("UPDATE store SET replica_flags = 1.5"),
         info,
         kExitOk,
         {"(error *Unable to get replica info: Database is damaged*)", "(version "}},
        {"a major version out of range",
         sql("UPDATE store SET major_version = 70000"),
         info,
         kExitOk,
         {"(version *Couldn't call VDBDbMajorMinorVersionGet: Database is damaged*)", "(replica-info "}},
        {"an item value of text",
         sql("UPDATE items SET value = 'text'"),
         {"--node", "Local", "--node", "Small", "--node", "Documents", "--collapsed", "--depth", "1"},
         kExitOk,
         {"Couldn't search for notes: Note data is damaged"}},
        {"an access level of text",
         sql("UPDATE acl_entries SET access_level = 'Manager'"),
         {"--node", "Local", "--node", "Small", "--node", "Access Control List", "--collapsed", "--depth", "1"},
         kExitOk,
         {"Unable to read the ACL: Access control list is damaged"}},
        {"a replication direction of text",
         sql("UPDATE replication_history SET direction = 'Send'"),
         below(info, {"--node", "Replication History"}),
         kExitOk,
         {"(summary *Couldn't get replication history: Database is damaged*)"}},
        {"an empty title",
         sql("UPDATE store SET title = ''"),
         {"--node", "Local", "--collapsed", "--depth", "1"},
         kExitOk,
         {"\n    (database \"small.vdb\")\n"}},
        {"a truncated file",
         [](const fs::path& store, sqlite3**) { fs::resize_file(store, 2048); },
         {"--node", "Local", "--node", "small.vdb"},
         kExitFailed,
         {"\n(database \"small.vdb\")\n", "Couldn't open database: Database is damaged"}},
        {"a dropped table",
         sql("DROP TABLE acl"),
         {"--node", "Local", "--node", "small.vdb"},
         kExitFailed,
         {"Couldn't open database: Database is damaged"}},
        {"a lock held by another program",
         [](const fs::path& store, sqlite3** held) {
             // The connection is left in held_, and its exclusive transaction keeps the file
             // locked until the loop closes it.
             ASSERT_EQ(sqlite3_open(store.c_str(), held), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(*held, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
         },
         {"--node", "Local", "--node", "small.vdb"},
         kExitFailed,
         {"Couldn't open database: Database is locked by another program"}},
        {"write-ahead log mode",
         sql("PRAGMA journal_mode = WAL"),
         {"--node", "Local", "--node", "small.vdb"},
         kExitFailed,
         {"Couldn't open database: Database is in write-ahead log journal mode"}},
        {"a leftover journal",
         [](const fs::path& store, sqlite3**) {
             // The work is done on a copy so that SQLite names its journal after the copy; those
             // files are then put in place under the store's name.
             fs::copy_file(store, store.string() + ".busy");
             sqlite3* busy = nullptr;
             ASSERT_EQ(sqlite3_open((store.string() + ".busy").c_str(), &busy), SQLITE_OK);
             // A one-page cache makes SQLite write changed pages into the database file before any
             // commit, while the rollback journal keeps the old ones; growing every object to
             // 200000 bytes makes many pages change. The return values are not checked.
             sqlite3_exec(busy, "PRAGMA cache_size = 1; BEGIN; UPDATE notes SET sequence = sequence + 1;", nullptr,
                          nullptr, nullptr);
             sqlite3_exec(busy, "UPDATE objects SET data = zeroblob(200000)", nullptr, nullptr, nullptr);
             // The half-changed copy replaces the store, and its journal is placed beside it under
             // the name SQLite looks for, before the rollback below deletes the journal, so the
             // store looks like one left by an unfinished change.
             fs::copy_file(store.string() + ".busy", store, fs::copy_options::overwrite_existing);
             fs::copy_file(store.string() + ".busy-journal", store.string() + "-journal");
             sqlite3_exec(busy, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(busy);
             fs::remove(store.string() + ".busy");
         },
         {"--node", "Local", "--node", "small.vdb"},
         kExitFailed,
         {"Couldn't open database: Database has a leftover journal of an unfinished change"}},
    };
    // The store is built once and its bytes kept, so each row starts from the same file.
    BuildSmallStore();
    const std::string pristine = ReadFile(data() / "small.vdb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        // Emptying the data folder clears journals and other files that an earlier row left beside
        // the store.
        for (const auto& entry : fs::directory_iterator(data())) fs::remove(entry.path());
        std::ofstream(data() / "small.vdb", std::ios::binary) << pristine;
        c.apply(data() / "small.vdb", &held_);
        std::vector<std::string> args{"dump"};
        args.insert(args.end(), c.nodes.begin(), c.nodes.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // A text may be in either stream, so both are searched joined.
        for (const std::string& text : c.shown)
            EXPECT_NE((r.out + r.err).find(text), std::string::npos) << text << "\n" << r.out << r.err;
        // Released after the run so the next row finds no lock.
        if (held_) sqlite3_close(held_);
        held_ = nullptr;
    }
}

// A folder that leads back up the tree is shown with a message instead of
// being walked for ever; a path too long for the engine is said to be so
// rather than cut to its parent's.
TEST_F(DamagedStores, WalksOfTheWholeTreeEnd) {
    BuildSmallStore();
    // A file ending in .dir whose content is "."; the expected message shows it is listed as a
    // folder named loop that leads back up.
    std::ofstream(data() / "loop.dir") << ".\n";
    // A symbolic link from the data folder to itself, the second way to loop.
    fs::create_directory_symlink(".", data() / "self");
    fs::path deep = data();
    // Six nested folders with 50-letter names, a to f, add over 300 characters to the data
    // folder's path, which the expected message says is too long.
    for (int level = 0; level < 6; ++level) deep /= std::string(50, static_cast<char>('a' + level));
    fs::create_directories(deep);
    const Result r = Run({"dump", "--node", "Local", "--collapsed"});
    EXPECT_EQ(r.status, kExitOk) << r.err;
    // A bound on the output size shows the walk ended instead of going round a loop.
    EXPECT_LT(r.out.size(), 100000u);
    for (const char* text : {"(text \"Unable to open directory loop: Directory leads back to a folder above it\")",
                             "(text \"Unable to open directory self: Directory leads back to a folder above it\")",
                             ": Path name is too long\")"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    // The store appears once below Local, never again below a loop.
    const std::string heading = "(database \"Small Store\")";
    ASSERT_NE(r.out.find(heading), std::string::npos);
    EXPECT_EQ(r.out.find(heading), r.out.rfind(heading));
}

// Client settings that give no data directory are refused with the file and
// the key; unusable servers are warned of; local places are directories.
TEST_F(DamagedStores, SettingsThatGiveNoPlaceAreRefused) {
    struct Case {
        const char* settings;
        std::vector<std::string> args;
        int status;
        std::string said;
    };
    // Every row rewrites this one file, so the expected messages can name it in full.
    const std::string file = (scratch_ / "odd.ini").string();
    const Case cases[] = {
        {"[Corvel]\n",
         {"dump"},
         kExitFailed,
         "Couldn't initialize Corvel with the client settings " + file +
             ": The client settings give no data directory (key \"Directory\" in section [Corvel])"},
        {"\x7f"
         "ELF\x02\x01\x01\0\0\0",
         {"dump"},
         kExitFailed,
         "The client settings give no data directory"},
        {"[Corvel]\nDirectory=nowhere\n",
         {"dump", "--node", "Local", "--collapsed", "--depth", "1"},
         kExitOk,
         "Unable to open the data directory " + (scratch_ / "nowhere").string() +
             " given by the client setting Directory: File does not exist"},
        {"[Corvel]\nDirectory=data\n[Server A]\nName=CN=Sales/O=Acme\nDirectory=data\n"
         "[Server B]\nName=CN=Sales/O=Acme\nDirectory=data\n[Server C]\nName=\nDirectory=data\n",
         {"dump", "--node", "Servers", "--collapsed", "--depth", "1"},
         kExitOk,
         "Warning: " + file +
             ": [Server B] names the server CN=Sales/O=Acme of [Server A] again and is left out\n"
             "Warning: " +
             file + ": [Server C] has no Name= and is left out\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Truncation keeps part of a longer earlier row from staying behind a shorter one.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.settings;
        const Result r = Run(c.args, "odd.ini");
        EXPECT_EQ(r.status, c.status) << r.err;
        // Long messages in dump output are split into quoted pieces, so they are joined before the
        // search.
        EXPECT_NE(Unwrapped(r.out + r.err).find(c.said), std::string::npos) << r.out << r.err;
    }
    fs::create_directories(scratch_ / "folder.ini");
    std::ostringstream out, err;
    // Called without the fixture's Run, so the folder is the only settings path given and no
    // client settings follow.
    EXPECT_EQ(cli::Run({"dump", "--settings", (scratch_ / "folder.ini").string()}, out, err), kExitFailed);
    EXPECT_NE(err.str().find("folder.ini: Is a directory"), std::string::npos) << err.str();
}

// Standard output as the target, and an attachment whose descriptor and
// object disagree on its size: refused unless forced.
TEST_F(DamagedStores, ExtractWritesThroughAndRefusesDisagreeingSizes) {
    // The descriptor claims 5000 bytes while the stored object holds the 100 bytes written.
    BuildSmallStore(5000);
    const std::vector<std::string> walk = {"extract",   "--node", "Local",    "--node", "Small", "--node",
                                           "Documents", "--node", "Untitled", "--node", "$FILE"};
    // Each call copies the path and appends its own options, so the refused, forced and piped runs
    // share the walk.
    auto extract = [&](std::initializer_list<std::string> more) {
        std::vector<std::string> args = walk;
        args.insert(args.end(), more);
        return Run(args);
    };
    const fs::path target = scratch_ / "notes.txt";
    const Result refused = extract({"--to", target.string()});
    EXPECT_EQ(refused.status, kExitFailed);
    EXPECT_NE(refused.err.find("gives a file size of 5000 bytes, but its object holds 100 bytes"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("delvane-cli: nothing was extracted (--force extracts it all the same)"),
              std::string::npos)
        << refused.err;
    // A refused extract leaves no partial file behind.
    EXPECT_FALSE(fs::exists(target));
    const Result forced = extract({"--to", target.string(), "--force"});
    EXPECT_EQ(forced.status, kExitOk) << forced.err;
    // Forcing writes what the object holds, 100 bytes, not the 5000 the descriptor claims.
    EXPECT_EQ(ReadFile(target), std::string(100, 'n'));

    // "-" is the standard output, which gets the attachment and nothing else.
    const fs::path captured = scratch_ / "stdout";
    // File descriptor 1 is pointed at this file for one run and then restored, so what the command
    // writes to standard output can be read back.
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    // Pending stdio output is flushed before the switch so none of it lands in the file, and again
    // after the run so the command's buffered bytes reach the file, not the restored output.
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(file, STDOUT_FILENO);
    const Result piped = extract({"--to", "-", "--force"});
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(file);
    EXPECT_EQ(piped.status, kExitOk) << piped.err;
    // The output stream given to the command stays empty: the attachment goes to standard output
    // alone.
    EXPECT_EQ(piped.out, "");
    EXPECT_EQ(ReadFile(captured), std::string(100, 'n'));
}

}  // namespace
}  // namespace delvane::cli
