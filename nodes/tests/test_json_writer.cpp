// The JSON form of descriptions: fields nested as in the dump, comments,
// errors and list items apart.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "corvel/writer.h"
#include "nodes/json_writer.h"

namespace delvane {
namespace {

using nlohmann::json;

// One entry of each kind is written, then the parsed JSON is checked. A string value keeps its
// quotes, and a group holds a nested "fields" array instead of a "value". A comment lands on the
// field written just before it, and an error field carries its text under "error". Text written
// with WriteText goes to a top-level "text" array instead of "fields".
TEST(JsonWriter, FieldsNestCommentsErrorsAndLists) {
    CInfoOptions options;
    CJsonWriter writer(&options);
    writer.BeginOutput();
    writer.AddStringField("title", "Acme");
    writer.BeginField("group");
    writer.AddUnsignedField("count", 5);
    writer.Comment("%d things", 5);
    writer.EndField();
    writer.AddErrorTextField("note-info", kStrNoNoteInfo);
    corvel::Bytes list = corvel::MakeTextListValue({"a", "bc"});
    // The cursor starts two bytes into the list value and covers the rest of it; the test expects
    // exactly the two texts back, each quoted, as "items".
    ByteCursor entries(list.data() + 2, list.size() - 2);
    writer.AddTextListField("tags", entries);
    writer.WriteText("*** Cancelled ***");
    writer.EndLine();
    writer.EndOutput();

    json doc = json::parse(writer.Text());
    const json& fields = doc["fields"];
    // Four entries: title, group, note-info and tags. The comment sits inside count, and the
    // cancelled text is outside "fields".
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0]["field"], "title");
    EXPECT_EQ(fields[0]["value"], "\"Acme\"");
    EXPECT_EQ(fields[1]["field"], "group");
    EXPECT_FALSE(fields[1].contains("value"));
    EXPECT_EQ(fields[1]["fields"][0]["field"], "count");
    EXPECT_EQ(fields[1]["fields"][0]["value"], "5");
    EXPECT_EQ(fields[1]["fields"][0]["comments"][0], "5 things");
    EXPECT_EQ(fields[2]["field"], "note-info");
    // Only a substring is checked, so the error entry may carry more than this message.
    EXPECT_NE(fields[2]["error"].get<std::string>().find("Unable to get note info"), std::string::npos);
    EXPECT_EQ(fields[3]["items"], json::array({"\"a\"", "\"bc\""}));
    EXPECT_EQ(doc["text"][0], "*** Cancelled ***");
}

// A range goes with the next field written; a field left out drops it, so
// that it never lands on a field it does not belong to.
TEST(JsonWriter, ByteRangesGoWithTheirFieldOnly) {
    CInfoOptions options;
    options.showEmptyStrings = 0;
    CJsonWriter writer(&options);
    writer.BeginOutput();
    // At() returns the writer, so the range is chained onto the call it belongs to; descriptor
    // gets {2, 6} and the nested rrv gets {4, 4}.
    writer.At({2, 6}).BeginField("descriptor");
    writer.At({4, 4}).AddHexField("rrv", 1);
    writer.EndField();
    // With showEmptyStrings at 0 this empty field is not written, so its range {8, 0} must be
    // dropped rather than passed on to count.
    writer.At({8, 0}).AddStringField("empty", "");
    writer.AddUnsignedField("count", 5);
    writer.EndOutput();

    const json fields = json::parse(writer.Text())["fields"];
    // Only descriptor and count appear, because the empty string field left no entry.
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0]["offset"], 2);
    EXPECT_EQ(fields[0]["length"], 6);
    EXPECT_EQ(fields[0]["fields"][0]["offset"], 4);
    EXPECT_EQ(fields[0]["fields"][0]["length"], 4);
    EXPECT_EQ(fields[1]["field"], "count");
    EXPECT_FALSE(fields[1].contains("offset"));
}

TEST(JsonWriter, CommentsOffLeaveNoComments) {
    CInfoOptions options;
    options.showComments = 0;
    CJsonWriter writer(&options);
    writer.BeginOutput();
    writer.AddUnsignedField("count", 5);
    writer.Comment("hidden");
    writer.EndOutput();
    // The whole output is searched, so comment text must appear nowhere, not merely outside a
    // "comments" array.
    EXPECT_EQ(writer.Text().find("hidden"), std::string::npos);
    EXPECT_EQ(json::parse(writer.Text())["fields"][0]["value"], "5");
}

}  // namespace
}  // namespace delvane
