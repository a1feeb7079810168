#include "admin/sqlconsole.h"

#include "app/logtransactions.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlscript.h"
#include "kit/db/sqlquery.h"

#include <string>
#include <utility>
#include <vector>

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
    const std::string bytes = script.toStdString();
    const kit::SqlScript cut = kit::splitSqlScript(bytes);
    // A last statement without its ";" runs too: it is what was typed.
    std::vector<std::pair<std::string, std::size_t>> statements; // text, end in the script
    for (const kit::SqlStatement &s : cut.statements)
        statements.emplace_back(s.text, s.end);
    if (!cut.rest.empty())
        statements.emplace_back(cut.rest, bytes.size());
    run.count = static_cast<int>(statements.size());
    std::size_t ran = 0; // the script up to the end of the last statement that ran
    for (const auto &[text, end] : statements) {
        if (before)
            before(run.executed + 1, run.count);
        try {
            // The typed text as it is: it is the administrator's statement.
            c.execute(QByteArray::fromStdString(text));
        } catch (const std::exception &e) {
            run.error = QString::fromUtf8(e.what());
            break;
        }
        ++run.executed;
        ran = end;
    }
    // The audit row tells what was done: the statements that ran, none when
    // nothing did.
    if (run.executed > 0) {
        const QString done = run.ok() ? script : QString::fromStdString(bytes.substr(0, ran));
        writemaintenancelog(c, userid, scriptLogSummary(done));
    }
    return run;
}
