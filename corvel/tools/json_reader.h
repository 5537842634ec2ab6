// Reading store descriptions: a JSON value together with its location, so
// that every complaint names the JSON pointer of what is wrong.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/types.h"
#include "corvel/writer.h"
#include "symbols.h"

namespace vdb {

struct Problem;
using Json = nlohmann::json;
using corvel::Bytes;

// What is wrong with a description, and where (a JSON pointer, "" for the
// whole document).
struct DescriptionError {
    std::string pointer;
    std::string message;
};

class Node {
public:
    Node(const Json& value, std::string pointer) : value_(&value), pointer_(std::move(pointer)) {}

    const Json& json() const { return *value_; }
    const std::string& pointer() const { return pointer_; }
    [[noreturn]] void Fail(const std::string& message) const;

    // An object whose keys are all among `allowed` ("comment" is always
    // allowed, for notes inside descriptions).
    void ExpectObject(std::initializer_list<std::string_view> allowed) const {
        ExpectObject(std::vector<std::string_view>(allowed));
    }
    void ExpectObject(const std::vector<std::string_view>& allowed) const;
    bool Has(std::string_view key) const;
    Node operator[](std::string_view key) const;  // a required key
    std::optional<Node> Find(std::string_view key) const;
    std::vector<Node> Elements() const;  // of an array

    std::string Text() const;     // as written (UTF-8)
    std::string VarText() const;  // converted to the stores' character set
    bool Bool() const;
    double Number() const;
    // A whole number from 0 to `max`, written as a JSON number or as "0x..." text.
    std::uint64_t Unsigned(std::uint64_t max) const;
    corvel::TIMEDATE Time() const;  // the text forms TextToTimeDate reads
    corvel::UNID Unid() const;      // 32 hex digits: file high, file low, note high, note low
    Bytes Hex() const;              // pairs of hex digits, blanks allowed between pairs
    // A name from `table` or a number up to `max`.
    std::uint32_t Symbol(const SymbolTable& table, std::uint32_t max) const;
    // Like Symbol, or a list of them ORed together.
    std::uint32_t Flags(const SymbolTable& table, std::uint32_t max) const;

private:
    [[noreturn]] void Expected(const char* what) const;
    const Json* value_;
    std::string pointer_;
};

// Runs `read`; a DescriptionError (or any other failure) it throws becomes
// *problem, and the result false.
bool Refusing(const std::function<void()>& read, Problem* problem);

// A status as messages show it: its text and its code.
std::string StatusText(corvel::STATUS status);

// Parses a JSON file; otherwise *problem says where it is not JSON.
bool ParseJsonFile(const std::string& path, Json* json, Problem* problem);

// UTF-8 text in the stores' character set, or a complaint at `where`.
std::string ToVarset(const std::string& utf8, const Node& where);

// The bytes of a file, or a complaint at `where`.
Bytes ReadFileBytes(const std::string& path, const Node& where);

}  // namespace vdb
