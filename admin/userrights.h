#pragma once
// Application users, their rights and their server accounts.
//
// The rights catalogue (userconfigrules) is shown as a tree of sections,
// each a run of consecutive rights (in id order) with one section name. A
// user's rights are one usersconfig row per right; a right without a row
// counts as the catalogue's default.
//
// Saving a user changes its three server accounts ("localhost",
// "127.0.0.1", "%") and its rows together. In a company database with its
// account routines (made by the server administrator at creation, or at
// the administrator's first login to a database of an earlier version) the
// work goes through them: the row and the rights first, then the accounts,
// which take the stored password from the row and exactly the privileges
// of the user's role; a failing step puts back what was done before. In a
// database of an earlier version the administrator's own grants change the
// accounts first, then the rows, as before. A renamed user's accounts are
// renamed; a deleted user's accounts are dropped. Accounts are managed with
// CREATE / ALTER / RENAME / DROP USER and GRANT only, never by writing the
// server's own tables.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

namespace kit {
class tmysqlconnection;
}

struct trightrule {
    QString id, section, description;
    int valuetype = 0; // 0 "True"/"False", 1 text, 2 whole number as text
    QString defaultvalue;
};

struct trightnode {
    QString id;      // the right's id; a section node carries its first right's id
    QString caption; // section name, or the right's description
    QString value;   // empty for a section
    int valuetype = -1; // -1 for a section
    std::vector<trightnode> children;
};

// The catalogue in id order.
std::vector<trightrule> readrightrules(kit::tmysqlconnection &c);
// A user's stored rights: right id -> value.
QHash<QString, QString> readuserrights(kit::tmysqlconnection &c, const QString &userid);

// The tree of the catalogue with each right's value from `values`, or its
// default where `values` has none.
std::vector<trightnode> buildrightstree(const std::vector<trightrule> &rules, const QHash<QString, QString> &values);
// Right id -> value of every right of the tree.
QHash<QString, QString> treevalues(const std::vector<trightnode> &tree);
// The rights of `target` after copying from `source`: every right of the
// catalogue takes the source's value, or the default where it has none.
QHash<QString, QString> copyrights(const std::vector<trightrule> &rules, const QHash<QString, QString> &source);

// A double click on a yes/no value: "True" becomes "False", anything else "True".
QString toggledright(const QString &value);

// How the value of a text or number right is picked.
enum class trightpickerkind { none, list, single, customer, supplier, salesman, servicedoer, employee, menuentry };
struct trightpicker {
    trightpickerkind kind = trightpickerkind::none;
    QString listkind; // list / single: the kind of the selection dialog ("division")
};
trightpicker rightpicker(const QString &rightid);

// A refused action: `key` is the language key of the message, `detail`
// (a name, or the name and the database it belongs to) follows its text.
class tuserrefusal : public std::runtime_error {
public:
    explicit tuserrefusal(const QString &key, const QString &detail = {});
    const QString &key() const { return key_; }
    const QString &detail() const { return detail_; }

private:
    QString key_, detail_;
};

// The hosts of an application user's server accounts, in order.
const QStringList &useraccounthosts();
// The rights of administering users ("002002") and databases (backup,
// restore and editing: "001013", "001014", "001015"); a new user starts
// with all of them off. The role of the accounts follows the rights one by
// one (accountrole).
const QStringList &useradministrationrights();
const QStringList &databaseadministrationrights();
bool administers(const QHash<QString, QString> &rights);
// The rights a new user starts with: the catalogue's defaults, the
// administration rights off.
QHash<QString, QString> newuserrights(const std::vector<trightrule> &rules);

// What a company user's server accounts may do, by role; the roles add up.
// - user (every company user, and the restore right "001014": the restore
//   itself runs as the server administrator): the rows of the company's
//   tables, `users`, `usersconfig` and `userconfigrules` read only, `users`
//   without the stored password; the audit trail added to only; a request
//   for authority written but never approved; the own password through
//   "changeownpassword", an approval through "approverequest".
// - user administrator (holds "002002"): also the company's account
//   routines, through which users and their accounts are made and changed.
// - backup operator (holds "001013"): also the stored passwords through
//   "companyuserpasswords" (a backup holds them); nothing more is written.
// - database administrator (holds "001015", the SQL console's right): also
//   the table changes of the company's database (upgrade, SQL console),
//   writing every table and dropping its tables one by one, and the stored
//   passwords through "companyuserpasswords".
// The stored passwords are read by no role; the accounts the company made
// (`companyaccounts`) are read and written by the routines only.
// Nothing of any role reaches another database or the server as a whole:
// creating, dropping or restoring a database, accounts of other companies
// and the server's own accounts take the server administrator.
enum taccountrole : unsigned { accountuser = 0, accountuseradmin = 1, accountdbadmin = 2, accountbackup = 4 };
unsigned accountrole(const QHash<QString, QString> &rights);

// Grants the server accounts of `user` at `hosts` the privileges of `role`
// on the connection's database (the accounts hold nothing before), on a
// connection that may grant them (the server administrator's).
void grantaccounts(kit::tmysqlconnection &c, const QString &user, const QStringList &hosts, unsigned role);

// The base tables and views of the connection's database.
QStringList companytables(kit::tmysqlconnection &c);
// Grants the data of `tables` (made after the users' accounts were
// granted, by the schema upgrade) to the accounts of every company user
// other than "ROOT", by their roles, through the company's routine
// "grantcompanytable", or, in a database of an earlier version without it,
// directly when the connection may grant. Never fails.
void grantnewtables(kit::tmysqlconnection &c, const QStringList &tables);

// Whether the connection's account is the server's administrator: it may
// create accounts, grant and make routines run as another account.
bool isserveradministrator(kit::tmysqlconnection &c);
// The locked account the company's routines run as: never a company user
// (its name is longer than a user name may be).
QString routinesaccount(const QString &database);
// Whether the connection's database has the account routines of this
// version.
bool accountroutinesinstalled(kit::tmysqlconnection &c);
// Whether it has every routine of this version (a database whose routines
// an earlier version made gets the newer ones at the server
// administrator's next login).
bool accountroutinescurrent(kit::tmysqlconnection &c);
// Whether the connection's database has the company routine `name`.
bool companyroutine(kit::tmysqlconnection &c, const QString &name);
// User id -> stored password of every user of the company, through
// "companyuserpasswords" (a database administrator's; no company role
// reads the column itself), or, in a database without it, from the table.
QHash<QString, QString> storeduserpasswords(kit::tmysqlconnection &c);
// Approves (or withdraws the approval of) a request for authority to the
// logged-in user, through "approverequest", which refuses a request to
// another user ("str_approvalnotyours"), the requester's own
// ("str_approvalownrequest"), a user without the right to approve
// ("str_approvalnoright") and one without the requested right
// ("str_approvalnorequestedright"); hosted, or in a database without the
// routine, the row is written directly.
void approverequest(kit::tmysqlconnection &c, qint64 request, bool approved, const QDateTime &stamp,
                    bool hosted);
// (Re)creates, as the server administrator, the routines' locked account
// and the company's routines, run with that account's rights, so that
// company users without any right on accounts can:
// - "changeownpassword(new)": change the password of the calling account's
//   user only (SESSION_USER(), an active user other than "ROOT"): its
//   three accounts and its stored password, all or none of the accounts;
// - "grantcompanytable(table)": give every company user its role's
//   privileges on a table of the company other than `users` (database
//   administrators);
// - "saveuserrow", "deleteuserrow", "createaccount(name)",
//   "changeaccount(name)", "renameaccount", "dropaccount" (user
//   administrators): write a user's row and rights, and make, change,
//   re-grant, rename and drop the accounts of a name that is a user of this
//   company and holds nothing on another database or on the server as a
//   whole. The role always comes from the user's stored rights, never from
//   the caller. Only accounts the routines made for this company (kept in
//   `companyaccounts`) are changed, renamed or dropped; a name the server
//   already has otherwise is refused ("str_accountnotmade");
// - "approverequest(id, yes, stamp)" (every user): the approval of a
//   request to the caller, who is not its requester and holds the right to
//   approve ("002003") and the requested right ("True");
// - "companyuserpasswords()" (database administrators and backup
//   operators): the users' ids and stored passwords.
//
// The routines know the company's databases (`companydatabases`, or when
// empty those the database's routines knew, or only itself): a year cut
// off into a new database stays the same company, whose users' accounts
// hold grants on each of its databases. An account holding anything on a
// database outside them belongs to another company.
// `companyaccounts` is made where missing (or not the table it must be)
// and holds, after the install, the accounts of the users of `users` that
// hold grants on the company's databases and nothing outside them: those
// the company made.
void installaccountroutines(kit::tmysqlconnection &c, const QStringList &companydatabases = {});
// The company's databases the connection's database's routines know (the
// database itself first when they know none); the server administrator's.
QStringList companychain(kit::tmysqlconnection &c);
// As the server administrator on a database of the company: gives every
// user of its `users` (but "ROOT") accounts with the role of the user's
// rights there, the accounts made with the stored password where missing.
// Returns the users whose accounts were left as they are (they belong to
// another company or to the server), each as the routines' refusal names
// it ("id (database)").
QStringList grantcompanyusers(kit::tmysqlconnection &c);
// As the server administrator on a database just restored from a backup:
// installs its routines and gives its users their accounts. The company's
// databases are those its routines knew before the restore (a database
// restored over itself keeps them), never what the file says (its company
// name or user rows): a database restored under a new name is a company of
// its own. A restored user whose name the server has otherwise (an account
// holding grants on another database, or one this company did not make) is
// left alone and returned as grantcompanyusers does; nothing of another
// database, its routines or its accounts is changed.
QStringList takeinrestoredcompany(kit::tmysqlconnection &c);

// The server administrator's step for a database of an earlier version:
// installs the routines and brings every company user's accounts down to
// the role of its rights. Accounts that hold privileges on another database
// (or on the server beyond what earlier versions gave a company's
// administrator) are left as they are and named in the result.
struct taccountsupgrade {
    QStringList changed;    // user ids brought to their roles
    QStringList leftalone;  // "id (database)" of the accounts left as they are
};
taccountsupgrade upgradeaccounts(kit::tmysqlconnection &c);

struct tusersave {
    QString oldid; // the saved user's id before the change; empty for a new user
    QString id, name, description;
    bool isactive = true;
    // The typed password; unset keeps the stored one (a new user without
    // one gets an empty password).
    std::optional<QString> password;
    QHash<QString, QString> rights; // every right to store for the user
    QString editor;                 // the logged-in user
    bool hosted = false;            // no server accounts are touched
};

// Saves the user row, its rights and (unless hosted) its server accounts,
// all or nothing; commits. Refuses an empty id ("str_useridempty"), an id of
// more than 16 characters ("str_usernametoolong") and the id "ROOT" in any
// case ("str_adminuserwarning"). With the company's account routines the
// work goes through them, and they refuse a name that belongs to another
// company or to the server (naming it).
void saveuser(kit::tmysqlconnection &c, const tusersave &s);

// Deletes a user, its rights rows and (unless hosted) its server accounts,
// all or nothing; commits. Refuses the logged-in user ("str_ownuserwarning")
// and "ROOT" ("str_adminuserwarning").
void deleteuser(kit::tmysqlconnection &c, const QString &id, const QString &currentuser, bool hosted);

// A change file's statement on `users` or `usersconfig` (a consolidation
// import), in the forms the account routines can carry out:
// - "insert into usersconfig (userid,userconfigrulesid,configvalues)
//   values (...)[,(...)]", optionally "on duplicate key update
//   configvalues=values(configvalues)": the rights are stored;
// - "update usersconfig set configvalues=... where userid=... and
//   userconfigrulesid=...": the right, where the user has a row for it;
// - "insert into users (id[,userpassword,name,description,isactive,
//   usercreate,useredit]) values (...)[,(...)]": new users;
// - "update users set name|description|isactive|useredit|userpassword=...
//   where id=...": the user's row, where there is one.
// Every value is one quoted text or number. Anything else (a rename, a
// deletion, another column, an expression) is refused.
struct tuserstatement {
    enum tkind { setrights, newusers, edituser } kind = setrights;
    struct tright {
        QString user, right, value;
    };
    std::vector<tright> rights; // setrights
    bool onlystored = false;    // setrights: only those the user has a row for
    // newusers: each user's columns; edituser: the columns set on user `id`
    std::vector<QHash<QString, QString>> users;
    QString id;
};
// Reads a statement; `problem` says why it is refused (empty when read).
tuserstatement readuserstatement(const QString &statement, QString &problem);

// Carries out a change file's statements on users and their rights on a
// connection inside its open transaction: through the company's account
// routines (a user administrator's), so that the routines' checks hold;
// hosted, or in a database without them, the statement as it stands. The
// accounts follow once the transaction is committed (settle).
class tuserimport {
public:
    tuserimport(kit::tmysqlconnection &c, bool hosted);
    // A statement read by readuserstatement; `statement` is its text.
    void apply(const tuserstatement &s, const QString &statement);
    // After the commit: the server accounts of the users made or changed
    // take their stored password and role; a new user whose accounts are
    // refused is taken out again. Returns the refusals, each the routine's
    // (language key, detail), or (no key, the server's text). Never fails:
    // the import is committed.
    std::vector<std::pair<QString, QString>> settle();
    // After a rollback: nothing to settle.
    void forget();

private:
    kit::tmysqlconnection &c_;
    bool routines_ = false;
    QStringList made_, changed_;
};
