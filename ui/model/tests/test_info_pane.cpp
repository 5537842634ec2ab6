// The info pane's layout from the writer protocol, and its caret,
// selection and copy, measured with fixed-width fonts.
#include <gtest/gtest.h>

#include "ui/model/info_pane.h"

namespace delvane::ui::testing {
namespace {

// Normal font: 7 pixels a character, so gap 7 ("W"), indent step 21
// ("xxx"), value column 140, comment column 322. Fixed font: 8 pixels.
constexpr int kValueColumn = 140;
constexpr int kCommentColumn = 322;

class InfoPaneTest : public ::testing::Test {
protected:
    // Writes with `write` between BeginOutput and EndOutput.
    template <class Write>
    void Describe(Write write) {
        CInfoPaneWriter writer(pane, &options);
        writer.BeginOutput();
        write(writer);
        writer.EndOutput();
    }

    // Each line as "x:text" items; comments end in "/c", errors in "/e",
    // fixed-font text in "/f", swatches are "x:#rrggbb".
    std::vector<std::string> Shown() const {
        std::vector<std::string> lines;
        for (const InfoLine& line : pane.Lines()) {
            std::string text;
            for (std::size_t i = line.firstItem; i < line.endItem; ++i) {
                const InfoItem& item = pane.Items()[i];
                if (item.kind != InfoItemKind::kText && item.kind != InfoItemKind::kSwatch) continue;
                if (!text.empty()) text += ' ';
                text += std::to_string(item.x) + ":";
                if (item.kind == InfoItemKind::kSwatch) {
                    char rgb[8];
                    std::snprintf(rgb, sizeof rgb, "#%06x", item.rgb);
                    text += rgb;
                    continue;
                }
                text += item.text;
                if (item.colour == InfoColour::kComment) text += "/c";
                if (item.colour == InfoColour::kError) text += "/e";
                if (item.font == InfoFont::kFixed) text += "/f";
            }
            lines.push_back(text);
        }
        return lines;
    }

    FixedFontMetrics normal{7, 16};
    FixedFontMetrics fixed{8, 18};
    CInfoOptions options;
    InfoPane pane{normal, fixed};
};

TEST_F(InfoPaneTest, MetricsComeFromTheNormalFont) {
    EXPECT_EQ(pane.Metrics().gap, 7);
    EXPECT_EQ(pane.Metrics().indentStep, 21);
    EXPECT_EQ(pane.Metrics().valueColumn, kValueColumn);
    EXPECT_EQ(pane.Metrics().commentColumn, kCommentColumn);
}

TEST_F(InfoPaneTest, FieldsLineUpAndNestedFieldsIndent) {
    Describe([](CInfoWriter& w) {
        w.AddStringField("name", "v");
        w.AddUnsignedField("a-field-name-longer-than-the-column", 7);
        w.BeginField("group");
        w.AddBoolField("inner", true);
        w.BeginField("deeper");
        w.AddUnsignedField("x", 1);
        w.EndField();
        w.EndField();
        w.AddUnsignedField("after", 2);
    });
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "10:name 140:\"v\"",
                           "10:a-field-name-longer-than-the-column 262:7",  // one gap after the name
                           "10:group",
                           "21:inner 140:True",
                           "21:deeper",
                           "42:x 140:1",
                           "10:after 140:2",
                       }));
    EXPECT_EQ(pane.Lines()[1].top, pane.Lines()[0].top + 16);
    EXPECT_EQ(pane.Lines()[0].top, InfoPane::kFirstLineTop);
}

TEST_F(InfoPaneTest, LineEndsAndBlanks) {
    Describe([](CInfoWriter& w) {
        w.WriteText("one");
        w.EndLine();
        w.EndLine();  // a second line end makes no empty line
        w.WriteText("two");
        w.EndLine();
    });
    EXPECT_EQ(Shown(), (std::vector<std::string>{"10:one", "10:two"}));

    pane.Clear();
    pane.StartLine(5);  // lines indented less than 10 start at 10
    pane.AddText("three", InfoFont::kNormal, InfoColour::kNormal);
    pane.AddSpacer(kValueColumn, 7);
    pane.AddText(" \t ", InfoFont::kNormal, InfoColour::kNormal);
    pane.FinishLine();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"10:three"}));  // trailing blank items dropped
    EXPECT_EQ(pane.Lines()[0].width, 10 + 5 * 7);

    Describe([](CInfoWriter&) {});
    EXPECT_TRUE(pane.Lines().empty());
    EXPECT_FALSE(pane.HasCaret());
    pane.MoveCaret(InfoKey::kDown, true, false, 100);
    EXPECT_FALSE(pane.HasSelection());
}

TEST_F(InfoPaneTest, CommentsErrorsSwatchesAndHexDumps) {
    Describe([](CInfoWriter& w) {
        w.BeginField("size");
        w.WriteUnsigned(12);
        w.Comment("in bytes");
        w.EndField();
        w.EndLine();
        w.Comment("alone on its line");
        w.EndLine();
        w.AddRgbField("colour", 0x0080FF);
        w.BeginField("status");
        w.WriteError(0x0103, kStrNone);
        w.EndField();
        w.BeginField("bytes");
        w.WriteHexDump("\x01\x02", 2, 0);
        w.EndField();
    });
    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0], "10:size 140:12 " + std::to_string(kCommentColumn) + ":; /c " +
                            std::to_string(kCommentColumn + 14) + ":in bytes/c");
    EXPECT_EQ(shown[1], "10:; /c 24:alone on its line/c");  // at the indentation, not the column
    EXPECT_NE(shown[2].find("140:0x000080FF 210:#ff8000"), std::string::npos) << shown[2];
    EXPECT_NE(shown[3].find("/e"), std::string::npos) << shown[3];
    EXPECT_NE(shown[4].find("140:01 02 /f"), std::string::npos) << shown[4];
    EXPECT_EQ(pane.Lines()[4].height, 18);  // the fixed font is taller
}

TEST_F(InfoPaneTest, CopyGivesATabPerSpacerAndANewlinePerLine) {
    Describe([](CInfoWriter& w) {
        w.AddStringField("name", "value");
        w.BeginField("group");
        w.AddUnsignedField("inner", 5);
        w.EndField();
    });
    pane.MoveCaret(InfoKey::kEnd, true, true, 0);  // to the end of the text: all but the last line end
    EXPECT_EQ(pane.SelectedText(), "name\t\"value\"\ngroup\n\tinner\t5");

    // Part of one text item, by mouse: from inside "value" to inside "inner".
    const int firstTop = pane.Lines()[0].top;
    pane.MouseDown(kValueColumn + 2 * 7, firstTop + 1, false);  // after '"v'
    pane.MouseDrag(21 + 3 * 7, pane.Lines()[2].top + 1);        // after "inn"
    EXPECT_EQ(pane.SelectedText(), "alue\"\ngroup\n\tinn");

    // Keyboard: Shift+Right extends by characters, Home without Shift clears.
    pane.MouseDown(10, firstTop + 1, false);
    pane.MoveCaret(InfoKey::kRight, true, false, 0);
    pane.MoveCaret(InfoKey::kRight, true, false, 0);
    EXPECT_EQ(pane.SelectedText(), "na");
    pane.MoveCaret(InfoKey::kEnd, true, false, 0);
    EXPECT_EQ(pane.SelectedText(), "name\t\"value\"");
    pane.MoveCaret(InfoKey::kHome, false, false, 0);
    EXPECT_FALSE(pane.HasSelection());
}

TEST_F(InfoPaneTest, CaretMovesAcrossItemsAndLines) {
    Describe([](CInfoWriter& w) {
        w.AddStringField("ab", "c");
        w.AddStringField("de", "f");
    });
    pane.PlaceCaret(pane.PositionAt(10, 4), false);
    pane.MoveCaret(InfoKey::kRight, false, false, 0);
    pane.MoveCaret(InfoKey::kRight, false, false, 0);
    EXPECT_EQ(pane.CaretX(), 24);  // the end of "ab"
    pane.MoveCaret(InfoKey::kRight, false, false, 0);
    EXPECT_EQ(pane.CaretX(), kValueColumn);  // over the spacer to the value
    pane.MoveCaret(InfoKey::kDown, false, false, 0);
    EXPECT_EQ(pane.CaretLine(), 1);
    EXPECT_EQ(pane.CaretX(), kValueColumn);
    pane.MoveCaret(InfoKey::kDown, false, false, 0);  // the last line: stays
    EXPECT_EQ(pane.CaretLine(), 1);
    pane.MoveCaret(InfoKey::kHome, true, true, 0);
    EXPECT_EQ(pane.CaretLine(), 0);
    EXPECT_EQ(pane.SelectedText(), "ab\t\"c\"\nde\t");
}

TEST_F(InfoPaneTest, NewFontsMoveTheColumns) {
    FixedFontMetrics wide{10, 20};
    pane.SetFonts(wide, fixed);
    Describe([](CInfoWriter& w) { w.AddStringField("name", "v"); });
    EXPECT_EQ(Shown(), (std::vector<std::string>{"10:name 200:\"v\""}));
    EXPECT_EQ(pane.Lines()[0].height, 20);
}

TEST_F(InfoPaneTest, LinesAreFoundByPosition) {
    Describe([](CInfoWriter& w) {
        for (int i = 0; i < 100; ++i) w.AddUnsignedField("n", static_cast<std::uint32_t>(i));
    });
    EXPECT_EQ(pane.LineAt(0), 0);
    EXPECT_EQ(pane.LineAt(3 + 16 * 50), 50);
    EXPECT_EQ(pane.LineAt(100000), 99);
    EXPECT_EQ(pane.LinesBetween(3 + 16 * 10, 3 + 16 * 12), std::make_pair(10, 12));
    EXPECT_EQ(pane.Height(), 3 + 16 * 100 + 3);
    EXPECT_EQ(pane.LineText(7), "n\t7");
}

}  // namespace
}  // namespace delvane::ui::testing
