// The operation table: every operator and function with its spelling,
// precedence, number of operands and implementation (docs/formula.md).

#include <algorithm>
#include <climits>
#include <cmath>
#include <compare>

#include "core/text_util.h"
#include "corvel/conversions.h"
#include "corvel/status.h"
#include "formula/formula_code.h"
#include "formula/formula_eval.h"
#include "formula/formula_text.h"

namespace corvel::detail {
namespace {

// Character positions and counts beyond this are as good as infinite.
constexpr double kMaxWholeAmount = 1e9;

using Ev = Evaluator;

// The longer operand sets the length of an element-by-element result; the shorter one's reads past
// its end return its last element (Index in the evaluator), so (1:2:3) + 10 gives 11:12:13.
std::uint32_t PairCount(const Value& a, const Value& b) { return std::max(a.count, b.count); }

// A position or count from a number: truncated, negative and NaN read as 0.
std::size_t WholeAmount(double x) { return x >= 1 ? static_cast<std::size_t>(std::min(x, kMaxWholeAmount)) : 0; }

// Checks args[first] up to args[argc - 1] for the number kind and returns ERR_FORMULA_TYPE at the
// first that isn't; an empty range (first >= argc) passes.
STATUS RequireNumbers(const Value* args, int first, int argc) {
    return std::all_of(args + first, args + argc, [](const Value& v) { return v.kind == Kind::Number; })
               ? 0
               : ERR_FORMULA_TYPE;
}

// ---- Arithmetic -------------------------------------------------------------

template <typename F>
STATUS Arithmetic(Ev& ev, const Value* args, Value* out, F f) {
    // Both operands must be numbers; there is no implicit conversion from text or time-date here.
    if (STATUS status = RequireNumbers(args, 0, 2)) return status;
    // The result list is allocated before any element is computed, so every element can be written
    // in place with SetNumber.
    if (STATUS status = ev.NewList(Kind::Number, PairCount(args[0], args[1]), out)) return status;
    for (std::uint32_t i = 0; i < out->count; ++i) {
        double result = 0;
        // The first element whose `f` fails stops the loop and its status is returned unchanged;
        // elements after it are not computed.
        if (STATUS status = f(ev.NumberAt(args[0], i), ev.NumberAt(args[1], i), &result)) return status;
        ev.SetNumber(*out, i, result);
    }
    return 0;
}

// The operation helpers all share one signature (evaluator, operand array, operand count, result),
// which matches the table's implementation column below.
STATUS Add(Ev& ev, const Value* args, int, Value* out) {
    return Arithmetic(ev, args, out, [](double x, double y, double* r) -> STATUS {
        *r = x + y;
        return 0;
    });
}

STATUS Subtract(Ev& ev, const Value* args, int, Value* out) {
    return Arithmetic(ev, args, out, [](double x, double y, double* r) -> STATUS {
        *r = x - y;
        return 0;
    });
}

STATUS Multiply(Ev& ev, const Value* args, int, Value* out) {
    return Arithmetic(ev, args, out, [](double x, double y, double* r) -> STATUS {
        *r = x * y;
        return 0;
    });
}

STATUS Divide(Ev& ev, const Value* args, int, Value* out) {
    return Arithmetic(ev, args, out, [](double x, double y, double* r) -> STATUS {
        // Only an exact zero divisor is refused (both +0 and -0 compare equal to 0); a NaN divisor
        // passes and gives NaN.
        if (y == 0) return ERR_FORMULA_DIVIDE_BY_ZERO;
        *r = x / y;
        return 0;
    });
}

// Negates each element; the result has exactly as many elements as the operand.
STATUS Negate(Ev& ev, const Value* args, int, Value* out) {
    if (STATUS status = RequireNumbers(args, 0, 1)) return status;
    if (STATUS status = ev.NewList(Kind::Number, args[0].count, out)) return status;
    for (std::uint32_t i = 0; i < out->count; ++i) ev.SetNumber(*out, i, -ev.NumberAt(args[0], i));
    return 0;
}

// ---- Comparison and logic ---------------------------------------------------

// Two elements of the same kind: texts by their bytes (UTF-8 keeps code
// point order), numbers by value (NaN is unordered), time-dates by instant.
std::partial_ordering Compare(const Ev& ev, const Value& a, std::uint32_t i, const Value& b, std::uint32_t j) {
    // Only a's kind is switched on, so callers must make sure b has the same kind; AnyPair and
    // Member check this before calling.
    switch (a.kind) {
    case Kind::Text: return ev.TextAt(a, i) <=> ev.TextAt(b, j);
    case Kind::Number: return ev.NumberAt(a, i) <=> ev.NumberAt(b, j);
    // CompareTimeDates gives a signed result, and comparing it with 0 turns it into an ordering.
    case Kind::Time: return CompareTimeDates(ev.TimeAt(a, i), ev.TimeAt(b, j)) <=> 0;
    }
    // Reached only for a kind outside the three cases; unordered makes every test below false.
    return std::partial_ordering::unordered;
}

// Whether some element of `a` and some element of `b` pass `test`; values of
// different kinds never do.
template <typename Test>
bool AnyPair(const Ev& ev, const Value& a, const Value& b, Test test) {
    // Every element of a is tested against every element of b, not element by element: ("a":"b") =
    // ("b":"c") is true because "b" matches "b".
    if (a.kind != b.kind) return false;
    for (std::uint32_t i = 0; i < a.count; ++i)
        for (std::uint32_t j = 0; j < b.count; ++j)
            if (test(Compare(ev, a, i, b, j))) return true;
    return false;
}

// Stores the truth value of AnyPair as the result; this never fails, since all comparison work is
// plain reads of existing elements.
template <typename Test>
STATUS Comparison(Ev& ev, const Value* args, Value* out, Test test) {
    *out = ev.Truth(AnyPair(ev, args[0], args[1], test));
    return 0;
}

// Unordered (a NaN operand) counts as not equal, so NaN = NaN is false.
bool IsEqual(std::partial_ordering c) { return c == 0; }

STATUS Equal(Ev& ev, const Value* args, int, Value* out) { return Comparison(ev, args, out, IsEqual); }

// Not the any-pair test with "!=": it is true only when no pair is equal, so ("a":"b") != "b" is
// false, and operands of different kinds are always unequal.
STATUS NotEqual(Ev& ev, const Value* args, int, Value* out) {
    *out = ev.Truth(!AnyPair(ev, args[0], args[1], IsEqual));
    return 0;
}

// With a NaN on either side every pair is unordered, so <, <=, > and >= all give false.
STATUS Less(Ev& ev, const Value* args, int, Value* out) {
    return Comparison(ev, args, out, [](std::partial_ordering c) { return c < 0; });
}

STATUS LessEqual(Ev& ev, const Value* args, int, Value* out) {
    return Comparison(ev, args, out, [](std::partial_ordering c) { return c <= 0; });
}

STATUS Greater(Ev& ev, const Value* args, int, Value* out) {
    return Comparison(ev, args, out, [](std::partial_ordering c) { return c > 0; });
}

STATUS GreaterEqual(Ev& ev, const Value* args, int, Value* out) {
    return Comparison(ev, args, out, [](std::partial_ordering c) { return c >= 0; });
}

// IsTrue looks at any element, so not(0:1) is false because 1 is true.
STATUS Not(Ev& ev, const Value* args, int, Value* out) {
    *out = ev.Truth(!ev.IsTrue(args[0]));
    return 0;
}

// ---- Lists ------------------------------------------------------------------

STATUS List(Ev& ev, const Value* args, int argc, Value* out) {
    // The total is summed in 64 bits so that many long lists can't wrap around before the size
    // check.
    std::uint64_t total = 0;
    for (int k = 0; k < argc; ++k) {
        // All operands must share the first operand's kind; list(1; "a") fails with
        // ERR_FORMULA_TYPE.
        if (args[k].kind != args[0].kind) return ERR_FORMULA_TYPE;
        total += args[k].count;
    }
    // Element counts are 32-bit in Value, so a sum above UINT32_MAX can't be represented.
    if (total > UINT32_MAX) return ERR_FORMULA_RESULT_TOO_LARGE;
    if (STATUS status = ev.NewList(args[0].kind, static_cast<std::uint32_t>(total), out)) return status;
    // Elements are copied in operand order: list(1:2; 3) gives 1:2:3.
    std::uint32_t next = 0;
    for (int k = 0; k < argc; ++k)
        for (std::uint32_t i = 0; i < args[k].count; ++i) ev.CopyElement(args[k], i, *out, next++);
    return 0;
}

// Every Value has at least one element, so count never returns 0.
STATUS Count(Ev& ev, const Value* args, int, Value* out) { return ev.MakeNumber(args[0].count, out); }

// Every element of the first value is an element of the second.
STATUS Member(Ev& ev, const Value* args, int, Value* out) {
    // `v` is the value tested and `list` the value searched; the order matters, unlike equality.
    const Value& v = args[0];
    const Value& list = args[1];
    // Starting from the kind test makes operands of different kinds false without comparing
    // anything.
    bool all = v.kind == list.kind;
    for (std::uint32_t i = 0; all && i < v.count; ++i) {
        bool found = false;
        // The inner search stops at the first equal element: member("a":"b"; "b":"a":"c") is true,
        // member("a":"d"; "b":"a") is false because "d" is never found.
        for (std::uint32_t j = 0; !found && j < list.count; ++j) found = IsEqual(Compare(ev, v, i, list, j));
        all = found;
    }
    *out = ev.Truth(all);
    return 0;
}

// ---- Text -------------------------------------------------------------------

// The text form of every element (a text list is its own).
STATUS TextForms(Ev& ev, const Value& v, Value* out) {
    // A text value is returned as it is, with no new list or copying.
    if (v.kind == Kind::Text) {
        *out = v;
        return 0;
    }
    // Numbers and time-dates get a new text list of the same length, each element converted with
    // TextForm.
    if (STATUS status = ev.NewList(Kind::Text, v.count, out)) return status;
    for (std::uint32_t i = 0; i < v.count; ++i) {
        std::string_view text;
        if (STATUS status = ev.TextForm(v, i, &text)) return status;
        ev.SetText(*out, i, text);
    }
    return 0;
}

// A text list made by `f` from the text form of each element.
template <typename F>
STATUS MapTexts(Ev& ev, const Value& v, Value* out, F f) {
    // Text forms are made first so that `f` only ever sees texts, whatever the operand's kind.
    Value forms;
    if (STATUS status = TextForms(ev, v, &forms)) return status;
    // forms has the operand's element count, so the result has one text per element.
    if (STATUS status = ev.NewList(Kind::Text, forms.count, out)) return status;
    for (std::uint32_t i = 0; i < forms.count; ++i) {
        std::string_view result;
        if (STATUS status = f(ev.TextAt(forms, i), &result)) return status;
        ev.SetText(*out, i, result);
    }
    return 0;
}

// Converts a value to text; text input passes through unchanged.
STATUS ToText(Ev& ev, const Value* args, int, Value* out) { return TextForms(ev, args[0], out); }

// The text forms of two values joined element by element.
STATUS Concatenate(Ev& ev, const Value* args, int, Value* out) {
    // Operands of any kind are accepted, since each element goes through TextForm; the longer
    // operand sets the number of results.
    if (STATUS status = ev.NewList(Kind::Text, PairCount(args[0], args[1]), out)) return status;
    for (std::uint32_t i = 0; i < out->count; ++i) {
        std::string_view left, right;
        char* bytes = nullptr;
        if (STATUS status = ev.TextForm(args[0], i, &left)) return status;
        if (STATUS status = ev.TextForm(args[1], i, &right)) return status;
        // Each joined text needs new room of exactly the two sizes added, filled left part first.
        if (STATUS status = ev.NewText(left.size() + right.size(), &bytes)) return status;
        std::copy(left.begin(), left.end(), bytes);
        std::copy(right.begin(), right.end(), bytes + left.size());
        ev.SetText(*out, i, std::string_view(bytes, left.size() + right.size()));
    }
    return 0;
}

// join(list; separator): only the separator's first element is used, in its text form.
STATUS JoinList(Ev& ev, const Value* args, int, Value* out) {
    Value forms;
    std::string_view separator;
    if (STATUS status = TextForms(ev, args[0], &forms)) return status;
    if (STATUS status = ev.TextForm(args[1], 0, &separator)) return status;
    // count is at least one, so count - 1 can't wrap; for join("a":"bc"; ", ") the size is 2*1 + 1
    // + 2 = 5, giving "a, bc".
    std::size_t size = separator.size() * (forms.count - 1);
    for (std::uint32_t i = 0; i < forms.count; ++i) size += ev.TextAt(forms, i).size();
    char* bytes = nullptr;
    // The byte count is known exactly in advance, so the texts are copied straight into one block
    // with no resizing.
    if (STATUS status = ev.NewText(size, &bytes)) return status;
    if (STATUS status = ev.NewList(Kind::Text, 1, out)) return status;
    char* end = bytes;
    for (std::uint32_t i = 0; i < forms.count; ++i) {
        // The separator goes before every element but the first, matching the count - 1 separators
        // reserved above.
        if (i) end = std::copy(separator.begin(), separator.end(), end);
        std::string_view text = ev.TextAt(forms, i);
        end = std::copy(text.begin(), text.end(), end);
    }
    ev.SetText(*out, 0, std::string_view(bytes, size));
    return 0;
}

// substring(text; start; count): positions count characters from 1; only the first element of
// start and count is used, and count is optional.
STATUS Substring(Ev& ev, const Value* args, int argc, Value* out) {
    if (STATUS status = RequireNumbers(args, 1, argc)) return status;
    // Start 0 and start 1 both skip nothing, since WholeAmount maps anything below 1 to 0 and 1
    // maps to skip 0.
    std::size_t start = WholeAmount(ev.NumberAt(args[1], 0));
    std::size_t skip = start > 0 ? start - 1 : 0;
    bool counted = argc == 3;
    // Without a count the text runs to its end; `counted` keeps that apart from an explicit count
    // of 0, which gives an empty text.
    std::size_t count = counted ? WholeAmount(ev.NumberAt(args[2], 0)) : 0;
    return MapTexts(ev, args[0], out, [=](std::string_view text, std::string_view* result) -> STATUS {
        // Characters are turned into byte offsets with CharOffset before slicing;
        // substring("hello"; 2; 3) skips 1 character and keeps 3, giving "ell".
        std::string_view rest = text.substr(CharOffset(text, skip));
        *result = counted ? rest.substr(0, CharOffset(rest, count)) : rest;
        return 0;
    });
}

// Numbers and time-dates are measured by their text form; each element gets its own length.
STATUS Length(Ev& ev, const Value* args, int, Value* out) {
    Value forms;
    if (STATUS status = TextForms(ev, args[0], &forms)) return status;
    if (STATUS status = ev.NewList(Kind::Number, forms.count, out)) return status;
    for (std::uint32_t i = 0; i < forms.count; ++i)
        ev.SetNumber(*out, i, static_cast<double>(CharCount(ev.TextAt(forms, i))));
    return 0;
}

// Each result is whatever TrimBlanks returns for that element's text form; no room is requested
// with NewText.
STATUS Trim(Ev& ev, const Value* args, int, Value* out) {
    return MapTexts(ev, args[0], out, [](std::string_view text, std::string_view* result) -> STATUS {
        *result = TrimBlanks(text);
        return 0;
    });
}

// Each converted text gets room of the same byte size as its source, so ConvertCase must write
// exactly text.size() bytes.
STATUS ChangeCase(Ev& ev, const Value& v, LetterCase to, Value* out) {
    return MapTexts(ev, v, out, [&ev, to](std::string_view text, std::string_view* result) -> STATUS {
        char* bytes = nullptr;
        if (STATUS status = ev.NewText(text.size(), &bytes)) return status;
        ConvertCase(text, to, bytes);
        *result = std::string_view(bytes, text.size());
        return 0;
    });
}

STATUS Upper(Ev& ev, const Value* args, int, Value* out) { return ChangeCase(ev, args[0], LetterCase::Upper, out); }

STATUS Lower(Ev& ev, const Value* args, int, Value* out) { return ChangeCase(ev, args[0], LetterCase::Lower, out); }

// Whether the text forms of some element of each operand pass `test`.
template <typename Test>
STATUS TextTest(Ev& ev, const Value* args, Value* out, Test test) {
    // The text form of each element of args[1] is made again for every element of args[0]; the
    // first passing pair ends the search with true.
    for (std::uint32_t i = 0; i < args[0].count; ++i) {
        std::string_view text;
        if (STATUS status = ev.TextForm(args[0], i, &text)) return status;
        for (std::uint32_t j = 0; j < args[1].count; ++j) {
            std::string_view other;
            if (STATUS status = ev.TextForm(args[1], j, &other)) return status;
            // Unlike Compare, this works across kinds, since both sides are compared as text
            // forms.
            if (test(text, other)) {
                *out = ev.Truth(true);
                return 0;
            }
        }
    }
    *out = ev.Truth(false);
    return 0;
}

// contains(("ab":"cd"); "c") is true because "cd" contains "c".
STATUS Contains(Ev& ev, const Value* args, int, Value* out) {
    return TextTest(ev, args, out, [](std::string_view t, std::string_view part) { return t.find(part) != t.npos; });
}

STATUS StartsWith(Ev& ev, const Value* args, int, Value* out) {
    return TextTest(ev, args, out, [](std::string_view t, std::string_view start) { return t.starts_with(start); });
}

STATUS EndsWith(Ev& ev, const Value* args, int, Value* out) {
    return TextTest(ev, args, out, [](std::string_view t, std::string_view end) { return t.ends_with(end); });
}

// True when some pair of text forms is equal by EqualsIgnoringCase.
STATUS SameText(Ev& ev, const Value* args, int, Value* out) { return TextTest(ev, args, out, EqualsIgnoringCase); }

// ---- The note and time ------------------------------------------------------

STATUS NoteClassOf(Ev& ev, const Value*, int, Value* out) { return ev.MakeNumber(ev.Note().NoteClass(), out); }

// Reads the time-date from the current run's note through Note().
STATUS Created(Ev& ev, const Value*, int, Value* out) { return ev.MakeTime(ev.Note().Created(), out); }

STATUS Modified(Ev& ev, const Value*, int, Value* out) { return ev.MakeTime(ev.Note().Modified(), out); }

// Evaluator::Now reads the clock once per run, so every now() in one formula gives the same
// instant.
STATUS Now(Ev& ev, const Value*, int, Value* out) { return ev.MakeTime(ev.Now(), out); }

// adjust(times, years, months, days, hours, minutes, seconds): the amounts are
// the first elements of their operands, truncated; missing ones are 0.
STATUS Adjust(Ev& ev, const Value* args, int argc, Value* out) {
    // The first operand must be a time-date list; each of its elements is shifted by the same
    // amounts.
    if (args[0].kind != Kind::Time) return ERR_FORMULA_TYPE;
    if (STATUS status = RequireNumbers(args, 1, argc)) return status;
    int amounts[6] = {};
    for (int k = 1; k < argc; ++k) {
        // The amounts are in the order years, months, days, hours, minutes, seconds; adjust(t; 1;
        // 2) sets years 1 and months 2, the rest keep the 0 they were set to.
        double amount = std::trunc(ev.NumberAt(args[k], 0));
        // Written as a negation so that a NaN amount, for which every comparison is false, is
        // refused with ERR_TIME_RANGE too, as is anything beyond the int range.
        if (!(std::fabs(amount) <= INT_MAX)) return ERR_TIME_RANGE;
        amounts[k - 1] = static_cast<int>(amount);
    }
    // The result has one time-date per element of the first operand.
    if (STATUS status = ev.NewList(Kind::Time, args[0].count, out)) return status;
    for (std::uint32_t i = 0; i < out->count; ++i) {
        TIMEDATE td = ev.TimeAt(args[0], i);
        // Each element is adjusted on a copy; the first failure stops the operation and its status
        // is returned.
        if (STATUS status =
                AdjustTimeDate(&td, amounts[0], amounts[1], amounts[2], amounts[3], amounts[4], amounts[5], 0))
            return status;
        ev.SetTime(*out, i, td);
    }
    return 0;
}

// Constants, items, "exists", and/or/if have no implementation: the
// evaluator runs them itself (formula_eval.cpp).
const OpInfo kOps[] = {
    {Opcode::Number, "number constant", Syntax::Constant, Payload::Number, kPrecPrimary, 0, 0, nullptr},
    {Opcode::Integer, "integer constant", Syntax::Constant, Payload::Integer, kPrecPrimary, 0, 0, nullptr},
    {Opcode::Text, "text constant", Syntax::Constant, Payload::Text, kPrecPrimary, 0, 0, nullptr},
    {Opcode::Time, "time constant", Syntax::Constant, Payload::Time, kPrecPrimary, 0, 0, nullptr},
    {Opcode::Item, "item", Syntax::Item, Payload::Name, kPrecPrimary, 0, 0, nullptr},
    {Opcode::Exists, "exists", Syntax::Function, Payload::Name, kPrecPrimary, 0, 0, nullptr},
    {Opcode::Negate, "-", Syntax::Prefix, Payload::None, kPrecNegate, 1, 1, Negate},
    {Opcode::Not, "not", Syntax::Prefix, Payload::None, kPrecNot, 1, 1, Not},
    {Opcode::Or, "or", Syntax::Infix, Payload::None, kPrecOr, 2, 2, nullptr},
    {Opcode::And, "and", Syntax::Infix, Payload::None, kPrecAnd, 2, 2, nullptr},
    {Opcode::Equal, "=", Syntax::Infix, Payload::None, kPrecCompare, 2, 2, Equal},
    {Opcode::NotEqual, "!=", Syntax::Infix, Payload::None, kPrecCompare, 2, 2, NotEqual},
    {Opcode::Less, "<", Syntax::Infix, Payload::None, kPrecCompare, 2, 2, Less},
    {Opcode::LessEqual, "<=", Syntax::Infix, Payload::None, kPrecCompare, 2, 2, LessEqual},
    {Opcode::Greater, ">", Syntax::Infix, Payload::None, kPrecCompare, 2, 2, Greater},
    {Opcode::GreaterEqual, ">=", Syntax::Infix, Payload::None, kPrecCompare, 2, 2, GreaterEqual},
    {Opcode::Join, "&", Syntax::Infix, Payload::None, kPrecJoin, 2, 2, Concatenate},
    {Opcode::Add, "+", Syntax::Infix, Payload::None, kPrecAdd, 2, 2, Add},
    {Opcode::Subtract, "-", Syntax::Infix, Payload::None, kPrecAdd, 2, 2, Subtract},
    {Opcode::Multiply, "*", Syntax::Infix, Payload::None, kPrecMultiply, 2, 2, Multiply},
    {Opcode::Divide, "/", Syntax::Infix, Payload::None, kPrecMultiply, 2, 2, Divide},
    {Opcode::If, "if", Syntax::Function, Payload::None, kPrecPrimary, 3, 3, nullptr},
    {Opcode::List, "list", Syntax::Function, Payload::None, kPrecPrimary, 1, kMaxArguments, List},
    {Opcode::Count, "count", Syntax::Function, Payload::None, kPrecPrimary, 1, 1, Count},
    {Opcode::Member, "member", Syntax::Function, Payload::None, kPrecPrimary, 2, 2, Member},
    {Opcode::Contains, "contains", Syntax::Function, Payload::None, kPrecPrimary, 2, 2, Contains},
    {Opcode::StartsWith, "starts_with", Syntax::Function, Payload::None, kPrecPrimary, 2, 2, StartsWith},
    {Opcode::EndsWith, "ends_with", Syntax::Function, Payload::None, kPrecPrimary, 2, 2, EndsWith},
    {Opcode::SameText, "same_text", Syntax::Function, Payload::None, kPrecPrimary, 2, 2, SameText},
    {Opcode::Class, "class", Syntax::Function, Payload::None, kPrecPrimary, 0, 0, NoteClassOf},
    {Opcode::Created, "created", Syntax::Function, Payload::None, kPrecPrimary, 0, 0, Created},
    {Opcode::Modified, "modified", Syntax::Function, Payload::None, kPrecPrimary, 0, 0, Modified},
    {Opcode::Now, "now", Syntax::Function, Payload::None, kPrecPrimary, 0, 0, Now},
    {Opcode::Adjust, "adjust", Syntax::Function, Payload::None, kPrecPrimary, 2, 7, Adjust},
    {Opcode::ToText, "text", Syntax::Function, Payload::None, kPrecPrimary, 1, 1, ToText},
    {Opcode::JoinList, "join", Syntax::Function, Payload::None, kPrecPrimary, 2, 2, JoinList},
    {Opcode::Substring, "substring", Syntax::Function, Payload::None, kPrecPrimary, 2, 3, Substring},
    {Opcode::Length, "length", Syntax::Function, Payload::None, kPrecPrimary, 1, 1, Length},
    {Opcode::Trim, "trim", Syntax::Function, Payload::None, kPrecPrimary, 1, 1, Trim},
    {Opcode::Upper, "upper", Syntax::Function, Payload::None, kPrecPrimary, 1, 1, Upper},
    {Opcode::Lower, "lower", Syntax::Function, Payload::None, kPrecPrimary, 1, 1, Lower},
};

}  // namespace

// Linear search over the table by opcode; the first matching entry is returned, nullptr when no
// entry has that code.
const OpInfo* FindOpByCode(std::uint8_t code) {
    for (const OpInfo& op : kOps)
        if (static_cast<std::uint8_t>(op.code) == code) return &op;
    return nullptr;
}

// The syntax must match as well as the name, which is what separates "-" as Negate (prefix) from
// "-" as Subtract (infix); names are compared with EqualsNoCase.
const OpInfo* FindOpByName(std::string_view name, Syntax syntax) {
    for (const OpInfo& op : kOps)
        if (op.syntax == syntax && EqualsNoCase(op.name, name)) return &op;
    return nullptr;
}

}  // namespace corvel::detail
