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

// Whether `productid` names a service product (category 1), the only kind
// that bills a rent.
bool rentserviceexists(kit::tmysqlconnection *connection, const QString &productid);
// Whether `unit` is one of the units of the product's unit group: the
// group unit itself or a unit counted in it.
bool rentunitallowed(kit::tmysqlconnection *connection, const QString &productid, const QString &unit);

} // namespace rental
