// Describing what an engine call answered: the value when the call went
// through, else an error field with our message and the status in its place.
#pragma once

#include <utility>

#include "base/message_format.h"
#include "corvel/types.h"
#include "nodes/info_writer.h"

namespace delvane {

// Calls `describe` when `status` is 0; otherwise writes the error field
// `errorField` with `message` (and its arguments) and the status text.
template <class Describe, class... Args>
void DescribeCall(CInfoWriter& writer, corvel::STATUS status, Describe&& describe, const char* errorField,
                  CheckedMessage<Args...> message, Args... args) {
    if (status != 0) {
        writer.AddErrorField(errorField, status, message, args...);
        return;
    }
    std::forward<Describe>(describe)();
}

}  // namespace delvane
