// `vdb build`: broken descriptions are refused with their JSON location and
// leave no file; a description using every form reads back through the
// public API exactly as described.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "store_fixture.h"
#include "vdb.h"

namespace corvel::testing {
namespace {

namespace fs = std::filesystem;

// Suites are named "vdb..." so that `ctest -R vdb` selects them.
class vdbBuild : public StoreTest {
protected:
    // Writes `text` as a description beside a 5-byte attachment file.
    std::string Describe(const std::string& text) {
        // Writes the attachment each time so any description can name a.bin. Each std::ofstream
        // temporary is flushed and closed at the end of its statement, before BuildStore reads the
        // files.
        std::ofstream(root_ / "a.bin", std::ios::binary) << "ABCDE";
        std::ofstream(root_ / "store.json", std::ios::binary) << text;
        // Returns the description's path, which refusals are expected to report back in
        // problem.file.
        return (root_ / "store.json").string();
    }
    // The output goes into dataDir(), which the refusal test expects to stay empty.
    std::string Output() const { return (dataDir() / "out.vdb").string(); }
};

// ---- Refusals ---------------------------------------------------------------

struct BrokenCase {
    const char* description;
    // JSON pointer to the offending value. It is empty when the fault lies in the document as a
    // whole, such as a parse error or a non-object at the top.
    const char* pointer;
    // Matched as a substring, so a message can be checked without its full list of known choices.
    const char* message;  // a part of the message
};

// Each row breaks one rule and is expected to be refused at that value. Pointers index arrays from
// 0, so /notes/1/label is the second note. Numbers may also be written as strings such as "0x8",
// read as hex, which is why ids 8 and "0x8" clash. Labels refer across the document to notes and
// objects, and role names refer to /acl/roles. An unknown label is reported where it is used.
const BrokenCase kBroken[] = {
    {R"({"title": "x",})", "", "not JSON: parse error at line 1, column 15: syntax error"},
    {R"([1, 2])", "", "expected an object, found array"},
    {R"({"notes": [{"items": [{"name": "A", "number": 1e400}]}]})", "", "not JSON: number overflow parsing '1e400'"},
    {R"({"titel": "x"})", "/titel", "unknown key \"titel\"; expected one of: title,"},
    {R"({"class": "V9NoteFile"})", "/class", "unknown database class \"V9NoteFile\"; known: ByExtension,"},
    {R"({"class": 65536})", "/class", "65536 is out of range (0 to 65535)"},
    {R"({"quota": {"limitKb": -1}})", "/quota/limitKb", "-1 is out of range (0 to 4294967295)"},
    {R"({"version": {"major": 6.5}})", "/version/major", "6.5 is not a whole number"},
    {R"({"maxPasswordAccess": [6]})", "/maxPasswordAccess", "expected access level as a name or a number, found array"},
    {R"({"version": {"minor": "0x1G"}})", "/version/minor", "\"0x1G\" is not a number"},
    {R"({"databaseId": "2026-02-30"})", "/databaseId", "\"2026-02-30\" is not a time"},
    {R"({"log": {"logId": "0123"}})", "/log/logId", "\"0123\" is not a UNID (write 32 hex digits)"},
    {R"({"title": "x\ny"})", "/title", "a line feed cannot be part of it"},
    {R"({"title": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
         "categories": "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"})",
     "/categories", "more than 127 bytes together"},
    {R"({"notes": [{"items": [{"name": "A", "number": "abc"}]}]})", "/notes/0/items/0/number",
     "expected a number, found string"},
    {R"({"notes": [{"items": [{"name": "A", "text": "x", "number": 1}]}]})", "/notes/0/items/0/number",
     "an item has one value, but it also has \"text\""},
    {R"({"notes": [{"items": [{"name": "A"}]}]})", "/notes/0/items/0", "an item needs a value: one of text, textList,"},
    {R"({"notes": [{"items": [{"text": "x"}]}]})", "/notes/0/items/0", "missing key \"name\""},
    {R"({"notes": [{"items": [{"name": "", "text": "x"}]}]})", "/notes/0/items/0/name",
     "an item name has 1 to 128 bytes"},
    {R"({"notes": [{"items": [{"name": "A", "text": "x", "flags": ["Summary", "Bold"]}]}]})",
     "/notes/0/items/0/flags/1", "unknown item flag \"Bold\""},
    {R"({"notes": [{"items": [{"name": "A", "textList": ["a", 2]}]}]})", "/notes/0/items/0/textList/1",
     "expected a string, found number"},
    {R"({"notes": [{"items": [{"name": "A", "numberRange": [1, [2]]}]}]})", "/notes/0/items/0/numberRange/1",
     "a range is a pair [low, high]"},
    {R"({"notes": [{"items": [{"name": "A", "userId": {"name": "x", "licence": "0102"}}]}]})",
     "/notes/0/items/0/userId/licence", "a licence is 8 bytes"},
    {R"({"notes": [{"items": [{"name": "A", "raw": {"type": "Text", "hex": "0g"}}]}]})", "/notes/0/items/0/raw/hex",
     "not hex bytes at character 0"},
    {R"({"notes": [{"items": [{"name": "A", "raw": {"hex": "00"}}]}]})", "/notes/0/items/0/raw",
     "missing key \"type\""},
    {R"({"notes": [{"items": [{"name": "A", "formula": "Subject &"}]}]})", "/notes/0/items/0/formula",
     "the formula does not compile:"},
    {R"({"notes": [{"items": [{"name": "A", "attachment": {"file": "missing.txt"}}]}]})",
     "/notes/0/items/0/attachment/file", "no such file:"},
    {R"({"notes": [{"items": [{"name": "A", "attachment": {"file": "a.bin", "mac": {}}}]}]})",
     "/notes/0/items/0/attachment/mac", "only a file of host type Mac has this"},
    {R"({"notes": [{"items": [{"name": "A", "attachment": {"file": "a.bin", "host": "Mac", "mac": {"type": "TXT"}}}]}]})",
     "/notes/0/items/0/attachment/mac/type", "a Mac file code has 4 characters"},
    {R"({"notes": [{"items": [{"name": "A", "action": [{"record": "TextTerm"}]}]}]})",
     "/notes/0/items/0/action/0/record", "unknown action record type \"TextTerm\""},
    {R"({"notes": [{"items": [{"name": "A", "query": ["text"]}]}]})", "/notes/0/items/0/query/0",
     "expected an object, found string"},
    {R"({"notes": [{"items": [{"name": "A", "object": "nothing"}]}]})", "/notes/0/items/0/object",
     "no object has the label \"nothing\""},
    {R"({"notes": [{"items": [{"name": "A", "noteRefs": ["nobody"]}]}]})", "/notes/0/items/0/noteRefs/0",
     "no note has the label \"nobody\""},
    {R"({"notes": [{"items": [{"name": "A", "noteLinks": [{"view": "x"}]}]}]})", "/notes/0/items/0/noteLinks/0",
     "missing key \"note\""},
    {R"({"notes": [{"label": "a", "parent": "a"}]})", "/notes/0/parent", "a note cannot be its own parent"},
    {R"({"notes": [{"parent": "ghost"}]})", "/notes/0/parent", "no note has the label \"ghost\""},
    {R"({"notes": [{"label": "a"}, {"label": "a"}]})", "/notes/1/label", "another note has the label \"a\""},
    {R"({"notes": [{"label": "00000000000000000000000000000001"}]})", "/notes/0/label",
     "neither empty nor 32 hex digits"},
    {R"({"notes": [{"id": 8}, {"id": "0x8"}]})", "/notes/1/id", "note id 8 is also given to /notes/0"},
    {R"({"notes": [{"id": 0}]})", "/notes/0/id", "note id 0 is not a note id"},
    {R"({"notes": [{"id": 2147483648}]})", "/notes/0/id", "out of range (0 to 2147483647)"},
    {R"({"notes": [{"class": ["Form", "Sheet"]}]})", "/notes/0/class/1", "unknown note class \"Sheet\""},
    {R"({"notes": [{"stub": true, "items": [{"name": "A", "text": "x"}]}]})", "/notes/0/items",
     "a deletion stub has no items"},
    {R"({"notes": [{"profile": {"user": "x"}}]})", "/notes/0/profile", "missing key \"name\""},
    {R"({"notes": {"label": "a"}})", "/notes", "expected an array, found object"},
    {R"({"objects": [{"id": 3, "hex": "00"}, {"id": 3, "hex": "00"}]})", "/objects/1/id", "object id 0 or used twice"},
    {R"({"objects": [{"hex": "00", "file": "a.bin"}]})", "/objects/0", "either as \"hex\" or as \"file\""},
    {R"({"acl": {"entries": [{"name": "x"}]}})", "/acl/entries/0", "missing key \"level\""},
    {R"({"acl": {"entries": [{"name": "x", "level": "Boss"}]}})", "/acl/entries/0/level",
     "unknown access level \"Boss\""},
    {R"({"acl": {"roles": ["[A]"], "entries": [{"name": "x", "level": 2, "roles": ["[B]"]}]}})",
     "/acl/entries/0/roles/0", "no role \"[B]\" is listed under /acl/roles"},
    {R"({"acl": {"roles": ["[A very long role name]"]}})", "/acl/roles/0", "a role name has 1 to 17 characters"},
    {R"({"acl": {"entries": [{"name": "x", "level": 2, "privileges": [80]}]}})", "/acl/entries/0/privileges/0",
     "80 is out of range (0 to 79)"},
    {R"({"replicationHistory": [{"serverFile": "a!!b"}]})", "/replicationHistory/0", "missing key \"time\""},
    {R"({"itemDefinitions": [{"name": "A", "type": "Texts"}]})", "/itemDefinitions/0/type",
     "unknown item type \"Texts\""},
};

TEST_F(vdbBuild, BrokenDescriptionsAreRefusedWithTheirLocationAndLeaveNoFile) {
    for (const BrokenCase& c : kBroken) {
        // Puts the failing description into any failure message.
        SCOPED_TRACE(c.description);
        // Rewrites store.json on each pass; the whole loop runs in one fixture.
        std::string description = Describe(c.description);
        vdb::Problem problem;
        // ASSERT stops the loop at the first description that builds, since the checks on problem
        // would be meaningless after it.
        ASSERT_FALSE(vdb::BuildStore(description, Output(), &problem));
        EXPECT_EQ(problem.file, description);
        EXPECT_EQ(problem.pointer, c.pointer);
        EXPECT_NE(problem.message.find(c.message), std::string::npos) << problem.message;
        // The output directory must still be empty, so a refusal leaves neither the output file
        // nor any partial file.
        EXPECT_TRUE(fs::is_empty(dataDir())) << "a refused description left a file behind";
    }
}

TEST_F(vdbBuild, MissingFilesAndFoldersAreRefused) {
    vdb::Problem problem;
    // A missing description gives a fixed message with no location.
    EXPECT_FALSE(vdb::BuildStore((root_ / "nothing.json").string(), Output(), &problem));
    EXPECT_EQ(problem.message, "cannot read the file");
    // The description is valid here and only the output folder is missing. The pointer is
    // therefore empty, and building must create none of the folders.
    EXPECT_FALSE(vdb::BuildStore(Describe("{}"), (root_ / "no" / "such" / "x.vdb").string(), &problem));
    EXPECT_EQ(problem.pointer, "");
    EXPECT_NE(problem.message.find("cannot create"), std::string::npos) << problem.message;
    EXPECT_FALSE(fs::exists(root_ / "no"));
}

TEST_F(vdbBuild, CommandLineReportsOnStandardStreams) {
    std::ostringstream out, err;
    // Each of these four wrong uses exits with 2 and writes exactly one line to err and nothing to
    // out.
    EXPECT_EQ(vdb::Run({}, out, err), 2);
    EXPECT_EQ(vdb::Run({"build", "only-one"}, out, err), 2);
    EXPECT_EQ(vdb::Run({"tour", "settings.ini"}, out, err), 2);
    EXPECT_EQ(vdb::Run({"frobnicate"}, out, err), 2);
    std::string usage = err.str();
    EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 4) << "one line per bad use";
    // rfind with position 0 checks that the text starts with the usage line.
    EXPECT_EQ(usage.rfind("vdb: usage: vdb build", 0), 0u);
    EXPECT_TRUE(out.str().empty());

    // --help exits with 0 and writes its text to out rather than err.
    EXPECT_EQ(vdb::Run({"--help"}, out, err), 0);
    EXPECT_NE(out.str().find("vdb demo DIRECTORY"), std::string::npos);

    // A boolean where a number is needed. The build exits with 1 and writes one line: vdb, the
    // file, the pointer and the message, separated by ": ".
    std::string description = Describe(R"({"notes": [{"items": [{"name": "A", "number": true}]}]})");
    // Clears err so that the error line can be compared exactly.
    err.str("");
    EXPECT_EQ(vdb::Run({"build", description, Output()}, out, err), 1);
    EXPECT_EQ(err.str(), "vdb: " + description + ": /notes/0/items/0/number: expected a number, found boolean\n");
    EXPECT_FALSE(fs::exists(Output()));

    out.str("");
    // Two empty notes build. Success exits with 0 and reports the output path and the note count
    // on out.
    EXPECT_EQ(vdb::Run({"build", Describe(R"({"notes": [{}, {}]})"), Output()}, out, err), 0);
    EXPECT_EQ(out.str(), Output() + ": 2 notes\n");
    EXPECT_TRUE(fs::exists(Output()));
}

// ---- Every form, read back --------------------------------------------------

const char* const kEveryForm = R"({
  "comment": "every part of a store",
  "title": "Every Form", "categories": "Tests", "inheritedTemplate": "StdTest",
  "class": "V4NoteFile", "options": ["IsAddressBook", 1],
  "databaseId": "2026-01-02 03:04:05.06 +01:00", "replicaId": "2025-12-31 00:00 Z",
  "replica": {"flags": ["Disable", "IgnoreDeletes"], "priority": "High", "cutoffInterval": 30, "cutoff": "2026-01-01 Z"},
  "version": {"major": 4, "minor": "0x6"},
  "dataModified": "2026-01-03 Z", "nonDataModified": "2026-01-04 Z",
  "quota": {"warningKb": 100, "limitKb": 200},
  "maxPasswordAccess": "Editor",
  "log": {"logged": true, "logId": "0000000100000002000000030000000A", "instanceId": "FFFFFFFF00000000FFFFFFFF00000001", "extent": 9},
  "serverBuild": 147,
  "acl": {"flags": ["UniformAccess"], "adminServer": "CN=Hub/O=Acme", "roles": ["[A]", "[B]"],
          "entries": [{"name": "CN=Ann Lee/O=Acme", "level": "Editor", "flags": ["Person", "NoDelete"], "roles": ["[B]"], "privileges": [1]},
                      {"name": "-Default-", "level": 0}],
          "history": ["first", "second"]},
  "objects": [{"label": "run", "id": 7, "type": "AssistRunData", "class": "Filter", "privileges": 3, "hex": "00 01 02"}],
  "replicationHistory": [{"time": "2026-01-05 Z", "accessLevel": "Manager", "accessFlags": ["Server"], "direction": "Send",
                          "serverFile": "CN=Hub/O=Acme!!x.vdb"}],
  "itemDefinitions": [{"name": "Subject", "type": "Text"}, {"name": "Odd", "type": 1234}],
  "notes": [
    {"label": "target", "id": "0x40", "unid": "0123456789ABCDEF0011223344556677", "class": ["Form", "Default"],
     "sequence": 5, "sequenceTime": "2026-01-10 Z", "modified": "2026-01-11 Z", "accessed": "2026-01-12 Z",
     "addedToFile": "2026-01-09 Z", "headerFlags": ["ReadOnly"], "privileges": 2,
     "items": [{"name": "$TITLE", "text": "Target"}]},
    {"label": "all", "parent": "target", "signed": true, "profile": {"name": "P", "user": "U"}, "items": [
      {"name": "T", "text": "Café"},
      {"name": "L", "textList": ["a", "bc"], "flags": ["Names"]},
      {"name": "N", "number": 1.5, "modified": "2026-01-06 Z"},
      {"name": "NR", "numberRange": [1, [2, 3]]},
      {"name": "TM", "time": "2026-01-07 08:00 +02:00"},
      {"name": "TR", "timeRange": ["2026-01-07 Z", ["2026-01-08 Z", "2026-01-09 Z"]]},
      {"name": "U", "userId": {"name": "CN=Ann Lee/O=Acme", "licence": "0102030405060708"}},
      {"name": "$REF", "noteRefs": ["target", "FEDCBA98765432100000000000000001"]},
      {"name": "Links", "noteLinks": [{"note": "target", "view": "target"}, {"note": "target", "replicaId": "2020-01-01 Z"}]},
      {"name": "$FILE", "attachment": {"file": "a.bin", "name": "A File", "host": "Mac", "attributes": ["ReadOnly"],
        "flags": ["Sign"], "objectFlags": ["NoCopy"], "created": "2026-01-01 Z", "modified": "2026-01-02 Z",
        "mac": {"creator": "ttxt", "type": "TEXT", "resourcesStart": 5, "compression": "Huffman", "spare": "0xFFFFFFFF"}}},
      {"name": "$FILE", "attachment": {"file": "a.bin", "host": "HPFS", "compression": 2, "created": "2026-01-01 Z",
        "modified": "2026-01-02 Z", "hpfs": {"eaStart": 1, "eaLength": 2, "spare": 3}}},
      {"name": "F", "formula": "Subject & \"!\""},
      {"name": "Body", "richText": ["Hi!", ""]},
      {"name": "Q", "query": [{"record": "Header", "fields": [{"u32": 1}]}, {"record": "ByForm", "hex": "00"}]},
      {"name": "A", "action": [{"record": "ByForm", "hex": "00"}, {"record": "Delete", "fields": [{"u32": 0}]}]},
      {"name": "NL", "viewMapLayout": [{"record": "VmHeader", "fields": [{"u16": 1}, {"u16": 0}]}, {"record": "Paragraph"}]},
      {"name": "ND", "viewMapDataset": [{"record": "ViewMapDataset", "hex": "01 00"}]},
      {"name": "Run", "object": "run"},
      {"name": "View", "raw": {"type": "ViewFormat", "hex": "01 02 03"}, "flags": ["Summary", "Protected"]},
      {"name": "Odd", "raw": {"type": "0x1234", "hex": ""}}
    ]},
    {"stub": true, "class": "View"}
  ]
})";

// Appends v as two bytes, low byte first. Any bits above 16 are dropped.
void Put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Appends the object's bytes in memory order, so multi-byte values come out in the host's byte
// order.
template <typename T>
void PutRaw(Bytes& b, const T& v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    b.insert(b.end(), p, p + sizeof v);
}

// Takes a by value and returns it extended, so the caller's vector stays unchanged.
Bytes Concat(Bytes a, std::initializer_list<std::uint8_t> b) {
    a.insert(a.end(), b);
    return a;
}

// An attachment's value: descriptor, file part, name and host extension.
Bytes FileValue(unsigned typeAndFlags, std::uint32_t object, unsigned host, unsigned compression, unsigned attributes,
                unsigned flags, const std::string& name, const Bytes& extension) {
    Bytes b;
    // The value opens with the type word kTypeObject, then the attachment's type-and-flags word
    // and its 32-bit object id.
    Put16(b, kTypeObject);
    Put16(b, typeAndFlags);
    PutRaw(b, object);
    // The name's length comes before the fixed fields, while the name's bytes follow both time
    // stamps.
    Put16(b, static_cast<unsigned>(name.size()));
    for (unsigned v : {host, compression, attributes, flags}) Put16(b, v);
    // 5 is the size of a.bin, which holds "ABCDE".
    PutRaw(b, std::uint32_t{5});
    // The created and modified times that both attachments give in kEveryForm.
    PutRaw(b, Stamp("2026-01-01 Z"));
    PutRaw(b, Stamp("2026-01-02 Z"));
    b.insert(b.end(), name.begin(), name.end());
    b.insert(b.end(), extension.begin(), extension.end());
    return b;
}

// Builds the value a formula item is expected to hold by compiling the same source through the
// public API.
Bytes Compiled(const char* source) {
    FORMULAHANDLE handle = 0;
    std::uint16_t length = 0;
    EXPECT_EQ(CompileFormula(source, static_cast<std::uint16_t>(std::strlen(source)), &handle, &length, nullptr,
                             nullptr, nullptr),
              0);
    // Copies length bytes while the handle is locked, then unlocks and frees it. The returned
    // vector holds its own copy.
    const auto* p = static_cast<const std::uint8_t*>(LockMemHandle(handle));
    Bytes value = MakeRawValue(kTypeFormula, Bytes(p, p + length));
    UnlockMemHandle(handle);
    FreeMemHandle(handle);
    return value;
}

class vdbEveryForm : public vdbBuild {
protected:
    // Builds and opens the store from kEveryForm before every test. An ASSERT failing in SetUp
    // keeps the test body from running.
    void SetUp() override {
        vdbBuild::SetUp();
        vdb::Problem problem;
        // problem.Text() puts the refusal into the failure message.
        ASSERT_TRUE(vdb::BuildStore(Describe(kEveryForm), Output(), &problem)) << problem.Text();
        db_ = std::make_unique<OpenDb>("out.vdb");
        ASSERT_EQ(db_->status, 0);
    }
    void TearDown() override {
        // Closes the database before the base fixture's teardown runs.
        db_.reset();
        vdbBuild::TearDown();
    }
    // Null until SetUp opens the database.
    std::unique_ptr<OpenDb> db_;
};

TEST_F(vdbEveryForm, ItemsReadBackByteForByte) {
    // A UNID's 32 hex digits split into two 64-bit halves, each stored low word first:
    // 0123456789ABCDEF becomes {0x89ABCDEF, 0x01234567}.
    const UNID target{{{0x89ABCDEF, 0x01234567}}, {{0x44556677, 0x00112233}}};
    const UNID other{{{0x76543210, 0xFEDCBA98}}, {{0x00000001, 0x00000000}}};
    const std::uint8_t licence[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Starts with the creator and type codes from the description, then resourcesStart 5 as 32
    // bits, and ends with the spare value 0xFFFFFFFF.
    const Bytes macExtension =
        Concat(Bytes{'t', 't', 'x', 't', 'T', 'E', 'X', 'T'}, {5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    // eaStart, eaLength and spare from the description, each 32 bits with the low byte first.
    const Bytes hpfsExtension = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    struct Expected {
        const char* name;
        std::uint16_t flags;
        Bytes value;
    };
    // Listed in description order, the order in which the items are expected to read back. Items
    // with a flags list get exactly those flags, as L and View show. Without one, the simple
    // values get Summary, while Links, Body, the record streams, Run and Odd get 0. The two
    // attachments are expected to take object ids 8 and 9, after the described object 7.
    const Expected expected[] = {
        {"T", kItemSummary, MakeTextValue("Caf\x11\xE9")},
        {"L", kItemNames, MakeTextListValue({"a", "bc"})},
        {"N", kItemSummary, MakeNumberValue(1.5)},
        {"NR", kItemSummary, MakeNumberRangeValue({1}, {{2, 3}})},
        {"TM", kItemSummary, MakeTimeValue(Stamp("2026-01-07 08:00 +02:00"))},
        {"TR", kItemSummary,
         MakeTimeRangeValue({Stamp("2026-01-07 Z")}, {{Stamp("2026-01-08 Z"), Stamp("2026-01-09 Z")}})},
        {"U", kItemSummary, MakeUserIdValue("CN=Ann Lee/O=Acme", licence)},
        {"$REF", kItemSummary, MakeNoteRefListValue({target, other})},
        {"Links", 0,
         MakeNoteLinkListValue({{Stamp("2025-12-31 Z"), target, target}, {Stamp("2020-01-01 Z"), UNID{}, target}})},
        {"$FILE", kItemSummary, FileValue(0x8000, 8, 0x200, 0, 1, 1, "A File", macExtension)},
        {"$FILE", kItemSummary, FileValue(0, 9, 0x400, 2, 0, 0, "a.bin", hpfsExtension)},
        {"F", kItemSummary, Compiled("Subject & \"!\"")},
        {"Body", 0, {0x01, 0x00, 0x81, 0x02, 0x85, 0xFF, 0x0B, 0x00, 0,    0, 0, 10, 'H',
                     'i',  '!',  0x00, 0x81, 0x02, 0x85, 0xFF, 0x08, 0x00, 0, 0, 0,  10}},
        // Each stream names its records from its own table: ByForm is FF87 in a
        // query and FF89 in actions.
        {"Q", 0, {0x0F, 0x00, 0x81, 0x06, 0x01, 0x00, 0x00, 0x00, 0x87, 0xFF, 0x05, 0x00, 0x00, 0x00}},
        {"A", 0, {0x10, 0x00, 0x89, 0xFF, 0x05, 0x00, 0x00, 0x00, 0x88, 0x06, 0x00, 0x00, 0x00, 0x00}},
        {"NL", 0, {0x13, 0x00, 0xAF, 0x06, 0x01, 0x00, 0x00, 0x00, 0x81, 0x02}},
        {"ND", 0, {0x12, 0x00, 0x57, 0xFF, 0x06, 0x00, 0x01, 0x00}},
        {"Run", 0, {0x03, 0x00, 0x08, 0x00, 0x07, 0x00, 0x00, 0x00}},
        {"View", kItemSummary | kItemProtected, {0x05, 0x00, 0x01, 0x02, 0x03}},
        {"Odd", 0, {0x34, 0x12}},
    };

    // 0x44 is the second note: the first takes its explicit id 0x40, and later notes follow in
    // steps of 4.
    NOTEHANDLE note = 0;
    ASSERT_EQ(OpenNote(db_->handle, 0x44, 0, &note), 0);
    BLOCKID item{}, value{};
    std::uint16_t type = 0;
    std::uint32_t length = 0;
    // With no name given, the walk starts at the note's first item.
    STATUS s = GetItemInfo(note, nullptr, 0, &item, &type, &value, &length);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        // s comes from the previous lookup, so a missing item fails here before QueryItem runs.
        ASSERT_EQ(s, 0) << "item missing";
        char name[kMaxItemName + 1];
        std::uint16_t flags = 0;
        ASSERT_EQ(QueryItem(note, item, name, sizeof name, nullptr, &flags, &type, &value, &length), 0);
        EXPECT_STREQ(name, e.name);
        EXPECT_EQ(flags, e.flags);
        // value names a pool and an offset into it. The bytes are read and compared while the pool
        // is locked.
        const auto* bytes = static_cast<const std::uint8_t*>(LockMemHandle(value.pool)) + value.block;
        EXPECT_EQ(Bytes(bytes, bytes + length), e.value);
        UnlockMemHandle(value.pool);
        // After the last item this returns ERR_ITEM_NOT_FOUND, which the check below the loop
        // expects.
        s = GetNextItemInfo(note, item, nullptr, 0, &item, &type, &value, &length);
    }
    EXPECT_EQ(s, ERR_ITEM_NOT_FOUND) << "more items than described";

    // The item's own modification time; the others take the note's.
    auto itemModified = reinterpret_cast<ItemModifiedTimeEntry>(LookupEntryPoint(kEntryItemModifiedTime));
    TIMEDATE modified{};
    // The 1 is the length of the name "N".
    ASSERT_EQ(GetItemInfo(note, "N", 1, &item, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(itemModified(note, item, 0, &modified), 0);
    EXPECT_EQ(CompareTimeDates(modified, Stamp("2026-01-06 Z")), 0);

    // Attachments extract; the described object is there.
    ASSERT_EQ(GetItemInfo(note, "$FILE", 5, &item, nullptr, nullptr, nullptr), 0);
    std::string extracted = (root_ / "extracted").string();
    ASSERT_EQ(ExtractAttachment(note, item, extracted.c_str(), nullptr), 0);
    std::ifstream in(extracted, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "ABCDE");
    std::uint32_t size = 0;
    std::uint16_t objectClass = 0, privileges = 0;
    // Object 7 is the one described under objects. Its three hex bytes give size 3.
    ASSERT_EQ(GetObjectInfo(db_->handle, 7, 0xFFFF, &size, &objectClass, &privileges), 0);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(objectClass, kNoteClassFilter);
    EXPECT_EQ(privileges, 3);
    CloseNote(note);
}

TEST_F(vdbEveryForm, NotesReadBackAsDescribed) {
    NOTEHANDLE note = 0;
    // Note 0x40 is "target", described with explicit header values.
    ASSERT_EQ(OpenNote(db_->handle, 0x40, 0, &note), 0);
    std::uint16_t noteClass = 0, flags = 0, privileges = 0;
    ORIGINATORID oid{};
    TIMEDATE modified{}, accessed{}, added{};
    GetNoteHeader(note, kNoteClass, &noteClass);
    GetNoteHeader(note, kNoteFlags, &flags);
    GetNoteHeader(note, kNotePrivileges, &privileges);
    GetNoteHeader(note, kNoteOid, &oid);
    GetNoteHeader(note, kNoteModified, &modified);
    GetNoteHeader(note, kNoteAccessed, &accessed);
    GetNoteHeader(note, kNoteAddedToFile, &added);
    EXPECT_EQ(noteClass, kNoteClassForm | kNoteClassDefault);
    EXPECT_EQ(flags, kNoteFlagReadOnly);
    EXPECT_EQ(privileges, 2);
    // The oid holds the described unid: File's high word is the first 8 hex digits, and Note's low
    // word the last 8.
    EXPECT_EQ(oid.File.Innards[1], 0x01234567u);
    EXPECT_EQ(oid.Note.Innards[0], 0x44556677u);
    EXPECT_EQ(oid.Sequence, 5u);
    EXPECT_EQ(CompareTimeDates(oid.SequenceTime, Stamp("2026-01-10 Z")), 0);
    EXPECT_EQ(CompareTimeDates(modified, Stamp("2026-01-11 Z")), 0);
    EXPECT_EQ(CompareTimeDates(accessed, Stamp("2026-01-12 Z")), 0);
    EXPECT_EQ(CompareTimeDates(added, Stamp("2026-01-09 Z")), 0);
    CloseNote(note);

    // The response, signed, is also a profile; the engine made its UNID from the replica id.
    ASSERT_EQ(OpenNote(db_->handle, 0x44, 0, &note), 0);
    NOTEID parent = 0;
    // isSealed starts true, so the check shows the call really wrote false.
    bool isSigned = false, isSealed = true;
    GetNoteHeader(note, kNoteParentNoteId, &parent);
    GetNoteHeader(note, kNoteOid, &oid);
    NoteSignedSealed(note, &isSigned, &isSealed);
    // 0x40 is the note labelled "target", which "all" names as its parent.
    EXPECT_EQ(parent, 0x40u);
    EXPECT_TRUE(isSigned);
    EXPECT_FALSE(isSealed);
    EXPECT_EQ(CompareTimeDates(oid.File, Stamp("2025-12-31 Z")), 0);
    CloseNote(note);
    auto profiles = reinterpret_cast<ProfileEnumEntry>(LookupEntryPoint(kEntryProfileEnum));
    std::string seen;
    // Appends name|user|id for each profile. The context pointer carries the string through the
    // callback, and a lambda without captures converts to a plain function pointer.
    auto collect = [](DBHANDLE, void* context, const char* name, std::uint16_t nameLength, const char* user,
                      std::uint16_t userLength, NOTEID id) -> STATUS {
        *static_cast<std::string*>(context) +=
            std::string(name, nameLength) + "|" + std::string(user, userLength) + "|" + std::to_string(id);
        return 0;
    };
    ASSERT_EQ(profiles(db_->handle, nullptr, 0, collect, &seen, 0), 0);
    // 68 is 0x44, the "all" note that carries the profile.
    EXPECT_EQ(seen, "P|U|68");

    // The stub takes the next id and keeps its class.
    EXPECT_EQ(OpenNote(db_->handle, 0x48, 0, &note), ERR_NOTE_DELETED);
    ASSERT_EQ(GetNoteInfoById(db_->handle, 0x48, nullptr, nullptr, &noteClass), 0);
    // Masking with kNoteClassAll keeps only the class bits compared here.
    EXPECT_EQ(noteClass & kNoteClassAll, kNoteClassView);
}

TEST_F(vdbEveryForm, DatabaseAclAndHistoriesReadBack) {
    char info[kDbInfoSize], field[kDbInfoSize];
    ASSERT_EQ(GetDatabaseInfo(db_->handle, info), 0);
    // Fields are taken out of the info buffer by the selector kInfoInheritedTemplate.
    GetDatabaseInfoField(info, sizeof info, kInfoInheritedTemplate, field, sizeof field);
    EXPECT_STREQ(field, "StdTest");
    std::uint16_t dbClass = 0, major = 0, minor = 0, build = 0;
    std::uint32_t options = 0;
    ASSERT_EQ(GetDatabaseClass(db_->handle, &dbClass), 0);
    ASSERT_EQ(GetDatabaseOptions(db_->handle, &options), 0);
    ASSERT_EQ(VDBDbMajorMinorVersionGet(db_->handle, &major, &minor), 0);
    ASSERT_EQ(GetServerBuildOfDatabase(db_->handle, &build), 0);
    // "V4NoteFile" is expected to give class 0xFF0E. The options list joins the name IsAddressBook
    // and the number 1 into 0x8001.
    EXPECT_EQ(dbClass, 0xFF0E);
    EXPECT_EQ(options, 0x8001u);
    EXPECT_EQ(major, 4);
    // minor was written as the string "0x6" and reads back as 6.
    EXPECT_EQ(minor, 6);
    EXPECT_EQ(build, 147);
    TIMEDATE id{}, dataModified{}, nonDataModified{};
    ASSERT_EQ(GetDatabaseId(db_->handle, &id), 0);
    EXPECT_EQ(CompareTimeDates(id, Stamp("2026-01-02 03:04:05.06 +01:00")), 0);
    ASSERT_EQ(GetDatabaseModifiedTimes(db_->handle, &dataModified, &nonDataModified), 0);
    EXPECT_EQ(CompareTimeDates(dataModified, Stamp("2026-01-03 Z")), 0);
    EXPECT_EQ(CompareTimeDates(nonDataModified, Stamp("2026-01-04 Z")), 0);
    DBREPLICAINFO replica{};
    ASSERT_EQ(GetReplicaInfo(db_->handle, &replica), 0);
    EXPECT_EQ(CompareTimeDates(replica.ID, Stamp("2025-12-31 Z")), 0);
    // The low 14 bits hold the replica flags and the top two the priority. For High, adding one
    // modulo 4 gives 2.
    EXPECT_EQ(replica.Flags & 0x3FFF, 0x0014);
    EXPECT_EQ(((replica.Flags >> 14) + 1) & 3, 2) << "priority High";
    EXPECT_EQ(replica.CutoffInterval, 30);
    DBQUOTAINFO quota{};
    // The quota is read by file name rather than by handle.
    ASSERT_EQ(VDBDbQuotaGet("out.vdb", &quota), 0);
    EXPECT_EQ(quota.WarningThreshold, 100u);
    EXPECT_EQ(quota.SizeLimit, 200u);
    std::uint16_t level = 0;
    ASSERT_EQ(reinterpret_cast<MaxPasswordAccessEntry>(LookupEntryPoint(kEntryMaxPasswordAccess))(db_->handle, &level),
              0);
    // "Editor" is level 4, the same level Ann Lee's entry shows below.
    EXPECT_EQ(level, 4);
    bool logged = false;
    UNID logId{}, instance{};
    std::uint32_t extent = 0;
    ASSERT_EQ(VDBDbGetLogInfo(db_->handle, &logged, &logId, &instance, &extent), 0);
    EXPECT_TRUE(logged);
    // logId's last 8 hex digits, 0000000A, are Note's low word, and instanceId's first 8,
    // FFFFFFFF, are File's high word.
    EXPECT_EQ(logId.Note.Innards[0], 0x0Au);
    EXPECT_EQ(instance.File.Innards[1], 0xFFFFFFFFu);
    EXPECT_EQ(extent, 9u);

    MEMHANDLE acl = 0;
    ASSERT_EQ(ReadAcl(db_->handle, &acl), 0);
    std::uint32_t aclFlags = 0;
    char text[64];
    ASSERT_EQ(GetAclFlags(acl, &aclFlags), 0);
    EXPECT_EQ(aclFlags, 1u);
    ASSERT_EQ(GetAclAdminServer(acl, text, sizeof text), 0);
    EXPECT_STREQ(text, "CN=Hub/O=Acme");
    std::vector<std::string> entries;
    // The callback formats each entry as its name, level, flags and first privilege byte.
    EnumAclEntries(
        acl,
        [](void* context, const char* name, std::uint16_t level, const std::uint8_t* privileges,
           std::uint16_t flags) -> STATUS {
            static_cast<std::vector<std::string>*>(context)->push_back(std::string(name) + " " + std::to_string(level) +
                                                                       " " + std::to_string(flags) + " " +
                                                                       std::to_string(privileges[0]));
            return 0;
        },
        &entries);
    // Ann Lee's first privilege byte, 66, is 0x42: bit 1 for privilege 1 and bit 6 for role [B].
    // The -Default- entry has no flags and no privileges.
    EXPECT_EQ(entries, (std::vector<std::string>{"CN=Ann Lee/O=Acme 4 36 66", "-Default- 0 0 0"}));
    // Roles follow the listed order from bit 5: [A] is 5, [B] is 6, and 7 has no name.
    ASSERT_EQ(GetAclPrivilegeName(acl, 6, text, sizeof text), 0);
    EXPECT_STREQ(text, "[B]");
    EXPECT_EQ(GetAclPrivilegeName(acl, 7, text, sizeof text), ERR_NO_SUCH_PRIVILEGE);
    MEMHANDLE history = 0;
    std::uint16_t count = 0;
    // The two history lines described. The returned handle is freed by the caller.
    ASSERT_EQ(GetAclHistory(acl, &history, &count), 0);
    EXPECT_EQ(count, 2);
    FreeMemHandle(history);
    FreeMemHandle(acl);

    auto replication = reinterpret_cast<ReplicationHistoryEntry>(LookupEntryPoint(kEntryReplicationHistory));
    ASSERT_EQ(replication(db_->handle, 0, &history, &count), 0);
    ASSERT_EQ(count, 1);
    // The single record is read in place. The text's offset counts from the start of the record.
    const auto* record = static_cast<const std::uint8_t*>(LockMemHandle(history));
    std::uint32_t textOffset = 0;
    // memcpy reads the 32-bit offset at byte 14 without needing it to be aligned.
    std::memcpy(&textOffset, record + 14, 4);
    // The six bytes at offset 8 carry the values derived from the entry's accessLevel, accessFlags
    // and direction.
    EXPECT_EQ(Bytes(record + 8, record + 14), (Bytes{6, 0, 2, 0, 1, 0}));
    EXPECT_STREQ(reinterpret_cast<const char*>(record) + textOffset, "CN=Hub/O=Acme!!x.vdb");
    UnlockMemHandle(history);
    FreeMemHandle(history);

    MEMHANDLE defs = 0;
    ASSERT_EQ(GetItemDefTable(db_->handle, &defs), 0);
    ITEMDEFTABLE table;
    // The table is read from the locked handle. It is unlocked before the handle itself is
    // unlocked and freed.
    ASSERT_EQ(LockItemDefTable(LockMemHandle(defs), GetMemHandleSize(defs), &table), 0);
    std::vector<std::string> names;
    std::uint16_t type = 0, nameLength = 0;
    const char* name = nullptr;
    // Entries are read by index until the call returns a non-zero status.
    for (std::uint32_t i = 0; GetItemDefEntry(table, i, &type, &nameLength, &name) == 0; ++i)
        names.push_back(std::string(name, nameLength) + ":" + std::to_string(type));
    // "Text" is stored as type 1280, and a type given as a number, 1234, is kept as written.
    EXPECT_EQ(names, (std::vector<std::string>{"Subject:1280", "Odd:1234"}));
    UnlockItemDefTable(&table);
    UnlockMemHandle(defs);
    FreeMemHandle(defs);
}

}  // namespace
}  // namespace corvel::testing
