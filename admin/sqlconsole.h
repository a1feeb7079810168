#pragma once
// The script runner of the maintenance window: a typed script cut into
// statements at each ";" outside quotes and comments and run in order on the
// shared connection, within its transaction (no commit of its own). Running
// what the administrator typed is the point; the window checks the right.
// A run that executed statements writes its audit row with what ran.
#include <QString>
#include <QStringList>

#include <functional>

namespace kit {
class tmysqlconnection;
}

struct tscriptrun {
    int count = 0;    // statements of the script
    int executed = 0; // statements that ran without error
    QString error;    // the failing statement's error; empty when all ran
    bool ok() const { return error.isEmpty(); }
};

// The statements of a script as the runner cuts it.
QStringList scriptstatements(const QString &script);

// Runs the script as `userid`; before(index from 1, count) runs before each
// statement. Stops at the first failure (the statements before it stay in
// the transaction). The audit row holds the script up to the end of the last
// statement that ran (the whole script when all ran); a run in which no
// statement ran writes none.
tscriptrun runsqlscript(kit::tmysqlconnection &c, const QString &script, const QString &userid,
                        const std::function<void(int, int)> &before = {});

// Writes a maintenance audit row (kind 99) on the connection, values bound.
void writemaintenancelog(kit::tmysqlconnection &c, const QString &userid, const QString &summary);
