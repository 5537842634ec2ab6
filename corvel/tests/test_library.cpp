// Life cycle, client settings, host callbacks, statuses, memory handles and
// optional entries.
#include <set>

#include "store_fixture.h"

namespace corvel::testing {
namespace {

using LibraryTest = StoreTest;

// The data directory comes back in its normalised form from both GetDataDirectory, which returns a
// nonzero length, and the "directory" setting. Reinit reloads the library with extra settings
// lines, and their keys are matched without regard to case, so "UserName" is found as "USERNAME".
TEST_F(LibraryTest, SettingsGiveDataDirectoryAndValues) {
    char buffer[512];
    ASSERT_GT(GetDataDirectory(buffer, sizeof buffer), 0u);
    EXPECT_EQ(std::string(buffer), dataDir().lexically_normal().string());
    EXPECT_TRUE(GetEnvironmentString("directory", buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), dataDir().lexically_normal().string());
    Reinit("UserName=Ann Lee\nColour=blue");
    ASSERT_TRUE(GetEnvironmentString("USERNAME", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Ann Lee");
    // A key that is not set gives false and leaves the buffer empty rather than holding the
    // previous value.
    EXPECT_FALSE(GetEnvironmentString("Missing", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    // Values are cut to the buffer and terminated.
    char small[4];
    // The 4-byte buffer holds three characters and the terminator, so "blue" comes back as "blu"
    // and the call still reports success.
    ASSERT_TRUE(GetEnvironmentString("Colour", small, sizeof small));
    EXPECT_STREQ(small, "blu");
}

// The fixture starts with the library already initialised, so a second init is refused. After
// TermClientLibrary, a missing file, a directory given in place of a file and files without a
// usable Directory= each give their own status.
TEST_F(LibraryTest, InitialisationStatuses) {
    EXPECT_EQ(InitClientLibraryWithSettings(settingsPath().c_str()), ERR_ALREADY_INITIALIZED);
    TermClientLibrary();
    EXPECT_FALSE(IsClientLibraryInitialized());
    EXPECT_EQ(InitClientLibraryWithSettings((root_ / "nope.ini").c_str()), ERR_NO_SUCH_FILE);
    EXPECT_EQ(InitClientLibraryWithSettings(root_.c_str()), ERR_SETTINGS_FILE);
    // A file that names no data directory is refused, not read as the
    // defaults (which would show the demo data instead).
    constexpr char kBinary[] =
        "\x7f"
        "ELF\x02\x01\0\0\x03\0>\0";
    // The four cases are a bare [Corvel] section, an empty Directory= value, the key under some
    // other section, and a block of binary bytes.
    const std::string noDirectory[] = {"[Corvel]\n", "[Corvel]\nDirectory=\n", "[Other]\nDirectory=data\n",
                                       std::string(kBinary, sizeof kBinary)};
    for (const std::string& text : noDirectory) {
        // The temporary stream is closed at the end of this statement, so the file is fully
        // written before the init call reads it.
        std::ofstream(root_ / "bad.ini", std::ios::binary) << text;
        EXPECT_EQ(InitClientLibraryWithSettings((root_ / "bad.ini").c_str()), ERR_SETTINGS_NO_DIRECTORY) << text;
    }
    // Each entry point checks the library's state first, so opening a database before init fails
    // without touching the file.
    DBHANDLE db = 0;
    EXPECT_EQ(OpenDatabase("x.vdb", &db), ERR_NOT_INITIALIZED);
    // The buffer starts with "x" so the test can show that the call clears it while reporting
    // length 0.
    char buffer[16] = "x";
    EXPECT_EQ(GetDataDirectory(buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
    // This puts back the initialised state the fixture began with.
    ASSERT_EQ(InitClientLibraryWithSettings(settingsPath().c_str()), 0);
}

// Server sections that cannot be used are left out with a word, not
// silently: a second section for the same server, no name, no folder.
TEST_F(LibraryTest, UnusableServerSectionsAreWarnedOf) {
    // The fixture's own settings file raises no warnings.
    EXPECT_TRUE(GetClientSettingsWarnings().empty());
    TermClientLibrary();
    // Server names compare without regard to case, so cn=sales/o=acme repeats the name of [Server
    // Sales]. The last two sections each lack one of Name= and Directory=.
    std::ofstream(settingsPath()) << "[Corvel]\nDirectory=data\n"
                                     "[Server Sales]\nName=CN=Sales/O=Acme\nDirectory=sales\n"
                                     "[Server Sales Again]\nName=cn=sales/o=acme\nDirectory=data\n"
                                     "[Server Nameless]\nName=\nDirectory=sales\n"
                                     "[Server Homeless]\nName=CN=Archive/O=Acme\n";
    ASSERT_EQ(InitClientLibraryWithSettings(settingsPath().c_str()), 0);
    // Each warning is prefixed with the settings path and ": ", and the warnings keep the order of
    // the sections in the file.
    const std::string file = settingsPath() + ": ";
    EXPECT_EQ(
        GetClientSettingsWarnings(),
        (std::vector<std::string>{
            file + "[Server Sales Again] names the server cn=sales/o=acme of [Server Sales] again and is left out",
            file + "[Server Nameless] has no Name= and is left out",
            file + "[Server Homeless] has no Directory= and is left out"}));
    MEMHANDLE list = 0;
    ASSERT_EQ(GetServerList(nullptr, &list), 0);
    // The locked server list begins with a 16-bit count, and only [Server Sales] survives, so the
    // count is 1.
    EXPECT_EQ(*static_cast<const std::uint16_t*>(LockMemHandle(list)), 1);  // Sales alone
    UnlockMemHandle(list);
    FreeMemHandle(list);
}

// StopNow serves as the break poll and asks every poll to cancel. AnswerOk returns a fixed answer
// whatever text it is given.
STATUS StopNow() { return ERR_CANCELLED; }
std::uint16_t AnswerOk(const char*, std::uint16_t) { return 0x127; }

TEST_F(LibraryTest, HostCallbacksRegisterByKind) {
    EXPECT_EQ(RegisterHostCallback(kHostCallbackMessageBox, reinterpret_cast<void*>(&AnswerOk)), 0);
    EXPECT_EQ(RegisterHostCallback(kHostCallbackBreakPoll, reinterpret_cast<void*>(&StopNow)), 0);
    // Kinds are checked against the known constants, and 4 is refused with ERR_BAD_ARGUMENT.
    EXPECT_EQ(RegisterHostCallback(4, reinterpret_cast<void*>(&StopNow)), ERR_BAD_ARGUMENT);
    // The break poll stops a directory search.
    Build("a.vdb", {}, {});
    OpenDb dir("");
    ASSERT_EQ(dir.status, 0);
    auto callback = [](void*, const SEARCH_MATCH*, const ITEM_TABLE*) -> STATUS { return 0; };
    // The match callback always returns 0, so the ERR_CANCELLED here can only come from the
    // registered break poll.
    EXPECT_EQ(VDBSearch(dir.handle, 0, nullptr, kSearchSummary | kSearchFileType, kFileDatabases, nullptr, callback,
                        nullptr, nullptr),
              ERR_CANCELLED);
    // Registering nullptr clears the break poll, and the same search then runs to the end and
    // returns 0.
    EXPECT_EQ(RegisterHostCallback(kHostCallbackBreakPoll, nullptr), 0);
    EXPECT_EQ(VDBSearch(dir.handle, 0, nullptr, kSearchSummary | kSearchFileType, kFileDatabases, nullptr, callback,
                        nullptr, nullptr),
              0);
}

// Every code in the table appears once, has no bits outside kStatusCodeMask and has non-empty
// text.
TEST(StatusTexts, TableIsUniqueAndKeepsTheCodesCallersRelyOn) {
    std::size_t count = 0;
    const StatusTextEntry* table = StatusTextTable(&count);
    std::set<STATUS> seen;
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_TRUE(seen.insert(table[i].code).second) << "duplicate code " << table[i].code;
        EXPECT_EQ(table[i].code & ~kStatusCodeMask, 0) << table[i].code;
        EXPECT_GT(std::strlen(table[i].text), 0u);
    }
    // Callers compare against these raw numbers, so each constant must keep this value and still
    // have an entry in the table.
    const std::pair<STATUS, STATUS> kept[] = {
        {ERR_BAD_DURATION, 257},  {ERR_CANCELLED, 413},     {ERR_ITEM_NOT_FOUND, 546},    {ERR_NO_MODIFIED_NOTES, 572},
        {ERR_NOT_AVAILABLE, 578}, {ERR_NO_SUCH_FORM, 1028}, {ERR_NO_SUCH_PRIVILEGE, 1060}};
    for (auto [constant, number] : kept) {
        EXPECT_EQ(constant, number);
        EXPECT_TRUE(seen.count(number)) << number;
    }
}

TEST(StatusTexts, LookupBeforeAndAfterInitialisation) {
    char buffer[64];
    // Flag bits are ignored; the static lookup works without the library.
    EXPECT_GT(LookupStatusTextStatic(ERR_CANCELLED | kStatusRemote | kStatusDisplayed, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Operation stopped at your request");
    // Outside the fixture, GetStatusText gives 0 and an empty buffer even for a code that the
    // static lookup knows.
    EXPECT_EQ(GetStatusText(0, ERR_CANCELLED, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    // A code with no entry in the table gives length 0.
    EXPECT_EQ(LookupStatusTextStatic(0x3FFE, buffer, sizeof buffer), 0);
    char small[5];
    // The result is the number of characters written: four fit in a 5-byte buffer beside the
    // terminator.
    EXPECT_EQ(LookupStatusTextStatic(ERR_CANCELLED, small, sizeof small), 4);
    EXPECT_STREQ(small, "Oper");
}

TEST(MemoryHandles, LockUnlockFreeAndLeakReport) {
    MEMHANDLE h = 0;
    ASSERT_EQ(AllocMemHandle(16, &h), 0);
    auto* p = static_cast<std::uint8_t*>(LockMemHandle(h));
    ASSERT_NE(p, nullptr);
    // New memory comes back zeroed, as the last of its 16 bytes shows.
    EXPECT_EQ(p[15], 0);
    EXPECT_EQ(GetMemHandleSize(h), 16u);
    EXPECT_EQ(UnlockMemHandle(h), 0);
    // Unlocking does not release the handle, so it still appears in the leak report until it is
    // freed.
    auto leaks = MemHandleLeakReport();
    ASSERT_EQ(leaks.size(), 1u);
    EXPECT_EQ(leaks[0].handle, h);
    EXPECT_EQ(FreeMemHandle(h), 0);
    // A freed handle is invalid everywhere, and its number is not reused.
    EXPECT_EQ(LockMemHandle(h), nullptr);
    EXPECT_EQ(UnlockMemHandle(h), ERR_INVALID_HANDLE);
    EXPECT_EQ(FreeMemHandle(h), ERR_INVALID_HANDLE);
    EXPECT_EQ(GetMemHandleSize(h), 0u);
    MEMHANDLE h2 = 0;
    // A zero-size allocation still succeeds and can be locked to a non-null pointer.
    ASSERT_EQ(AllocMemHandle(0, &h2), 0);
    EXPECT_NE(h2, h);
    EXPECT_NE(LockMemHandle(h2), nullptr);
    EXPECT_EQ(FreeMemHandle(h2), 0);
    // Handle 0 is never valid.
    EXPECT_EQ(FreeMemHandle(0), ERR_INVALID_HANDLE);
    // With every handle freed, the leak report is empty again.
    EXPECT_TRUE(MemHandleLeakReport().empty());
}

TEST_F(LibraryTest, OptionalEntriesCanBeSwitchedOff) {
    EXPECT_NE(LookupEntryPoint(kEntryMaxPasswordAccess), nullptr);
    // Entry number 1 has no entry point at all, whatever the settings say.
    EXPECT_EQ(LookupEntryPoint(1), nullptr);
    // DisableEntries is a comma-separated list; spaces are allowed, and the non-numeric item does
    // not stop the others from taking effect.
    Reinit("DisableEntries=2714, 5108,junk");
    EXPECT_EQ(LookupEntryPoint(kEntryMaxPasswordAccess), nullptr);
    TermClientLibrary();
    // After TermClientLibrary, lookups still find nothing.
    EXPECT_EQ(LookupEntryPoint(kEntryMaxPasswordAccess), nullptr);
    // Reloading the plain settings file gives the next test a library with no entries disabled.
    ASSERT_EQ(InitClientLibraryWithSettings(settingsPath().c_str()), 0);
}

}  // namespace
}  // namespace corvel::testing
