#include "kit/db/scriptrunner.h"

namespace kit {

QStringList splitScriptStatements(const QString &sql)
{
    QStringList out;
    QString cur;
    const int n = sql.size();
    int i = 0;
    auto flush = [&] {
        const QString t = cur.trimmed();
        if (!t.isEmpty())
            out << t;
        cur.clear();
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            int j = i + 1;
            while (j < n && sql[j] != c) {
                if (sql[j] == QLatin1Char('\\') && c != QLatin1Char('`'))
                    ++j;
                ++j;
            }
            cur += sql.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == QLatin1Char('#') ||
                   (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-') &&
                    (i + 2 >= n || sql[i + 2].unicode() <= 32))) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            cur += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            cur += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(';')) {
            flush();
            ++i;
        } else {
            cur += c;
            ++i;
        }
    }
    flush();
    return out;
}

ScriptRunner::ScriptRunner(const QString &name, tmysqlconnection *connection, QObject *parent)
    : QObject(parent), connection_(connection)
{
    setObjectName(name);
}

void ScriptRunner::setSql(const QString &script) { setStatements(splitScriptStatements(script)); }

void ScriptRunner::setStatements(const QStringList &statements)
{
    statements_ = statements;
    QStringList names;
    for (const QString &s : statements_)
        for (const QString &n : parseSqlParams(s).names())
            if (!names.contains(n, Qt::CaseInsensitive))
                names << n;
    params_.rebuild(names);
}

SqlParam &ScriptRunner::paramByName(const QString &name)
{
    SqlParam *p = params_.find(name);
    if (!p)
        throw DatabaseError(objectName() + QStringLiteral(": parameter '") + name +
                            QStringLiteral("' not found"));
    return *p;
}

void ScriptRunner::execute()
{
    if (!connection_ || !connection_->connected())
        throw DatabaseError(objectName() + QStringLiteral(": connection is not open"));
    executed_ = 0;
    for (const QString &s : statements_) {
        const QByteArray sql = expandSqlParams(
            parseSqlParams(s), [this](const QString &n) { return params_.find(n); }, connection_,
            objectName());
        connection_->execute(sql);
        ++executed_;
    }
}

} // namespace kit
