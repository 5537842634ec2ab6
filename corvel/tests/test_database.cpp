// Opening databases and directories, path resolution, information calls and
// directory searches.
#include <map>

#include "store_fixture.h"

namespace corvel::testing {
namespace {

using DatabaseTest = StoreTest;

// Fills the spec with distinct values, so each information call in
// InformationCallsReturnWhatWasWritten can be matched to the field it reads.
DatabaseSpec RichSpec() {
    DatabaseSpec s;
    s.title = "Sales Pipeline";
    s.categories = "Sales";
    s.templateName = "";
    s.inheritedTemplate = "StdPipeline";
    s.dbClass = 0xFF0B;
    s.options = 0x8001;
    s.databaseId = Stamp("2024-03-01 09:30:00.00 +01:00");
    s.replicaId = Stamp("2020-01-02 03:04:05.06 +00:00");
    // The combined value is 0x4010, which is what GetReplicaInfo must report.
    s.replicaFlags = 0x4000 | 0x0010;
    s.cutoffInterval = 90;
    s.cutoff = Stamp("2025-01-01 00:00:00.00 +00:00");
    s.majorVersion = 43;
    s.minorVersion = 2;
    s.quotaWarningKb = 1000;
    s.quotaLimitKb = 2000;
    s.maxPasswordAccess = 4;
    s.logged = true;
    s.logId.File = Stamp("2021-05-05");
    s.logExtent = 7;
    s.serverBuild = 150;
    return s;
}

TEST_F(DatabaseTest, InformationCallsReturnWhatWasWritten) {
    DatabaseSpec spec = RichSpec();
    // Two notes with different modification times, so the data and non-data modified times can be
    // told apart. The document's time is expected as the data time and the form's as the non-data
    // time.
    NoteSpec doc = Note(kNoteClassDocument, {Item("Subject", MakeTextValue("x"))});
    doc.modified = Stamp("2025-06-01 12:00");
    NoteSpec form = Note(kNoteClassForm, {Item("$TITLE", MakeTextValue("Main"))});
    form.modified = Stamp("2025-05-01 12:00");
    Build("sales.vdb", spec, {doc, form});
    OpenDb db("sales.vdb");
    ASSERT_EQ(db.status, 0);

    // The info buffer has a fixed size, and each field is picked out of it by index.
    char info[kDbInfoSize];
    ASSERT_EQ(GetDatabaseInfo(db.handle, info), 0);
    char field[128];
    // Index 7 is expected to read as an empty string.
    const std::pair<int, const char*> fields[] = {{kInfoTitle, "Sales Pipeline"},
                                                  {kInfoCategories, "Sales"},
                                                  {kInfoTemplateName, ""},
                                                  {kInfoInheritedTemplate, "StdPipeline"},
                                                  {7, ""}};
    for (auto [index, expected] : fields) {
        // Only the copied field is compared; the return status is not checked.
        GetDatabaseInfoField(info, sizeof info, index, field, sizeof field);
        EXPECT_STREQ(field, expected) << index;
    }

    TIMEDATE id;
    ASSERT_EQ(GetDatabaseId(db.handle, &id), 0);
    // databaseId is optional in the spec, and RichSpec sets it, so it can be dereferenced here.
    EXPECT_EQ(CompareTimeDates(id, *spec.databaseId), 0);
    std::uint16_t cls = 0;
    ASSERT_EQ(GetDatabaseClass(db.handle, &cls), 0);
    EXPECT_EQ(cls, 0xFF0B);
    DBREPLICAINFO replica;
    ASSERT_EQ(GetReplicaInfo(db.handle, &replica), 0);
    EXPECT_EQ(CompareTimeDates(replica.ID, *spec.replicaId), 0);
    EXPECT_EQ(replica.Flags, 0x4010);
    EXPECT_EQ(replica.CutoffInterval, 90);
    std::uint16_t major = 0, minor = 0;
    ASSERT_EQ(VDBDbMajorMinorVersionGet(db.handle, &major, &minor), 0);
    EXPECT_EQ(major, 43);
    EXPECT_EQ(minor, 2);
    TIMEDATE data, nonData;
    ASSERT_EQ(GetDatabaseModifiedTimes(db.handle, &data, &nonData), 0);
    EXPECT_EQ(CompareTimeDates(data, *doc.modified), 0);
    EXPECT_EQ(CompareTimeDates(nonData, *form.modified), 0);
    std::uint32_t options = 0;
    ASSERT_EQ(GetDatabaseOptions(db.handle, &options), 0);
    EXPECT_EQ(options, 0x8001u);
    bool logged = false;
    UNID logId, iid;
    std::uint32_t extent = 0;
    ASSERT_EQ(VDBDbGetLogInfo(db.handle, &logged, &logId, &iid, &extent), 0);
    EXPECT_TRUE(logged);
    EXPECT_EQ(extent, 7u);
    EXPECT_EQ(CompareTimeDates(logId.File, spec.logId.File), 0);
    std::uint16_t build = 0;
    ASSERT_EQ(GetServerBuildOfDatabase(db.handle, &build), 0);
    EXPECT_EQ(build, 150);
    // The maximum password access level is read through an entry point looked up at run time and
    // cast to its function type. It must report the spec's value of 4.
    auto maxAccess = reinterpret_cast<MaxPasswordAccessEntry>(LookupEntryPoint(kEntryMaxPasswordAccess));
    std::uint16_t level = 0;
    ASSERT_EQ(maxAccess(db.handle, &level), 0);
    EXPECT_EQ(level, 4);

    char canonical[256], expanded[512];
    // The canonical name is relative to the data directory. The expanded name is the absolute
    // path, compared after lexical normalisation.
    ASSERT_EQ(GetDatabasePathName(db.handle, canonical, sizeof canonical, expanded, sizeof expanded), 0);
    EXPECT_STREQ(canonical, "sales.vdb");
    EXPECT_EQ(std::string(expanded), (dataDir() / "sales.vdb").lexically_normal().string());
    // Four bytes cannot hold "sales.vdb" and its terminator, so the call must report
    // ERR_BUFFER_TOO_SMALL. A null expanded buffer of size 0 is accepted alongside.
    EXPECT_EQ(GetDatabasePathName(db.handle, canonical, 4, nullptr, 0), ERR_BUFFER_TOO_SMALL);
    DBQUOTAINFO quota;
    // The quota is looked up by path, not by handle.
    ASSERT_EQ(VDBDbQuotaGet(canonical, &quota), 0);
    EXPECT_EQ(quota.WarningThreshold, 1000u);
    EXPECT_EQ(quota.SizeLimit, 2000u);
    // The current size is in kilobytes, rounded up. For example, a file of 1025 bytes counts as 2.
    EXPECT_EQ(quota.CurrentDbSize, (std::filesystem::file_size(expanded) + 1023) / 1024);
    std::uint32_t allocated = 0, free = 0;
    ASSERT_EQ(VDBDbSpaceUsage(db.handle, &allocated, &free), 0);
    // Allocated space is the file size in bytes, and free space can never exceed it.
    EXPECT_EQ(allocated, std::filesystem::file_size(expanded));
    EXPECT_LE(free, allocated);
}

TEST_F(DatabaseTest, DefaultsOfAPlainStore) {
    DatabaseSpec spec;
    // Clearing the optional options field makes GetDatabaseOptions report ERR_NOT_AVAILABLE rather
    // than a value.
    spec.options.reset();
    Build("plain.vdb", spec, {});
    OpenDb db("plain.vdb");
    ASSERT_EQ(db.status, 0);
    std::uint32_t options = 0;
    EXPECT_EQ(GetDatabaseOptions(db.handle, &options), ERR_NOT_AVAILABLE);
    TIMEDATE id, data, nonData;
    DBREPLICAINFO replica;
    // Without explicit values, the replica ID equals the database ID, and the data modified time
    // equals that same stamp.
    ASSERT_EQ(GetDatabaseId(db.handle, &id), 0);
    ASSERT_EQ(GetReplicaInfo(db.handle, &replica), 0);
    EXPECT_EQ(CompareTimeDates(id, replica.ID), 0);
    ASSERT_EQ(GetDatabaseModifiedTimes(db.handle, &data, &nonData), 0);
    EXPECT_EQ(CompareTimeDates(data, id), 0);
    std::uint16_t build = 0;
    ASSERT_EQ(GetServerBuildOfDatabase(db.handle, &build), 0);
    // A store written without a server build reports the client's build number.
    EXPECT_EQ(build, GetClientBuildNumber());
}

TEST_F(DatabaseTest, PathsResolveAgainstDataDirectoryAndServers) {
    // Stores are placed in the data directory, in the server's directory and in an unrelated
    // directory that can only be reached through a link.
    Build("mail/ann.vdb", {}, {});
    Build("ledger.vdb", {}, {}, nullptr, serverDir());
    std::filesystem::create_directories(root_ / "elsewhere");
    Build("far.vdb", {}, {}, nullptr, root_ / "elsewhere");
    // The temporary stream is closed at the end of this statement, so the link file is complete
    // before any open. Its first line names the linked directory.
    std::ofstream(dataDir() / "linked.dir") << (root_ / "elsewhere").string() << "\nCN=Ann Lee/O=Acme\n";
    struct Case {
        std::string path;
        STATUS status;
    };
    // Separators may be back- or forward slashes, repeated, or start with "./". Absolute paths
    // inside the data directory are accepted. A server may be named in full, abbreviated or in any
    // case. Leaving the tree, an empty server, two "!!" separators or an over-long name are each
    // refused with their own status.
    const Case cases[] = {
        {"mail/ann.vdb", 0},
        {"mail\\ann.vdb", 0},
        {"./mail//ann.vdb", 0},
        {(dataDir() / "mail/ann.vdb").string(), 0},
        {"CN=Sales/O=Acme!!ledger.vdb", 0},
        {"sales!!ledger.vdb", 0},  // abbreviated, any case
        {"Sales/Acme!!ledger.vdb", 0},
        {"linked/far.vdb", 0},
        {"Nobody!!ledger.vdb", ERR_UNKNOWN_SERVER},
        {"mail/missing.vdb", ERR_NO_SUCH_FILE},
        {"../escape.vdb", ERR_BAD_NETWORK_PATH},
        {"Sales!!../data/mail/ann.vdb", ERR_BAD_NETWORK_PATH},
        {"!!x.vdb", ERR_BAD_NETWORK_PATH},
        {"a!!b!!c", ERR_BAD_NETWORK_PATH},
        {std::string(300, 'a') + ".vdb", ERR_PATH_TOO_LONG},
    };
    for (const auto& c : cases) {
        // A handle is non-zero exactly when opening succeeds.
        OpenDb db(c.path);
        EXPECT_EQ(db.status, c.status) << c.path;
        EXPECT_EQ(db.handle != 0, c.status == 0) << c.path;
    }
    // Directories open too, and database calls refuse them.
    for (const char* dir : {"", "mail", "Sales!!", "linked"}) {
        // The data directory itself (the empty path), a server root and a link all open as
        // directories. Database calls on those handles return ERR_IS_DIRECTORY.
        OpenDb db(dir);
        ASSERT_EQ(db.status, 0) << dir;
        TIMEDATE id;
        EXPECT_EQ(GetDatabaseId(db.handle, &id), ERR_IS_DIRECTORY) << dir;
    }
    // Closing an unknown handle fails, and so does closing the same handle a second time.
    EXPECT_EQ(CloseDatabase(12345), ERR_INVALID_HANDLE);
    DBHANDLE h = 0;
    ASSERT_EQ(OpenDatabase("mail/ann.vdb", &h), 0);
    EXPECT_EQ(CloseDatabase(h), 0);
    EXPECT_EQ(CloseDatabase(h), ERR_INVALID_HANDLE);
}

TEST_F(DatabaseTest, ReadingNeverChangesTheFile) {
    Build("keep.vdb", RichSpec(), {Note(kNoteClassDocument, {Item("A", MakeTextValue("b"))})});
    auto file = dataDir() / "keep.vdb";
    // The write time and the full bytes are captured before any read, for comparison afterwards.
    auto before = std::filesystem::last_write_time(file);
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from parsing as a function declaration.
    std::string bytesBefore((std::istreambuf_iterator<char>(in)), {});
    {
        OpenDb db("keep.vdb");
        ASSERT_EQ(db.status, 0);
        // A summary search over all note classes, with a callback that accepts every match,
        // followed by opening note 4. Both are read-only operations that must leave the file
        // untouched.
        auto callback = [](void*, const SEARCH_MATCH*, const ITEM_TABLE*) -> STATUS { return 0; };
        ASSERT_EQ(VDBSearch(db.handle, 0, nullptr, kSearchSummary, kNoteClassAll, nullptr, callback, nullptr, nullptr),
                  0);
        NOTEHANDLE note = 0;
        ASSERT_EQ(OpenNote(db.handle, 4, 0, &note), 0);
        CloseNote(note);
    }
    std::ifstream again(file, std::ios::binary);
    std::string bytesAfter((std::istreambuf_iterator<char>(again)), {});
    EXPECT_EQ(bytesBefore, bytesAfter);
    EXPECT_EQ(before, std::filesystem::last_write_time(file));
    // No journal or other side file appears beside it.
    std::size_t files = 0;
    // directory_iterator does not recurse, so this counts only the data directory itself, where
    // keep.vdb must be the only file.
    for (const auto& e : std::filesystem::directory_iterator(dataDir())) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
}

// Collects directory matches as name -> summary values in text form.
struct Listing {
    // Keyed by each match's $Path, then by item name. The $Modified and $Length items are recorded
    // only as their type codes.
    std::map<std::string, std::map<std::string, std::string>> entries;
    // Called once per directory match. Every match must have bit 1 of MatchFlags set. An item
    // missing from the summary is left out of the map instead of being stored as empty.
    static STATUS Callback(void* context, const SEARCH_MATCH* match, const ITEM_TABLE* summary) {
        auto* self = static_cast<Listing*>(context);
        EXPECT_EQ(match->MatchFlags & 1, 1);
        char path[256], value[256];
        EXPECT_TRUE(GetSummaryValueText(summary, "$Path", path, sizeof path));
        auto& values = self->entries[path];
        for (const char* name : {"$Type", "$Info", "$TITLE", "$Properties"})
            if (GetSummaryValueText(summary, name, value, sizeof value)) values[name] = value;
        std::uint16_t type = 0, length = 0;
        const std::uint8_t* v = nullptr;
        if (FindSummaryValue(summary, "$Modified", &type, &v, &length)) values["modified-type"] = std::to_string(type);
        if (FindSummaryValue(summary, "$Length", &type, &v, &length)) values["length-type"] = std::to_string(type);
        return 0;
    }
};

TEST_F(DatabaseTest, DirectorySearchListsDatabasesTemplatesAndDirectories) {
    DatabaseSpec mail;
    mail.title = "Ann's Mail";
    mail.inheritedTemplate = "StdMail";
    Build("mail/ann.vdb", mail, {});
    DatabaseSpec tmpl;
    tmpl.title = "Mail Template";
    tmpl.templateName = "StdMail";
    Build("mail/mail.vdt", tmpl, {});
    Build("top.vdb", {}, {});
    // Files that are not stores: notes.txt and .hidden.vdb are expected to be left out of
    // listings. broken.vdb is listed as "Unreadable" without $Info. The link file points at "mail"
    // by a relative path.
    std::ofstream(dataDir() / "notes.txt") << "not a store";
    std::ofstream(dataDir() / "broken.vdb") << "not a store either";
    std::ofstream(dataDir() / ".hidden.vdb") << "hidden";
    std::ofstream(dataDir() / "linked.dir") << "mail\n";
    // Opens the path as a directory and runs a search of kind 6 with the given class mask,
    // returning the collected entries.
    auto search = [](const std::string& path, std::uint16_t cls) {
        Listing listing;
        OpenDb dir(path);
        EXPECT_EQ(dir.status, 0);
        EXPECT_EQ(VDBSearch(dir.handle, 0, nullptr, 6, cls, nullptr, &Listing::Callback, &listing, nullptr), 0);
        return listing.entries;
    };
    // Exactly four entries appear: mail, linked, top.vdb and broken.vdb. The search does not
    // descend into subdirectories.
    auto top = search("", 0xC004);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top["mail"]["$Type"], "$DIR");
    EXPECT_EQ(top["linked"]["$Type"], "$DIR");
    EXPECT_EQ(top["linked"]["$Properties"], "Link");
    EXPECT_EQ(top["top.vdb"]["$Type"], "$NOTEFILE");
    EXPECT_EQ(top["top.vdb"]["modified-type"], std::to_string(kTypeTime));
    EXPECT_EQ(top["top.vdb"]["length-type"], std::to_string(kTypeNumber));
    EXPECT_EQ(top["broken.vdb"]["$Properties"], "Unreadable");
    EXPECT_EQ(top["broken.vdb"].count("$Info"), 0u);
    // With the same mask, the mail directory lists ann.vdb under its path from the data directory,
    // but not the template. $Info has four newline-separated parts: the title first, the inherited
    // template last and two empty parts between. $TITLE is the file name, not the database title.
    auto mailDbs = search("mail", 0xC004);
    ASSERT_EQ(mailDbs.size(), 1u);
    EXPECT_EQ(mailDbs["mail/ann.vdb"]["$Info"], "Ann's Mail\n\n\nStdMail");
    EXPECT_EQ(mailDbs["mail/ann.vdb"]["$TITLE"], "ann.vdb");
    // Searching with kFileTemplates instead returns only the template, marked "Template".
    auto templates = search("mail", kFileTemplates);
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates["mail/mail.vdt"]["$Properties"], "Template");
    // A linked directory lists its target's files under its own path.
    auto linked = search("linked", 0xC004);
    // Only ann.vdb appears, because the template is excluded by the mask.
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked.count("linked/ann.vdb"), 1u);
    OpenDb viaLink("linked/ann.vdb");
    EXPECT_EQ(viaLink.status, 0);
    // A server's directory is searched the same way.
    Build("ledger.vdb", {}, {}, nullptr, serverDir());
    auto server = search("Sales!!", 0xC004);
    EXPECT_EQ(server.count("ledger.vdb"), 1u);
}

// A directory search of kind 6 on a database handle gives ERR_NOT_A_DIRECTORY. A note search of
// kind 3 on a directory handle gives ERR_IS_DIRECTORY. A null callback gives ERR_BAD_ARGUMENT, and
// an unknown handle gives ERR_INVALID_HANDLE.
TEST_F(DatabaseTest, SearchKindMustMatchHandle) {
    Build("a.vdb", {}, {});
    OpenDb db("a.vdb");
    OpenDb dir("");
    auto callback = [](void*, const SEARCH_MATCH*, const ITEM_TABLE*) -> STATUS { return 0; };
    EXPECT_EQ(VDBSearch(db.handle, 0, nullptr, 6, 0xC004, nullptr, callback, nullptr, nullptr), ERR_NOT_A_DIRECTORY);
    EXPECT_EQ(VDBSearch(dir.handle, 0, nullptr, 3, 1, nullptr, callback, nullptr, nullptr), ERR_IS_DIRECTORY);
    EXPECT_EQ(VDBSearch(db.handle, 0, nullptr, 3, 1, nullptr, nullptr, nullptr, nullptr), ERR_BAD_ARGUMENT);
    EXPECT_EQ(VDBSearch(999, 0, nullptr, 3, 1, nullptr, callback, nullptr, nullptr), ERR_INVALID_HANDLE);
}

}  // namespace
}  // namespace corvel::testing
