#pragma once
// The schema upgrade steps of the company database, as data: for every
// version that changed the schema, the statements it runs in order (with an
// English and an Indonesian form where the texts differ), the right
// definitions it adds and grants, and the steps that need the runner to ask
// or read something while the step is prepared.
#include <QString>
#include <QStringList>

#include <map>

#include <string>
#include <utility>
#include <vector>

namespace zadmin {

// One right of the catalogue `userconfigrules`, as a step defines it.
struct UpgradeRight {
    std::string id;
    int valuetype; // 0 yes/no, 1 text
    const char *defaultvalue;
    const char *sectionen;
    const char *descriptionen;
    const char *sectionid;
    const char *descriptionid;
    bool granted; // also given to the user who runs the upgrade (its default)
};

// Work of a step that is decided while the step is prepared.
enum class UpgradeAction {
    none,
    exchangerateaccount, // asks for the exchange-rate gain and loss account of divisions
    rentpaymenttype,     // payment type of rental reservations from the user's setting
    girojournalcheck,    // adds the giro journal reference where it is missing
    languagefiles,       // credit limit texts in every language file
    widenprepare,        // before the widening: sets aside the foreign keys on widened columns
    widenfinish,         // after it: puts them back
};

struct UpgradeItem {
    enum class Kind { sql, rights, action };
    Kind kind = Kind::sql;
    QString en;          // the statement (English form)
    QString id;          // the Indonesian form; null when both are the same
    bool userparam = false; // the text holds ":puser", the current user id
    std::vector<UpgradeRight> rights;
    UpgradeAction action = UpgradeAction::none;
};

enum class UpgradeRecord {
    never,           // the step does not write its version
    always,          // its last statement is the version record
    indonesianonly,  // only the Indonesian form writes anything
    byaction,        // the step's action writes it when it applies
};

struct UpgradeStep {
    int major = 0, minor = 0, build = 0;
    UpgradeRecord record = UpgradeRecord::always;
    bool batchend = true; // the buffer is executed after this step
    std::vector<UpgradeItem> items;

    QString versiontext() const;
};

// Every step, in the order they run (ascending version).
const std::vector<UpgradeStep> &upgradesteps();

// The columns that step 4.4.11 widens, as (table, column).
std::vector<std::pair<QString, QString>> widenedcolumns();

// The runner's fixed statements.
extern const char *const upgradeclearemptyuserrights; // runs in every upgrade
extern const char *const upgradedefaultsalaries;      // below 4.1.32 only; ":puser"
// The version record of a step.
QString versionrecord(const QString &version);

// Step 4.4.50: the statements for the language file named `name` (file
// name without ".lang"), run one by one on that file; empty when the name
// yields no piece before a "-" (the file is skipped).
QStringList creditlimitlanguagestatements(const QString &name);

// The indexes of the lookups that saves, stock figures, lists and finders
// make on the growing tables: the templates have them, and every login puts
// them into a database that lacks them, whatever its version (the stored
// version does not change). An index of the same name with other columns is
// replaced (each one's columns begin with those of the index it replaces).
struct LookupIndex {
    const char *table;
    const char *name;
    const char *columns; // comma separated, in index order
};
const std::vector<LookupIndex> &lookupindexes();

// The statements that bring the indexes of `existing` (table -> index name
// -> its columns, comma separated; the tables of the database) to
// lookupindexes(): one ALTER TABLE per table that lacks something; a table
// that is not there is left alone.
QStringList lookupindexstatements(const std::map<QString, std::map<QString, QString>> &existing);

} // namespace zadmin

namespace kit {
class tmysqlconnection;
}

namespace zadmin {

// Reads the indexes of the database and runs lookupindexstatements(). A
// table that cannot be changed now (no ALTER right, a lock held elsewhere
// for more than a few seconds) keeps its indexes until a later login; the
// failure is logged, never raised.
void addlookupindexes(kit::tmysqlconnection &connection);
// The stock ledger's lot table (ledger/stock/stocklots.h), made and
// filled from the ledger at every login to a database that lacks it or has
// it empty beside counted ledger rows; a failure is logged, never raised.
void addstocklots(kit::tmysqlconnection &connection);
// The amounts kept with each sales and purchase document (app/keptbalances.h):
// made where missing and filled from the documents' rows where empty beside
// documents; with everything, all of them worked out again from the rows
// (an upgrade, which also mends amounts an older version or a hand left
// wrong). A failure is logged, never raised.
void addkeptbalances(kit::tmysqlconnection &connection, bool everything);
// The number of document headers kept per table, kind and division
// (app/keptcounts.h): made where missing and counted from the headers where
// a counted table's headers have no count of theirs (a table counted since
// the counts were made, too); with everything, counted again (an upgrade,
// which also mends counts an older version or a hand left wrong). A failure
// is logged, never raised.
void addkeptcounts(kit::tmysqlconnection &connection, bool everything);
// The month sums of the journal (ledger/journal/journalmonths.h): made where
// missing; with everything emptied (an upgrade or a restore: lines written
// without them), to be filled again by the next reads. A failure is logged,
// never raised.
void addjournalmonths(kit::tmysqlconnection &connection, bool everything);
// The server accounts the company's routines made for this company (one
// row per account name), read and written by those routines and the server
// administrator only: made where missing by the upgrade of an older schema
// and by the install of the routines; a failure is logged, never raised.
inline constexpr const char *companyaccountstable =
    "CREATE TABLE IF NOT EXISTS companyaccounts (account varchar(128) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin "
    "NOT NULL, PRIMARY KEY (account)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4";
void addcompanyaccounts(kit::tmysqlconnection &connection);
// The table of the save witnesses (dataentry/engine/docmodule.h), made at
// every login to a database that lacks it; a failure is logged, never raised.
void addsavewitness(kit::tmysqlconnection &connection);
// The report columns a database already at this version may lack, added at
// every login; nothing happens where they are.
void addmissingcolumns(kit::tmysqlconnection &connection);
// Shipped rows mended where they stand as shipped, at every login: the
// down-payment type 5 once held the customers' down-payment account as its
// money account; untouched since (no user created or edited it) it gets the
// cash account. A failure is logged, never raised.
void mendshippedrows(kit::tmysqlconnection &connection);

// What the repairs above would change in a database at this version, as
// far as the logged-in account can see it (the tables, columns and keys of
// the tables it may use): empty where nothing is missing, or where nothing
// can be read. Changes nothing.
QStringList repairsdue(kit::tmysqlconnection &connection);
// Whether `table` is there for the account and has no primary key (its
// keys read with SHOW KEYS); false when it cannot be read.
bool primarykeymissing(kit::tmysqlconnection &connection, const char *table);

} // namespace zadmin
