/*
 * Maps status codes to English messages through one static table. Each lookup searches the table
 * for StatusCode(code) and copies the text into the caller's buffer, cut to fit and terminated.
 * LookupStatusTextStatic works whether or not the library is initialised. GetStatusText returns an
 * empty string until the client library is initialised. StatusTextTable exposes the whole table
 * with its entry count.
 */
#include "corvel/status.h"

#include <algorithm>
#include <cstring>

#include "core/text_util.h"
#include "corvel/library.h"

namespace corvel {
namespace {

// Searched front to back on each lookup, and the message for a code is the text of its first
// matching entry. The texts are string literals, so the pointers handed out stay valid for the
// whole program.
constexpr StatusTextEntry kStatusTexts[] = {
    {ERR_MEMORY, "Insufficient memory"},
    {ERR_INVALID_HANDLE, "Invalid or freed handle"},
    {ERR_BUFFER_TOO_SMALL, "The buffer is too small for the result"},
    {ERR_BAD_ARGUMENT, "Invalid argument"},
    {ERR_NOT_INITIALIZED, "The Corvel client library has not been initialized"},
    {ERR_ALREADY_INITIALIZED, "The Corvel client library is already initialized"},
    {ERR_SETTINGS_FILE, "Cannot read the client settings file"},
    {ERR_PATH_TOO_LONG, "Path name is too long"},
    {ERR_PERMISSION_DENIED, "Permission denied"},
    {ERR_FILE_IO, "File read or write error"},
    {ERR_SETTINGS_NO_DIRECTORY, "The client settings give no data directory (key \"Directory\" in section [Corvel])"},
    {ERR_BAD_DURATION, "Invalid time interval"},
    {ERR_TIME_TEXT, "Unable to interpret time or date"},
    {ERR_TIME_RANGE, "Time or date is out of range"},
    {ERR_NUMBER_FORMAT, "Unable to format the number"},
    {ERR_BAD_NETWORK_PATH, "Invalid network path"},
    {ERR_BAD_TIME_FORMAT, "Invalid time format"},
    {ERR_NO_SUCH_TABLE, "No such conversion table"},
    {ERR_CANCELLED, "Operation stopped at your request"},
    {ERR_NO_SUCH_FILE, "File does not exist"},
    {ERR_NOT_A_STORE, "File is not a Corvel database"},
    {ERR_CORRUPT, "Database is damaged"},
    {ERR_DB_IO, "Database read error"},
    {ERR_FILE_EXISTS, "File already exists"},
    {ERR_NOT_A_DIRECTORY, "Path is not a directory"},
    {ERR_IS_DIRECTORY, "Path is a directory, not a database"},
    {ERR_NEWER_FORMAT, "Database was created by a newer release of Corvel"},
    {ERR_DIRECTORY_LOOP, "Directory leads back to a folder above it"},
    {ERR_DB_LOCKED, "Database is locked by another program"},
    {ERR_DB_WAL, "Database is in write-ahead log journal mode, which a read-only client cannot open"},
    {ERR_DB_HOT_JOURNAL, "Database has a leftover journal of an unfinished change"},
    {ERR_NOTE_NOT_FOUND, "Note not found"},
    {ERR_NOTE_DELETED, "Note has been deleted"},
    {ERR_BAD_NOTE, "Note data is damaged"},
    {ERR_BAD_HEADER_FIELD, "Unknown note header field"},
    {ERR_DUPLICATE_NOTE, "A note with this ID or UNID already exists"},
    {ERR_ITEM_NOT_FOUND, "Item not found"},
    {ERR_ITEM_TOO_LARGE, "Item value is too large"},
    {ERR_BAD_VALUE, "Item value is malformed"},
    {ERR_BAD_ITEM_NAME, "Invalid item name"},
    {ERR_TOO_MANY_ITEMS, "Note has too many items"},
    {ERR_NO_MODIFIED_NOTES, "No documents have been modified since the specified time"},
    {ERR_NOT_AVAILABLE, "This information is not recorded in the database"},
    {ERR_NO_SUCH_OBJECT, "Object not found"},
    {ERR_OBJECT_RANGE, "Read is beyond the end of the object"},
    {ERR_NOT_A_FILE_OBJECT, "Object is not a file attachment"},
    {ERR_EXTRACT_WRITE, "Unable to write the extracted file"},
    {ERR_OBJECT_MISSING, "The attachment's object is missing from the database"},
    {ERR_EXTRACT_TARGET, "The target is neither a file, a pipe nor a character device"},
    {ERR_UNKNOWN_SERVER, "Server is not known to this client"},
    {ERR_SERVER_UNREACHABLE, "Server's data directory cannot be reached"},
    {ERR_NO_SUCH_FORM, "Form or design note not found"},
    {ERR_NO_SUCH_PRIVILEGE, "No such privilege"},
    {ERR_BAD_ACL, "Access control list is damaged"},
    {ERR_FORMULA_SYNTAX, "Formula syntax error"},
    {ERR_FORMULA_UNEXPECTED_END, "Formula ends unexpectedly"},
    {ERR_FORMULA_UNTERMINATED_TEXT, "Text constant is not terminated"},
    {ERR_FORMULA_MISSING_PAREN, "Missing closing parenthesis or bracket"},
    {ERR_FORMULA_UNKNOWN_FUNCTION, "Unknown function"},
    {ERR_FORMULA_ARGUMENTS, "Wrong number of arguments"},
    {ERR_FORMULA_TOO_COMPLEX, "Formula is nested too deeply"},
    {ERR_FORMULA_BAD_NUMBER, "Invalid number constant"},
    {ERR_FORMULA_TOO_LONG, "Formula is too long"},
    {ERR_FORMULA_NAME_TOO_LONG, "Item name is too long"},
    {ERR_FORMULA_BAD_TIME, "Invalid time-date constant"},
    {ERR_FORMULA_NAME_EXPECTED, "An item name is expected here"},
    {ERR_FORMULA_BAD_CODE, "Compiled formula is damaged"},
    {ERR_FORMULA_TYPE, "Incorrect data type for operator or function"},
    {ERR_FORMULA_DIVIDE_BY_ZERO, "Division by zero"},
    {ERR_FORMULA_RESULT_TOO_LARGE, "Formula result is too large"},
};

}  // namespace

const StatusTextEntry* StatusTextTable(std::size_t* count) {
    // count is optional and a null pointer skips it; the returned pointer refers to the static
    // array and never dangles.
    if (count) *count = std::size(kStatusTexts);
    return kStatusTexts;
}

std::uint16_t LookupStatusTextStatic(STATUS code, char* buffer, std::size_t bufferSize) {
    // The search compares entries against StatusCode(code), not against the raw argument.
    code = StatusCode(code);
    for (const auto& e : kStatusTexts)
        if (e.code == code) return static_cast<std::uint16_t>(detail::CopyTerminated(e.text, buffer, bufferSize));
    // An unknown code yields an empty string and 0, the same result as a zero-sized buffer, so the
    // return value alone does not tell these cases apart.
    if (buffer && bufferSize) buffer[0] = '\0';
    return 0;
}

// The unnamed first parameter is not used.
std::uint16_t GetStatusText(std::uint16_t, STATUS code, char* buffer, std::size_t bufferSize) {
    // Before initialisation no message is given: the buffer receives an empty string and 0 is
    // returned.
    if (!IsClientLibraryInitialized()) {
        if (buffer && bufferSize) buffer[0] = '\0';
        return 0;
    }
    return LookupStatusTextStatic(code, buffer, bufferSize);
}

}  // namespace corvel
