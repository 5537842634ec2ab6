// The records of an agent's query and actions, each built with the record
// builder and compared with its expected label and dump; records that claim
// more than they hold; and nested actions, which are action records.
#include <gtest/gtest.h>
#include <string>

#include "context/item_types.h"
#include "richtext/agent_records.h"
#include "richtext/tests/record_fixtures.h"
#include "tests/fixtures/compiled_formula.h"

namespace delvane::testing {
namespace {

// Each builder starts its buffer with the family's type word, which the walker reads before the
// first record.
Records QueryStream() { return Records(kTypeQuery); }
Records ActionStream() { return Records(kTypeAction); }

// A Text Term: its flags, then ten word lengths and the words.
corvel::Bytes TextTerm(std::uint32_t flags, const std::vector<std::string>& words) {
    // A 0xFF82 record holds flags, then ten 32-bit lengths with zeros past the given words, then
    // the words back to back. For falcon and launch the lengths are 6, 6 and eight zeros.
    Records records = QueryStream();
    records.Add(0xFF82).U32(flags);
    for (std::size_t i = 0; i < 10; ++i)
        records.U32(i < words.size() ? static_cast<std::uint32_t>(words[i].size()) : 0);
    // Every word is written although only ten lengths are, and no case passes more than ten words.
    for (const std::string& word : words) records.Text(word);
    return records.Build();
}

// Fields in dump order: flags 0x1, the two words shown as data-type and operator, sixteen zero
// bytes for the two dates, eight bytes shown as number1, eight zeros for number2, then the name
// and value lengths and texts. With empty texts the dump stops at number2.
corvel::Bytes ByField(std::uint16_t type, const std::string& name, const std::string& value) {
    return QueryStream()
        .Add(type)
        .U32(0x1)
        .U16(0x0400)
        .U16(8)
        .Zeros(16)
        .Data({0, 0, 0, 0, 0, 0, 0x59, 0x40})  // 100
        .Zeros(8)
        .U16(static_cast<std::uint16_t>(name.size()))
        .U16(static_cast<std::uint16_t>(value.size()))
        .Text(name)
        .Text(value)
        .Build();
}

// One assist field: Replace `name` by `value`, its total length as given.
Records& AssistField(Records& records, std::uint16_t total, const std::string& name, const std::string& value) {
    // Six words make a twelve-byte fixed part before the texts, shown as operator Replace and
    // value-data-type Text. A total that counts the field exactly is 12 plus both text lengths: 22
    // for Status and Done.
    return records.U16(total)
        .U16(1)
        .U16(static_cast<std::uint16_t>(name.size()))
        .U16(static_cast<std::uint16_t>(value.size()))
        .U16(0x0500)
        .U16(0)
        .Text(name)
        .Text(value);
}

// The builder is taken by value, so one helper serves query (0xFF87) and action (0xFF89) streams;
// the word 4 is the length of the form name Memo written last.
corvel::Bytes ByForm(Records records, std::uint16_t type, std::uint16_t count, std::uint16_t total) {
    records.Add(type).U32(0).U16(count).U16(4);
    AssistField(records, total, "Status", "Done");
    return records.Text("Memo").Build();
}

// The lengths of to, cc (3 for Ann), bcc (0), subject (2 for Hi) and body (4) come first, then the
// texts in that order. The flags decide whether to is dumped as a formula or as text.
corvel::Bytes SendMail(std::uint32_t flags, const corvel::Bytes& to) {
    return ActionStream()
        .Add(0xFF86)
        .U32(flags)
        .U16(static_cast<std::uint16_t>(to.size()))
        .U16(3)
        .U16(0)
        .U16(2)
        .U16(4)
        .Data(to)
        .Text("Ann")
        .Text("Hi")
        .Text("Body")
        .Build();
}

// The expected dump of the single assist field that AssistField writes, shared by the query and
// action By Form cases.
const std::string kAssistField =
    "    (assist-field \n"
    "        (operator Replace)\n"
    "        (value-data-type Text)\n"
    "        (field-name \"Status\")\n"
    "        (value \"Done\"))\n";

// Each case is one record of a query stream. In the uses-form case the lengths 4 and 1 split the
// text Memoa into Memo and a, as the forms list shows.
std::vector<RecordCase> QueryCases() {
    // The compiled bytes built here are dumped as {Subject} in the formula case.
    const corvel::Bytes formula = CompiledFormula("Subject");
    return {
        {"header", QueryStream().Add(0x0081).U32(1).Build(), "Query Header", "    (flags IncludeDescendants))\n"},
        {"text term of two words", TextTerm(0x24, {"falcon", "launch"}), "Text Term",
         "    (flags And PlainText)\n"
         "    (text \n"
         "        \"falcon\"\n"
         "        \"launch\"\n"
         "        ))\n"},
        {"text term without words", TextTerm(0, {}), "Text Term",
         "    (flags 0)\n"
         "    (text \n"
         "        ))\n"},
        {"by date", ByField(0xFF84, "Due", "x"), "By Field",
         "    (flags ByDate)\n"
         "    (data-type Time)\n"
         "    (operator InTheLast)\n"
         "    (date1 <0001-01-01 00:00:00.00>)    ; 0\n"
         "    (date2 <0001-01-01 00:00:00.00>)    ; 0\n"
         "    (number1 100)\n"
         "    (number2 0)\n"
         "    (field-name \"Due\")\n"
         "    (value \"x\"))\n"},
        {"by field without texts", ByField(0xFF83, "", ""), "By Field",
         "    (flags ByDate)\n"
         "    (data-type Time)\n"
         "    (operator InTheLast)\n"
         "    (date1 <0001-01-01 00:00:00.00>)    ; 0\n"
         "    (date2 <0001-01-01 00:00:00.00>)    ; 0\n"
         "    (number1 100)\n"
         "    (number2 0))\n"},
        {"formula", QueryStream().Add(0xFF86).U32(1).U16(12).Data(formula).Build(), "Formula",
         "    (flags PlainText)\n"
         "    (formula-len 12)\n"
         "    (formula {Subject}))\n"},
        {"by form", ByForm(QueryStream(), 0xFF87, 1, 22), "By Form",
         "    (flags 0)\n" + kAssistField + "    (form-name \"Memo\"))\n"},
        {"by folder", QueryStream().Add(0xFF88).U32(1).U16(4).Text("Todo").Build(), "By Folder",
         "    (flags Private)\n"
         "    (folder-name \"Todo\"))\n"},
        {"uses form", QueryStream().Add(0xFF89).U32(0).U16(2).U16(4).U16(1).Text("Memoa").Build(), "Uses Form",
         "    (flags 0)\n"
         "    (forms \n"
         "        \"Memo\"\n"
         "        \"a\"\n"
         "        ))\n"},
        {"topic", QueryStream().Add(0xFF8A).U32(0).U16(3).U16(2).Text("cat").Data({1, 2}).Build(), "Topic",
         "    (flags 0)\n"
         "    (topic-query \"cat\")\n"
         "    (data 01 02     ; 000 ..\n"
         "        ))\n"},
    };
}

std::vector<RecordCase> ActionCases() {
    const corvel::Bytes formula = CompiledFormula("Subject");
    // This narrows a byte count to the 16-bit length word that precedes a formula or text.
    const auto length = [](const corvel::Bytes& bytes) { return static_cast<std::uint16_t>(bytes.size()); };
    // The header record has no fields, so nothing follows its opening lines. The last case,
    // 0xFF92, has no decoder class, so its four bytes all show as remaining data.
    return {
        {"header", ActionStream().Add(0x0081).Build(), "Action Header", ""},
        {"modify field", ActionStream().Add(0xFF82).U32(2).U16(6).U16(4).Text("Status").Text("Done").Build(),
         "Modify Field",
         "    (flags Append)\n"
         "    (field-name \"Status\")\n"
         "    (value \"Done\"))\n"},
        {"reply", ActionStream().Add(0xFF83).U32(0x11).U16(2).Text("Ok").Build(), "Reply",
         "    (flags ReplyToAll ReplyOnce)\n"
         "    (body \"Ok\"))\n"},
        {"formula", ActionStream().Add(0xFF84).U32(1).U16(length(formula)).Data(formula).Build(), "Formula",
         "    (flags SelectDocs)\n"
         "    (formula {Subject}))\n"},
        {"script", ActionStream().Add(0xFF85).U32(0).U32(3).Text("a()").Build(), "KelmarScript",
         "    (flags 0)\n"
         "    (script \"a()\"))\n"},
        {"send mail to a formula", SendMail(0xC, formula), "Send Mail",
         "    (flags SaveMail ToFormula)\n"
         "    (to {Subject})\n"
         "    (cc \"Ann\")\n"
         "    (bcc \"\")\n"
         "    (subject \"Hi\")\n"
         "    (body \"Body\"))\n"},
        {"send mail to a text", SendMail(0, {'B', 'o', 'b'}), "Send Mail",
         "    (flags 0)\n"
         "    (to \"Bob\")\n"
         "    (cc \"Ann\")\n"
         "    (bcc \"\")\n"
         "    (subject \"Hi\")\n"
         "    (body \"Body\"))\n"},
        {"copy to a database", ActionStream().Add(0xFF87).U32(1).U16(2).U16(3).Text("S1").Text("a.v").Build(),
         "Db Copy",
         "    (flags Move)\n"
         "    (server \"S1\")\n"
         "    (database \"a.v\"))\n"},
        {"delete", ActionStream().Add(0x0088).U32(0).Build(), "Delete", "    (flags 0))\n"},
        {"by form", ByForm(ActionStream(), 0xFF89, 1, 22), "By Form",
         "    (flags 0)\n" + kAssistField + "    (form-name \"Memo\"))\n"},
        {"mark read", ActionStream().Add(0x008A).U32(0).Build(), "Mark Read", "    (flags 0))\n"},
        {"mark unread", ActionStream().Add(0x008B).U32(0).Build(), "Mark Unread", "    (flags 0))\n"},
        {"move to a folder", ActionStream().Add(0xFF8C).U32(3).U16(4).U16(0).Text("Done").Build(), "Move To Folder",
         "    (flags NewFolder PrivateFolder)\n"
         "    (folder-name \"Done\"))\n"},
        {"copy to a folder", ActionStream().Add(0xFF8D).U32(0).U16(1).U16(0).Text("A").Build(), "Copy To Folder",
         "    (flags 0)\n"
         "    (folder-name \"A\"))\n"},
        {"remove from a folder", ActionStream().Add(0xFF8E).U32(0).U16(1).U16(0).Text("A").Build(),
         "Remove From Folder",
         "    (flags 0)\n"
         "    (folder-name \"A\"))\n"},
        {"newsletter",
         ActionStream()
             .Add(0xFF8F)
             .U32(0x42)
             .U32(5)
             .U16(3)
             .U16(0)
             .U16(3)
             .U16(0)
             .U16(0)
             .U16(length(formula))
             .U16(1)
             .Text("All")
             .Text("Ann")
             .Data(formula)
             .Text("b")
             .Build(),
         "Newsletter",
         "    (flags Gather SubjectFormula)\n"
         "    (gather 5)\n"
         "    (view-name \"All\")\n"
         "    (to \"Ann\")\n"
         "    (cc \"\")\n"
         "    (bcc \"\")\n"
         "    (subject {Subject})\n"
         "    (body \"b\"))\n"},
        {"run agent", ActionStream().Add(0xFF90).U32(0).U16(5).U16(0).Text("Clean").Build(), "Run Agent",
         "    (flags 0)\n"
         "    (agent-name \"Clean\"))\n"},
        {"send document", ActionStream().Add(0x0091).U32(0).Build(), "Send Document", "    (flags 0))\n"},
        {"Java agent",
         ActionStream()
             .Add(0xFF93)
             .U16(1)
             .U16(2)
             .U16(3)
             .U16(0)
             .U16(0)
             .Zeros(4)
             .Text("A")
             .Text("cp")
             .Text("f.j")
             .Build(),
         "Java Agent",
         "    (class-name-len 1)\n"
         "    (code-path-len 2)\n"
         "    (file-list-bytes 3)\n"
         "    (library-list-bytes 0)\n"
         "    (class-name \"A\")\n"
         "    (code-path \"cp\")\n"
         "    (file-list \"f.j\")\n"
         "    (library-list \"\"))\n"},
        {"formula only: no class of its own", ActionStream().Add(0xFF92).U32(7).Build(), "FormulaOnly",
         "    \n"
         "    (remaining-data 07 00 00 00     ; 000 ....\n"
         "        ))\n"},
    };
}

// The kind given to the walker is the family word the streams start with, so the records are
// decoded as query or action records.
TEST(AgentRecords, QueryLabelsAndFields) { ExpectLabelsAndFields(QueryCases(), kTypeQuery); }

TEST(AgentRecords, ActionLabelsAndFields) { ExpectLabelsAndFields(ActionCases(), kTypeAction); }

// Cuts start at 3 bytes, one past the stream's type word, so every cut stream still holds a byte
// of the first record.
TEST(AgentRecords, EveryRecordCutAtEveryLength) {
    ExpectEveryCutReported(QueryCases(), kTypeQuery);
    ExpectEveryCutReported(ActionCases(), kTypeAction);
}

// Icons and help contexts come from the family; a type without a class is
// named by the family's table.
TEST(AgentRecords, FamilyIconsAndHelp) {
    struct Case {
        std::uint16_t kind;
        std::uint16_t type;
        const char* label;
        NodeIcon icon;
        std::uint32_t help;
    };
    // The help context is the type with 0xD0000 added for queries and 0xE0000 for actions. The
    // unknown query type 0xFF01 is named by its hex value.
    const Case cases[] = {
        {kTypeQuery, 0x0081, "Query Header", QueryStrip(8), 0xD0081},
        {kTypeQuery, 0xFF8A, "Topic", QueryStrip(0), 0xDFF8A},
        {kTypeQuery, 0xFF01, "Record type ff01", QueryStrip(0), 0xDFF01},
        {kTypeAction, 0xFF93, "Java Agent", ActionStrip(1), 0xEFF93},
        {kTypeAction, 0xFF92, "FormulaOnly", ActionStrip(0), 0xEFF92},
    };
    for (const Case& c : cases) {
        // The sixty zero bytes form the record's body; only the label, icon and help context are
        // checked here, not the fields.
        WalkedStream stream(Records(c.kind).Add(c.type).Zeros(60).Build(), c.kind);
        VNCdRecord& record = stream.Record(0);
        EXPECT_EQ(record.GetLabel(), c.label) << c.type;
        EXPECT_EQ(record.GetIcon(), c.icon) << c.type;
        EXPECT_EQ(record.GetHelpContext(), c.help) << c.type;
    }
}

// Lengths and counts that claim more than the record holds are cut to it,
// with the message of how much more was wanted; none reads outside it.
TEST(AgentRecords, ClaimsBeyondTheRecordAreCut) {
    // The record counts 500 assist fields but holds one of total 14 (12 plus A and B) and a form
    // name of length 0. The dump shows one field, an empty form name, and the trailing x as
    // remaining data.
    Records manyFields = QueryStream();
    manyFields.Add(0xFF87).U32(0).U16(500).U16(0);
    AssistField(manyFields, 14, "A", "B");
    // The total of 60000 claims far past the record, yet the dump shows the field as read and no
    // message for it.
    Records longTotal = ActionStream();
    longTotal.Add(0xFF89).U32(0).U16(1).U16(0);
    AssistField(longTotal, 60000, "A", "B");
    // Both fields have total 0, and each is read by its own name and value lengths, so the second
    // follows the first.
    Records zeroTotal = ActionStream();
    zeroTotal.Add(0xFF89).U32(0).U16(2).U16(0);
    AssistField(zeroTotal, 0, "A", "B");
    AssistField(zeroTotal, 0, "C", "D");
    corvel::Bytes wordTooLong = TextTerm(0, {"ab"});
    // The offset skips the stream's 2-byte type word, the 4-byte word-form header and the 4-byte
    // flags to land on the low byte of the first word length. Wanting 9 while 2 are held gives the
    // 7 bytes too many in the dump.
    wordTooLong[2 + 4 + 4] = 9;  // the first word claims 9 bytes, the record holds 2
    // Uses Form counts 3 forms of 4 bytes each, 12 bytes against the 4 of Memo, hence 8 bytes too
    // many, reported on the record's closing parenthesis. In the script case the message comes
    // before the script, which keeps the two bytes held.
    const std::vector<RecordCase> cases = {
        {"a text term word longer than the record", wordTooLong, "Text Term",
         "    (flags 0)\n"
         "    (text \n"
         "        \n"
         "        \"ab\"    ; *** Record wants too much data (7 bytes too many) - truncated\n"
         "        ))\n"},
        {"a form list counting more forms than it holds",
         QueryStream().Add(0xFF89).U32(0).U16(3).U16(4).U16(4).U16(4).Text("Memo").Build(), "Uses Form",
         "    (flags 0)\n"
         "    (forms \n"
         "        \"Memo\"\n"
         "        )\n"
         "    )    ; *** Record wants too much data (8 bytes too many) - truncated\n"},
        {"more assist fields than the record holds", manyFields.Text("x").Build(), "By Form",
         "    (flags 0)\n"
         "    (assist-field \n"
         "        (operator Replace)\n"
         "        (value-data-type Text)\n"
         "        (field-name \"A\")\n"
         "        (value \"B\"))\n"
         "    (form-name \"\")\n"
         "    \n"
         "    (remaining-data 78     ; 000 x\n"
         "        ))\n"},
        {"an assist field longer than the record", longTotal.Build(), "By Form",
         "    (flags 0)\n"
         "    (assist-field \n"
         "        (operator Replace)\n"
         "        (value-data-type Text)\n"
         "        (field-name \"A\")\n"
         "        (value \"B\"))\n"
         "    (form-name \"\"))\n"},
        {"assist fields of total length 0 follow each other", zeroTotal.Build(), "By Form",
         "    (flags 0)\n"
         "    (assist-field \n"
         "        (operator Replace)\n"
         "        (value-data-type Text)\n"
         "        (field-name \"A\")\n"
         "        (value \"B\"))\n"
         "    (assist-field \n"
         "        (operator Replace)\n"
         "        (value-data-type Text)\n"
         "        (field-name \"C\")\n"
         "        (value \"D\"))\n"
         "    (form-name \"\"))\n"},
        {"a script length past the record", ActionStream().Add(0xFF85).U32(0).U32(0xFFFFFFFF).Text("go").Build(),
         "KelmarScript",
         "    (flags 0)\n"
         "        ; *** Record wants too much data (2147483647 bytes too many) - truncated\n"
         "    (script \"go\"))\n"},
    };
    for (const RecordCase& c : cases) {
        // The kind is the stream's first two bytes read low byte first, the type word its builder
        // wrote, so query and action cases each run in their own family.
        ExpectLabelsAndFields({c}, static_cast<std::uint16_t>(c.stream[0] | c.stream[1] << 8));
    }
}

}  // namespace
}  // namespace delvane::testing
