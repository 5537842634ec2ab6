// The demo data through the item nodes: every item type of the type table
// and every character-flag table occurs, the simple values decode without a
// diagnostic, and the attachments extract byte for byte.
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "corvel/status.h"
#include "items/item_nodes.h"
#include "items/item_values.h"
#include "items/object_nodes.h"
#include "items/tests/item_fixtures.h"
#include "vdb.h"

namespace delvane::testing {
namespace {

namespace fs = std::filesystem;

// The view, calendar and mail values of the demo hold their layouts whole.
const std::set<std::uint16_t> kWholeLayoutTypes = {kTypeCollation,      kTypeViewFormat, kTypeSchedList,
                                                   kTypeCalendarFormat, kTypeMimePart,   kTypeRfc822Text,
                                                   kTypeAssistantInfo};

// Each test builds the demo data in a directory named after its suite and test. remove_all clears
// what an earlier run left there before the build.
class DemoItems : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(DELVANE_TEST_TMP) / (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(root_);
        std::ostringstream log;
        vdb::Problem problem;
        ASSERT_TRUE(vdb::BuildDemo(vdb::DefaultManifest(), (root_ / "demo").string(), log, &problem)) << problem.Text();
        // The client library is started with the demo's settings. The stores are later opened by
        // short paths such as "discuss.vdb".
        ASSERT_EQ(corvel::InitClientLibraryWithSettings((root_ / "demo" / "client.ini").string().c_str()), 0);
    }
    // The document goes first so that its note nodes close their notes while the databases are
    // still open. The library is ended before the leak report is read.
    void TearDown() override {
        document_.reset();
        for (corvel::DBHANDLE db : databases_) corvel::CloseDatabase(db);
        corvel::TermClientLibrary();
        EXPECT_TRUE(corvel::MemHandleLeakReport().empty()) << "memory handles leaked";
    }

    // Every note of the store, expanded into item nodes.
    std::vector<TestNote*> Notes(const std::string& path) {
        corvel::DBHANDLE db = 0;
        EXPECT_EQ(corvel::OpenDatabase(path.c_str(), &db), 0) << path;
        databases_.push_back(db);
        corvel::MEMHANDLE table = 0;
        corvel::TIMEDATE until{};
        const corvel::TIMEDATE since{};
        // A zero `since` stamp asks for the ids of all notes of every class. `until` only receives
        // a value.
        EXPECT_EQ(corvel::GetModifiedNoteIds(db, corvel::kNoteClassAll, &since, &until, &table), 0);
        std::vector<TestNote*> notes;
        corvel::NOTEID id = 0;
        // `first` is true on the first call only, so the table is walked once from its start.
        for (bool first = true; corvel::NextIdInTable(table, first, &id); first = false) {
            // Ids carrying the stub flag are skipped and never opened.
            if (id & corvel::kNoteIdStubFlag) continue;
            corvel::NOTEHANDLE note = 0;
            EXPECT_EQ(corvel::OpenNote(db, id, 0, &note), 0);
            std::uint16_t noteClass = 0;
            // The note class is read from the header and kept on the node, because
            // CharacterFlagTable below is chosen by item name and note class together.
            corvel::GetNoteHeader(note, corvel::kNoteClass, &noteClass);
            TestNote& node = document_->AddTopLevel(std::make_unique<TestNote>(note, noteClass));
            node.Expand();
            notes.push_back(&node);
        }
        // The id table is freed here. Otherwise TearDown's memory handle report would not be
        // empty.
        corvel::FreeMemHandle(table);
        return notes;
    }

    fs::path root_;
    std::unique_ptr<TestDocument> document_ = std::make_unique<TestDocument>();
    std::vector<corvel::DBHANDLE> databases_;
};

TEST_F(DemoItems, EveryTypeAndFlagTableDecodes) {
    std::set<std::uint16_t> types;
    std::set<const SymbolEntry*> tables;
    for (const char* store : {"discuss.vdb", "mail/alee.vdb"}) {
        for (TestNote* note : Notes(store)) {
            for (CDocNode* child : DocChildren(*note)) {
                auto& item = dynamic_cast<VNItem&>(*child);
                types.insert(item.ItemType());
                // A flag table only counts when it belongs to a text or text list item. Tables are
                // told apart by their data pointer, so one table met on many items counts once.
                const SymbolTable table = CharacterFlagTable(item.Name(), note->NoteClass());
                if (!table.empty() &&
                    (item.ItemType() == corvel::kTypeText || item.ItemType() == corvel::kTypeTextList)) {
                    tables.insert(table.data());
                }
                const std::string text = DumpOf(item);
                // A dump of any item must not contain "***". In this test that text marks a
                // diagnostic.
                EXPECT_EQ(text.find("***"), std::string::npos) << store << " " << item.Name() << text;
                if (kWholeLayoutTypes.count(item.ItemType())) {
                    // For the view, calendar and mail types, a "remaining-data" line would mean
                    // the decoder left bytes of the value unread.
                    EXPECT_EQ(text.find("remaining-data"), std::string::npos) << store << " " << item.Name() << text;
                }
            }
        }
    }
    // Each row of the item type table must have been seen on some item in the two stores.
    for (const SymbolEntry& row : ItemTypeSymbols()) EXPECT_TRUE(types.count(row.value)) << row.name;

    // The same item name can map to different tables by note class. $Flags is checked on both a
    // form and an icon note.
    const std::pair<const char*, std::uint16_t> flagItems[] = {
        {"$Flags", corvel::kNoteClassForm},
        {"$Flags", corvel::kNoteClassIcon},
        {"$ReplFlags", corvel::kNoteClassReplFormula},
        {"$AssistFlags", corvel::kNoteClassFilter},
        {"$AssistTrigger", corvel::kNoteClassFilter},
        {"$KSECFlags", corvel::kNoteClassIcon},
        {"$FlagsNoRefresh", corvel::kNoteClassIcon},
        {"$KeepPrivate", corvel::kNoteClassForm},
        {"$AutoEditMode", corvel::kNoteClassForm},
        {"$HideScrollBars", corvel::kNoteClassForm},
        {"$VersionOpt", corvel::kNoteClassForm},
        {"$HFFlags", corvel::kNoteClassForm},
        {"$NoBackgroundOverride", corvel::kNoteClassForm},
        {"$BackgroundRepeat", corvel::kNoteClassForm},
        {"$ConflictAction", corvel::kNoteClassDocument},
        {"$WebFlags", corvel::kNoteClassDocument},
    };
    for (const auto& [name, noteClass] : flagItems) {
        EXPECT_TRUE(tables.count(CharacterFlagTable(name, noteClass).data())) << name;
    }
}

// Attachment file names map to the source files under the manifest's "files" directory. The names
// can differ, for example acme-logo.gif comes from logo.gif.
TEST_F(DemoItems, AttachmentsExtractByteForByte) {
    const std::map<std::string, std::string> sources = {
        {"acme-logo.gif", "logo.gif"}, {"ticker.jar", "ticker.jar"},   {"readme.txt", "readme.txt"},
        {"Launch Plan", "LaunchPlan"}, {"STARTUP.CMD", "STARTUP.CMD"},
    };
    const fs::path files = fs::path(vdb::DefaultManifest()).parent_path() / "files";
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::set<std::string> extracted;
    for (const char* store : {"discuss.vdb", "mail/alee.vdb"}) {
        for (TestNote* note : Notes(store)) {
            for (CDocNode* child : DocChildren(*note)) {
                // Items that are not object items, or that cannot be extracted, are passed over.
                auto* item = dynamic_cast<VNItemObject*>(child);
                if (!item || !CanExtractItemAttachment(*item)) continue;
                const std::string name = AttachmentFileName(*item);
                // An extracted name outside the map stops the test here, before sources.at could
                // throw.
                ASSERT_TRUE(sources.count(name)) << name;
                const fs::path out = root_ / ("out-" + sources.at(name));
                ASSERT_EQ(ExtractItemAttachment(*item, out.string()), 0) << name;
                // The whole extracted file is compared as bytes with its source.
                EXPECT_EQ(read(out), read(files / sources.at(name))) << name;
                extracted.insert(name);
            }
        }
    }
    // Names are kept in a set, so extracting the same file twice counts once. Every source must
    // have come out at least once.
    EXPECT_EQ(extracted.size(), sources.size());
}

}  // namespace
}  // namespace delvane::testing
