/*
 * Reads and writes the byte form of compiled formulas. The form is a fixed header of magic bytes
 * and version, then nodes in postfix order. Each node is an opcode byte and a payload whose kind
 * the opcode's table entry decides, with an argument count only for operators whose count varies.
 * DecodeFormula checks every field as it reads, including that numbers, text, time constants and
 * names are in the form the compiler emits. It also tracks a stack of pending operand depths,
 * rejecting code that does not reduce to exactly one value or nests too deep.
 */
#include "formula/formula_code.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/text_util.h"
#include "corvel/conversions.h"
#include "corvel/status.h"
#include "formula/formula_text.h"

namespace corvel::detail {
namespace {

// Words that cannot be item names, matched case-insensitively.
constexpr std::string_view kKeywords[] = {"and", "or", "not"};
// Whole numbers below this print without an exponent.
constexpr double kExactIntegers = 9007199254740992.0;  // 2^53

// Little-endian reads within the compiled bytes.
class Reader {
public:
    Reader(const std::uint8_t* bytes, std::size_t length) : bytes_(bytes), length_(length) {}
    bool AtEnd() const { return pos_ == length_; }
    // Each read checks the remaining length first and does not advance on failure, so a truncated
    // field makes the read return false; length_ - pos_ cannot go negative because pos_ never
    // passes length_.
    bool Bytes(std::size_t count, std::string_view* out) {
        if (length_ - pos_ < count) return false;
        *out = {reinterpret_cast<const char*>(bytes_ + pos_), count};
        pos_ += count;
        return true;
    }
    bool U8(std::uint8_t* value) {
        std::string_view b;
        if (!Bytes(1, &b)) return false;
        *value = static_cast<std::uint8_t>(b[0]);
        return true;
    }
    bool U16(std::uint16_t* value) {
        std::uint64_t v;
        if (!Unsigned(2, &v)) return false;
        *value = static_cast<std::uint16_t>(v);
        return true;
    }
    bool F64(double* value) {
        std::uint64_t bits;
        if (!Unsigned(8, &bits)) return false;
        std::memcpy(value, &bits, sizeof bits);
        return true;
    }

private:
    bool Unsigned(std::size_t size, std::uint64_t* value) {
        std::string_view b;
        if (!Bytes(size, &b)) return false;
        *value = 0;
        // Assembles little-endian by walking from the last byte down: bytes 34 12 give 0x1234.
        for (std::size_t i = size; i-- > 0;) *value = (*value << 8) | static_cast<std::uint8_t>(b[i]);
        return true;
    }

    const std::uint8_t* bytes_;
    std::size_t length_;
    std::size_t pos_ = 0;
};

void AppendUnsigned(std::uint64_t value, std::size_t size, std::vector<std::uint8_t>* code) {
    for (std::size_t i = 0; i < size; ++i) code->push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void AppendBytes(std::string_view bytes, std::vector<std::uint8_t>* code) {
    code->insert(code->end(), bytes.begin(), bytes.end());
}

// Only numbers the compiler writes as Number: finite, not negative (a minus
// sign is an operation), not a small whole number, and read back exactly
// from their canonical text.
bool IsCanonicalNumber(double v) {
    if (!std::isfinite(v) || std::signbit(v) || IsIntegerConstant(v)) return false;
    std::string text = NumberConstantText(v);
    double back = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
    // Round-trip check: the value must come back unchanged from its own canonical text; 0.5 prints
    // as "0.5" and reads back equal.
    return error == std::errc() && end == text.data() + text.size() && back == v;
}

bool ReadPayload(Reader& r, Payload payload, FormulaNode* node) {
    std::uint8_t length8 = 0;
    std::uint16_t length16 = 0;
    switch (payload) {
    case Payload::None: return true;
    // Number payloads are the 8 raw bytes of the double, little-endian.
    case Payload::Number: return r.F64(&node->number) && IsCanonicalNumber(node->number);
    case Payload::Integer:
        if (!r.U16(&length16)) return false;
        // Integer payloads are 2 bytes, 0..65535, held in the node as a double.
        node->number = length16;
        return true;
    // Text has a 2-byte length and must be valid UTF-8, while Time and Name have a 1-byte length.
    // The node's text views point into the caller's code bytes, so the tree is usable only while
    // those bytes live.
    case Payload::Text: return r.U16(&length16) && r.Bytes(length16, &node->text) && IsValidUtf8(node->text);
    case Payload::Time: return r.U8(&length8) && r.Bytes(length8, &node->text) && IsCanonicalTimeConstant(node->text);
    case Payload::Name: return r.U8(&length8) && r.Bytes(length8, &node->text) && IsItemName(node->text);
    }
    // Reached only for a payload value outside the cases handled above.
    return false;
}

}  // namespace

// 7.0 qualifies, while 7.5, -1 and 70000 do not.
bool IsIntegerConstant(double value) { return value == std::floor(value) && value >= 0 && value <= 0xFFFF; }

bool IsKeyword(std::string_view word) {
    return std::any_of(std::begin(kKeywords), std::end(kKeywords), [word](auto k) { return EqualsNoCase(k, word); });
}

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$'; }

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// "Total_2" passes, while "2x", "and", "AND" and the empty name fail.
bool IsItemName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxItemNameBytes && IsNameStart(name[0]) &&
           std::all_of(name.begin(), name.end(), IsNameChar) && !IsKeyword(name);
}

std::string NumberConstantText(double value) {
    char text[64];
    // Whole values below 2^53 print as plain integers, so 3.0 gives "3"; other values use the
    // shortest round-trip form of to_chars, such as "0.5" or "1e+20".
    auto result = value == std::floor(value) && std::fabs(value) < kExactIntegers
                      ? std::to_chars(text, text + sizeof text, static_cast<std::int64_t>(value))
                      : std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

bool IsCanonicalTimeConstant(std::string_view text) {
    // The text must be printable ASCII without brackets, with no leading, trailing or doubled
    // spaces, and must parse as a time-date.
    if (text.empty() || text.size() > kMaxTimeConstantBytes || text.front() == ' ' || text.back() == ' ') return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // text[i - 1] is read only when c is a space, which cannot happen at index 0 because a
        // leading space was already rejected.
        if (c < ' ' || c > '~' || c == '[' || c == ']' || (c == ' ' && text[i - 1] == ' ')) return false;
    }
    TIMEDATE td;
    return TextToTimeDate(text.data(), text.size(), &td) == 0;
}

STATUS DecodeFormula(const void* code, std::size_t length, FormulaTree* tree) {
    tree->nodes.clear();
    tree->maxStack = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(code);
    // Rejects null, too short or too long code, and a wrong magic or version, before reading any
    // node.
    if (!bytes || length < kFormulaHeaderSize || length > kMaxFormulaBytes || bytes[0] != kFormulaMagic[0] ||
        bytes[1] != kFormulaMagic[1] || bytes[2] != kFormulaVersion)
        return ERR_FORMULA_BAD_CODE;
    Reader r(bytes + kFormulaHeaderSize, length - kFormulaHeaderSize);
    std::vector<std::uint8_t> depths;  // nesting depth of each pending value
    while (!r.AtEnd()) {
        std::uint8_t byte = 0;
        // The loop condition guarantees a byte is left, so this read cannot fail.
        r.U8(&byte);
        FormulaNode node;
        node.op = FindOpByCode(byte);
        if (!node.op || !ReadPayload(r, node.op->payload, &node)) return ERR_FORMULA_BAD_CODE;
        // Operators with a fixed count carry no count byte, so their argc is minArgs.
        node.argc = node.op->minArgs;
        if (node.op->minArgs != node.op->maxArgs &&
            (!r.U8(&node.argc) || node.argc < node.op->minArgs || node.argc > node.op->maxArgs))
            return ERR_FORMULA_BAD_CODE;
        // The operator needs argc pending values. For a+b, the two operands push depths 1 and 1,
        // then + pops both and pushes 2.
        if (depths.size() < node.argc) return ERR_FORMULA_BAD_CODE;
        auto operands = depths.end() - node.argc;
        // A node is one deeper than its deepest operand, and a leaf has depth 1.
        int depth = 1 + (node.argc ? *std::max_element(operands, depths.end()) : 0);
        if (depth > kMaxFormulaDepth) return ERR_FORMULA_BAD_CODE;
        depths.erase(operands, depths.end());
        depths.push_back(static_cast<std::uint8_t>(depth));
        // Records the peak number of values pending at any point during the decode.
        tree->maxStack = std::max<std::uint32_t>(tree->maxStack, static_cast<std::uint32_t>(depths.size()));
        tree->nodes.push_back(node);
    }
    // Exactly one value must remain, so empty code or leftover operands fail.
    return depths.size() == 1 ? 0 : ERR_FORMULA_BAD_CODE;
}

void AppendFormulaHeader(std::vector<std::uint8_t>* code) {
    code->insert(code->end(), std::begin(kFormulaMagic), std::end(kFormulaMagic));
    code->push_back(kFormulaVersion);
}

// Writes one node in the layout ReadPayload reads: opcode, payload, then the argument count only
// when minArgs and maxArgs differ.
void AppendFormulaNode(const FormulaNode& node, std::vector<std::uint8_t>* code) {
    const OpInfo& op = *node.op;
    code->push_back(static_cast<std::uint8_t>(op.code));
    std::uint64_t bits = 0;
    switch (op.payload) {
    case Payload::None: break;
    case Payload::Number:
        std::memcpy(&bits, &node.number, sizeof bits);
        AppendUnsigned(bits, 8, code);
        break;
    case Payload::Integer: AppendUnsigned(static_cast<std::uint16_t>(node.number), 2, code); break;
    case Payload::Text:
        AppendUnsigned(node.text.size(), 2, code);
        AppendBytes(node.text, code);
        break;
    case Payload::Time:
    case Payload::Name:
        // Time and Name lengths take one byte, so their text must be under 256 bytes for the
        // length to be written intact.
        AppendUnsigned(node.text.size(), 1, code);
        AppendBytes(node.text, code);
        break;
    }
    if (op.minArgs != op.maxArgs) code->push_back(node.argc);
}

}  // namespace corvel::detail
