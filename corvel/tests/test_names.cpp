// Hierarchical names and network paths.

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "corvel/conversions.h"
#include "corvel/status.h"

namespace corvel {
namespace {

// Runs AbbreviateName into a kMaxPath buffer, names the input if the status is not 0, and returns
// the text.
std::string Abbreviate(const char* name) {
    char buffer[kMaxPath];
    EXPECT_EQ(AbbreviateName(name, buffer, sizeof buffer), 0) << name;
    return buffer;
}

TEST(NamesTest, CanonicalNamesLoseTheirKeys) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // A name is shortened only if every component has a known key in either case, then '=', then a
    // non-empty value. Only the first '=' splits a component, so "a=b" survives. Any other shape
    // is copied whole: a component with no key, an unknown key, a trailing slash, an empty value
    // or a space before '='.
    const Case cases[] = {
        {"CN=Ann Lee/OU=Sales/O=Acme", "Ann Lee/Sales/Acme"},
        {"CN=Ann Lee/OU=East/OU=Sales/O=Acme/C=US", "Ann Lee/East/Sales/Acme/US"},
        {"cn=Ann Lee/ou=Sales/o=Acme/c=US", "Ann Lee/Sales/Acme/US"},
        {"O=Acme", "Acme"},
        {"CN=a=b/O=x", "a=b/x"},
        // Not canonical: copied as they are.
        {"Ann Lee/Sales/Acme", "Ann Lee/Sales/Acme"},
        {"CN=Ann Lee/Sales/O=Acme", "CN=Ann Lee/Sales/O=Acme"},
        {"XN=Ann/O=Acme", "XN=Ann/O=Acme"},
        {"CN=Ann/", "CN=Ann/"},
        {"CN=/O=Acme", "CN=/O=Acme"},
        {"CN =Ann/O=Acme", "CN =Ann/O=Acme"},
        {"-Default-", "-Default-"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Abbreviate(c.name), c.expected) << c.name;
}

TEST(NamesTest, AbbreviateNeedsRoomForTheWholeName) {
    char buffer[19];
    // The short form has 18 characters and needs 19 bytes with its terminator; one byte less is
    // refused and leaves the buffer empty.
    EXPECT_EQ(AbbreviateName("CN=Ann Lee/OU=Sales/O=Acme", buffer, 19), 0);  // 18 characters
    EXPECT_STREQ(buffer, "Ann Lee/Sales/Acme");
    EXPECT_EQ(AbbreviateName("CN=Ann Lee/OU=Sales/O=Acme", buffer, 18), ERR_BUFFER_TOO_SMALL);
    EXPECT_STREQ(buffer, "");
    // A null output with size 0 counts as too small, while a null name is a bad argument.
    EXPECT_EQ(AbbreviateName("Ann", nullptr, 0), ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(AbbreviateName(nullptr, buffer, sizeof buffer), ERR_BAD_ARGUMENT);
}

struct PathCase {
    const char* server;
    const char* file;
    const char* path;
};

// Server and file are joined with "!!", and an empty server gives the file alone. Parsing splits
// at the first "!!", so "Sales!!!odd.vdb" gives back the file "!odd.vdb", and a single '!' with no
// server stays inside the file name.
const PathCase kPaths[] = {
    {"Sales", "mail/ann.vdb", "Sales!!mail/ann.vdb"},
    {"CN=Hub/O=Acme", "names.vdb", "CN=Hub/O=Acme!!names.vdb"},
    {"Sales", "", "Sales!!"},
    {"", "mail/ann.vdb", "mail/ann.vdb"},
    {"", "/srv/data/ann.vdb", "/srv/data/ann.vdb"},
    {"Sales", "!odd.vdb", "Sales!!!odd.vdb"},
    {"", "odd!.vdb", "odd!.vdb"},
};

TEST(NamesTest, NetworkPathsJoinAndSplitAtTheFirstDoubleBang) {
    for (const PathCase& c : kPaths) {
        char path[kMaxPath];
        ASSERT_EQ(BuildNetworkPath(nullptr, c.server, c.file, path, sizeof path), 0) << c.path;
        EXPECT_STREQ(path, c.path);

        // The port starts as "x" so the test can show that parsing clears it when no port is
        // present.
        char port[kMaxPath] = "x", server[kMaxPath], file[kMaxPath];
        ASSERT_EQ(ParseNetworkPath(path, port, server, file), 0) << c.path;
        EXPECT_STREQ(port, "");
        EXPECT_STREQ(server, c.server);
        EXPECT_STREQ(file, c.file);
    }
    char path[kMaxPath];
    // An empty port with a null server and a null file builds an empty path.
    EXPECT_EQ(BuildNetworkPath("", nullptr, nullptr, path, sizeof path), 0);
    EXPECT_STREQ(path, "");
    char file[kMaxPath];
    // Null port and server outputs are allowed, and only the file is written.
    EXPECT_EQ(ParseNetworkPath("Sales!!ann.vdb", nullptr, nullptr, file), 0);
    EXPECT_STREQ(file, "ann.vdb");
}

TEST(NamesTest, BuildRejectsPartsThatWouldNotComeBack) {
    struct Case {
        const char* port;
        const char* server;
        const char* file;
        STATUS expected;
    };
    // "Sales!!" takes 7 characters, so a file of kMaxPath - 8 characters fills kMaxPath - 1 and
    // leaves room for the terminator; one more character gives ERR_PATH_TOO_LONG.
    const std::string longest(kMaxPath - 1 - 7, 'f');  // "Sales!!" + this = kMaxPath - 1
    const std::string tooLong = longest + "f";
    // Any non-empty port is refused. A '!' in the server, a "!!" in the file, or an empty server
    // with a file containing "!!" would split at a different place when parsed, so each of these
    // is refused.
    const Case cases[] = {
        {"port", "Sales", "a.vdb", ERR_BAD_ARGUMENT},           {nullptr, "Sa!es", "a.vdb", ERR_BAD_NETWORK_PATH},
        {nullptr, "Sales!", "a.vdb", ERR_BAD_NETWORK_PATH},     {nullptr, "Sales", "a!!b.vdb", ERR_BAD_NETWORK_PATH},
        {nullptr, "", "Sales!!a.vdb", ERR_BAD_NETWORK_PATH},    {nullptr, "Sales", longest.c_str(), 0},
        {nullptr, "Sales", tooLong.c_str(), ERR_PATH_TOO_LONG},
    };
    for (const Case& c : cases) {
        char path[kMaxPath];
        EXPECT_EQ(BuildNetworkPath(c.port, c.server, c.file, path, sizeof path), c.expected)
            << c.server << " " << c.file;
    }
    char small[8];
    // "Sales!!a.vdb" has 12 characters and needs 13 bytes, so an 8-byte buffer is too small.
    EXPECT_EQ(BuildNetworkPath(nullptr, "Sales", "a.vdb", small, sizeof small), ERR_BUFFER_TOO_SMALL);
}

TEST(NamesTest, ParseRejectsMalformedPaths) {
    // A path of kMaxPath - 1 characters is accepted; one of kMaxPath characters is too long.
    const std::string longest(kMaxPath - 1, 'f');
    const std::string tooLong(kMaxPath, 'f');
    struct Case {
        const char* path;
        STATUS expected;
    };
    // Refused paths include an empty server before "!!", a second "!!", and four '!' in a row,
    // which also hold a second "!!".
    const Case cases[] = {
        {nullptr, ERR_BAD_NETWORK_PATH},          {"", ERR_BAD_NETWORK_PATH},
        {"!!a.vdb", ERR_BAD_NETWORK_PATH},        {"Sales!!a!!b.vdb", ERR_BAD_NETWORK_PATH},
        {"Sales!!!!a.vdb", ERR_BAD_NETWORK_PATH}, {longest.c_str(), 0},
        {tooLong.c_str(), ERR_PATH_TOO_LONG},
    };
    for (const Case& c : cases) {
        char port[kMaxPath] = "x", server[kMaxPath] = "x", file[kMaxPath] = "x";
        STATUS status = ParseNetworkPath(c.path, port, server, file);
        EXPECT_EQ(status, c.expected) << (c.path ? c.path : "nullptr");
        // On any failure, all three outputs come back empty, even though they started as "x".
        if (status) {
            EXPECT_STREQ(port, "");
            EXPECT_STREQ(server, "");
            EXPECT_STREQ(file, "");
        }
    }
}

TEST(NamesTest, ParseNeverReadsPastMaxPathBytes) {
    // An unterminated heap block: a read past its end shows under AddressSanitizer.
    auto path = std::make_unique<char[]>(kMaxPath);
    std::memset(path.get(), 'f', kMaxPath);
    // memset leaves no terminator, so the parse must stop after kMaxPath bytes and report the path
    // as too long. All three outputs may be null here.
    EXPECT_EQ(ParseNetworkPath(path.get(), nullptr, nullptr, nullptr), ERR_PATH_TOO_LONG);
}

}  // namespace
}  // namespace corvel
