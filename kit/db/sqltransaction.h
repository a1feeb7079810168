#pragma once
// The transaction that datasets name: it sends "START TRANSACTION",
// "SAVEPOINT sp<n>", "ROLLBACK TO sp<n>" and "COMMIT AND CHAIN" as direct
// statements through the connection, keeps the savepoint nesting level, and
// tells its datasets when a savepoint is rolled back (they put what they had
// written since back into their caches) or the work is committed.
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

    void start();               // "START TRANSACTION"
    int savepoint();            // "SAVEPOINT sp" + the raised level; returns it
    void rollbackToSavepoint(); // "ROLLBACK TO sp" + the level, which then drops by one
    void commitRetaining();     // "COMMIT AND CHAIN"

    // True when the server session that holds the savepoints was replaced
    // (a reconnect): its work is gone and there is nothing to roll back to.
    bool sessionLost() const;

    void addDataSet(DataSet *ds);
    void removeDataSet(DataSet *ds);

private:
    void ended();
    tmysqlconnection *connection_;
    int level_ = 0;
    std::vector<quint64> sessions_; // server session of each open savepoint
    std::vector<DataSet *> datasets_;
};

} // namespace kit
