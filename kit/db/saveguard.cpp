#include "kit/db/saveguard.h"

#include <QtGlobal>

namespace kit {

SaveGuard::SaveGuard(SqlTransaction &transaction) : transaction_(transaction)
{
    transaction_.connection()->clearLastFailure();
    joined_ = transaction_.level() > 0;
    if (joined_ && transaction_.sessionLost())
        throw DatabaseError(transaction_.objectName() +
                            QStringLiteral(": the connection was lost; the open work is gone"));
    if (joined_ && transaction_.workLost())
        throw DatabaseError(transaction_.objectName() +
                            QStringLiteral(": the server ended the transaction; the open work is gone"));
    if (!joined_)
        transaction_.start();
    level_ = transaction_.savepoint();
}

SaveGuard::~SaveGuard()
{
    if (done_)
        return;
    try {
        rollback();
    } catch (const std::exception &e) {
        // A destructor must not throw; the caches are already restored and
        // the failure that ended the save is what the caller reports.
        qWarning("save rollback failed: %s", e.what());
    }
}

void SaveGuard::commit()
{
    if (done_)
        return;
    if (joined_) {
        // savepoints opened inside this save and left open go into it
        while (transaction_.level() > level_)
            transaction_.releaseSavepoint();
        transaction_.releaseSavepoint();
    } else {
        transaction_.commitRetaining();
    }
    done_ = true;
}

void SaveGuard::rollback()
{
    if (done_)
        return;
    done_ = true;
    // Savepoints opened inside this save and left open go with it.
    while (transaction_.level() > level_)
        transaction_.rollbackToSavepoint();
    if (transaction_.level() == level_)
        transaction_.rollbackToSavepoint();
}

QString SaveGuard::errorText() const { return transaction_.connection()->getlasterrormessage(); }

} // namespace kit
