// The store file format: one SQLite file per database (docs/store-format.md).
#pragma once

#include <sqlite3.h>

#include <cstdint>

#include "corvel/types.h"

namespace corvel::detail {

constexpr std::int32_t kStoreApplicationId = 0x43564442;  // "CVDB"
constexpr int kStoreFormatVersion = 1;

// Creates every table of an empty store.
STATUS CreateSchema(sqlite3* db);
// Checks that an open file is a store of a format this library reads: the
// application id, the format version and every table and column.
STATUS CheckSchema(sqlite3* db);

}  // namespace corvel::detail
