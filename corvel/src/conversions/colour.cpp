// Stored colour values to palette indices.

#include "corvel/conversions.h"

namespace corvel {

// Stores keep colours as palette indices, so a value 0-239 is its own index
// and any other value names no palette entry: the stored value serves as it is.
std::uint16_t MapColourIndex(std::uint16_t stored) { return stored; }

}  // namespace corvel
