// Record streams (rich text, navigator layouts) in their stored layout, for
// the store builder and the tests: the type word, then each record with its
// header form chosen, its length filled in and a pad byte after an odd end.
// A test may override the form, the length or the padding of a record to
// make a broken one.
//
//     Bytes value = Records(kTypeComposite).Add(0xFF85).U32(font).Text("Hi").Build();
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "corvel/value_builders.h"

namespace corvel {

enum class RecordForm : std::uint8_t {
    kAuto,  // word form for FFxx; byte form for 00xx while the length fits a byte, else long form
    kByte,
    kWord,
    kLong,
};

class Records {
public:
    explicit Records(std::uint16_t bufferType) : bufferType_(bufferType) {}

    // Starts a record of `type` (as the walker hands it on: 00xx or FFxx).
    Records& Add(std::uint16_t type);
    // ---- Overrides of the record being built ----------------------------
    Records& Form(RecordForm form);
    Records& Length(std::uint32_t length);  // the header's length instead of the true one
    Records& NoPad();                       // no pad byte even after an odd end

    // ---- The body, after the header (little-endian) ------------------------
    Records& U8(std::uint8_t value);
    Records& U16(std::uint16_t value);
    Records& U32(std::uint32_t value);
    Records& Data(const Bytes& bytes);
    Records& Text(std::string_view text);  // as given, not terminated
    // `text` in a field of `size` bytes, NUL-padded (cut to size - 1).
    Records& Fixed(std::string_view text, std::size_t size);
    Records& Zeros(std::size_t count);

    // The stored value: the type word, then the records.
    Bytes Build() const;

private:
    struct Record {
        std::uint16_t type = 0;
        RecordForm form = RecordForm::kAuto;
        std::optional<std::uint32_t> length;
        bool pad = true;
        Bytes body;
    };
    Record& Current();

    std::uint16_t bufferType_;
    std::vector<Record> records_;
};

}  // namespace corvel
