// The item values of views, calendars and mail written from named fields
// in store descriptions (docs/store-json.md): each reads its JSON object,
// refusing unknown keys, and answers the stored value with its type word.
#pragma once

#include "json_reader.h"

namespace vdb {

Bytes ViewFormatValue(const Node& n);
Bytes CollationValue(const Node& n);
Bytes CalendarFormatValue(const Node& n);
Bytes SchedListValue(const Node& n);
Bytes MimePartValue(const Node& n);
Bytes Rfc822TextValue(const Node& n);

// Formula source compiled to its stored bytes, or a complaint at `n` with
// the compiler's status and the offending text.
Bytes CompiledFormula(const Node& n);

}  // namespace vdb
