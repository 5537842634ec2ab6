/*
 * Lays out a description as lines of positioned items and moves a caret and selection over them.
 * CInfoPaneWriter drives the building calls and holds line breaks and spacers back until more
 * output arrives, so a line that would stay empty is never started. Each line is bracketed by a
 * line-start and a line-end item in the shared items_ vector, and InfoLine records its item range,
 * top and height. Caret positions index items_ and hold byte offsets that land only on UTF-8
 * character starts. The selection runs from the anchor to the caret in item order.
 */
#include "ui/model/info_pane.h"

#include <algorithm>

#include "base/strings.h"

namespace delvane::ui {
namespace {

// Only spaces, tabs, carriage returns and newlines count, and an empty string counts as blank.
bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// A UTF-8 continuation byte has 10 as its top two bits, and every other byte begins a character.
bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Skips continuation bytes, so a two-byte character at 0 followed by 'a' gives 2 for offset 0. At
// or past the end it gives the text size.
std::size_t NextBoundary(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return text.size();
    ++offset;
    while (offset < text.size() && !StartsCharacter(text[offset])) ++offset;
    return offset;
}

// Walks back to the start of the character before offset and stops at 0.
std::size_t PreviousBoundary(std::string_view text, std::size_t offset) {
    if (offset == 0) return 0;
    --offset;
    while (offset > 0 && !StartsCharacter(text[offset])) --offset;
    return offset;
}

}  // namespace

InfoMetrics InfoMetrics::From(const FontMetrics& font) {
    InfoMetrics m;
    // Clamped to at least 1, so line heights and page steps are never zero.
    m.lineHeight = std::max(1, font.LineHeight());
    m.gap = font.TextWidth(LoadString(kStrMetricGap));
    m.indentStep = font.TextWidth(LoadString(kStrMetricIndent));
    // The value column is its sample width plus one gap, and the comment column adds its own
    // sample width and another gap. With the tests' 7-pixel font, widths 133 and 175 give 140 and
    // 322.
    m.valueColumn = font.TextWidth(LoadString(kStrMetricValueColumn)) + m.gap;
    m.commentColumn = m.valueColumn + font.TextWidth(LoadString(kStrMetricCommentColumn)) + m.gap;
    return m;
}

InfoPane::InfoPane(const FontMetrics& normal, const FontMetrics& fixed)
    : normal_(&normal), fixed_(&fixed), metrics_(InfoMetrics::From(normal)) {}

void InfoPane::SetFonts(const FontMetrics& normal, const FontMetrics& fixed) {
    normal_ = &normal;
    fixed_ = &fixed;
    metrics_ = InfoMetrics::From(normal);
    // Lines and items are dropped because their widths and positions were measured with the old
    // fonts.
    Clear();
}

// ---- Building ----------------------------------------------------------------------

void InfoPane::Clear() {
    lines_.clear();
    items_.clear();
    lineOpen_ = false;
    width_ = 0;
    // Caret and anchor go back to item 0, offset 0 and become equal, so nothing is selected.
    caret_ = anchor_ = InfoPosition{};
}

// After StartLine, the line-start item makes this 10 (kLineStartWidth), so the text on every line
// begins at x 10 or further right.
int InfoPane::CurrentX() const {
    if (!lineOpen_ || items_.size() == openLineStart_) return 0;
    return items_.back().x + items_.back().width;
}

void InfoPane::StartLine(int indent) {
    if (lineOpen_) FinishLine();
    lineOpen_ = true;
    openLineStart_ = items_.size();
    items_.push_back(
        InfoItem{.kind = InfoItemKind::kLineStart, .line = static_cast<int>(lines_.size()), .width = kLineStartWidth});
    // The indent is an absolute column passed to AddSpacer, so an indent below 10 adds a
    // zero-width spacer.
    if (indent > 0) AddSpacer(indent, 0);
}

void InfoPane::AddSpacer(int column, int gap) {
    const int x = CurrentX();
    // For example, at x 38 with column 140 and gap 7 the spacer reaches 140, while at x 255 it
    // reaches 262, one gap past the text.
    const int to = std::max(x + gap, column);
    items_.push_back(
        InfoItem{.kind = InfoItemKind::kSpacer, .line = static_cast<int>(lines_.size()), .x = x, .width = to - x});
}

void InfoPane::AddText(std::string_view text, InfoFont font, InfoColour colour) {
    // Empty text adds no item.
    if (text.empty()) return;
    const int x = CurrentX();
    items_.push_back(InfoItem{.kind = InfoItemKind::kText,
                              .font = font,
                              .colour = colour,
                              .line = static_cast<int>(lines_.size()),
                              .x = x,
                              .width = FontOf(font).TextWidth(text),
                              .text = std::string(text)});
}

void InfoPane::AddSwatch(std::uint32_t rgb) {
    items_.push_back(InfoItem{.kind = InfoItemKind::kSwatch,
                              .line = static_cast<int>(lines_.size()),
                              .x = CurrentX(),
                              .width = kSwatchWidth,
                              .rgb = rgb});
}

void InfoPane::FinishLine() {
    if (!lineOpen_) return;
    // Pops trailing spacers and blank text but stops at the line-start item.
    while (items_.size() > openLineStart_ + 1) {
        const InfoItem& last = items_.back();
        const bool blank =
            last.kind == InfoItemKind::kSpacer || (last.kind == InfoItemKind::kText && IsBlank(last.text));
        if (!blank) break;
        items_.pop_back();
    }
    InfoLine line;
    line.firstItem = openLineStart_;
    line.height = metrics_.lineHeight;
    // The height is the normal line height or the tallest text font on the line, for example 18
    // for a line of fixed-font hex.
    for (std::size_t i = openLineStart_; i < items_.size(); ++i) {
        if (items_[i].kind == InfoItemKind::kText)
            line.height = std::max(line.height, FontOf(items_[i].font).LineHeight());
    }
    // Measured after trimming, so trailing blanks do not widen the line or the pane.
    line.width = CurrentX();
    // The line-end item sits at the line's right edge and is the caret place for End.
    items_.push_back(
        InfoItem{.kind = InfoItemKind::kLineEnd, .line = static_cast<int>(lines_.size()), .x = line.width});
    line.endItem = items_.size();
    // Lines stack with no gap, starting at kFirstLineTop.
    line.top = lines_.empty() ? kFirstLineTop : lines_.back().top + lines_.back().height;
    width_ = std::max(width_, line.width);
    lines_.push_back(line);
    lineOpen_ = false;
}

void InfoPane::DropOpenLine() {
    if (!lineOpen_) return;
    // Removes the line-start item and everything after it without adding an InfoLine, so an empty
    // description leaves no lines and therefore no caret.
    items_.resize(openLineStart_);
    lineOpen_ = false;
}

// ---- Reading -------------------------------------------------------------------------

int InfoPane::Height() const {
    // Adds a kFirstLineTop margin above and below. For example, 100 lines of height 16 give 3 +
    // 1600 + 3.
    return lines_.empty() ? 2 * kFirstLineTop : lines_.back().top + lines_.back().height + kFirstLineTop;
}

int InfoPane::LineAt(int y) const {
    if (lines_.empty()) return -1;
    // Finds the first line whose top is past y, and the line before it holds y. A y above the
    // first line clamps to 0, and a y below the last line gives the last.
    auto after = std::upper_bound(lines_.begin(), lines_.end(), y, [](int v, const InfoLine& l) { return v < l.top; });
    return after == lines_.begin() ? 0 : static_cast<int>(after - lines_.begin()) - 1;
}

std::pair<int, int> InfoPane::LinesBetween(int top, int bottom) const {
    if (lines_.empty() || bottom <= top) return {0, 0};
    // Bottom is exclusive, so the last line is the one holding bottom - 1, and the pair's end is
    // one past it.
    return {LineAt(top), LineAt(bottom - 1) + 1};
}

std::string InfoPane::LineText(int line) const {
    std::string text;
    const InfoLine& l = lines_[static_cast<std::size_t>(line)];
    // Stops before the line-end item. The line-start item and swatches add nothing.
    for (std::size_t i = l.firstItem; i + 1 < l.endItem; ++i) {
        if (items_[i].kind == InfoItemKind::kSpacer) text += '\t';
        if (items_[i].kind == InfoItemKind::kText) text += items_[i].text;
    }
    return text;
}

// ---- Caret and selection --------------------------------------------------------------

int InfoPane::OffsetX(const InfoItem& item, std::size_t offset) const {
    // A non-text item has one caret place, at its x. Offsets at or past the text's end map to its
    // right edge.
    if (item.kind != InfoItemKind::kText || offset == 0) return item.x;
    if (offset >= item.text.size()) return item.x + item.width;
    return item.x + FontOf(item.font).TextWidth(std::string_view(item.text).substr(0, offset));
}

std::size_t InfoPane::NearestOffset(const InfoItem& item, int x) const {
    if (item.kind != InfoItemKind::kText) return 0;
    std::size_t best = 0;
    int bestDistance = std::abs(x - item.x);
    // Tries each character boundary from left to right, keeps the closest, and stops at the end of
    // the text or at the first boundary right of x.
    for (std::size_t offset = NextBoundary(item.text, 0);; offset = NextBoundary(item.text, offset)) {
        const int distance = std::abs(x - OffsetX(item, offset));
        if (distance < bestDistance) {
            best = offset;
            bestDistance = distance;
        }
        if (offset >= item.text.size() || OffsetX(item, offset) > x) break;
    }
    return best;
}

int InfoPane::CaretX() const { return HasCaret() ? OffsetX(items_[caret_.item], caret_.offset) : 0; }

int InfoPane::CaretLine() const { return HasCaret() ? items_[caret_.item].line : -1; }

InfoPosition InfoPane::PositionAt(int x, int y) const {
    const int line = LineAt(y);
    if (line < 0) return {};
    const InfoLine& l = lines_[static_cast<std::size_t>(line)];
    for (std::size_t i = l.firstItem; i < l.endItem; ++i) {
        const InfoItem& item = items_[i];
        if (!HoldsCaret(item)) continue;
        // The first caret-holding item whose right edge lies past x is chosen, and the line-end
        // item catches any x beyond the text. So a point over a spacer goes to the start of the
        // text after it.
        if (item.kind == InfoItemKind::kLineEnd || x < item.x + item.width) return {i, NearestOffset(item, x)};
    }
    return {l.endItem - 1, 0};
}

void InfoPane::PlaceCaret(InfoPosition position, bool extend) {
    // Ignored when there are no lines or the item index is past the end.
    if (!HasCaret() || position.item >= items_.size()) return;
    caret_ = position;
    // Without extend the anchor follows the caret, which collapses the selection.
    if (!extend) anchor_ = caret_;
}

// One caret place further or back; where two items touch, their common
// boundary counts once.
InfoPosition InfoPane::Step(InfoPosition from, bool forward) const {
    const InfoItem& item = items_[from.item];
    if (item.kind == InfoItemKind::kText) {
        // Inside a text item each step moves by one UTF-8 character.
        if (forward && from.offset < item.text.size()) return {from.item, NextBoundary(item.text, from.offset)};
        if (!forward && from.offset > 0) return {from.item, PreviousBoundary(item.text, from.offset)};
    }
    const int x = OffsetX(item, from.offset);
    // At a text end or on a line end, scans to the neighbouring caret-holding item and lands on
    // its near end: offset 0 going forward, the end of the text going back.
    for (std::size_t i = from.item; forward ? i + 1 < items_.size() : i > 0;) {
        i = forward ? i + 1 : i - 1;
        const InfoItem& next = items_[i];
        if (!HoldsCaret(next)) continue;
        InfoPosition to{i, forward || next.kind != InfoItemKind::kText ? 0 : next.text.size()};
        const bool touches = next.line == item.line && OffsetX(next, to.offset) == x;
        // If that end lies at the same x on the same line, as with two adjacent text items, the
        // same visual place would count twice, so the step goes one more character into the next
        // text.
        return touches && next.kind == InfoItemKind::kText ? Step(to, forward) : to;
    }
    // At the first or last caret place the position stays unchanged.
    return from;
}

void InfoPane::MoveCaret(InfoKey key, bool extend, bool wholeText, int pageHeight) {
    if (!HasCaret()) return;
    const InfoLine& line = lines_[static_cast<std::size_t>(CaretLine())];
    const int lineY = line.top;
    InfoPosition to = caret_;
    switch (key) {
    case InfoKey::kLeft: to = Step(caret_, false); break;
    case InfoKey::kRight: to = Step(caret_, true); break;
    // Up and Down keep the caret's x and probe a y just outside the current line. LineAt clamps,
    // so Down on the last line and Up on the first stay put.
    case InfoKey::kUp: to = PositionAt(CaretX(), lineY - metrics_.lineHeight); break;
    case InfoKey::kDown: to = PositionAt(CaretX(), lineY + line.height); break;
    // A page step is at least one line height, so a zero page height still moves one line.
    case InfoKey::kPageUp: to = PositionAt(CaretX(), lineY - std::max(pageHeight, metrics_.lineHeight)); break;
    case InfoKey::kPageDown: to = PositionAt(CaretX(), lineY + std::max(pageHeight, metrics_.lineHeight)); break;
    // Home goes to the first caret place at x 0 on this line or, with wholeText, on the first
    // line. End goes to the line-end item of this line or of the last line.
    case InfoKey::kHome: to = PositionAt(0, wholeText ? 0 : lineY); break;
    case InfoKey::kEnd: to = {wholeText ? items_.size() - 1 : line.endItem - 1, 0}; break;
    }
    PlaceCaret(to, extend);
}

std::optional<std::pair<std::size_t, std::size_t>> InfoPane::SelectedPart(std::size_t item) const {
    if (!HasSelection() || item >= items_.size()) return std::nullopt;
    // Positions compare by item and then offset, so from and to are in text order whichever way
    // the selection was made.
    const InfoPosition from = std::min(anchor_, caret_);
    const InfoPosition to = std::max(anchor_, caret_);
    if (item < from.item || item > to.item) return std::nullopt;
    // A non-text item counts as one unit, so it is wholly selected or not at all. An end position
    // at offset 0 leaves its item out, which is why selecting to End omits the final line end.
    const std::size_t size = items_[item].kind == InfoItemKind::kText ? items_[item].text.size() : 1;
    const std::size_t begin = item == from.item ? std::min(from.offset, size) : 0;
    const std::size_t end = item == to.item ? std::min(to.offset, size) : size;
    if (begin >= end) return std::nullopt;
    return std::make_pair(begin, end);
}

std::string InfoPane::SelectedText() const {
    std::string text;
    if (!HasSelection()) return text;
    const std::size_t last = std::max(anchor_, caret_).item;
    for (std::size_t i = std::min(anchor_, caret_).item; i <= last; ++i) {
        const auto part = SelectedPart(i);
        if (!part) continue;
        const InfoItem& item = items_[i];
        switch (item.kind) {
        case InfoItemKind::kText: text.append(item.text, part->first, part->second - part->first); break;
        case InfoItemKind::kSpacer: text += '\t'; break;
        case InfoItemKind::kLineEnd: text += '\n'; break;
        default: break;
        }
    }
    return text;
}

// ---- CInfoPaneWriter ----------------------------------------------------------------

CInfoPaneWriter::CInfoPaneWriter(InfoPane& pane, const CInfoOptions* options) : CInfoWriter(options), pane_(pane) {}

// Takes the pending line break first, starting the new line at the current indent, then places the
// pending spacer on that line.
void CInfoPaneWriter::EmitPending() {
    if (newLinePending_) {
        pane_.FinishLine();
        pane_.StartLine(indent_);
        lineEmpty_ = true;
        newLinePending_ = false;
    }
    if (pendingSpacer_) {
        pane_.AddSpacer(pendingSpacer_->column, pendingSpacer_->gap);
        pendingSpacer_.reset();
    }
}

void CInfoPaneWriter::PutText(std::string_view text) {
    EmitPending();
    // The error colour wins when a comment and an error are both open.
    const InfoColour colour = inError_ ? InfoColour::kError : inComment_ ? InfoColour::kComment : InfoColour::kNormal;
    pane_.AddText(text, font_, colour);
    lineEmpty_ = false;
}

void CInfoPaneWriter::PutEndLine() {
    // A line end on an empty line is ignored, so repeated line ends make no blank line. Otherwise
    // the break waits for the next output.
    if (!lineEmpty_) newLinePending_ = true;
}

void CInfoPaneWriter::OnRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    EmitPending();
    // Packs the channels as 0xRRGGBB.
    pane_.AddSwatch(std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue);
    lineEmpty_ = false;
}

void CInfoPaneWriter::OnBeginOutput() {
    pane_.Clear();
    indent_ = 0;
    newLinePending_ = false;
    pendingSpacer_.reset();
    // Opens the first line at once, so the first field needs no pending break.
    pane_.StartLine(0);
    lineEmpty_ = true;
}

void CInfoPaneWriter::OnEndOutput() {
    // A line that received nothing is dropped rather than finished.
    if (lineEmpty_) {
        pane_.DropOpenLine();
    } else {
        pane_.FinishLine();
    }
}

// Clamped at zero.
void CInfoPaneWriter::OnEndField() { indent_ = std::max(0, indent_ - pane_.Metrics().indentStep); }

void CInfoPaneWriter::OnFieldValue() {
    // Places the value's spacer now, then deepens the indent so fields nested in the value start
    // one step further in on their own lines.
    pendingSpacer_ = Spacer{pane_.Metrics().valueColumn, pane_.Metrics().gap};
    EmitPending();
    indent_ += pane_.Metrics().indentStep;
}

void CInfoPaneWriter::OnListItem() {
    PutEndLine();
    // Each list item goes on its own line at the value column, with no minimum gap.
    pendingSpacer_ = Spacer{pane_.Metrics().valueColumn, 0};
    EmitPending();
}

void CInfoPaneWriter::OnBeginComment() {
    EmitPending();
    // EmitPending first takes any pending break, so lineEmpty_ describes the line the comment
    // lands on. On a line with content the comment moves to the comment column, and on an empty
    // line it stays at the indentation.
    if (!lineEmpty_) pendingSpacer_ = Spacer{pane_.Metrics().commentColumn, pane_.Metrics().gap};
    inComment_ = true;
    PutText("; ");
}

}  // namespace delvane::ui
