// The formula language on small fake notes: canonical text and results,
// compile errors with their positions, run-time errors, selection, and the
// result layouts byte for byte.
#include <charconv>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "core/text_util.h"
#include "corvel/corvel.h"
#include "formula/formula_engine.h"

namespace corvel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, so the layout is little-endian whatever the host order.
void Put16(Bytes* out, std::uint16_t v) {
    out->push_back(static_cast<std::uint8_t>(v));
    out->push_back(static_cast<std::uint8_t>(v >> 8));
}

// Appends the object's bytes as they lie in memory, so numbers and time-dates keep the host
// layout.
void PutRaw(Bytes* out, const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out->insert(out->end(), b, b + n);
}

// Reads a little-endian word. Position at+1 must lie inside b.
std::uint16_t Get16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

// A parse failure is reported as a test failure, and the zeroed TIMEDATE is still returned.
TIMEDATE Time(const char* text) {
    TIMEDATE td{};
    EXPECT_EQ(TextToTimeDate(text, std::strlen(text), &td), 0) << text;
    return td;
}

// Text-list layout: the entry count, then one length word per entry, then all texts back to back.
// For example, {"ab", "c"} gives 02 00 02 00 01 00 'a' 'b' 'c'.
Bytes TextList(std::initializer_list<std::string> texts) {
    Bytes out;
    Put16(&out, static_cast<std::uint16_t>(texts.size()));
    for (const auto& t : texts) Put16(&out, static_cast<std::uint16_t>(t.size()));
    for (const auto& t : texts) PutRaw(&out, t.data(), t.size());
    return out;
}

// A number or time range: the list entries, then `pairs` range pairs.
template <typename T>
Bytes Range(std::initializer_list<T> entries, std::initializer_list<T> pairs = {}) {
    // The second word counts pairs, not values. For example, Range<double>({3, 7, 12}, {100, 200})
    // writes 3 and 1, then five doubles, for 44 bytes in all.
    Bytes out;
    Put16(&out, static_cast<std::uint16_t>(entries.size()));
    Put16(&out, static_cast<std::uint16_t>(pairs.size() / 2));
    for (const T& e : entries) PutRaw(&out, &e, sizeof e);
    for (const T& p : pairs) PutRaw(&out, &p, sizeof p);
    return out;
}

template <typename T>
Bytes Fixed(const T& value) {
    Bytes out;
    PutRaw(&out, &value, sizeof value);
    return out;
}

// The bytes of the view. When it is built from a bare string literal, the view ends at the first
// NUL byte.
Bytes Raw(std::string_view text) { return Bytes(text.begin(), text.end()); }

class FakeNote : public detail::FormulaNoteSource {
public:
    // Returns the note so that calls can be chained. Duplicate names are kept, but lookups only
    // ever see the first one.
    FakeNote& Add(std::string name, std::uint16_t type, Bytes value) {
        items_.push_back({std::move(name), type, std::move(value)});
        return *this;
    }
    // Names match case-insensitively, and the first item added wins. When nothing matches, the
    // outputs are left untouched. The value pointer points into the vector, so a later Add can
    // invalidate it.
    bool FindItem(std::string_view name, std::uint16_t* type, const std::uint8_t** value,
                  std::uint32_t* length) const override {
        for (const auto& item : items_) {
            if (!detail::EqualsNoCase(item.name, name)) continue;
            *type = item.type;
            *value = item.value.data();
            *length = static_cast<std::uint32_t>(item.value.size());
            return true;
        }
        return false;
    }
    std::uint16_t NoteClass() const override { return noteClass; }
    // Every fake note reports the same fixed ID.
    NOTEID NoteId() const override { return 0x20A; }
    TIMEDATE Created() const override { return created; }
    TIMEDATE Modified() const override { return modified; }

    // Public so that tests can turn a note into a form or move its times.
    std::uint16_t noteClass = kNoteClassDocument;
    TIMEDATE created = Time("2026-01-10 08:00 Z");
    TIMEDATE modified = Time("2026-02-20 16:45 Z");

private:
    struct Item {
        std::string name;
        std::uint16_t type;
        Bytes value;
    };
    std::vector<Item> items_;
};

// The note most cases run on.
FakeNote Memo() {
    // Covers one item of every type the language reads, plus an item of unreadable type (Blob) and
    // an empty text list.
    FakeNote note;
    note.Add("Subject", kTypeText, Raw("Quarterly report"))
        .Add("Form", kTypeText, Raw("Memo"))
        .Add("Categories", kTypeTextList, TextList({"Sales", "Europe", "2026"}))
        .Add("Size", kTypeNumber, Fixed(1234.5))
        // The range pair 100-200 is not part of what a formula sees.
        .Add("Scores", kTypeNumberRange, Range<double>({3, 7, 12}, {100, 200}))
        .Add("Due", kTypeTime, Fixed(Time("2026-03-15 09:30 +01:00")))
        .Add("Dates", kTypeTimeRange, Range<TIMEDATE>({Time("2026-01-01 00:00 Z"), Time("2026-02-01 00:00 Z")}))
        .Add("Accent", kTypeText, Raw("Caf\x11\xE9"))  // "Café" in Varset
        .Add("$Flags", kTypeText, Raw("Pc"))
        .Add("Blob", kTypeComposite, Raw("\x01\x02\x03"))
        .Add("NoEntries", kTypeTextList, TextList({}));
    // Returned by value, so each test works on its own copy.
    return note;
}

// ---- Helpers over the public and internal entry points ---------------------

class FormulaTest : public ::testing::Test {
protected:
    // Runs after every test. Every helper below must free the handles it receives, or the test
    // that used it fails here.
    void TearDown() override { EXPECT_TRUE(MemHandleLeakReport().empty()) << "memory handles leaked"; }

    // Compiled bytes of `source`; empty on a compile error, with the status.
    static Bytes Compile(std::string_view source, STATUS* status = nullptr) {
        // Error position outputs are passed as null. On success, the code is copied out of the
        // handle, and the handle is unlocked and freed, so callers own plain bytes.
        FORMULAHANDLE handle = 0;
        std::uint16_t length = 0;
        STATUS s = CompileFormula(source.data(), static_cast<std::uint16_t>(source.size()), &handle, &length, nullptr,
                                  nullptr, nullptr);
        // The status is written whenever one is requested, including 0 on success.
        if (status) *status = s;
        if (s) return {};
        const auto* p = static_cast<const std::uint8_t*>(LockMemHandle(handle));
        Bytes code(p, p + length);
        UnlockMemHandle(handle);
        FreeMemHandle(handle);
        return code;
    }

    static std::string Decompile(const Bytes& code, STATUS* status = nullptr) {
        MEMHANDLE handle = 0;
        std::uint16_t length = 0;
        STATUS s = DecompileFormula(code.data(), static_cast<std::uint32_t>(code.size()), &handle, &length);
        if (status) *status = s;
        if (s) return {};
        std::string text(static_cast<const char*>(LockMemHandle(handle)), length);
        UnlockMemHandle(handle);
        FreeMemHandle(handle);
        return text;
    }

    // The result of `source` on `note` in its item layout.
    static STATUS Compute(std::string_view source, const FakeNote* note, Bytes* value) {
        // A compile error leaves the code empty, and that empty code is passed to Create
        // unchanged. A failure in either step therefore comes back as a non-zero status.
        std::unique_ptr<detail::FormulaComputation> computation;
        Bytes code = Compile(source);
        if (STATUS s =
                detail::FormulaComputation::Create(code.data(), static_cast<std::uint32_t>(code.size()), &computation))
            return s;
        // The source is recompiled on every call, so each run starts from fresh code.
        return computation->Compute(note, value);
    }
};

// `text` between `open` and `close` (appended, which keeps GCC 12's -Wrestrict
// quiet where operator+ on strings does not).
template <typename Open, typename Close>
std::string Enclosed(const Open& open, std::string_view text, const Close& close) {
    std::string out;
    out += open;
    out.append(text);
    out += close;
    return out;
}

// A result value as readable text: texts quoted (converted from Varset),
// numbers shortest, time-dates in brackets with their zone, list entries
// separated by "; ".
std::string Describe(const Bytes& value) {
    // Three output bytes per input byte are enough. The longest growth is one invalid byte
    // becoming a three-byte replacement, and the longest valid units keep their length, as kPairs
    // shows.
    auto text = [](const std::uint8_t* p, std::size_t n) {
        std::string utf8(3 * n, '\0');
        std::size_t length = 0;
        EXPECT_EQ(TranslateCharset(kCharsetVarsetToUtf8, reinterpret_cast<const char*>(p), n, utf8.data(), utf8.size(),
                                   &length),
                  0);
        return Enclosed('"', std::string_view(utf8).substr(0, length), '"');
    };
    // Copies the 8 bytes out rather than casting, because the offset inside the vector need not be
    // aligned. to_chars gives the shortest form that reads back the same, for example "1e+20" or
    // "0.025".
    auto number = [&value](std::size_t at) {
        double d;
        std::memcpy(&d, value.data() + at, 8);
        char buffer[40];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, d).ptr);
    };
    // Uses a format that always shows the zone, which is why the expected texts all end in an
    // offset such as "+00:00".
    auto time = [&value](std::size_t at) {
        TIMEDATE td;
        std::memcpy(&td, value.data() + at, 8);
        TFMT format{kTimeDateFull, kTimeTimeFull, kTimeZoneAlways, kTimeStructDateTime};
        char buffer[80];
        EXPECT_EQ(TimeDateToText(td, &format, buffer, sizeof buffer, nullptr), 0);
        return Enclosed('[', buffer, ']');
    };
    // Joins entry(0) to entry(count-1) in order with "; ". A count of zero gives an empty string.
    auto list = [&value](std::size_t count, auto entry) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i) out += (i ? "; " : "") + entry(i);
        return out;
    };
    // The type word sits at offset 0. Text follows it directly, and a number or time-date is 8
    // bytes at offset 2. Lists keep their count at offset 2. Ranges keep a pair count at offset 4,
    // with entries from offset 6.
    switch (Get16(value, 0)) {
    case kTypeText: return text(value.data() + 2, value.size() - 2);
    case kTypeTextList: {
        // The texts start after the count and the length words. For example, three entries put the
        // first text at offset 4 + 6 = 10. The lambda advances offset by each length, so it relies
        // on being called in order.
        std::size_t offset = 4 + 2 * Get16(value, 2);
        return list(Get16(value, 2), [&](std::size_t i) {
            std::size_t n = Get16(value, 4 + 2 * i);
            offset += n;
            return text(value.data() + offset - n, n);
        });
    }
    case kTypeNumber: return number(2);
    case kTypeNumberRange: return list(Get16(value, 2), [&](std::size_t i) { return number(6 + 8 * i); });
    case kTypeTime: return time(2);
    case kTypeTimeRange: return list(Get16(value, 2), [&](std::size_t i) { return time(6 + 8 * i); });
    }
    // Any other type word, such as that of an unreadable item, falls through to here.
    return "unknown type";
}

// ---- Canonical text and results ---------------------------------------------

struct LanguageCase {
    const char* source;
    // A null canonical text means the source must not compile at all.
    const char* canonical;
    // A null result means the source compiles but computing it must fail.
    const char* result;  // Describe() of the result on Memo()
};

// The rows cover several points. A missing or unreadable item reads as an empty text that still
// counts as one entry. Scores shows only its entries, not its range pair. Comparisons treat lists
// as "any element", and != as "no element equal". and, or and an untaken if branch never run what
// they skip, so 1 / 0 there is harmless. The canonical form lowercases keywords and function names
// but keeps item names as written.
const LanguageCase kLanguageCases[] = {
    // Items, constants and canonical spelling.
    {"Subject", "Subject", "\"Quarterly report\""},
    {"subject", "subject", "\"Quarterly report\""},
    {"$Flags", "$Flags", "\"Pc\""},
    {"Missing", "Missing", "\"\""},
    {"Blob", "Blob", "\"\""},
    {"NoEntries", "NoEntries", "\"\""},
    {"Accent", "Accent", "\"Café\""},
    {"Categories", "Categories", "\"Sales\"; \"Europe\"; \"2026\""},
    {"Scores", "Scores", "3; 7; 12"},
    {"Due", "Due", "[2026-03-15 09:30:00.00 +01:00]"},
    {"Dates", "Dates", "[2026-01-01 00:00:00.00 +00:00]; [2026-02-01 00:00:00.00 +00:00]"},
    {"1.50", "1.5", "1.5"},
    {"1e3", "1000", "1000"},
    {"1e20", "1e+20", "1e+20"},
    {"70000", "70000", "70000"},
    {"0.25E-1", "0.025", "0.025"},
    {"\"x\\\"y\\\\z\\n\"", "\"x\\\"y\\\\z\\n\"", "\"x\"y\\z\n\""},
    {"\"\\u{41}\\u{e9}\\u{1F600}\"", "\"Aé😀\"", "\"Aé😀\""},
    {"\"a\tb\\u{1}\"", "\"a\\tb\\u{1}\"", "\"a\tb\x01\""},
    {"[ 2026-03-15   09:30 +01:00 ]", "[2026-03-15 09:30 +01:00]", "[2026-03-15 09:30:00.00 +01:00]"},
    // Arithmetic and precedence.
    {"1+2*3", "1 + 2 * 3", "7"},
    {"(1 + 2) * 3", "(1 + 2) * 3", "9"},
    {"((10 - 4)) - 1", "10 - 4 - 1", "5"},
    {"10 - (4 - 1)", "10 - (4 - 1)", "7"},
    {"7 / 2", "7 / 2", "3.5"},
    {"-Size", "-Size", "-1234.5"},
    {"- -2", "-(-2)", "2"},
    {"2*-3", "2 * -3", "-6"},
    {"-(2 + 3)", "-(2 + 3)", "-5"},
    {"list(1, 2) + 10", "list(1, 2) + 10", "11; 12"},
    {"Scores * list(2, 0)", "Scores * list(2, 0)", "6; 0; 0"},
    // Joining text.
    {"Subject&\" (\"&Form&\")\"", "Subject & \" (\" & Form & \")\"", "\"Quarterly report (Memo)\""},
    {"\"n=\" & 1 + 2", "\"n=\" & 1 + 2", "\"n=3\""},
    {"(\"n=\" & 1) + 2", "(\"n=\" & 1) + 2", nullptr},
    {"\"size \" & Size", "\"size \" & Size", "\"size 1234.5\""},
    {"list(\"a\", \"b\") & list(\"1\", \"2\", \"3\")", "list(\"a\", \"b\") & list(\"1\", \"2\", \"3\")",
     "\"a1\"; \"b2\"; \"b3\""},
    // Comparisons: a list matches when any element does; != is "no element equal".
    {"Size > 1000", "Size > 1000", "1"},
    {"Form = \"Memo\"", "Form = \"Memo\"", "1"},
    {"Form = \"memo\"", "Form = \"memo\"", "0"},
    {"Categories = \"Europe\"", "Categories = \"Europe\"", "1"},
    {"Categories != \"Europe\"", "Categories != \"Europe\"", "0"},
    {"Categories != \"Asia\"", "Categories != \"Asia\"", "1"},
    {"Categories = list(\"Asia\", \"2026\")", "Categories = list(\"Asia\", \"2026\")", "1"},
    {"Scores > 10", "Scores > 10", "1"},
    {"Scores > 50", "Scores > 50", "0"},
    {"Scores <= 3", "Scores <= 3", "1"},
    {"Size = \"1234.5\"", "Size = \"1234.5\"", "0"},
    {"Size != \"1234.5\"", "Size != \"1234.5\"", "1"},
    {"\"B\" < \"a\"", "\"B\" < \"a\"", "1"},
    {"\"é\" > \"z\"", "\"é\" > \"z\"", "1"},
    {"Due = [2026-03-15 08:30 Z]", "Due = [2026-03-15 08:30 Z]", "1"},
    {"Due >= [2026-03-16]", "Due >= [2026-03-16]", "0"},
    {"(1 = 1) = 1", "(1 = 1) = 1", "1"},
    {"1 = (2 < 3)", "1 = (2 < 3)", "1"},
    // Logic, with and/or deciding after their first operand.
    {"Size > 1000 AND Form = \"Memo\"", "Size > 1000 and Form = \"Memo\"", "1"},
    {"1 and 0 Or 1", "1 and 0 or 1", "1"},
    {"1 and (0 or 1)", "1 and (0 or 1)", "1"},
    {"0 and 1 / 0", "0 and 1 / 0", "0"},
    {"1 or 1 / 0", "1 or 1 / 0", "1"},
    {"not (0 and 1)", "not (0 and 1)", "1"},
    {"NOT Form = \"Memo\"", "not Form = \"Memo\"", "0"},
    {"not not 1", "not (not 1)", "1"},
    {"(not 0) = 1", "(not 0) = 1", "1"},
    {"not Missing and Subject", "not Missing and Subject", "1"},
    {"Subject and \"\"", "Subject and \"\"", "0"},
    {"If(Size > 1000, \"big\", \"small\")", "if(Size > 1000, \"big\", \"small\")", "\"big\""},
    {"if(Missing, 1 / 0, Scores)", "if(Missing, 1 / 0, Scores)", "3; 7; 12"},
    {"if(Due, 1, 2)", "if(Due, 1, 2)", "1"},
    // Lists.
    {"count(Categories)", "count(Categories)", "3"},
    {"count(Missing)", "count(Missing)", "1"},
    {"member(list(\"Sales\", \"2026\"), Categories)", "member(list(\"Sales\", \"2026\"), Categories)", "1"},
    {"member(list(\"Sales\", \"Asia\"), Categories)", "member(list(\"Sales\", \"Asia\"), Categories)", "0"},
    {"member(7, Scores)", "member(7, Scores)", "1"},
    {"member(\"7\", Scores)", "member(\"7\", Scores)", "0"},
    {"list(Scores, 1, list(2))", "list(Scores, 1, list(2))", "3; 7; 12; 1; 2"},
    {"join(Categories, \", \")", "join(Categories, \", \")", "\"Sales, Europe, 2026\""},
    {"join(Scores, \"+\")", "join(Scores, \"+\")", "\"3+7+12\""},
    // Text tests (on text forms; any pair of elements).
    {"contains(Subject, \"report\")", "contains(Subject, \"report\")", "1"},
    {"contains(Subject, \"Report\")", "contains(Subject, \"Report\")", "0"},
    {"starts_with(Subject, \"Quar\")", "starts_with(Subject, \"Quar\")", "1"},
    {"ends_with(Categories, \"pe\")", "ends_with(Categories, \"pe\")", "1"},
    {"contains(Size, \".5\")", "contains(Size, \".5\")", "1"},
    {"same_text(Form, \"MEMO\")", "same_text(Form, \"MEMO\")", "1"},
    {"same_text(Accent, \"CAFÉ\")", "same_text(Accent, \"CAFÉ\")", "1"},
    {"same_text(Accent, \"CAFE\")", "same_text(Accent, \"CAFE\")", "0"},
    // Text building.
    {"upper(Accent)", "upper(Accent)", "\"CAFÉ\""},
    {"lower(list(\"ÀB×\", \"Q\"))", "lower(list(\"ÀB×\", \"Q\"))", "\"àb×\"; \"q\""},
    {"length(Accent)", "length(Accent)", "4"},
    {"length(Categories)", "length(Categories)", "5; 6; 4"},
    {"substring(Subject, 11)", "substring(Subject, 11)", "\"report\""},
    {"substring(Subject, 1, 9)", "substring(Subject, 1, 9)", "\"Quarterly\""},
    {"substring(Accent, 4, 1)", "substring(Accent, 4, 1)", "\"é\""},
    {"substring(Subject, 0, 2)", "substring(Subject, 0, 2)", "\"Qu\""},
    {"substring(Subject, 100)", "substring(Subject, 100)", "\"\""},
    {"substring(Subject, 3, -1)", "substring(Subject, 3, -1)", "\"\""},
    {"trim(\"  a b \\t\")", "trim(\"  a b \\t\")", "\"a b\""},
    {"text(Size)", "text(Size)", "\"1234.5\""},
    {"text(Scores)", "text(Scores)", "\"3\"; \"7\"; \"12\""},
    {"text(Due) = \"2026-03-15 09:30:00.00 +01:00\" or text(Due) = \"2026-03-15 09:30:00.00\"",
     "text(Due) = \"2026-03-15 09:30:00.00 +01:00\" or text(Due) = \"2026-03-15 09:30:00.00\"", "1"},
    // The note and time.
    {"Class()", "class()", "1"},
    {"exists(subject)", "exists(subject)", "1"},
    {"EXISTS( Missing )", "exists(Missing)", "0"},
    {"exists(Blob)", "exists(Blob)", "1"},
    {"created()", "created()", "[2026-01-10 08:00:00.00 +00:00]"},
    {"modified() > adjust(created(), 0, 0, 30)", "modified() > adjust(created(), 0, 0, 30)", "1"},
    {"adjust(Due, 0, 1)", "adjust(Due, 0, 1)", "[2026-04-15 09:30:00.00 +01:00]"},
    {"adjust(Dates, 0, 0, 1, 2, 3, 4.9)", "adjust(Dates, 0, 0, 1, 2, 3, 4.9)",
     "[2026-01-02 02:03:04.00 +00:00]; [2026-02-02 02:03:04.00 +00:00]"},
    {"now() > [2020-01-01]", "now() > [2020-01-01]", "1"},
    {"[Today] <= now()", "[Today] <= now()", "1"},
};

TEST_F(FormulaTest, SourcesGiveCanonicalTextAndResults) {
    FakeNote note = Memo();
    for (const LanguageCase& c : kLanguageCases) {
        SCOPED_TRACE(c.source);
        STATUS status = 0;
        Bytes code = Compile(c.source, &status);
        if (!c.canonical) {
            EXPECT_NE(status, 0);  // rows without a canonical form must not compile
            continue;
        }
        ASSERT_EQ(status, 0);
        EXPECT_EQ(Decompile(code), c.canonical);
        EXPECT_EQ(Compile(c.canonical), code) << "canonical text compiles to other bytes";
        Bytes value;
        // Computes from the original source rather than the canonical text. Because the two
        // compile to the same bytes, this is equivalent.
        STATUS computed = Compute(c.source, &note, &value);
        if (!c.result) {
            EXPECT_NE(computed, 0);
            continue;
        }
        ASSERT_EQ(computed, 0);
        EXPECT_EQ(Describe(value), c.result);
    }
}

// ---- Compile errors ---------------------------------------------------------

struct CompileErrorCase {
    std::string source;
    STATUS status;
    // The start of the reported span, in source bytes.
    std::uint16_t offset;
    // The span's length in bytes. Together with the offset it marks the token or construct at
    // fault, such as the unmatched "(" at offset 0 with length 1.
    std::uint16_t length;
};

const std::vector<CompileErrorCase>& CompileErrorCases() {
    // Built once on first use, because some sources are generated at run time.
    static const std::vector<CompileErrorCase> cases = {
        {"", ERR_FORMULA_UNEXPECTED_END, 0, 0},
        {"  ", ERR_FORMULA_UNEXPECTED_END, 2, 0},
        {"1 +", ERR_FORMULA_UNEXPECTED_END, 3, 0},
        {"\"abc", ERR_FORMULA_UNTERMINATED_TEXT, 0, 4},
        {"(1 + 2", ERR_FORMULA_MISSING_PAREN, 0, 1},
        {"count(1", ERR_FORMULA_MISSING_PAREN, 5, 1},
        {"exists(a", ERR_FORMULA_MISSING_PAREN, 6, 1},
        {"[2026-01-01", ERR_FORMULA_MISSING_PAREN, 0, 1},
        {"x = [2026-13-45]", ERR_FORMULA_BAD_TIME, 4, 12},
        {"[]", ERR_FORMULA_BAD_TIME, 0, 2},
        {"[2026-01-01 [x]", ERR_FORMULA_BAD_TIME, 0, 15},
        {"nosuch(1)", ERR_FORMULA_UNKNOWN_FUNCTION, 0, 6},
        {"count(1, 2)", ERR_FORMULA_ARGUMENTS, 0, 11},
        {"count()", ERR_FORMULA_ARGUMENTS, 0, 7},
        {"a & now(1)", ERR_FORMULA_ARGUMENTS, 4, 6},
        {"1.", ERR_FORMULA_BAD_NUMBER, 0, 2},
        {"1e+", ERR_FORMULA_BAD_NUMBER, 0, 3},
        {"x + 12abc", ERR_FORMULA_BAD_NUMBER, 4, 5},
        {"1e999", ERR_FORMULA_BAD_NUMBER, 0, 5},
        {"1 2", ERR_FORMULA_SYNTAX, 2, 1},
        {"a = b = c", ERR_FORMULA_SYNTAX, 6, 1},
        {"a < b != c", ERR_FORMULA_SYNTAX, 6, 2},
        {"1 +* 2", ERR_FORMULA_SYNTAX, 3, 1},
        {"()", ERR_FORMULA_SYNTAX, 1, 1},
        {"count(1,)", ERR_FORMULA_SYNTAX, 8, 1},
        {"(1 2)", ERR_FORMULA_SYNTAX, 3, 1},
        {"and", ERR_FORMULA_SYNTAX, 0, 3},
        {"a # b", ERR_FORMULA_SYNTAX, 2, 1},
        {"a ! b", ERR_FORMULA_SYNTAX, 2, 1},
        {"Doc.Size", ERR_FORMULA_SYNTAX, 3, 1},
        {"\"a\\q\"", ERR_FORMULA_SYNTAX, 2, 2},
        {"\"\\u{D800}\"", ERR_FORMULA_SYNTAX, 1, 8},
        {"\"\\u{110000}\"", ERR_FORMULA_SYNTAX, 1, 10},
        {"\"\\u{}\"", ERR_FORMULA_SYNTAX, 1, 4},
        {"\"caf\xFF\"", ERR_FORMULA_SYNTAX, 0, 6},
        {"exists(\"x\")", ERR_FORMULA_NAME_EXPECTED, 7, 3},
        {"exists(or)", ERR_FORMULA_NAME_EXPECTED, 7, 2},
        {std::string(129, 'a'), ERR_FORMULA_NAME_TOO_LONG, 0, 129},
        // Parser recursion is bounded...
        {Enclosed(std::string(500, '('), "1", std::string(500, ')')), ERR_FORMULA_TOO_COMPLEX, 402, 1},
        // ...and so is the depth of operations, even when written without nesting.
        {[] {
             // Two hundred additions are one too many. The rejected "+" is the last one, at offset
             // 1 + 4 × 199 + 1 = 798.
             std::string s = "1";
             for (int i = 0; i < 200; ++i) s += " + 1";
             return s;
         }(),
         ERR_FORMULA_TOO_COMPLEX, 798, 1},
        // Control characters take five bytes each in canonical text, which must fit too.
        {Enclosed('"', std::string(30000, '\x01'), '"'), ERR_FORMULA_TOO_LONG, 0, 30002},
    };
    return cases;
}

// Every output starts at a non-zero value, so the test can show that each one is written on
// failure. The handle and length must come back 0, and the error output must equal the returned
// status.
TEST_F(FormulaTest, MalformedSourcesReportStatusAndPosition) {
    for (const CompileErrorCase& c : CompileErrorCases()) {
        SCOPED_TRACE(c.source.substr(0, 40));
        FORMULAHANDLE handle = 7;
        std::uint16_t length = 7, offset = 0xFFFF, errorLength = 0xFFFF;
        STATUS error = 0;
        EXPECT_EQ(CompileFormula(c.source.data(), static_cast<std::uint16_t>(c.source.size()), &handle, &length, &error,
                                 &offset, &errorLength),
                  c.status);
        EXPECT_EQ(error, c.status);
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(errorLength, c.length);
        EXPECT_EQ(handle, 0u);
        EXPECT_EQ(length, 0u);
    }
}

// A chain of 199 additions reaches 200 levels and yields 200. Wrapping 199 negations around 1 also
// reaches 200 levels, and because the count is odd it yields -1.
TEST_F(FormulaTest, DeepestAcceptedFormulasRoundTripAndRun) {
    // 199 additions make 200 levels, the most a formula may have.
    std::string chain = "1";
    for (int i = 0; i < 199; ++i) chain += " + 1";
    std::string negations = "1";
    for (int i = 0; i < 199; ++i) negations = "-(" + negations + ")";
    FakeNote note = Memo();
    for (const std::string& source : {chain, negations}) {
        Bytes code = Compile(source);
        ASSERT_FALSE(code.empty());
        std::string canonical = Decompile(code);
        // The canonical text of the deepest formulas must still compile and give the same bytes,
        // so canonical output must not add any depth.
        EXPECT_EQ(Compile(canonical), code);
        Bytes value;
        ASSERT_EQ(Compute(source, &note, &value), 0);
        EXPECT_EQ(Describe(value), source == chain ? "200" : "-1");
    }
}

// ---- Run-time errors --------------------------------------------------------

struct RuntimeErrorCase {
    const char* source;
    STATUS status;
};

// if(1, 1 / 0, 2) fails because the branch it takes is run. This contrasts with if(Missing, 1 / 0,
// Scores), which succeeds among the language cases.
const RuntimeErrorCase kRuntimeErrorCases[] = {
    {"1 / 0", ERR_FORMULA_DIVIDE_BY_ZERO},
    {"Scores / list(1, 0)", ERR_FORMULA_DIVIDE_BY_ZERO},
    {"\"a\" + 1", ERR_FORMULA_TYPE},
    {"Due - 1", ERR_FORMULA_TYPE},
    {"-Subject", ERR_FORMULA_TYPE},
    {"list(1, \"a\")", ERR_FORMULA_TYPE},
    {"adjust(Subject, 1)", ERR_FORMULA_TYPE},
    {"adjust(Due, \"1\")", ERR_FORMULA_TYPE},
    {"substring(Subject, \"1\")", ERR_FORMULA_TYPE},
    {"adjust(Due, 20000)", ERR_TIME_RANGE},
    {"adjust(Due, 0, 0, 1e12)", ERR_TIME_RANGE},
    {"if(1, 1 / 0, 2)", ERR_FORMULA_DIVIDE_BY_ZERO},
};

TEST_F(FormulaTest, RuntimeErrorsAreStatuses) {
    FakeNote note = Memo();
    for (const RuntimeErrorCase& c : kRuntimeErrorCases) {
        SCOPED_TRACE(c.source);
        Bytes value;
        // Each source compiles, so the status returned here comes from the run itself.
        EXPECT_EQ(Compute(c.source, &note, &value), c.status);
    }
}

TEST_F(FormulaTest, MalformedItemValuesAreBadValues) {
    // Each value, stored as a text-list item, must be refused when read.
    const Bytes kBad[] = {
        Raw("\x01"),              // text list without its count
        Raw("\x02\x00\x01\x00"),  // text list: two entries, one length
        Raw("\x01\x00\x05\x00"
            "ab"),  // text list entry longer than the value
    };
    for (const Bytes& bad : kBad) {
        FakeNote note;
        note.Add("X", kTypeTextList, bad);
        Bytes value;
        // Reading the item alone is enough to fail, even with no other operation in the formula.
        EXPECT_EQ(Compute("X", &note, &value), ERR_BAD_VALUE);
    }
    const std::pair<std::uint16_t, Bytes> kBadNumbers[] = {
        {kTypeNumber, Raw("1234567")},
        {kTypeTime, Raw("123456789")},
        {kTypeNumberRange, Raw("\x02\x00\x00\x00"
                               "12345678")},
        {kTypeTimeRange, Raw("\x00\x00\x01\x00"
                             "12345678")},  // a pair needs 16 bytes
        {kTypeTimeRange, Raw("\x01")},
    };
    // Adding 0 forces each value to be read as a number or time-date, and a value of the wrong
    // size must fail with ERR_BAD_VALUE.
    for (const auto& [type, bad] : kBadNumbers) {
        FakeNote note;
        note.Add("X", type, bad);
        Bytes value;
        EXPECT_EQ(Compute("X + 0", &note, &value), ERR_BAD_VALUE) << type;
    }
}

// ---- Limits -----------------------------------------------------------------

TEST_F(FormulaTest, ResultsAndWorkingMemoryAreCapped) {
    FakeNote note;
    note.Add("Big", kTypeText, Bytes(40000, 'x'));
    Bytes value;
    // 40,000 bytes plus 25,533 bytes gives 65,533 bytes of text. Adding the 2-byte type word
    // brings the result to exactly 0xFFFF.
    ASSERT_EQ(Compute("Big & substring(Big, 1, 25533)", &note, &value), 0);
    EXPECT_EQ(value.size(), 0xFFFFu);  // exactly the cap: type word and 65533 bytes
    // One more byte passes the cap, so the whole computation fails rather than truncating.
    EXPECT_EQ(Compute("Big & substring(Big, 1, 25534)", &note, &value), ERR_FORMULA_RESULT_TOO_LARGE);
    // 33 x 255 numbers need 67,326 bytes.
    std::string numbers = "list(1";
    // Each inner list holds 255 ones, and 33 of them make 8,415 numbers. As a range that needs 6 +
    // 8 × 8,415 = 67,326 bytes, over the cap.
    for (int i = 0; i < 254; ++i) numbers += ", 1";
    numbers += ")";
    std::string lists = "list(" + numbers;
    for (int i = 0; i < 32; ++i) lists += ", " + numbers;
    lists += ")";
    // Counting the same lists returns a small number, so only the size of the final result is
    // capped here.
    ASSERT_EQ(Compute("count(" + lists + ")", &note, &value), 0);
    EXPECT_EQ(Describe(value), "8415");
    EXPECT_EQ(Compute(lists, &note, &value), ERR_FORMULA_RESULT_TOO_LARGE);
    // Every text a run makes counts against its working memory, even when the
    // result would be small: 30 joins of 40,000 bytes and more need 18 MB.
    std::string growing = "Big";
    // Thirty-one copies of Big joined one after another. Each join makes a text 40,000 bytes
    // longer than the last, and all of them count against the run's working memory.
    for (int i = 0; i < 30; ++i) growing += " & Big";
    std::unique_ptr<detail::FormulaComputation> computation;
    Bytes code = Compile("count(" + growing + ")");
    ASSERT_EQ(detail::FormulaComputation::Create(code.data(), static_cast<std::uint32_t>(code.size()), &computation),
              0);
    bool matches = false;
    // Fails with ERR_FORMULA_RESULT_TOO_LARGE, although count alone would return a small number.
    EXPECT_EQ(computation->Select(&note, &matches), ERR_FORMULA_RESULT_TOO_LARGE);
    // The next run starts afresh.
    FakeNote small;
    small.Add("Big", kTypeText, Raw("x"));
    // The same computation object, run on a note with a one-byte Big, succeeds. So the memory
    // counted in the failed run does not carry over.
    EXPECT_EQ(computation->Select(&small, &matches), 0);
    EXPECT_TRUE(matches);
}

// ---- Selection --------------------------------------------------------------

TEST_F(FormulaTest, SelectionIsTrueExactlyForMatchingNotes) {
    FakeNote memo = Memo();
    FakeNote smallMemo;
    smallMemo.Add("Form", kTypeText, Raw("Memo")).Add("Size", kTypeNumber, Fixed(50.0));
    FakeNote form;
    form.noteClass = kNoteClassForm;
    form.Add("$TITLE", kTypeText, Raw("Memo")).Add("$Flags", kTypeText, Raw("U"));
    // The last slot passes no note at all. Items then read as missing, class() does not equal 4,
    // and modified() does not pass the date, as the expected columns show.
    const FakeNote* notes[] = {&memo, &smallMemo, &form, nullptr};  // nullptr: no note
    struct SelectionCase {
        const char* source;
        // The expected selection result for each of the four notes, in order.
        bool expected[4];
    } const cases[] = {
        {"Form = \"Memo\" and Size > 100", {true, false, false, false}},
        {"Form = \"Memo\"", {true, true, false, false}},
        {"class() = 4 and contains($Flags, \"U\")", {false, false, true, false}},
        {"not exists(Size)", {false, false, true, true}},
        {"Categories", {true, false, false, false}},
        {"Size", {true, true, false, false}},
        {"modified() > [2026-02-01]", {true, true, true, false}},
        {"0", {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Bytes code = Compile(c.source);
        std::unique_ptr<detail::FormulaComputation> computation;
        ASSERT_EQ(
            detail::FormulaComputation::Create(code.data(), static_cast<std::uint32_t>(code.size()), &computation), 0);
        for (int n = 0; n < 4; ++n) {
            // matches starts as the opposite of the expected value, so a Select that left it
            // unwritten would fail.
            bool matches = !c.expected[n];
            EXPECT_EQ(computation->Select(notes[n], &matches), 0);
            EXPECT_EQ(matches, c.expected[n]) << "note " << n;
        }
    }
}

// ---- Result layouts ---------------------------------------------------------

TEST_F(FormulaTest, ResultsUseTheItemLayouts) {
    FakeNote note = Memo();
    TIMEDATE due = Time("2026-03-15 09:30 +01:00");
    TIMEDATE jan = Time("2026-01-01 00:00 Z"), feb = Time("2026-02-01 00:00 Z");
    // Concatenates the parts in order, to build headers followed by Fixed values.
    auto bytesOf = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    struct LayoutCase {
        const char* source;
        // The exact bytes of the result. For example, list("ab", "", "é") is the type word, a
        // count of 3, the lengths 2, 0 and 2, then "ab" and the two Varset bytes of é: 14 bytes in
        // all.
        Bytes expected;
    } const cases[] = {
        {"\"ab\"", Raw(std::string("\x00\x05"
                                   "ab",
                                   4))},
        {"\"\"", Raw(std::string("\x00\x05", 2))},
        {"upper(Accent)", Raw(std::string("\x00\x05"
                                          "CAF\x11\xC9",
                                          7))},
        {"list(\"ab\", \"\", \"é\")", Raw(std::string("\x01\x05\x03\x00\x02\x00\x00\x00\x02\x00"
                                                      "ab\x11\xE9",
                                                      14))},
        {"1.5", bytesOf({Raw(std::string("\x00\x03", 2)), Fixed(1.5)})},
        {"list(1, -2)", bytesOf({Raw(std::string("\x01\x03\x02\x00\x00\x00", 6)), Fixed(1.0), Fixed(-2.0)})},
        {"Due", bytesOf({Raw(std::string("\x00\x04", 2)), Fixed(due)})},
        {"Dates", bytesOf({Raw(std::string("\x01\x04\x02\x00\x00\x00", 6)), Fixed(jan), Fixed(feb)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Bytes value;
        // Compared byte for byte, so the header words and the host layout of numbers and
        // time-dates must match exactly.
        ASSERT_EQ(Compute(c.source, &note, &value), 0);
        EXPECT_EQ(value, c.expected);
    }
}

}  // namespace
}  // namespace corvel::testing
