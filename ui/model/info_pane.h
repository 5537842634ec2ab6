// The info pane without a toolkit: the lines and items a description is laid
// out in (value and comment columns from the font metrics), the caret, the
// selection and the text they copy; and CInfoPaneWriter, which turns the
// info writer's protocol into those lines. The widget paints what it says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nodes/info_writer.h"
#include "ui/model/font_metrics.h"

namespace delvane::ui {

enum class InfoItemKind : std::uint8_t { kLineStart, kSpacer, kText, kSwatch, kLineEnd };
enum class InfoColour : std::uint8_t { kNormal, kComment, kError };
enum class InfoFont : std::uint8_t { kNormal, kFixed };

struct InfoItem {
    InfoItemKind kind;
    InfoFont font = InfoFont::kNormal;
    InfoColour colour = InfoColour::kNormal;
    int line = 0;
    int x = 0;
    int width = 0;
    std::uint32_t rgb = 0;  // swatches: 0xRRGGBB
    std::string text;       // text items
};

struct InfoLine {
    std::size_t firstItem = 0;
    std::size_t endItem = 0;  // one past the line-end item
    int top = 0;
    int height = 0;
    int width = 0;
};

// The measures taken from the normal font each time it changes.
struct InfoMetrics {
    int lineHeight = 0;
    int gap = 0;
    int indentStep = 0;
    int valueColumn = 0;
    int commentColumn = 0;
    static InfoMetrics From(const FontMetrics& font);
};

// A place of the caret: a text item and a byte offset in it, or a line end.
struct InfoPosition {
    std::size_t item = 0;
    std::size_t offset = 0;
    auto operator<=>(const InfoPosition&) const = default;
};

enum class InfoKey { kLeft, kRight, kUp, kDown, kPageUp, kPageDown, kHome, kEnd };

class InfoPane {
public:
    static constexpr int kFirstLineTop = 3;
    static constexpr int kLineStartWidth = 10;
    static constexpr int kSwatchWidth = 21;

    InfoPane(const FontMetrics& normal, const FontMetrics& fixed);
    // New fonts: the caller describes the node again.
    void SetFonts(const FontMetrics& normal, const FontMetrics& fixed);
    const InfoMetrics& Metrics() const { return metrics_; }

    // ---- Building (CInfoPaneWriter) -----------------------------------------------
    void Clear();
    void StartLine(int indent);
    // Advances at least `gap` and at least to `column`.
    void AddSpacer(int column, int gap);
    void AddText(std::string_view text, InfoFont font, InfoColour colour);
    void AddSwatch(std::uint32_t rgb);
    // Drops trailing blank items, ends the line and places it.
    void FinishLine();
    // Drops the open line (a description that wrote nothing).
    void DropOpenLine();

    // ---- Reading ---------------------------------------------------------------------
    const std::vector<InfoLine>& Lines() const { return lines_; }
    const std::vector<InfoItem>& Items() const { return items_; }
    int Width() const { return width_; }
    int Height() const;
    // The line at `y`, clamped to the first and last; -1 without lines.
    int LineAt(int y) const;
    // The lines that meet [top, bottom).
    std::pair<int, int> LinesBetween(int top, int bottom) const;
    // A line's text as copied (tabs for spacers, no newline).
    std::string LineText(int line) const;

    // ---- Caret, selection and copy -------------------------------------------------
    bool HasCaret() const { return !lines_.empty(); }
    InfoPosition Caret() const { return caret_; }
    int CaretX() const;
    int CaretLine() const;
    bool HasSelection() const { return anchor_ != caret_; }
    // The nearest caret place to a point.
    InfoPosition PositionAt(int x, int y) const;
    void PlaceCaret(InfoPosition position, bool extend);
    void MouseDown(int x, int y, bool extend) { PlaceCaret(PositionAt(x, y), extend); }
    void MouseDrag(int x, int y) { PlaceCaret(PositionAt(x, y), true); }
    // `pageHeight` is the window's; Home and End with `wholeText` go to the
    // start and end of the whole text.
    void MoveCaret(InfoKey key, bool extend, bool wholeText, int pageHeight);
    // The selected text: each text item's selected part, a tab per spacer,
    // a newline per line end.
    std::string SelectedText() const;
    // The selected byte range of a text item (or the whole of another item).
    std::optional<std::pair<std::size_t, std::size_t>> SelectedPart(std::size_t item) const;

private:
    static bool HoldsCaret(const InfoItem& item) {
        return item.kind == InfoItemKind::kText || item.kind == InfoItemKind::kLineEnd;
    }
    const FontMetrics& FontOf(InfoFont font) const { return font == InfoFont::kFixed ? *fixed_ : *normal_; }
    int OffsetX(const InfoItem& item, std::size_t offset) const;
    std::size_t NearestOffset(const InfoItem& item, int x) const;
    InfoPosition Step(InfoPosition from, bool forward) const;
    int CurrentX() const;

    const FontMetrics* normal_;
    const FontMetrics* fixed_;
    InfoMetrics metrics_;
    std::vector<InfoLine> lines_;
    std::vector<InfoItem> items_;
    std::size_t openLineStart_ = 0;
    bool lineOpen_ = false;
    int width_ = 0;
    InfoPosition caret_;
    InfoPosition anchor_;
};

// The writer of the info pane: fields on lines of their own, indented by
// nesting, values at the value column, comments at the comment column in
// their colour, errors in theirs, hexadecimal dumps in the fixed font.
class CInfoPaneWriter : public CInfoWriter {
public:
    CInfoPaneWriter(InfoPane& pane, const CInfoOptions* options);

    bool PunctuatesNumbers() const override { return true; }

protected:
    void PutText(std::string_view text) override;
    void PutEndLine() override;
    void OnRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) override;
    void OnBeginOutput() override;
    void OnEndOutput() override;
    void OnBeginField() override { PutEndLine(); }
    void OnEndField() override;
    void OnFieldValue() override;
    void OnListItem() override;
    void OnBeginComment() override;
    void OnEndComment() override { inComment_ = false; }
    void OnBeginHexDump() override { font_ = InfoFont::kFixed; }
    void OnEndHexDump() override { font_ = InfoFont::kNormal; }
    void OnBeginError() override { inError_ = true; }
    void OnEndError() override { inError_ = false; }

private:
    struct Spacer {
        int column;
        int gap;
    };
    void EmitPending();

    InfoPane& pane_;
    InfoFont font_ = InfoFont::kNormal;
    bool inComment_ = false;
    bool inError_ = false;
    int indent_ = 0;
    bool newLinePending_ = false;
    std::optional<Spacer> pendingSpacer_;
    bool lineEmpty_ = true;
};

}  // namespace delvane::ui
