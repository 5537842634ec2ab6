/*
 * Runs a decoded formula. Create turns its postfix nodes into a flat list of instructions, with
 * jumps for and, or and if, and Run interprets that list over a stack of Values. A Value is a kind
 * plus a range (first, count) into one of three pools: texts_, numbers_ or times_. Constants fill
 * the front of each pool; Reset truncates the pools back to them and rewinds the text arena, so
 * each run starts from the same state. Every allocation in a run is charged through Spend.
 * ReadItem turns note items into Values, and WriteItemValue turns the result back into item
 * layout.
 */
#include "formula/formula_eval.h"

#include <algorithm>
#include <cstring>

#include "corvel/conversions.h"
#include "corvel/status.h"
#include "formula/formula_text.h"

namespace corvel::detail {
namespace {

// Default arena block size; a larger request gets a block of exactly its own size.
constexpr std::size_t kArenaBlock = 64 * 1024;
// Parent of the root node.
constexpr std::uint32_t kNoParent = UINT32_MAX;
// Varset to UTF-8 at most triples a text (a bad byte becomes U+FFFD), and so
// does UTF-8 to Varset.
constexpr std::size_t kConversionGrowth = 3;
// NumberToText is limited to this many bytes, although the shared buffer has kTimeTextSize.
constexpr std::size_t kNumberTextSize = 64;
constexpr std::size_t kTimeTextSize = 96;

// Computing with no note: every item is missing.
class NoNote final : public FormulaNoteSource {
public:
    // FindItem never finds anything, so Load yields the empty text and Exists yields false. Class
    // and note id are 0, and both times are the minimum time constant.
    bool FindItem(std::string_view, std::uint16_t*, const std::uint8_t**, std::uint32_t*) const override {
        return false;
    }
    std::uint16_t NoteClass() const override { return 0; }
    NOTEID NoteId() const override { return 0; }
    TIMEDATE Created() const override { return Minimum(); }
    TIMEDATE Modified() const override { return Minimum(); }

private:
    static TIMEDATE Minimum() {
        TIMEDATE td;
        SetTimeDateConstant(kTimeConstantMinimum, &td);
        return td;
    }
};

// bytes[size - 1] is most significant: {0x34, 0x12} gives 0x1234. size must not exceed 8.
std::uint64_t ReadLittleEndian(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = (value << 8) | bytes[i];
    return value;
}

// Inverse of ReadLittleEndian: lowest byte first.
void PutLittleEndian(std::uint64_t value, std::size_t size, std::vector<std::uint8_t>* out) {
    for (std::size_t i = 0; i < size; ++i) out->push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// memcpy reinterprets the bits without breaking aliasing rules.
double DoubleFromBits(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

std::uint64_t BitsOfDouble(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

// Per-element charge used by NewList; for texts this is only the view, and their bytes are charged
// separately by NewText.
std::size_t ElementSize(Kind kind) {
    switch (kind) {
    case Kind::Text: return sizeof(std::string_view);
    case Kind::Number: return sizeof(double);
    case Kind::Time: return sizeof(TIMEDATE);
    }
    return 0;
}

// Appends UTF-8 text in Varset.
STATUS ExportText(std::string_view text, std::vector<std::uint8_t>* out) {
    // When IsPlainText holds, the bytes are copied unchanged. Otherwise three bytes are reserved
    // per input byte, the translation is done, and out is shrunk to what was written. The status
    // is returned even on failure, with out already trimmed.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (IsPlainText(bytes, text.size())) {
        out->insert(out->end(), bytes, bytes + text.size());
        return 0;
    }
    std::size_t start = out->size(), written = 0;
    out->resize(start + kConversionGrowth * text.size());
    STATUS status = TranslateCharset(kCharsetUtf8ToVarset, text.data(), text.size(),
                                     reinterpret_cast<char*>(out->data() + start), out->size() - start, &written);
    out->resize(start + std::min(written, out->size() - start));
    return status;
}

}  // namespace

// ---- TextArena --------------------------------------------------------------

char* TextArena::Allocate(std::size_t size) {
    // Moves forward through the blocks until one has room; the skipped tail of a block stays
    // unused until Reset. Returned bytes are reused after the next Reset.
    while (current_ < blocks_.size() && blocks_[current_].size - used_ < size) {
        ++current_;
        used_ = 0;
    }
    if (current_ == blocks_.size()) {
        std::size_t blockSize = std::max(size, kArenaBlock);
        // make_unique_for_overwrite leaves the block uninitialised; callers write every byte they
        // view.
        blocks_.push_back({std::make_unique_for_overwrite<char[]>(blockSize), blockSize});
        used_ = 0;
    }
    char* bytes = blocks_[current_].bytes.get() + used_;
    used_ += size;
    return bytes;
}

// Keeps every block for reuse and frees nothing; blocks are released only when the arena is
// destroyed.
void TextArena::Reset() {
    current_ = 0;
    used_ = 0;
}

// ---- Building the program ---------------------------------------------------

STATUS Evaluator::Create(const FormulaTree& tree, std::unique_ptr<Evaluator>* out) {
    std::unique_ptr<Evaluator> ev(new Evaluator);
    // Every run shares these pool slots: numbers 0 and 1 are the false and true constants, and
    // texts_[0] is the empty text that EmptyText points at.
    ev->numbers_ = {0, 1};              // kFalseIndex, kTrueIndex
    ev->texts_ = {std::string_view()};  // the empty text of missing items
    std::size_t n = tree.nodes.size();
    // Each node's parent and its place among the parent's operands.
    std::vector<std::uint32_t> parent(n, kNoParent), open;
    std::vector<std::uint8_t> slot(n, 0);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::size_t first = open.size() - tree.nodes[i].argc;
        for (std::size_t k = first; k < open.size(); ++k) {
            parent[open[k]] = i;
            slot[open[k]] = static_cast<std::uint8_t>(k - first);
        }
        open.resize(first);
        open.push_back(i);
    }
    // Indexed by the flow node (and, or, if); holds the instruction whose operand must be patched
    // when that node's later operand or end is emitted.
    std::vector<std::uint32_t> pending(n, 0);  // the step whose jump target a flow operation still owes
    std::vector<std::size_t> textOffsets;
    for (std::uint32_t i = 0; i < n; ++i) {
        // The constant is added before its node is emitted, so Push can refer to constants_.size()
        // - 1.
        if (STATUS status = ev->AddConstant(tree.nodes[i], &textOffsets)) return status;
        if (STATUS status = ev->EmitNode(tree, i, parent, slot, &pending)) return status;
    }
    // The constant texts are complete: point at them.
    for (std::size_t k = 0; k < textOffsets.size(); ++k) {
        std::size_t end = k + 1 < textOffsets.size() ? textOffsets[k + 1] : ev->constantText_.size();
        ev->texts_[1 + k] = std::string_view(ev->constantText_).substr(textOffsets[k], end - textOffsets[k]);
    }
    // Pool sizes at the end of construction; Reset truncates back to them, which drops every value
    // made by a run.
    ev->constantTexts_ = ev->texts_.size();
    ev->constantNumbers_ = ev->numbers_.size();
    ev->constantTimes_ = ev->times_.size();
    // Reserving maxStack lets Run push without reallocating, as long as the stack stays within
    // that bound.
    ev->stack_.reserve(tree.maxStack);
    *out = std::move(ev);
    return 0;
}

// Each constant is a one-element Value pointing at its pool slot. Text slots get a placeholder,
// filled in by Create. A time that TextToTimeDate rejects makes the code bad. Number and Integer
// constants are both stored as doubles.
STATUS Evaluator::AddConstant(const FormulaNode& node, std::vector<std::size_t>* textOffsets) {
    if (node.op->syntax != Syntax::Constant) return 0;
    switch (node.op->payload) {
    case Payload::Text:
        constants_.push_back({Kind::Text, static_cast<std::uint32_t>(texts_.size()), 1});
        textOffsets->push_back(constantText_.size());
        constantText_ += node.text;
        texts_.emplace_back();
        return 0;
    case Payload::Time: {
        TIMEDATE td;
        if (TextToTimeDate(node.text.data(), node.text.size(), &td)) return ERR_FORMULA_BAD_CODE;
        constants_.push_back({Kind::Time, static_cast<std::uint32_t>(times_.size()), 1});
        times_.push_back(td);
        return 0;
    }
    default:
        constants_.push_back({Kind::Number, static_cast<std::uint32_t>(numbers_.size()), 1});
        numbers_.push_back(node.number);
        return 0;
    }
}

// Postfix order, with the jumps of and, or and if placed after the operand
// they decide on: "c if(a, b)" runs c, JumpUnless, a, Jump, b; "x and y"
// runs x, AndElse (which skips y when x is false), y, Truth.
STATUS Evaluator::EmitNode(const FormulaTree& tree, std::uint32_t index, const std::vector<std::uint32_t>& parent,
                           const std::vector<std::uint8_t>& slot, std::vector<std::uint32_t>* pending) {
    const FormulaNode& node = tree.nodes[index];
    auto here = [this] { return static_cast<std::uint32_t>(code_.size()); };
    auto nameIndex = [this, &node] {
        names_.emplace_back(node.text);
        return static_cast<std::uint32_t>(names_.size() - 1);
    };
    switch (node.op->code) {
    // names_ gets one entry per Item or Exists node; repeated names are not merged.
    case Opcode::Item: code_.push_back({Step::Load, 0, nameIndex(), nullptr}); break;
    case Opcode::Exists: code_.push_back({Step::Exists, 0, nameIndex(), nullptr}); break;
    // Reached after both operands. Truth normalises the right operand, and the AndElse or OrElse
    // is patched to jump past Truth.
    case Opcode::And:
    case Opcode::Or:
        code_.push_back({Step::Truth, 0, 0, nullptr});
        code_[(*pending)[index]].operand = here();
        break;
    // Patches the Jump after the then-branch to land after the else-branch.
    case Opcode::If: code_[(*pending)[index]].operand = here(); break;
    default:
        if (node.op->syntax == Syntax::Constant)
            code_.push_back({Step::Push, 0, static_cast<std::uint32_t>(constants_.size() - 1), nullptr});
        else if (node.op->impl)
            code_.push_back({Step::Apply, node.argc, 0, node.op->impl});
        else
            return ERR_FORMULA_BAD_CODE;
    }
    // Code placed after a node's own instructions depends on its place in the parent.
    if (parent[index] == kNoParent) return 0;
    std::uint32_t p = parent[index];
    Opcode flow = tree.nodes[p].op->code;
    // After the left operand of and/or comes AndElse or OrElse, recorded for patching. Trace "x
    // and y": 0 Load x, 1 AndElse, 2 Load y, 3 Truth, then 1 is patched to 4.
    if ((flow == Opcode::And || flow == Opcode::Or) && slot[index] == 0) {
        (*pending)[p] = here();
        code_.push_back({flow == Opcode::And ? Step::AndElse : Step::OrElse, 0, 0, nullptr});
    } else if (flow == Opcode::If && slot[index] == 0) {
        (*pending)[p] = here();
        code_.push_back({Step::JumpUnless, 0, 0, nullptr});
    } else if (flow == Opcode::If && slot[index] == 1) {
        std::uint32_t jump = here();
        code_.push_back({Step::Jump, 0, 0, nullptr});
        code_[(*pending)[p]].operand = here();
        (*pending)[p] = jump;
    }
    return 0;
}

// ---- Running ----------------------------------------------------------------

void Evaluator::Reset(const FormulaNoteSource* note) {
    // A null note uses one shared NoNote instance, so Run never checks note_ for null.
    static const NoNote kNoNote;
    note_ = note ? note : &kNoNote;
    stack_.clear();
    // Values from the previous run are invalid after this truncation.
    texts_.resize(constantTexts_);
    numbers_.resize(constantNumbers_);
    times_.resize(constantTimes_);
    arena_.Reset();
    spent_ = 0;
    // Lets the first Now of this run read the clock again.
    nowRead_ = false;
}

// Each Value holds indices rather than pointers, so pools growing during an Apply do not
// invalidate Values already on the stack. The result refers into the pools and stays valid until
// the next Reset.
STATUS Evaluator::Run(const FormulaNoteSource* note, Value* result) {
    Reset(note);
    for (std::size_t pc = 0; pc < code_.size();) {
        const Instruction& in = code_[pc++];
        Value v;
        switch (in.step) {
        case Step::Push: stack_.push_back(constants_[in.operand]); break;
        case Step::Load:
            if (STATUS status = ReadItem(names_[in.operand], &v)) return status;
            stack_.push_back(v);
            break;
        case Step::Exists: {
            std::uint16_t type;
            const std::uint8_t* bytes;
            std::uint32_t length;
            stack_.push_back(Truth(note_->FindItem(names_[in.operand], &type, &bytes, &length)));
            break;
        }
        case Step::Apply: {
            // The operands are the top argc Values, passed in place; they are popped only after
            // impl succeeds.
            std::size_t first = stack_.size() - in.argc;
            if (STATUS status = in.impl(*this, stack_.data() + first, in.argc, &v)) return status;
            stack_.resize(first);
            stack_.push_back(v);
            break;
        }
        case Step::AndElse:
        case Step::OrElse: {
            // Decided when the left value is false for and, or true for or. Then it becomes the
            // canonical truth and the right operand and Truth are skipped. Otherwise it is popped
            // and the right operand's result remains: "0 or 5" pops 0, pushes 5, and Truth makes
            // it true.
            bool decided = IsTrue(stack_.back()) == (in.step == Step::OrElse);
            if (decided) {
                stack_.back() = Truth(in.step == Step::OrElse);
                pc = in.operand;
            } else {
                stack_.pop_back();
            }
            break;
        }
        case Step::JumpUnless: {
            // The condition is popped whether or not the jump is taken.
            bool go = !IsTrue(stack_.back());
            stack_.pop_back();
            if (go) pc = in.operand;
            break;
        }
        case Step::Jump: pc = in.operand; break;
        case Step::Truth: stack_.back() = Truth(IsTrue(stack_.back())); break;
        }
    }
    *result = stack_.back();
    return 0;
}

// A list is true if any element is: a non-empty text, a number other than zero (NaN fails both
// comparisons), or any time at all. A Value with count 0 is false.
bool Evaluator::IsTrue(const Value& v) const {
    for (std::uint32_t i = v.first; i < v.first + v.count; ++i) {
        switch (v.kind) {
        case Kind::Text:
            if (!texts_[i].empty()) return true;
            break;
        case Kind::Number:
            if (numbers_[i] < 0 || numbers_[i] > 0) return true;  // NaN is false
            break;
        case Kind::Time: return true;
        }
    }
    return false;
}

// Cached, so every Now in one run sees the same time.
TIMEDATE Evaluator::Now() {
    if (!nowRead_) {
        SetTimeDateNow(&now_);
        nowRead_ = true;
    }
    return now_;
}

// ---- Memory of a run --------------------------------------------------------

STATUS Evaluator::Spend(std::size_t bytes) {
    // Compares against the remaining budget instead of adding first, so spent_ + bytes cannot
    // overflow. This relies on spent_ never exceeding kMaxWorkBytes, which holds because only
    // Spend raises it.
    if (bytes > kMaxWorkBytes - spent_) return ERR_FORMULA_RESULT_TOO_LARGE;
    spent_ += bytes;
    return 0;
}

// Charges first, then appends count default elements to the kind's pool and returns their range.
// Values already made hold indices, so a pool reallocating here leaves them valid.
STATUS Evaluator::NewList(Kind kind, std::uint32_t count, Value* out) {
    if (STATUS status = Spend(ElementSize(kind) * count)) return status;
    std::size_t first = 0;
    switch (kind) {
    case Kind::Text:
        first = texts_.size();
        texts_.resize(first + count);
        break;
    case Kind::Number:
        first = numbers_.size();
        numbers_.resize(first + count);
        break;
    case Kind::Time:
        first = times_.size();
        times_.resize(first + count);
        break;
    }
    *out = Value{kind, static_cast<std::uint32_t>(first), count};
    return 0;
}

// Uses from.kind for both sides; `to` must be of the same kind.
void Evaluator::CopyElement(const Value& from, std::uint32_t i, const Value& to, std::uint32_t k) {
    switch (from.kind) {
    case Kind::Text: SetText(to, k, TextAt(from, i)); break;
    case Kind::Number: SetNumber(to, k, NumberAt(from, i)); break;
    case Kind::Time: SetTime(to, k, TimeAt(from, i)); break;
    }
}

// The arena bytes stay valid until the next Reset.
STATUS Evaluator::NewText(std::size_t size, char** bytes) {
    if (STATUS status = Spend(size)) return status;
    *bytes = arena_.Allocate(size);
    return 0;
}

STATUS Evaluator::MakeNumber(double n, Value* out) {
    if (STATUS status = NewList(Kind::Number, 1, out)) return status;
    SetNumber(*out, 0, n);
    return 0;
}

STATUS Evaluator::MakeTime(const TIMEDATE& td, Value* out) {
    if (STATUS status = NewList(Kind::Time, 1, out)) return status;
    SetTime(*out, 0, td);
    return 0;
}

// Texts are returned as they are. Numbers and times are formatted into a stack buffer, then copied
// into the arena so the view outlives this call.
STATUS Evaluator::TextForm(const Value& v, std::uint32_t i, std::string_view* text) {
    if (v.kind == Kind::Text) {
        *text = TextAt(v, i);
        return 0;
    }
    char buffer[kTimeTextSize];
    std::uint16_t length = 0;
    STATUS status = v.kind == Kind::Number ? NumberToText(NumberAt(v, i), nullptr, buffer, kNumberTextSize, &length)
                                           : TimeDateToText(TimeAt(v, i), nullptr, buffer, kTimeTextSize, &length);
    char* bytes = nullptr;
    if (!status) status = NewText(length, &bytes);
    if (status) return status;
    std::memcpy(bytes, buffer, length);
    *text = std::string_view(bytes, length);
    return 0;
}

// ---- Items ------------------------------------------------------------------

STATUS Evaluator::EmptyText(Value* out) {
    *out = Value{Kind::Text, 0, 1};
    return 0;
}

STATUS Evaluator::ReadItem(std::string_view name, Value* out) {
    std::uint16_t type = 0;
    const std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    if (!note_->FindItem(name, &type, &bytes, &length)) return EmptyText(out);
    switch (type) {
    case kTypeText: {
        std::string_view text;
        if (STATUS status = ReadText(bytes, length, &text)) return status;
        if (STATUS status = NewList(Kind::Text, 1, out)) return status;
        SetText(*out, 0, text);
        return 0;
    }
    case kTypeTextList: return ReadTextList(bytes, length, out);
    case kTypeNumber:
    case kTypeTime:
        if (length != 8) return ERR_BAD_VALUE;
        return ReadNumbers(type == kTypeNumber ? Kind::Number : Kind::Time, bytes, 1, out);
    case kTypeNumberRange:
    case kTypeTimeRange: return ReadRange(type == kTypeNumberRange ? Kind::Number : Kind::Time, bytes, length, out);
    default: return EmptyText(out);
    }
}

// Plain text is viewed in place without a copy. Anything else is translated into an arena buffer
// three times the input size, charged before the translation runs.
STATUS Evaluator::ReadText(const std::uint8_t* bytes, std::size_t length, std::string_view* text) {
    if (IsPlainText(bytes, length)) {
        *text = std::string_view(reinterpret_cast<const char*>(bytes), length);
        return 0;
    }
    char* utf8 = nullptr;
    std::size_t written = 0;
    if (STATUS status = NewText(kConversionGrowth * length, &utf8)) return status;
    if (STATUS status = TranslateCharset(kCharsetVarsetToUtf8, reinterpret_cast<const char*>(bytes), length, utf8,
                                         kConversionGrowth * length, &written))
        return status;
    *text = std::string_view(utf8, written);
    return 0;
}

// u16 count N, N u16 lengths, the texts.
STATUS Evaluator::ReadTextList(const std::uint8_t* bytes, std::size_t length, Value* out) {
    // For entries "ab" and "c" the bytes are 02 00, 02 00, 01 00, then "abc": nine in all. The
    // length table must fit, and so must each text in what remains. Bytes after the last text are
    // ignored.
    if (length < 2) return ERR_BAD_VALUE;
    auto count = static_cast<std::uint32_t>(ReadLittleEndian(bytes, 2));
    std::size_t offset = 2 + 2 * std::size_t{count};
    if (offset > length) return ERR_BAD_VALUE;
    // A list of zero texts reads as the empty text, not as an empty list.
    if (count == 0) return EmptyText(out);
    if (STATUS status = NewList(Kind::Text, count, out)) return status;
    for (std::uint32_t i = 0; i < count; ++i) {
        auto size = static_cast<std::size_t>(ReadLittleEndian(bytes + 2 + 2 * i, 2));
        if (size > length - offset) return ERR_BAD_VALUE;
        std::string_view text;
        if (STATUS status = ReadText(bytes + offset, size, &text)) return status;
        SetText(*out, i, text);
        offset += size;
    }
    return 0;
}

// `count` 8-byte numbers or time-dates.
STATUS Evaluator::ReadNumbers(Kind kind, const std::uint8_t* bytes, std::size_t count, Value* out) {
    // The caller must supply 8 * count bytes: ReadItem checks for 8 and ReadRange checks its
    // total.
    if (STATUS status = NewList(kind, static_cast<std::uint32_t>(count), out)) return status;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* element = bytes + 8 * std::size_t{i};
        if (kind == Kind::Number)
            SetNumber(*out, i, DoubleFromBits(ReadLittleEndian(element, 8)));
        else
            SetTime(*out, i,
                    TIMEDATE{{static_cast<std::uint32_t>(ReadLittleEndian(element, 4)),
                              static_cast<std::uint32_t>(ReadLittleEndian(element + 4, 4))}});
    }
    return 0;
}

// u16 list count L, u16 range count R, L entries, R pairs. The pairs are not
// read: a formula sees the list entries.
STATUS Evaluator::ReadRange(Kind kind, const std::uint8_t* bytes, std::size_t length, Value* out) {
    // The size check counts the range pairs too, though they are skipped. L = 2 and R = 1 need 4 +
    // 16 + 16 = 36 bytes. An empty list reads as the empty text.
    if (length < 4) return ERR_BAD_VALUE;
    std::size_t listCount = ReadLittleEndian(bytes, 2), rangeCount = ReadLittleEndian(bytes + 2, 2);
    if (4 + 8 * listCount + 16 * rangeCount > length) return ERR_BAD_VALUE;
    if (listCount == 0) return EmptyText(out);
    return ReadNumbers(kind, bytes + 4, listCount, out);
}

// ---- Results ----------------------------------------------------------------

STATUS Evaluator::WriteItemValue(const Value& v, std::vector<std::uint8_t>* out) {
    // One element gives the plain item type, more give the list type. A text list header is the
    // type, the count and a table of 16-bit lengths. The table is zero-filled by resize and
    // patched after each text is exported, since only then is its Varset length known. Two texts
    // give a header of 4 + 4 = 8 bytes.
    out->clear();
    bool single = v.count == 1;
    if (v.kind == Kind::Text) {
        std::size_t header = single ? 2 : 4 + 2 * std::size_t{v.count};
        if (header > kMaxResultBytes) return ERR_FORMULA_RESULT_TOO_LARGE;
        PutLittleEndian(single ? kTypeText : kTypeTextList, 2, out);
        if (!single) PutLittleEndian(v.count, 2, out);
        out->resize(header);
        for (std::uint32_t i = 0; i < v.count; ++i) {
            std::size_t before = out->size();
            if (STATUS status = ExportText(TextAt(v, i), out)) return status;
            // Checked after each text, so an oversized result fails as soon as it passes the
            // limit.
            if (out->size() > kMaxResultBytes) return ERR_FORMULA_RESULT_TOO_LARGE;
            std::size_t size = out->size() - before;
            if (!single) {
                (*out)[4 + 2 * i] = static_cast<std::uint8_t>(size);
                (*out)[5 + 2 * i] = static_cast<std::uint8_t>(size >> 8);
            }
        }
        return 0;
    }
    // A single value is type plus 8 bytes. A list is type, count and a zero range count, then the
    // entries: the same layout ReadRange reads, so the result reads back as the same list.
    std::size_t size = (single ? 2 : 6) + 8 * std::size_t{v.count};
    if (size > kMaxResultBytes) return ERR_FORMULA_RESULT_TOO_LARGE;
    bool number = v.kind == Kind::Number;
    PutLittleEndian(number ? (single ? kTypeNumber : kTypeNumberRange) : (single ? kTypeTime : kTypeTimeRange), 2, out);
    if (!single) {
        PutLittleEndian(v.count, 2, out);
        PutLittleEndian(0, 2, out);  // no range pairs
    }
    for (std::uint32_t i = 0; i < v.count; ++i) {
        if (number) {
            PutLittleEndian(BitsOfDouble(NumberAt(v, i)), 8, out);
        } else {
            TIMEDATE td = TimeAt(v, i);
            PutLittleEndian(td.Innards[0], 4, out);
            PutLittleEndian(td.Innards[1], 4, out);
        }
    }
    return 0;
}

}  // namespace corvel::detail
