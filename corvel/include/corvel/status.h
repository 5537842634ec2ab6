// Status codes of the Corvel client library and their texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "corvel/types.h"

namespace corvel {

// Every code the engine returns. The texts live in one table (status.cpp).
// Package 0: general.
constexpr STATUS ERR_MEMORY = 0x0001;
constexpr STATUS ERR_INVALID_HANDLE = 0x0002;
constexpr STATUS ERR_BUFFER_TOO_SMALL = 0x0003;
constexpr STATUS ERR_BAD_ARGUMENT = 0x0004;
constexpr STATUS ERR_NOT_INITIALIZED = 0x0005;
constexpr STATUS ERR_ALREADY_INITIALIZED = 0x0006;
constexpr STATUS ERR_SETTINGS_FILE = 0x0007;
constexpr STATUS ERR_PATH_TOO_LONG = 0x0008;
constexpr STATUS ERR_PERMISSION_DENIED = 0x0009;
constexpr STATUS ERR_FILE_IO = 0x000A;
constexpr STATUS ERR_SETTINGS_NO_DIRECTORY = 0x000B;
// Package 1: conversions and control.
constexpr STATUS ERR_BAD_DURATION = 0x0101;  // 257
constexpr STATUS ERR_TIME_TEXT = 0x0102;
constexpr STATUS ERR_TIME_RANGE = 0x0103;
constexpr STATUS ERR_NUMBER_FORMAT = 0x0104;
constexpr STATUS ERR_BAD_NETWORK_PATH = 0x0106;
constexpr STATUS ERR_BAD_TIME_FORMAT = 0x0107;
constexpr STATUS ERR_NO_SUCH_TABLE = 0x0108;
constexpr STATUS ERR_CANCELLED = 0x019D;  // 413: stopped by the user
// Package 2: databases, notes and items.
constexpr STATUS ERR_NO_SUCH_FILE = 0x0201;
constexpr STATUS ERR_NOT_A_STORE = 0x0202;
constexpr STATUS ERR_CORRUPT = 0x0203;
constexpr STATUS ERR_DB_IO = 0x0204;
constexpr STATUS ERR_FILE_EXISTS = 0x0205;
constexpr STATUS ERR_NOT_A_DIRECTORY = 0x0206;
constexpr STATUS ERR_IS_DIRECTORY = 0x0207;
constexpr STATUS ERR_NEWER_FORMAT = 0x0208;
constexpr STATUS ERR_DIRECTORY_LOOP = 0x0209;
constexpr STATUS ERR_DB_LOCKED = 0x020A;
constexpr STATUS ERR_DB_WAL = 0x020B;
constexpr STATUS ERR_DB_HOT_JOURNAL = 0x020C;
constexpr STATUS ERR_NOTE_NOT_FOUND = 0x0210;
constexpr STATUS ERR_NOTE_DELETED = 0x0211;
constexpr STATUS ERR_BAD_NOTE = 0x0212;
constexpr STATUS ERR_BAD_HEADER_FIELD = 0x0214;
constexpr STATUS ERR_DUPLICATE_NOTE = 0x0215;
constexpr STATUS ERR_ITEM_NOT_FOUND = 0x0222;  // 546: no (more) such item
constexpr STATUS ERR_ITEM_TOO_LARGE = 0x0223;
constexpr STATUS ERR_BAD_VALUE = 0x0224;
constexpr STATUS ERR_BAD_ITEM_NAME = 0x0225;
constexpr STATUS ERR_TOO_MANY_ITEMS = 0x0226;
constexpr STATUS ERR_NO_MODIFIED_NOTES = 0x023C;  // 572
constexpr STATUS ERR_NOT_AVAILABLE = 0x0242;      // 578: no ACL / not recorded
constexpr STATUS ERR_NO_SUCH_OBJECT = 0x0250;
constexpr STATUS ERR_OBJECT_RANGE = 0x0251;
constexpr STATUS ERR_NOT_A_FILE_OBJECT = 0x0252;
constexpr STATUS ERR_EXTRACT_WRITE = 0x0253;
constexpr STATUS ERR_OBJECT_MISSING = 0x0254;
constexpr STATUS ERR_EXTRACT_TARGET = 0x0255;
// Package 3: servers.
constexpr STATUS ERR_UNKNOWN_SERVER = 0x0301;
constexpr STATUS ERR_SERVER_UNREACHABLE = 0x0302;
// Package 4: design, access control and formulas.
constexpr STATUS ERR_NO_SUCH_FORM = 0x0404;       // 1028: no design note of that name
constexpr STATUS ERR_NO_SUCH_PRIVILEGE = 0x0424;  // 1060
constexpr STATUS ERR_BAD_ACL = 0x0425;
constexpr STATUS ERR_FORMULA_SYNTAX = 0x0440;
constexpr STATUS ERR_FORMULA_UNEXPECTED_END = 0x0441;
constexpr STATUS ERR_FORMULA_UNTERMINATED_TEXT = 0x0442;
constexpr STATUS ERR_FORMULA_MISSING_PAREN = 0x0443;
constexpr STATUS ERR_FORMULA_UNKNOWN_FUNCTION = 0x0444;
constexpr STATUS ERR_FORMULA_ARGUMENTS = 0x0445;
constexpr STATUS ERR_FORMULA_TOO_COMPLEX = 0x0446;
constexpr STATUS ERR_FORMULA_BAD_NUMBER = 0x0447;
constexpr STATUS ERR_FORMULA_TOO_LONG = 0x0448;
constexpr STATUS ERR_FORMULA_NAME_TOO_LONG = 0x0449;
constexpr STATUS ERR_FORMULA_BAD_TIME = 0x044A;       // time-date constant that does not read as one
constexpr STATUS ERR_FORMULA_NAME_EXPECTED = 0x044B;  // exists() takes an item name
constexpr STATUS ERR_FORMULA_BAD_CODE = 0x0450;       // compiled bytes are malformed
constexpr STATUS ERR_FORMULA_TYPE = 0x0451;           // wrong kind of value at run time
constexpr STATUS ERR_FORMULA_DIVIDE_BY_ZERO = 0x0452;
constexpr STATUS ERR_FORMULA_RESULT_TOO_LARGE = 0x0453;

// Text of a status code (flags and bits 14-15 ignored), written into buffer
// with a terminator, cut to fit. Returns the length written, 0 when the code
// is unknown or the library is not initialised. `flags` is reserved (0).
std::uint16_t GetStatusText(std::uint16_t flags, STATUS code, char* buffer, std::size_t bufferSize);

// The same lookup without the library: the texts a program uses before
// InitClientLibrary succeeded (or without the library at all).
std::uint16_t LookupStatusTextStatic(STATUS code, char* buffer, std::size_t bufferSize);

// Every known code with its text, for documentation and tests.
struct StatusTextEntry {
    STATUS code;
    const char* text;
};
const StatusTextEntry* StatusTextTable(std::size_t* count);

}  // namespace corvel
