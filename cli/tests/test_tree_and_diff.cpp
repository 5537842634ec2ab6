// dump --json --tree, end to end over stores the test builds and
// over the demo data.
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

const fs::path kDemo = fs::path(DELVANE_BINARY_DIR) / "demo-data";

struct Result {
    int status;
    std::string out, err;
};

// A note of the test stores: its id and its items (name, text value).
struct TestNote {
    corvel::NOTEID id;
    std::vector<std::pair<std::string, std::string>> items;
};

// Every node object has the documented members and no others; keys are
// hexadecimal; fields with a byte range have both halves of it.
void ExpectTreeShape(const json& node) {
    ASSERT_TRUE(node.is_object());
    for (const auto& [name, value] : node.items())
        EXPECT_TRUE(name == "type" || name == "label" || name == "key" || name == "fields" || name == "children" ||
                    name == "text" || name == "errors")
            << name;
    ASSERT_TRUE(node["type"].is_string() && node["label"].is_string() && node["key"].is_string()) << node.dump();
    const std::string key = node["key"];
    EXPECT_EQ(key.size() % 2, 0u);
    EXPECT_EQ(key.find_first_not_of("0123456789ABCDEF"), std::string::npos) << key;
    ASSERT_TRUE(node["fields"].is_array() && node["children"].is_array()) << node.dump();
    std::vector<const json*> fields;
    for (const json& field : node["fields"]) fields.push_back(&field);
    while (!fields.empty()) {
        const json& field = *fields.back();
        fields.pop_back();
        EXPECT_EQ(field.contains("offset"), field.contains("length")) << field.dump();
        if (field.contains("fields"))
            for (const json& nested : field["fields"]) fields.push_back(&nested);
    }
    for (const json& child : node["children"]) ExpectTreeShape(child);
}

const json* FieldNamed(const json& fields, const std::string& name) {
    for (const json& field : fields)
        if (field["field"] == name) return &field;
    return nullptr;
}

// A time of the demo's, `n` hundredths of a second later.
corvel::TIMEDATE Stamp(std::uint32_t n) { return corvel::TIMEDATE{{0x0036D2A1 + n, 0x85257A3C}}; }

class TreeAndDiff : public ::testing::Test {
protected:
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
        spec.databaseId = spec.replicaId = Stamp(1);
        spec.dataModified = spec.nonDataModified = Stamp(2);
        std::unique_ptr<StoreWriter> writer;
        ASSERT_EQ(StoreWriter::Create((scratch_ / "data" / file).string(), spec, true, &writer), 0);
        for (const TestNote& test : notes) {
            NoteSpec note;
            note.id = test.id;
            note.noteClass = kNoteClassDocument;
            ORIGINATORID oid{};
            oid.File = Stamp(3);
            oid.Note = Stamp(100 + test.id);
            oid.Sequence = 1;
            oid.SequenceTime = Stamp(4);
            note.oid = oid;
            note.modified = note.accessed = note.addedToFile = oid.SequenceTime;
            for (const auto& [name, text] : test.items) note.items.push_back({name, kItemSummary, MakeTextValue(text)});
            ASSERT_EQ(writer->AddNote(note), 0);
        }
        ASSERT_EQ(writer->Commit(), 0);
    }

    Result Run(std::vector<std::string> args, const std::string& clientSettings) {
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
    EXPECT_EQ(plans["key"], "04000000") << "the note id, as stored";
    EXPECT_EQ(tree["children"][1]["key"], "08000000");
    // The note's own fields stay with it; its items are its children, not
    // fields nested in a group.
    ASSERT_NE(FieldNamed(plans["fields"], "note-id"), nullptr) << plans["fields"].dump();
    EXPECT_EQ(FieldNamed(plans["fields"], "item"), nullptr);
    ASSERT_EQ(plans["children"].size(), 3u) << "the note information, Body and Subject";
    const json& subject = plans["children"][2];
    EXPECT_EQ(subject["label"], "Subject");
    const json& item = subject["fields"][0];
    EXPECT_EQ(item["field"], "item");
    const json* type = FieldNamed(item["fields"], "type");
    ASSERT_NE(type, nullptr) << item.dump();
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
    ASSERT_EQ(tree["children"].size(), 7u) << "Documents (7)";
    std::size_t items = 0;
    for (const json& note : tree["children"]) {
        EXPECT_FALSE(note["key"].get<std::string>().empty()) << note["label"];
        items += note["children"].size();
    }
    EXPECT_GT(items, 7u);
}

}  // namespace
}  // namespace delvane::cli
