/*
 * Keeps the one registered record walker in a function-local static and forwards each stream to
 * it, answering 0 without children while none is set.
 */
#include "context/record_streams.h"

namespace delvane {
namespace {

RecordChildrenMaker& Registered() {
    static RecordChildrenMaker maker = nullptr;
    return maker;
}

}  // namespace

void RegisterRecordChildrenMaker(RecordChildrenMaker maker) { Registered() = maker; }

corvel::STATUS AddRecordChildren(CNoteNode& parent, std::span<const std::uint8_t> buffer, std::uint16_t kind) {
    const RecordChildrenMaker maker = Registered();
    return maker ? maker(parent, buffer, kind) : 0;
}

}  // namespace delvane
