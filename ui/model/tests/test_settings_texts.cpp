// The font records and the frame's values in the settings.
#include <gtest/gtest.h>

#include "nodes/settings.h"
#include "ui/model/font_record.h"
#include "ui/model/frame_settings.h"

namespace delvane::ui::testing {
namespace {

// The record is fourteen comma-separated fields, and the face is whatever follows the last comma,
// leading blank included. So "DejaVu Sans, Book" yields " Book" and the "DejaVu Sans" part is not
// kept.
TEST(FontRecord, ParsesAndFormatsTheFourteenFields) {
    const auto font = ParseFontRecord("-13,0,0,0,700,1,0,0,0,1,2,1,34,DejaVu Sans, Book");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->height, -13);
    EXPECT_EQ(font->weight, 700);
    EXPECT_EQ(font->italic, 1);
    EXPECT_EQ(font->pitchAndFamily, 34);
    EXPECT_EQ(font->face, " Book");  // the face is what follows the last comma
    // Formatting and then parsing again gives back an equal record, so the two functions agree on
    // field order and on the face.
    EXPECT_EQ(ParseFontRecord(FormatFontRecord(*font)), font);
    EXPECT_FALSE(font->IsFixedPitch());
    // FixedPitch returns a changed copy that reports fixed pitch, while the parsed record with
    // pitchAndFamily 34 does not.
    EXPECT_TRUE(font->FixedPitch().IsFixedPitch());

    // Rejected inputs: an empty string, only twelve fields, a non-number in the weight field, and
    // only three fields.
    for (const char* bad : {"", "-13,0,0,0,400,0,0,0,0,1,2,1", "-13,0,0,0,x,0,0,0,0,1,2,1,34,Face", "1,2,3"})
        EXPECT_FALSE(ParseFontRecord(bad)) << bad;
}

// The tree font comes from the first readable value of Tree Pane/Font, then Delvane/TreeFont, then
// TreeView/TreeFont, and otherwise the built-in default. An unreadable value is passed over just
// like a missing one.
TEST(FontRecord, TreeFontFallsBackThroughItsKeys) {
    MapSettings settings;
    EXPECT_EQ(ReadTreeFont(settings).face, "MS Sans Serif");  // the built-in default
    settings.Set("TreeView", "TreeFont", "-11,0,0,0,400,0,0,0,0,1,2,1,34,Third");
    EXPECT_EQ(ReadTreeFont(settings).face, "Third");
    settings.Set("Delvane", "TreeFont", "-11,0,0,0,400,0,0,0,0,1,2,1,34,Second");
    EXPECT_EQ(ReadTreeFont(settings).face, "Second");
    settings.Set("Tree Pane", "Font", "unreadable");
    EXPECT_EQ(ReadTreeFont(settings).face, "Second");
    settings.Set("Tree Pane", "Font", "-11,0,0,0,400,0,0,0,0,1,2,1,34,First");
    EXPECT_EQ(ReadTreeFont(settings).face, "First");

    // With no Info Pane value the info font has a built-in height. An unreadable value gives a
    // zeroed record instead, so a missing value and a bad one are treated differently.
    EXPECT_EQ(ReadInfoFont(settings).height, -13);
    settings.Set("Info Pane", "Font", "unreadable");
    EXPECT_EQ(ReadInfoFont(settings), FontRecord{});  // zeroed: the system's default font
}

}  // namespace
}  // namespace delvane::ui::testing

namespace delvane::ui::testing {
namespace {

TEST(WindowPlacement, ElevenNumbersOrNothing) {
    // Exactly eleven comma-separated integers are accepted. The checks cover flags, show state,
    // right edge and the child-maximized value.
    const auto placement = ParseWindowPlacement("2,3,-1,-1,-8,-8,10,20,810,620,0");
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->flags, WindowPlacement::kRestoreToMaximized);
    EXPECT_EQ(placement->showState, WindowPlacement::kShowMaximized);
    EXPECT_EQ(placement->right, 810);
    EXPECT_EQ(placement->childMaximized, 0);
    EXPECT_EQ(ParseWindowPlacement(FormatWindowPlacement(*placement)), placement);
    EXPECT_FALSE(ParseWindowPlacement("2,3,-1,-1,-8,-8,10,20,810,620"));  // ten numbers are ignored
    EXPECT_FALSE(ParseWindowPlacement(""));
}

TEST(RecentFiles, FourMostRecentFirstKeptInTheSettings) {
    MapSettings settings;
    RecentFiles files;
    // Adding moves an existing path to the front and keeps four entries. a,b,c,d,e leaves e,d,c,b
    // with a dropped, and the second c then gives c,e,d,b.
    for (const char* path : {"a.vdb", "b.vdb", "c.vdb", "d.vdb", "e.vdb", "c.vdb"}) files.Add(path);
    EXPECT_EQ(files.Paths(), (std::vector<std::string>{"c.vdb", "e.vdb", "d.vdb", "b.vdb"}));
    files.Save(settings);
    RecentFiles loaded;
    loaded.Load(settings);
    EXPECT_EQ(loaded.Paths(), files.Paths());

    loaded.Remove("e.vdb");
    loaded.Save(settings);
    // Loading replaces what the list held before, so files goes from four entries to the three
    // that were saved.
    files.Load(settings);
    EXPECT_EQ(files.Paths(), (std::vector<std::string>{"c.vdb", "d.vdb", "b.vdb"}));
}

}  // namespace
}  // namespace delvane::ui::testing
