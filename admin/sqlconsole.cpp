#include "admin/sqlconsole.h"

#include "admin/userrights.h"
#include "app/logtransactions.h"
#include "ledger/journal/journalmonths.h"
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
    // The company's data is granted table by table: a table a statement
    // makes is granted to the company's users by their roles (a database
    // administrator's DROP on it too) before the next statement runs.
    QStringList tables = companytables(c);
    auto grantmade = [&c, &tables](const std::string &text) {
        const QString typed = QString::fromStdString(text).trimmed();
        qsizetype n = 0;
        while (n < typed.size() && typed.at(n).isLetter())
            ++n;
        const QString first = typed.left(n).toLower();
        if (first != QLatin1String("create") && first != QLatin1String("rename") && first != QLatin1String("alter"))
            return;
        QStringList made;
        const QStringList now = companytables(c);
        for (const QString &t : now)
            if (!tables.contains(t))
                made << t;
        tables = now;
        grantnewtables(c, made);
    };
    std::size_t ran = 0; // the script up to the end of the last statement that ran
    bool journal = false;  // a statement that ran named the journal's lines
    for (const auto &[text, end] : statements) {
        if (before)
            before(run.executed + 1, run.count);
        try {
            // The typed text as it is: it is the administrator's statement.
            c.execute(QByteArray::fromStdString(text));
            grantmade(text);
        } catch (const std::exception &e) {
            run.error = QString::fromUtf8(e.what());
            break;
        }
        if (QString::fromStdString(text).contains(QLatin1String("journaltrans"), Qt::CaseInsensitive))
            journal = true;
        ++run.executed;
        ran = end;
    }
    // Lines of the journal changed by hand leave the month sums kept beside
    // them behind: they are dropped, and the next balance read makes them
    // again from the lines.
    if (journal) {
        try {
            journalmonths::clear(c);
        } catch (const std::exception &) {
            // a database without the sums (an older one, or one the script
            // emptied): nothing is kept that could disagree
        }
    }
    // The audit row tells what was done: the statements that ran, none when
    // nothing did.
    if (run.executed > 0) {
        const QString done = run.ok() ? script : QString::fromStdString(bytes.substr(0, ran));
        writemaintenancelog(c, userid, scriptLogSummary(done));
    }
    return run;
}
