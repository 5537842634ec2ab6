// The compiler: a lexer and a precedence-climbing parser that writes nodes in
// postfix order as it recognises them, so no syntax tree is built.

#include "formula/formula_compiler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "corvel/status.h"
#include "formula/formula_text.h"

namespace corvel::detail {
namespace {

// Canonical text nests at most two parser levels per node level (an operand
// and its parentheses); deeper recursion can only come from redundant
// parentheses, and is refused to keep the stack bounded.
constexpr int kMaxParserNesting = 2 * kMaxFormulaDepth + 2;
constexpr char32_t kMaxCodePoint = 0x10FFFF;
// At most six hex digits are read, so codePoint stays at or below 0xFFFFFF and cannot overflow. A
// seventh digit ends the loop without a '}' following, which fails the escape.
constexpr std::size_t kMaxEscapeDigits = 6;

// Thrown by Fail and caught only in CompileFormulaSource, which copies it into CompileError;
// offset and length are byte positions in the source.
struct SyntaxError {
    STATUS status;
    std::size_t offset;
    std::size_t length;
};

// Never returns; unwinding out of the parser's recursion runs each Nesting destructor, so the
// nesting count stays balanced.
[[noreturn]] void Fail(STATUS status, std::size_t offset, std::size_t length) {
    throw SyntaxError{status, offset, length};
}

// Word operators arrive as Name tokens and are told apart from items by IsKeyword; Symbol covers
// only the operator characters in SymbolToken.
enum class TokenKind { End, Number, Text, Time, Name, Symbol, Open, Close, Comma };

// offset and length span the token's source bytes, quotes and brackets included, so errors can
// point at the whole token; value holds the processed form.
struct Token {
    TokenKind kind = TokenKind::End;
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string value;  // unescaped text, normalised time, name or symbol
    double number = 0;
};

[[noreturn]] void Fail(STATUS status, const Token& at) { Fail(status, at.offset, at.length); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a non-hex character, which is what stops the escape-digit loop.
int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Lexer {
public:
    explicit Lexer(std::string_view source) : src_(source) {}

    // Skips blanks, then dispatches on the first character. End has length 0 and sits at the
    // source size. Any character no other rule claims goes to SymbolToken, which fails on
    // characters it does not know.
    Token Next() {
        while (pos_ < src_.size() && IsBlank(src_[pos_])) ++pos_;
        std::size_t start = pos_;
        if (pos_ == src_.size()) return Token{TokenKind::End, start, 0};
        char c = src_[pos_];
        if (IsDigit(c)) return NumberToken(start);
        if (IsNameStart(c)) return NameToken(start);
        if (c == '"') return TextToken(start);
        if (c == '[') return TimeToken(start);
        return SymbolToken(start);
    }

private:
    void SkipDigits() {
        while (pos_ < src_.size() && IsDigit(src_[pos_])) ++pos_;
    }
    bool Peek(char c) const { return pos_ < src_.size() && src_[pos_] == c; }

    // digits [ "." digits ] [ ("e" | "E") [ "+" | "-" ] digits ]
    Token NumberToken(std::size_t start) {
        // Stays true only if a '.' and an exponent marker are each followed by at least one digit,
        // so "1." and "1e+" are refused.
        bool wellFormed = true;
        SkipDigits();
        if (Peek('.')) {
            std::size_t digits = ++pos_;
            SkipDigits();
            wellFormed = pos_ > digits;
        }
        if (Peek('e') || Peek('E')) {
            ++pos_;
            if (Peek('+') || Peek('-')) ++pos_;
            std::size_t digits = pos_;
            SkipDigits();
            wellFormed = wellFormed && pos_ > digits;
        }
        // end marks where the number proper stops. Name characters after it still join the token,
        // so the error covers all of "12abc" and end != pos_ refuses it.
        std::size_t end = pos_;
        while (pos_ < src_.size() && IsNameChar(src_[pos_])) ++pos_;  // "12abc" is one bad number
        Token t{TokenKind::Number, start, pos_ - start};
        // from_chars must consume exactly [start, end). Out-of-range values such as "1e400" set an
        // error and fail here, and isfinite refuses anything not finite.
        auto [stop, error] = std::from_chars(src_.data() + start, src_.data() + end, t.number);
        if (!wellFormed || end != pos_ || error != std::errc() || stop != src_.data() + end || !std::isfinite(t.number))
            Fail(ERR_FORMULA_BAD_NUMBER, t);
        return t;
    }

    Token NameToken(std::size_t start) {
        while (pos_ < src_.size() && IsNameChar(src_[pos_])) ++pos_;
        Token t{TokenKind::Name, start, pos_ - start};
        t.value = src_.substr(start, pos_ - start);
        return t;
    }

    // value collects unescaped bytes up to the closing quote. An unterminated text reports from
    // the opening quote to the end of the source.
    Token TextToken(std::size_t start) {
        Token t{TokenKind::Text, start};
        ++pos_;
        for (;;) {
            if (pos_ >= src_.size()) Fail(ERR_FORMULA_UNTERMINATED_TEXT, start, src_.size() - start);
            char c = src_[pos_];
            if (c == '"') break;
            if (c == '\\') {
                AppendEscape(&t.value);
            } else {
                t.value += c;
                ++pos_;
            }
        }
        // Steps past the closing quote; the token length includes both quotes.
        ++pos_;
        t.length = pos_ - start;
        // Checked after unescaping, so invalid raw bytes in the source are caught as well.
        if (!IsValidUtf8(t.value)) Fail(ERR_FORMULA_SYNTAX, t);
        return t;
    }

    // \" \\ \n \r \t or \u{hex}.
    void AppendEscape(std::string* out) {
        // start is the backslash. A backslash at the very end reads '\0', matches nothing and
        // fails with a one-byte span.
        std::size_t start = pos_++;
        char kind = pos_ < src_.size() ? src_[pos_++] : '\0';
        constexpr std::pair<char, char> kSimple[] = {{'"', '"'}, {'\\', '\\'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'}};
        for (auto [escape, meaning] : kSimple) {
            if (kind == escape) {
                *out += meaning;
                return;
            }
        }
        if (kind == 'u' && Peek('{')) {
            std::size_t digits = ++pos_;
            char32_t codePoint = 0;
            int digit = 0;
            while (pos_ < src_.size() && pos_ - digits < kMaxEscapeDigits && (digit = HexDigit(src_[pos_])) >= 0) {
                codePoint = codePoint * 16 + static_cast<char32_t>(digit);
                ++pos_;
            }
            // Needs at least one digit and a closing brace; surrogates and values such as 0x110000
            // are refused.
            bool valid = pos_ > digits && Peek('}') && codePoint <= kMaxCodePoint &&
                         !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
            // The brace is consumed even for an invalid escape, so the error span runs from the
            // backslash through the brace.
            if (Peek('}')) ++pos_;
            if (valid) {
                AppendUtf8(codePoint, out);
                return;
            }
        }
        Fail(ERR_FORMULA_SYNTAX, start, pos_ - start);
    }

    // "[" words "]", kept with single blanks between the words.
    Token TimeToken(std::size_t start) {
        // Takes the first ']' after '['; brackets do not nest. With none, the error points at the
        // '['.
        std::size_t close = src_.find(']', start);
        if (close == std::string_view::npos) Fail(ERR_FORMULA_MISSING_PAREN, start, 1);
        pos_ = close + 1;
        Token t{TokenKind::Time, start, pos_ - start};
        for (std::size_t i = start + 1; i < close; ++i) {
            if (!IsBlank(src_[i]))
                t.value += src_[i];
            else if (!t.value.empty() && t.value.back() != ' ')
                t.value += ' ';
        }
        if (!t.value.empty() && t.value.back() == ' ') t.value.pop_back();
        if (!IsCanonicalTimeConstant(t.value)) Fail(ERR_FORMULA_BAD_TIME, t);
        return t;
    }

    // pos_ moves past one character first, so punctuation needs no further step. Two-character
    // symbols come before their one-character prefixes, so "<=" is not read as "<". A lone "!"
    // matches nothing and fails.
    Token SymbolToken(std::size_t start) {
        constexpr std::pair<char, TokenKind> kPunctuation[] = {
            {'(', TokenKind::Open}, {')', TokenKind::Close}, {',', TokenKind::Comma}};
        ++pos_;
        for (auto [c, kind] : kPunctuation)
            if (src_[start] == c) return Token{kind, start, 1};
        constexpr std::string_view kSymbols[] = {"!=", "<=", ">=", "&", "+", "-", "*", "/", "=", "<", ">"};
        for (std::string_view symbol : kSymbols) {
            if (src_.substr(start, symbol.size()) == symbol) {
                pos_ = start + symbol.size();
                return Token{TokenKind::Symbol, start, symbol.size(), std::string(symbol)};
            }
        }
        Fail(ERR_FORMULA_SYNTAX, start, 1);
    }

    std::string_view src_;
    std::size_t pos_ = 0;
};

// token_ always holds the next unconsumed token (one-token lookahead); the constructor reads the
// first. code_ already holds the header when parsing starts.
class Parser {
public:
    Parser(std::string_view source, std::vector<std::uint8_t>* code)
        : lexer_(source), end_(source.size()), code_(code) {
        Advance();
    }

    void ParseFormula() {
        ParseExpression(0);
        // A leftover token, such as an unmatched ')' or a second name as in "a b", is a syntax
        // error.
        if (token_.kind != TokenKind::End) Fail(ERR_FORMULA_SYNTAX, token_);
    }

private:
    // Counts parser recursion; refuses nesting beyond kMaxParserNesting.
    class Nesting {
    public:
        // One Nesting per ParseExpression call, so each operand level and each pair of parentheses
        // costs one count; the destructor also runs while a SyntaxError unwinds.
        explicit Nesting(Parser& parser) : parser_(parser) {
            if (++parser_.nesting_ > kMaxParserNesting) Fail(ERR_FORMULA_TOO_COMPLEX, parser_.token_);
        }
        ~Nesting() { --parser_.nesting_; }

    private:
        Parser& parser_;
    };

    void Advance() { token_ = lexer_.Next(); }

    // The binary operation the current token names, if any.
    const OpInfo* InfixOperation() const {
        // Plain names are never looked up here, so a name after an operand ends the expression.
        bool word = token_.kind == TokenKind::Name && IsKeyword(token_.value);
        return token_.kind == TokenKind::Symbol || word ? FindOpByName(token_.value, Syntax::Infix) : nullptr;
    }

    // Returns the depth of the operations parsed.
    int ParseExpression(int minPrecedence) {
        Nesting nesting(*this);
        int depth = ParseOperand();
        bool compared = false;  // comparisons do not chain
        while (const OpInfo* op = InfixOperation()) {
            if (op->precedence < minPrecedence) break;
            // The second comparison at one level fails, as in "a < b < c". "(a < b) < c" passes,
            // because the parentheses start a fresh ParseExpression with its own flag.
            if (op->precedence == kPrecCompare && std::exchange(compared, true)) Fail(ERR_FORMULA_SYNTAX, token_);
            // Copied before Advance so depth and length errors point at the operator.
            Token at = token_;
            Advance();
            int right = ParseExpression(op->precedence + 1);
            depth = Emit({op, 2}, std::max(depth, right), at);
        }
        return depth;
    }

    // A Symbol goes to ParseNamedOperand so that a prefix symbol can start an operand. Parentheses
    // emit no node and add no depth. Close and Comma reach the default case.
    int ParseOperand() {
        Token t = token_;
        switch (t.kind) {
        case TokenKind::Number:
            Advance();
            // Integer only for whole values 0 to 65535: "12" and "1e2" are Integer, while "12.5"
            // and "70000" are Number.
            return EmitConstant(IsIntegerConstant(t.number) ? Opcode::Integer : Opcode::Number, t);
        case TokenKind::Text: Advance(); return EmitConstant(Opcode::Text, t);
        case TokenKind::Time: Advance(); return EmitConstant(Opcode::Time, t);
        case TokenKind::Symbol:
        case TokenKind::Name: return ParseNamedOperand(t);
        case TokenKind::Open: {
            Advance();
            int depth = ParseExpression(0);
            ExpectClose(t);
            return depth;
        }
        case TokenKind::End: Fail(ERR_FORMULA_UNEXPECTED_END, end_, 0);
        default: Fail(ERR_FORMULA_SYNTAX, t);
        }
    }

    // A prefix operation, a function call or an item.
    int ParseNamedOperand(const Token& t) {
        // A prefix operand is parsed at the prefix's precedence plus one. Since kPrecNegate is
        // above kPrecMultiply, "-a * b" emits a, negate, b, *. A prefix below kPrecCompare takes a
        // whole comparison as its operand.
        if (const OpInfo* prefix = FindOpByName(t.value, Syntax::Prefix)) {
            Advance();
            int depth = ParseExpression(prefix->precedence + 1);
            return Emit({prefix, 1}, depth, t);
        }
        // A symbol that is not a prefix, or a keyword in operand position, is refused. Otherwise a
        // '(' right after the name makes a call, and anything else makes an item.
        if (t.kind != TokenKind::Name || IsKeyword(t.value)) Fail(ERR_FORMULA_SYNTAX, t);
        Advance();
        if (token_.kind == TokenKind::Open) return ParseCall(t);
        return EmitName(FindOpByCode(static_cast<std::uint8_t>(Opcode::Item)), t);
    }

    // Functions with a Name payload take a bare item name instead of expressions. "f()" has zero
    // arguments. A trailing comma, as in "f(a,)", fails in ParseOperand at the ')'.
    int ParseCall(const Token& name) {
        const OpInfo* op = FindOpByName(name.value, Syntax::Function);
        if (!op) Fail(ERR_FORMULA_UNKNOWN_FUNCTION, name);
        Token open = token_;
        Advance();
        if (op->payload == Payload::Name) return ParseItemArgument(op, open);
        int argc = 0, depth = 0;
        if (token_.kind != TokenKind::Close) {
            for (;;) {
                depth = std::max(depth, ParseExpression(0));
                ++argc;
                if (token_.kind != TokenKind::Comma) break;
                Advance();
            }
        }
        // Taken before ExpectClose consumes the ')', so an argument-count error spans from the
        // function name through the closing parenthesis.
        std::size_t end = token_.offset + token_.length;
        ExpectClose(open);
        // argc is checked against maxArgs, itself a uint8_t, before the narrowing cast.
        if (argc < op->minArgs || argc > op->maxArgs) Fail(ERR_FORMULA_ARGUMENTS, name.offset, end - name.offset);
        return Emit({op, static_cast<std::uint8_t>(argc)}, depth, name);
    }

    // exists(Name): the argument names an item rather than reading it.
    int ParseItemArgument(const OpInfo* op, const Token& open) {
        // The argument must be exactly one non-keyword name followed by ')': "exists(a + b)" fails
        // at the '+'. It becomes one node carrying the name, with no operands.
        Token item = token_;
        if (item.kind != TokenKind::Name || IsKeyword(item.value)) Fail(ERR_FORMULA_NAME_EXPECTED, item);
        Advance();
        ExpectClose(open);
        return EmitName(op, item);
    }

    // Reaching the end blames the opening token, as a missing parenthesis; any other token is
    // blamed itself.
    void ExpectClose(const Token& open) {
        if (token_.kind == TokenKind::Close) return Advance();
        if (token_.kind == TokenKind::End) Fail(ERR_FORMULA_MISSING_PAREN, open);
        Fail(ERR_FORMULA_SYNTAX, token_);
    }

    int EmitConstant(Opcode code, const Token& t) {
        // The node's text views the token's string, so it must be written out while t is alive;
        // Emit appends it before returning.
        FormulaNode node{FindOpByCode(static_cast<std::uint8_t>(code)), 0, t.number, t.value};
        return Emit(node, 0, t);
    }

    // The limit counts bytes, so a 129-byte name fails even if it has fewer characters.
    int EmitName(const OpInfo* op, const Token& name) {
        if (name.value.size() > kMaxItemNameBytes) Fail(ERR_FORMULA_NAME_TOO_LONG, name);
        return Emit({op, 0, 0, name.value}, 0, name);
    }

    // Writes a node whose operands reach `operandDepth`; returns its depth.
    int Emit(const FormulaNode& node, int operandDepth, const Token& at) {
        int depth = operandDepth + 1;
        if (depth > kMaxFormulaDepth) Fail(ERR_FORMULA_TOO_COMPLEX, at);
        AppendFormulaNode(node, code_);
        if (code_->size() > kMaxFormulaBytes) Fail(ERR_FORMULA_TOO_LONG, at);
        return depth;
    }

    Lexer lexer_;
    std::size_t end_;
    std::vector<std::uint8_t>* code_;
    Token token_;
    int nesting_ = 0;
};

}  // namespace

STATUS CompileFormulaSource(std::string_view source, std::vector<std::uint8_t>* code, CompileError* error) {
    *error = {};
    code->clear();
    try {
        if (source.size() > kMaxFormulaBytes) Fail(ERR_FORMULA_TOO_LONG, 0, source.size());
        AppendFormulaHeader(code);
        Parser(source, code).ParseFormula();
        FormulaTree tree;
        std::string canonical;
        STATUS status = DecodeFormula(code->data(), code->size(), &tree);
        if (!status) status = DecompileFormulaTree(tree, &canonical);
        if (status) Fail(status, 0, source.size());
    } catch (const SyntaxError& e) {
        *error = {e.status, e.offset, e.length};
        code->clear();
        return e.status;
    }
    return 0;
}

}  // namespace corvel::detail
