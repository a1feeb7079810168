#pragma once
// Application users, their rights and their server accounts.
//
// The rights catalogue (userconfigrules) is shown as a tree of sections,
// each a run of consecutive rights (in id order) with one section name. A
// user's rights are one usersconfig row per right; a right without a row
// counts as the catalogue's default.
//
// Saving a user changes its three server accounts ("localhost",
// "127.0.0.1", "%") and its rows together: the accounts first (account
// statements end the open transaction on their own), then the user row and
// the rights in one transaction. When the rows cannot be written the
// accounts are put back as they were, so the accounts and the rows never
// disagree. A renamed user's accounts are renamed; a deleted user's
// accounts are dropped. Accounts are managed with CREATE / ALTER / RENAME /
// DROP USER and GRANT only, never by writing the server's own tables.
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

// A refused action: `key` is the language key of the message.
class tuserrefusal : public std::runtime_error {
public:
    explicit tuserrefusal(const QString &key);
    const QString &key() const { return key_; }

private:
    QString key_;
};

// The hosts of an application user's server accounts, in order.
const QStringList &useraccounthosts();
// The rights of administering users ("002002") and databases (backup,
// restore and editing: "001013", "001014", "001015"; a backup holds the
// stored passwords). A user holding any of them ("True") may create
// databases and accounts, grant privileges and read the stored passwords;
// a new user starts with all of them off.
const QStringList &useradministrationrights();
const QStringList &databaseadministrationrights();
bool administers(const QHash<QString, QString> &rights);
// The rights a new user starts with: the catalogue's defaults, the
// administration rights off.
QHash<QString, QString> newuserrights(const std::vector<trightrule> &rules);

// Grants the server accounts of `user` at `hosts` what its rights call for
// on the connection's database (the accounts hold nothing before): the
// company data for every user, administration only for an administrator.
// Other users than administrators get the data table by table, and of
// `users` only the reading of its columns other than the stored password
// (users.userpassword).
void grantaccounts(kit::tmysqlconnection &c, const QString &user, const QStringList &hosts, bool administrator);

// The base tables and views of the connection's database.
QStringList companytables(kit::tmysqlconnection &c);
// Grants the data of `tables` (made after the users' accounts were
// granted, by the schema upgrade) to the accounts of every company user
// other than "ROOT", through the company's routine "grantcompanytable"
// (below), or, in a database without it, directly when the connection may
// grant. Never fails.
void grantnewtables(kit::tmysqlconnection &c, const QStringList &tables);

// (Re)creates the company's account routines in the connection's database,
// run with the rights of the account that creates them (an administrator),
// so that users without rights on other accounts can:
// - "changeownpassword(new)": change the password of the calling account's
//   user only (an active user other than "ROOT"): its three accounts and
//   its stored password, all or none of the accounts;
// - "grantcompanytable(table)": give every company user the rows (and the
//   columns and indexes) of a table of the company other than `users`.
void createaccountroutines(kit::tmysqlconnection &c);
// Creates them when one is missing (a company copied or restored without
// them); an administrator's login calls it. Never fails.
void ensureaccountroutines(kit::tmysqlconnection &c);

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
// all or nothing; commits. Refuses an empty id ("str_useridempty") and the
// id "ROOT" in any case ("str_adminuserwarning").
void saveuser(kit::tmysqlconnection &c, const tusersave &s);

// Deletes a user, its rights rows and (unless hosted) its server accounts,
// all or nothing; commits. Refuses the logged-in user ("str_ownuserwarning")
// and "ROOT" ("str_adminuserwarning").
void deleteuser(kit::tmysqlconnection &c, const QString &id, const QString &currentuser, bool hosted);
