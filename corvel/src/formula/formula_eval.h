// The evaluator: decoded nodes turned once into a flat program (postfix
// steps plus jumps for and, or and if), then run on notes with an explicit
// value stack. Each run reuses the buffers of the run before, so a run on a
// note allocates nothing once they have grown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/types.h"
#include "formula/formula_code.h"
#include "formula/note_source.h"

namespace corvel::detail {

// Working memory of one run (texts and list elements made by it).
constexpr std::size_t kMaxWorkBytes = 16u << 20;
// The result's item value, type word included.
constexpr std::size_t kMaxResultBytes = 0xFFFF;

enum class Kind : std::uint8_t { Text, Number, Time };

// A list of `count` (at least one) elements of one kind, starting at `first`
// in the evaluator's element store of that kind.
struct Value {
    Kind kind = Kind::Text;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// Bytes of the texts a run makes, in blocks kept for the next run.
class TextArena {
public:
    char* Allocate(std::size_t size);
    void Reset();

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size;
    };
    std::vector<Block> blocks_;
    std::size_t current_ = 0;
    std::size_t used_ = 0;
};

class Evaluator {
public:
    // Builds the program; time constants are read here, once.
    static STATUS Create(const FormulaTree& tree, std::unique_ptr<Evaluator>* out);

    // Runs on a note (nullptr: no note). The result lives until the next run.
    STATUS Run(const FormulaNoteSource* note, Value* result);
    // True when any element is: a number other than 0, a non-empty text, any time-date.
    bool IsTrue(const Value& v) const;
    // The value in its item layout: type word, then the value.
    STATUS WriteItemValue(const Value& v, std::vector<std::uint8_t>* out);

    // ---- For the operations ------------------------------------------------
    // Element i of a list, or its last element when the list is shorter: lists
    // combine element by element, the shorter repeating its last one.
    std::string_view TextAt(const Value& v, std::uint32_t i) const { return texts_[Index(v, i)]; }
    double NumberAt(const Value& v, std::uint32_t i) const { return numbers_[Index(v, i)]; }
    TIMEDATE TimeAt(const Value& v, std::uint32_t i) const { return times_[Index(v, i)]; }
    // Element i as text: numbers and time-dates as NumberToText and
    // TimeDateToText write them by default.
    STATUS TextForm(const Value& v, std::uint32_t i, std::string_view* text);

    // A new list of `count` elements, to be filled with the setters.
    STATUS NewList(Kind kind, std::uint32_t count, Value* out);
    void SetText(const Value& list, std::uint32_t i, std::string_view text) { texts_[list.first + i] = text; }
    void SetNumber(const Value& list, std::uint32_t i, double n) { numbers_[list.first + i] = n; }
    void SetTime(const Value& list, std::uint32_t i, const TIMEDATE& td) { times_[list.first + i] = td; }
    void CopyElement(const Value& from, std::uint32_t i, const Value& to, std::uint32_t k);
    // Room for a new text of `size` bytes, valid for the rest of the run.
    STATUS NewText(std::size_t size, char** bytes);

    STATUS MakeNumber(double n, Value* out);
    STATUS MakeTime(const TIMEDATE& td, Value* out);
    Value Truth(bool b) const { return Value{Kind::Number, b ? kTrueIndex : kFalseIndex, 1}; }

    const FormulaNoteSource& Note() const { return *note_; }
    // The current time, read once per run.
    TIMEDATE Now();

private:
    enum class Step : std::uint8_t { Push, Load, Exists, Apply, AndElse, OrElse, JumpUnless, Jump, Truth };
    struct Instruction {
        Step step;
        std::uint8_t argc;
        std::uint32_t operand;  // constant, item name or jump target
        OpImpl impl;
    };
    static constexpr std::uint32_t kFalseIndex = 0;
    static constexpr std::uint32_t kTrueIndex = 1;

    Evaluator() = default;
    static std::uint32_t Index(const Value& v, std::uint32_t i) { return v.first + (i < v.count ? i : v.count - 1); }

    STATUS AddConstant(const FormulaNode& node, std::vector<std::size_t>* textOffsets);
    STATUS EmitNode(const FormulaTree& tree, std::uint32_t index, const std::vector<std::uint32_t>& parent,
                    const std::vector<std::uint8_t>& slot, std::vector<std::uint32_t>* pending);
    void Reset(const FormulaNoteSource* note);
    STATUS Spend(std::size_t bytes);
    STATUS ReadItem(std::string_view name, Value* out);
    STATUS ReadText(const std::uint8_t* bytes, std::size_t length, std::string_view* text);
    STATUS ReadTextList(const std::uint8_t* bytes, std::size_t length, Value* out);
    STATUS ReadNumbers(Kind kind, const std::uint8_t* bytes, std::size_t count, Value* out);
    STATUS ReadRange(Kind kind, const std::uint8_t* bytes, std::size_t length, Value* out);
    STATUS EmptyText(Value* out);

    // Program and constants, fixed after Create.
    std::vector<Instruction> code_;
    std::vector<Value> constants_;
    std::vector<std::string> names_;
    std::string constantText_;
    std::size_t constantTexts_ = 0, constantNumbers_ = 0, constantTimes_ = 0;

    // State of a run: the element stores begin with the constants.
    const FormulaNoteSource* note_ = nullptr;
    std::vector<Value> stack_;
    std::vector<std::string_view> texts_;
    std::vector<double> numbers_;
    std::vector<TIMEDATE> times_;
    TextArena arena_;
    std::size_t spent_ = 0;
    bool nowRead_ = false;
    TIMEDATE now_{};
};

}  // namespace corvel::detail
