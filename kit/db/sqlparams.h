#pragma once
// Named parameters (":pid") in SQL texts: finding them, and writing their
// values into the text as literals escaped by the client library. Dynamic
// conditions built in code go through sqlinlist / sqlquoted so that no
// user text can change what a statement does.
#include "kit/db/fieldtype.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace kit {

class tmysqlconnection;

struct SqlParam {
    QString name;
    QVariant value;
    FieldType type = FieldType::Unknown; // Unknown: taken from the value
    bool assigned = false;               // a value (also NULL) was given

    void setValue(const QVariant &v)
    {
        value = v;
        assigned = true;
    }
    void clear()
    {
        value = QVariant();
        assigned = true;
    }
};

class SqlParams {
public:
    SqlParam *find(const QString &name);
    const SqlParam *find(const QString &name) const;
    SqlParam &add(const QString &name); // returns the existing one when present
    void remove(const QString &name);
    int count() const { return static_cast<int>(list_.size()); }
    SqlParam &at(int i) { return list_[static_cast<size_t>(i)]; }
    const SqlParam &at(int i) const { return list_[static_cast<size_t>(i)]; }
    // Keeps the values of parameters whose names stay.
    void rebuild(const QStringList &names);

private:
    void reindex();

    std::vector<SqlParam> list_;
    QHash<QString, int> index_; // a name case-folded: its place in list_
};

// Positions of the ":name" references of a text; quoted texts, quoted
// identifiers and comments are skipped, ":=" and "::" are not references.
struct ParsedSql {
    struct Ref {
        int pos;
        int len; // including the ':'
        QString name;
    };
    QString sql;
    std::vector<Ref> refs;
    QStringList names() const; // distinct, in order of first use
};
// With backslashescapes false (the SQL mode NO_BACKSLASH_ESCAPES) a
// backslash inside quotes is a plain character, as the server reads it.
ParsedSql parseSqlParams(const QString &sql, bool backslashescapes = true);
// The same in the mode of the connection's session (backslash escapes
// without a connection or session).
ParsedSql parseSqlParams(const QString &sql, const tmysqlconnection *connection);
bool sessionbackslashescapes(const tmysqlconnection *connection);

// The value as an SQL literal: NULL, a number, or a quoted text escaped by
// the connection's client library; dates as 'yyyy-MM-dd', times
// 'hh:mm:ss.zzz'; blobs as hexadecimal.
QByteArray sqlLiteral(const tmysqlconnection *connection, const QVariant &value,
                      FieldType type = FieldType::Unknown);

// The text with each reference replaced by the literal of its value.
// valueOf returns nullptr for a name it does not know; that raises an error
// naming the owner and the parameter.
using ParamLookup = std::function<const SqlParam *(const QString &name)>;
QByteArray expandSqlParams(const ParsedSql &parsed, const ParamLookup &valueOf,
                           const tmysqlconnection *connection, const QString &owner);
// The same with each reference's value found by its place in parsed.refs
// (the parameter is read before the next reference is looked up).
using ParamAtLookup = std::function<const SqlParam *(size_t ref)>;
QByteArray expandSqlParamsAt(const ParsedSql &parsed, const ParamAtLookup &valueAt,
                             const tmysqlconnection *connection, const QString &owner);
// The text with each reference replaced by "?" (prepared statements).
QByteArray placeholderSql(const ParsedSql &parsed);

// "column in ('a','b')" with each value quoted; an empty list gives "1=0",
// a condition that holds for no row.
QString sqlinlist(const tmysqlconnection *connection, const QString &column,
                  const QStringList &values);
QString sqlinlist(const tmysqlconnection *connection, const QString &column,
                  const QVariantList &values);
// One value as a literal, for conditions built in code.
QString sqlquoted(const tmysqlconnection *connection, const QVariant &value);

// The first word of a statement, lower-cased ("select", "show", ...).
QString statementFirstWord(const QString &sql);
// Splits "a;b" field lists.
QStringList splitFieldNames(const QString &names);
// A field or column name as names compare without case (the name itself,
// unchanged, when it has no capital and no letter beyond ASCII).
QString foldedFieldName(const QString &name);

} // namespace kit
