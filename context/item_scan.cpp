// The enumeration of a note's items, in the note's order, with the indexes
// that tell items of a run of equal names apart.
#include <cstring>
#include <string_view>

#include "context/item_factories.h"
#include "corvel/note.h"
#include "corvel/status.h"

namespace delvane {

corvel::STATUS ScanItems(corvel::NOTEHANDLE note, ItemScanCallback callback, void* context) {
    corvel::BLOCKID item{};
    corvel::BLOCKID value{};
    std::uint16_t type = 0;
    std::uint32_t valueLength = 0;
    corvel::STATUS status = corvel::GetItemInfo(note, nullptr, 0, &item, &type, &value, &valueLength);
    ItemScanInfo previous;
    bool first = true;
    while (status == 0) {
        ItemScanInfo info;
        info.item = item;
        status = corvel::QueryItem(note, item, info.name, sizeof info.name, &info.nameLength, &info.flags, &info.type,
                                   &info.value, &info.valueLength);
        if (status != 0) return status;
        // The last byte is forced to a terminator and the length recounted, so nameLength never
        // exceeds 129 even when the engine fills the whole buffer.
        info.name[sizeof info.name - 1] = '\0';
        info.nameLength = static_cast<std::uint16_t>(::strnlen(info.name, sizeof info.name));
        const std::string_view name(info.name, info.nameLength);
        // Only the item just before is compared, with case; names A, A, a, A give indexes 0, 1, 0,
        // 0.
        if (!first && name == std::string_view(previous.name, previous.nameLength)) {
            info.sameNameIndex = static_cast<std::uint16_t>(previous.sameNameIndex + 1);
        }
        status = callback(context, info);
        // A callback's non-zero status is returned as it is, even ERR_ITEM_NOT_FOUND, unlike the
        // end of the items below.
        if (status != 0) return status;
        previous = info;
        first = false;
        status = corvel::GetNextItemInfo(note, item, nullptr, 0, &item, &type, &value, &valueLength);
    }
    // Running out of items ends the loop with ERR_ITEM_NOT_FOUND, which counts as success; any
    // other failure of the lookups is returned.
    return status == corvel::ERR_ITEM_NOT_FOUND ? corvel::STATUS{0} : status;
}

}  // namespace delvane
