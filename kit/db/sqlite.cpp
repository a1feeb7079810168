/*
 * Wraps SQLite handles in objects that release them and turns failing result codes into
 * SqliteError. A database is opened first, then prepares statements, which are bound, stepped and
 * read row by row. Each statement carries its own API pointer and file name, so it does not need
 * the database object after prepare(). Misuse, such as reading without a row, is caught before
 * SQLite is called and raised with code 0.
 */
#include "kit/db/sqlite.h"

#include <utility>

namespace kit {
namespace {

int openFlags(SqliteOpenMode mode)
{
    switch (mode) {
    case SqliteOpenMode::ReadOnly:
        return SQLITE_OPEN_READONLY;
    case SqliteOpenMode::ReadWrite:
        return SQLITE_OPEN_READWRITE;
    // Create leaves the switch for the return below, which also gives every path through the
    // function a value.
    case SqliteOpenMode::Create:
        break;
    }
    return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
}

// SQLite reads a null pointer as NULL; an empty text or blob must stay empty.
const char *nonNull(const void *p)
{
    return p ? static_cast<const char *>(p) : "";
}

} // namespace

SqliteError::SqliteError(const std::string &fileName, const std::string &message, int code)
    : std::runtime_error(fileName + ": " + message)
    , fileName_(fileName)
    , code_(code)
{
}

// ---- SqliteStatement

SqliteStatement::SqliteStatement(const SqliteApi *api, sqlite3_stmt *stmt, std::string fileName)
    : api_(api)
    , stmt_(stmt)
    , fileName_(std::move(fileName))
{
}

SqliteStatement::~SqliteStatement()
{
    if (stmt_)
        api_->sqlite3_finalize(stmt_);
}

// The source is left with a null handle: its destructor releases nothing, and using it raises "no
// statement prepared". A current row moves along with the handle.
SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : api_(other.api_)
    , stmt_(std::exchange(other.stmt_, nullptr))
    , fileName_(std::move(other.fileName_))
    , hasRow_(std::exchange(other.hasRow_, false))
{
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    if (this != &other) {
        // The old handle is finalized through the old api_ before that pointer is replaced,
        // because the two statements may come from different loads of the library.
        if (stmt_)
            api_->sqlite3_finalize(stmt_);
        api_ = other.api_;
        stmt_ = std::exchange(other.stmt_, nullptr);
        fileName_ = std::move(other.fileName_);
        hasRow_ = std::exchange(other.hasRow_, false);
    }
    return *this;
}

void SqliteStatement::fail(const std::string &message) const
{
    throw SqliteError(fileName_, message, 0);
}

void SqliteStatement::checkPrepared() const
{
    if (!stmt_)
        fail("no statement prepared");
}

// Result codes other than SQLITE_OK are raised with the connection's own message, reached through
// the statement. That needs a live stmt_, so callers run checkPrepared() first.
void SqliteStatement::check(int rc) const
{
    if (rc == SQLITE_OK)
        return;
    sqlite3 *db = api_->sqlite3_db_handle(stmt_);
    throw SqliteError(fileName_, api_->sqlite3_errmsg(db), api_->sqlite3_extended_errcode(db));
}

int SqliteStatement::parameterIndex(const std::string &name) const
{
    checkPrepared();
    // SQLite numbers parameters from 1, so 0 can only mean that the name was not found.
    const int i = api_->sqlite3_bind_parameter_index(stmt_, name.c_str());
    if (i == 0)
        fail("no parameter named " + name);
    return i;
}

void SqliteStatement::bindNull(int index)
{
    checkPrepared();
    check(api_->sqlite3_bind_null(stmt_, index));
}

void SqliteStatement::bindInt64(int index, std::int64_t value)
{
    checkPrepared();
    check(api_->sqlite3_bind_int64(stmt_, index, value));
}

void SqliteStatement::bindDouble(int index, double value)
{
    checkPrepared();
    check(api_->sqlite3_bind_double(stmt_, index, value));
}

void SqliteStatement::bindText(int index, std::string_view value)
{
    checkPrepared();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's buffer may go
    // away before step(). The length is passed along, so the view needs no terminating zero.
    check(api_->sqlite3_bind_text64(stmt_, index, nonNull(value.data()), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void SqliteStatement::bindBlob(int index, std::span<const std::uint8_t> value)
{
    checkPrepared();
    check(api_->sqlite3_bind_blob64(stmt_, index, nonNull(value.data()), value.size(), SQLITE_TRANSIENT));
}

bool SqliteStatement::step()
{
    checkPrepared();
    // Cleared before the step, so that after the last row or a failure the column functions raise
    // instead of reading a row that is gone.
    hasRow_ = false;
    const int rc = api_->sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return hasRow_ = true;
    if (rc == SQLITE_DONE)
        return false;
    // Code and message are taken before the reset below, and the message is copied into a string,
    // because its text belongs to the connection and later calls may overwrite it.
    sqlite3 *db = api_->sqlite3_db_handle(stmt_);
    const int code = api_->sqlite3_extended_errcode(db);
    const std::string message = api_->sqlite3_errmsg(db);
    // The statement is left ready to run again.
    api_->sqlite3_reset(stmt_);
    throw SqliteError(fileName_, message, code);
}

void SqliteStatement::reset()
{
    checkPrepared();
    hasRow_ = false;
    // A failure of the last step is reported again by reset; it was raised
    // by step() already.
    api_->sqlite3_reset(stmt_);
}

void SqliteStatement::clearBindings()
{
    checkPrepared();
    check(api_->sqlite3_clear_bindings(stmt_));
}

int SqliteStatement::columnCount() const
{
    checkPrepared();
    return api_->sqlite3_column_count(stmt_);
}

std::string SqliteStatement::columnName(int column) const
{
    // Unlike the column readers this needs no current row, only a prepared statement, so names can
    // be read before the first step(). columnCount() makes that check, except for a negative
    // index, which raises at once.
    if (column < 0 || column >= columnCount())
        fail("column index " + std::to_string(column) + " out of range");
    const char *n = api_->sqlite3_column_name(stmt_, column);
    return n ? n : "";
}

void SqliteStatement::checkColumn(int column) const
{
    // True only between a step() that returned true and the next step() or reset().
    if (!hasRow_)
        fail("no row to read");
    if (column < 0 || column >= api_->sqlite3_column_count(stmt_))
        fail("column index " + std::to_string(column) + " out of range");
}

SqliteType SqliteStatement::columnType(int column) const
{
    checkColumn(column);
    // A plain cast is enough because the SqliteType values are defined as SQLite's own type
    // constants.
    return static_cast<SqliteType>(api_->sqlite3_column_type(stmt_, column));
}

std::int64_t SqliteStatement::columnInt64(int column) const
{
    checkColumn(column);
    return api_->sqlite3_column_int64(stmt_, column);
}

double SqliteStatement::columnDouble(int column) const
{
    checkColumn(column);
    return api_->sqlite3_column_double(stmt_, column);
}

std::string SqliteStatement::columnText(int column) const
{
    checkColumn(column);
    // The text is asked for before its size: this call may convert the value to UTF-8, and the
    // byte count must be that of the converted text. A number 12.5 is thus read as "12.5" with 4
    // bytes. Using the count also keeps zero bytes inside the text.
    const auto *p = reinterpret_cast<const char *>(api_->sqlite3_column_text(stmt_, column));
    const int n = api_->sqlite3_column_bytes(stmt_, column);
    return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

std::vector<std::uint8_t> SqliteStatement::columnBlob(int column) const
{
    checkColumn(column);
    // SQLite gives a null pointer for an empty blob as well as for NULL, so both come back as an
    // empty vector; isNull() tells them apart.
    const auto *p = static_cast<const std::uint8_t *>(api_->sqlite3_column_blob(stmt_, column));
    const int n = api_->sqlite3_column_bytes(stmt_, column);
    return p ? std::vector<std::uint8_t>(p, p + n) : std::vector<std::uint8_t>();
}

// ---- SqliteDatabase

SqliteDatabase::~SqliteDatabase()
{
    close();
}

SqliteDatabase::SqliteDatabase(SqliteDatabase &&other) noexcept
    : api_(other.api_)
    , db_(std::exchange(other.db_, nullptr))
    , fileName_(std::move(other.fileName_))
{
}

SqliteDatabase &SqliteDatabase::operator=(SqliteDatabase &&other) noexcept
{
    if (this != &other) {
        close();
        api_ = other.api_;
        db_ = std::exchange(other.db_, nullptr);
        fileName_ = std::move(other.fileName_);
    }
    return *this;
}

void SqliteDatabase::open(const std::string &fileName, SqliteOpenMode mode)
{
    // The former file is closed before the new one is tried, so a failed open leaves the object
    // closed. The handle is stored only after success.
    close();
    const SqliteApi &api = sqliteapi();
    sqlite3 *db = nullptr;
    const int rc = api.sqlite3_open_v2(fileName.c_str(), &db, openFlags(mode), nullptr);
    if (rc != SQLITE_OK) {
        // A handle comes back even on failure (unless memory ran out); it
        // holds the message and must still be closed.
        const std::string message = db ? api.sqlite3_errmsg(db) : api.sqlite3_errstr(rc);
        const int code = db ? api.sqlite3_extended_errcode(db) : rc;
        api.sqlite3_close_v2(db);
        throw SqliteError(fileName, message, code);
    }
    api_ = &api;
    db_ = db;
    fileName_ = fileName;
}

void SqliteDatabase::close()
{
    if (db_) {
        // close_v2 never fails for a valid handle: with statements still
        // alive it defers the release until the last one is finalized.
        api_->sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void SqliteDatabase::checkOpen() const
{
    if (!db_)
        throw SqliteError(fileName_, "database is not open", 0);
}

void SqliteDatabase::fail() const
{
    throw SqliteError(fileName_, api_->sqlite3_errmsg(db_), api_->sqlite3_extended_errcode(db_));
}

void SqliteDatabase::execute(const std::string &sql)
{
    checkOpen();
    char *error = nullptr;
    const int rc = api_->sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // The message is copied before its buffer is freed. When SQLite set none, the connection's
        // message is used, and sqlite3_free() accepts the null pointer.
        const std::string message = error ? error : api_->sqlite3_errmsg(db_);
        api_->sqlite3_free(error);
        throw SqliteError(fileName_, message, api_->sqlite3_extended_errcode(db_));
    }
}

SqliteStatement SqliteDatabase::prepare(const std::string &sql)
{
    checkOpen();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    const int size = static_cast<int>(sql.size()) + 1; // the terminating zero included
    if (api_->sqlite3_prepare_v2(db_, sql.c_str(), size, &stmt, &tail) != SQLITE_OK)
        fail();
    // The wrapper takes the handle at once, so it is finalized when one of the checks below
    // raises.
    SqliteStatement st(api_, stmt, fileName_);
    // Empty text or a mere comment compiles without an error but yields no statement.
    if (!stmt)
        throw SqliteError(fileName_, "no SQL statement in \"" + sql + "\"", 0);
    // A second statement would silently never run.
    sqlite3_stmt *more = nullptr;
    // The rest is compiled to see whether it holds anything. For "SELECT 1; SELECT 2" size is 19
    // and used is 9, which leaves 10 bytes: the second statement with its leading blank and the
    // zero. Blanks and comments give a null handle and pass. A syntax error in the rest raises
    // too.
    const std::size_t used = static_cast<std::size_t>(tail - sql.c_str());
    if (api_->sqlite3_prepare_v2(db_, tail, size - static_cast<int>(used), &more, nullptr) != SQLITE_OK)
        fail();
    if (more) {
        api_->sqlite3_finalize(more);
        throw SqliteError(fileName_, "more than one SQL statement in \"" + sql + "\"", 0);
    }
    return st;
}

void SqliteDatabase::setBusyTimeout(int milliseconds)
{
    checkOpen();
    const int rc = api_->sqlite3_busy_timeout(db_, milliseconds);
    if (rc != SQLITE_OK)
        fail();
}

std::int64_t SqliteDatabase::lastInsertRowId() const
{
    checkOpen();
    return api_->sqlite3_last_insert_rowid(db_);
}

int SqliteDatabase::changes() const
{
    checkOpen();
    return api_->sqlite3_changes(db_);
}

bool SqliteDatabase::inTransaction() const
{
    checkOpen();
    // SQLite turns autocommit off while a transaction is open, so 0 means inside one.
    return api_->sqlite3_get_autocommit(db_) == 0;
}

// ---- SqliteTransaction

SqliteTransaction::SqliteTransaction(SqliteDatabase &db)
    : db_(db)
{
    // If this raises, for instance because the lock was not obtained, the object was never
    // constructed and its destructor does not run.
    db_.execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction()
{
    // SQLite ends a transaction by itself after some errors (a full disk, an
    // interrupt); then there is nothing left to roll back. A failing rollback
    // cannot be raised from a destructor; SQLite then keeps the journal and
    // rolls back when the file is next opened.
    if (!done_ && db_.db_ && db_.api_->sqlite3_get_autocommit(db_.db_) == 0)
        db_.api_->sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit()
{
    db_.execute("COMMIT");
    // Reached only when COMMIT succeeded. After a failed one the destructor still rolls back if
    // the transaction is open.
    done_ = true;
}

} // namespace kit
