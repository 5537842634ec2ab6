// The desktop program's command line and its version text.
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "app/app_hooks.h"
#include "app/command_line.h"

namespace delvane {
namespace {

// Only accepted lines have clientSettings and path compared; a refused line is checked for ok
// alone.
TEST(CommandLine, AcceptedAndRefusedForms) {
    struct Case {
        std::vector<std::string> arguments;
        bool ok;
        std::string clientSettings;
        std::optional<std::string> path;
    } cases[] = {
        {{}, true, "", std::nullopt},
        {{"=client.ini"}, true, "client.ini", std::nullopt},
        {{"Acme!!names.vdb"}, true, "", "Acme!!names.vdb"},
        {{"=client.ini", "/data/mail.vdb"}, true, "client.ini", "/data/mail.vdb"},  // "/" starts a path
        {{"=a.ini", "=b.ini"}, false, "", std::nullopt},
        {{"="}, false, "", std::nullopt},
        {{"-p", "x.vdb"}, false, "", std::nullopt},  // switches (print, DDE) are refused
        {{"a.vdb", "b.vdb"}, false, "", std::nullopt},
        {{"-p", "=client.ini"}, false, "", std::nullopt},  // nothing after a refusal counts
    };
    for (const Case& c : cases) {
        const CDelvaneCommandLineInfo line = CDelvaneCommandLineInfo::Parse(c.arguments);
        EXPECT_EQ(line.ok, c.ok) << ::testing::PrintToString(c.arguments);
        if (!c.ok) continue;
        EXPECT_EQ(line.clientSettings, c.clientSettings);
        EXPECT_EQ(line.path, c.path);
    }
}

TEST(VersionText, NamesEditAndBuildDate) {
    // The edit number and the build-date string are put into fixed text, which has two spaces
    // after each of the two commas before the date.
    EXPECT_EQ(VersionText(892, "Sep 26 2002"), "Version 1.53 beta, edit 892,  for Corvel R6,  Sep 26 2002 *");
}

// Hook names in the order the hooks ran; cleared before each run.
std::vector<std::string> gHookCalls;

// The hook's data pointer is its name buffer.
void RecordHook(void* name) { gHookCalls.emplace_back(static_cast<const char*>(name)); }

TEST(AppHooks, RunByKeyTheMostRecentFirst) {
    static char first[] = "first", second[] = "second", atExit[] = "exit";
    // The array is never used by name: the test expects RunAppHooks to find these entries from
    // their construction alone. Being static, they live beyond this test.
    [[maybe_unused]] static const CAppHook hooks[] = {{&RecordHook, first, AppHookKey::kStarted},
                                                      {&RecordHook, second, AppHookKey::kStarted},
                                                      {&RecordHook, atExit, AppHookKey::kExit}};
    gHookCalls.clear();
    RunAppHooks(AppHookKey::kStarted);
    // The application's own hooks run too; these are in list order among them.
    const auto at = [](const char* name) { return std::find(gHookCalls.begin(), gHookCalls.end(), name); };
    ASSERT_NE(at("first"), gHookCalls.end());
    // second was declared after first yet ran before it, which is the most-recent-first order.
    EXPECT_LT(at("second"), at("first"));
    EXPECT_EQ(at("exit"), gHookCalls.end());
    gHookCalls.clear();
    RunAppHooks(AppHookKey::kExit);
    // Only RecordHook calls are recorded, so this shows that the kStarted entries stay out of an
    // exit run.
    EXPECT_EQ(gHookCalls, std::vector<std::string>{"exit"});
}

}  // namespace
}  // namespace delvane
