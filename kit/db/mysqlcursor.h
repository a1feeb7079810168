#pragma once
// One statement on a tmysqlconnection and its result: text mode (the
// statement text complete with its literals) or prepared mode (placeholders
// and bound values); describing the result's columns as field definitions
// and converting column values.
#include "kit/db/fieldtype.h"
#include "kit/db/mysqlconnection.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace kit {

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;      // characters for texts, precision digits for fixed point
    int precision = 0; // fixed point
    int scale = 0;     // fixed point
    int column = -1;   // result column
    int mysqltype = 0;
    unsigned flags = 0;
    QString table, orgtable, orgname;
    bool primaryKey() const { return flags & PRI_KEY_FLAG; }
    bool autoIncrement() const { return flags & AUTO_INCREMENT_FLAG; }
};

// Converts one column text of a text-mode row; false for NULL (p null).
// Raises DatabaseError for a malformed number or date part.
bool convertColumnText(const char *p, unsigned long len, const FieldDef &def, QVariant &out);
// Typed readings of one column text (p not null), exactly as
// convertColumnText reads it for the field types Integer and LargeInt,
// Float, FixedPoint and Date; they raise DatabaseError as it does.
qint64 readColumnInt(const char *p, unsigned long len);
double readColumnFloat(const char *p, unsigned long len);
double readColumnFixed(const char *p, unsigned long len);
QDate readColumnDate(const char *p, unsigned long len);
// The field type of a result column, Unknown for a column that gives no field.
FieldDef describeColumn(const MYSQL_FIELD &f, unsigned mbmaxlen, bool memoAsString);

struct IndexDef {
    QString name;
    QStringList fields;
    bool primary = false;
    bool unique = false;
};

class tmysqlcursor {
public:
    explicit tmysqlcursor(tmysqlconnection &connection);
    ~tmysqlcursor();
    tmysqlcursor(const tmysqlcursor &) = delete;
    tmysqlcursor &operator=(const tmysqlcursor &) = delete;

    bool memoAsString = false;

    // Text mode: the statement goes through tmysqlconnection::execute (and
    // so through the change log).
    void executeText(const QByteArray &sql);

    // Prepared mode: "?" placeholders; a final ";" is dropped.
    void prepare(const QByteArray &sql);
    unsigned paramCount() const { return paramcount_; }
    struct Param {
        QVariant value;
        FieldType type = FieldType::Unknown;
    };
    void executePrepared(const std::vector<Param> &params);
    bool isPrepared() const { return stmt_ != nullptr; }

    bool hasResult() const { return res_ != nullptr || (stmt_ && meta_); }
    // Raises "No result from query." when there is none.
    const std::vector<FieldDef> &describe();
    // The result's columns as describe() reads them (names, tables, types,
    // flags, lengths, character sets) with the session's character width, as
    // bytes: a result of the same shape is described alike. Empty without a
    // result.
    QByteArray shape() const;
    // Takes the description made for an earlier result of the same shape
    // in place of describing this one again.
    void takeDescription(const std::vector<FieldDef> &defs, const QString &autoinc);
    bool fetch();
    // Field number from 0 in describe()'s list; false for NULL.
    bool loadField(int field, QVariant &out);
    QByteArray columnText(int column) const; // raw bytes, empty for NULL

    qint64 rowCount() const { return rowcount_; }
    qint64 affectedRows() const { return affected_; }
    quint64 insertId() const { return insertid_; }
    const QString &autoIncColumn() const { return autoinc_; }

    void release();
    // Hands a stored result over to the caller (who frees it).
    MYSQL_RES *takeResult()
    {
        MYSQL_RES *r = res_;
        res_ = nullptr;
        row_ = nullptr;
        lengths_ = nullptr;
        return r;
    }

    // Raw access for fast readers (text mode).
    MYSQL_ROW row() const { return row_; }
    const unsigned long *lengths() const { return lengths_; }

private:
    void releaseResult();
    void bindResult();

    tmysqlconnection &connection_;
    MYSQL_RES *res_ = nullptr;
    MYSQL_ROW row_ = nullptr;
    unsigned long *lengths_ = nullptr;
    std::vector<FieldDef> defs_;
    bool described_ = false;
    qint64 rowcount_ = -1;
    qint64 affected_ = -1;
    quint64 insertid_ = 0;
    QString autoinc_;

    // prepared mode
    MYSQL_STMT *stmt_ = nullptr;
    MYSQL_RES *meta_ = nullptr;
    unsigned paramcount_ = 0;
    struct Column;
    std::vector<std::unique_ptr<Column>> columns_;
    std::vector<MYSQL_BIND> resultbinds_;
};

// Index definitions of a table from "show index from <table>".
std::vector<IndexDef> tableIndexes(tmysqlconnection &connection, const QString &table);

} // namespace kit
