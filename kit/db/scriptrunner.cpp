/*
 * Cuts a script into statements and gathers their named parameters into one set, which has to be
 * loaded before values are given, since execute() writes those values into each statement as it
 * sends it.
 */
#include "kit/db/scriptrunner.h"
#include "kit/db/sqlscript.h"

namespace kit {

QStringList splitScriptStatements(const QString &sql)
{
    // The program's one splitter: comments removed, statements that hold
    // nothing dropped, text after the last ";" not run.
    QStringList out;
    for (const SqlStatement &st : splitSqlScript(sql.toStdString()).statements)
        out << QString::fromStdString(st.text);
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
    // A name used by several statements gets one parameter whatever its case: id in one and ID in
    // another give a single entry, under the spelling met first.
    for (const QString &s : statements_)
        for (const QString &n : parseSqlParams(s, connection_).names())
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
    if (connection_)
        connection_->reconnectlost();
    if (!connection_ || !connection_->connected())
        throw DatabaseError(objectName() + QStringLiteral(": connection is not open"));
    executed_ = 0;
    for (const QString &s : statements_) {
        const QByteArray sql = expandSqlParams(
            parseSqlParams(s, connection_), [this](const QString &n) { return params_.find(n); }, connection_,
            objectName());
        connection_->execute(sql);
        // Counted only once the statement has succeeded: when the third of five raises, the count
        // stays at 2 and the last two are not sent.
        ++executed_;
    }
}

} // namespace kit
