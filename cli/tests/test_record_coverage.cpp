// The demo note "Every record type" holds one record of every type the
// record table has a decoder for, and each decodes whole: a decoder that
// reads less than its record, or a type that gains a decoder without a demo
// record, fails here.
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "cli/cli.h"
#include "richtext/record_table.h"

namespace delvane::cli {
namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(DELVANE_BINARY_DIR) / "demo-data";
const std::vector<std::string> kNote = {"--node", "Local",     "--node", "Acme Discussion", "--node",
                                        "Documents", "--node", "Every record type"};

// Runs the command (its verb, then its own arguments) on the note.
int RunOnNote(std::vector<std::string> args, std::string& out) {
    args.insert(args.begin() + 1, kNote.begin(), kNote.end());
    args.insert(args.begin() + 1, {"--settings", (fs::path(DELVANE_TEST_TMP) / "coverage.ini").string(),
                                   "=" + (kDemo / "client.ini").string()});
    std::ostringstream text, err;
    const int status = cli::Run(args, text, err);
    out = text.str() + err.str();
    return status;
}

// What the "record-type" field of a record of `signature` shows.
std::string RecordTypeText(std::uint16_t signature) {
    for (const SymbolEntry& symbol : RichTextRecordSymbols())
        if (symbol.value == signature) return symbol.name;
    return std::to_string(signature);
}

TEST(RecordCoverage, EveryTypeWithAFixedPartHasADecoder) {
    for (const RecordKind& kind : RichTextKinds()) {
        if (kind.fixedSize == 0) continue;  // no record class of its own
        EXPECT_NE(FindRichTextDecoder(kind.signature), nullptr)
            << "record type 0x" << std::hex << kind.signature << " has a layout but no decoder";
    }
}

TEST(RecordCoverage, TheDemoHoldsEveryDecodedTypeAndEachDecodesWhole) {
    std::string out;
    ASSERT_EQ(RunOnNote({"dump", "--json", "--tree", "--collapsed", "--node", "Body", "--depth", "1"}, out), kExitOk)
        << out;
    const nlohmann::json body = nlohmann::json::parse(out);
    std::set<std::string> shown;
    for (const nlohmann::json& record : body["children"])
        for (const nlohmann::json& group : record["fields"])
            for (const nlohmann::json& field : group.value("fields", nlohmann::json::array()))
                if (field["field"] == "record-type") shown.insert(field["value"].get<std::string>());
    for (const RecordKind& kind : RichTextKinds()) {
        if (!FindRichTextDecoder(kind.signature)) continue;
        EXPECT_TRUE(shown.contains(RecordTypeText(kind.signature)))
            << "no demo record of type 0x" << std::hex << kind.signature << " (" << RecordTypeText(kind.signature)
            << ")";
    }

    EXPECT_EQ(RunOnNote({"check", "--collapsed"}, out), kExitOk) << out;
}

}  // namespace
}  // namespace delvane::cli
