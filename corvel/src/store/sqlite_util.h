// Thin RAII helpers over SQLite statements.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "corvel/status.h"
#include "corvel/types.h"

namespace corvel::detail {

// Status for a failed SQLite call.
inline STATUS StatusFromSqlite(int rc) {
    if (rc == SQLITE_READONLY_ROLLBACK) return ERR_DB_HOT_JOURNAL;
    switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return 0;
    case SQLITE_NOMEM: return ERR_MEMORY;
    case SQLITE_NOTADB: return ERR_NOT_A_STORE;
    case SQLITE_CORRUPT:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_ERROR: return ERR_CORRUPT;  // a missing table or column is a damaged store
    case SQLITE_CANTOPEN: return ERR_NO_SUCH_FILE;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ERR_DB_LOCKED;
    case SQLITE_PERM: return ERR_PERMISSION_DENIED;
    case SQLITE_CONSTRAINT: return ERR_DUPLICATE_NOTE;
    default: return ERR_DB_IO;
    }
}

class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, std::string_view sql) { Prepare(db, sql); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& o) noexcept : stmt_(o.stmt_), rc_(o.rc_) { o.stmt_ = nullptr; }

    int Prepare(sqlite3* db, std::string_view sql) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        rc_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
        return rc_;
    }
    bool ok() const { return stmt_ != nullptr && rc_ == SQLITE_OK; }
    int rc() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

    Statement& Bind(int i, std::int64_t v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Statement& Bind(int i, std::string_view s) {
        sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindBlob(int i, const void* p, std::size_t n) {
        sqlite3_bind_blob(stmt_, i, n ? p : "", static_cast<int>(n), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindNull(int i) {
        sqlite3_bind_null(stmt_, i);
        return *this;
    }
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(stmt_); }

    std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    bool IsInteger(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_INTEGER; }
    std::string Text(int col) const {
        const unsigned char* p = sqlite3_column_text(stmt_, col);
        return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, col)) : std::string();
    }
    const std::uint8_t* Blob(int col, std::size_t* size) const {
        const void* p = sqlite3_column_blob(stmt_, col);
        *size = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col));
        return static_cast<const std::uint8_t*>(p);
    }
    // Checked reads: false when the column holds another kind of value, or
    // an integer outside the range of what it is read into. SQLite converts
    // silently between kinds, so a damaged row would otherwise read as a
    // believable value.
    template <typename T>
    bool Integer(int col, T* out) const {
        if (!IsInteger(col) || !std::in_range<T>(Int(col))) return false;
        *out = static_cast<T>(Int(col));
        return true;
    }
    // 0 or 1.
    bool Flag(int col, bool* out) const {
        std::uint8_t value = 0;
        if (!Integer(col, &value) || value > 1) return false;
        *out = value != 0;
        return true;
    }
    bool CheckedText(int col, std::string* out) const {
        if (sqlite3_column_type(stmt_, col) != SQLITE_TEXT) return false;
        *out = Text(col);
        return true;
    }
    bool CheckedBlob(int col, const std::uint8_t** bytes, std::size_t* size) const {
        if (sqlite3_column_type(stmt_, col) != SQLITE_BLOB) return false;
        *bytes = Blob(col, size);
        return true;
    }
    // A fixed-size blob column (time-date, UNID...); false when it has another
    // kind or size.
    template <typename T>
    bool Fixed(int col, T* out) const {
        std::size_t n = 0;
        const std::uint8_t* p = nullptr;
        if (!CheckedBlob(col, &p, &n) || n != sizeof(T) || !p) return false;
        std::memcpy(out, p, sizeof(T));
        return true;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_MISUSE;
};

// Prepared statements kept for the life of a connection, so that calls made
// once per note do not parse their SQL again each time. A statement still in
// use (a nested call) is lent as a fresh one instead.
class StatementCache {
public:
    class Lease {
    public:
        Lease(Statement* cached, bool* inUse, std::unique_ptr<Statement> own)
            : cached_(cached), inUse_(inUse), own_(std::move(own)) {}
        Lease(Lease&& o) noexcept : cached_(o.cached_), inUse_(o.inUse_), own_(std::move(o.own_)) {
            o.cached_ = nullptr;
            o.inUse_ = nullptr;
        }
        ~Lease() {
            if (cached_) cached_->Reset();
            if (inUse_) *inUse_ = false;
        }
        Statement& operator*() const { return own_ ? *own_ : *cached_; }
        Statement* operator->() const { return &**this; }

    private:
        Statement* cached_;
        bool* inUse_;
        std::unique_ptr<Statement> own_;
    };

    Lease Get(sqlite3* db, const std::string& sql) {
        std::unique_ptr<Entry>& entry = entries_[sql];
        if (!entry) {
            entry = std::make_unique<Entry>();
            entry->statement.Prepare(db, sql);
        }
        if (entry->inUse || !entry->statement.ok())
            return Lease(nullptr, nullptr, std::make_unique<Statement>(db, sql));
        entry->inUse = true;
        return Lease(&entry->statement, &entry->inUse, nullptr);
    }
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        Statement statement;
        bool inUse = false;
    };
    std::unordered_map<std::string, std::unique_ptr<Entry>> entries_;
};

inline int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

}  // namespace corvel::detail
