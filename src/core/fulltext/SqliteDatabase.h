#pragma once
// A thin owner of one SQLite connection and its prepared statements, so the index code
// reads as SQL with bound values and never as C calls. Every value of the user's goes in
// through Bind: no text is ever spliced into a statement.
//
// A connection and its statements belong to one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/platform/Error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vlm {

// What SQLite said, sorted for the callers that branch on it: Damaged for a file that is
// not a database or whose pages are broken, Busy for a lock held too long, ReadFailed for
// the rest (WriteFailed where a change failed). The message carries SQLite's own words.
Error SqliteError(sqlite3* db, int code, std::string_view doing);

class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : m_db(db), m_statement(statement) {}
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    ~SqliteStatement();

    // Parameters count from 1, as in SQL's ?1. Texts are copied by SQLite.
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& BindBlob(int index, std::string_view bytes);
    // Runs one step: true with a row to read, false when done; the error otherwise.
    Result<bool> Step();
    // Steps to the end (a statement that returns no rows).
    Result<void> Run();
    // Makes the statement ready for new values.
    void Reset();

    std::int64_t Integer(int column) const;
    std::string Text(int column) const;
    std::string_view TextView(int column) const; // valid until the next Step or Reset
    std::string_view BlobView(int column) const; // valid until the next Step or Reset
    double Real(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};

class SqliteDatabase {
public:
    enum class Access { ReadOnly, ReadWrite };

    // Opens (ReadWrite: creating) the database at `path`; ":memory:" for one in memory.
    static Result<std::unique_ptr<SqliteDatabase>> Open(const std::string& path, Access access);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs statements that take no values and return no rows.
    Result<void> Execute(std::string_view sql);
    Result<SqliteStatement> Prepare(std::string_view sql);
    // The one integer a query gives (its first column of its first row); `fallback` when
    // it gives no row.
    Result<std::int64_t> QueryInteger(std::string_view sql, std::int64_t fallback = 0);
    std::int64_t LastInsertRowId() const;
    // Rows changed by this connection since it opened.
    std::int64_t TotalChanges() const;
    sqlite3* Handle() const { return m_db; }

private:
    explicit SqliteDatabase(sqlite3* db) : m_db(db) {}
    sqlite3* m_db;
};

// A transaction that is rolled back unless Commit() succeeds first.
class SqliteTransaction {
public:
    // BEGIN IMMEDIATE: the write lock is taken at once, so a second writer waits (the
    // connection's busy time-out) rather than failing half-way.
    static Result<SqliteTransaction> Begin(SqliteDatabase& db);
    SqliteTransaction(SqliteTransaction&& other) noexcept
        : m_db(std::exchange(other.m_db, nullptr)) {}
    SqliteTransaction& operator=(SqliteTransaction&&) = delete;
    ~SqliteTransaction();
    Result<void> Commit();

private:
    explicit SqliteTransaction(SqliteDatabase* db) : m_db(db) {}
    SqliteDatabase* m_db;
};

} // namespace vlm
