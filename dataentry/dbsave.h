#pragma once
// The save step that a window's after-save and after-delete handlers share:
// the cached changes of the window's datasets written under one
// kit::SaveGuard, with whatever else belongs to the same save (audit rows,
// counters) inside the same transaction.
//
//   void recordsave(tqvdbbutton &bar) override
//   {
//       dbapplychanges(bar, wtrans, {&sqlcustomer}, [&] { writeaudit(...); });
//   }
#include "dataentry/engine/unsaved.h"

#include <functional>
#include <vector>

namespace kit {
class DataSet;
class SqlTransaction;
}
class tqvdbbutton;

enum class tdbsavefailure {
    edit,    // the record goes back to edit mode for the user to correct
    discard, // the datasets' pending changes are dropped (a failed delete shows the record again)
};

// Applies the pending changes of `datasets` in order, runs `inside`, and
// commits. A try that the server ended (deadlock victim, lock wait timeout,
// a certification conflict at commit) runs again whole, a few times, before
// it counts as failed (kit::SaveRetry). On a database error the guard rolls back to its savepoint (the
// caches get their changes back), the user is shown "str_rollbackmsg" with
// the database's text, and the record goes back to edit mode through the
// bar or the changes are dropped. Returns whether the save was committed.
// Other errors are not caught (the guard still rolls back).
//
// Run while a unit of work is open on the connection (an import that saves
// each row through the window's save), the save joins that unit: nothing is
// committed here, and a database error, after this save's own part is
// rolled back, is raised to the owner of the unit, which rolls back the
// whole unit and tells the user.
//
// When the connection goes during the commit, `storedafterloss` (run after
// reconnecting) tells whether the commit went through all the same; then
// the user is told "str_savedconnectionlost", the datasets' caches are
// dropped and the save counts as done. Without it, or when it cannot tell,
// the save failed and the entries stay.
bool dbapplychanges(tqvdbbutton &bar, kit::SqlTransaction &transaction, const std::vector<kit::DataSet *> &datasets,
                    const std::function<void()> &inside = {}, tdbsavefailure onfailure = tdbsavefailure::edit,
                    const std::function<bool()> &storedafterloss = {});

// discardunsaved(): dataentry/engine/unsaved.h (the document engine's).
