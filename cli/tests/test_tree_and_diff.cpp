// dump --json --tree, diff and check, end to end over stores the test builds
// and over the demo data.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli.h"
#include "corvel/value_builders.h"
#include "corvel/writer.h"

namespace delvane::cli {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The demo data folder, with its own client settings file, under the build directory.
const fs::path kDemo = fs::path(DELVANE_BINARY_DIR) / "demo-data";

struct Result {
    int status;
    std::string out, err;
};

// A note of the test stores: its id and its items (name, text value).
struct TestNote {
    // Written as the note ID, so every replica built from the same TestNote gives the note the
    // same ID.
    corvel::NOTEID id;
    std::vector<std::pair<std::string, std::string>> items;
    // Appended after the text items as given, so values the builders would not make, such as cut
    // ones, can be stored.
    std::vector<corvel::ItemSpec> raw = {};  // values as stored, damaged ones too
};

// Every node object has the documented members and no others; keys are
// hexadecimal; fields with a byte range have both halves of it.
void ExpectTreeShape(const json& node) {
    // Checks this node and then each child recursively; fields are walked with an explicit stack,
    // since a field may hold nested fields of its own.
    ASSERT_TRUE(node.is_object());
    for (const auto& [name, value] : node.items())
        EXPECT_TRUE(name == "type" || name == "label" || name == "key" || name == "fields" || name == "children" ||
                    name == "text" || name == "errors")
            << name;
    ASSERT_TRUE(node["type"].is_string() && node["label"].is_string() && node["key"].is_string()) << node.dump();
    const std::string key = node["key"];
    // Each byte is two uppercase hex digits, so an odd length or a lowercase letter fails; an
    // empty key passes both checks.
    EXPECT_EQ(key.size() % 2, 0u);
    EXPECT_EQ(key.find_first_not_of("0123456789ABCDEF"), std::string::npos) << key;
    ASSERT_TRUE(node["fields"].is_array() && node["children"].is_array()) << node.dump();
    std::vector<const json*> fields;
    for (const json& field : node["fields"]) fields.push_back(&field);
    while (!fields.empty()) {
        const json& field = *fields.back();
        fields.pop_back();
        // A field has both offset and length or neither, never one alone.
        EXPECT_EQ(field.contains("offset"), field.contains("length")) << field.dump();
        if (field.contains("fields"))
            for (const json& nested : field["fields"]) fields.push_back(&nested);
    }
    for (const json& child : node["children"]) ExpectTreeShape(child);
}

// Returns the first field of that name, or null; the pointer refers into `fields` and is valid
// only as long as it.
const json* FieldNamed(const json& fields, const std::string& name) {
    for (const json& field : fields)
        if (field["field"] == name) return &field;
    return nullptr;
}

// A time in April 2026 (UTC), `n` hundredths of a second later.
corvel::TIMEDATE Stamp(std::uint32_t n) { return corvel::TIMEDATE{{0x12345678 + n, 0x000005D0}}; }

class TreeAndDiff : public ::testing::Test {
protected:
    // Same layout as the damaged-store tests: one folder per test, wiped first, with client
    // settings naming the data folder beside it.
    void SetUp() override {
        scratch_ = fs::path(DELVANE_TEST_TMP) /
                   ("tree-diff-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(scratch_);
        fs::create_directories(scratch_ / "data");
        std::ofstream(scratch_ / "client.ini") << "[Corvel]\nDirectory=data\n";
    }

    // Replicas of one database: the same replica id, and notes with the same
    // originator ids and times, so that only what the test changes differs.
    void BuildReplica(const std::string& file, const std::string& title, const std::vector<TestNote>& notes) {
        using namespace corvel;
        DatabaseSpec spec;
        spec.title = title;
        // The same database and replica ids in every store built here make the files replicas of
        // one database.
        spec.databaseId = spec.replicaId = Stamp(1);
        spec.dataModified = spec.nonDataModified = Stamp(2);
        std::unique_ptr<StoreWriter> writer;
        ASSERT_EQ(StoreWriter::Create((scratch_ / "data" / file).string(), spec, true, &writer), 0);
        for (const TestNote& test : notes) {
            NoteSpec note;
            note.id = test.id;
            note.noteClass = kNoteClassDocument;
            // Zeroed first, so members not set below are equal in every replica.
            ORIGINATORID oid{};
            oid.File = Stamp(3);
            // Unique per note yet equal across replicas: note 4 gets Stamp(104) in each store.
            oid.Note = Stamp(100 + test.id);
            oid.Sequence = 1;
            oid.SequenceTime = Stamp(4);
            note.oid = oid;
            // All of a note's times are one stamp, so no time differs between replicas.
            note.modified = note.accessed = note.addedToFile = oid.SequenceTime;
            // Each text pair becomes a summary item with a text value, in the order given.
            for (const auto& [name, text] : test.items) note.items.push_back({name, kItemSummary, MakeTextValue(text)});
            note.items.insert(note.items.end(), test.raw.begin(), test.raw.end());
            ASSERT_EQ(writer->AddNote(note), 0);
        }
        ASSERT_EQ(writer->Commit(), 0);
    }

    Result Run(std::vector<std::string> args, const std::string& clientSettings) {
        // clientSettings is a full path here, so the demo's settings can be given as well as the
        // test stores'.
        args.insert(args.begin() + 1, {"--settings", (scratch_ / "dlvn.ini").string(), "=" + clientSettings});
        std::ostringstream out, err;
        const int status = cli::Run(args, out, err);
        return {status, out.str(), err.str()};
    }
    // Notes of the test stores have no form, so their labels carry their ids.
    Result RunOnStores(std::vector<std::string> args) {
        args.insert(args.begin() + 1, {"--set", "Document Nodes/NoteID=1"});
        return Run(args, (scratch_ / "client.ini").string());
    }

    fs::path scratch_;
};

const TestNote kPlans{4, {{"Subject", "Plans"}, {"Body", "first draft"}}};
const TestNote kMinutes{8, {{"Subject", "Minutes"}}};

TEST_F(TreeAndDiff, JsonTreeNestsEachNodeWithItsKeyFieldsAndChildren) {
    BuildReplica("left.vdb", "Left", {kPlans, kMinutes});
    Result result = RunOnStores(
        {"dump", "--json", "--tree", "--collapsed", "--node", "Local", "--node", "Left", "--node", "Documents"});
    ASSERT_EQ(result.status, kExitOk) << result.err;
    const json tree = json::parse(result.out);
    ExpectTreeShape(tree);
    EXPECT_EQ(tree["label"], "Documents (2)");
    ASSERT_EQ(tree["children"].size(), 2u);
    const json& plans = tree["children"][0];
    EXPECT_EQ(plans["type"], "Documents");
    EXPECT_EQ(plans["label"], "4: Untitled (stored form)");
    // Note id 4 as a 32-bit number stored lowest byte first, each byte as two hex digits.
    EXPECT_EQ(plans["key"], "04000000") << "the note id, as stored";
    EXPECT_EQ(tree["children"][1]["key"], "08000000");
    // The note's own fields stay with it; its items are its children, not
    // fields nested in a group.
    ASSERT_NE(FieldNamed(plans["fields"], "note-id"), nullptr) << plans["fields"].dump();
    EXPECT_EQ(FieldNamed(plans["fields"], "item"), nullptr);
    // Subject, written first, is the third child, after the note information and Body.
    ASSERT_EQ(plans["children"].size(), 3u) << "the note information, Body and Subject";
    const json& subject = plans["children"][2];
    EXPECT_EQ(subject["label"], "Subject");
    const json& item = subject["fields"][0];
    EXPECT_EQ(item["field"], "item");
    const json* type = FieldNamed(item["fields"], "type");
    ASSERT_NE(type, nullptr) << item.dump();
    // The item's bytes: a 2-byte type word at 0, then the text, "Plans" taking 5 bytes from offset
    // 2.
    EXPECT_EQ((*type)["offset"], 0);
    EXPECT_EQ((*type)["length"], 2);
    const json* value = FieldNamed(item["fields"], "value");
    ASSERT_NE(value, nullptr) << item.dump();
    EXPECT_EQ((*value)["value"], "\"Plans\"");
    EXPECT_EQ((*value)["offset"], 2);
    EXPECT_EQ((*value)["length"], 5);

    EXPECT_EQ(RunOnStores({"dump", "--tree", "--node", "Local"}).status, kExitUsage) << "--tree wants --json";
}

TEST_F(TreeAndDiff, JsonTreeOfTheDemoData) {
    Result result = Run({"dump", "--json", "--tree", "--collapsed", "--depth", "2", "--node", "Local", "--node", "mail",
                         "--node", "Ann Lee", "--node", "Documents"},
                        (kDemo / "client.ini").string());
    ASSERT_EQ(result.status, kExitOk) << result.err;
    const json tree = json::parse(result.out);
    ExpectTreeShape(tree);
    // Depth 2 from Documents reaches the notes and their items.
    ASSERT_EQ(tree["children"].size(), 7u) << "Documents (7)";
    std::size_t items = 0;
    for (const json& note : tree["children"]) {
        EXPECT_FALSE(note["key"].get<std::string>().empty()) << note["label"];
        items += note["children"].size();
    }
    // More than seven item children across seven notes shows the second level was walked.
    EXPECT_GT(items, 7u);
}

// Each side has its own document and node path; the right side here is the
// left store's replica with one value changed, one item added and one note
// removed.
TEST_F(TreeAndDiff, DiffListsChangedAddedAndRemovedNodes) {
    BuildReplica("left.vdb", "Left", {kPlans, kMinutes});
    // items[1] is Body, whose text changes; a Status item is added, and kMinutes is left out of
    // the right store.
    TestNote changed = kPlans;
    changed.items[1].second = "second draft";
    changed.items.emplace_back("Status", "open");
    BuildReplica("right.vdb", "Right", {changed});
    // --with ends the left path and starts the right one; both sides are read with the same client
    // settings.
    const std::vector<std::string> sides = {"--node", "Local", "--node", "Left",  "--node", "Documents", "--with",
                                            "--node", "Local", "--node", "Right", "--node", "Documents"};
    std::vector<std::string> args = {"diff", "--json", "--collapsed"};
    args.insert(args.end(), sides.begin(), sides.end());
    Result result = RunOnStores(args);
    ASSERT_EQ(result.status, kExitDifferent) << result.err;
    const json diff = json::parse(result.out);
    EXPECT_EQ(diff["equal"], false);
    // Indexing a missing key makes it null, and push_back turns that into an array, grouping
    // differences by kind.
    json byChange = json::object();
    for (const json& difference : diff["differences"])
        byChange[difference["change"].get<std::string>()].push_back(difference);
    ASSERT_EQ(byChange["removed"].size(), 1u) << result.out;
    // Paths start below the compared Documents nodes, one label per level.
    EXPECT_EQ(byChange["removed"][0]["path"], json({"8: Untitled (stored form)"}));
    ASSERT_EQ(byChange["added"].size(), 1u) << result.out;
    EXPECT_EQ(byChange["added"][0]["path"], json({"4: Untitled (stored form)", "Status"}));
    // The database label differs as well: "Documents (2)" against "(1)".
    bool bodyChanged = false;
    // Other changed entries, such as the Documents label, are skipped; only the Body value is
    // checked.
    for (const json& difference : byChange["changed"]) {
        if (difference["path"] != json({"4: Untitled (stored form)", "Body"})) continue;
        bodyChanged = true;
        // The field name joins the item field and its member with a slash.
        const json* value = FieldNamed(difference["fields"], "item/value");
        ASSERT_NE(value, nullptr) << difference.dump();
        EXPECT_EQ((*value)["left"], "\"first draft\"");
        EXPECT_EQ((*value)["right"], "\"second draft\"");
    }
    EXPECT_TRUE(bodyChanged) << result.out;

    // Removes "--json", the second argument, leaving the text form over the same sides.
    args.erase(args.begin() + 1);  // the text form
    Result text = RunOnStores(args);
    EXPECT_EQ(text.status, kExitDifferent);
    // Text lines start with "-" for removed, "+" for added and "~" for changed, with " > " between
    // levels.
    EXPECT_NE(text.out.find("- 8: Untitled (stored form)\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("+ 4: Untitled (stored form) > Status\n"), std::string::npos) << text.out;
    // The value change must come after the Body heading, indented four spaces, as "left -> right".
    const std::size_t body = text.out.find("~ 4: Untitled (stored form) > Body\n");
    ASSERT_NE(body, std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\n    item/value: \"first draft\" -> \"second draft\"\n", body), std::string::npos)
        << text.out;
}

TEST_F(TreeAndDiff, ANoteComparedWithItselfIsEqual) {
    BuildReplica("left.vdb", "Left", {kPlans, kMinutes});
    BuildReplica("right.vdb", "Right", {kPlans});
    // "4: " is only the start of the note's label and still selects note 4.
    const std::vector<std::string> plans = {"--node", "Local",     "--node", "Left",
                                            "--node", "Documents", "--node", "4: "};
    std::vector<std::string> args = {"diff", "--collapsed"};
    args.insert(args.end(), plans.begin(), plans.end());
    args.push_back("--with");
    args.insert(args.end(), plans.begin(), plans.end());
    Result self = RunOnStores(args);
    EXPECT_EQ(self.status, kExitOk) << self.err;
    EXPECT_EQ(self.out, "");
    // The same note in the other replica: equal too.
    args[args.size() - 5] = "Right";
    Result replica = RunOnStores(args);
    EXPECT_EQ(replica.status, kExitOk) << replica.out << replica.err;
}

// The demo's discussion and its replica on the server: the note both hold
// has another note ID in each, and pairs all the same.
TEST_F(TreeAndDiff, DiffPairsTheSameNoteInTwoReplicasOfTheDemo) {
    // The right side starts at a server and file joined by "!!", then continues by node names.
    Result result =
        Run({"diff", "--collapsed", "--depth", "1", "--node", "Local", "--node", "Acme Discussion", "--node",
             "Documents", "--with", "CN=Sales/O=Acme!!discuss.vdb", "--node", "discuss.vdb", "--node", "Documents"},
            (kDemo / "client.ini").string());
    ASSERT_EQ(result.status, kExitDifferent) << result.err;
    const std::string falcon = "Falcon launch: what customers ask first - CN=Ann Lee/OU=Sales/O=Acme\n";
    // "~" shows the note was paired and compared despite its different note IDs; "+" would mean it
    // was taken as new on the right.
    EXPECT_NE(result.out.find("\n~ " + falcon), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("+ " + falcon), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\n- Osprey retrospective"), std::string::npos) << "only on the local replica";
}

TEST_F(TreeAndDiff, DiffCommandLines) {
    BuildReplica("left.vdb", "Left", {kPlans});
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {{"diff", "--node", "Local"}, kExitUsage, "diff wants --with"},
        {{"dump", "--with", "--node", "Local"}, kExitUsage, "--with belongs to diff"},
        {{"diff", "--node", "Local", "--with", "--json"}, kExitUsage, "--json applies to both sides"},
        {{"diff", "--with", "--with"}, kExitUsage, "applies to both sides"},
        {{"diff", "--node", "Local", "--with", "--node", "Nowhere"}, kExitNotFound, "no node \"Nowhere\""},
        {{"diff", "--select-notes", "", "--with"}, kExitUsage, "diff takes no --select-notes"},
    };
    for (const Case& c : cases) {
        Result result = RunOnStores(c.args);
        // The last argument tells failing rows apart in the report.
        EXPECT_EQ(result.status, c.status) << c.args.back();
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    }
}

// A note with planted damage: a number one byte short, and a text list that
// claims more entries than it holds.
TestNote Damaged() {
    using namespace corvel;
    // A number value one byte short of what MakeNumberValue writes.
    Bytes shortNumber = MakeNumberValue(1.5);
    shortNumber.pop_back();
    Bytes shortList = MakeTextListValue({"one", "two"});
    // The last 2 bytes of the list are cut, so its header promises more than follows.
    shortList.resize(shortList.size() - 2);
    // Id 12 is labelled "c:" under the NoteID setting; Short is a summary item, List has flags 0.
    return {12, {{"Subject", "Broken"}}, {{"Short", kItemSummary, shortNumber}, {"List", 0, shortList}}};
}

TEST_F(TreeAndDiff, CheckListsPlantedDamageWithPathsAndCounts) {
    // The damaged note sits between two sound ones, so the paths must name it alone.
    BuildReplica("damaged.vdb", "Damaged", {kPlans, Damaged(), kMinutes});
    Result result = RunOnStores({"check", "--collapsed", "--node", "Local", "--node", "Damaged"});
    EXPECT_EQ(result.status, kExitDiagnostics) << result.err;
    const std::string note = "Local > Damaged > Documents (3) > c: Untitled (stored form)";
    // Each diagnostic is a line of node path, field path and message; after a blank line each
    // message is counted once, in the order shown.
    EXPECT_EQ(result.out,
              // The test stores have no access control list: an error node.
              "Local > Damaged > Access Control List: No ACL in the database: This information is not recorded "
              "in the database\n" +
                  note + ": summary-items/summary-item/value: *** Length is too short (should be at least 8)\n" +
                  note + " > List: value: *** Item read too much data (2 bytes too many)\n" + note +
                  " > Short: value: *** Item read too much data (1 bytes too many)\n"
                  "\n"
                  "     1  *** Item read too much data (1 bytes too many)\n"
                  "     1  *** Item read too much data (2 bytes too many)\n"
                  "     1  *** Length is too short (should be at least 8)\n"
                  "     1  No ACL in the database: This information is not recorded in the database\n");

    // Without --collapsed the note's items stay closed; its summary speaks.
    result = RunOnStores(
        {"check", "--json", "--node", "Local", "--node", "Damaged", "--node", "Documents", "--node", "c:"});
    // Without --collapsed the items aren't opened, so only the note-level summary diagnostic is
    // reported.
    EXPECT_EQ(result.status, kExitDiagnostics);
    const json expected = json::parse(R"json({"diagnostics": [{"path": ["Local", "Damaged", "Documents (3)",
        "c: Untitled (stored form)"], "field": "summary-items/summary-item/value",
        "message": "*** Length is too short (should be at least 8)"}],
        "counts": [{"message": "*** Length is too short (should be at least 8)", "count": 1}],
        "cancelled": false})json");
    // Parsed JSON is compared, so spacing and layout of the output don't matter.
    EXPECT_EQ(json::parse(result.out), expected);
}

TEST_F(TreeAndDiff, CheckOfSoundDataFindsNothing) {
    BuildReplica("sound.vdb", "Sound", {kPlans, kMinutes});
    Result result = RunOnStores({"check", "--collapsed", "--node", "Local", "--node", "Sound", "--node", "Documents"});
    // Sound data exits with kExitOk and prints neither diagnostics nor counts.
    EXPECT_EQ(result.status, kExitOk) << result.out << result.err;
    EXPECT_EQ(result.out, "");
    result = RunOnStores({"check", "--json", "--node", "Local", "--node", "Sound", "--node", "Documents"});
    // The JSON form still prints the object, with empty lists and cancelled false.
    EXPECT_EQ(json::parse(result.out), json::parse(R"({"diagnostics": [], "counts": [], "cancelled": false})"));
}

}  // namespace
}  // namespace delvane::cli
