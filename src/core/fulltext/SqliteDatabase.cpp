/*
 * Ties SQLite connections, prepared statements and transactions to objects that release them, and
 * turns failure codes into Error values through SqliteError. A connection comes from Open and
 * statements from Prepare; values are bound, Step moves to a row, the column readers take it
 * apart, and Reset prepares for the next values. A statement keeps the connection's pointer to
 * fetch messages from it. A transaction only sends BEGIN, COMMIT and ROLLBACK through Execute, so
 * it covers whatever runs on that connection in between.
 */
#include "core/fulltext/SqliteDatabase.h"

#include <sqlite3.h>

#include <utility>

namespace vlm {

Error SqliteError(sqlite3* db, int code, std::string_view doing) {
    // Extended codes keep the primary code in their low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff is 10, SQLITE_IOERR.
    const int primary = code & 0xff;
    ErrorCode kind = ErrorCode::ReadFailed;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        kind = ErrorCode::Damaged;
    else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        kind = ErrorCode::Busy;
    else if (primary == SQLITE_FULL || primary == SQLITE_READONLY || primary == SQLITE_IOERR ||
             primary == SQLITE_CANTOPEN)
        kind = ErrorCode::WriteFailed;
    std::string message(doing);
    message += ": ";
    // The connection's message belongs to its latest failure, so it is used only when that has the
    // same code. Otherwise, or without a connection, the code's general text stands in.
    message += db && sqlite3_errcode(db) == code ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return Error{kind, std::move(message)};
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_db(other.m_db), m_statement(std::exchange(other.m_statement, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    // Swapping hands the old statement to `other`, whose destructor finalizes it.
    std::swap(m_db, other.m_db);
    std::swap(m_statement, other.m_statement);
    return *this;
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_statement);
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(m_statement, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, std::string_view bytes) {
    sqlite3_bind_blob64(m_statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    return *this;
}

Result<bool> SqliteStatement::Step() {
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    return std::unexpected(SqliteError(m_db, code, "the text index"));
}

Result<void> SqliteStatement::Run() {
    // Rows, if there are some, are stepped past unread. The Reset afterwards lets the same
    // statement be bound and run again.
    for (;;) {
        auto row = Step();
        if (!row) return std::unexpected(row.error());
        if (!*row) break;
    }
    Reset();
    return {};
}

void SqliteStatement::Reset() {
    // The result is ignored because sqlite3_reset repeats the error of the last step, which Step
    // has already returned. Resetting alone would keep the old values bound, so they are cleared
    // separately.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

std::int64_t SqliteStatement::Integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

std::string SqliteStatement::Text(int column) const {
    return std::string(TextView(column));
}

std::string_view SqliteStatement::TextView(int column) const {
    // The text is fetched before its size: this call may convert the value to UTF-8, and
    // sqlite3_column_bytes then measures the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!text) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column))};
}

std::string_view SqliteStatement::BlobView(int column) const {
    const void* bytes = sqlite3_column_blob(m_statement, column);
    // SQLite gives null for a NULL and for a blob of no bytes, so both come out as an empty view;
    // IsNull tells them apart.
    if (!bytes) return {};
    return {static_cast<const char*>(bytes),
            static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column))};
}

double SqliteStatement::Real(int column) const {
    return sqlite3_column_double(m_statement, column);
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

Result<std::unique_ptr<SqliteDatabase>> SqliteDatabase::Open(const std::string& path,
                                                             Access access) {
    sqlite3* db = nullptr;
    // NOMUTEX leaves out SQLite's own lock on the connection, which is why callers must keep it to
    // one thread at a time.
    const int flags = (access == Access::ReadOnly ? SQLITE_OPEN_READONLY
                                                  : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        // The message is read before the close, since it lives in the handle. SQLite usually gives
        // a handle even when opening fails, and it has to be closed.
        Error error = SqliteError(db, code, "cannot open the text index " + path);
        sqlite3_close(db);
        return std::unexpected(std::move(error));
    }
    sqlite3_extended_result_codes(db, 1);
    // Another process (the tool beside the window) may be writing: wait for it a while.
    sqlite3_busy_timeout(db, 10000);
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db));
}

SqliteDatabase::~SqliteDatabase() {
    // Unlike sqlite3_close, the v2 form accepts statements that are still open and frees the
    // connection once the last of them is finalized.
    sqlite3_close_v2(m_db);
}

Result<void> SqliteDatabase::Execute(std::string_view sql) {
    // sqlite3_exec reads up to a zero byte, which a view need not have, hence the copy. Prepare
    // passes the length instead.
    const std::string text(sql);
    const int code = sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return std::unexpected(SqliteError(m_db, code, "the text index"));
    return {};
}

Result<SqliteStatement> SqliteDatabase::Prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v3(m_db, sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK) return std::unexpected(SqliteError(m_db, code, "the text index"));
    return SqliteStatement(m_db, statement);
}

Result<std::int64_t> SqliteDatabase::QueryInteger(std::string_view sql, std::int64_t fallback) {
    auto statement = Prepare(sql);
    if (!statement) return std::unexpected(statement.error());
    auto row = statement->Step();
    if (!row) return std::unexpected(row.error());
    // `fallback` stands for a missing row only; a row holding NULL, such as max() over an empty
    // table, reads as 0.
    return *row ? statement->Integer(0) : fallback;
}

std::int64_t SqliteDatabase::LastInsertRowId() const {
    return sqlite3_last_insert_rowid(m_db);
}

std::int64_t SqliteDatabase::TotalChanges() const {
    return sqlite3_total_changes64(m_db);
}

Result<SqliteTransaction> SqliteTransaction::Begin(SqliteDatabase& db) {
    if (auto begun = db.Execute("BEGIN IMMEDIATE"); !begun) return std::unexpected(begun.error());
    return SqliteTransaction(&db);
}

SqliteTransaction::~SqliteTransaction() {
    if (m_db) (void)m_db->Execute("ROLLBACK"); // nothing to report from a destructor
}

Result<void> SqliteTransaction::Commit() {
    // Cleared first, so the destructor does not roll back after a commit. This also means a
    // transaction takes one Commit.
    SqliteDatabase* db = std::exchange(m_db, nullptr);
    // A failed COMMIT, for instance on a busy database, can leave the transaction open; the
    // rollback ends it so that the connection can begin another.
    if (auto done = db->Execute("COMMIT"); !done) {
        (void)db->Execute("ROLLBACK");
        return done;
    }
    return {};
}

} // namespace vlm
