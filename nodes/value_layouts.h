// Binary layouts of the compound values the field writers format, beyond the
// engine's own (corvel/types.h). Packed and little-endian, as stored.
#pragma once

#include <cstdint>

#include "corvel/types.h"

namespace delvane {

#pragma pack(push, 1)

struct ColourValue {
    std::uint16_t flags;
    std::uint8_t components[4];
};
static_assert(sizeof(ColourValue) == 6);
constexpr std::uint16_t kColourValueIsRgb = 0x1;

using NoteLink = corvel::NOTELINK;

struct RectSize {
    std::uint16_t width;
    std::uint16_t height;
};
static_assert(sizeof(RectSize) == 4);

struct GeoPosition {
    double longitude;
    double latitude;
};
static_assert(sizeof(GeoPosition) == 16);

#pragma pack(pop)

// A font id as its little-endian 32-bit word: face in byte 0, attributes in
// byte 1, palette colour in byte 2, point size in byte 3.
using FontId = std::uint32_t;

}  // namespace delvane
