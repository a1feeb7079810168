#include "kit/db/sqltransaction.h"
#include "kit/db/dataset.h"

#include <algorithm>

namespace kit {

SqlTransaction::SqlTransaction(tmysqlconnection *connection, const QString &name, QObject *parent)
    : QObject(parent), connection_(connection)
{
    setObjectName(name);
}

SqlTransaction::~SqlTransaction()
{
    leftUnit();
    for (DataSet *ds : std::vector<DataSet *>(datasets_))
        ds->setTransaction(nullptr);
}

void SqlTransaction::addDataSet(DataSet *ds)
{
    if (std::find(datasets_.begin(), datasets_.end(), ds) == datasets_.end())
        datasets_.push_back(ds);
}

void SqlTransaction::removeDataSet(DataSet *ds)
{
    datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), ds), datasets_.end());
}

void SqlTransaction::leftUnit()
{
    if (connection_ && connection_->openUnit() == this)
        connection_->setOpenUnit(nullptr);
}

void SqlTransaction::ended()
{
    level_ = 0;
    sessions_.clear();
    rolledbackwhole_ = false;
    leftUnit();
    for (DataSet *ds : datasets_)
        ds->transactionEnded();
}

void SqlTransaction::start()
{
    const auto *other = qobject_cast<const SqlTransaction *>(connection_->openUnit());
    if (other && other != this && other->level() > 0 && !other->sessionLost())
        throw DatabaseError(objectName() + QStringLiteral(": the transaction ") + other->objectName() +
                            QStringLiteral(" is still open on this connection"));
    const quint64 session = connection_->sessionNumber();
    try {
        connection_->executeDirect(QStringLiteral("START TRANSACTION"));
    } catch (const emysqlerror &e) {
        // The session went away before the unit began and a new one took
        // its place: nothing of this unit was sent yet, so it begins there.
        if (!isConnectionLost(e.error()) || !connection_->connected() || connection_->sessionNumber() == session)
            throw;
        connection_->executeDirect(QStringLiteral("START TRANSACTION"));
    }
    ended(); // an implicit commit of whatever was open
    started_ = true;
    startsession_ = connection_->sessionNumber();
}

int SqlTransaction::savepoint()
{
    if (level_ > 0 && workLost())
        throw DatabaseError(objectName() + QStringLiteral(": the server ended the transaction; the open work is gone"));
    // The first savepoint marks the start of the unit: it always follows
    // "START TRANSACTION", so that rolling it back can end the transaction.
    if (level_ == 0 && (!started_ || startsession_ != connection_->sessionNumber()))
        start();
    const int next = level_ + 1;
    if (level_ == 0) {
        endedat_ = connection_->transactionsEnded();
        rolledbackwhole_ = false;
    }
    connection_->executeDirect(QStringLiteral("SAVEPOINT sp") + QString::number(next));
    level_ = next;
    sessions_.push_back(connection_->sessionNumber());
    connection_->setOpenUnit(this);
    return level_;
}

bool SqlTransaction::sessionLost() const
{
    return !sessions_.empty() && sessions_.back() != connection_->sessionNumber();
}

bool SqlTransaction::workLost() const
{
    return level_ > 0 && (sessionLost() || rolledbackwhole_ || connection_->transactionsEnded() != endedat_);
}

void SqlTransaction::rollbackToSavepoint()
{
    if (level_ <= 0)
        throw DatabaseError(objectName() + QStringLiteral(": no savepoint to roll back to"));
    const int level = level_;
    const bool lost = sessionLost() || !connection_->connected();
    const bool gone = lost || workLost();
    // The datasets take their written changes back first, so that a failing
    // rollback statement still leaves them for another attempt.
    for (DataSet *ds : datasets_)
        ds->savepointRolledBack(level);
    level_ = level - 1;
    sessions_.pop_back();
    const bool sendwhole = gone && !lost && !rolledbackwhole_;
    if (gone)
        rolledbackwhole_ = true;
    if (level_ == 0) {
        leftUnit();
        started_ = false;
    }
    if (sendwhole) {
        // The savepoints went with the transaction; a plain rollback ends
        // whatever the server still holds of it.
        connection_->executeDirect(QStringLiteral("ROLLBACK"));
        return;
    }
    if (gone)
        return;
    if (level_ == 0) {
        // The unit's first savepoint: the transaction began just before it,
        // so the whole of it goes, and with it every row lock it took (a
        // rollback to a savepoint keeps them).
        connection_->executeDirect(QStringLiteral("ROLLBACK"));
        return;
    }
    try {
        connection_->executeDirect(QStringLiteral("ROLLBACK TO sp") + QString::number(level));
    } catch (const emysqlerror &e) {
        // 1305: the savepoint does not exist, the transaction ended without
        // our knowing (an implicit commit, a server-side rollback).
        if (e.error() != 1305)
            throw;
        rolledbackwhole_ = true;
        connection_->executeDirect(QStringLiteral("ROLLBACK"));
    }
}

void SqlTransaction::releaseSavepoint()
{
    if (level_ <= 0)
        throw DatabaseError(objectName() + QStringLiteral(": no savepoint to release"));
    const int level = level_;
    if (sessionLost())
        throw DatabaseError(objectName() + QStringLiteral(": the connection was lost; the open work is gone"));
    if (workLost())
        throw DatabaseError(objectName() + QStringLiteral(": the server ended the transaction; the open work is gone"));
    connection_->executeDirect(QStringLiteral("RELEASE SAVEPOINT sp") + QString::number(level));
    for (DataSet *ds : datasets_)
        ds->savepointReleased(level);
    level_ = level - 1;
    sessions_.pop_back();
    if (level_ == 0)
        leftUnit();
}

void SqlTransaction::commitRetaining()
{
    // A commit now would commit nothing of the lost work, or whatever ran
    // after it outside any transaction: the save failed.
    if (sessionLost())
        throw DatabaseError(objectName() + QStringLiteral(": the connection was lost; the open work is gone"));
    if (workLost())
        throw DatabaseError(objectName() + QStringLiteral(": the server ended the transaction; the open work is gone"));
    // A plain commit: the session is back in autocommit with no transaction
    // open, so it holds no snapshot and no metadata locks between saves.
    connection_->executeDirect(QStringLiteral("COMMIT"));
    started_ = false;
    ended();
}

} // namespace kit
