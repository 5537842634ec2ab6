#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "base/status_text.h"
#include "corvel/library.h"
#include "corvel/status.h"

namespace delvane {
namespace {

std::string Format(corvel::STATUS status, StringId message, const char* argument) {
    const RuntimeMessage checked{message};
    return argument ? StatusMessage(500, status, checked, argument) : StatusMessage(500, status, checked);
}

struct StatusCase {
    corvel::STATUS status;
    StringId message;
    const char* argument;
    const char* expected;
};

void ExpectCases() {
    const StatusCase cases[] = {
        // Codes without a text show package and number.
        {0x4177, kStrCannotOpenDatabase, nullptr, "Couldn't open database: Server error: #01:77"},
        {0x0177, kStrNone, nullptr, "#01:77"},
        {0xC0FF, kStrNone, nullptr, "(Server error: #00:ff)"},
        // Known codes show their text.
        {corvel::ERR_NO_SUCH_FILE, kStrCannotOpenDatabase, nullptr, "Couldn't open database: File does not exist"},
        {corvel::ERR_NO_SUCH_FILE, kStrNone, nullptr, "File does not exist"},
        // Bit 15: the whole message, ours included, in parentheses.
        {0x8000 | corvel::ERR_NO_SUCH_FILE, kStrCannotOpenDatabase, nullptr,
         "(Couldn't open database: File does not exist)"},
        {0x8000, kStrCannotOpenDatabase, nullptr, "(Couldn't open database)"},
        // Status 0: our text alone, with its arguments.
        {0, kStrCannotOpenDatabase, nullptr, "Couldn't open database"},
        {0, kStrCannotParsePath, "srv!!a!!b", "Couldn't parse srv!!a!!b"},
        {0, kStrNone, nullptr, ""},
    };
    for (const StatusCase& c : cases) {
        EXPECT_EQ(Format(c.status, c.message, c.argument), c.expected) << std::hex << c.status;
    }
}

TEST(StatusMessage, FormatsBeforeTheLibraryIsInitialised) {
    ASSERT_FALSE(corvel::IsClientLibraryInitialized());
    ExpectCases();
}

TEST(StatusMessage, FormatsWithTheLibraryInitialised) {
    std::filesystem::create_directories(DELVANE_TEST_TMP);
    const std::string settings = std::string(DELVANE_TEST_TMP) + "/status_text_client.ini";
    std::ofstream(settings) << "[Corvel]\nDirectory=.\n";
    ASSERT_EQ(corvel::InitClientLibraryWithSettings(settings.c_str()), 0);
    ExpectCases();
    corvel::TermClientLibrary();
}

TEST(StatusMessage, CutsToTheBufferAndNeverWritesPastIt) {
    char text[16];
    std::memset(text, 'x', sizeof text);
    // Our part, ": ", then the status text cut to what is left.
    EXPECT_EQ(StatusMessage(12, corvel::ERR_NO_SUCH_FILE, kStrCannotOpenDatabase), "Couldn't op");
    EXPECT_EQ(detail::FormatStatusMessageAny(text, 12, corvel::ERR_NO_SUCH_FILE, "abc"), 11u);
    EXPECT_STREQ(text, "abc: File d");
    EXPECT_EQ(text[12], 'x');

    EXPECT_EQ(detail::FormatStatusMessageAny(text, 1, 0x8177, "abc"), 0u);
    EXPECT_STREQ(text, "");

    // A size of 0 leaves the buffer alone.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(detail::FormatStatusMessageAny(text, 0, 0x0177, "abc"), 0u);
    EXPECT_EQ(text[0], 'x');

    // Room for the status part only partly: the fallback is cut too.
    EXPECT_EQ(detail::FormatStatusMessageAny(text, 5, 0x0177, nullptr), 4u);
    EXPECT_STREQ(text, "#01:");
}

}  // namespace
}  // namespace delvane
