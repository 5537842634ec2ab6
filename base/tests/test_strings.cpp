#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "base/strings.h"

namespace delvane {
namespace {

TEST(StringTable, LooksUpTextsByIdAndAnswersEmptyForUnknownIds) {
    struct Case {
        StringId id;
        const char* text;
    };
    const Case cases[] = {
        {kStrCannotOpenDatabase, "Couldn't open database"},
        {kStrUnitTwips, "twips (%.4f inches)"},
        {kStrLengthTooShort, "*** Length is too short (should be at least %d)"},
        {kStrPlaceholderLabel, "(- Hidden %s -)"},
        {kStrMenuDumpToFile, "&Dump to File..."},
        {kStrNone, ""},
        {static_cast<StringId>(4242), ""},
        {static_cast<StringId>(65535), ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(LoadString(c.id), c.text) << c.id;
}

// The working window computes label ids as 288 + 2 * category (singular) and
// one more (plural); every category must have both forms, and they differ.
TEST(StringTable, EveryCountCategoryHasSingularAndPluralLabels) {
    for (int category = 0; category < 6; ++category) {
        const std::string singular = LoadString(static_cast<StringId>(kStrCategoryServer + 2 * category));
        const std::string plural = LoadString(static_cast<StringId>(kStrCategoryServer + 2 * category + 1));
        EXPECT_FALSE(singular.empty()) << category;
        EXPECT_EQ(plural.rfind(singular, 0), 0u) << category;
        EXPECT_NE(plural, singular) << category;
    }
}

// Every entry is reachable through the lookup (sorted, no duplicates), and
// menu texts with a "|" carry one "%s" in the named form only.
TEST(StringTable, EveryEntryIsReachableAndMenuFormsAreWellFormed) {
    for (const StringEntry& entry : StringTable()) {
        EXPECT_EQ(LoadString(entry.id), entry.text) << entry.id;
        const char* bar = std::strchr(entry.text, '|');
        if (entry.id >= kStrMenuExpand && bar) {
            const std::string named(entry.text, bar);
            EXPECT_NE(named.find("%s"), std::string::npos) << entry.id;
            EXPECT_EQ(std::string(bar + 1).find('%'), std::string::npos) << entry.id;
        }
    }
}

}  // namespace
}  // namespace delvane
