#pragma once
// Small pieces the inventory windows share: key drop-downs filled from a
// list query, statements with their bound values, the user's list rights
// and the shared display format of real numbers.
#include "inventory/masspricing.h" // tsqlandparams

class QComboBox;
namespace kit {
class DbLineEdit;
class SqlQuery;
}

// The drop-down shows the list's second column and keeps its first as the
// item's value; `keep` is chosen again when the list still has it, else the
// first item. No change signal is sent while it is filled.
void fillkeycombo(QComboBox *combo, kit::SqlQuery *list, const QString &keep);
// Closes the query and gives it the statement and its values (not opened).
void setstatement(kit::SqlQuery *query, const tsqlandparams &statement);
// The current user's text right (";"-separated ids), trimmed; empty when
// there is no session.
QString userrightlist(const char *id);
// A real number in the shared display format.
QString displayreal(double value);
// The time box of a stock document emptied by the user: refused with a
// message, the box showing the time it had (a document without its time
// would be dated at midnight). A time that does not read is refused by the
// field itself.
void refuseemptytime(kit::DbLineEdit *box);
