/*
 * Describes every table and index of a store file, and uses that one list both to build a new
 * store and to check one that is being opened. CreateSchema stamps the application id and the
 * format version, then runs each table's DDL and then the indexes, and it stops at the first
 * SQLite error. CheckSchema reads the two stamps back, then prepares a zero-row select of each
 * table's column list, so a missing table or column fails the check. OpenStoreFile calls
 * CheckSchema before it reads the store row.
 */
#include "store/schema.h"

#include <string>

#include "corvel/status.h"
#include "store/sqlite_util.h"

namespace corvel::detail {
namespace {

// The columns text must name every column that readers select, because CheckSchema probes exactly
// that list. For store it is the same list as kStoreColumns, and for notes it is a superset of
// kNoteColumns.
struct TableDef {
    const char* name;
    const char* columns;  // the column list the engine selects
    const char* ddl;
};

// Times are 8-byte time-date blobs; *_ticks columns repeat the instant as an
// integer so that range queries can use an index.
constexpr TableDef kTables[] = {
    {"store",
     "title, categories, template_name, inherited_template, db_class, options, database_id, replica_id, "
     "replica_flags, cutoff_interval, cutoff, major_version, minor_version, data_modified, nondata_modified, "
     "quota_warning_kb, quota_limit_kb, max_password_access, logged, log_id, db_instance_id, log_extent, "
     "server_build",
     "CREATE TABLE store ("
     " id INTEGER PRIMARY KEY CHECK (id = 1),"
     " title TEXT NOT NULL, categories TEXT NOT NULL, template_name TEXT NOT NULL,"
     " inherited_template TEXT NOT NULL, db_class INTEGER NOT NULL, options INTEGER,"
     " database_id BLOB NOT NULL, replica_id BLOB NOT NULL, replica_flags INTEGER NOT NULL,"
     " cutoff_interval INTEGER NOT NULL, cutoff BLOB NOT NULL, major_version INTEGER NOT NULL,"
     " minor_version INTEGER NOT NULL, data_modified BLOB NOT NULL, nondata_modified BLOB NOT NULL,"
     " quota_warning_kb INTEGER NOT NULL, quota_limit_kb INTEGER NOT NULL,"
     " max_password_access INTEGER NOT NULL, logged INTEGER NOT NULL, log_id BLOB NOT NULL,"
     " db_instance_id BLOB NOT NULL, log_extent INTEGER NOT NULL, server_build INTEGER NOT NULL)"},
    {"notes",
     "note_id, note_class, is_stub, unid, sequence, sequence_time, modified, modified_ticks, accessed, "
     "added_to_file, header_flags, privileges, parent_id, is_signed, is_sealed",
     "CREATE TABLE notes ("
     " note_id INTEGER PRIMARY KEY, note_class INTEGER NOT NULL, is_stub INTEGER NOT NULL,"
     " unid BLOB NOT NULL UNIQUE, sequence INTEGER NOT NULL, sequence_time BLOB NOT NULL,"
     " modified BLOB NOT NULL, modified_ticks INTEGER NOT NULL, accessed BLOB NOT NULL,"
     " added_to_file BLOB NOT NULL, header_flags INTEGER NOT NULL, privileges INTEGER NOT NULL,"
     " parent_id INTEGER NOT NULL, is_signed INTEGER NOT NULL, is_sealed INTEGER NOT NULL)"},
    {"items", "note_id, position, name, flags, value, modified",
     "CREATE TABLE items ("
     " note_id INTEGER NOT NULL, position INTEGER NOT NULL, name TEXT NOT NULL,"
     " flags INTEGER NOT NULL, value BLOB NOT NULL, modified BLOB,"
     " PRIMARY KEY (note_id, position)) WITHOUT ROWID"},
    {"objects", "object_id, object_type, class, privileges, data",
     "CREATE TABLE objects ("
     " object_id INTEGER PRIMARY KEY, object_type INTEGER NOT NULL, class INTEGER NOT NULL,"
     " privileges INTEGER NOT NULL, data BLOB NOT NULL)"},
    {"acl", "flags, admin_server",
     "CREATE TABLE acl (id INTEGER PRIMARY KEY CHECK (id = 1), flags INTEGER NOT NULL,"
     " admin_server TEXT NOT NULL)"},
    {"acl_entries", "position, name, access_level, privileges, flags",
     "CREATE TABLE acl_entries (position INTEGER PRIMARY KEY, name TEXT NOT NULL,"
     " access_level INTEGER NOT NULL, privileges BLOB NOT NULL, flags INTEGER NOT NULL)"},
    {"acl_privileges", "number, name", "CREATE TABLE acl_privileges (number INTEGER PRIMARY KEY, name TEXT NOT NULL)"},
    {"acl_history", "position, text", "CREATE TABLE acl_history (position INTEGER PRIMARY KEY, text TEXT NOT NULL)"},
    {"replication_history", "position, replication_time, access_level, access_flags, direction, server_file",
     "CREATE TABLE replication_history (position INTEGER PRIMARY KEY, replication_time BLOB NOT NULL,"
     " access_level INTEGER NOT NULL, access_flags INTEGER NOT NULL, direction INTEGER NOT NULL,"
     " server_file TEXT NOT NULL)"},
    {"item_defs", "position, type, name",
     "CREATE TABLE item_defs (position INTEGER PRIMARY KEY, type INTEGER NOT NULL, name TEXT NOT NULL)"},
    {"profiles", "note_id, profile_name, user_name",
     "CREATE TABLE profiles (note_id INTEGER PRIMARY KEY, profile_name TEXT NOT NULL,"
     " user_name TEXT NOT NULL)"},
};

// These run only after every table exists, because both of them index the notes table.
constexpr const char* kIndexes[] = {
    "CREATE INDEX notes_by_modification ON notes (modified_ticks)",
    "CREATE INDEX notes_by_parent ON notes (parent_id)",
};

}  // namespace

STATUS CreateSchema(sqlite3* db) {
    // application_id and user_version are header fields that SQLite keeps in the file, so
    // CheckSchema can read them without touching any table.
    std::string pragmas = "PRAGMA application_id = " + std::to_string(kStoreApplicationId) +
                          "; PRAGMA user_version = " + std::to_string(kStoreFormatVersion) + ";";
    if (int rc = Exec(db, pragmas.c_str()); rc != SQLITE_OK) return StatusFromSqlite(rc);
    // The DDL runs in kTables order. A CREATE TABLE for a table that already exists fails, and
    // that ends the call with its status.
    for (const auto& t : kTables)
        if (int rc = Exec(db, t.ddl); rc != SQLITE_OK) return StatusFromSqlite(rc);
    for (const char* ddl : kIndexes)
        if (int rc = Exec(db, ddl); rc != SQLITE_OK) return StatusFromSqlite(rc);
    return 0;
}

STATUS CheckSchema(sqlite3* db) {
    Statement app(db, "PRAGMA application_id");
    if (!app.ok()) return StatusFromSqlite(app.rc());
    int rc = app.Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? ERR_NOT_A_STORE : StatusFromSqlite(rc);
    // Any other id means a foreign file. This includes 0, which is what a plain SQLite file that
    // was never stamped reports.
    if (app.Int(0) != kStoreApplicationId) return ERR_NOT_A_STORE;
    Statement version(db, "PRAGMA user_version");
    if (!version.ok() || version.Step() != SQLITE_ROW) return ERR_CORRUPT;
    // Newer formats are refused before the table probe, because their tables may differ from
    // kTables.
    if (version.Int(0) > kStoreFormatVersion) return ERR_NEWER_FORMAT;
    // The application id has already matched by this point, so a version below 1 counts as damage
    // rather than as a foreign file.
    if (version.Int(0) < 1) return ERR_CORRUPT;
    // Preparing a select of every column finds a missing table or column.
    for (const auto& t : kTables) {
        // The statement is only prepared, never stepped. Preparing it resolves every table and
        // column name without reading any row; for example, acl gives "SELECT flags, admin_server
        // FROM acl LIMIT 0".
        Statement probe(db, std::string("SELECT ") + t.columns + " FROM " + t.name + " LIMIT 0");
        // Any failure to prepare is reported as ERR_CORRUPT, whatever the SQLite error was.
        if (!probe.ok()) return ERR_CORRUPT;
    }
    return 0;
}

}  // namespace corvel::detail
