// The compiled form of formulas (docs/formula.md, "Compiled form") and the
// operation table that the compiler, the decompiler and the evaluator share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/types.h"

namespace corvel::detail {

// Header: magic "CF" and the version of the layout.
constexpr std::uint8_t kFormulaMagic[2] = {'C', 'F'};
constexpr std::uint8_t kFormulaVersion = 1;
constexpr std::size_t kFormulaHeaderSize = 3;

// Limits. Source text, compiled bytes and canonical text all travel with
// 16-bit lengths, so one cap serves the three.
constexpr std::size_t kMaxFormulaBytes = 0xFFFF;
constexpr int kMaxFormulaDepth = 200;  // levels of operations in one formula
constexpr std::size_t kMaxItemNameBytes = 128;
constexpr std::size_t kMaxTimeConstantBytes = 64;
constexpr int kMaxArguments = 255;

// How tightly an operation binds its operands; constants, items and calls
// bind tightest.
enum Precedence : std::uint8_t {
    kPrecOr = 1,
    kPrecAnd,
    kPrecNot,
    kPrecCompare,
    kPrecJoin,
    kPrecAdd,
    kPrecMultiply,
    kPrecNegate,
    kPrecPrimary,
};

enum class Syntax : std::uint8_t { Constant, Item, Prefix, Infix, Function };
// What follows an opcode in the compiled bytes.
enum class Payload : std::uint8_t { None, Number, Integer, Text, Time, Name };

enum class Opcode : std::uint8_t {
    Number = 0x01,
    Integer = 0x02,
    Text = 0x03,
    Time = 0x04,
    Item = 0x05,
    Exists = 0x06,
    Negate = 0x10,
    Not = 0x11,
    Or = 0x20,
    And = 0x21,
    Equal = 0x22,
    NotEqual = 0x23,
    Less = 0x24,
    LessEqual = 0x25,
    Greater = 0x26,
    GreaterEqual = 0x27,
    Join = 0x28,
    Add = 0x29,
    Subtract = 0x2A,
    Multiply = 0x2B,
    Divide = 0x2C,
    If = 0x40,
    List = 0x41,
    Count = 0x42,
    Member = 0x43,
    Contains = 0x44,
    StartsWith = 0x45,
    EndsWith = 0x46,
    SameText = 0x47,
    Class = 0x48,
    Created = 0x49,
    Modified = 0x4A,
    Now = 0x4B,
    Adjust = 0x4C,
    ToText = 0x4D,
    JoinList = 0x4E,
    Substring = 0x4F,
    Length = 0x50,
    Trim = 0x51,
    Upper = 0x52,
    Lower = 0x53,
};

class Evaluator;
struct Value;
// Computes an operation from its operands (argc of them, in order).
using OpImpl = STATUS (*)(Evaluator& ev, const Value* args, int argc, Value* out);

struct OpInfo {
    Opcode code;
    std::string_view name;  // symbol, keyword or function name as written canonically
    Syntax syntax;
    Payload payload;
    std::uint8_t precedence;
    std::uint8_t minArgs;
    std::uint8_t maxArgs;  // a count byte follows the opcode when it differs from minArgs
    // nullptr for constants, items, "exists" and the operations that choose
    // which operands to compute (and, or, if): the evaluator runs those itself.
    OpImpl impl;
};

const OpInfo* FindOpByCode(std::uint8_t code);
// Keywords and function names are matched without regard to case.
const OpInfo* FindOpByName(std::string_view name, Syntax syntax);
bool IsKeyword(std::string_view word);
bool IsNameStart(char c);
bool IsNameChar(char c);
// A name the compiler accepts as an item: identifier shape, not a keyword,
// at most kMaxItemNameBytes.
bool IsItemName(std::string_view name);

// One operation or constant; a formula is its nodes in postfix order.
struct FormulaNode {
    const OpInfo* op = nullptr;
    std::uint8_t argc = 0;
    double number = 0;      // Number and Integer payloads
    std::string_view text;  // Text, Time and Name payloads
};

struct FormulaTree {
    std::vector<FormulaNode> nodes;
    std::uint32_t maxStack = 0;  // most values pending at once
};

// Checks compiled bytes and lists their nodes (views into `code`). Anything
// the compiler cannot have produced is ERR_FORMULA_BAD_CODE.
STATUS DecodeFormula(const void* code, std::size_t length, FormulaTree* tree);
void AppendFormulaHeader(std::vector<std::uint8_t>* code);
void AppendFormulaNode(const FormulaNode& node, std::vector<std::uint8_t>* code);

// Whole numbers 0 to 65535 are Integer constants, other numbers Number.
bool IsIntegerConstant(double value);
// The canonical text of a number constant.
std::string NumberConstantText(double value);
// Whether a time constant's text is in canonical form: printable, no
// brackets, single blanks between words, and readable by TextToTimeDate.
bool IsCanonicalTimeConstant(std::string_view text);

}  // namespace corvel::detail
