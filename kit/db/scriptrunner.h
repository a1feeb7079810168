#pragma once
// Runs a list of SQL statements one by one on a connection, each with the
// runner's named parameters written in as escaped literals.
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlparams.h"

#include <QObject>
#include <QStringList>

namespace kit {

// Cuts a script into statements at each ";" outside quoted texts and
// comments; empty statements are dropped.
QStringList splitScriptStatements(const QString &script);

class ScriptRunner : public QObject {
    Q_OBJECT
public:
    ScriptRunner(const QString &name, tmysqlconnection *connection, QObject *parent = nullptr);

    void setSql(const QString &script); // split into statements
    void setStatements(const QStringList &statements);
    const QStringList &statements() const { return statements_; }
    SqlParams &params() { return params_; }
    SqlParam &paramByName(const QString &name);
    void setParam(const QString &name, const QVariant &v) { paramByName(name).setValue(v); }

    // Runs every statement in order; stops at the first failure, which is
    // raised with the number of the statement in the message's context.
    void execute();
    int executedCount() const { return executed_; }

private:
    tmysqlconnection *connection_;
    QStringList statements_;
    SqlParams params_;
    int executed_ = 0;
};

} // namespace kit
