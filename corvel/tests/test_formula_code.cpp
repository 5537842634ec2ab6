// Compiled formula bytes: the documented layout, and malformed bytes
// (hand-made, truncated, mutated, random, deeply nested) that every entry
// point must refuse with a status rather than crash on.
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "corvel/corvel.h"
#include "formula/formula_engine.h"

namespace corvel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Raw(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Takes `a` by value, so both operands are left intact and a whole program can be written as one
// sum of parts.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Two magic bytes and version 1; the bad-code cases show that a changed magic byte or a version of
// 2 is refused.
const Bytes kHeader = {'C', 'F', 0x01};

// Returns an empty vector when `times` is zero or negative.
Bytes Repeat(const Bytes& part, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) out = out + part;
    return out;
}

// The eight bytes of `d` in the host's own byte order, for the double payload that follows tag
// 0x01.
Bytes DoubleBytes(double d) {
    Bytes out(8);
    std::memcpy(out.data(), &d, 8);
    return out;
}

// TearDown fails a test if any memory handle is still open, so every path through Compile and
// Check frees what it gets.
class FormulaCodeTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(MemHandleLeakReport().empty()) << "memory handles leaked"; }

    // Records a compile failure as a test error and returns an empty vector, which can never equal
    // a valid program. On success it copies the bytes out and frees the handle, so the caller owns
    // no handle.
    static Bytes Compile(std::string_view source) {
        FORMULAHANDLE handle = 0;
        std::uint16_t length = 0;
        EXPECT_EQ(CompileFormula(source.data(), static_cast<std::uint16_t>(source.size()), &handle, &length, nullptr,
                                 nullptr, nullptr),
                  0)
            << source;
        if (!handle) return {};
        const auto* p = static_cast<const std::uint8_t*>(LockMemHandle(handle));
        Bytes code(p, p + length);
        UnlockMemHandle(handle);
        FreeMemHandle(handle);
        return code;
    }

    // Runs `code` through every entry point. Returns the decoding status
    // (0 or ERR_FORMULA_BAD_CODE); accepted bytes must decompile to text that
    // compiles back to them, and must compute (to a value or a status)
    // without a note.
    static STATUS Check(const Bytes& code) {
        MEMHANDLE text = 0;
        std::uint16_t textLength = 0;
        STATUS decompiled = DecompileFormula(code.data(), static_cast<std::uint32_t>(code.size()), &text, &textLength);
        COMPUTEHANDLE context = 0;
        STATUS started = StartFormulaCompute(0, code.data(), static_cast<std::uint32_t>(code.size()), &context);
        EXPECT_TRUE(started == 0 || started == ERR_FORMULA_BAD_CODE) << started;
        EXPECT_EQ(decompiled, started);
        if (!decompiled) {
            std::string source(static_cast<const char*>(LockMemHandle(text)), textLength);
            UnlockMemHandle(text);
            FreeMemHandle(text);
            // The round trip makes the byte form canonical: 0x01 followed by 2.0 is refused
            // because the compiler writes the number 2 as an integer instead.
            EXPECT_EQ(Compile(source), code) << source;
        }
        if (!started) {
            MEMHANDLE result = 0;
            std::uint32_t resultLength = 0;
            // A run-time status is fine here because no note is given. On success, the reported
            // length must match the handle's size, and the handle is freed for the leak check.
            if (ComputeFormula(context, 0, &result, &resultLength) == 0) {
                EXPECT_EQ(GetMemHandleSize(result), resultLength);
                FreeMemHandle(result);
            }
            EXPECT_EQ(StopFormulaCompute(context), 0);
        }
        return started;
    }
};

// The compiled form of one formula, as docs/formula.md spells it out.
TEST_F(FormulaCodeTest, LayoutIsTheDocumentedOne) {
    // Operators follow their operands. Size (0x05 with a one-byte length) and 1000 (0x02, then
    // 0x03E8 low byte first) come before 0x26, which stands for >. Form and "Memo" (0x03 with a
    // two-byte length of 4, 0) come before 0x22, which stands for =. Last comes 0x21, which stands
    // for and.
    Bytes expected = kHeader +
                     Raw("\x05\x04"
                         "Size") +
                     Bytes{0x02, 0xE8, 0x03} + Bytes{0x26} +
                     Raw("\x05\x04"
                         "Form") +
                     Raw(std::string("\x03\x04\x00"
                                     "Memo",
                                     7)) +
                     Bytes{0x22} + Bytes{0x21};
    EXPECT_EQ(Compile("Size > 1000 and Form = \"Memo\""), expected);
    // The time is tag 0x04 with a length of 10. 0x4C 0x02 is adjust with two operands. -0.5 is
    // stored as the positive double 0.5 followed by 0x10, which is why a negative double payload
    // is refused. exists(X) is 0x06 with a one-byte name. 0x41 0x03 is a list of three.
    Bytes call = kHeader +
                 Raw(std::string("\x04\x0A"
                                 "2026-01-01",
                                 12)) +
                 Bytes{0x02, 0x01, 0x00} + Bytes{0x4C, 0x02} + Bytes{0x01} + DoubleBytes(0.5) + Bytes{0x10} +
                 Raw("\x06\x01"
                     "X") +
                 Bytes{0x41, 0x03};
    EXPECT_EQ(Compile("list(adjust([2026-01-01], 1), -0.5, exists(X))"), call);
}

// `what` labels the case in failure messages through SCOPED_TRACE.
struct BadCode {
    const char* what;
    Bytes code;
};

TEST_F(FormulaCodeTest, MalformedBytesAreBadCode) {
    // Each entry breaks exactly one rule. The limit cases are 201 nested operations, 129-byte item
    // names, 65-byte times and programs over 65535 bytes; the accepted limits are checked after
    // the loop.
    const BadCode cases[] = {
        {"nothing", {}},
        {"half a header", Raw("CF")},
        {"wrong magic", Bytes{'X', 'F', 0x01, 0x02, 0x01, 0x00}},
        {"newer version", Bytes{'C', 'F', 0x02, 0x02, 0x01, 0x00}},
        {"no value", kHeader},
        {"unknown opcode", kHeader + Bytes{0xFF}},
        {"unknown opcode after a value", kHeader + Bytes{0x02, 0x01, 0x00, 0x7F}},
        {"integer cut short", kHeader + Bytes{0x02, 0x01}},
        {"text longer than the bytes", kHeader + Raw("\x03\xFF\xFF"
                                                     "abc")},
        {"text not UTF-8", kHeader + Bytes{0x03, 0x01, 0x00, 0xFF}},
        {"operation without operands", kHeader + Bytes{0x29}},
        {"operation short of an operand", kHeader + Bytes{0x02, 0x01, 0x00, 0x29}},
        {"two values left", kHeader + Bytes{0x02, 0x01, 0x00, 0x02, 0x01, 0x00}},
        {"list of none", kHeader + Bytes{0x02, 0x01, 0x00, 0x41, 0x00}},
        {"list of more than given", kHeader + Bytes{0x02, 0x01, 0x00, 0x41, 0xFF}},
        {"list without its count", kHeader + Bytes{0x02, 0x01, 0x00, 0x41}},
        {"adjust with eight operands", kHeader + Repeat(Bytes{0x02, 0x01, 0x00}, 8) + Bytes{0x4C, 0x08}},
        {"whole number written as a double", kHeader + Bytes{0x01} + DoubleBytes(2)},
        {"negative number", kHeader + Bytes{0x01} + DoubleBytes(-0.5)},
        {"negative zero", kHeader + Bytes{0x01} + DoubleBytes(-0.0)},
        {"infinite number", kHeader + Bytes{0x01} + DoubleBytes(std::numeric_limits<double>::infinity())},
        {"NaN", kHeader + Bytes{0x01} + DoubleBytes(std::nan(""))},
        {"empty item name", kHeader + Bytes{0x05, 0x00}},
        {"item name with a digit first", kHeader + Raw("\x05\x02"
                                                       "1a")},
        {"item name with a blank", kHeader + Raw("\x05\x03"
                                                 "a b")},
        {"keyword as item name", kHeader + Raw("\x05\x03"
                                               "not")},
        {"item name too long", kHeader + Bytes{0x05, 0x81} + Raw(std::string(129, 'a'))},
        {"exists of a keyword", kHeader + Raw("\x06\x02"
                                              "OR")},
        {"time that is no time", kHeader + Raw("\x04\x05"
                                               "never")},
        {"time with two blanks", kHeader + Raw("\x04\x11"
                                               "2026-01-01  10:00")},
        {"time with a leading blank", kHeader + Raw("\x04\x0B"
                                                    " 2026-01-01")},
        {"time with a bracket", kHeader + Raw("\x04\x0B"
                                              "2026-01-01]")},
        {"time too long", kHeader + Bytes{0x04, 0x41} + Raw(std::string(65, '1'))},
        {"201 levels", kHeader + Bytes{0x02, 0x01, 0x00} + Repeat(Bytes{0x10}, 200)},
        {"20,000 values pending", kHeader + Repeat(Bytes{0x02, 0x01, 0x00}, 20000)},
        {"longer than 65535 bytes", kHeader + Bytes{0x03, 0xFF, 0xFF} + Raw(std::string(0xFFFF, 'a')) + Bytes{0x52}},
    };
    for (const BadCode& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Check(c.code), ERR_FORMULA_BAD_CODE);
    }
    // The limits themselves are accepted.
    EXPECT_EQ(Check(kHeader + Bytes{0x02, 0x01, 0x00} + Repeat(Bytes{0x10}, 199)), 0);
    // A 128-byte item name (length 0x80) is accepted, one byte below the 129-byte case that is
    // refused.
    EXPECT_EQ(Check(kHeader + Bytes{0x05, 0x80} + Raw(std::string(128, 'a'))), 0);
    // 0xFF as the count means 255 operands, the most a one-byte count allows, and they are all
    // present, unlike the refused case with one value.
    EXPECT_EQ(Check(kHeader + Repeat(Bytes{0x02, 0x01, 0x00}, 255) + Bytes{0x41, 0xFF}), 0);
}

// Formulas that use every kind of payload and a variable operand count.
const char* const kRichFormulas[] = {
    "if(exists(Subject) and Size > 1.5, join(list(\"a\", Categories), \", \") & text(adjust([2026-01-01 10:00 Z], 0, "
    "1)), substring(upper(Subject), 2, 70000))",
    "not (class() = 4 or modified() < [today]) and same_text(trim(lower(Form)), \"m\\u{E9}mo\\n\")",
};

// Every proper prefix is checked, including the empty one and the bare header. The status is
// ignored because only consistency across the entry points matters.
TEST_F(FormulaCodeTest, TruncatedProgramsAreRefusedOrStillConsistent) {
    for (const char* source : kRichFormulas) {
        Bytes code = Compile(source);
        // The full program must be accepted, or the cuts would prove nothing.
        ASSERT_EQ(Check(code), 0);
        // A cut can end right after a complete first value, which is then a
        // program of its own; Check verifies that it round-trips.
        for (std::size_t length = 0; length < code.size(); ++length) {
            SCOPED_TRACE(length);
            Check(Bytes(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(length)));
        }
    }
}

// Each byte of each rich program is replaced in turn by six values near the ends of the signed and
// unsigned byte ranges. This covers tags, lengths, counts and payloads.
TEST_F(FormulaCodeTest, MutatedAndRandomBytesNeverCrash) {
    const std::uint8_t kReplacements[] = {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFF};
    for (const char* source : kRichFormulas) {
        Bytes code = Compile(source);
        for (std::size_t at = 0; at < code.size(); ++at) {
            for (std::uint8_t b : kReplacements) {
                Bytes mutated = code;
                mutated[at] = b;
                Check(mutated);
            }
        }
    }
    // The fixed seed makes the 2000 random programs (the header plus 0 to 48 bytes) the same on
    // every run.
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 48);
    for (int n = 0; n < 2000; ++n) {
        Bytes code = kHeader;
        for (int i = length(random); i > 0; --i) code.push_back(static_cast<std::uint8_t>(byte(random)));
        Check(code);
    }
}

TEST_F(FormulaCodeTest, ArgumentsAreChecked) {
    MEMHANDLE text = 0;
    // Null code is reported as bad code, not as a bad argument, even with a nonzero length.
    EXPECT_EQ(DecompileFormula(nullptr, 10, &text, nullptr), ERR_FORMULA_BAD_CODE);
    Bytes code = Compile("1");
    EXPECT_EQ(DecompileFormula(code.data(), static_cast<std::uint32_t>(code.size()), nullptr, nullptr),
              ERR_BAD_ARGUMENT);
    COMPUTEHANDLE context = 5;
    EXPECT_EQ(StartFormulaCompute(0, nullptr, 3, &context), ERR_FORMULA_BAD_CODE);
    // On failure the output handle is reset to 0 even though it was preset to 5, so callers can
    // rely on it.
    EXPECT_EQ(context, 0u);
    EXPECT_EQ(StartFormulaCompute(0, code.data(), static_cast<std::uint32_t>(code.size()), nullptr), ERR_BAD_ARGUMENT);
    EXPECT_EQ(CompileFormula("1", 1, nullptr, nullptr, nullptr, nullptr, nullptr), ERR_BAD_ARGUMENT);
    FORMULAHANDLE formula = 0;
    EXPECT_EQ(CompileFormula(nullptr, 4, &formula, nullptr, nullptr, nullptr, nullptr), ERR_BAD_ARGUMENT);
    // A rejected compile leaves the formula handle at 0.
    EXPECT_EQ(formula, 0u);
    EXPECT_EQ(StopFormulaCompute(12345), ERR_INVALID_HANDLE);
}

}  // namespace
}  // namespace corvel::testing
