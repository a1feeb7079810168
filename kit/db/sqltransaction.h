#pragma once
// The transaction that datasets name: it sends "START TRANSACTION",
// "SAVEPOINT sp<n>", "ROLLBACK TO sp<n>", "RELEASE SAVEPOINT sp<n>", "COMMIT"
// and "ROLLBACK" as direct statements through the connection, keeps the
// savepoint nesting level, and tells its datasets when a savepoint is
// rolled back (they put what they had written since back into their
// caches), released into the one below it, or the work is committed.
//
// While it holds savepoints it is the connection's open unit of work; a
// second transaction object on the same connection may not start one then.
#include "kit/db/mysqlconnection.h"

#include <QObject>

#include <vector>

namespace kit {

class DataSet;

class SqlTransaction : public QObject {
    Q_OBJECT
public:
    explicit SqlTransaction(tmysqlconnection *connection, const QString &name = QStringLiteral("wtrans"),
                            QObject *parent = nullptr);
    ~SqlTransaction() override;

    tmysqlconnection *connection() const { return connection_; }
    int level() const { return level_; }

    // "START TRANSACTION"; refused while another transaction object holds
    // savepoints on the same connection.
    void start();
    int savepoint();            // "SAVEPOINT sp" + the raised level; returns it
    // "ROLLBACK TO sp" + the level, which then drops by one. When the server
    // has already ended the transaction (a deadlock victim, a lock wait
    // timeout, a lost session) there is no savepoint left: the datasets
    // still take their changes back, the first such rollback sends a plain
    // "ROLLBACK" (nothing on a lost session) and the levels below it are
    // dead, rolled back without a statement. The unit's first savepoint is
    // rolled back with a plain "ROLLBACK": the transaction ends with it and
    // leaves no row locks behind.
    void rollbackToSavepoint();
    // "RELEASE SAVEPOINT sp" + the level, which then drops by one: the work
    // done since belongs to the savepoint below (or the plain transaction).
    void releaseSavepoint();
    // "COMMIT": the unit ends and no transaction stays open after it (the
    // session returns to autocommit; the next unit starts its own).
    void commitRetaining();

    // True when the server session that holds the savepoints was replaced
    // (a reconnect): its work is gone and there is nothing to roll back to.
    bool sessionLost() const;
    // True when the open savepoints are gone with their transaction: the
    // session was lost, or the server ended the transaction after they were
    // set. Releasing, committing or setting another savepoint then raises.
    bool workLost() const;

    void addDataSet(DataSet *ds);
    void removeDataSet(DataSet *ds);

private:
    void ended();
    void leftUnit(); // no savepoint left: no longer the connection's open unit
    tmysqlconnection *connection_;
    int level_ = 0;
    std::vector<quint64> sessions_; // server session of each open savepoint
    // the connection's count of ended transactions when the first savepoint was set
    quint64 endedat_ = 0;
    bool rolledbackwhole_ = false; // the dead transaction's "ROLLBACK" was sent
    bool started_ = false; // "START TRANSACTION" was sent and the unit has not ended
    quint64 startsession_ = 0; // the server session it was sent on
    std::vector<DataSet *> datasets_;
};

} // namespace kit
