/*
 * Holds the ordered changes that take a company database from one version to the next, and the
 * repairs that bring its helper tables, columns and indexes up to date. buildsteps() makes the
 * list once, each step out of statements, rights and named actions, and upgradesteps() hands it
 * out. The functions that take a connection run at once: they look first at what the database has,
 * change what is lacking, and log a failed statement instead of passing the error on. repairsdue()
 * asks much the same questions without changing anything, so a new repair belongs in both places.
 */
#include "admin/upgradesteps.h"
#include "app/keptbalances.h"
#include "app/keptcounts.h"
#include "ledger/journal/journalmonths.h"
#include "ledger/stock/stocklots.h"
#include "kit/db/mysqlapi.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <QDebug>

#include <utility>

namespace zadmin {
namespace {

constexpr bool G = true;  // granted to the user who runs the upgrade
constexpr bool N = false; // only defined

// The statement goes into `en` alone and `id` stays empty, the form for statements that read the
// same in both languages. The kind is not set here, so a plain statement is what an item is until
// rights() or action() gives it another kind.
UpgradeItem sql(const QString &text)
{
    UpgradeItem i;
    i.en = text;
    return i;
}

// For statements that write text users read, such as the description of a right: the English and
// the Indonesian statement travel in one item. Step 4.4.29 passes an empty English text, because
// it concerns Indonesian databases alone.
UpgradeItem sqllang(const QString &en, const QString &id)
{
    UpgradeItem i;
    i.en = en;
    i.id = id;
    return i;
}

UpgradeItem rights(std::vector<UpgradeRight> rows)
{
    UpgradeItem i;
    i.kind = UpgradeItem::Kind::rights;
    i.rights = std::move(rows);
    return i;
}

// An action stands in the list between statements and keeps its place among them. Several steps
// depend on that: the action has to come after the column it works on was added and before a
// foreign key checks that column.
UpgradeItem action(UpgradeAction a)
{
    UpgradeItem i;
    i.kind = UpgradeItem::Kind::action;
    i.action = a;
    return i;
}

UpgradeStep step(int major, int minor, int build, UpgradeRecord record, bool batchend,
                 std::vector<UpgradeItem> items)
{
    UpgradeStep s;
    s.major = major;
    s.minor = minor;
    s.build = build;
    s.record = record;
    s.batchend = batchend;
    s.items = std::move(items);
    return s;
}

// A step of its own batch that records its version.
UpgradeStep own(int major, int minor, int build, std::vector<UpgradeItem> items)
{
    // Most versions from 4.1.38 on are made this way. A step that shares a batch, or that records
    // its version in another manner, calls step() itself.
    return step(major, minor, build, UpgradeRecord::always, true, std::move(items));
}

// ---------------------------------------------------------------- tables

const char *const create_journalclose = R"(CREATE TABLE journalclose (
jtid varchar(15) NOT NULL DEFAULT '',
jtdate date DEFAULT NULL,
jttime time DEFAULT NULL,
accountid char(15) NOT NULL DEFAULT '',
memo varchar(100) NOT NULL DEFAULT '',
memoedit varchar(100) NOT NULL DEFAULT '',
division char(10) NOT NULL DEFAULT '',
printed smallint(6) NOT NULL DEFAULT 0,
usercreate char(16) NOT NULL DEFAULT '',
useredit char(16) NOT NULL DEFAULT '',
updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
PRIMARY KEY (jtid),
KEY division (division),
KEY accountid (accountid),
CONSTRAINT journalclose_ibfk_1 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE,
CONSTRAINT journalclose_ibfk_2 FOREIGN KEY (accountid) REFERENCES account (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

// The kinds of notes, which customernote refers to by a foreign key: this table has to be made
// first. Step 4.1.5 also puts in the kind '001', so that there is one to choose from the start.
const char *const create_customernotes = R"(CREATE TABLE customernotes (
id char(5) NOT NULL DEFAULT '',
name varchar(100) NOT NULL DEFAULT '',
usercreate char(16) NOT NULL DEFAULT '',
useredit char(16) NOT NULL DEFAULT '',
updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

// Needs the tables division, customer and customernotes, with the referenced columns of the same
// type as here: customernoteid is char(5) like customernotes.id. An empty customernoteid, the
// column's default, passes only if a kind with an empty id exists.
const char *const create_customernote = R"(CREATE TABLE customernote (
transid bigint(20) NOT NULL AUTO_INCREMENT,
transdate date DEFAULT NULL,
transtime time DEFAULT NULL,
customerid char(15) NOT NULL DEFAULT '',
customernoteid char(5) NOT NULL DEFAULT '',
notes TEXT,
division char(10) NOT NULL DEFAULT '',
usercreate char(16) NOT NULL DEFAULT '',
useredit char(16) NOT NULL DEFAULT '',
updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
PRIMARY KEY (transid),
KEY division (division),
KEY customerid (customerid),
CONSTRAINT customernote_ibfk_1 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE,
CONSTRAINT customernote_ibfk_2 FOREIGN KEY (customerid) REFERENCES customer (id) ON UPDATE CASCADE,
CONSTRAINT customernote_ibfk_3 FOREIGN KEY (customernoteid) REFERENCES customernotes (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

// The table as version 4.1.27 has it, and it must stay so, because later steps change it by column
// name. Step 4.1.32 adds formula, refid, postdate, posttime and salaryid after `divisions`, and
// 4.1.42 renames `divisions` to `division`. A column added here early would make those statements
// fail as a duplicate. Step 4.1.32 empties the table and the tables that refer to it before it
// adds salaryid with a foreign key, so no old row has to name an existing salary.
const char *const create_salesmancommperiod = R"(CREATE TABLE salesmancommperiod (
id bigint(20) NOT NULL DEFAULT 0,
fromdate date DEFAULT NULL,
fromtime time DEFAULT NULL,
todate date DEFAULT NULL,
totime time DEFAULT NULL,
minsalesretur boolean NOT NULL DEFAULT TRUE,
onlypaidsales boolean NOT NULL DEFAULT FALSE,
onlyproductpaid boolean NOT NULL DEFAULT FALSE,
onlyacceptedpaid boolean NOT NULL DEFAULT TRUE,
accumrules boolean NOT NULL DEFAULT FALSE,
includereceivable boolean NOT NULL DEFAULT TRUE,
mintransdisc boolean NOT NULL DEFAULT TRUE,
minproductdisc boolean NOT NULL DEFAULT TRUE,
posted boolean NOT NULL DEFAULT FALSE,
currtrans char(3) NOT NULL DEFAULT '',
divisions varchar(100) NOT NULL DEFAULT '',
updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,
PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

// One row per salesman and period. The period must be stored before its rows, and cannot be
// deleted while rows name it, since the foreign key cascades updates only. Step 4.1.32 therefore
// deletes from the record tables before it deletes the periods.
const char *const create_salesmanrecords = R"(CREATE TABLE salesmanrecords (
id bigint(20) NOT NULL AUTO_INCREMENT,
periodid bigint(20) NOT NULL,
salesmanid char(15) NOT NULL DEFAULT '',
receivable double NOT NULL DEFAULT 0,
salestarget double NOT NULL DEFAULT 0,
salesreal double NOT NULL DEFAULT 0,
salespaid double NOT NULL DEFAULT 0,
salespaymentaccepted double NOT NULL DEFAULT 0,
percent double NOT NULL DEFAULT 0,
commission double NOT NULL DEFAULT 0,
productcommission DOUBLE NOT NULL DEFAULT 0,
receivablecommission double NOT NULL DEFAULT 0,
totalcommission DOUBLE NOT NULL DEFAULT 0,
commissionpaid DOUBLE NOT NULL DEFAULT 0,
usercreate char(16) NOT NULL DEFAULT '',
useredit char(16) NOT NULL DEFAULT '',
updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,
PRIMARY KEY (id),
KEY salesmanid (salesmanid),
CONSTRAINT salesmanrecords_ibfk_1 FOREIGN KEY (salesmanid) REFERENCES salesman (id) ON UPDATE CASCADE,
CONSTRAINT salesmanrecords_ibfk_2 FOREIGN KEY (periodid) REFERENCES salesmancommperiod (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

// The same period and salesman broken down by product, with targets and results both as quantity
// and as value. It refers to the period directly and not to the row in salesmanrecords, so
// deleting that row leaves the detail rows behind.
const char *const create_salesmanrecorddetail = R"(CREATE TABLE salesmanrecorddetail (
transid bigint(20) NOT NULL AUTO_INCREMENT,
periodid bigint(20) NOT NULL,
salesmanid char(15) NOT NULL DEFAULT '',
productid char(15) NOT NULL DEFAULT '',
salestargetqty double NOT NULL DEFAULT 0,
salestargetvalue double NOT NULL DEFAULT 0,
salesrealqty double NOT NULL DEFAULT 0,
salesrealvalue double NOT NULL DEFAULT 0,
percentqty double NOT NULL DEFAULT 0,
percentvalue double NOT NULL DEFAULT 0,
commission double NOT NULL DEFAULT 0,
kind integer NOT NULL DEFAULT 0,
usercreate char(16) NOT NULL DEFAULT '',
useredit char(16) NOT NULL DEFAULT '',
updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,
PRIMARY KEY (transid),
KEY salesmanid (salesmanid),
KEY productid (productid),
CONSTRAINT salesmanrecorddetail_ibfk_1 FOREIGN KEY (salesmanid) REFERENCES salesman (id) ON UPDATE CASCADE,
CONSTRAINT salesmanrecorddetail_ibfk_2 FOREIGN KEY (productid) REFERENCES product (id) ON UPDATE CASCADE,
CONSTRAINT salesmanrecorddetail_ibfk_3 FOREIGN KEY (periodid) REFERENCES salesmancommperiod (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

const char *const create_salesmancommvar = R"(CREATE TABLE salesmancommvar (
varname char(10) NOT NULL DEFAULT '',
varvalue double NOT NULL DEFAULT 0,
description varchar(50) NOT NULL DEFAULT '',
PRIMARY KEY (varname)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

// The columns of salesmancommvar once more, with a period beside them: here a variable can have a
// value for each period, while salesmancommvar, keyed by varname, holds one value for each name.
// No key stops the same name from standing twice in a period.
const char *const create_salesmancommvarrecords = R"(CREATE TABLE salesmancommvarrecords (
transid bigint(20) NOT NULL AUTO_INCREMENT,
periodid bigint(20) NOT NULL,
varname char(10) NOT NULL DEFAULT '',
varvalue double NOT NULL DEFAULT 0,
description varchar(50) NOT NULL DEFAULT '',
PRIMARY KEY (transid),
CONSTRAINT salesmancommvarrecords_ibfk_1 FOREIGN KEY (periodid) REFERENCES salesmancommperiod (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

// salaryid has to be int unsigned like salaries.id, or the server refuses the foreign key. Step
// 4.1.32 makes this table as its last item, after it has redefined salaries.id with that type.
const char *const create_employeesalaries = R"(CREATE TABLE employeesalaries (
transid bigint(20) unsigned NOT NULL AUTO_INCREMENT,
employeeid char(15) NOT NULL DEFAULT '',
salaryid int(10) unsigned NOT NULL DEFAULT 0,
salaryvalue double NOT NULL DEFAULT 0,
usercreate char(16) NOT NULL DEFAULT '',
useredit char(16) NOT NULL DEFAULT '',
updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
PRIMARY KEY (transid),
KEY employeeid (employeeid),
KEY salaryid (salaryid),
CONSTRAINT employeesalaries_ibfk_1 FOREIGN KEY (employeeid) REFERENCES employee (id) ON UPDATE CASCADE,
CONSTRAINT employeesalaries_ibfk_2 FOREIGN KEY (salaryid) REFERENCES salaries (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

// The id has no AUTO_INCREMENT, so whoever inserts a row must bring its number. Customer,
// department and division are held by foreign keys, the product is not: productid may be empty or
// name a product that is gone.
const char *const create_customerpoint = R"(CREATE TABLE customerpoint (
id bigint(20) unsigned NOT NULL DEFAULT 0,
transdate datetime NOT NULL,
division char(10) NOT NULL DEFAULT '',
customerid char(15) NOT NULL DEFAULT '',
pointvalue double NOT NULL DEFAULT 0,
memo char(50) NOT NULL DEFAULT '',
departement char(10) NOT NULL DEFAULT '',
productid char(15) NOT NULL DEFAULT '',
snproduct varchar(100) NOT NULL DEFAULT '',
expireddate date DEFAULT NULL,
unit char(10) NOT NULL DEFAULT '',
qty double DEFAULT 0,
paymenttype int(10) unsigned NOT NULL DEFAULT 0,
paymentvalue double NOT NULL DEFAULT 0,
refpayment varchar(30) NOT NULL,
currtrans char(3) NOT NULL DEFAULT '',
ratedefault double NOT NULL DEFAULT 0,
rateused double NOT NULL DEFAULT 0,
usercreate char(16) NOT NULL DEFAULT '',
useredit char(16) NOT NULL DEFAULT '',
updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
PRIMARY KEY (id),
CONSTRAINT customerpoint_ibfk_1 FOREIGN KEY (customerid) REFERENCES customer (id) ON UPDATE CASCADE,
CONSTRAINT customerpoint_ibfk_2 FOREIGN KEY (departement) REFERENCES departement (id) ON UPDATE CASCADE,
CONSTRAINT customerpoint_ibfk_3 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

// Made at 4.1.38, after the salesmen's periods got their formula, refid, posting and salary
// columns, so it has them from the start. It still has `divisions varchar(100)`, because step
// 4.1.42 renames that column here as well, and it holds one foreign key, since that step adds the
// second under the name servicedoercommperiod_ibfk_2.
const char *const create_servicedoercommperiod = R"(CREATE TABLE servicedoercommperiod (
id bigint(20) NOT NULL DEFAULT 0,
fromdate date DEFAULT NULL,
fromtime time DEFAULT NULL,
todate date DEFAULT NULL,
totime time DEFAULT NULL,
minsalesretur boolean NOT NULL DEFAULT TRUE,
accumrules boolean NOT NULL DEFAULT FALSE,
minproductdisc boolean NOT NULL DEFAULT TRUE,
posted boolean NOT NULL DEFAULT FALSE,
currtrans char(3) NOT NULL DEFAULT '',
divisions varchar(100) NOT NULL DEFAULT '',
formula text,
refid char(15) NOT NULL DEFAULT '',
postdate date DEFAULT NULL,
posttime time DEFAULT NULL,
salaryid int(10) unsigned NOT NULL DEFAULT 0,
updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,
PRIMARY KEY (id),
CONSTRAINT servicedoercommperiod_ibfk_1 FOREIGN KEY (salaryid) REFERENCES salaries (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

const char *const create_servicedoerrecords = R"(CREATE TABLE servicedoerrecords (
id bigint(20) NOT NULL AUTO_INCREMENT,
periodid bigint(20) NOT NULL,
servicedoerid char(15) NOT NULL DEFAULT '',
salestarget double NOT NULL DEFAULT 0,
salesreal double NOT NULL DEFAULT 0,
percent double NOT NULL DEFAULT 0,
commission double NOT NULL DEFAULT 0,
productcommission DOUBLE NOT NULL DEFAULT 0,
totalcommission DOUBLE NOT NULL DEFAULT 0,
usercreate char(16) NOT NULL DEFAULT '',
useredit char(16) NOT NULL DEFAULT '',
updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,
PRIMARY KEY (id),
KEY servicedoerid (servicedoerid),
CONSTRAINT servicedoerrecords_ibfk_1 FOREIGN KEY (servicedoerid) REFERENCES servicedoer (id) ON UPDATE CASCADE,
CONSTRAINT servicedoerrecords_ibfk_2 FOREIGN KEY (periodid) REFERENCES servicedoercommperiod (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

// Built like salesmanrecorddetail, with service doers instead of salesmen and without the column
// `kind`. Its period comes from servicedoercommperiod, so the numbers of the two kinds of periods
// are independent of each other.
const char *const create_servicedoerrecorddetail = R"(CREATE TABLE servicedoerrecorddetail (
transid bigint(20) NOT NULL AUTO_INCREMENT,
periodid bigint(20) NOT NULL,
servicedoerid char(15) NOT NULL DEFAULT '',
productid char(15) NOT NULL DEFAULT '',
salestargetqty double NOT NULL DEFAULT 0,
salestargetvalue double NOT NULL DEFAULT 0,
salesrealqty double NOT NULL DEFAULT 0,
salesrealvalue double NOT NULL DEFAULT 0,
percentqty double NOT NULL DEFAULT 0,
percentvalue double NOT NULL DEFAULT 0,
commission double NOT NULL DEFAULT 0,
usercreate char(16) NOT NULL DEFAULT '',
useredit char(16) NOT NULL DEFAULT '',
updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,
PRIMARY KEY (transid),
KEY servicedoerid (servicedoerid),
KEY productid (productid),
CONSTRAINT servicedoerrecorddetail_ibfk_1 FOREIGN KEY (servicedoerid) REFERENCES servicedoer (id) ON UPDATE CASCADE,
CONSTRAINT servicedoerrecorddetail_ibfk_2 FOREIGN KEY (productid) REFERENCES product (id) ON UPDATE CASCADE,
CONSTRAINT servicedoerrecorddetail_ibfk_3 FOREIGN KEY (periodid) REFERENCES servicedoercommperiod (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

const char *const create_servicedoercommvar = R"(CREATE TABLE servicedoercommvar (
varname char(10) NOT NULL DEFAULT '',
varvalue double NOT NULL DEFAULT 0,
description varchar(50) NOT NULL DEFAULT '',
PRIMARY KEY (varname)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

const char *const create_servicedoercommvarrecords = R"(CREATE TABLE servicedoercommvarrecords (
transid bigint(20) NOT NULL AUTO_INCREMENT,
periodid bigint(20) NOT NULL,
varname char(10) NOT NULL DEFAULT '',
varvalue double NOT NULL DEFAULT 0,
description varchar(50) NOT NULL DEFAULT '',
PRIMARY KEY (transid),
CONSTRAINT servicedoercommvarrecords_ibfk_1 FOREIGN KEY (periodid) REFERENCES servicedoercommperiod (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

// One row per payment, keyed by its reference, so a reference cannot be paid twice. The payment
// type has no default: an insert has to name one that exists in paymenttype.
const char *const create_salarypayments = R"(CREATE TABLE salarypayments (
refid char(15) NOT NULL DEFAULT '',
transdate date DEFAULT NULL,
transtime time DEFAULT NULL,
division char(10) NOT NULL DEFAULT '',
employeeid char(15) NOT NULL DEFAULT '',
salaryid int(10) unsigned NOT NULL DEFAULT 0,
paymentvalue double NOT NULL DEFAULT 0,
paymenttype int(10) unsigned NOT NULL,
refpayment varchar(30) NOT NULL,
usercreate char(16) NOT NULL DEFAULT '',
useredit char(16) NOT NULL DEFAULT '',
PRIMARY KEY (refid),
KEY division (division),
KEY employeeid (employeeid),
KEY salaryid (salaryid),
KEY paymenttype (paymenttype),
CONSTRAINT salarypayments_ibfk_1 FOREIGN KEY (paymenttype) REFERENCES paymenttype (id) ON UPDATE CASCADE,
CONSTRAINT salarypayments_ibfk_2 FOREIGN KEY (employeeid) REFERENCES employee (id) ON UPDATE CASCADE,
CONSTRAINT salarypayments_ibfk_3 FOREIGN KEY (salaryid) REFERENCES salaries (id) ON UPDATE CASCADE,
CONSTRAINT salarypayments_ibfk_4 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

// Made in step 4.1.42, the same step that turns `divisions` of the two commission periods into a
// single division. This table therefore starts with `division` and its foreign key, and needs no
// rename. Step 4.1.43 adds `groups` after salaryid to all three period tables, so salaryid must
// stay.
const char *const create_salaryperiod = R"(CREATE TABLE salaryperiod (
id bigint(20) NOT NULL DEFAULT 0,
fromdate date DEFAULT NULL,
fromtime time DEFAULT NULL,
todate date DEFAULT NULL,
totime time DEFAULT NULL,
posted boolean NOT NULL DEFAULT FALSE,
currtrans char(3) NOT NULL DEFAULT '',
division varchar(10) NOT NULL DEFAULT '',
formula text,
refid char(15) NOT NULL DEFAULT '',
postdate date DEFAULT NULL,
posttime time DEFAULT NULL,
salaryid int(10) unsigned NOT NULL DEFAULT 0,
updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,
PRIMARY KEY (id),
CONSTRAINT salaryperiod_ibfk_1 FOREIGN KEY (salaryid) REFERENCES salaries (id) ON UPDATE CASCADE,
CONSTRAINT salaryperiod_ibfk_2 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

const char *const create_supplierdp_4_2_9 = R"(CREATE TABLE supplierdp (
id char(15) NOT NULL,
division char(10) NOT NULL DEFAULT '',
supplierid char(15) DEFAULT NULL,
transdate datetime DEFAULT NULL,
paymenttype int(10) unsigned NOT NULL,
kind int(10) unsigned NOT NULL DEFAULT 0,
debit double NOT NULL DEFAULT 0,
credit double NOT NULL DEFAULT 0,
memo text,
printed smallint(6) NOT NULL DEFAULT 0,
currtrans char(3) NOT NULL DEFAULT '',
ratedefault double NOT NULL DEFAULT 0,
rateused double NOT NULL DEFAULT 0,
usercreate char(16) NOT NULL DEFAULT '',
useredit char(16) NOT NULL DEFAULT '',
updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
PRIMARY KEY (id),
KEY division (division),
KEY supplierid (supplierid),
KEY paymenttype (paymenttype),
CONSTRAINT supplierdp_ibfk_1 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE,
CONSTRAINT supplierdp_ibfk_2 FOREIGN KEY (supplierid) REFERENCES supplier (id) ON UPDATE CASCADE,
CONSTRAINT supplierdp_ibfk_3 FOREIGN KEY (paymenttype) REFERENCES paymenttype (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

// The customers' counterpart of supplierdp, column for column, with customerid in the place of
// supplierid. Step 4.5.5 builds it anew in the same way as 4.5.6 does the suppliers'.
const char *const create_customerdp_4_2_9 = R"(CREATE TABLE customerdp (
id char(15) NOT NULL,
division char(10) NOT NULL DEFAULT '',
customerid char(15) DEFAULT NULL,
transdate datetime DEFAULT NULL,
paymenttype int(10) unsigned NOT NULL,
kind int(10) unsigned NOT NULL DEFAULT 0,
debit double NOT NULL DEFAULT 0,
credit double NOT NULL DEFAULT 0,
memo text,
printed smallint(6) NOT NULL DEFAULT 0,
currtrans char(3) NOT NULL DEFAULT '',
ratedefault double NOT NULL DEFAULT 0,
rateused double NOT NULL DEFAULT 0,
usercreate char(16) NOT NULL DEFAULT '',
useredit char(16) NOT NULL DEFAULT '',
updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
PRIMARY KEY (id),
KEY division (division),
KEY customerid (customerid),
KEY paymenttype (paymenttype),
CONSTRAINT customerdp_ibfk_1 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE,
CONSTRAINT customerdp_ibfk_2 FOREIGN KEY (customerid) REFERENCES customer (id) ON UPDATE CASCADE,
CONSTRAINT customerdp_ibfk_3 FOREIGN KEY (paymenttype) REFERENCES paymenttype (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

// The four account columns default to an empty string but are foreign keys, so an insert has to
// name real accounts in all of them unless account holds an empty id. Assets refer to their group,
// which makes this the first of the three asset tables to be created.
const char *const create_fixedassetgroup = R"(CREATE TABLE fixedassetgroup (
id char(15) NOT NULL DEFAULT '',
name varchar(50) NOT NULL DEFAULT '',
description varchar(100) NOT NULL DEFAULT '',
depreciationmethod smallint(6) NOT NULL DEFAULT 0,
fixedassetacc char(15) NOT NULL DEFAULT '',
depreciationacc char(15) NOT NULL DEFAULT '',
expenseacc char(15) NOT NULL DEFAULT '',
gainlostacc char(15) NOT NULL DEFAULT '',
usercreate char(16) NOT NULL DEFAULT '',
useredit char(16) NOT NULL DEFAULT '',
updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
PRIMARY KEY (id),
KEY fixedassetacc (fixedassetacc),
KEY depreciationacc (depreciationacc),
KEY expenseacc (expenseacc),
KEY gainlostacc (gainlostacc),
CONSTRAINT fixedassetgroup_ibfk_1 FOREIGN KEY (fixedassetacc) REFERENCES account (id) ON UPDATE CASCADE,
CONSTRAINT fixedassetgroup_ibfk_2 FOREIGN KEY (depreciationacc) REFERENCES account (id) ON UPDATE CASCADE,
CONSTRAINT fixedassetgroup_ibfk_3 FOREIGN KEY (expenseacc) REFERENCES account (id) ON UPDATE CASCADE,
CONSTRAINT fixedassetgroup_ibfk_4 FOREIGN KEY (gainlostacc) REFERENCES account (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

const char *const create_fixedasset = R"(CREATE TABLE fixedasset (
id char(15) NOT NULL DEFAULT '',
name varchar(50) NOT NULL DEFAULT '',
description varchar(100) NOT NULL DEFAULT '',
fagroup char(15) NOT NULL DEFAULT '',
division char(10) NOT NULL DEFAULT '',
departement char(10) NOT NULL DEFAULT '',
acquisitiondate date DEFAULT NULL,
cost double NOT NULL DEFAULT 0,
usefullife double NOT NULL DEFAULT 0,
depreciationrate double NOT NULL DEFAULT 0,
salvagevalue double NOT NULL DEFAULT 0,
currentvalue double NOT NULL DEFAULT 0,
usercreate char(16) NOT NULL DEFAULT '',
useredit char(16) NOT NULL DEFAULT '',
active smallint NOT NULL DEFAULT 1,
updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
PRIMARY KEY (id),
KEY fagroup (fagroup),
KEY division (division),
KEY departement (departement),
CONSTRAINT fixedasset_ibfk_1 FOREIGN KEY (fagroup) REFERENCES fixedassetgroup (id) ON UPDATE CASCADE,
CONSTRAINT fixedasset_ibfk_2 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE,
CONSTRAINT fixedasset_ibfk_3 FOREIGN KEY (departement) REFERENCES departement (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

// `id` is the asset's id and not the row's: one asset has many records, and transid tells them
// apart. The keys `id` and `accountid` are later replaced by wider indexes of the same names, see
// lookupindexes().
const char *const create_depreciationrecords = R"(CREATE TABLE depreciationrecords (
transid bigint(20) unsigned NOT NULL AUTO_INCREMENT,
id char(15) NOT NULL DEFAULT '',
transdate date DEFAULT NULL,
debit double NOT NULL DEFAULT 0,
credit double NOT NULL DEFAULT 0,
accountid char(15) NOT NULL DEFAULT '',
journalid char(15) NOT NULL DEFAULT '',
usercreate char(16) NOT NULL DEFAULT '',
useredit char(16) NOT NULL DEFAULT '',
updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
PRIMARY KEY (transid),
KEY id (id),
KEY accountid (accountid),
CONSTRAINT depreciationrecords_ibfk_1 FOREIGN KEY (id) REFERENCES fixedasset (id) ON UPDATE CASCADE,
CONSTRAINT depreciationrecords_ibfk_2 FOREIGN KEY (accountid) REFERENCES account (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

// Transactional, as a new company's: the copy of a statement goes with its
// statement's work, and rolled back work leaves none to export.
const char *const create_general_log = R"(CREATE TABLE general_log (
id BIGINT NOT NULL AUTO_INCREMENT,
event_time TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
user_host MEDIUMTEXT NOT NULL,
argument MEDIUMTEXT NOT NULL,
PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)";

// The down payment tables as steps 4.5.5 and 4.5.6 rebuild them.
QString create_dp_4_5(const QString &table, const QString &partner, const QString &partnertable)
{
    // The three texts are put in by one call of arg(), which replaces every %1, %2 and %3 in one
    // pass. With "customerdp", "customerid" and "customer" the second constraint becomes
    // customerdp_ibfk_2 FOREIGN KEY (customerid) REFERENCES customer (id). The document number is
    // an ordinary key here and transid the primary key, so a number may stand in several rows.
    // Both id and partner column are char(30), the width that step 4.4.11 gave the partner's own
    // id, as the foreign key wants.
    return QStringLiteral(R"(CREATE TABLE %1 (
transid bigint(20) unsigned NOT NULL AUTO_INCREMENT,
id char(30) NOT NULL,
division char(10) NOT NULL DEFAULT '',
%2 char(30) DEFAULT NULL,
transdate datetime DEFAULT NULL,
paymenttype int(10) unsigned NOT NULL,
kind int(10) unsigned NOT NULL DEFAULT 0,
debit double NOT NULL DEFAULT '0',
credit double NOT NULL DEFAULT '0',
memo text,
printed smallint(6) NOT NULL DEFAULT 0,
currtrans char(3) NOT NULL DEFAULT '',
ratedefault double NOT NULL DEFAULT '0',
rateused double NOT NULL DEFAULT '0',
usercreate char(16) NOT NULL DEFAULT '',
useredit char(16) NOT NULL DEFAULT '',
updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
PRIMARY KEY (transid),
KEY id (id),
KEY division (division),
KEY %2 (%2),
KEY paymenttype (paymenttype),
CONSTRAINT %1_ibfk_1 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE,
CONSTRAINT %1_ibfk_2 FOREIGN KEY (%2) REFERENCES %3 (id) ON UPDATE CASCADE,
CONSTRAINT %1_ibfk_3 FOREIGN KEY (paymenttype) REFERENCES paymenttype (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;)")
        .arg(table, partner, partnertable);
}

// ------------------------------------------------------ generated forms

// Step 4.2.17: the document number formats of divisions, 20 characters.
QString widenformats()
{
    // Every column named here must exist when step 4.2.17 runs, since one unknown name fails the
    // whole statement. Three of them come from earlier steps of the list: frmpayrollid from
    // 4.1.32, frmsupplierdpid and frmcustomerdpid from 4.2.9.
    static const char *const columns[] = {
        "frmsupplierdpid",   "frmpurchaserequisitionid", "frmpurchaseorderid", "frmgoodsreceiptid",
        "frmpurchaseid",     "frmpurchasereturnid",      "frmpurchasepaymentid", "frmpayableadjustid",
        "frmcustomerdpid",   "frmsalesquoteid",          "frmsalesorderid",    "frmdeliveryorderid",
        "frmsalesid",        "frmsalesreturnid",         "frmsalespaymentid",  "frmreceivableadjustid",
        "frminventoryid",    "frmjournalentryid",        "frmmanufactureid",   "frmpayrollid",
    };
    QStringList clauses;
    // CHANGE wants the old and the new name, hence the name twice. All clauses go into one ALTER
    // TABLE, so that either all twenty columns are widened or none is.
    for (const char *c : columns)
        clauses << QStringLiteral("CHANGE %1 %1 VARCHAR(20) NOT NULL DEFAULT ''").arg(QLatin1String(c));
    return QStringLiteral("ALTER TABLE division ") + clauses.join(QStringLiteral(", ")) + QLatin1Char(';');
}

// Step 4.3.5: the exchange gain and loss account of one table.
std::vector<UpgradeItem> gainlossaccount(const char *table, const char *column, const char *after,
                                         const char *from, const char *fkname)
{
    const QString t = QLatin1String(table), c = QLatin1String(column);
    // The order matters. The column comes first, with an empty default; then it takes the value of
    // an account the row already has, and only then the foreign key is added, because the server
    // checks the rows there are when it adds one. For "supplier", "gainlosspayableacc",
    // "purchasediscacc" and "payableacc" the second statement reads: update supplier set
    // gainlosspayableacc=payableacc. The index before the constraint is the one the foreign key
    // uses.
    return {
        sql(QStringLiteral("alter table %1 add column %2 char(15) NOT NULL DEFAULT '' AFTER %3;")
                .arg(t, c, QLatin1String(after))),
        sql(QStringLiteral("update %1 set %2=%3;").arg(t, c, QLatin1String(from))),
        sql(QStringLiteral("alter table %1 ADD KEY %2 (%2);").arg(t, c)),
        sql(QStringLiteral("alter table %1 ADD CONSTRAINT %3 FOREIGN KEY (%2) REFERENCES account (id) ON UPDATE "
                           "CASCADE;")
                .arg(t, c, QLatin1String(fkname))),
    };
}

// Step 4.4.11: identifier and account columns become 30 characters. A
// column written "name|definition" gets that definition instead.
struct WidenedTable {
    // A table and the columns of it that change. Each entry of `columns` is a bare name, or a name
    // and a definition with one "|" between them.
    const char *table;
    std::vector<const char *> columns;
};

const std::vector<WidenedTable> &widenedtables()
{
    // The one list for both widenidentifiers() and widenedcolumns(), so the statements and the
    // names given out cannot differ. CHANGE COLUMN replaces the whole definition of a column: what
    // is not repeated is lost. Columns that do not fit the common form of char(30) NOT NULL
    // DEFAULT '' are therefore written out, as those that may be NULL, those without a default,
    // and inventory.reference with its COMMENT. customerguide.usercreate is in the list to get
    // char(16), not 30 characters. A table listed here has to exist by step 4.4.11.
    static const std::vector<WidenedTable> t = {
        {"accountgroup", {"id", "parent"}},
        {"account", {"id", "accountgroup"}},
        {"authorityrequest", {"reference"}},
        {"authors", {"id"}},
        {"customergroup",
         {"id", "parent", "receivableacc", "rewardacc", "downpaymentacc", "salesdiscacc", "gainlossreceivableacc"}},
        {"customer",
         {"id", "customergroup", "defsalesmanid", "receivableacc", "rewardacc", "downpaymentacc", "salesdiscacc",
          "gainlossreceivableacc"}},
        {"employeegroup", {"id", "parent"}},
        {"employee", {"id", "employeegroup"}},
        {"factories", {"id"}},
        {"groupid", {"id", "customerid", "supplierid", "salesmanid", "servicedoerid", "employeeid"}},
        {"division", {"retainedearningacc", "exchangerateacc"}},
        {"journal", {"jtid"}},
        {"journalclose", {"jtid", "accountid"}},
        {"journaltrans", {"jtid", "accountid"}},
        {"paymenttype", {"paymentacc", "cashdiscacc", "expenseacc"}},
        {"suppliergroup",
         {"id", "parent", "payableacc", "downpaymentacc", "rewardacc", "purchasediscacc", "gainlosspayableacc"}},
        {"supplier",
         {"id", "suppliergroup", "payableacc", "downpaymentacc", "rewardacc|char(30) NOT NULL", "purchasediscacc",
          "gainlosspayableacc"}},
        {"productgroup",
         {"id", "parent", "inventoryacc", "taxacc", "cogsacc|char(30) DEFAULT ''", "salesacc", "salesdiscacc",
          "salesreturnacc", "consignrevenueacc", "consignexpenseacc"}},
        {"product",
         {"id", "aliasid", "productgroup", "supplier", "factory", "author", "inventoryacc", "taxacc", "cogsacc",
          "salesacc", "salesdiscacc", "salesreturnacc", "consignrevenueacc", "consignexpenseacc"}},
        {"productmanagement", {"productid|char(30) NOT NULL"}},
        {"salesproductrewardrules", {"productid"}},
        {"purchaseexpenses", {"purchaseexpacc"}},
        {"purchaseorder", {"purchaseid", "purchaseidref", "supplierid", "purchaser", "paidinfullref"}},
        {"purchaseorderdetail", {"purchaseid", "purchaseidref", "productid"}},
        {"purchaseorderextratax", {"purchaseid", "purchaseidref", "productid"}},
        {"purchaseorderexpensesdetail", {"purchaseid", "purchaseidref"}},
        {"purchaseorderpayments", {"purchaseid", "purchaseidref"}},
        {"purchaseorderpoint", {"purchaseid", "purchaseidref", "supplier"}},
        {"purchaseorderrewarddetail", {"purchaseid", "purchaseidref", "productid"}},
        {"purchaserequisition", {"purchaseid", "supplierid"}},
        {"purchaserequisitiondetail", {"purchaseid", "productid"}},
        {"goodsreceipt", {"purchaseid", "orderid", "supplierid"}},
        {"goodsreceiptdetail", {"purchaseid", "productid"}},
        {"beginbalpurchase", {"transid"}},
        {"purchase", {"purchaseid", "purchaseidref", "supplierid", "purchaser", "paidinfullref"}},
        {"purchasedetail", {"purchaseid", "purchaseidref", "productid"}},
        {"purchaseextratax", {"purchaseid", "purchaseidref", "productid"}},
        {"purchaseexpensesdetail", {"purchaseid", "purchaseidref"}},
        {"purchasepayments", {"purchaseid", "purchaseidref"}},
        {"purchasepoint", {"purchaseid", "purchaseidref", "supplier"}},
        {"purchaserewarddetail", {"purchaseid", "purchaseidref", "productid"}},
        {"receivablepayment", {"transid", "customerid"}},
        {"salaries", {"account"}},
        {"employeesalaries", {"employeeid"}},
        {"salariesrecord", {"refid", "employeeid"}},
        {"salesmangroup", {"id", "parent", "payablecommacc", "expensecommacc"}},
        {"salesman", {"id", "salesmangroup", "payablecommacc", "expensecommacc"}},
        {"servicedoergroup", {"id", "parent", "payablecommacc", "expensecommacc"}},
        {"servicedoer", {"id", "servicedoergroup", "payablecommacc", "expensecommacc"}},
        {"salesexpenses", {"salesexpacc"}},
        {"salesquote", {"salesid", "salesidref", "customerid", "salesmanid", "paidinfullref"}},
        {"salesquotedetail", {"salesid", "salesidref", "productid", "servicedoerid"}},
        {"salesquoterewarddetail", {"salesid", "salesidref", "productid"}},
        {"salesquoteextratax", {"salesid", "salesidref", "productid"}},
        {"salesquotepoint", {"salesid", "salesidref", "customer"}},
        {"salesquoteexpensesdetail", {"salesid", "salesidref"}},
        {"salesquotepayments", {"salesid", "salesidref"}},
        {"deliveryorder", {"salesid", "orderid", "customerid"}},
        {"deliveryorderdetail", {"salesid", "productid"}},
        {"beginbalsales", {"transid"}},
        {"sales", {"salesid", "salesidref", "customerid", "salesmanid", "billto", "paidinfullref"}},
        {"salesdetail", {"salesid", "salesidref", "productid", "servicedoerid"}},
        {"salesrewarddetail", {"salesid", "salesidref", "productid"}},
        {"salesextratax", {"salesid", "salesidref", "productid"}},
        {"salespoint", {"salesid", "salesidref", "customer"}},
        {"salesexpensesdetail", {"salesid", "salesidref"}},
        {"salespayments", {"salesid", "salesidref"}},
        {"salesmandetail", {"groupid", "salesmanid"}},
        {"salesorder", {"salesid", "salesidref", "customerid", "salesmanid", "billto", "paidinfullref"}},
        {"salesorderdetail", {"salesid", "salesidref", "productid", "servicedoerid"}},
        {"salesorderextratax", {"salesid", "salesidref", "productid"}},
        {"salesorderrewarddetail", {"salesid", "salesidref", "productid"}},
        {"salesorderexpensesdetail", {"salesid", "salesidref"}},
        {"salesorderpayments", {"salesid", "salesidref"}},
        {"salesorderpoint", {"salesid", "salesidref", "customer"}},
        {"servicedoerdetail", {"groupid", "servicedoerid"}},
        {"trexpenses", {"accountid"}},
        {"trproduct", {"productid"}},
        {"trrevenues", {"accountid"}},
        {"rentproductgroup", {"id"}},
        {"rentproduct",
         {"id", "groupid", "defcustomerid", "defcustomerguide", "customerid", "customerguide", "salesmanid", "salesid",
          "productid"}},
        {"rentproducttrans", {"id", "rentid", "customerid", "salesmanid"}},
        {"customerguide", {"id", "customerid", "usercreate|char(16) NOT NULL DEFAULT ''"}},
        {"productrentreserv", {"productrentid", "customerid", "journalid"}},
        {"customergiro", {"transid", "transidref", "customerid", "jtid"}},
        {"suppliergiro", {"transid", "transidref", "supplierid", "jtid"}},
        {"inventory",
         {"transid", "supplier", "productid",
          "reference|char(30) NOT NULL DEFAULT '' COMMENT 'SALESID/PURCHASEID,ETC'"}},
        {"payablepayment", {"transid", "supplierid"}},
        {"payableadjust", {"transid", "supplierid"}},
        {"receivableadjust", {"transid", "customerid"}},
        {"inventoryadjust", {"id"}},
        {"inventoryadjustdetail", {"transid", "productid"}},
        {"inventorymoving", {"id", "accountid"}},
        {"inventorymovingdetail", {"transid", "productid"}},
        {"productpackage", {"packageid", "productid"}},
        {"productassemble", {"id", "productid"}},
        {"productassembledetail", {"transid", "productid"}},
        {"productdisassemble", {"id", "productid"}},
        {"productdisassembledetail", {"transid", "productid"}},
        {"purchaseconsign", {"purchaseid", "purchaseidref", "supplierid", "paidinfullref"}},
        {"purchaseconsigndetail", {"purchaseid", "purchaseidref", "productid"}},
        {"purchaseconsignpayments", {"supplierid", "purchaseid", "purchaseidref"}},
        {"inventoryout", {"id", "accountid"}},
        {"inventoryoutdetail", {"transid", "productid"}},
        {"salesconsign", {"salesid", "salesidref", "customerid", "paidinfullref"}},
        {"salesconsigndetail", {"salesid", "salesidref", "productid"}},
        {"customernote", {"customerid"}},
        {"salesmancommperiod", {"refid"}},
        {"salesmanrecords", {"salesmanid"}},
        {"salesmanrecorddetail", {"salesmanid", "productid"}},
        {"customerpoint", {"customerid", "productid"}},
        {"servicedoercommperiod", {"refid"}},
        {"servicedoerrecords", {"servicedoerid"}},
        {"servicedoerrecorddetail", {"servicedoerid", "productid"}},
        {"salarypayments", {"refid", "employeeid"}},
        {"salaryperiod", {"refid"}},
        {"supplierdp", {"id|char(30) NOT NULL", "supplierid|char(30) DEFAULT NULL"}},
        {"customerdp", {"id|char(30) NOT NULL", "customerid|char(30) DEFAULT NULL"}},
        {"fixedassetgroup", {"id", "fixedassetacc", "depreciationacc", "expenseacc", "gainlostacc"}},
        {"fixedasset", {"id", "fagroup"}},
        {"depreciationrecords", {"id", "accountid", "journalid"}},
    };
    return t;
}

std::vector<UpgradeItem> widenidentifiers()
{
    std::vector<UpgradeItem> items;
    // The server refuses to change the length of a column that a foreign
    // key uses, also with the checks off: those keys are set aside first.
    items.push_back(action(UpgradeAction::widenprepare));
    // Switched off while a referenced column and the columns that refer to it have different
    // lengths, for the tables are altered one after the other. The setting belongs to the session,
    // so all items of this step have to run on the same connection.
    items.push_back(sql(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0;")));
    for (const WidenedTable &t : widenedtables()) {
        QStringList clauses;
        for (const char *c : t.columns) {
            const QString column = QString::fromUtf8(c);
            // "id" has no bar and gives CHANGE COLUMN id id char(30) NOT NULL DEFAULT ''.
            // "rewardacc|char(30) NOT NULL" has its bar at 9: the first 9 characters are the name,
            // and the text from 10 on is the definition, which leaves that column without a
            // default. A definition may hold commas and quotes, as it goes into the statement as
            // written, but the first bar always ends the name.
            const qsizetype bar = column.indexOf(QLatin1Char('|'));
            const QString name = bar < 0 ? column : column.left(bar);
            const QString definition = bar < 0 ? QStringLiteral("char(30) NOT NULL DEFAULT ''") : column.mid(bar + 1);
            clauses << QStringLiteral("CHANGE COLUMN %1 %1 %2").arg(name, definition);
        }
        // One statement per table with all its columns, so a large table is gone through once and
        // not for each column. The clauses carry no check whether a column is already wide.
        items.push_back(sql(QStringLiteral("ALTER TABLE %1 ").arg(QLatin1String(t.table)) +
                            clauses.join(QLatin1Char(',')) + QLatin1Char(';')));
    }
    // Comes after the last table was changed and before the checks are switched on again. Put any
    // earlier, it would meet columns of which one side of a key still has the old length.
    items.push_back(action(UpgradeAction::widenfinish));
    items.push_back(sql(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1;")));
    return items;
}

// Step 4.4.44: end dates of the year 9999 become the end of 2099.
std::vector<UpgradeItem> endofactivity()
{
    // date_format gives the year as text, which the server compares with the number 9999. An empty
    // end date (NULL) gives NULL and the row is left alone. The "%Y" passes through arg()
    // untouched, as arg() replaces only a percent sign followed by a number; here that is the %1
    // of the table's name.
    std::vector<UpgradeItem> items;
    for (const char *t : {"customer", "employee", "salesman", "servicedoer", "supplier"})
        items.push_back(sql(QStringLiteral("update %1 set activeuntil='2099-12-31 00:00:00' where "
                                           "date_format(activeuntil,'%Y')=9999;")
                                .arg(QLatin1String(t))));
    return items;
}

std::vector<UpgradeItem> concat(std::initializer_list<std::vector<UpgradeItem>> parts)
{
    // The parts are put one after the other in the order given, and within each part the items
    // keep theirs. Step 4.3.5 relies on it: its DROP INDEX has to stay ahead of the other
    // statements.
    std::vector<UpgradeItem> all;
    for (const auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A down payment right block of one module (purchase 037, sales 048).
std::vector<UpgradeRight> downpaymentrights(const char *m, const char *sectionen, const char *sectionid)
{
    struct Item {
        const char *no, *def, *en, *id;
    };
    // The last three digits of the right, its default and its two texts; the module's three digits
    // are put in front. "037" and "001" make the right 037001, and the thirteen rows run to 037013
    // for purchases and from 048001 to 048013 for sales. The two rights over other users'
    // transactions that change something, 004 and 006, start as False, the rest as True.
    static const Item items[] = {
        {"001", "True", "View user transaction", "Lihat transaksi sendiri"},
        {"002", "True", "View another user transaction", "Lihat transaksi user lain"},
        {"003", "True", "Edit user transaction", "Edit transaksi sendiri"},
        {"004", "False", "Edit another user transaction", "Edit transaksi user lain"},
        {"005", "True", "Delete user transaction", "Hapus transaksi sendiri"},
        {"006", "False", "Delete another user transaction", "Hapus transaksi user lain"},
        {"007", "True", "Cancel transaction", "Membatalkan transaksi"},
        {"008", "True", "Redesign report", "Desain ulang laporan"},
        {"009", "True", "Ekspor ke file", "Ekspor ke file"},
        {"010", "True", "Print", "Cetak ke printer"},
        {"011", "True", "Preview", "Preview (pra cetak)"},
        {"012", "True", "Reprint", "Cetak ulang"},
        {"013", "True", "Invoice auto numbering", "Penomoran faktur otomatis"},
    };
    std::vector<UpgradeRight> rows;
    for (const Item &i : items)
        rows.push_back({std::string(m) + i.no, 0, i.def, sectionen, i.en, sectionid, i.id, G});
    return rows;
}

template <typename T>
std::vector<T> join(std::vector<T> a, const std::vector<T> &b)
{
    // `a` is a copy of its own, so the caller's list stays as it was. The rows of `b` follow those
    // of `a`, which is how step 4.2.9 strings together both down payment blocks and two report
    // rights.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The steps stand in rising order of version, and each is written for the database the steps
// before it leave behind. So a table or column text used here describes the past: a later change
// is a new step at the end and not an edit of an old one, since databases that are past the old
// step would not get it. Within a step the items run in the order listed, so tables come before
// rows and rows before foreign keys.
std::vector<UpgradeStep> buildsteps()
{
    using R = UpgradeRecord;
    std::vector<UpgradeStep> s;

    // ---- batch 1
    s.push_back(step(4, 1, 4, R::never, false,
                     {sql(QLatin1String(create_journalclose)),
                      rights({{"100021", 0, "True", "Finance", "Closing Book", "Keuangan", "Tutup Buku", G}})}));
    {
        // The first kind of note, under the same id '001' in both languages, only its name
        // differs. The item stands after the CREATE TABLE of customernotes in the step below,
        // which it needs.
        UpgradeItem note = sqllang(
            QStringLiteral("INSERT INTO customernotes (id,name,usercreate,useredit) VALUES ('001','General',:puser,'');"),
            QStringLiteral("INSERT INTO customernotes (id,name,usercreate,useredit) VALUES ('001','Umum',:puser,'');"));
        // The text holds the placeholder :puser for the user who runs the upgrade, and this flag
        // says so. It is the one statement of the list with a placeholder; another one would need
        // the flag too.
        note.userparam = true;
        s.push_back(step(
            4, 1, 5, R::never, false,
            {sql(QStringLiteral("ALTER TABLE productbrand CHANGE COLUMN name name VARCHAR(45) NOT NULL DEFAULT '', "
                                "CHANGE COLUMN usercreate usercreate CHAR(16) NOT NULL DEFAULT '' , CHANGE COLUMN "
                                "useredit useredit CHAR(16) NOT NULL DEFAULT '';")),
             sql(QLatin1String(create_customernotes)), sql(QLatin1String(create_customernote)), note,
             rights({
                 {"049001", 0, "True", "Customer Notes", "Display type of customer notes", "Catatan Pelanggan",
                  "Lihat tipe catatan pelanggan", G},
                 {"049002", 0, "True", "Customer Notes", "Edit type of customer notes", "Catatan Pelanggan",
                  "Rubah tipe catatan pelanggan", G},
                 {"049003", 0, "True", "Customer Notes", "Create and edit customer notes", "Catatan Pelanggan",
                  "Membuat dan merubah catatan pelanggan", G},
                 {"103025", 0, "True", "Sales Report", "Customer Notes", "Laporan Penjualan", "Catatan pelanggan", G},
             })}));
    }
    // product and productmanagement get the same six discount columns, so that the two tables keep
    // the same price fields; usesn goes to product alone. Each AFTER may name a column added
    // earlier in the same ALTER TABLE, as the server works through the clauses from left to right.
    // Moving a clause ahead of the one it names would fail.
    s.push_back(step(
        4, 1, 20, R::never, false,
        {sql(QStringLiteral(
             "ALTER TABLE product ADD COLUMN salesdiscqty1 double NOT NULL DEFAULT 0 AFTER salesprice7,ADD COLUMN "
             "salesdiscprice1 double NOT NULL DEFAULT 0 AFTER salesdiscqty1,ADD COLUMN salesdiscqty2 double NOT NULL "
             "DEFAULT 0 AFTER salesdiscprice1,ADD COLUMN salesdiscprice2 double NOT NULL DEFAULT 0 AFTER "
             "salesdiscqty2,ADD COLUMN salesdiscqty3 double NOT NULL DEFAULT 0 AFTER salesdiscprice2,ADD COLUMN "
             "salesdiscprice3 double NOT NULL DEFAULT 0 AFTER salesdiscqty3,ADD COLUMN usesn smallint(6) NOT NULL "
             "DEFAULT 1 AFTER salesdiscprice3;")),
         sql(QStringLiteral(
             "ALTER TABLE productmanagement ADD COLUMN salesdiscqty1 double NOT NULL DEFAULT 0 AFTER salesprice7,ADD "
             "COLUMN salesdiscprice1 double NOT NULL DEFAULT 0 AFTER salesdiscqty1,ADD COLUMN salesdiscqty2 double NOT "
             "NULL DEFAULT 0 AFTER salesdiscprice1,ADD COLUMN salesdiscprice2 double NOT NULL DEFAULT 0 AFTER "
             "salesdiscqty2,ADD COLUMN salesdiscqty3 double NOT NULL DEFAULT 0 AFTER salesdiscprice2,ADD COLUMN "
             "salesdiscprice3 double NOT NULL DEFAULT 0 AFTER salesdiscqty3;"))}));
    // Changes the text of a right that databases already have, in the language of the database.
    // Only the description changes: the right's id and what users were granted stay. This step
    // closes the first batch, in which no step records its version.
    s.push_back(step(4, 1, 21, R::never, true,
                     {sqllang(QStringLiteral("UPDATE userconfigrules set description='Display cost price on "
                                             "transactions and reports' where id='020002';"),
                              QStringLiteral("UPDATE userconfigrules set description='Tampilkan harga beli di "
                                             "transaksi dan laporan' where id='020002';"))}));

    // ---- batch 2
    s.push_back(step(
        4, 1, 23, R::never, false,
        {sql(QStringLiteral("ALTER TABLE product CHANGE COLUMN salesdisc salesdisc varchar(50) NOT NULL DEFAULT '',ADD "
                            "COLUMN purchasedisc double NOT NULL DEFAULT 0 AFTER costprice,ADD COLUMN purchasetax "
                            "double NOT NULL DEFAULT 0 AFTER purchasedisc,ADD COLUMN netpurchase double NOT NULL "
                            "DEFAULT 0 AFTER purchasetax;")),
         sql(QStringLiteral("UPDATE product SET netpurchase=costprice;")),
         sql(QStringLiteral("ALTER TABLE productmanagement CHANGE COLUMN salesdisc salesdisc varchar(50) NOT NULL "
                            "DEFAULT '',ADD COLUMN purchasedisc double NOT NULL DEFAULT 0 AFTER costprice,ADD COLUMN "
                            "purchasetax double NOT NULL DEFAULT 0 AFTER purchasedisc,ADD COLUMN netpurchase double NOT "
                            "NULL DEFAULT 0 AFTER purchasetax;")),
         sql(QStringLiteral("UPDATE productmanagement SET netpurchase=costprice;"))}));
    // The first step in the list that records its version, although its batch is not over: 4.1.27,
    // 4.1.28 and 4.1.31 follow in the same batch, the last two again without a record.
    s.push_back(step(4, 1, 26, R::always, false,
                     {rights({
                         {"102019", 0, "True", "Purchase Report", "Purchase Analysis By Product", "Laporan Pembelian",
                          "Analisa pembelian per produk", G},
                         {"100022", 0, "True", "Finance", "Statements of Changes in Equity", "Keuangan",
                          "Laporan Perubahan Modal", G},
                     })}));
    // The three tables in the order of their foreign keys: the period first, then the rows and the
    // details that name it. The table of the period's variables follows in 4.1.31.
    s.push_back(step(4, 1, 27, R::always, false,
                     {sql(QLatin1String(create_salesmancommperiod)), sql(QLatin1String(create_salesmanrecords)),
                      sql(QLatin1String(create_salesmanrecorddetail))}));
    s.push_back(step(4, 1, 28, R::never, false, {sql(QStringLiteral("ALTER TABLE company DROP COLUMN checksalesreward;"))}));
    s.push_back(step(4, 1, 31, R::never, true,
                     {sql(QLatin1String(create_salesmancommvar)), sql(QLatin1String(create_salesmancommvarrecords))}));

    // ---- batch 3
    s.push_back(step(
        4, 1, 32, R::never, false,
        {rights({
             {"001011", 0, "True", "System", "Check newest updates", "Sistem", "Periksa update terbaru", G},
             {"059001", 0, "True", "Grup ID", "View data", "Grup Kode", "Melihat data", G},
             {"059002", 0, "True", "Grup ID", "Edit data", "Grup Kode", "Merubah data", G},
             {"060001", 0, "True", "Payroll", "View transaction type of payroll", "Penggajian",
              "Melihat jenis transaksi gaji", G},
             {"060002", 0, "True", "Payroll", "Edit transaction type of payroll", "Penggajian",
              "Merubah jenis transaksi gaji", G},
             {"060003", 0, "True", "Payroll", "View employees salaries", "Penggajian", "Melihat gaji karyawan", G},
             {"060004", 0, "True", "Payroll", "Edit employees salaries", "Penggajian", "Merubah gaji karyawan", G},
             {"060005", 0, "True", "Payroll", "Process salesman commision", "Penggajian", "Menghitung komisi salesman",
              G},
             {"060006", 0, "True", "Payroll", "Process implementer commision", "Penggajian",
              "Menghitung komisi pelaksana jasa", G},
         }),
         sql(QStringLiteral("delete from salesmanrecorddetail;")), sql(QStringLiteral("delete from salesmanrecords;")),
         sql(QStringLiteral("delete from salesmancommvarrecords;")), sql(QStringLiteral("delete from salariesrecord;")),
         sql(QStringLiteral("delete from salesmancommperiod;")),
         sql(QStringLiteral("ALTER TABLE salesmancommperiod ADD COLUMN formula text AFTER divisions, ADD COLUMN refid "
                            "char(15) NOT NULL DEFAULT '' AFTER formula,ADD COLUMN postdate date DEFAULT NULL AFTER "
                            "refid,ADD COLUMN posttime time DEFAULT NULL AFTER postdate,ADD COLUMN salaryid int(10) "
                            "unsigned NOT NULL DEFAULT 0 AFTER posttime,ADD CONSTRAINT salesmancommperiod_ibfk_1 "
                            "FOREIGN KEY (salaryid) REFERENCES salaries (id) ON UPDATE CASCADE;")),
         sql(QStringLiteral("ALTER TABLE salariesrecord ADD COLUMN refid char(15) NOT NULL DEFAULT '' AFTER transid;")),
         sql(QStringLiteral("ALTER TABLE employeegroup DROP FOREIGN KEY employeegroup_ibfk_2,DROP FOREIGN KEY "
                            "employeegroup_ibfk_1,DROP INDEX receivableacc,DROP INDEX salaryacc,DROP COLUMN "
                            "receivableacc,DROP COLUMN salaryacc;")),
         sql(QStringLiteral("ALTER TABLE employee DROP FOREIGN KEY employee_ibfk_5,DROP FOREIGN KEY "
                            "employee_ibfk_4,DROP INDEX receivableacc,DROP INDEX salaryacc,DROP COLUMN "
                            "receivableacc,DROP COLUMN salaryacc,DROP COLUMN mainsalary;")),
         sql(QStringLiteral("ALTER TABLE employee ADD COLUMN bankaccount VARCHAR(30) NOT NULL DEFAULT '' AFTER "
                            "occupation,ADD COLUMN bankname VARCHAR(30) NOT NULL DEFAULT '' AFTER bankaccount;")),
         sql(QStringLiteral("ALTER TABLE division ADD COLUMN frmpayrollid varchar(15) NOT NULL DEFAULT '' AFTER "
                            "frmmanufactureid,ADD COLUMN payrollidno bigint(20) NOT NULL DEFAULT 0 AFTER "
                            "manufactureidno;")),
         sql(QStringLiteral("UPDATE division SET frmpayrollid='I/PY-%0:6.6d',payrollidno=0;")),
         sql(QStringLiteral("ALTER TABLE salaries CHANGE COLUMN id id INT(10) UNSIGNED NOT NULL DEFAULT 0 FIRST, ADD "
                            "COLUMN account char(15) NOT NULL DEFAULT '' AFTER description,ADD COLUMN kind integer NOT "
                            "NULL DEFAULT 0 AFTER account,ADD CONSTRAINT salaries_ibfk_1 FOREIGN KEY (account) "
                            "REFERENCES account (id) ON UPDATE CASCADE;")),
         sql(QLatin1String(create_employeesalaries))}));
    // The table comes before the rights that open it to users. Granting follows the last field of
    // a right: with G the user who runs the upgrade gets it, with N it is defined for others to be
    // given.
    s.push_back(step(4, 1, 33, R::never, false,
                     {sql(QLatin1String(create_customerpoint)),
                      rights({
                          {"023007", 0, "True", "Customer", "Pull customer point", "Pelanggan",
                           "Transaksi pengambilan point pelanggan", G},
                          {"103026", 0, "True", "Sales Report", "Customer Point Balance", "Laporan Penjualan",
                           "Saldo Point Pelanggan", G},
                          {"103027", 0, "True", "Sales Report", "Customer Payments Report", "Laporan Penjualan",
                           "Pembayaran Pelanggan", G},
                      })}));
    // The default is true, so every sale made before this step counts as posted; with false the
    // old sales would all wait for posting. It ends the third batch and records the version for
    // it, as 4.1.32 and 4.1.33 do not.
    s.push_back(step(4, 1, 34, R::always, true,
                     {sql(QStringLiteral("alter table sales add column posted boolean not null default true after "
                                         "useredit;")),
                      rights({{"053023", 0, "True", "Sales", "POS Posting", "Penjualan", "Posting POS", G}})}));

    // ---- from here on one batch per step (4.1.40 shares with 4.1.42)
    s.push_back(own(4, 1, 38,
                    {sql(QStringLiteral("alter table salesmancommperiod add column notlatereceivables boolean not null "
                                        "default false after minproductdisc;")),
                     sql(QStringLiteral("alter table servicedoercommrules add column category integer NOT NULL DEFAULT "
                                        "0 after displayname;")),
                     sql(QLatin1String(create_servicedoercommperiod)), sql(QLatin1String(create_servicedoerrecords)),
                     sql(QLatin1String(create_servicedoerrecorddetail)), sql(QLatin1String(create_servicedoercommvar)),
                     sql(QLatin1String(create_servicedoercommvarrecords))}));
    s.push_back(own(4, 1, 39,
                    {rights({
                        {"001013", 0, "True", "System", "Backup database", "Sistem", "Backup database", N},
                        {"001014", 0, "True", "System", "Restore database", "Sistem", "Restore database", N},
                        {"001015", 0, "True", "System", "Edit database", "Sistem", "Edit database", N},
                    })}));
    // batchend is false, so this right goes into one batch with 4.1.42. It records its version all
    // the same.
    s.push_back(step(4, 1, 40, R::always, false,
                     {rights({{"055014", 0, "True", "Revenue Receivable", "Mass Revenue Receivable",
                               "Pembayaran Piutang", "Pembayaran piutang masal", N}})}));
    // From here on a period belongs to one division and not to a list of them: the column takes
    // the name `division` and the type char(10) of division.id, which the foreign key needs.
    // Rename and constraint are in one ALTER TABLE for each table, so neither is left without the
    // other. The rows there are must name an existing division, as the server checks them when the
    // key is added.
    s.push_back(own(
        4, 1, 42,
        {sql(QStringLiteral("alter table salesmancommperiod change column divisions division char(10) NOT NULL DEFAULT "
                            "'',add constraint salesmancommperiod_ibfk_2 FOREIGN KEY (division) REFERENCES division "
                            "(id) ON UPDATE CASCADE;")),
         sql(QStringLiteral("alter table servicedoercommperiod change column divisions division char(10) NOT NULL "
                            "DEFAULT '',add constraint servicedoercommperiod_ibfk_2 FOREIGN KEY (division) REFERENCES "
                            "division (id) ON UPDATE CASCADE;")),
         sql(QLatin1String(create_salarypayments)), sql(QLatin1String(create_salaryperiod)),
         rights({{"060007", 0, "True", "Payroll", "Salaries Calculation", "Penggajian", "Perhitungan Gaji", N}})}));
    // `groups` goes to the three period tables and `profit` to the four record tables. The rows
    // there are get an empty text and 0; no statement of the step works out the profit of past
    // periods.
    s.push_back(own(
        4, 1, 43,
        {sql(QStringLiteral("alter table salesmancommperiod add column groups varchar(100) not null default '' after "
                            "salaryid;")),
         sql(QStringLiteral("alter table servicedoercommperiod add column groups varchar(100) not null default '' "
                            "after salaryid;")),
         sql(QStringLiteral("alter table salaryperiod add column groups varchar(100) not null default '' after "
                            "salaryid;")),
         sql(QStringLiteral("alter table salesmanrecords add column profit double NOT NULL DEFAULT 0 after percent;")),
         sql(QStringLiteral("alter table salesmanrecorddetail add column profit double NOT NULL DEFAULT 0 after "
                            "percentvalue;")),
         sql(QStringLiteral("alter table servicedoerrecords add column profit double NOT NULL DEFAULT 0 after "
                            "percent;")),
         sql(QStringLiteral("alter table servicedoerrecorddetail add column profit double NOT NULL DEFAULT 0 after "
                            "percentvalue;")),
         rights({{"060008", 0, "True", "Payroll", "Pay Salary", "Penggajian", "Pembayaran Gaji", N}})}));
    // Fills the new account of each stock transfer before a foreign key is put on it. First comes
    // the column, empty; then the account is taken from the transfer's journal lines; then a
    // transfer without journal lines takes the first inventory account that is not empty among its
    // goods, in the order of the detail rows. The constraint is last, because the server checks
    // every row against account when it is added. A transfer with journal lines is never touched
    // by the second update.
    s.push_back(own(
        4, 1, 45,
        {sql(QStringLiteral("alter table inventorymoving add column accountid char(15) not null default '' after "
                            "memoedit,add column kind integer not null default 0 after accountid;")),
         sql(QStringLiteral("update inventorymoving, (select a.id,b.accountid from inventorymoving as a left join "
                            "journaltrans as b on b.jtid=a.id group by a.id) as table1 set "
                            "inventorymoving.accountid=table1.accountid where table1.id=inventorymoving.id and "
                            "table1.accountid is not null;")),
         // A transfer within one division has no journal lines: it names the
         // inventory account of its goods, as the transfers saved now do.
         sql(QStringLiteral("update inventorymoving as m set m.accountid=coalesce((select p.inventoryacc from "
                            "inventorymovingdetail as d join product as p on p.id=d.productid where d.transid=m.id "
                            "and p.inventoryacc<>'' order by d.id limit 1),'') where not exists (select 1 from "
                            "journaltrans as j where j.jtid=m.id);")),
         sql(QStringLiteral("alter table inventorymoving add constraint inventorymoving_ibfk_5 FOREIGN KEY "
                            "(accountid) REFERENCES account (id) ON UPDATE CASCADE;")),
         rights({
             {"061001", 0, "True", "Semi Online", "Send product to others server", "Semi Online",
              "Pengiriman barang ke server lain", N},
             {"061002", 0, "True", "Semi Online", "Receive product from others server", "Semi Online",
              "Penerimaan barang dari server lain", N},
             {"061003", 0, "True", "Semi Online", "Export log data to others server", "Semi Online",
              "Eksport data log ke server lain", N},
             {"061004", 0, "True", "Semi Online", "Import log data from others server", "Semi Online",
              "Import data log dari server lain", N},
         })}));
    // The one step with R::byaction, and it has no statement of its own: all its work, and with it
    // the question of its record, lies with the action.
    s.push_back(step(4, 1, 46, R::byaction, true, {action(UpgradeAction::exchangerateaccount)}));
    // The key is dropped and made again in one statement, so the table is never seen without one,
    // and product.id never lacks the index that foreign keys to it need, such as the one from
    // salesmanrecorddetail. It fails, and changes nothing, if two products share an id.
    s.push_back(own(4, 1, 48, {sql(QStringLiteral("ALTER TABLE product DROP PRIMARY KEY, ADD PRIMARY KEY (id);"))}));
    s.push_back(own(4, 1, 53,
                    {sql(QStringLiteral("ALTER TABLE productrentreserv ADD COLUMN journalid CHAR(15) NOT NULL DEFAULT "
                                        "'' AFTER downpayment;"))}));
    // paymenttype is added as NOT NULL without a default, so the reservations there are get 0. The
    // constraint at the end demands a type that exists for every row. The action stands between
    // the two for that reason, and neither of the statements may change places with it.
    s.push_back(own(
        4, 1, 71,
        {sql(QStringLiteral(
             "ALTER TABLE productrentreserv ADD COLUMN duedate date DEFAULT NULL after journalid, ADD COLUMN accepted "
             "smallint(6) NOT NULL DEFAULT 0 after duedate,ADD COLUMN kind smallint(6) NOT NULL DEFAULT 0 after "
             "accepted, ADD COLUMN paymenttype int(10) unsigned NOT NULL after kind,ADD COLUMN refpayment varchar(30) "
             "NOT NULL after paymenttype, ADD COLUMN currtrans char(3) NOT NULL DEFAULT '' after refpayment,ADD COLUMN "
             "ratedefault double NOT NULL DEFAULT 0 after currtrans, ADD COLUMN rateused double NOT NULL DEFAULT 0 "
             "after ratedefault;")),
         action(UpgradeAction::rentpaymenttype),
         sql(QStringLiteral("ALTER TABLE productrentreserv ADD CONSTRAINT productcounterreserv_ibfk_2 FOREIGN KEY "
                            "(paymenttype) REFERENCES paymenttype (id) ON UPDATE CASCADE;"))}));
    s.push_back(own(4, 1, 72,
                    {rights({
                        {"102020", 0, "True", "Purchase report", "Supplier histories", "Laporan Pembelian",
                         "Histori pemasok", G},
                        {"103028", 0, "True", "Sales report", "Customer histories", "Laporan Penjualan",
                         "Histori pelanggan", G},
                    })}));
    s.push_back(own(4, 1, 79,
                    {sql(QStringLiteral("ALTER TABLE company ADD COLUMN duplicatesn smallint(6) NOT NULL DEFAULT 0 "
                                        "AFTER picturegrayed;"))}));
    // The second field is 1 and the default is an empty text, unlike the rights with 0 and "True"
    // or "False": this right holds a text, here the account groups to show, and not a yes or no.
    // 106001 of step 4.2.30 is of the same sort.
    s.push_back(own(4, 1, 86,
                    {rights({{"100023", 1, "", "Finance", "Displayed account group (emptied to show all)", "Keuangan",
                              "Grup Akun yang ditampilkan (kosong untuk menampilkan semua)", G}})}));
    s.push_back(own(4, 1, 87,
                    {rights({{"103029", 0, "True", "Sales Report", "Sales Order Per Salesman", "Laporan Penjualan",
                              "Order Penjualan Per Salesman", G}})}));
    s.push_back(own(4, 1, 88,
                    {rights({
                        {"104003", 0, "True", "Rent report", "Reservation", "Laporan Penyewaan", "Reservasi", G},
                        {"103030", 0, "True", "Sales Report", "Delivery Order Per Customer and SO", "Laporan Penjualan",
                         "Pengiriman Barang Per Pelanggan dan SO", G},
                    })}));
    s.push_back(own(4, 1, 94,
                    {rights({{"103031", 0, "True", "Sales Report", "Sales By Product Brand", "Laporan Penjualan",
                              "Penjualan Produk Per Merk", G}})}));
    s.push_back(own(4, 1, 96,
                    {sql(QStringLiteral("alter table suppliergiro add column jtid char(15) not null default '' after "
                                        "kind;")),
                     sql(QStringLiteral("alter table customergiro add column jtid char(15) not null default '' after "
                                        "kind;"))}));
    s.push_back(own(4, 2, 4,
                    {rights({{"101011", 0, "True", "Product Report", "Inventory Balance By Location",
                              "Laporan Produk", "Persediaan Produk Per Lokasi", G}})}));
    // The action comes after 4.1.96, which gave the supplier and the customer giros their column
    // for a journal number. It runs before the two report rights are written.
    s.push_back(own(4, 2, 8,
                    {action(UpgradeAction::girojournalcheck),
                     rights({
                         {"102021", 0, "True", "Purchase Report", "Purchase By Product Group", "Laporan Pembelian",
                          "Pembelian Per Grup Produk", G},
                         {"102022", 0, "True", "Purchase Report", "Purchase By Product Brand", "Laporan Pembelian",
                          "Pembelian Per Merk Produk", G},
                     })}));

    // ---- 4.2.9 to 4.4.10
    s.push_back(own(
        4, 2, 9,
        {sql(QLatin1String(create_supplierdp_4_2_9)), sql(QLatin1String(create_customerdp_4_2_9)),
         sql(QStringLiteral("ALTER TABLE division ADD COLUMN frmsupplierdpid varchar(15) NOT NULL DEFAULT '' AFTER "
                            "updlastsalesmanidtocust,ADD COLUMN frmcustomerdpid varchar(15) NOT NULL DEFAULT '' AFTER "
                            "frmpayableadjustid,ADD COLUMN supplierdpidno bigint(20) NOT NULL DEFAULT 0 AFTER "
                            "frmpayrollid,ADD COLUMN customerdpidno bigint(20) NOT NULL DEFAULT 0 AFTER "
                            "payableadjustidno;")),
         sql(QStringLiteral("UPDATE division SET frmsupplierdpid='I/PD-%0:6.6d',frmcustomerdpid='I/SD-%0:6.6d';")),
         rights(join(join(downpaymentrights("037", "Purchase Down Payment", "Uang Muka Pembelian"),
                          downpaymentrights("048", "Sales Down Payment", "Uang Muka Penjualan")),
                     {
                         {"102023", 0, "True", "Purchase Report", "Balance of Supplier's DP", "Laporan Pembelian",
                          "Saldo Uang Muka Pemasok", G},
                         {"103032", 0, "True", "Sales Report", "Balance of Customer's DP", "Laporan Penjualan",
                          "Saldo Uang Muka Pelanggan", G},
                     }))}));
    // Comes after 4.2.9 on purpose: the statement also names the two down payment formats which
    // that step adds to division with 15 characters.
    s.push_back(own(4, 2, 17, {sql(widenformats())}));
    s.push_back(own(4, 2, 21,
                    {rights({{"053024", 0, "False", "Sales", "Enable to sell below sales price level 1", "Penjualan",
                              "Dapat menjual dibawah harga jual level 1", G}})}));
    // The order of the three tables is that of their foreign keys: an asset names its group, and a
    // depreciation record names its asset. The rights could stand anywhere in the step, since they
    // do not touch these tables.
    s.push_back(own(4, 2, 30,
                    {rights({
                         {"100024", 0, "True", "Finance", "Fixed asset report", "Keuangan", "Laporan aset tetap", G},
                         {"106001", 1, "", "Fixed Asset", "Displayed fixed asset group (emptied to show all)",
                          "Aset Tetap", "Grup aset tetap yang ditampilkan (kosongkan untuk menampilkan semua)", G},
                         {"106002", 0, "True", "Fixed Asset", "View fixed asset data", "Aset Tetap",
                          "Melihat data aset tetap", G},
                         {"106003", 0, "True", "Fixed Asset", "Edit fixed asset data", "Aset Tetap",
                          "Merubah data aset tetap", G},
                         {"106004", 0, "True", "Fixed Asset", "Depreciate fixed asset", "Aset Tetap",
                          "Menyusutkan aset tetap", G},
                     }),
                     sql(QLatin1String(create_fixedassetgroup)), sql(QLatin1String(create_fixedasset)),
                     sql(QLatin1String(create_depreciationrecords))}));
    // A rename and not a new column: `change` keeps what the rows hold under the old name, and the
    // default of 0 only counts for rows inserted later. After this step no statement may name
    // cogsmethod any more.
    s.push_back(own(4, 2, 32,
                    {sql(QStringLiteral("alter table company change cogsmethod salesordercredit smallint(6) NOT NULL "
                                        "DEFAULT 0;"))}));
    s.push_back(own(4, 2, 34,
                    {sql(QStringLiteral("ALTER TABLE salesmancommperiod ADD COLUMN onlypaidinfull boolean NOT NULL "
                                        "DEFAULT FALSE AFTER minproductdisc;"))}));
    s.push_back(own(4, 2, 35,
                    {sql(QStringLiteral("ALTER TABLE purchaserequisitiondetail ADD COLUMN snproduct varchar(100) NOT "
                                        "NULL DEFAULT '' AFTER productid,ADD COLUMN expireddate date DEFAULT NULL "
                                        "AFTER snproduct;"))}));
    // Seventeen items: the dropped index and four statements for each of the four tables. The
    // suppliers' side starts with the payable account and the customers' side with the receivable
    // account. The constraint names must not be in use yet, as the server refuses a second
    // constraint of the same name.
    s.push_back(own(4, 3, 5,
                    concat({{sql(QStringLiteral("ALTER TABLE suppliergroup DROP INDEX suppliergroup;"))},
                            gainlossaccount("suppliergroup", "gainlosspayableacc", "purchasediscacc", "payableacc",
                                            "suppliergroup_ibfk_5"),
                            gainlossaccount("supplier", "gainlosspayableacc", "purchasediscacc", "payableacc",
                                            "supplier_ibfk_6"),
                            gainlossaccount("customergroup", "gainlossreceivableacc", "salesdiscacc", "receivableacc",
                                            "customergroup_ibfk_6"),
                            gainlossaccount("customer", "gainlossreceivableacc", "salesdiscacc", "receivableacc",
                                            "customer_ibfk_7")})));
    // Marks as accepted the payments whose giro was accepted. Payments of an invoice are matched
    // by document, payment type, reference, kind and amount: with a debit of 1000 and a discount
    // of 50 the giro must be over 950. One invoice may have several payments, so its number alone
    // would mark too many. The payable and receivable payments are matched by their transaction
    // number alone.
    s.push_back(own(
        4, 3, 23,
        {sql(QStringLiteral("update purchasepayments as a, suppliergiro as b set a.accepted=1 where "
                            "a.purchaseid=b.transid and a.purchaseidref=b.transidref and a.paymenttype=b.paymenttype "
                            "and (a.debit-a.discountvalue)=b.giroout and a.refpayment=b.paymentref and a.kind=b.kind "
                            "and b.kind=1 and b.accepted=1;")),
         sql(QStringLiteral("update payablepayment as a, suppliergiro as b set a.accepted=1 where a.transid=b.transid "
                            "and b.kind=1 and b.accepted=1;")),
         sql(QStringLiteral("update salespayments as a, customergiro as b set a.accepted=1 where a.salesid=b.transid "
                            "and a.salesidref=b.transidref and a.paymenttype=b.paymenttype and "
                            "(a.debit-a.discountvalue)=b.giroout and a.refpayment=b.paymentref and a.kind=b.kind and "
                            "b.kind=1 and b.accepted=1;")),
         sql(QStringLiteral("update receivablepayment as a, customergiro as b set a.accepted=1 where "
                            "a.transid=b.transid and b.kind=1 and b.accepted=1;"))}));
    // The flag in company is false at first, also where the table now exists. Step 4.4.13 places
    // its column after company.general_log, so this column has to be there by then.
    s.push_back(own(4, 3, 53,
                    {sql(QLatin1String(create_general_log)),
                     sql(QStringLiteral("ALTER TABLE company ADD general_log BOOLEAN NOT NULL DEFAULT FALSE;"))}));
    // The "\n" is a real line break inside the quoted COMMENT of the column, which the server
    // accepts. The comment is an example for whoever reads the table's definition and has no
    // effect on the data.
    s.push_back(own(4, 3, 59,
                    {sql(QStringLiteral("ALTER TABLE supplier ADD COLUMN termofpayment varchar(30) NOT NULL DEFAULT '' "
                                        "COMMENT '2/10, n/30\nCOD (Cash On Delivery)' AFTER gainlosspayableacc;"))}));
    s.push_back(own(4, 3, 60,
                    {sql(QStringLiteral("ALTER TABLE rentproductgroup ADD COLUMN roundlimit double NOT NULL DEFAULT 0 "
                                        "AFTER multiplier;")),
                     sql(QStringLiteral("ALTER TABLE rentproduct ADD COLUMN person integer NOT NULL DEFAULT 0 AFTER "
                                        "unlimited;"))}));
    s.push_back(own(4, 3, 65,
                    {sql(QStringLiteral("ALTER TABLE rentproducttrans ADD COLUMN person integer NOT NULL DEFAULT 0 "
                                        "AFTER paymenttype;"))}));
    s.push_back(own(4, 3, 78,
                    {rights({
                        {"008009", 0, "True", "Product", "Mass Pricing", "Produk", "Merubah harga jual produk masal", G},
                        {"053025", 0, "True", "Sales", "POS (Point Of Sale) Transaction", "Penjualan",
                         "Transaksi POS (Point Of Sale)", G},
                        {"101012", 0, "True", "Product Report", "Product Assembling", "Laporan Produk",
                         "Pembuatan Produk Rakitan", G},
                        {"101013", 0, "True", "Product Report", "Product Disassembling", "Laporan Produk",
                         "Pemecahan Produk Rakitan", G},
                        {"102024", 0, "True", "Purchase Report", "Goods Receipt Per Supplier and PO",
                         "Laporan Pembelian", "Penerimaan Barang Per Pemasok dan PO", G},
                    })}));
    s.push_back(own(4, 3, 87,
                    {rights({{"102025", 0, "True", "Purchase Report", "Purchase By Division, Shipment and Transaction",
                              "Laporan Pembelian", "Pembelian Per Divisi, Pengiriman dan Faktur", G}})}));
    s.push_back(own(4, 3, 88,
                    {sqllang(QStringLiteral("update userconfigrules set description='Show delivery order which is "
                                            "sold' where id='052013';"),
                             QStringLiteral("update userconfigrules set description='Tampilkan pengiriman yang sudah "
                                            "terjual' where id='052013';"))}));
    s.push_back(own(4, 3, 92,
                    {sql(QStringLiteral("alter table rentproductgroup add column defcheckoutstatus integer NOT NULL "
                                        "DEFAULT 0 after acumpricechange;"))}));
    // Both columns start with 1, so all journals written before count as approved. The right is
    // False at first, so entries go on without approval until someone is given it. The index
    // journaltrans.accountid of lookupindexes() names the column `approved`, and can only be made
    // after this step.
    s.push_back(own(4, 4, 10,
                    {sql(QStringLiteral("alter table journaltrans add column approved integer NOT NULL DEFAULT 1 "
                                        "after reftransaction;")),
                     sql(QStringLiteral("alter table journal add column approved integer NOT NULL DEFAULT 1 after "
                                        "printed;")),
                     rights({{"100025", 0, "False", "Finance", "Journal entry requires approvement", "Keuangan",
                              "Input jurnal memerlukan persetujuan", G}})}));

    // ---- 4.4.11 to 4.5.23
    s.push_back(own(4, 4, 11, widenidentifiers()));
    s.push_back(own(4, 4, 13,
                    {sql(QStringLiteral("ALTER TABLE company ADD COLUMN locksalesorder smallint(6) NOT NULL DEFAULT 0 "
                                        "AFTER general_log;"))}));
    // Two updates in a fixed order for each table. First every payment takes its own date as the
    // date of acceptance, then those with an accepted giro take the giro's date over it. A payment
    // of 1 March whose giro was accepted on 10 March ends with 10 March, and a payment in cash
    // keeps 1 March. The other way round, the first update would wipe out the giro dates.
    s.push_back(own(
        4, 4, 24,
        {sql(QStringLiteral("alter table receivablepayment add column accepteddate date after duedate;")),
         sql(QStringLiteral("update receivablepayment set accepteddate=transdate;")),
         sql(QStringLiteral("update receivablepayment,customergiro set "
                            "receivablepayment.accepteddate=customergiro.accepteddate where customergiro.accepted=1 "
                            "and receivablepayment.transid=customergiro.transid;")),
         sql(QStringLiteral("alter table payablepayment add column accepteddate date after duedate;")),
         sql(QStringLiteral("update payablepayment set accepteddate=transdate;")),
         sql(QStringLiteral("update payablepayment,suppliergiro set "
                            "payablepayment.accepteddate=suppliergiro.accepteddate where suppliergiro.accepted=1 and "
                            "payablepayment.transid=suppliergiro.transid;"))}));
    // The English text is empty because the record kind limits the step to Indonesian databases.
    // It rewrites the Indonesian description of the right 100025, which step 4.4.10 brought in.
    s.push_back(step(4, 4, 29, R::indonesianonly, true,
                     {sqllang(QString(), QStringLiteral("UPDATE userconfigrules set description='Input jurnal "
                                                        "memerlukan persetujuan' where id='100025';"))}));
    s.push_back(own(4, 4, 44, endofactivity()));
    // The new column starts at 0 for every customer, so the limits already entered keep one and
    // the same type. The texts for its labels are those of creditlimitlanguagestatements().
    s.push_back(own(4, 4, 50,
                    {action(UpgradeAction::languagefiles),
                     sql(QStringLiteral("alter table customer add creditlimittype tinyint(4) NOT NULL DEFAULT 0 after "
                                        "creditlimit;"))}));
    s.push_back(own(4, 4, 59,
                    {sql(QStringLiteral("ALTER TABLE company ADD COLUMN protectbeforepurchase smallint(6) NOT NULL "
                                        "DEFAULT 1 AFTER picturegrayed;"))}));
    // Turns the parts of an assembly from the quantity for one piece into the quantity for all.
    // With 2 parts a piece and 10 pieces made, tmp is 20 and becomes qty; at a cost of 500 the
    // subtotal is 10000, and if that is the only part the product's cost is 10000 / 10 = 1000. The
    // subtotals have to be written before the last update, which sums them. The step must not run
    // twice on a database: the second run would multiply the quantities once more.
    s.push_back(own(
        4, 4, 80,
        {sql(QStringLiteral("ALTER TABLE productassembledetail ADD COLUMN tmp DOUBLE NOT NULL DEFAULT 0 AFTER "
                            "updatetimestamp;")),
         sql(QStringLiteral("UPDATE productassembledetail AS a,productassemble AS b SET a.tmp=a.qty*b.qty WHERE "
                            "b.id=a.transid;")),
         sql(QStringLiteral("UPDATE productassembledetail SET qty=tmp;")),
         sql(QStringLiteral("UPDATE productassembledetail SET subtotal=tmp*cogs;")),
         sql(QStringLiteral("ALTER TABLE productassembledetail DROP COLUMN tmp;")),
         sql(QStringLiteral("UPDATE productassemble AS a,(SELECT a.transid, sum(a.subtotal)/b.qty AS newcogs,b.cogs "
                            "FROM productassembledetail AS a LEFT JOIN productassemble AS b ON b.id=a.transid GROUP BY "
                            "a.transid) AS b SET a.cogs = b.newcogs WHERE a.id=b.transid;"))}));
    s.push_back(own(4, 4, 97,
                    {rights({
                        {"101014", 0, "True", "Product Report", "Global Inventory Balance", "Laporan Produk",
                         "Persediaan Produk Global", G},
                        {"100026", 0, "True", "Finance", "Export E-Faktur", "Keuangan", "Export E-Faktur", G},
                    })}));
    s.push_back(own(4, 4, 99,
                    {sql(QStringLiteral("ALTER TABLE taxes ADD COLUMN tax_code varchar(10) NOT NULL DEFAULT '01' AFTER "
                                        "inclusive;"))}));
    // The old table is moved aside, the new one made under its name, the rows copied and only then
    // the old table dropped, so the rows are in one of the two at any time. The insert leaves out
    // transid, which the server numbers, and updatetimestamp, which becomes the time of the copy.
    // Both column lists have to name the same columns in the same order, as the server pairs them
    // by position.
    s.push_back(own(
        4, 5, 5,
        {sql(QStringLiteral("RENAME TABLE customerdp TO customerdp2;")),
         sql(create_dp_4_5(QStringLiteral("customerdp"), QStringLiteral("customerid"), QStringLiteral("customer"))),
         sql(QStringLiteral("insert into customerdp "
                            "(id,division,customerid,transdate,paymenttype,kind,debit,credit,memo,printed,currtrans,"
                            "ratedefault,rateused,usercreate,useredit) select "
                            "id,division,customerid,transdate,paymenttype,kind,debit,credit,memo,printed,currtrans,"
                            "ratedefault,rateused,usercreate,useredit from customerdp2;")),
         sql(QStringLiteral("DROP TABLE customerdp2;"))}));
    // The same four statements for the suppliers' down payments, as a step of its own: if it
    // fails, the customers' table of 4.5.5 is done and recorded already.
    s.push_back(own(
        4, 5, 6,
        {sql(QStringLiteral("RENAME TABLE supplierdp TO supplierdp2;")),
         sql(create_dp_4_5(QStringLiteral("supplierdp"), QStringLiteral("supplierid"), QStringLiteral("supplier"))),
         sql(QStringLiteral("insert into supplierdp "
                            "(id,division,supplierid,transdate,paymenttype,kind,debit,credit,memo,printed,currtrans,"
                            "ratedefault,rateused,usercreate,useredit) select "
                            "id,division,supplierid,transdate,paymenttype,kind,debit,credit,memo,printed,currtrans,"
                            "ratedefault,rateused,usercreate,useredit from supplierdp2;")),
         sql(QStringLiteral("DROP TABLE supplierdp2;"))}));
    s.push_back(own(4, 5, 12, {sql(QStringLiteral("ALTER TABLE sales add column packed integer not null default 0;"))}));
    s.push_back(own(4, 5, 23,
                    {rights({
                        {"103033", 0, "True", "Sales Report", "Customer Reward", "Laporan Penjualan",
                         "Hadiah Pelanggan", G},
                        {"103034", 0, "True", "Sales Report", "Customer Reward Detail", "Laporan Penjualan",
                         "Rincian Hadiah Pelanggan", G},
                    }),
                     // The salesman of a delivery order and the service doer of its
                     // lines, which the delivery order reports filter by; a database
                     // that has them already keeps them as they are.
                     sql(QStringLiteral("ALTER TABLE deliveryorder ADD COLUMN IF NOT EXISTS salesmanid char(30) NOT "
                                        "NULL DEFAULT '' AFTER customerid;")),
                     sql(QStringLiteral("ALTER TABLE deliveryorderdetail ADD COLUMN IF NOT EXISTS servicedoerid "
                                        "char(30) NOT NULL DEFAULT '' AFTER departement;"))}));
    return s;
}

} // namespace

QString UpgradeStep::versiontext() const
{
    // The form that versionrecord() writes, without leading zeros: 4, 4 and 11 give "4.4.11". As
    // text such versions do not sort, "4.4.9" would come after "4.4.11", so compare the three
    // numbers instead.
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build);
}

std::vector<std::pair<QString, QString>> widenedcolumns()
{
    std::vector<std::pair<QString, QString>> v;
    for (const WidenedTable &t : widenedtables())
        for (const char *c : t.columns) {
            const QString column = QString::fromUtf8(c);
            // section() with the first field gives the text before "|", or the whole entry where
            // there is none, so the pair holds the bare column name: "rewardacc|char(30) NOT NULL"
            // of supplier becomes supplier and rewardacc. The order is that of the list.
            v.emplace_back(QString::fromUtf8(t.table), column.section(QLatin1Char('|'), 0, 0));
        }
    return v;
}

const std::vector<UpgradeStep> &upgradesteps()
{
    // Built at the first call and kept until the program ends, so references to its steps stay
    // valid. The language makes this first building safe when two threads call at once.
    static const std::vector<UpgradeStep> steps = buildsteps();
    return steps;
}

// Removes the rights that were stored under an empty user name. Rows of real users are not
// touched, and running it again does nothing.
const char *const upgradeclearemptyuserrights = "delete from usersconfig where userid='';";

// The four salary kinds under the fixed numbers 0 to 3, with `kind` equal to the id. The number 0
// can be stored as it is because step 4.1.32 redefines salaries.id without AUTO_INCREMENT; with it
// the server would give out a new number instead. The accounts 21.001 and 514.001 have to exist,
// as salaries.account is a foreign key since that step. The placeholder :puser stands four times
// and must be filled each time.
const char *const upgradedefaultsalaries =
    "insert into salaries (id,name,description,account,kind,usercreate,useredit) values (0,'Penarikan "
    "gaji','','21.001',0,:puser,''),(1,'Gaji pokok','','514.001',1,:puser,''),(2,'Komisi "
    "salesman','','514.001',2,:puser,''),(3,'Komisi pelaksana jasa','','514.001',3,:puser,'');";

QString versionrecord(const QString &version)
{
    // There is no where clause: the version goes into every row of the table, and into none if the
    // table is empty, since an update makes no row. The text is put between the quotes as it
    // comes, so it should be a version in the form of versiontext().
    return QStringLiteral("update version set version='%1';").arg(version);
}

QStringList creditlimitlanguagestatements(const QString &name)
{
    struct Texts {
        const char *namepart, *langid, *type, *nominal, *count;
    };
    // The last row has no name part and serves any language not listed, with the Indonesian texts.
    // It must stay last, because the search below starts from it as the fallback. The Arabic and
    // Chinese texts are UTF-8, which is why the texts are read with fromUtf8 while the keys are
    // plain Latin.
    static const Texts table[] = {
        {"indonesia", "id", "Jenis Batas Kredit", "Batas Nominal", "Batas Jumlah Faktur"},
        {"english", "en", "Type of Credit Limit", "Value Limit", "Invoice Count Limit"},
        {"arabic", "ar", "نوع حد الائتمان", "حد القيمة", "حد عدد الفاتورة"},
        {"chineese", "cn", "信用限额类型", "价值限制", "发票数量限制"},
        {nullptr, "id", "Jenis Batas Kredit", "Batas Nominal", "Batas Jumlah Faktur"}, // any other name
    };
    if (name.isEmpty())
        return {};
    // Only the part before the first "-" counts: "english-us" gives "english" and finds the second
    // row. The comparison is exact, also in upper and lower case, and the row's spelling is the
    // one that must match.
    const QString first = name.section(QLatin1Char('-'), 0, 0);
    const Texts *t = &table[std::size(table) - 1];
    for (const Texts &row : table) {
        if (row.namepart && first == QLatin1String(row.namepart)) {
            t = &row;
            break;
        }
    }
    // "insert or ignore" is SQLite's form, and keeps a text already stored under that id, so a
    // translation someone made is not overwritten. The texts go between single quotes as they are:
    // a new row of the table must not contain an apostrophe.
    auto insert = [](const char *key, const char *text) {
        return QStringLiteral("insert or ignore into strings (id, stringvalue) values ('%1', '%2');")
            .arg(QLatin1String(key), QString::fromUtf8(text));
    };
    // The language code is an update without a where clause and so overwrites what was there,
    // unlike the three texts after it. The statements stand on their own and may be run again with
    // the same outcome.
    return {QStringLiteral("update common set langid='%1'").arg(QLatin1String(t->langid)),
            insert("str_creditlimittype", t->type), insert("str_creditlimitnominal", t->nominal),
            insert("str_creditlimitcount", t->count)};
}

// The indexes the program's queries want, each under a fixed name. lookupindexstatements()
// compares `columns` with the list the server gives, whose names are joined by a bare comma, so a
// blank in an entry here would make the index look different and be built again at each check.
// Where a name is that of an index which serves a foreign key, such as journaltrans.accountid, the
// new columns must begin with the key's column, or the server has no index for the key.
const std::vector<LookupIndex> &lookupindexes()
{
    static const std::vector<LookupIndex> v = {
        // The save's and FIFO's open lots and the stock figures: one
        // product at one place up to a date (the lot queries name this
        // index, so it is the one they read).
        {"inventory", "productid", "productid,division,departement,isempty,transdate"},
        // A lot's rows that carry an expiry, which the rows drawn from it
        // without one take: read from the index, however many rows were
        // drawn from the lot without one.
        {"inventory", "reference", "reference,datereference,expireddate"},
        // The rows set aside from the lots (isempty), which the stock
        // reports read beside the lot table.
        {"inventory", "isempty", "isempty,transdate"},
        // The lots of a product that hold something, above or below 0, for
        // the serial lists and the product search.
        {"stocklot", "held", "productid,balance"},
        // The ledger of an account over a period, and its opening balance
        // read from the index alone.
        {"journaltrans", "accountid", "accountid,jtdate,approved,division,debit,credit"},
        // An asset's book value as of a date from the index alone; a
        // month's depreciation records by their expense account; the
        // records of one journal number.
        {"depreciationrecords", "id", "id,transdate,debit,credit"},
        {"depreciationrecords", "accountid", "accountid,transdate"},
        {"depreciationrecords", "journalid", "journalid"},
        // The document lists: the newest page read backwards through the
        // index, of one kind or of every kind; the receivable documents of
        // a customer billed.
        {"sales", "kinddate", "kind,salesdate,salestime"},
        {"sales", "salesdate", "salesdate,salestime"},
        {"sales", "billto", "billto"},
        // The documents still open on a day (not paid in full, or paid in
        // full after it), read by the balance reports and schedules, with
        // the columns the customer and supplier balances select and sort
        // them by, so that they read them without their rows (the customer
        // balance checks the kind on the row it fetches once sorted).
        {"sales", "paidinfull", "paidinfull,paidinfulldate,salesdate,salestime,division,customerid,salesmanid,billto"},
        {"purchase", "paidinfull", "paidinfull,paidinfulldate,kind,purchasedate,purchasetime,division,supplierid,purchaser"},
        {"salesorder", "kinddate", "kind,salesdate,salestime"},
        {"salesorder", "salesdate", "salesdate,salestime"},
        {"salesorder", "billto", "billto"},
        // (orders are made like their documents and hold the same open
        // index, widened with theirs)
        {"salesorder", "paidinfull", "paidinfull,paidinfulldate,salesdate,salestime,division,customerid,salesmanid,billto"},
        {"purchaseorder", "paidinfull", "paidinfull,paidinfulldate,kind,purchasedate,purchasetime,division,supplierid,purchaser"},
        {"salesquote", "kinddate", "kind,salesdate,salestime"},
        {"salesquote", "salesdate", "salesdate,salestime"},
        // (quotes are billed to nobody: they have no billto)
        {"inventoryadjust", "transdate", "transdate,transtime"},
        {"inventorymoving", "transdate", "transdate,transtime"},
        {"productassemble", "transdate", "transdate,transtime"},
        {"productdisassemble", "transdate", "transdate,transtime"},
        // The points a return takes back, summed over the returns of one
        // invoice and read locked by each return's save.
        {"salespoint", "salesidref", "salesidref"},
        {"purchasepoint", "purchaseidref", "purchaseidref"},
        // the open reservations of an item, read by every reservation save
        {"productrentreserv", "productrentdone", "productrentid,done"},
        // A payroll period by its reference, as documents are found by
        // their number (a run's save tells a new run from an edited one).
        {"salaryperiod", "refid", "refid"},
        {"salesmancommperiod", "refid", "refid"},
        {"servicedoercommperiod", "refid", "refid"},
        // the products of a tax, looked for before the tax is deleted
        {"product", "taxtype", "taxtype"},
    };
    return v;
}

// Works out the changes from what is there, without asking the server itself. An index that exists
// with the wanted columns gives nothing, a missing one gives an ADD, and one of the same name with
// other columns a DROP and an ADD. All changes of a table come in one ALTER TABLE, and a database
// that has everything gives an empty list.
QStringList lookupindexstatements(const std::map<QString, std::map<QString, QString>> &existing)
{
    std::map<QString, QStringList> changes; // table -> its clauses, in list order
    QStringList order;
    for (const LookupIndex &x : lookupindexes()) {
        const QString table = QString::fromLatin1(x.table), name = QString::fromLatin1(x.name),
                      columns = QString::fromLatin1(x.columns);
        // A table not in `existing` is not in the database and is passed over. A table that is
        // there without any index must therefore have an entry with an empty map, which
        // readlookupindexes() provides.
        const auto t = existing.find(table);
        if (t == existing.end())
            continue;
        // The index is found by its exact name, while its columns are compared without case. Their
        // order counts: "salesdate,salestime" and "salestime,salesdate" are two different indexes,
        // and the first would replace the second.
        const auto i = t->second.find(name);
        if (i != t->second.end() && i->second.compare(columns, Qt::CaseInsensitive) == 0)
            continue;
        // changes[table] makes an empty list at the first index of a table, and that is the moment
        // the table is noted in `order`. The map sorts its tables by name, so `order` is what
        // keeps the statements in the order of the list.
        QStringList &c = changes[table];
        if (c.isEmpty())
            order << table;
        // For a journaltrans whose index accountid covers only that column, the statement is ALTER
        // TABLE `journaltrans` DROP INDEX `accountid`, ADD INDEX `accountid`
        // (accountid,jtdate,approved,division,debit,credit). Both clauses have to be in one
        // statement: the server refuses to drop an index that a foreign key needs unless the same
        // statement brings another one for it.
        if (i != t->second.end())
            c << QStringLiteral("DROP INDEX `%1`").arg(name);
        c << QStringLiteral("ADD INDEX `%1` (%2)").arg(name, columns);
    }
    QStringList out;
    for (const QString &table : order)
        out << QStringLiteral("ALTER TABLE `%1` %2").arg(table, changes[table].join(QStringLiteral(", ")));
    return out;
}

namespace {

// The indexes of the tables of lookupindexes() that are there (table ->
// index name -> its columns); false when they cannot be read. Read from
// information_schema.statistics, which shows every account the indexes of
// the tables it may use.
bool readlookupindexes(kit::tmysqlconnection &connection, std::map<QString, std::map<QString, QString>> &existing)
{
    QStringList tables;
    for (const LookupIndex &x : lookupindexes())
        if (!tables.contains(QLatin1String(x.table)))
            tables << QStringLiteral("'%1'").arg(QLatin1String(x.table));
    try {
        // The query starts from the tables and joins the indexes to them, so a table without an
        // index still gives one row, with an empty index name. That keeps "no such table" apart
        // from "no index yet". The columns of an index are joined in their order within it, by
        // seq_in_index, to a text like "productid,balance" that can be compared with the wanted
        // one.
        const auto &api = kit::mysqlapi();
        // Every table of the list that is there, with or without indexes.
        kit::MysqlExecResult r = connection.execute(
            QStringLiteral("select t.table_name, coalesce(s.index_name,''), coalesce(group_concat(s.column_name "
                           "order by s.seq_in_index separator ','),'') from information_schema.tables t left join "
                           "information_schema.statistics s on s.table_schema=t.table_schema and "
                           "s.table_name=t.table_name where t.table_schema=database() and t.table_name in (%1) "
                           "group by t.table_name, s.index_name")
                .arg(tables.join(QLatin1Char(',')))
                .toUtf8(),
            true);
        if (r.result) {
            while (MYSQL_ROW row = api.mysql_fetch_row(r.result)) {
                // The entry is made before the index name is looked at, so a table without indexes
                // gets its empty map. The name is put in lower case because servers differ in the
                // case they report, and the list is written in lower case.
                auto &indexes = existing[QString::fromUtf8(row[0]).toLower()];
                if (row[1] && *row[1])
                    indexes[QString::fromUtf8(row[1])] = QString::fromUtf8(row[2]);
            }
            api.mysql_free_result(r.result);
        }
    } catch (const std::exception &e) {
        // The caller gets false and not an empty map, so that it can tell a database it could not
        // read from one that has none of the tables.
        qInfo() << "lookup indexes not read:" << e.what();
        return false;
    }
    return true;
}

} // namespace

void addlookupindexes(kit::tmysqlconnection &connection)
{
    std::map<QString, std::map<QString, QString>> existing;
    if (!readlookupindexes(connection, existing))
        return;
    const QStringList statements = lookupindexstatements(existing);
    // The usual case at a login: one query, nothing to do, and neither the logging nor the
    // session's settings are touched.
    if (statements.isEmpty())
        return;
    // No index statement belongs in the consolidation log.
    const kit::ChangeLogOff logoff(connection);
    // A table another session holds waits a few seconds at most; the next
    // login tries again.
    try {
        // The default wait for a table lock is very long, and a login would hang for it behind a
        // session that has the table open. If the setting is refused, the work goes on with the
        // wait the session has.
        connection.executeDirect(QStringLiteral("SET SESSION lock_wait_timeout=5"));
    } catch (const std::exception &) {
    }
    // Each table is tried by itself, so one that is locked or refused does not keep the others
    // from getting their indexes. Nothing is noted about a failure except the log line; the next
    // check finds the index still missing.
    for (const QString &sql : statements) {
        try {
            connection.executeDirect(sql);
        } catch (const std::exception &e) {
            qInfo() << "lookup index not added:" << e.what();
        }
    }
    // DEFAULT gives the session the server's global value again. The errors above are caught
    // inside the loop, so this is reached after failed statements too, and later work on the
    // connection does not run with the short wait.
    try {
        connection.executeDirect(QStringLiteral("SET SESSION lock_wait_timeout=DEFAULT"));
    } catch (const std::exception &) {
    }
}

void addcompanyaccounts(kit::tmysqlconnection &connection)
{
    // Switched off for the whole function, as the object lives until its end: each database makes
    // the table for itself. A failure is logged and the caller goes on without the table.
    const kit::ChangeLogOff logoff(connection);
    try {
        connection.executeDirect(QString::fromLatin1(companyaccountstable));
    } catch (const std::exception &e) {
        qInfo() << "the table of the company's accounts not made:" << e.what();
    }
}

void addsavewitness(kit::tmysqlconnection &connection)
{
    // The station is the primary key, so each station has one row, which a later save can only
    // replace and not double. Thanks to IF NOT EXISTS the statement can run at every login and
    // leaves the rows of an existing table alone. repairsdue() looks for the same table by its
    // name.
    const kit::ChangeLogOff logoff(connection);
    try {
        connection.executeDirect(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS savewitness (station char(36) NOT NULL, token char(36) NOT NULL DEFAULT '', "
            "updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP, "
            "PRIMARY KEY (station)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
    } catch (const std::exception &e) {
        qInfo() << "save witnesses not made:" << e.what();
    }
}

namespace {

// The first column of the first row a statement gives, as a number (NULL:
// 0); -1 when it gives no row.
qint64 firstnumber(kit::tmysqlconnection &connection, const QByteArray &sql)
{
    // -1 keeps "no row" apart from a row with 0. The callers compare with exactly 1 or exactly 0,
    // so an answer without a row counts as neither: a check for == 0 does not take it as
    // "missing", nor a check for == 1 as "there". An error of the statement is not turned into a
    // number but goes on to the caller as an exception.
    qint64 n = -1;
    kit::MysqlExecResult r = connection.execute(sql, true);
    if (r.result) {
        const auto &api = kit::mysqlapi();
        if (MYSQL_ROW row = api.mysql_fetch_row(r.result))
            n = row[0] ? QByteArray(row[0]).toLongLong() : 0;
        api.mysql_free_result(r.result);
    }
    return n;
}

// The statements in one transaction of their own: all or none.
void inonetransaction(kit::tmysqlconnection &connection, const std::vector<QByteArray> &statements)
{
    // For statements that change rows only. The server commits by itself before CREATE, ALTER and
    // DROP, so one of these in the list would end the transaction early and the rollback could no
    // longer undo what went before. This is why the functions below run such statements on their
    // own first. Any error, also one of the COMMIT, leads to the rollback and is then passed on,
    // so the caller's log line names it.
    connection.executeDirect(QStringLiteral("START TRANSACTION"));
    try {
        for (const QByteArray &sql : statements)
            connection.execute(sql);
        connection.executeDirect(QStringLiteral("COMMIT"));
    } catch (...) {
        connection.executeDirect(QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace

void addstocklots(kit::tmysqlconnection &connection)
{
    // The stock ledger's lot table: made where it is missing, and filled
    // from the ledger where it is empty while the ledger has rows it counts
    // (a database made before it, restored from an older backup, or cut off
    // into a new year). Nothing happens where it holds lots.
    auto count = [&connection](const QByteArray &sql) { return firstnumber(connection, sql); };
    const kit::ChangeLogOff logoff(connection); // the copies fill their own table
    try {
        // A database without the stock ledger, such as an empty one about to be restored, gets
        // none of these tables. Everything below stands in an order: the lot table first, then the
        // marks of unread references, then the columns older lot tables lack, and last the
        // filling, which writes to all of these.
        if (count("select count(*) from information_schema.tables where table_schema=database() and "
                  "table_name='inventory'") == 1) {
            connection.executeDirect(QString::fromLatin1(stocklots::createsql()));
            // the references changed since the consignment refresh read
            // them: where the table is new, those a table of the marks per
            // lot held marked, or every one where it held none
            const bool perlot = count(stocklots::unreadcolumnsql()) == 1;
            // perlot was read before this point and is needed twice: here it chooses which
            // references to mark, and below it says whether the old column is to be dropped. With
            // the old column the marks are taken from the rows with unread=1; without it the
            // condition is empty and every reference is marked, which costs one full refresh but
            // misses none.
            if (count("select count(*) from information_schema.tables where table_schema=database() and "
                      "table_name='stockunread'") == 0) {
                connection.executeDirect(QString::fromLatin1(stocklots::unreadcreatesql()));
                inonetransaction(connection, {stocklots::markunreadsql(perlot ? "unread=1" : "")});
            }
            // Only after the marks were carried over, for the column holds the only record of
            // them. When it failed between the two, the column is still there at the next login
            // and is dropped then.
            if (perlot)
                connection.executeDirect(QString::fromLatin1(stocklots::dropunreadcolumnsql()));
            // a table made before the lots kept what others drew from them:
            // the column added and filled from the rows
            if (count("select count(*) from information_schema.columns where table_schema=database() and "
                      "table_name='stocklot' and column_name='drawn'") == 0) {
                // The column is added outside the transaction, as the server commits at an ALTER
                // TABLE anyway. The filling and the marking go together: lots with repaired
                // figures whose references were not marked would not be read again.
                connection.executeDirect(QString::fromLatin1(stocklots::adddrawnsql()));
                inonetransaction(connection, {stocklots::drawnrepairsql(), stocklots::markunreadsql()});
            }
            // and before they kept their rows' expiry and whether the rows
            // are alike
            if (count("select count(*) from information_schema.columns where table_schema=database() and "
                      "table_name='stocklot' and column_name='mixed'") == 0) {
                // Same pattern as for `drawn`: the column `mixed` stands for the whole change, so
                // its absence is taken as the sign that the change has not been made. Nothing is
                // marked unread here, as only the shape of the lots is filled in.
                connection.executeDirect(QString::fromLatin1(stocklots::addshapesql()));
                inonetransaction(connection, {stocklots::shaperepairsql()});
            }
            // (a second login filling it at once fails on the lot key)
            if (count("select exists(select 1 from stocklot)") == 0 &&
                count("select exists(select 1 from inventory where isempty=0 and transdate is not null)") == 1)
                inonetransaction(connection, {stocklots::fillsql(), stocklots::markunreadsql()});
        }
    } catch (const std::exception &e) {
        // The first error ends the whole function, unlike in addlookupindexes(): the later parts
        // build on the earlier ones. What was done stays, and the next call goes on from there,
        // since each part checks for itself whether it is needed.
        qInfo() << "stock lots not made:" << e.what();
    }
}

// With `everything` the balances are worked out again in any case; without it only where the kept
// table is empty although there are documents it should cover. The table itself is made in both
// cases.
void addkeptbalances(kit::tmysqlconnection &connection, bool everything)
{
    auto count = [&connection](const QByteArray &sql) { return firstnumber(connection, sql); };
    const kit::ChangeLogOff logoff(connection); // the copies work out their own
    for (keptbalances::tside side : {keptbalances::tside::sales, keptbalances::tside::purchase}) {
        const keptbalances::tsidetables &t = keptbalances::tablesof(side);
        // The try stands inside the loop, so an error on the sales side leaves the purchase side
        // its chance. `continue` for a side without its header table does the same.
        try {
            if (count(QByteArray("select count(*) from information_schema.tables where table_schema=database() and "
                                 "table_name='") +
                      t.header + '\'') != 1)
                continue;
            connection.executeDirect(QString::fromLatin1(keptbalances::createsql(side)));
            const bool empty = count(QByteArray("select exists(select 1 from ") + t.kept + ')') == 0;
            // Three cases without `everything`: the kept table has rows, and nothing is done; it
            // is empty and there is no document of the kinds it covers, and nothing is done
            // either; it is empty and there is such a document, and the repair runs. The kinds
            // matter, because a database with only other kinds of documents would otherwise be
            // repaired at every login without a row to show for it.
            if (!everything &&
                !(empty && count(QByteArray("select exists(select 1 from ") + t.header + " where kind in " + t.kinds +
                                 ')') == 1))
                continue;
            inonetransaction(connection, keptbalances::repairsql(side));
        } catch (const std::exception &e) {
            qInfo() << "kept balances not made:" << e.what();
        }
    }
}

void addkeptcounts(kit::tmysqlconnection &connection, bool everything)
{
    auto count = [&connection](const QByteArray &sql) { return firstnumber(connection, sql); };
    const kit::ChangeLogOff logoff(connection); // the copies count their own
    try {
        // The sales table stands for the whole company database here: where it is missing, no
        // table of counts is made at all.
        if (count("select count(*) from information_schema.tables where table_schema=database() and "
                  "table_name='sales'") != 1)
            return;
        connection.executeDirect(QString::fromLatin1(keptcounts::createsql()));
        // The query gives 1 when there are documents not yet counted. Any other answer, also none,
        // leaves the counts as they are. With `everything` it is not even asked, because the
        // condition ends at its first part.
        if (!everything && count(keptcounts::uncountedsql()) != 1)
            return;
        inonetransaction(connection, keptcounts::fillsql());
    } catch (const std::exception &e) {
        qInfo() << "kept document counts not made:" << e.what();
    }
}

void addjournalmonths(kit::tmysqlconnection &connection, bool everything)
{
    // Unlike the balances and the counts, nothing is worked out here: the two tables are made, and
    // with `everything` what they keep is cleared so that old sums are not used after the journal
    // was replaced.
    const kit::ChangeLogOff logoff(connection); // the copies keep their own
    try {
        // a database without a journal (an empty restore) gets none
        kit::SqlQuery journal(QStringLiteral("sqlhasjournal"), &connection);
        journal.setSql(QStringLiteral("select count(*) from information_schema.tables where "
                                      "table_schema=database() and table_name='journaltrans'"));
        journal.open();
        // count(*) always gives one row, so field(0) can be read without a look at whether there
        // is one. Its value is 1 where the table journaltrans exists and 0 where it does not.
        if (journal.field(0)->asInteger() == 1) {
            connection.executeDirect(QString::fromLatin1(journalmonths::createmonthsql()));
            connection.executeDirect(QString::fromLatin1(journalmonths::createkeptsql()));
            if (everything)
                journalmonths::clear(connection);
        }
    } catch (const std::exception &e) {
        qInfo() << "journal month sums not made:" << e.what();
    }
}

namespace {

// Columns a database made at this version before they were added lacks
// (the step of the version has already run there); the reports read them.
struct MissingColumn {
    // The definition is put behind ADD COLUMN as written, so it may end with AFTER and a column.
    // That column has to exist in the table, or the server refuses the statement.
    const char *table, *column, *definition;
};
// A new row here is enough for both addmissingcolumns() and repairsdue(), which go through the
// same list. The first two repeat step 4.5.23, and their definitions have to agree with it, so
// that a database gets the same column either way. No step adds inventoryadjust.contraaccount: for
// an upgraded database it comes from here.
const MissingColumn missingcolumns[] = {
    {"deliveryorder", "salesmanid", "char(30) NOT NULL DEFAULT '' AFTER customerid"},
    {"deliveryorderdetail", "servicedoerid", "char(30) NOT NULL DEFAULT '' AFTER departement"},
    {"inventoryadjust", "contraaccount", "char(30) NOT NULL DEFAULT '' AFTER posted"},
};

} // namespace

void addmissingcolumns(kit::tmysqlconnection &connection)
{
    for (const MissingColumn &c : missingcolumns) {
        try {
            // One query answers two questions, in two columns: whether the table is there and
            // whether the column is. "1" and "0" mean a column to add. "0" and "0" mean that there
            // is no such table, and an ALTER TABLE would only fail. "1" and "1" mean that all is
            // well.
            kit::MysqlExecResult r = connection.execute(
                QStringLiteral("select (select count(*) from information_schema.tables where table_schema=database() "
                               "and table_name='%1'), (select count(*) from information_schema.columns where "
                               "table_schema=database() and table_name='%1' and column_name='%2')")
                    .arg(QLatin1String(c.table), QLatin1String(c.column))
                    .toUtf8(),
                true);
            bool missing = false;
            if (r.result) {
                const auto &api = kit::mysqlapi();
                // Both values come as text and are compared as text. Without a row, or with a NULL
                // in it, `missing` stays false: what cannot be read leads to no change.
                if (MYSQL_ROW row = api.mysql_fetch_row(r.result))
                    missing = row[0] && QByteArray(row[0]) != "0" && row[1] && QByteArray(row[1]) == "0";
                api.mysql_free_result(r.result);
            }
            if (!missing)
                continue;
            // Made only once a column is really to be added, and gone again at the end of this
            // turn of the loop. IF NOT EXISTS covers a second login that added the column after
            // the check.
            const kit::ChangeLogOff logoff(connection); // no schema statement belongs in the consolidation log
            connection.executeDirect(QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS %2 %3")
                                         .arg(QLatin1String(c.table), QLatin1String(c.column),
                                              QLatin1String(c.definition)));
        } catch (const std::exception &e) {
            qInfo() << "column not added:" << c.table << c.column << e.what();
        }
    }
}

namespace {

// Whether the account sees the table (information_schema shows the tables
// it holds a right on).
bool seestable(kit::tmysqlconnection &connection, const char *table)
{
    // False can mean that the table is not there or that the account has no right on it. Callers
    // that want to report something missing have to live with that: a table hidden from the
    // account looks like one that was never made.
    return firstnumber(connection, QByteArray("select count(*) from information_schema.tables where "
                                              "table_schema=database() and table_name='") +
                                       table + '\'') == 1;
}

bool seescolumn(kit::tmysqlconnection &connection, const char *table, const char *column)
{
    // Gives false as well when the whole table is out of sight, so ask seestable() first if the
    // answer is to mean that the column is missing. repairsdue() does so in each place.
    return firstnumber(connection, QByteArray("select count(*) from information_schema.columns where "
                                              "table_schema=database() and table_name='") +
                                       table + "' and column_name='" + column + '\'') == 1;
}

// Whether the table seen has no primary key: its keys as the account reads
// them (SHOW KEYS shows them to every account that may use the table).
bool seenwithoutprimarykey(kit::tmysqlconnection &connection, const char *table)
{
    // SHOW KEYS fails on a table that is not there. The check before it turns this into a plain
    // false: about a table not seen nothing is claimed.
    if (!seestable(connection, table))
        return false;
    kit::MysqlExecResult r =
        connection.execute(QByteArray("SHOW KEYS FROM `") + table + "` WHERE Key_name='PRIMARY'", true);
    bool none = true;
    if (r.result) {
        const auto &api = kit::mysqlapi();
        // The statement gives one row for each column of the primary key, so a key over two
        // columns gives two rows and a table without one gives none. The first row is enough to
        // know; the rest is dropped when the result is freed.
        none = api.mysql_fetch_row(r.result) == nullptr;
        api.mysql_free_result(r.result);
    }
    return none;
}

} // namespace

bool primarykeymissing(kit::tmysqlconnection &connection, const char *table)
{
    try {
        // For callers that want one answer and no exception: an error is logged and counts as "not
        // missing". repairsdue() calls the inner function instead, because there an error is to
        // end the whole check.
        return seenwithoutprimarykey(connection, table);
    } catch (const std::exception &e) {
        qInfo() << "keys not read:" << table << e.what();
        return false;
    }
}

QStringList repairsdue(kit::tmysqlconnection &connection)
{
    // Collects the names of what is missing and changes nothing, so an account without the right
    // to alter tables can run it too. The conditions repeat those of the functions above and must
    // change with them: one that is stricter here would report a repair which the function then
    // does not make, again and again. On an error the names found so far are returned and the
    // checks after it are left out, so an empty list is no proof that everything is there.
    QStringList due;
    try {
        for (const char *table : {"company", "version"})
            if (seenwithoutprimarykey(connection, table))
                due << QStringLiteral("primary key of %1").arg(QLatin1String(table));
        std::map<QString, std::map<QString, QString>> existing;
        // Uses the same two functions as addlookupindexes(), so it reports the indexes exactly
        // when that function would have a statement to run. One entry stands for all of them,
        // however many tables are concerned.
        if (readlookupindexes(connection, existing) && !lookupindexstatements(existing).isEmpty())
            due << QStringLiteral("lookup indexes");
        if (seestable(connection, "inventory")) {
            // Without the lot table only that is named, as its columns, marks and rows come with
            // it when addstocklots() makes it. Asking for them too would fill the list with things
            // that are one and the same repair.
            if (!seestable(connection, "stocklot"))
                due << QStringLiteral("stocklot");
            else {
                for (const char *column : {"drawn", "mixed"})
                    if (!seescolumn(connection, "stocklot", column))
                        due << QStringLiteral("stocklot.%1").arg(QLatin1String(column));
                if (!seestable(connection, "stockunread"))
                    due << QStringLiteral("stockunread");
                // Here a column is due because it is present: the old marks per lot are still to
                // be carried over or dropped.
                if (seescolumn(connection, "stocklot", "unread"))
                    due << QStringLiteral("stocklot.unread");
                // The same pair of conditions as for the filling in addstocklots(): no lot, but at
                // least one ledger row that is not set aside and has a date. A ledger without such
                // rows leaves the lot table empty, and that is as it should be.
                if (firstnumber(connection, "select exists(select 1 from stocklot)") == 0 &&
                    firstnumber(connection,
                                "select exists(select 1 from inventory where isempty=0 and transdate is not null)") ==
                        1)
                    due << QStringLiteral("stocklot rows");
            }
        }
        for (keptbalances::tside side : {keptbalances::tside::sales, keptbalances::tside::purchase}) {
            const keptbalances::tsidetables &t = keptbalances::tablesof(side);
            if (!seestable(connection, t.header))
                continue;
            // Either the table is missing or its rows are, never both: the second question reads
            // the table and would fail without it. Two entries can still come out of the loop, one
            // for each side.
            if (!seestable(connection, t.kept))
                due << QLatin1String(t.kept);
            else if (firstnumber(connection, QByteArray("select exists(select 1 from ") + t.kept + ')') == 0 &&
                     firstnumber(connection, QByteArray("select exists(select 1 from ") + t.header + " where kind in " +
                                                 t.kinds + ')') == 1)
                due << QLatin1String(t.kept) + QStringLiteral(" rows");
        }
        // The counts cover documents that exist, so their table is asked for only where sales is.
        // The query of uncounted documents reads the table of counts, hence the order of the two
        // questions.
        if (seestable(connection, "sales")) {
            if (!seestable(connection, "documentcount"))
                due << QStringLiteral("documentcount");
            else if (firstnumber(connection, keptcounts::uncountedsql()) == 1)
                due << QStringLiteral("documentcount rows");
        }
        // Both tables are looked for one by one, as a creation that broke off may have left the
        // first without the second.
        if (seestable(connection, "journaltrans"))
            for (const char *table : {"journalmonth", "journalmonthkept"})
                if (!seestable(connection, table))
                    due << QLatin1String(table);
        if (!seestable(connection, "savewitness"))
            due << QStringLiteral("savewitness");
        // The table is asked for first, because seescolumn() alone would also name a column of a
        // table the database does not have.
        for (const MissingColumn &c : missingcolumns)
            if (seestable(connection, c.table) && !seescolumn(connection, c.table, c.column))
                due << QStringLiteral("%1.%2").arg(QLatin1String(c.table), QLatin1String(c.column));
    } catch (const std::exception &e) {
        // What the account cannot read proves nothing missing.
        qInfo() << "repairs not checked:" << e.what();
    }
    return due;
}


void mendshippedrows(kit::tmysqlconnection &connection)
{
    const kit::ChangeLogOff logoff(connection); // each database mends its own row
    try {
        // Changes the row only if it is still as it was shipped: every field is compared, and the
        // two user fields are empty as long as nobody has edited it. A company that chose its own
        // account or wrote its own text keeps it. The last condition makes sure that the new
        // account exists, as otherwise the row would name one that does not. A second run finds
        // nothing, because paymentacc then is no longer 21.003.
        connection.executeDirect(QStringLiteral(
            "update paymenttype set paymentacc='11.001' where id=5 and kind=4 and paymentacc='21.003' and "
            "name='Down payment' and description='Use of a down payment' and cashdiscacc='41.002' and "
            "expenseacc='52.004' and usercreate='' and useredit='' and exists (select 1 from account where "
            "id='11.001')"));
        // two rights the catalogue once named after others: the till's
        // options and printing a tax invoice again
        connection.executeDirect(QStringLiteral(
            "update userconfigrules set description=if(id='053019','Point of sale options','Reprint tax invoice') "
            "where (id='053019' and description='Enable to sell below cost price') or "
            "(id='053017' and description='Show used documents')"));
    } catch (const std::exception &e) {
        // Both updates share one try: if the first fails, the second is not run. Since each finds
        // its rows by their old content, the next call can simply do them again.
        qInfo() << "shipped rows not mended:" << e.what();
    }
}

} // namespace zadmin
