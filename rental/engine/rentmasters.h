#pragma once
// The rules that keep the rental master lists sound: the fixed item
// states, and what may be deleted while rents depend on it.
#include <QString>

namespace kit {
class tmysqlconnection;
}

namespace rental {

// States 0 free, 1 in use and 2 paused belong to the program: never deleted
// nor given another id.
bool fixedrentstatus(int id);
// Whether a state row may go from id `oldid` to `newid` (deleting: no new id).
bool rentstatuschangeallowed(int oldid, int newid);
bool rentstatusdeleteallowed(int id);

// An item in use or paused holds a running rent: it is not deleted.
bool rentitemdeleteallowed(int status);
// A group is deleted only when it holds no item.
bool rentgroupholdsitems(kit::tmysqlconnection *connection, const QString &groupid);

} // namespace rental
