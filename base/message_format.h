// Messages of the string table checked against their arguments when the
// program is built. A function that formats a table text with arguments takes
// a MessageFormat<Args...> first; a string id written at the call site
// converts to it only when the text's printf conversions fit the argument
// types, so a wrong count or kind of arguments is a compile error, never a
// garbled message or a crash in front of the user.
//
//     writer.CommentRes(kStrLengthTooShort, 8);        // "...at least %d": fine
//     writer.CommentRes(kStrLengthTooShort, "eight");  // does not compile
//
// An id known only at run time (chosen from a table) is wrapped in
// RuntimeMessage: it is checked when used, and a text that does not fit its
// arguments is replaced by an empty one.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/string_table.h"
#include "base/strings.h"

namespace delvane {

// What a printf conversion takes, after the default argument promotions.
enum class FormatArg : std::uint8_t {
    kInt,      // integers and unscoped enumerations of at most int's size
    kWide,     // 64-bit integers (%ld, %lld, %zu, ...)
    kDouble,   // float and double
    kText,     // char pointers (%s)
    kPointer,  // other object pointers (%p)
};

template <class T>
consteval FormatArg FormatArgOf() {
    using U = std::remove_cvref_t<std::decay_t<T>>;
    if constexpr (std::is_same_v<U, float> || std::is_same_v<U, double>) {
        return FormatArg::kDouble;
    } else if constexpr ((std::is_integral_v<U> || (std::is_enum_v<U> && std::is_convertible_v<U, int>)) &&
                         sizeof(U) <= sizeof(int)) {
        return FormatArg::kInt;
    } else if constexpr (std::is_integral_v<U> && sizeof(U) == 8) {
        return FormatArg::kWide;
    } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
        return FormatArg::kText;
    } else if constexpr (std::is_pointer_v<U>) {
        return FormatArg::kPointer;
    } else {
        static_assert(sizeof(U) == 0, "this type cannot be passed to a message format");
        return FormatArg::kInt;
    }
}

namespace detail {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }

// The argument kind a conversion wants, or false for a conversion that no
// message of ours may use (such as %n).
constexpr bool WantedArg(char conversion, bool wide, bool longDouble, FormatArg* wanted) {
    switch (conversion) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
    case 'c': *wanted = wide ? FormatArg::kWide : FormatArg::kInt; return !longDouble;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A': *wanted = FormatArg::kDouble; return !wide && !longDouble;
    case 's': *wanted = FormatArg::kText; return !wide && !longDouble;
    case 'p': *wanted = FormatArg::kPointer; return !wide && !longDouble;
    default: return false;
    }
}

constexpr bool Accepts(FormatArg wanted, FormatArg given) {
    return wanted == given || (wanted == FormatArg::kPointer && given == FormatArg::kText);
}

// Reads one conversion from just after its '%'.
struct ConversionReader {
    std::string_view format;
    std::size_t at;

    constexpr bool More() const { return at < format.size(); }
    constexpr void SkipFlags() {
        while (More() && IsFlag(format[at])) ++at;
    }
    // A width or precision: digits, or '*' that takes an int argument.
    template <class Take>
    constexpr bool Number(Take& take) {
        if (More() && format[at] == '*') {
            ++at;
            return take(FormatArg::kInt);
        }
        while (More() && IsDigit(format[at])) ++at;
        return true;
    }
    constexpr void LengthModifiers(bool* wide, bool* longDouble) {
        for (; More(); ++at) {
            const char c = format[at];
            if (c == 'L') {
                *longDouble = true;
            } else if (c == 'l' || c == 'z' || c == 'j' || c == 't') {
                *wide = true;
            } else if (c != 'h') {
                return;
            }
        }
    }
};

}  // namespace detail

// Whether the printf conversions of `format` take exactly `args`, in order.
constexpr bool FormatFits(std::string_view format, std::span<const FormatArg> args) {
    std::size_t next = 0;
    auto take = [&](FormatArg wanted) { return next < args.size() && detail::Accepts(wanted, args[next++]); };
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (++i < format.size() && format[i] == '%') continue;
        detail::ConversionReader conversion{format, i};
        conversion.SkipFlags();
        if (!conversion.Number(take)) return false;
        if (conversion.More() && format[conversion.at] == '.') {
            ++conversion.at;
            if (!conversion.Number(take)) return false;
        }
        bool wide = false, longDouble = false;
        conversion.LengthModifiers(&wide, &longDouble);
        FormatArg wanted = FormatArg::kInt;
        if (!conversion.More() || !detail::WantedArg(format[conversion.at], wide, longDouble, &wanted) || !take(wanted))
            return false;
        i = conversion.at;
    }
    return next == args.size();
}

namespace detail {
// The text a message id stands for: kStrNone for no text; nullptr for an id
// the table does not hold.
constexpr const char* MessageText(StringId id) { return id == kStrNone ? "" : FindStringText(id); }
}  // namespace detail

// A string id whose text is checked only when it is used. Where the ids come
// from a table, a static_assert with MessagesFit checks them all at build time.
struct RuntimeMessage {
    StringId id;
};

// Whether the text of every id takes exactly the argument types Args.
template <class... Args>
consteval bool MessagesFit(std::initializer_list<StringId> ids) {
    constexpr std::array<FormatArg, sizeof...(Args)> kArgs{FormatArgOf<Args>()...};
    for (StringId id : ids) {
        const char* text = detail::MessageText(id);
        if (text == nullptr || !FormatFits(text, kArgs)) return false;
    }
    return true;
}

// Called where a message does not fit its arguments: not constexpr, so the
// check below fails to compile and the compiler names the call site.
void MessageDoesNotFitItsArguments();

template <class... Args>
class MessageFormat {
public:
    template <class Id>
    requires std::is_same_v<Id, StringId>
    consteval MessageFormat(Id id) : id_(id) {  // NOLINT(google-explicit-constructor): converts at call sites
        const char* text = detail::MessageText(id);
        if (text == nullptr || !FormatFits(text, kArgs)) MessageDoesNotFitItsArguments();
    }
    MessageFormat(RuntimeMessage message)  // NOLINT(google-explicit-constructor)
        : id_(FormatFits(LoadString(message.id), kArgs) ? message.id : kStrNone) {}

    StringId Id() const { return id_; }
    const char* Text() const { return LoadString(id_); }

private:
    static constexpr std::array<FormatArg, sizeof...(Args)> kArgs{FormatArgOf<Args>()...};
    StringId id_;
};

// The parameter type of a checked message: the arguments are deduced from the
// call, not from the format.
template <class... Args>
using CheckedMessage = MessageFormat<std::type_identity_t<Args>...>;

namespace detail {
// printf into the end of `out`, whole however long. Only checked messages
// call it.
void AppendFormatted(std::string& out, const char* format, ...);
}  // namespace detail

// The message's text filled with the arguments, appended to `out`.
template <class... Args>
void AppendMessage(std::string& out, CheckedMessage<Args...> message, Args... args) {
    detail::AppendFormatted(out, message.Text(), args...);
}

// The message's text filled with the arguments.
template <class... Args>
std::string FormatMessage(CheckedMessage<Args...> message, Args... args) {
    std::string text;
    detail::AppendFormatted(text, message.Text(), args...);
    return text;
}

}  // namespace delvane
