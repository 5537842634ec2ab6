// Varset, the character set stores keep their text in, to and from UTF-8.
//
// Varset: bytes 0x20-0x7E, tab, CR and LF stand for themselves; 0x11 b is
// U+00b (b >= 0x80); 0x12 hi lo a BMP code point; 0x13 b1 b2 b3 a code point
// above the BMP. Every conversion decodes one character at a time into a code
// point and encodes it again; anything undecodable becomes U+FFFD.

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/memory.h"
#include "corvel/conversions.h"
#include "corvel/status.h"

namespace corvel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr unsigned char kLeadLatin1 = 0x11;
constexpr unsigned char kLeadBmp = 0x12;
constexpr unsigned char kLeadAstral = 0x13;
constexpr char32_t kControlPictures = 0x2400;  // U+2400 + c shows control c
constexpr char32_t kDeletePicture = 0x2421;

// Output that counts every byte but stores a character only when it fits
// whole; once one does not, no later one can (the count only grows), so a
// too-small buffer never ends in half a character and the size is learnt.
class Sink {
public:
    Sink(char* out, std::size_t size) : out_(out), size_(size) {}
    void Put(const unsigned char* bytes, std::size_t n) {
        if (used_ + n <= size_) std::memcpy(out_ + used_, bytes, n);
        used_ += n;
    }
    std::size_t Used() const { return used_; }
    bool Fits() const { return used_ <= size_; }

private:
    char* out_;
    std::size_t size_;
    std::size_t used_ = 0;
};

struct Decoded {
    char32_t cp;
    std::size_t used;  // input bytes taken, at least 1
};

bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

bool StandsForItself(char32_t cp) { return (cp >= 0x20 && cp <= 0x7E) || cp == '\t' || cp == '\r' || cp == '\n'; }

bool IsControl(char32_t cp) { return (cp < 0x20 || cp == 0x7F) && !StandsForItself(cp); }

// One Varset character. A lead byte always takes its whole sequence (or the
// rest of the input when that is shorter), so one bad sequence gives exactly
// one U+FFFD.
Decoded DecodeVarset(const unsigned char* p, std::size_t n) {
    auto sequence = [&](std::size_t length, char32_t cp, bool valid) {
        return length > n ? Decoded{kReplacement, n} : Decoded{valid ? cp : kReplacement, length};
    };
    switch (p[0]) {
    case kLeadLatin1: {
        char32_t cp = n > 1 ? p[1] : 0;
        return sequence(2, cp, cp >= 0x80);
    }
    case kLeadBmp: {
        char32_t cp = n > 2 ? (char32_t{p[1]} << 8) | p[2] : 0;
        return sequence(3, cp, !IsSurrogate(cp));
    }
    case kLeadAstral: {
        char32_t cp = n > 3 ? (char32_t{p[1]} << 16) | (char32_t{p[2]} << 8) | p[3] : 0;
        return sequence(4, cp, cp >= 0x10000 && cp <= 0x10FFFF);
    }
    default: return {StandsForItself(p[0]) ? p[0] : kReplacement, 1};
    }
}

// Varset for display: a raw control byte (not a lead byte) is kept rather
// than rejected, and every control becomes its visible picture.
Decoded DecodeVarsetForDisplay(const unsigned char* p, std::size_t n) {
    bool lead = p[0] == kLeadLatin1 || p[0] == kLeadBmp || p[0] == kLeadAstral;
    Decoded d = IsControl(p[0]) && !lead ? Decoded{p[0], 1} : DecodeVarset(p, n);
    if (d.cp == 0x7F)
        d.cp = kDeletePicture;
    else if (IsControl(d.cp))
        d.cp += kControlPictures;
    return d;
}

// One UTF-8 character, strictly: no overlong forms, surrogates or values
// above U+10FFFF. An invalid sequence yields U+FFFD for its longest valid
// beginning (at least one byte), the usual Unicode practice.
Decoded DecodeUtf8(const unsigned char* p, std::size_t n) {
    unsigned char lead = p[0];
    if (lead < 0x80) return {lead, 1};
    std::size_t length;
    char32_t cp;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the next byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return {kReplacement, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= n || p[i] < low || p[i] > high) return {kReplacement, i};
        cp = (cp << 6) | (p[i] & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {cp, length};
}

void EncodeUtf8(char32_t cp, Sink& out) {
    unsigned char bytes[4];
    std::size_t n;
    if (cp < 0x80) {
        bytes[0] = static_cast<unsigned char>(cp);
        n = 1;
    } else if (cp < 0x800) {
        bytes[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
        n = 2;
    } else if (cp < 0x10000) {
        bytes[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
        n = 3;
    } else {
        bytes[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
        n = 4;
    }
    for (std::size_t i = 1; i < n; ++i)
        bytes[i] = static_cast<unsigned char>(0x80 | ((cp >> (6 * (n - 1 - i))) & 0x3F));
    out.Put(bytes, n);
}

// The shortest Varset form.
void EncodeVarset(char32_t cp, Sink& out) {
    unsigned char bytes[4];
    std::size_t n;
    if (StandsForItself(cp)) {
        bytes[0] = static_cast<unsigned char>(cp);
        n = 1;
    } else if (cp >= 0x80 && cp <= 0xFF) {
        bytes[0] = kLeadLatin1;
        n = 2;
    } else if (cp < 0x10000) {
        bytes[0] = kLeadBmp;
        n = 3;
    } else {
        bytes[0] = kLeadAstral;
        n = 4;
    }
    for (std::size_t i = 1; i < n; ++i) bytes[i] = static_cast<unsigned char>(cp >> (8 * (n - 1 - i)));
    out.Put(bytes, n);
}

struct Conversion {
    std::uint16_t type;  // the table type; modes 1 and 2 share the numbers
    Decoded (*decode)(const unsigned char*, std::size_t);
    void (*encode)(char32_t, Sink&);
};

constexpr Conversion kConversions[] = {
    {kTableVarsetToUtf8, DecodeVarset, EncodeUtf8},
    {kTableUtf8ToVarset, DecodeUtf8, EncodeVarset},
    {kTableVarsetToDisplay, DecodeVarsetForDisplay, EncodeUtf8},
};

const Conversion* FindConversion(std::uint16_t type) {
    for (const Conversion& c : kConversions)
        if (c.type == type) return &c;
    return nullptr;
}

STATUS Run(const Conversion& conversion, const char* in, std::size_t inLength, char* out, std::size_t outSize,
           std::size_t* outLength) {
    if (!outLength || (!in && inLength) || (!out && outSize)) return ERR_BAD_ARGUMENT;
    const auto* bytes = reinterpret_cast<const unsigned char*>(in);
    Sink sink(out, outSize);
    for (std::size_t pos = 0; pos < inLength;) {
        Decoded d = conversion.decode(bytes + pos, inLength - pos);
        conversion.encode(d.cp, sink);
        pos += d.used;
    }
    *outLength = sink.Used();
    return sink.Fits() ? 0 : ERR_BUFFER_TOO_SMALL;
}

// A table handle holds a tag and the conversion type, so that a handle of
// another kind is told apart.
constexpr unsigned char kTableTag[4] = {'C', 'V', 'T', 'B'};
constexpr std::size_t kTableSize = sizeof kTableTag + 2;

}  // namespace

STATUS TranslateCharset(std::uint16_t mode, const char* in, std::size_t inLength, char* out, std::size_t outSize,
                        std::size_t* outLength) {
    if (mode != kCharsetVarsetToUtf8 && mode != kCharsetUtf8ToVarset) return ERR_BAD_ARGUMENT;
    return Run(*FindConversion(mode), in, inLength, out, outSize, outLength);
}

STATUS GetConversionTable(std::uint16_t type, MEMHANDLE* table) {
    if (!table) return ERR_BAD_ARGUMENT;
    *table = 0;
    if (!FindConversion(type)) return ERR_NO_SUCH_TABLE;
    unsigned char bytes[kTableSize];
    std::memcpy(bytes, kTableTag, sizeof kTableTag);
    bytes[4] = static_cast<unsigned char>(type);
    bytes[5] = static_cast<unsigned char>(type >> 8);
    return detail::AllocHandleWith(bytes, sizeof bytes, "GetConversionTable", table);
}

STATUS TranslateTextWithTable(MEMHANDLE table, const char* in, std::size_t inLength, char* out, std::size_t outSize,
                              std::size_t* outLength) {
    const std::vector<std::uint8_t>* bytes = detail::HandleBytes(table);
    if (!bytes || bytes->size() != kTableSize || std::memcmp(bytes->data(), kTableTag, sizeof kTableTag) != 0)
        return ERR_INVALID_HANDLE;
    const Conversion* conversion = FindConversion(static_cast<std::uint16_t>((*bytes)[4] | ((*bytes)[5] << 8)));
    if (!conversion) return ERR_INVALID_HANDLE;
    return Run(*conversion, in, inLength, out, outSize, outLength);
}

}  // namespace corvel
