/*
 * Reads a parsed JSON store description through Node, which pairs each JSON value with its JSON
 * pointer, so that any failed type or range check throws a DescriptionError naming exactly where
 * the document is wrong. Navigation through operator[], Find and Elements builds each child's
 * pointer by appending an escaped key or an array index. The typed readers turn values into text,
 * numbers, times, UNIDs, bytes or symbolic flags. Refusing turns any thrown error into a Problem
 * and a false result, so callers read a whole description with plain calls and handle failure in
 * one place. ParseJsonFile and ReadFileBytes bring files in and report trouble the same two ways.
 */
#include "json_reader.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "corvel/conversions.h"
#include "corvel/status.h"
#include "vdb.h"

namespace vdb {
namespace {

// JSON pointer escaping of one reference token.
std::string Escape(std::string_view token) {
    std::string out;
    // Each character is handled once, so "a/b~c" becomes "a~1b~0c" with no double escaping.
    for (char c : token) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Compares byte by byte, ignoring ASCII case; the cast to unsigned char keeps tolower defined for
// bytes above 127, as in UTF-8 text.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Callers treat -1 as "not a hex digit" and fail on it.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Used in messages to show a symbol table's numeric limit in upper-case hex; 24 bytes hold the
// widest 64-bit value with its prefix.
std::string Hex(std::uint64_t v) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%llX", static_cast<unsigned long long>(v));
    return buffer;
}

}  // namespace

void Node::Fail(const std::string& message) const { throw DescriptionError{pointer_, message}; }

// Gives messages like "expected a string, found number" that name the JSON type actually present,
// with null spelled out.
void Node::Expected(const char* what) const {
    Fail(std::string("expected ") + what + ", found " + (value_->is_null() ? "null" : value_->type_name()));
}

void Node::ExpectObject(const std::vector<std::string_view>& allowed) const {
    if (!value_->is_object()) Expected("an object");
    for (const auto& [key, value] : value_->items()) {
        // "comment" is accepted in every object, in addition to the listed keys.
        bool known = key == "comment";
        for (std::string_view a : allowed) known = known || key == a;
        if (known) continue;
        std::string list;
        for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        // The error is raised at the unknown key's own pointer, not the object's, and lists every
        // allowed key; the first unknown key found ends the check.
        Node(value, pointer_ + "/" + Escape(key)).Fail("unknown key \"" + key + "\"; expected one of: " + list);
    }
}

// Unlike Find, this answers false rather than failing when the value is not an object.
bool Node::Has(std::string_view key) const { return value_->is_object() && value_->contains(key); }

// Find already fails on a non-object; this adds the failure for an absent key, so the result is
// always a present child.
Node Node::operator[](std::string_view key) const {
    auto found = Find(key);
    if (!found) Fail("missing key \"" + std::string(key) + "\"");
    return *found;
}

std::optional<Node> Node::Find(std::string_view key) const {
    if (!value_->is_object()) Expected("an object");
    auto it = value_->find(key);
    if (it == value_->end()) return std::nullopt;
    return Node(*it, pointer_ + "/" + Escape(key));
}

std::vector<Node> Node::Elements() const {
    if (!value_->is_array()) Expected("an array");
    std::vector<Node> out;
    // Each element's pointer ends in its index, so the third element of "/columns" is
    // "/columns/2".
    for (std::size_t i = 0; i < value_->size(); ++i) out.emplace_back((*value_)[i], pointer_ + "/" + std::to_string(i));
    return out;
}

std::string Node::Text() const {
    if (!value_->is_string()) Expected("a string");
    return value_->get<std::string>();
}

// Any conversion error is reported at this node's own pointer.
std::string Node::VarText() const { return ToVarset(Text(), *this); }

std::string ToVarset(const std::string& utf8, const Node& where) {
    std::size_t needed = 0;
    // The first pass has no buffer and only reports the converted size in needed; the second
    // writes into a buffer of that size, and the resize trims it to the length actually written.
    corvel::TranslateCharset(corvel::kCharsetUtf8ToVarset, utf8.data(), utf8.size(), nullptr, 0, &needed);
    std::string out(needed, '\0');
    if (corvel::TranslateCharset(corvel::kCharsetUtf8ToVarset, utf8.data(), utf8.size(), out.data(), out.size(),
                                 &needed) != 0)
        where.Fail("cannot convert the text to the stores' character set");
    out.resize(needed);
    return out;
}

bool Node::Bool() const {
    if (!value_->is_boolean()) Expected("true or false");
    return value_->get<bool>();
}

double Node::Number() const {
    if (!value_->is_number()) Expected("a number");
    return value_->get<double>();
}

std::uint64_t Node::Unsigned(std::uint64_t max) const {
    std::uint64_t v = 0;
    // Non-negative JSON integers arrive as unsigned; floats, negative integers and hex strings are
    // handled below, and every accepted value still meets the max check at the end.
    if (value_->is_number_unsigned()) {
        v = value_->get<std::uint64_t>();
    } else if (value_->is_number_float()) {
        Fail(value_->dump() + " is not a whole number");
    } else if (value_->is_number_integer()) {
        // A negative integer is stored as signed, so it is reported with its sign.
        Fail(std::to_string(value_->get<std::int64_t>()) + " is out of range (0 to " + std::to_string(max) + ")");
    } else if (value_->is_string()) {
        std::string text = value_->get<std::string>();
        // The text must be "0x" or "0X" followed by one to sixteen hex digits, so it fits 64 bits;
        // "0x1F" gives 31.
        bool ok = text.size() > 2 && text.size() <= 18 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        for (std::size_t i = 2; ok && i < text.size(); ++i) {
            int d = HexDigit(text[i]);
            ok = d >= 0;
            v = v * 16 + static_cast<unsigned>(d);
        }
        if (!ok) Fail("\"" + text + "\" is not a number (write a whole number, or hex digits after \"0x\")");
    } else {
        Expected("a whole number");
    }
    // Both written forms meet this bound: with max 255, both 300 and "0x12C" fail.
    if (v > max) Fail(std::to_string(v) + " is out of range (0 to " + std::to_string(max) + ")");
    return v;
}

corvel::TIMEDATE Node::Time() const {
    std::string text = Text();
    corvel::TIMEDATE td{};
    // Any nonzero status from TextToTimeDate is reported together with the text.
    if (corvel::TextToTimeDate(text.data(), text.size(), &td) != 0)
        Fail("\"" + text + "\" is not a time (write \"2026-03-15 09:30 +01:00\", \"today\", \"ANY\" ...)");
    return td;
}

corvel::UNID Node::Unid() const {
    std::string text = Text();
    std::uint32_t words[4] = {};
    // Exactly 32 hex digits, eight per 32-bit word: digits 0 to 7 fill words[0], digits 8 to 15
    // fill words[1], and so on.
    bool ok = text.size() == 32;
    for (std::size_t i = 0; ok && i < 32; ++i) {
        int d = HexDigit(text[i]);
        ok = d >= 0;
        words[i / 8] = words[i / 8] * 16 + static_cast<unsigned>(d);
    }
    if (!ok) Fail("\"" + text + "\" is not a UNID (write 32 hex digits)");
    // Each pair of words goes into the UNID in the reverse of text order: words[1] before
    // words[0], and words[3] before words[2].
    return corvel::UNID{{{words[1], words[0]}}, {{words[3], words[2]}}};
}

Bytes Node::Hex() const {
    std::string text = Text();
    Bytes out;
    for (std::size_t i = 0; i < text.size();) {
        // Spaces, newlines and tabs may sit between pairs but not inside one: "0A ff" gives two
        // bytes, and "0 A" fails at character 0.
        if (text[i] == ' ' || text[i] == '\n' || text[i] == '\t') {
            ++i;
            continue;
        }
        int high = HexDigit(text[i]);
        // A final lone digit has no partner, so an odd count of digits fails at that digit's
        // position.
        int low = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        if (high < 0 || low < 0)
            Fail("not hex bytes at character " + std::to_string(i) +
                 " (write pairs of hex digits, blanks between pairs)");
        out.push_back(static_cast<std::uint8_t>(high * 16 + low));
        i += 2;
    }
    return out;
}

std::uint32_t Node::Symbol(const SymbolTable& table, std::uint32_t max) const {
    if (value_->is_string()) {
        std::string text = value_->get<std::string>();
        // Names match regardless of case, and the first match in table order wins.
        for (const auto& s : table.symbols)
            if (EqualsNoCase(s.name, text)) return s.value;
        // A string without a 0x prefix is an unknown name; a string with one falls through to
        // Unsigned as hex, bounded by max in the same way as a JSON number.
        if (text.rfind("0x", 0) != 0 && text.rfind("0X", 0) != 0) {
            std::string list;
            for (const auto& s : table.symbols) list += (list.empty() ? "" : ", ") + std::string(s.name);
            Fail("unknown " + std::string(table.what) + " \"" + text + "\"; known: " + list + " (or a number up to " +
                 vdb::Hex(max) + ")");
        }
    } else if (!value_->is_number()) {
        Expected((std::string(table.what) + " as a name or a number").c_str());
    }
    // Unsigned has already bounded the value by the 32-bit max, so the cast keeps it whole.
    return static_cast<std::uint32_t>(Unsigned(max));
}

std::uint32_t Node::Flags(const SymbolTable& table, std::uint32_t max) const {
    // A single name or number is read by Symbol. An array ORs its elements, so ["Sort", "Hidden"]
    // with the first column flags gives 0x9, and an empty array gives 0.
    if (!value_->is_array()) return Symbol(table, max);
    std::uint32_t flags = 0;
    for (const Node& e : Elements()) flags |= e.Symbol(table, max);
    return flags;
}

bool Refusing(const std::function<void()>& read, Problem* problem) {
    try {
        read();
        return true;
    } catch (const DescriptionError& e) {
        problem->pointer = e.pointer;
        problem->message = e.message;
    } catch (const std::exception& e) {
        problem->message = e.what();
    }
    return false;
}

std::string StatusText(corvel::STATUS status) {
    char text[200] = "";
    corvel::LookupStatusTextStatic(status, text, sizeof text);
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", status);
    // Falls back to "unknown status" when the lookup leaves the text empty; the code is shown with
    // at least four hex digits, so 0x12 appears as "0x0012".
    return (*text ? std::string(text) : "unknown status") + " (status " + code + ")";
}

// Parses a JSON file, or says where it is not JSON.
bool ParseJsonFile(const std::string& path, Json* json, Problem* problem) {
    *problem = Problem{path, "", ""};
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    // Both a regular-file check and an open stream are required. The error_code overload makes a
    // filesystem failure count as "not a file" rather than throwing.
    if (!std::filesystem::is_regular_file(path, ec) || !in) {
        problem->message = "cannot read the file";
        return false;
    }
    try {
        *json = Json::parse(in);
    } catch (const Json::exception& e) {  // syntax errors, and numbers beyond a double's range
        std::string what = e.what();
        // nlohmann messages begin with a bracketed exception id; keeping only what follows "] "
        // leaves the readable part, or the whole text when no bracket is found.
        std::size_t end = what.find("] ");
        problem->message = "not JSON: " + (end == std::string::npos ? what : what.substr(end + 2));
        return false;
    }
    return true;
}

Bytes ReadFileBytes(const std::string& path, const Node& where) {
    std::error_code ec;
    // Tells a missing path apart from one that exists but is a directory or another non-regular
    // file, and reports each at where.
    if (!std::filesystem::is_regular_file(path, ec))
        where.Fail((std::filesystem::exists(path, ec) ? "not a regular file: " : "no such file: ") + path);
    std::ifstream in(path, std::ios::binary);
    if (!in) where.Fail("cannot read the file " + path);
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // bad() catches I/O errors during the read; reaching end of file sets only eof and fail, which
    // is normal here.
    if (in.bad()) where.Fail("cannot read the file " + path);
    return data;
}

}  // namespace vdb
