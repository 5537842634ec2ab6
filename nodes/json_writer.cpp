/*
 * Builds a JSON tree from the stream of text and structure callbacks the base writer sends. Open
 * fields sit on a stack of frames, and each frame collects its name, value, list items, comment
 * and error text in separate buffers, chosen by the frame's current part. Comment and error
 * callbacks save the part they interrupt on a resume stack and restore it when they end. A closed
 * field is appended to its parent frame, or to the root when no field is open. Text written
 * outside any field becomes root "text" or "errors" entries, and TakeJson or Text finishes the
 * root.
 */
#include "nodes/json_writer.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "base/text.h"

namespace delvane {
namespace {

using nlohmann::ordered_json;

// Where text of a field goes while it is written.
enum class Part { kName, kValue, kItem, kComment, kError };

// One open field. `object` gathers the nested fields and comments that arrive while the field is
// open; they are merged into the field's JSON when it closes.
struct Frame {
    ordered_json object = ordered_json::object();
    Part part = Part::kName;
    std::string name, value, item, comment, error;
    bool inList = false;
    std::vector<std::string> items;
    std::optional<ByteRange> range;

    // Returns the buffer that PutText appends to, chosen by `part`.
    std::string& Target() {
        switch (part) {
        case Part::kName: return name;
        case Part::kValue: return value;
        case Part::kItem: return item;
        case Part::kComment: return comment;
        case Part::kError: return error;
        }
        // Reached only for a `part` outside the enum's values.
        return value;
    }
};

// Removes spaces and line breaks at both ends, so the newline PutEndLine leaves at the end of a
// buffer never reaches the JSON.
std::string Trimmed(const std::string& text) { return std::string(Trim(text, " \n")); }

// Comments end the dump's lines, so a comment belongs to the last field that
// line closed: the deepest last field below `object`, or `object` itself.
ordered_json& CommentTarget(ordered_json& object) {
    // For example, in {fields:[a, {field:b, fields:[c]}]} the walk goes to b and then to c, and
    // stops there because c has no "fields".
    ordered_json* target = &object;
    while (target->contains("fields") && !(*target)["fields"].empty()) target = &(*target)["fields"].back();
    return *target;
}

// Creates the array under `key` on first use, so keys with no entries never appear.
void AppendTo(ordered_json& object, const char* key, ordered_json value) {
    if (!object.contains(key)) object[key] = ordered_json::array();
    object[key].push_back(std::move(value));
}

}  // namespace

// Writer state behind the pimpl: the finished root, the stack of open fields, and the buffers for
// text outside any field.
struct CJsonWriter::State {
    ordered_json root = ordered_json::object();
    std::vector<Frame> frames;  // open fields, innermost last
    Part outsidePart = Part::kValue;
    // Outside a field, only a comment has its own buffer. Free text and error text share
    // `outsideText`, which is why OnEndError reads that buffer.
    std::string outsideText, outsideComment;
    // The part to go back to when a comment or error ends.
    std::vector<Part> resume;

    Frame* Current() { return frames.empty() ? nullptr : &frames.back(); }
    std::string& Target() {
        if (Frame* f = Current()) return f->Target();
        // With no open field, kError selects `outsideText`, the same buffer as kValue.
        return outsidePart == Part::kComment ? outsideComment : outsideText;
    }
    void SetPart(Part part) {
        if (Frame* f = Current())
            f->part = part;
        else
            outsidePart = part;
    }
    Part GetPart() const { return frames.empty() ? outsidePart : frames.back().part; }
    ordered_json& Container() { return frames.empty() ? root : frames.back().object; }
};

CJsonWriter::CJsonWriter(const CInfoOptions* options) : CInfoWriter(options), state_(std::make_unique<State>()) {}
CJsonWriter::~CJsonWriter() = default;

void CJsonWriter::PutText(std::string_view text) { state_->Target() += text; }

void CJsonWriter::PutEndLine() {
    // A line break outside fields ends a piece of free text.
    if (state_->frames.empty() && state_->outsidePart == Part::kValue) {
        // Free text is flushed line by line into root "text"; blank lines add nothing.
        if (std::string text = Trimmed(state_->outsideText); !text.empty()) AppendTo(state_->root, "text", text);
        state_->outsideText.clear();
        return;
    }
    // Inside a field, or in a comment or error, a line break is kept as one newline. It is skipped
    // on an empty buffer or after another newline, so repeated breaks collapse.
    std::string& target = state_->Target();
    if (!target.empty() && target.back() != '\n') target += '\n';
}

// A new field starts in the kName part: text written before OnFieldValue becomes its name.
void CJsonWriter::OnBeginField() { state_->frames.emplace_back(); }

void CJsonWriter::OnFieldRange(ByteRange range) {
    // Ignored when no field is open.
    if (Frame* f = state_->Current()) f->range = range;
}

void CJsonWriter::OnFieldValue() { state_->SetPart(Part::kValue); }

void CJsonWriter::OnEndField() {
    if (state_->frames.empty()) return;
    // The frame is popped before appending, so Container() below names the parent frame or the
    // root.
    Frame frame = std::move(state_->frames.back());
    state_->frames.pop_back();
    ordered_json field = ordered_json::object();
    // "field" and then "offset", "length", "value", "items" and "error" are set first. Since the
    // JSON keeps insertion order, they come before the nested keys merged from `frame.object`.
    field["field"] = Trimmed(frame.name);
    if (frame.range) {
        field["offset"] = frame.range->offset;
        field["length"] = frame.range->length;
    }
    if (std::string value = Trimmed(frame.value); !value.empty()) field["value"] = value;
    if (frame.inList) {
        // The item still being written when the field ends counts only if it is non-empty. Items
        // ended by OnListItem are kept even when empty.
        if (std::string last = Trimmed(frame.item); !last.empty()) frame.items.push_back(last);
        field["items"] = frame.items;
    }
    if (std::string error = Trimmed(frame.error); !error.empty()) field["error"] = error;
    // Moves in the "fields" and "comments" that arrived while this field was open.
    for (auto& [key, value] : frame.object.items()) field[key] = std::move(value);
    AppendTo(state_->Container(), "fields", std::move(field));
}

void CJsonWriter::OnBeginList() {
    // From here on, field text goes to list items instead of the value.
    if (Frame* f = state_->Current()) {
        f->inList = true;
        f->part = Part::kItem;
    }
}

void CJsonWriter::OnListItem() {
    if (Frame* f = state_->Current(); f && f->inList) {
        // Ends the item collected since the previous call and starts a fresh one.
        f->items.push_back(Trimmed(f->item));
        f->item.clear();
        f->part = Part::kItem;
    }
}

void CJsonWriter::OnBeginComment() {
    // The interrupted part is saved so OnEndComment can return to it; nested comments and errors
    // unwind in order.
    state_->resume.push_back(state_->GetPart());
    state_->SetPart(Part::kComment);
}

void CJsonWriter::OnEndComment() {
    // The part is still kComment here, so this is the comment buffer of the open frame or of the
    // outside state.
    std::string& comment = state_->Target();
    if (std::string text = Trimmed(comment); !text.empty())
        AppendTo(CommentTarget(state_->Container()), "comments", text);
    comment.clear();
    // An unmatched end falls back to kValue.
    state_->SetPart(state_->resume.empty() ? Part::kValue : state_->resume.back());
    if (!state_->resume.empty()) state_->resume.pop_back();
}

void CJsonWriter::OnBeginError() {
    state_->resume.push_back(state_->GetPart());
    state_->SetPart(Part::kError);
}

void CJsonWriter::OnEndError() {
    // Inside a field, error text stays in the frame's `error` buffer until OnEndField writes it.
    if (state_->frames.empty()) {
        // An error outside any field is free text, marked as an error.
        if (std::string text = Trimmed(state_->outsideText); !text.empty()) AppendTo(state_->root, "errors", text);
        // Everything in `outsideText` is taken as the error, including free text written before
        // the error began that no line break had flushed yet.
        state_->outsideText.clear();
    }
    state_->SetPart(state_->resume.empty() ? Part::kValue : state_->resume.back());
    if (!state_->resume.empty()) state_->resume.pop_back();
}

// The root as written, with the free text not yet ended by a line break.
void CJsonWriter::Complete(ordered_json& out) const {
    // Free text still waiting for a line break is added last. "fields" is always present, as an
    // empty array when nothing was written.
    if (std::string text = Trimmed(state_->outsideText); !text.empty()) AppendTo(out, "text", text);
    if (!out.contains("fields")) out["fields"] = ordered_json::array();
}

ordered_json CJsonWriter::TakeJson() {
    // The root is swapped out for an empty object. Open frames and the resume stack are left as
    // they are.
    ordered_json out = std::exchange(state_->root, ordered_json::object());
    Complete(out);
    // Cleared because its text is now part of `out`.
    state_->outsideText.clear();
    return out;
}

std::string CJsonWriter::Text() const {
    // Works on a copy, so calling Text leaves the writer's state unchanged and repeated calls give
    // the same result.
    ordered_json out = state_->root;
    Complete(out);
    // Indented by two spaces, with a closing newline.
    return out.dump(2) + "\n";
}

}  // namespace delvane
