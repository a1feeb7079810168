#pragma once
// Which main-menu entries the current user may use.
//
// The menu table names every rights-controlled entry by its path from the
// menu root (component names joined by "|") together with the rule that
// decides it:
//   "always"          the entry is always enabled and shown;
//   "001005"          the right read as a switch;
//   "037002 or 037001" either of two rights (view own or other users' documents);
//   "not 100025"      enabled when the right is off.
// The rows are applied in table order after every login; before a login and
// after a logout disableallmenu turns the entries with a right off again,
// except for a few it leaves as the last user's rights left them.
//
// A command entry whose handler the main window does not provide (its window
// does not exist in this build) stays disabled even when the right allows it:
// there is nothing to open. The right still decides whether it is shown.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class MainMenu;
class QAction;
class tfrmoptionsfo;

struct tmenuright {
    const char *path; // entry path from the menu root
    const char *rule; // "always", one right id, "id or id", or "not id"
};

// The menu table in the order it is applied.
const std::vector<tmenuright> &menurights();

// Paths of the entries with a right that disableallmenu leaves as they are.
const QStringList &menurightsleftalone();

// A right's value by its six-digit id (tfrmoptionsfo::getuserconfig).
using trightlookup = std::function<QVariant(const QString &id)>;

// Whether a rule of the menu table allows the entry. A rule that is none of
// the four forms raises std::invalid_argument.
bool menuruleallows(const QString &rule, const trightlookup &right);

// Enables and shows item when allowed. Otherwise disables it and hides it,
// except that with the rights loaded and winvisibledisabled off its
// visibility stays as it was (greyed). A null item is ignored.
void checkmenu(bool allowed, QAction *item, bool rightsloaded, bool winvisibledisabled);

// The entry's own enabled switch. A hidden QAction reports itself disabled
// and gets its switch back when shown again; this reads the switch in both
// states, so a sub-menu hidden by an earlier walk can be shown again.
bool menuentryenabled(QAction *item);

// Hides the sub-menus below item that hold nothing usable and shows or hides
// item itself by what it holds; true when item holds nothing usable.
// n starts at the number of sub-entries; every sub-entry that is disabled,
// invisible or a separator lowers it by one, and every sub-entry with
// entries of its own whose walk returns true lowers it by one more (so n can
// end below 0). item is visible when enabled and n > 0; the result is n == 0.
// An item without sub-entries is left as it is and gives true.
// A sub-menu that a walk hid is shown again before the next walk counts it,
// and when rights are applied or removed, so that the walk over one user's
// rights gives what it would give on a fresh menu; checkmenu on an entry
// makes the right, not an earlier walk, decide its visibility.
bool cleanmenu(QAction *item);
// The same walk over the top entries of the menu bar. The bar itself is
// never hidden.
bool cleanmenu(MainMenu &menu);

// Turns every entry with a right off (disabled and hidden) and
// `general|changepassword` too, leaving the "always" entries and those of
// menurightsleftalone() as they are. Runs while no rights are loaded.
void disableallmenu(MainMenu &menu);

// Applies a loaded set of rights to the menu: the find dialogs' group lists,
// then `general|changepassword` on, then every row of the menu table in
// order. With hasrights false (the user has no rights rows) nothing changes.
void applyuserrights(MainMenu &menu, const trightlookup &right, bool winvisibledisabled, bool hasrights);

// The rights of the options module applied to the menu, followed by
// cleanmenu on the menu root when the option winvisibledisabled is on: what
// the login does after loading the rights, and what a refresh of the current
// user's rights does again.
void applyoptionsrights(MainMenu &menu, const tfrmoptionsfo &options);

// Group lists of the find dialogs: right id -> dialog class. The text of
// each right (group ids joined by ";", empty for all groups) becomes that
// dialog's allowedgroups.
struct tallowedgroupsright {
    const char *right;
    const char *dialogclass;
};
const std::vector<tallowedgroupsright> &allowedgroupsrights();

// Hook through which the find dialogs receive their group lists after a
// login. Until the dialogs exist nothing is registered and the lists are
// dropped.
using tallowedgroupshook = std::function<void(const QString &dialogclass, const QString &groups)>;
void setallowedgroupshook(tallowedgroupshook hook);
void applyallowedgroups(const trightlookup &right);
