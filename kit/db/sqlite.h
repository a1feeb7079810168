#pragma once
// A thin RAII wrapper over the run-time loaded SQLite 3 API: a database file,
// its prepared statements and a transaction guard. Every failure raises
// SqliteError carrying SQLite's message and the database file's name.
#include "kit/db/sqliteapi.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class SqliteError : public std::runtime_error {
public:
    // The text reads "<file name>: <message>".
    SqliteError(const std::string &fileName, const std::string &message, int code);
    const std::string &fileName() const { return fileName_; }
    // SQLite's extended result code; 0 for misuse detected by the wrapper.
    int code() const { return code_; }

private:
    std::string fileName_;
    int code_;
};

enum class SqliteOpenMode {
    ReadOnly,  // the file must exist; nothing can be written
    ReadWrite, // the file must exist
    Create,    // read and write, creating the file when it is missing
};

enum class SqliteType {
    Integer = SQLITE_INTEGER,
    Float = SQLITE_FLOAT,
    Text = SQLITE_TEXT,
    Blob = SQLITE_BLOB,
    Null = SQLITE_NULL,
};

// One prepared statement. Parameters are numbered from 1 (as in the SQL
// "?1", or in order of appearance) or named with their prefix as written in
// the SQL (":id", "@id", "$id"); columns are numbered from 0.
class SqliteStatement {
public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool isValid() const { return stmt_ != nullptr; }

    void bindNull(int index);
    void bindInt64(int index, std::int64_t value);
    void bindDouble(int index, double value);
    void bindText(int index, std::string_view value);
    void bindBlob(int index, std::span<const std::uint8_t> value);

    void bindNull(const std::string &name) { bindNull(parameterIndex(name)); }
    void bindInt64(const std::string &name, std::int64_t value) { bindInt64(parameterIndex(name), value); }
    void bindDouble(const std::string &name, double value) { bindDouble(parameterIndex(name), value); }
    void bindText(const std::string &name, std::string_view value) { bindText(parameterIndex(name), value); }
    void bindBlob(const std::string &name, std::span<const std::uint8_t> value)
    {
        bindBlob(parameterIndex(name), value);
    }
    // The index of a named parameter; raises when the statement has none of that
    // name.
    int parameterIndex(const std::string &name) const;

    // Runs the statement up to its next row: true when a row is ready for
    // the column functions, false when the statement has finished.
    bool step();
    // Makes the statement ready to run again; the bound values stay.
    void reset();
    // Sets every parameter back to NULL.
    void clearBindings();

    int columnCount() const;
    std::string columnName(int column) const;
    // The columns of the current row (after step() returned true).
    SqliteType columnType(int column) const;
    bool isNull(int column) const { return columnType(column) == SqliteType::Null; }
    std::int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    std::string columnText(int column) const; // UTF-8; NULL gives ""
    std::vector<std::uint8_t> columnBlob(int column) const;

private:
    friend class SqliteDatabase;
    SqliteStatement(const SqliteApi *api, sqlite3_stmt *stmt, std::string fileName);
    void checkPrepared() const;
    void check(int rc) const;
    void checkColumn(int column) const;
    [[noreturn]] void fail(const std::string &message) const;

    const SqliteApi *api_ = nullptr;
    sqlite3_stmt *stmt_ = nullptr;
    std::string fileName_;
    bool hasRow_ = false;
};

// An open database file; closed by close() or the destructor. Statements may
// outlive it: the connection is released when the last of them is gone.
class SqliteDatabase {
public:
    SqliteDatabase() = default;
    SqliteDatabase(const std::string &fileName, SqliteOpenMode mode) { open(fileName, mode); }
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase &&other) noexcept;
    SqliteDatabase &operator=(SqliteDatabase &&other) noexcept;
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // Opens the file (closing any file open before). Raises LibraryError when
    // the library is missing and SqliteError when the file cannot be opened.
    void open(const std::string &fileName, SqliteOpenMode mode);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string &fileName() const { return fileName_; }

    // Runs every statement of sql in turn; the first failing one raises and
    // the ones before it stay done.
    void execute(const std::string &sql);
    // Prepares exactly one statement (trailing blanks and comments allowed).
    SqliteStatement prepare(const std::string &sql);

    // How long a statement waits for another connection's lock before it
    // fails with "database is locked"; 0 fails at once.
    void setBusyTimeout(int milliseconds);

    std::int64_t lastInsertRowId() const;
    int changes() const; // rows changed by the last insert, update or delete
    bool inTransaction() const;

    sqlite3 *handle() const { return db_; }

private:
    friend class SqliteTransaction;
    void checkOpen() const;
    [[noreturn]] void fail() const;

    const SqliteApi *api_ = nullptr;
    sqlite3 *db_ = nullptr;
    std::string fileName_;
};

// Starts a write transaction ("BEGIN IMMEDIATE", so the write lock is taken
// at once and waits under the busy timeout instead of failing later);
// commit() ends it; leaving the scope without commit() rolls it back.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase &db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;

    void commit();

private:
    SqliteDatabase &db_;
    bool done_ = false;
};

} // namespace kit
