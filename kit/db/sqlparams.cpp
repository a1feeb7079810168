/*
 * Finds the ":name" references of an SQL text and makes from it what the server can run, either
 * with the values written in as literals or with "?" in their places. parseSqlParams notes where
 * each reference lies; expandSqlParamsAt and placeholderSql then copy the text between those
 * places, so the references must stay in text order. Literals come from sqlLiteral, which needs a
 * connection for text because escaping depends on the session. SqlParams holds the values in a
 * list beside a case-folded index, and the two have to change together.
 */
#include "kit/db/sqlparams.h"
#include "kit/db/mysqlconnection.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QTime>

#include <cmath>

namespace kit {

// Names compare without regard to case: each is kept case-folded beside
// its place, so that a statement of many parameters finds each at once.
SqlParam *SqlParams::find(const QString &name)
{
    // The pointer leads into list_, so it must not be kept across an add, remove or rebuild, which
    // may move the elements.
    const auto it = index_.constFind(name.toCaseFolded());
    return it == index_.constEnd() ? nullptr : &list_[static_cast<size_t>(*it)];
}

const SqlParam *SqlParams::find(const QString &name) const
{
    return const_cast<SqlParams *>(this)->find(name);
}

SqlParam &SqlParams::add(const QString &name)
{
    if (SqlParam *p = find(name))
        return *p;
    // The size before push_back is the place the new element gets, so the index entry is written
    // first.
    index_.insert(name.toCaseFolded(), static_cast<int>(list_.size()));
    list_.push_back(SqlParam{name, QVariant(), FieldType::Unknown, false});
    return list_.back();
}

void SqlParams::remove(const QString &name)
{
    const auto it = index_.constFind(name.toCaseFolded());
    if (it == index_.constEnd())
        return;
    // Erasing moves the later parameters down: with a, b, c at 0, 1, 2, removing a leaves c at 1,
    // so the whole index is numbered anew.
    list_.erase(list_.begin() + *it);
    reindex();
}

// Copies over the parameters whose names recur, with their value, type and old spelling, and drops
// the others. The names should be distinct, as ParsedSql::names() gives them; a repeated one would
// get two list entries.
void SqlParams::rebuild(const QStringList &names)
{
    std::vector<SqlParam> out;
    for (const QString &n : names) {
        // find() reads the old list and index, so both are replaced only after the loop.
        if (SqlParam *old = find(n))
            out.push_back(*old);
        else
            out.push_back(SqlParam{n, QVariant(), FieldType::Unknown, false});
    }
    list_ = std::move(out);
    reindex();
}

void SqlParams::reindex()
{
    index_.clear();
    for (size_t i = 0; i < list_.size(); ++i)
        index_.insert(list_[i].name.toCaseFolded(), static_cast<int>(i));
}

// The first spelling wins: a text with ":Id" and later ":ID" gives only "Id".
QStringList ParsedSql::names() const
{
    QStringList out;
    QSet<QString> seen;
    for (const auto &r : refs) {
        const QString folded = r.name.toCaseFolded();
        if (!seen.contains(folded)) {
            seen.insert(folded);
            out << r.name;
        }
    }
    return out;
}

static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

bool sessionbackslashescapes(const tmysqlconnection *connection)
{
    return !connection || connection->backslashescapes();
}

ParsedSql parseSqlParams(const QString &sql, const tmysqlconnection *connection)
{
    return parseSqlParams(sql, sessionbackslashescapes(connection));
}

ParsedSql parseSqlParams(const QString &sql, bool backslashescapes)
{
    ParsedSql p;
    p.sql = sql;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            ++i;
            while (i < n) {
                // The character after a backslash is passed unseen, so the quote in 'it\'s :x'
                // does not end the text and :x stays part of it. Between backticks a backslash is
                // a plain character.
                if (backslashescapes && sql[i] == QLatin1Char('\\') && c != QLatin1Char('`')) {
                    i += 2;
                    continue;
                }
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) { // doubled quote
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // After an unclosed quote i ends beyond n, which the outer loop takes as the end of
            // the text.
            ++i;
        } else if (c == QLatin1Char('#') ||
                   (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-') &&
                    (i + 2 >= n || sql[i + 2].unicode() <= 32))) {
            // MySQL takes "--" as a comment only before a space or control character, or at the
            // end of the text; "5--3" is arithmetic and is scanned on.
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            i += 2;
            while (i + 1 < n && !(sql[i] == QLatin1Char('*') && sql[i + 1] == QLatin1Char('/')))
                ++i;
            i += 2;
        } else if (c == QLatin1Char(':')) {
            // Both colons are passed together, or the second one in "a::b" would start a reference
            // named b.
            if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
                i += 2;
                continue;
            }
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            // A colon with no name after it, as in ":=", is no reference. In "id=:pid" the colon
            // at 3 gives pos 3, len 4 and the name "pid".
            if (j > i + 1)
                p.refs.push_back({i, j - i, sql.mid(i + 1, j - i - 1)});
            i = j;
        } else {
            ++i;
        }
    }
    return p;
}

QByteArray sqlLiteral(const tmysqlconnection *connection, const QVariant &v, FieldType type)
{
    if (!v.isValid() || v.isNull())
        return "NULL";
    auto quote = [&](const QByteArray &utf8) {
        // Escaping follows the session's character set and SQL mode (under
        // NO_BACKSLASH_ESCAPES a backslash is no escape): no session, no literal.
        if (!connection)
            throw DatabaseError(QStringLiteral("a text literal needs a database connection to be escaped"));
        return connection->quotestatement(utf8);
    };
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // Against a text column a bare number would make the server convert the column's values
        // row by row, which keeps it from using an index; '5' is compared as text.
        if (type == FieldType::String || type == FieldType::Memo)
            return quote(QByteArray::number(v.toLongLong()));
        return QByteArray::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QByteArray::number(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // NaN and infinity have no SQL literal.
        if (!std::isfinite(d))
            return "NULL";
        // Seventeen significant digits bring back the same double; 0.1 is written as
        // 0.10000000000000001.
        return QByteArray::number(d, 'g', 17);
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? '\'' + d.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + '\''
                           : QByteArray("'0000-00-00'");
    }
    case QMetaType::QTime:
        return '\'' + v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1() + '\'';
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return '\'' + dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1() + '\'';
    }
    case QMetaType::QByteArray:
        // Hexadecimal keeps raw bytes out of any character set: 00 FF becomes X'00ff'. For other
        // field types the bytes count as UTF-8 text and are escaped.
        if (type == FieldType::Blob || type == FieldType::Unknown) {
            const QByteArray b = v.toByteArray();
            if (b.isEmpty())
                return "''";
            return "X'" + b.toHex() + '\'';
        }
        return quote(v.toByteArray());
    case QMetaType::QString:
        return quote(v.toString().toUtf8());
    default:
        // Lists are named here because a QStringList reports that it can convert to QString and
        // would pass the last test.
        if (v.typeId() == QMetaType::QStringList || v.typeId() == QMetaType::QVariantList ||
            v.typeId() == QMetaType::QVariantMap || !v.canConvert<QString>())
            throw DatabaseError(QStringLiteral("Paramtype ") + QLatin1String(v.typeName()) +
                                QStringLiteral(" not supported."));
        return quote(v.toString().toUtf8());
    }
}

QByteArray expandSqlParams(const ParsedSql &parsed, const ParamLookup &valueOf,
                           const tmysqlconnection *connection, const QString &owner)
{
    return expandSqlParamsAt(
        parsed, [&](size_t ref) { return valueOf(parsed.refs[ref].name); }, connection, owner);
}

QByteArray expandSqlParamsAt(const ParsedSql &parsed, const ParamAtLookup &valueAt,
                             const tmysqlconnection *connection, const QString &owner)
{
    QByteArray out;
    out.reserve(parsed.sql.size() + 16 * static_cast<int>(parsed.refs.size()));
    int last = 0;
    for (size_t i = 0; i < parsed.refs.size(); ++i) {
        const ParsedSql::Ref &r = parsed.refs[i];
        // Positions count UTF-16 units, so the piece is cut from the QString first and converted
        // afterwards; in UTF-8 they would be off after the first non-ASCII letter.
        out += QStringView(parsed.sql).mid(last, r.pos - last).toUtf8();
        const SqlParam *p = valueAt(i);
        if (!p)
            throw DatabaseError(owner + QStringLiteral(": parameter '") + r.name +
                                QStringLiteral("' not found"));
        if (!p->assigned)
            throw DatabaseError(owner + QStringLiteral(": parameter '") + r.name +
                                QStringLiteral("' has no value"));
        // The literal goes to the output and is not scanned again, so a value containing ":x"
        // stays plain text.
        out += sqlLiteral(connection, p->value, p->type);
        last = r.pos + r.len;
    }
    out += QStringView(parsed.sql).mid(last).toUtf8();
    return out;
}

// A repeated name gives a "?" each time: "a=:x or b=:x" becomes "a=? or b=?". Callers therefore
// bind one value for each reference, not for each name.
QByteArray placeholderSql(const ParsedSql &parsed)
{
    QString out;
    int last = 0;
    for (const auto &r : parsed.refs) {
        out += QStringView(parsed.sql).mid(last, r.pos - last);
        out += QLatin1Char('?');
        last = r.pos + r.len;
    }
    out += QStringView(parsed.sql).mid(last);
    return out.toUtf8();
}

QString sqlquoted(const tmysqlconnection *connection, const QVariant &value)
{
    // The String type makes a signed integer come out quoted, 5 as '5', and bytes as escaped text
    // instead of hexadecimal.
    return QString::fromUtf8(sqlLiteral(connection, value, FieldType::String));
}

QString sqlinlist(const tmysqlconnection *connection, const QString &column,
                  const QVariantList &values)
{
    // MySQL does not accept "in ()", so an empty list needs a condition of its own.
    if (values.isEmpty())
        return QStringLiteral("1=0");
    QString out = column + QStringLiteral(" in (");
    for (int i = 0; i < values.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        out += sqlquoted(connection, values[i]);
    }
    out += QLatin1Char(')');
    return out;
}

QString sqlinlist(const tmysqlconnection *connection, const QString &column,
                  const QStringList &values)
{
    QVariantList v;
    for (const QString &s : values)
        v << QVariant(s);
    return sqlinlist(connection, column, v);
}

QString statementFirstWord(const QString &sql)
{
    int i = 0;
    const int n = sql.size();
    for (;;) {
        // Opening parentheses are passed too, so "(select 1) union (select 2)" gives "select".
        while (i < n && (sql[i].unicode() <= 32 || sql[i] == QLatin1Char('(')))
            ++i;
        if (i + 1 < n && sql[i] == QLatin1Char('/') && sql[i + 1] == QLatin1Char('*')) {
            int e = sql.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? n : e + 2;
            continue;
        }
        break;
    }
    int j = i;
    while (j < n && sql[j].isLetter())
        ++j;
    return sql.mid(i, j - i).toLower();
}

QStringList splitFieldNames(const QString &names)
{
    QStringList out;
    for (const QString &s : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = s.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

QString foldedFieldName(const QString &name)
{
    for (const QChar c : name)
        if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z'))
            return name.toCaseFolded();
    return name;
}

} // namespace kit
