// Object items and object nodes: expansion, the object's info and data in
// pieces, and extracting attachments.
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sstream>

#include "corvel/status.h"
#include "items/item_nodes.h"
#include "items/object_nodes.h"
#include "items/tests/item_fixtures.h"
#include "items/tests/value_samples.h"
#include "nodes/headless.h"
#include "tests/fixtures/node_text.h"

namespace delvane::testing {
namespace {

// Tests object item nodes and object nodes over notes and objects written into throwaway stores:
// expanding an item to its object, the object's info with its data dumped in pieces, and
// extracting a file attachment both directly and through the Extract File command. Count tallies
// overlapping occurrences of a substring, and Pattern gives a repeatable byte sequence so that
// dumps and written files can be checked byte by byte. NoteWithAttachment adds a note node to the
// document and expands it unsorted so that its children keep item order, and ObjectItem picks one
// by index. The command tests install a HeadlessHost first and remove it at the end, because the
// commands ask the host for a path and for answers.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Byte i is i*7+3 cut to 8 bits. Twenty bytes therefore start 03 0A 11 18, and byte 4095 is 28668
// mod 256 = 0xFC, the last byte of the 4096-byte case's final row.
Bytes Pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

// Object fixtures on top of ItemStoreTest; each helper opens its own store through OpenBuiltWith.
class ObjectNodes : public ItemStoreTest {
protected:
    // A store with one note holding a file attachment of `data` and an item
    // naming an object of type 3; the note node expanded, unsorted. A
    // `describedSize` puts another size in the attachment's descriptor.
    TestNote& NoteWithAttachment(const Bytes& data, std::optional<std::uint32_t> describedSize = std::nullopt) {
        std::vector<corvel::NOTEID> ids;
        const corvel::DBHANDLE db = OpenBuiltWith("attach", [&](corvel::StoreWriter& writer) {
            corvel::FileAttachmentSpec file;
            file.fileName = "Launch Plan.txt";
            file.data = data;
            corvel::ItemSpec attachment;
            ASSERT_EQ(writer.AddFileAttachment(file, &attachment), 0);
            if (describedSize) {
                // The size is the 32-bit word at 16 in the descriptor, after the type word.
                for (int i = 0; i < 4; ++i)
                    attachment.value.at(2 + 16 + i) = static_cast<std::uint8_t>(*describedSize >> (8 * i));
            }
            // A non-file object of type 3, named by the $Later item, gives the note an object item
            // that cannot be extracted.
            corvel::ObjectSpec other;
            other.objectType = 3;
            other.data = {1, 2, 3};
            std::uint32_t otherId = 0;
            ASSERT_EQ(writer.AddObject(other, &otherId), 0);
            corvel::NOTEID id = 0;
            ASSERT_EQ(
                writer.AddNote(Note(1, {attachment, Item("$Later", corvel::MakeRawValue(corvel::kTypeObject,
                                                                                        OtherDescriptor(3, otherId)))}),
                               &id),
                0);
            ids.push_back(id);
        });
        corvel::NOTEHANDLE note = 0;
        EXPECT_EQ(corvel::OpenNote(db, ids.at(0), 0, &note), 0);
        // Sorting is turned off before expansion, so child 0 is the attachment and child 1 is
        // $Later, in the order they were added.
        TestNote& node = Document().AddTopLevel(std::make_unique<TestNote>(note, 1));
        node.SetFlags(kNodeSortedChildren, false);
        node.Expand();
        return node;
    }

    // Throws std::bad_cast if the child at index is not an object item.
    VNItemObject& ObjectItem(TestNote& note, std::size_t index) {
        return dynamic_cast<VNItemObject&>(*note.GetChild(index));
    }

    // One object of `data` in a store of its own.
    std::unique_ptr<VNObject> ObjectOf(const Bytes& data) {
        std::uint32_t id = 0;
        const corvel::DBHANDLE db =
            OpenBuiltWith("object" + std::to_string(databases_.size()), [&](corvel::StoreWriter& writer) {
                corvel::ObjectSpec object;
                object.data = data;
                // Checked as (privileges 0x0012) in every dump of DataInPiecesOf4096Bytes.
                object.privileges = 0x12;
                ASSERT_EQ(writer.AddObject(object, &id), 0);
            });
        return std::make_unique<VNObject>(db, id, "");
    }
};

// The object's dump gives its size and the first data bytes, 03 0A 11 18 from Pattern. Hiding the
// objects type leaves no child on re-expansion, and making it a placeholder type brings back one
// placeholder child instead.
TEST_F(ObjectNodes, ObjectItemExpandsToItsObject) {
    const Bytes data = Pattern(20);
    TestNote& note = NoteWithAttachment(data);
    VNItemObject& item = ObjectItem(note, 0);
    EXPECT_TRUE(item.IsExpandable());
    item.Expand();
    ASSERT_EQ(item.GetChildCount(), 1u);
    auto& object = dynamic_cast<VNObject&>(*item.GetFirstChild());
    char label[32];
    std::snprintf(label, sizeof label, "Object 0x%lx", static_cast<unsigned long>(object.ObjectId()));
    EXPECT_EQ(object.GetLabel(), label);
    EXPECT_EQ(object.GetType(), kNodeObjects);
    EXPECT_EQ(object.GetGroupName(), "object");
    const std::string text = DumpOf(object);
    EXPECT_NE(text.find("(class Document)\n(size 20)\n(privileges 0x0000)\n(data \n    03 0A 11 18"), std::string::npos)
        << text;

    // Objects hidden: no child; hidden with placeholders: the placeholder.
    item.Collapse();
    Document().SetShownTypes(TypeSet::All().Without(kNodeObjects));
    item.Expand();
    EXPECT_EQ(item.GetChildCount(), 0u);
    Document().SetPlaceholderTypes(TypeSet::Of(kNodeObjects));
    item.Expand();
    ASSERT_EQ(item.GetChildCount(), 1u);
    EXPECT_NE(item.GetFirstChild()->AsPlaceholder(), nullptr);
}

// Data is dumped in pieces of at most 4096 bytes. 4097 bytes give two data fields, the second
// holding the single byte 03 (4096*7+3 = 28675, which is 3 mod 256), and an empty object gives
// none.
TEST_F(ObjectNodes, DataInPiecesOf4096Bytes) {
    struct Case {
        std::size_t size;
        std::size_t pieces;
        std::string lastRow;  // the last row of the hex dump
    };
    const Case cases[] = {
        {4096, 1, "\n    93 9A A1 A8 AF B6 BD C4.CB D2 D9 E0 E7 EE F5 FC     ; 0ff "},
        {4097, 2, "(data 03     ; 000 ."},
        {0, 0, ""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<VNObject> object = ObjectOf(Pattern(c.size));
        const std::string text = DumpOf(*object);
        EXPECT_EQ(Count(text, "(data"), c.pieces) << c.size;
        EXPECT_NE(text.find(c.lastRow), std::string::npos) << c.size;
        EXPECT_NE(text.find("(privileges 0x0012)"), std::string::npos);
    }
}

// Id 0 writes only an rrv field and an id with no object writes only an error line. Neither has a
// size, so exactly one field line starts with a newline and a parenthesis. The named object's key
// is its id in the first bytes of a 12-byte key, zero in the rest.
TEST_F(ObjectNodes, ObjectsWithoutData) {
    const corvel::DBHANDLE db = OpenStore("empty", {}, nullptr);
    struct Case {
        std::uint32_t id;
        std::string text;
    };
    const Case cases[] = {
        {0, "\n(rrv 0x0)\n"},
        {0x4242, "\n(error *Couldn't get object info: "},
    };
    for (const Case& c : cases) {
        VNObject object(db, c.id, "");
        const std::string text = DumpOf(object);
        EXPECT_EQ(text.substr(0, c.text.size()), c.text) << text;
        EXPECT_EQ(text.find("(size"), std::string::npos) << text;
        EXPECT_EQ(Count(text, "\n("), 1u) << text;
    }
    VNObject named(db, 0x10, "Run data");
    EXPECT_EQ(named.GetLabel(), "Run data");
    EXPECT_EQ(named.GetKey(), (std::vector<std::uint8_t>{0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(named.MatchesKey(named.GetKey()));
    EXPECT_EQ(named.GetIcon(), (NodeIcon{113, 130, 15, 0}));
}

// The 5000 attachment bytes are read back whole and compared. The $Later object is refused with
// ERR_NOT_A_FILE_OBJECT before any file is created, and a path under a missing directory fails
// with a nonzero status.
TEST_F(ObjectNodes, ExtractFileWritesTheAttachmentByteForByte) {
    const Bytes data = Pattern(5000);
    TestNote& note = NoteWithAttachment(data);
    VNItemObject& file = ObjectItem(note, 0);
    VNItemObject& later = ObjectItem(note, 1);
    EXPECT_TRUE(CanExtractItemAttachment(file));
    EXPECT_EQ(AttachmentFileName(file), "Launch Plan.txt");
    const std::string path = (root_ / "out.bin").string();
    ASSERT_EQ(ExtractItemAttachment(file, path), 0);
    std::ifstream in(path, std::ios::binary);
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, data);

    // Not a file: disabled, and refused when asked anyway.
    EXPECT_FALSE(CanExtractItemAttachment(later));
    const std::string refused = (root_ / "refused.bin").string();
    EXPECT_EQ(ExtractItemAttachment(later, refused), corvel::ERR_NOT_A_FILE_OBJECT);
    EXPECT_FALSE(std::filesystem::exists(refused));
    // A place that cannot be written fails with the engine's status.
    EXPECT_NE(ExtractItemAttachment(file, (root_ / "missing" / "x.bin").string()), 0);
}

// The menu command: enabled for files only, asks where to save, reports a
// failure, and does nothing when the question is cancelled.
TEST_F(ObjectNodes, ExtractFileCommandAsksTheHost) {
    // The host writes its messages to this stream, so an empty stream means no error was reported.
    std::ostringstream messages;
    HeadlessHost host(messages);
    InstallHost(&host);
    TestNote& note = NoteWithAttachment(Pattern(300));
    VNItemObject& file = ObjectItem(note, 0);
    VNItemObject& later = ObjectItem(note, 1);
    EXPECT_EQ(file.GetCommandState(CommandId::kExtractFile), (CommandState{true, "Extract &File..."}));
    EXPECT_FALSE(later.GetCommandState(CommandId::kExtractFile)->enabled);
    const auto target = root_ / "chosen.bin";
    EXPECT_TRUE(file.OnCommand(CommandId::kExtractFile));  // no answer: cancelled
    EXPECT_FALSE(std::filesystem::exists(target));
    host.SetSaveFileAnswer(target.string());
    EXPECT_TRUE(file.OnCommand(CommandId::kExtractFile));
    EXPECT_EQ(std::filesystem::file_size(target), 300u);
    EXPECT_TRUE(messages.str().empty());
    host.SetSaveFileAnswer((root_ / "missing" / "x.bin").string());
    file.OnCommand(CommandId::kExtractFile);
    EXPECT_NE(messages.str().find("Error: Couldn't extract file: "), std::string::npos) << messages.str();
    // host is a local that dies with the test, so it is uninstalled before returning.
    InstallHost(nullptr);
}

// An attachment whose descriptor gives another size than its object holds is
// damaged: the object says so, and Extract File asks before writing anything.
TEST_F(ObjectNodes, SizesThatDisagreeAreSaidBeforeExtracting) {
    std::ostringstream messages;
    HeadlessHost host(messages);
    InstallHost(&host);
    // The descriptor claims 5000 bytes over an object of 300.
    TestNote& note = NoteWithAttachment(Pattern(300), 5000);
    VNItemObject& file = ObjectItem(note, 0);
    // Expanding gives the object node, whose size line carries the note about the mismatch.
    file.Expand();
    EXPECT_NE(DescribedText(dynamic_cast<CDocNode&>(*file.GetFirstChild()))
                  .find("(size 300)    ; *** The attachment's descriptor gives a file size of 5000 bytes\n"),
              std::string::npos);

    const auto target = root_ / "chosen.bin";
    host.SetSaveFileAnswer(target.string());
    // With no answer set, the host refuses the question. The command still returns true but writes
    // nothing, one refusal is counted, and the message names both sizes.
    EXPECT_TRUE(file.OnCommand(CommandId::kExtractFile));  // nobody agrees: nothing is written
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(host.QuestionsRefused(), 1);
    EXPECT_NE(messages.str().find("gives a file size of 5000 bytes, but its object holds 300 bytes"), std::string::npos)
        << messages.str();
    // Once yes is answered, the same command writes the 300 bytes the object holds.
    host.SetQuestionAnswer(MessageAnswer::kYes);
    EXPECT_TRUE(file.OnCommand(CommandId::kExtractFile));
    EXPECT_EQ(std::filesystem::file_size(target), 300u);

    InstallHost(nullptr);
}

}  // namespace
}  // namespace delvane::testing
