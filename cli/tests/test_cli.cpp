// delvane-cli end to end over the demo data the build generates.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "cli/cli.h"

namespace delvane::cli {
namespace {

namespace fs = std::filesystem;

// The demo documents the build generates, under the build directory; every run's settings point at
// its client.ini.
const fs::path kDemo = fs::path(DELVANE_BINARY_DIR) / "demo-data";

// The exit status of one cli::Run together with everything it wrote to standard output and
// standard error.
struct Result {
    int status;
    std::string out, err;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a scratch directory named after itself. It is wiped and recreated so that
        // files from an earlier run cannot change the result.
        scratch_ = fs::path(DELVANE_TEST_TMP) /
                   ("cli-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
        // The settings file is only named here; it is created by the program or by a test that
        // writes it first.
        settings_ = (scratch_ / "dlvn.ini").string();
    }
    // Runs with the demo's client settings and a settings file of the test's own.
    Result Run(std::vector<std::string> args) {
        // After the command, and after find's text.
        args.insert(args.begin() + (args[0] == "find" ? 2 : 1),
                    {"--settings", settings_, "=" + (kDemo / "client.ini").string()});
        // The inserted "=" word is the positional client-settings argument, as the missing.ini
        // case below shows. Both streams are captured in memory so the tests never start a
        // process.
        std::ostringstream out, err;
        int status = cli::Run(args, out, err);
        return {status, out.str(), err.str()};
    }
    // Per-test directory for the settings file and extracted files.
    fs::path scratch_;
    // A settings file of the test's own, so settings a run might write never reach another test.
    std::string settings_;
};

TEST_F(CliTest, DumpsChosenNodes) {
    // Each --node picks one child by label, one level further down. The expected text embeds the
    // demo's local data directory, so it depends on kDemo.
    Result info = Run({"dump", "--node", "Local", "--node", "Machine Information"});
    ASSERT_EQ(info.status, kExitOk) << info.err;
    EXPECT_EQ(info.out, "\n(server-information \n    (build-version 166)    ; Release 5.x\n    (data-directory \"" +
                            (kDemo / "local").string() + "\"))\n");

    Result history = Run({"dump", "--node", "Local", "--node", "Acme Disc", "--node", "Database Information", "--node",
                          "Replication History"});
    ASSERT_EQ(history.status, kExitOk) << history.err;
    const std::string historyStart =
        "\n(replication-history     ; 3 entries\n"
        "    (entry     ; #0\n"
        "        (replication-time <2026-01-12 08:00:02.00 +01:00>)    ; 040005CF:E0516688\n"
        "        (access-level Manager)\n"
        "        (access-flags Server)\n"
        "        (direction Receive)\n"
        "        (server-file \"CN=Sales/O=Acme!!discuss.vdb\"))\n"
        "    (entry     ; #1\n"
        "        (replication-time <2026-01-12 08:00:05.00 +01:00>)    ; 040005CF:E05167B4\n"
        "        (acc";
    // Only the beginning of the history is compared; the text stops in the middle of the second
    // entry's lines.
    EXPECT_EQ(history.out.substr(0, historyStart.size()), historyStart);

    // A note found by the start of its label, with its note information.
    Result note = Run({"dump", "--node", "Local", "--node", "Acme Disc", "--node", "Documents", "--node", "Osprey"});
    ASSERT_EQ(note.status, kExitOk) << note.err;
    const std::string noteStart =
        "\n(note Document \"Osprey retrospective - CN=Chen Wei/OU=Research/O=Acme\")\n(note-id 0x94)\n"
        "(class Document)\n(giid ";
    EXPECT_EQ(note.out.substr(0, noteStart.size()), noteStart);
    // The note information is searched anywhere in the output, not at a fixed position.
    EXPECT_NE(note.out.find("UNID is 040005CE811EC800080005CF7640B000"), std::string::npos);
}

TEST_F(CliTest, CollapsedDataAndDepth) {
    // Without --collapsed the Documents node is not expanded, so its notes never appear. With
    // --collapsed and --depth 1, exactly one level of children is expanded and dumped.
    Result shallow = Run({"dump", "--node", "Local", "--node", "Acme Disc", "--node", "Documents"});
    Result deep =
        Run({"dump", "--node", "Local", "--node", "Acme Disc", "--node", "Documents", "--collapsed", "--depth", "1"});
    ASSERT_EQ(deep.status, kExitOk) << deep.err;
    EXPECT_EQ(shallow.out.find("(note "), std::string::npos);  // not expanded without --collapsed
    EXPECT_NE(deep.out.find("(note Document \"Osprey retrospective"), std::string::npos);
    EXPECT_EQ(deep.out.find("(item "), std::string::npos);  // the notes' items are one level deeper
    // Walking down to the note itself puts its items one level below, where --depth 1 reaches
    // them.
    Result items = Run({"dump", "--node", "Local", "--node", "Acme Disc", "--node", "Documents", "--node", "Osprey",
                        "--collapsed", "--depth", "1"});
    EXPECT_NE(items.out.find("(item \"Subject\""), std::string::npos);
}

// The demo form's body holds a table, a picture, buttons in hotspots, an
// action bar, an action and an event: every record decodes whole, and the
// nested actions of the hotspot and the event are among its children, as
// action records.
TEST_F(CliTest, FormRecordsDecodeWhole) {
    // Depth 2 is needed because the nested action records sit below the hotspot and event records.
    Result body = Run({"dump", "--node", "Local", "--node", "Acme Disc", "--node", "Design Elements", "--node",
                       "*Main Topic", "--node", "$Body", "--collapsed", "--depth", "2"});
    ASSERT_EQ(body.status, kExitOk) << body.err;
    // "Action)" keeps its closing parenthesis so that "(record-type ActionBar" cannot satisfy it.
    for (const char* type :
         {"TableBegin", "TableCell", "TableEnd", "Graphic", "BitmapHeader", "ColorTable", "BitmapSegment",
          "HotspotBegin", "Button", "HotspotEnd", "ActionBar", "Action)", "Event"}) {
        EXPECT_NE(body.out.find(std::string("(record-type ") + type), std::string::npos) << type;
    }
    // With neither marker present, no record left bytes over and no "***" warning, like the
    // truncation warning in the last test, was written.
    EXPECT_EQ(body.out.find("remaining-data"), std::string::npos);
    EXPECT_EQ(body.out.find("***"), std::string::npos);
    std::size_t nested = 0;
    // Each search restarts one character after the previous hit, so every occurrence is counted
    // once; exactly two are expected.
    for (std::size_t at = body.out.find("(record-type Delete)"); at != std::string::npos;
         at = body.out.find("(record-type Delete)", at + 1)) {
        ++nested;
    }
    EXPECT_EQ(nested, 2u);
}

// The demo form with a layout region, fields of every kind, links and
// embedded objects: every record decodes whole.
TEST_F(CliTest, FormFieldsLinksAndObjectsDecodeWhole) {
    Result body = Run({"dump", "--node", "Local", "--node", "Acme Disc", "--node", "Design Elements", "--node",
                       "Customer Card", "--node", "$Body", "--collapsed", "--depth", "1"});
    ASSERT_EQ(body.status, kExitOk) << body.err;
    // "Layout)" and "Field)" keep the parenthesis so that LayoutText, ExtField and the like cannot
    // stand in for them.
    for (const char* type :
         {"Document",    "Layout)",     "LayoutText", "LayoutField", "LayoutGraphic", "LayoutButton", "LayoutEnd",
          "Field)",      "FieldPre36",  "ExtField",   "Ext2Field",   "DecsField",     "Keyword",      "Link2",
          "LinkExport2", "StorageLink", "DDEBegin",   "DDEEnd",      "OleBegin",      "OleRtMarker",  "OleEnd",
          "OleObjInfo",  "KSObject",    "65458",      "65459"}) {
        EXPECT_NE(body.out.find(std::string("(record-type ") + type), std::string::npos) << type;
    }
    EXPECT_EQ(body.out.find("***"), std::string::npos);
    EXPECT_EQ(body.out.find("remaining-data"), std::string::npos);
}

// The demo navigator and agents: their layout, dataset, query and action
// records and their schedules decode whole.
TEST_F(CliTest, NavigatorAndAgentRecordsDecodeWhole) {
    struct Case {
        const char* note;
        std::vector<const char*> shown;
    };
    // Each design note is paired with fragments its dump must contain. Some, such as "(points ",
    // are field names rather than record types.
    const Case cases[] = {
        {"Main Navigator",
         {"(record-type ViewMapDataset)", "(record-type VmHeader)", "(record-type VmRect)", "(record-type VmPolygon)",
          "(record-type VmTextBox", "(record-type VmAction2)", "(points "}},
        {"Archive Old Topics",
         {"(record-type ByDate)", "(record-type ByFormula)", "(record-type ByForm)", "(assist-field ",
          "(record-type ModifyField)", "(record-type MoveToFolder)", "(assist-struct "}},
        {"Mark Urgent",
         {"(record-type TextTerm)", "(record-type UsesForm)", "(record-type Formula)", "(record-type SendMail)",
          "(record-type RunAgent)", "(trigger-type Manual)"}},
    };
    for (const Case& c : cases) {
        // No --depth is given here, so --collapsed expands the note without the depth limit the
        // other tests set.
        Result note = Run({"dump", "--node", "Local", "--node", "Acme Disc", "--node", "Design Elements", "--node",
                           c.note, "--collapsed"});
        ASSERT_EQ(note.status, kExitOk) << c.note << note.err;
        for (const char* part : c.shown) EXPECT_NE(note.out.find(part), std::string::npos) << c.note << ": " << part;
        EXPECT_EQ(note.out.find("remaining-data"), std::string::npos) << c.note;
        EXPECT_EQ(note.out.find("***"), std::string::npos) << c.note;
    }
}

TEST_F(CliTest, FindPrintsEachHitsPathAndTheTotal) {
    const std::vector<std::string> documents = {"--node", "Local",   "--node", "mail",
                                                "--node", "Ann Lee", "--node", "Documents"};
    // --collapsed lets find descend into nodes that are not expanded yet, down to the rich-text
    // records.
    std::vector<std::string> args = {"find", "kick-off", "--collapsed"};
    args.insert(args.end(), documents.begin(), documents.end());
    Result found = Run(args);
    ASSERT_EQ(found.status, kExitOk) << found.err;
    // A hit line is the labels from the top joined by " > ", a tab, and the number of occurrences
    // in that node.
    const std::string note = "Local > mail > Ann Lee > Documents (7) > Kick-off: agenda and launch plan";
    // The first line after the walk must be the note itself with 2 hits. The search for the
    // newline starts past the note's length so that it lands at the end of that line.
    EXPECT_EQ(found.out.substr(0, found.out.find('\n', note.size()) + 1), note + "\t2\n");
    EXPECT_NE(found.out.find(note + " > Subject\t1\n"), std::string::npos) << found.out;
    // The rich-text body is searched down to its text records.
    EXPECT_NE(found.out.find(note + " > Body > \"attached are the agenda of the kick-off"), std::string::npos);
    // The last line always gives the total; here 8 occurrences in all.
    EXPECT_TRUE(found.out.ends_with("\nFound 8 occurrences of 'kick-off'\n")) << found.out;

    // With --match-case the capitalised text matches nothing. The run ends with kExitNoHits but
    // still prints a total of 0.
    args[1] = "KICK-OFF";
    args.push_back("--match-case");
    Result none = Run(args);
    EXPECT_EQ(none.status, kExitNoHits);
    EXPECT_EQ(none.out, "Found 0 occurrences of 'KICK-OFF'\n");

    // The last argument is "--match-case", so it is replaced by --json and the text restored. The
    // JSON gives the same total and the same first hit, with its path as an array of labels.
    args.back() = "--json";
    args[1] = "kick-off";
    Result json = Run(args);
    ASSERT_EQ(json.status, kExitOk) << json.err;
    const nlohmann::json parsed = nlohmann::json::parse(json.out);
    EXPECT_EQ(parsed["total"], 8);
    EXPECT_EQ(parsed["results"][0]["hits"], 2);
    EXPECT_EQ(parsed["results"][0]["path"].back(), "Kick-off: agenda and launch plan");
}

TEST_F(CliTest, HiddenTypesAreLeftOutOfWalksAndSearches) {
    const std::vector<std::string> design = {"--collapsed", "--depth",         "1",      "--node",         "Local",
                                             "--node",      "Acme Discussion", "--node", "Design Elements"};
    // The search text comes right after "find", then the filter options, then the walk down to the
    // design elements.
    const auto find = [&](std::vector<std::string> filter) {
        std::vector<std::string> args = {"find", "Main Topic"};
        args.insert(args.end(), filter.begin(), filter.end());
        args.insert(args.end(), design.begin(), design.end());
        return Run(args);
    };
    Result shown = find({});
    ASSERT_EQ(shown.status, kExitOk) << shown.err;
    // Without a filter the form is among the hits; its label is shown with the "|" part as stored.
    EXPECT_NE(shown.out.find("> *Main Topic|Topic\t"), std::string::npos) << shown.out;
    // "f" hides the forms, "v" the views: the form is not searched.
    for (const std::vector<std::string>& filter :
         {std::vector<std::string>{"--hide", "fv"}, std::vector<std::string>{"--hide", "fv", "--placeholders"}}) {
        // With or without --placeholders, the hidden form is neither searched nor replaced by text
        // mentioning "Hidden".
        Result hidden = find(filter);
        EXPECT_EQ(hidden.out.find("> *Main Topic|Topic"), std::string::npos) << hidden.out;
        EXPECT_EQ(hidden.out.find("Hidden"), std::string::npos) << "placeholders describe nothing";
    }
    // Each letter of --hide must name a type; "#" names none and ends the run with a usage error.
    Result unknown = find({"--hide", "f#"});
    EXPECT_EQ(unknown.status, kExitUsage);
    EXPECT_NE(unknown.err.find("\"#\" is none"), std::string::npos);

    // Hiding "I" removes the items from the walk, so the last --node finds no "Subject" child.
    Result walk = Run({"dump", "--hide", "I", "--node", "Local", "--node", "mail", "--node", "Ann Lee", "--node",
                       "Documents", "--node", "Kick-off", "--node", "Subject"});
    EXPECT_EQ(walk.status, kExitNotFound) << "items are hidden";
}

TEST_F(CliTest, JsonHasTheSameFields) {
    // The JSON mirrors the dump's nesting: each group has a "fields" array. Values are strings
    // ("166"), and the dump's "; ..." remarks go into "comments".
    Result json = Run({"dump", "--json", "--node", "Local", "--node", "Machine Information"});
    ASSERT_EQ(json.status, kExitOk) << json.err;
    auto doc = nlohmann::json::parse(json.out);
    const auto& group = doc["fields"][0];
    EXPECT_EQ(group["field"], "server-information");
    EXPECT_EQ(group["fields"][0]["field"], "build-version");
    EXPECT_EQ(group["fields"][0]["value"], "166");
    EXPECT_EQ(group["fields"][0]["comments"][0], "Release 5.x");
}

// Fields read from an item's bytes say where they lie in the stored value
// (type word at 0); the others have no range, and the dump shows none.
TEST_F(CliTest, JsonGivesTheBytesOfItemFields) {
    // With item values in the labels, the attachment's label, with its two spaces around the dash,
    // tells it apart from the note's other attachments. --depth 0 dumps that item alone.
    const std::vector<std::string> attachment = {"--set",   "Document Nodes/IncludeItemValue=1",
                                                 "--node",  "Local",
                                                 "--node",  "mail",
                                                 "--node",  "Ann Lee",
                                                 "--node",  "Documents",
                                                 "--node",  "Kick-off",
                                                 "--node",  "$FILE  -  readme",
                                                 "--depth", "0"};
    std::vector<std::string> args = {"dump", "--json"};
    args.insert(args.end(), attachment.begin(), attachment.end());
    Result json = Run(args);
    ASSERT_EQ(json.status, kExitOk) << json.err;
    const auto doc = nlohmann::json::parse(json.out);
    // The first top-level field is the item's group, and its own fields are searched below.
    const auto& item = doc["fields"][0]["fields"];
    // Returns the first field with that name, or an empty JSON value when there is none.
    auto field = [](const nlohmann::json& fields, const char* name) {
        for (const auto& f : fields) {
            if (f["field"] == name) return f;
        }
        return nlohmann::json();
    };
    struct Case {
        nlohmann::json field;
        int offset;
        int length;
    };
    const nlohmann::json descriptor = field(item, "object-descriptor");
    const nlohmann::json file = field(item, "file-object");
    // Offsets count from the type word at 0. The descriptor spans bytes 2 to 8 and its rrv (4, 4)
    // lies inside it; file-name's length of 10 is the ten characters of readme.txt.
    const Case cases[] = {
        {field(item, "type"), 0, 2},
        {descriptor, 2, 6},
        {field(descriptor["fields"], "rrv"), 4, 4},
        {field(file["fields"], "file-name"), 38, 10},
        {field(file["fields"], "size"), 18, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.field["offset"], c.offset) << c.field.dump();
        EXPECT_EQ(c.field["length"], c.length) << c.field.dump();
    }
    EXPECT_EQ(field(file["fields"], "file-name")["value"], "\"readme.txt\"");
    // The name does not come from the value's bytes, and the file-object group has no range of its
    // own, so neither carries an offset.
    EXPECT_FALSE(field(item, "name").contains("offset"));
    EXPECT_FALSE(file.contains("offset"));

    // Removing "--json" at index 1 gives the text dump of the same item, which shows no byte
    // ranges.
    args.erase(args.begin() + 1);  // the dump of the same item
    Result dump = Run(args);
    ASSERT_EQ(dump.status, kExitOk) << dump.err;
    EXPECT_NE(dump.out.find("\n        (file-name \"readme.txt\")\n"), std::string::npos) << dump.out;
    EXPECT_EQ(dump.out.find("offset"), std::string::npos);
}

TEST_F(CliTest, NewDocumentAndPaths) {
    // "Servers" is a top-level node; with --depth 1 its servers are listed.
    Result roots = Run({"dump", "--node", "Servers", "--collapsed", "--depth", "1"});
    ASSERT_EQ(roots.status, kExitOk) << roots.err;
    EXPECT_NE(roots.out.find("(server \"Sales/Acme\")"), std::string::npos);
    // A positional PATH replaces --node: a server name followed by "!!" reaches that server.
    Result server = Run({"dump", "Sales!!", "--collapsed", "--depth", "1"});
    ASSERT_EQ(server.status, kExitOk) << server.err;
    EXPECT_NE(server.out.find("(build-version 147)"), std::string::npos);
    // A file path alone is not opened: the heading shows the path and the title stays empty.
    Result database = Run({"dump", "mail/alee.vdb"});
    ASSERT_EQ(database.status, kExitOk) << database.err;
    // The title is known once opened; the heading names the file until then.
    EXPECT_EQ(database.out, "\n(database \"mail/alee.vdb\")\n(title \"\")\n(path \"mail/alee.vdb\")\n");
    Result opened = Run({"dump", "mail/alee.vdb", "--collapsed", "--depth", "1"});
    // 28 is exactly the length of the expected text, so the comparison ends at the title line's
    // keyword. Once opened, the heading uses the database's title.
    EXPECT_EQ(opened.out.substr(0, 28), "\n(database \"Ann Lee\")\n(title");
    Result broken = Run({"dump", "a!!b!!c"});
    ASSERT_EQ(broken.status, kExitOk) << broken.err;
    // A path that cannot be parsed still ends with kExitOk; the error appears as a text field in
    // the dump.
    EXPECT_NE(broken.out.find("(text \"Couldn't parse a!!b!!c: Invalid network path\")"), std::string::npos);
}

TEST_F(CliTest, SelectNotesAddsASelector) {
    Result selected = Run({"dump", "--node", "Local", "--node", "Acme Disc", "--select-notes", "Status = \"Closed\"",
                           "--collapsed", "--depth", "1"});
    ASSERT_EQ(selected.status, kExitOk) << selected.err;
    // The selector's dump shows its formula, and only notes matching it appear below.
    EXPECT_NE(selected.out.find("(formula {Status = \"Closed\"})"), std::string::npos);
    EXPECT_NE(selected.out.find("(note Document \"Osprey retrospective"), std::string::npos);
    EXPECT_EQ(selected.out.find("Falcon launch"), std::string::npos);
    Result limited = Run({"dump", "--node", "Local", "--node", "Acme Disc", "--select-notes", "", "--kinds",
                          "documents,design", "--limit", "3", "--collapsed", "--depth", "1"});
    ASSERT_EQ(limited.status, kExitOk) << limited.err;
    EXPECT_NE(limited.out.find("(limit 3)"), std::string::npos);
    std::size_t notes = 0;
    for (std::size_t at = limited.out.find("\n(note "); at != std::string::npos;
         at = limited.out.find("\n(note ", at + 1))
        ++notes;
    EXPECT_EQ(notes, 3u);
}

TEST_F(CliTest, ExtractsAnAttachmentByteForByte) {
    auto target = scratch_ / "out.txt";
    // Item labels with values tell the three attachments of the note apart.
    Result extract = Run({"extract", "--set", "Document Nodes/IncludeItemValue=1", "--node", "Local", "--node", "mail",
                          "--node", "Ann Lee", "--node", "Documents", "--node", "Kick-off", "--node",
                          "$FILE  -  readme", "--to", target.string()});
    ASSERT_EQ(extract.status, kExitOk) << extract.err;
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    EXPECT_EQ(read(target), read(fs::path(DELVANE_SOURCE_DIR) / "corvel/demo/files/readme.txt"));
    // "Machine" reaches a node that has no enabled Extract File command, so the run fails with
    // kExitFailed and the message from ExtractAttachmentOf.
    Result wrong = Run({"extract", "--node", "Local", "--node", "Machine", "--to", target.string()});
    EXPECT_EQ(wrong.status, kExitFailed);
    EXPECT_NE(wrong.err.find("is not a file attachment item"), std::string::npos);
}

TEST_F(CliTest, FailuresGiveOneLineAndAStatus) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{"dump", "--node", "Nowhere"},
         kExitNotFound,
         "no node \"Nowhere\"; the nodes at this level are:\n  Recently Velled"},
        {{"dump", "--node", "Local", "--node", "A"}, kExitNotFound, "more than one node starts with \"A\""},
        {{"dump", "--depth", "x"}, kExitUsage, "--depth wants a number"},
        {{"dump", "--bogus"}, kExitUsage, "unknown option --bogus"},
        {{"dump", "--set", "nokey"}, kExitUsage, "--set wants SECTION/KEY=VALUE"},
        {{"dump", "one", "two"}, kExitUsage, "only one PATH"},
        {{"extract", "--node", "Local"}, kExitUsage, "extract wants --to FILE"},
        {{"dump", "--node", "Local", "--select-notes", "x"}, kExitFailed, "needs a database node"},
        {{"dump", "--node", "Local", "--node", "Acme Disc", "--select-notes", "(("}, kExitFailed, "Formula"},
        {{"dump", "--node", "Local", "--node", "Acme Disc", "--select-notes", "", "--since", "3 weeks"},
         kExitFailed,
         "Invalid time interval"},
        {{"dump", "--node", "Local", "--node", "Acme Disc", "--select-notes", "", "--since", ""},
         kExitUsage,
         "--since wants a date or a duration, not an empty duration"},
        {{"dump", "--force"}, kExitUsage, "--to and --force belong to extract"},
    };
    // Only part of each message is required, and c.args.back() names the failing case.
    for (const Case& c : cases) {
        Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    std::ostringstream out, err;
    // cli::Run is called directly so that no --settings is inserted. A missing client settings
    // file fails start-up with the file's path in the message.
    EXPECT_EQ(cli::Run({"dump", "=" + (scratch_ / "missing.ini").string()}, out, err), kExitFailed);
    EXPECT_NE(err.str().find("Couldn't initialize Corvel with the client settings " +
                             (scratch_ / "missing.ini").string() + ": File does not exist"),
              std::string::npos)
        << err.str();
    // A directory where the settings file should be also makes the run fail.
    fs::create_directories(scratch_ / "folder.ini");
    EXPECT_EQ(cli::Run({"dump", "--settings", (scratch_ / "folder.ini").string()}, out, err), kExitFailed);
    // An empty command line is a usage error.
    EXPECT_EQ(cli::Run({}, out, err), kExitUsage);
}

TEST_F(CliTest, HeadlessRunsChangeNoSettingsAndNoStore) {
    // HiddenTypes=k in the run's settings hides the server information in the dump.
    std::ofstream(settings_) << "[Delvane]\nHiddenTypes=k\n";
    auto store = kDemo / "local" / "discuss.vdb";
    auto storeTime = fs::last_write_time(store);
    Result r = Run({"dump", "--node", "Local", "--node", "Acme Disc", "--collapsed", "--depth", "2"});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out.find("(server-information"), std::string::npos);  // hidden by the settings
    std::ifstream in(settings_);
    // After the run the settings file holds exactly what was written, and the store's modification
    // time has not moved.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "[Delvane]\nHiddenTypes=k\n");
    EXPECT_EQ(fs::last_write_time(store), storeTime);
    // --set wins for the run only.
    Result shown = Run({"dump", "--set", "Delvane/HiddenTypes=", "--node", "Local", "--collapsed", "--depth", "1"});
    EXPECT_NE(shown.out.find("(server-information"), std::string::npos);
}

TEST_F(CliTest, RichTextItemsExpandIntoTheirRecords) {
    Result body = Run({"dump", "--node", "Local", "--node", "Acme Disc", "--node", "Documents", "--node", "Formatting",
                       "--node", "Body", "--collapsed", "--depth", "1"});
    ASSERT_EQ(body.status, kExitOk) << body.err;
    // The fragments pin record numbers, offsets and lengths. The last one is a record whose stated
    // length overruns its data: the "***" warning is printed and the text is still shown,
    // truncated.
    for (const char* expected : {
             "    (cd-record \n"
             "        (record-type FontTable)    ; record #0, offset 0x2\n"
             "        (length 74)\n"
             "        (fonts 2)\n",
             "        (record-type PabHide)    ; record #5, offset 0x1b6\n"
             "        (length 35)\n"
             "        (pab-id 1)\n"
             "        (formula {Status = \"Closed\"}))\n",
             "        (record-type Text)    ; record #9, offset 0x1e6\n"
             "        (length 25)\n",
             "        (text \"Falcon, formatted\"))\n",
             "            ; *** Record wants too much data (29 bytes too many) - truncated\n"
             "        (text \"Page footer\")))\n",
         }) {
        EXPECT_NE(body.out.find(expected), std::string::npos) << expected << "\nin\n" << body.out;
    }
}

}  // namespace
}  // namespace delvane::cli
