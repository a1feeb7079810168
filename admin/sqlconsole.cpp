#include "admin/sqlconsole.h"

#include "app/logtransactions.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlscript.h"
#include "kit/db/sqlquery.h"

QStringList scriptstatements(const QString &script)
{
    // A last statement without its ";" runs too: it is what was typed.
    const kit::SqlScript cut = kit::splitSqlScript(script.toStdString());
    QStringList out;
    for (const kit::SqlStatement &s : cut.statements)
        out << QString::fromStdString(s.text);
    if (!cut.rest.empty())
        out << QString::fromStdString(cut.rest);
    return out;
}

void writemaintenancelog(kit::tmysqlconnection &c, const QString &userid, const QString &summary)
{
    writeLogRow(makeLogRow(userid, summary, logkind::others), [&c](const QString &sql, const LogParams &params) {
        kit::SqlQuery q(QStringLiteral("sqllog"), &c);
        q.setSql(sql);
        for (const auto &[name, value] : params)
            q.setParam(name, value);
        q.execSql();
    });
}

tscriptrun runsqlscript(kit::tmysqlconnection &c, const QString &script, const QString &userid,
                        const std::function<void(int, int)> &before)
{
    tscriptrun run;
    const QStringList statements = scriptstatements(script);
    run.count = static_cast<int>(statements.size());
    for (const QString &s : statements) {
        if (before)
            before(run.executed + 1, run.count);
        try {
            // The typed text as it is: it is the administrator's statement.
            c.execute(s.toUtf8());
        } catch (const std::exception &e) {
            run.error = QString::fromUtf8(e.what());
            break;
        }
        ++run.executed;
    }
    writemaintenancelog(c, userid, scriptLogSummary(script));
    return run;
}
