#pragma once
// One guard for every save routine: the constructor sends
// "START TRANSACTION" and sets the numbered savepoint, commit() ends with
// "COMMIT" (no transaction stays open after the save), and leaving the scope
// without commit() rolls the transaction back (a plain "ROLLBACK", so no row
// lock outlives the save), which hands the datasets' written changes back to their
// caches so the user can correct them and save again. When the server has
// already ended the transaction (a deadlock victim, a lock wait timeout, a
// lost session) the rollback is whole: no "ROLLBACK TO" of a savepoint that
// no longer exists, and a joined outer guard can then only fail.
//
// A guard made while another guard of the same transaction is open (a save
// run for each row of an import that is itself one unit) joins it: it sets
// only its own savepoint, and its commit() releases that savepoint, so the
// work is committed or rolled back with the outer guard. Only the outermost
// guard commits.
//
//   try {
//       kit::SaveGuard save(wtrans);
//       sqlsales.applyUpdates();
//       sqlsalesdetail.applyUpdates();
//       save.commit();
//   } catch (const kit::DatabaseError &e) {
//       // show the message; the database and the caches are as before
//   }
#include "kit/db/sqltransaction.h"

namespace kit {

class SaveGuard {
public:
    explicit SaveGuard(SqlTransaction &transaction);
    ~SaveGuard();
    SaveGuard(const SaveGuard &) = delete;
    SaveGuard &operator=(const SaveGuard &) = delete;

    void commit();
    // Rolls back now (the destructor then does nothing); raises when the
    // rollback statement fails, after the caches are restored.
    void rollback();
    bool done() const { return done_; }
    int level() const { return level_; }
    // True when the guard joined an outer guard's work.
    bool joined() const { return joined_; }
    // The database's text of the failure that ended the save, or empty.
    QString errorText() const;

private:
    SqlTransaction &transaction_;
    int level_ = 0;
    bool done_ = false;
    bool joined_ = false;
};

} // namespace kit
