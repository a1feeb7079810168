/*
 * Produces the older databases that upgrade tests start from. undos() holds, for schema steps, the
 * statements that take each step back, and makeolddatabase runs those of the steps later than the
 * wanted version, in list order, on a database that has the current schema. It then removes two
 * primary keys and writes the version row. Separately, utf8template makes copies of the SQL
 * templates with the older character set name, one per template and process, and deletes them when
 * the program ends.
 */
#include "support/olddatabase.h"

#include "support/templatedb.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>

#include <unistd.h>

namespace ztest {

namespace {

// Builds two deletes over the same list of ids: {"103033", "103034"} becomes in
// ('103033','103034'). The users' values in usersconfig go before the rules they point to through
// userconfigrulesid. At least one id is needed, since an empty list would give "in ()", which
// MySQL rejects.
std::vector<std::string> dropRights(std::initializer_list<const char *> ids)
{
    std::string list;
    for (const char *id : ids)
        list += (list.empty() ? "'" : ",'") + std::string(id) + "'";
    return {"delete from usersconfig where userconfigrulesid in (" + list + ")",
            "delete from userconfigrules where id in (" + list + ")"};
}

// The down payment tables as they stood before the rebuild.
std::string olddp(const std::string &table, const std::string &partner, const std::string &partnertable)
{
    // One text serves both tables: partner is the column that is also indexed and tied to
    // partnertable, and the constraint names are built from the table name, as in
    // customerdp_ibfk_2. The table comes back empty, because the undo entries drop the current one
    // first.
    return "CREATE TABLE " + table +
           " (id char(30) NOT NULL, division char(10) NOT NULL DEFAULT '', " + partner +
           " char(30) DEFAULT NULL, transdate datetime DEFAULT NULL, paymenttype int(10) unsigned NOT NULL, "
           "kind int(10) unsigned NOT NULL DEFAULT 0, debit double NOT NULL DEFAULT 0, credit double NOT NULL "
           "DEFAULT 0, memo text, printed smallint(6) NOT NULL DEFAULT 0, currtrans char(3) NOT NULL DEFAULT '', "
           "ratedefault double NOT NULL DEFAULT 0, rateused double NOT NULL DEFAULT 0, usercreate char(16) NOT "
           "NULL DEFAULT '', useredit char(16) NOT NULL DEFAULT '', updatetimestamp timestamp NOT NULL DEFAULT "
           "CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP, PRIMARY KEY (id), KEY division (division), KEY " +
           partner + " (" + partner + "), KEY paymenttype (paymenttype), CONSTRAINT " + table +
           "_ibfk_1 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE, CONSTRAINT " + table +
           "_ibfk_2 FOREIGN KEY (" + partner + ") REFERENCES " + partnertable +
           " (id) ON UPDATE CASCADE, CONSTRAINT " + table +
           "_ibfk_3 FOREIGN KEY (paymenttype) REFERENCES paymenttype (id) ON UPDATE CASCADE) ENGINE=InnoDB "
           "DEFAULT CHARSET=utf8";
}

} // namespace

const std::vector<Undo> &undos()
{
    // Built once, on the first call. Entries that mix schema changes with deleted rights use a
    // lambda called on the spot, since a braced list cannot take in the two statements dropRights
    // returns.
    static const std::vector<Undo> u = {
        {{4, 5, 23},
         [] {
             std::vector<std::string> v = {"ALTER TABLE deliveryorder DROP COLUMN salesmanid",
                                           "ALTER TABLE deliveryorderdetail DROP COLUMN servicedoerid"};
             for (const std::string &r : dropRights({"103033", "103034"}))
                 v.push_back(r);
             return v;
         }()},
        {{4, 5, 12}, {"ALTER TABLE sales DROP COLUMN packed"}},
        {{4, 5, 6}, {"DROP TABLE supplierdp", olddp("supplierdp", "supplierid", "supplier")}},
        {{4, 5, 5}, {"DROP TABLE customerdp", olddp("customerdp", "customerid", "customer")}},
        {{4, 4, 99}, {"ALTER TABLE taxes DROP COLUMN tax_code"}},
        {{4, 4, 97}, dropRights({"101014", "100026"})},
        {{4, 4, 59}, {"ALTER TABLE company DROP COLUMN protectbeforepurchase"}},
        {{4, 4, 50}, {"ALTER TABLE customer DROP COLUMN creditlimittype"}},
        {{4, 4, 24},
         {"ALTER TABLE receivablepayment DROP COLUMN accepteddate",
          "ALTER TABLE payablepayment DROP COLUMN accepteddate"}},
        {{4, 4, 13}, {"ALTER TABLE company DROP COLUMN locksalesorder"}},
        // Narrower identifiers of before the widening (a sample).
        {{4, 4, 11},
         {"ALTER TABLE authorityrequest CHANGE COLUMN reference reference char(15) NOT NULL DEFAULT ''",
          "ALTER TABLE inventory CHANGE COLUMN reference reference char(15) NOT NULL DEFAULT ''"}},
        {{4, 4, 10},
         [] {
             // The approved column of journaltrans is what journalmonthsdiffering looks for, so a
             // database taken back past this step gets no check of its journal months.
             std::vector<std::string> v = {"ALTER TABLE journaltrans DROP COLUMN approved",
                                           "ALTER TABLE journal DROP COLUMN approved"};
             for (const std::string &r : dropRights({"100025"}))
                 v.push_back(r);
             return v;
         }()},
        {{4, 3, 92}, {"ALTER TABLE rentproductgroup DROP COLUMN defcheckoutstatus"}},
        {{4, 3, 87}, dropRights({"102025"})},
        {{4, 3, 78}, dropRights({"008009", "053025", "101012", "101013", "102024"})},
        {{4, 3, 65}, {"ALTER TABLE rentproducttrans DROP COLUMN person"}},
        {{4, 3, 60},
         {"ALTER TABLE rentproductgroup DROP COLUMN roundlimit", "ALTER TABLE rentproduct DROP COLUMN person"}},
        {{4, 3, 59}, {"ALTER TABLE supplier DROP COLUMN termofpayment"}},
        {{4, 3, 53}, {"DROP TABLE general_log", "ALTER TABLE company DROP COLUMN general_log"}},
        {{4, 3, 5},
         {"ALTER TABLE suppliergroup DROP FOREIGN KEY suppliergroup_ibfk_5, DROP KEY gainlosspayableacc, DROP COLUMN "
          "gainlosspayableacc, ADD KEY suppliergroup (parent)",
          "ALTER TABLE supplier DROP FOREIGN KEY supplier_ibfk_6, DROP KEY gainlosspayableacc, DROP COLUMN "
          "gainlosspayableacc",
          "ALTER TABLE customergroup DROP FOREIGN KEY customergroup_ibfk_6, DROP KEY gainlossreceivableacc, DROP "
          "COLUMN gainlossreceivableacc",
          "ALTER TABLE customer DROP FOREIGN KEY customer_ibfk_7, DROP KEY gainlossreceivableacc, DROP COLUMN "
          "gainlossreceivableacc"}},
        {{4, 2, 35}, {"ALTER TABLE purchaserequisitiondetail DROP COLUMN snproduct, DROP COLUMN expireddate"}},
        {{4, 2, 34}, {"ALTER TABLE salesmancommperiod DROP COLUMN onlypaidinfull"}},
        {{4, 2, 32}, {"ALTER TABLE company CHANGE salesordercredit cogsmethod smallint(6) NOT NULL DEFAULT 0"}},
        {{4, 2, 30},
         [] {
             // The order of these drops is free, because makeolddatabase has foreign key checks
             // off while the entries run.
             std::vector<std::string> v = {"DROP TABLE depreciationrecords", "DROP TABLE fixedasset",
                                           "DROP TABLE fixedassetgroup"};
             for (const std::string &r : dropRights({"100024", "106001", "106002", "106003", "106004"}))
                 v.push_back(r);
             return v;
         }()},
        {{4, 2, 21}, dropRights({"053024"})},
        {{4, 2, 17}, {"ALTER TABLE division CHANGE frmsalesid frmsalesid varchar(15) NOT NULL DEFAULT ''"}},
        {{4, 2, 9},
         [] {
             // Below 4.2.9 the down payment tables do not exist at all. By now the 4.5.6 and 4.5.5
             // entries have put back their older form, and that form is dropped here; a database
             // made for 4.2.9 itself keeps it.
             std::vector<std::string> v = {"DROP TABLE customerdp", "DROP TABLE supplierdp",
                                           "ALTER TABLE division DROP COLUMN frmsupplierdpid, DROP COLUMN "
                                           "frmcustomerdpid, DROP COLUMN supplierdpidno, DROP COLUMN customerdpidno"};
             // Collects the ids in a loop because they run in two unbroken series, which
             // dropRights could only take written out one by one.
             std::string ids;
             // Gives 037001 to 037013 and 048001 to 048013, 26 ids in all. The padding changes at
             // 10 so that each id keeps six digits: "00" before 9, "0" before 10.
             for (const char *m : {"037", "048"})
                 for (int i = 1; i <= 13; ++i)
                     ids += std::string(ids.empty() ? "'" : ",'") + m + (i < 10 ? "00" : "0") + std::to_string(i) + "'";
             // The leading comma relies on the loop having put ids in the list already.
             ids += ",'102023','103032'";
             // Same order as in dropRights: the users' values first, then the rules.
             v.push_back("delete from usersconfig where userconfigrulesid in (" + ids + ")");
             v.push_back("delete from userconfigrules where id in (" + ids + ")");
             return v;
         }()},
        {{4, 2, 8}, dropRights({"102021", "102022"})},
        {{4, 2, 4}, dropRights({"101011"})},
        {{4, 1, 96},
         {"ALTER TABLE suppliergiro DROP COLUMN jtid", "ALTER TABLE customergiro DROP COLUMN jtid"}},
        {{4, 1, 94}, dropRights({"103031"})},
        {{4, 1, 88}, dropRights({"104003", "103030"})},
        {{4, 1, 87}, dropRights({"103029"})},
        {{4, 1, 86}, dropRights({"100023"})},
        {{4, 1, 72}, dropRights({"102020", "103028"})},
        {{4, 1, 79}, {"ALTER TABLE company DROP COLUMN duplicatesn"}},
        {{4, 1, 71},
         {"ALTER TABLE productrentreserv DROP FOREIGN KEY productcounterreserv_ibfk_2, DROP COLUMN duedate, DROP "
          "COLUMN accepted, DROP COLUMN kind, DROP COLUMN paymenttype, DROP COLUMN refpayment, DROP COLUMN "
          "currtrans, DROP COLUMN ratedefault, DROP COLUMN rateused"}},
        {{4, 1, 53}, {"ALTER TABLE productrentreserv DROP COLUMN journalid"}},
        {{4, 1, 46}, {"ALTER TABLE division DROP FOREIGN KEY FK_division_2, DROP COLUMN exchangerateacc"}},
        {{4, 1, 45},
         [] {
             std::vector<std::string> v = {"ALTER TABLE inventorymoving DROP FOREIGN KEY inventorymoving_ibfk_5, "
                                           "DROP COLUMN accountid, DROP COLUMN kind"};
             for (const std::string &r : dropRights({"061001", "061002", "061003", "061004"}))
                 v.push_back(r);
             return v;
         }()},
        {{4, 1, 43},
         [] {
             // All the tables named must still exist here; entries further down drop most of them,
             // salaryperiod in 4.1.42, the servicedoer tables in 4.1.38 and the salesman tables in
             // 4.1.27. The backticks are needed because newer MySQL servers reserve the word
             // groups.
             std::vector<std::string> v = {
                 "ALTER TABLE salesmancommperiod DROP COLUMN `groups`",
                 "ALTER TABLE servicedoercommperiod DROP COLUMN `groups`",
                 "ALTER TABLE salaryperiod DROP COLUMN `groups`",
                 "ALTER TABLE salesmanrecords DROP COLUMN profit",
                 "ALTER TABLE salesmanrecorddetail DROP COLUMN profit",
                 "ALTER TABLE servicedoerrecords DROP COLUMN profit",
                 "ALTER TABLE servicedoerrecorddetail DROP COLUMN profit"};
             for (const std::string &r : dropRights({"060008"}))
                 v.push_back(r);
             return v;
         }()},
        {{4, 1, 42},
         [] {
             // Each commission table loses a foreign key first, and then division becomes
             // divisions, a text of up to 100 characters. CHANGE keeps the rows, so the one
             // division a row had stays as its text. salaryperiod, which lost its groups column in
             // the entry above, now goes altogether.
             std::vector<std::string> v = {
                 "ALTER TABLE salesmancommperiod DROP FOREIGN KEY salesmancommperiod_ibfk_2",
                 "ALTER TABLE salesmancommperiod CHANGE COLUMN division divisions varchar(100) NOT NULL DEFAULT ''",
                 "ALTER TABLE servicedoercommperiod DROP FOREIGN KEY servicedoercommperiod_ibfk_2",
                 "ALTER TABLE servicedoercommperiod CHANGE COLUMN division divisions varchar(100) NOT NULL DEFAULT ''",
                 "DROP TABLE salarypayments", "DROP TABLE salaryperiod"};
             for (const std::string &r : dropRights({"060007"}))
                 v.push_back(r);
             return v;
         }()},
        {{4, 1, 40}, dropRights({"055014"})},
        {{4, 1, 39}, dropRights({"001013", "001014", "001015"})},
        {{4, 1, 38},
         {"ALTER TABLE salesmancommperiod DROP COLUMN notlatereceivables",
          "ALTER TABLE servicedoercommrules DROP COLUMN category", "DROP TABLE servicedoercommvarrecords",
          "DROP TABLE servicedoercommvar", "DROP TABLE servicedoerrecorddetail", "DROP TABLE servicedoerrecords",
          "DROP TABLE servicedoercommperiod"}},
        {{4, 1, 34},
         [] {
             std::vector<std::string> v = {"ALTER TABLE sales DROP COLUMN posted"};
             for (const std::string &r : dropRights({"053023"}))
                 v.push_back(r);
             return v;
         }()},
        {{4, 1, 33},
         [] {
             // The table goes with its rows, so an upgrade from below 4.1.33 starts without any
             // customer points.
             std::vector<std::string> v = {"DROP TABLE customerpoint"};
             for (const std::string &r : dropRights({"023007", "103026", "103027"}))
                 v.push_back(r);
             return v;
         }()},
        // Payroll of before 4.1.32: accounts on employees and their groups.
        {{4, 1, 32},
         [] {
             // Works in both directions: what the step added is removed, and the account columns
             // it took from employee and employeegroup are added again with their keys. Existing
             // rows get the column defaults, and these are not compared with account because
             // foreign key checks are off; with checks on, the new constraints could refuse them.
             std::vector<std::string> v = {
                 "DROP TABLE employeesalaries",
                 // The salary types came with this step (the runner adds them).
                 "DELETE FROM salaries",
                 "ALTER TABLE salaries DROP FOREIGN KEY salaries_ibfk_1, DROP COLUMN account, DROP COLUMN kind",
                 "ALTER TABLE division DROP COLUMN frmpayrollid, DROP COLUMN payrollidno",
                 "ALTER TABLE employee DROP COLUMN bankaccount, DROP COLUMN bankname",
                 "ALTER TABLE employee ADD COLUMN receivableacc char(30) NOT NULL DEFAULT '', ADD COLUMN salaryacc "
                 "char(30) NOT NULL DEFAULT '', ADD COLUMN mainsalary double NOT NULL DEFAULT 0, ADD KEY "
                 "receivableacc (receivableacc), ADD KEY salaryacc (salaryacc), ADD CONSTRAINT employee_ibfk_4 "
                 "FOREIGN KEY (receivableacc) REFERENCES account (id), ADD CONSTRAINT employee_ibfk_5 FOREIGN KEY "
                 "(salaryacc) REFERENCES account (id)",
                 "ALTER TABLE employeegroup ADD COLUMN receivableacc char(30) NOT NULL DEFAULT '', ADD COLUMN "
                 "salaryacc char(30) NOT NULL DEFAULT '', ADD KEY receivableacc (receivableacc), ADD KEY salaryacc "
                 "(salaryacc), ADD CONSTRAINT employeegroup_ibfk_1 FOREIGN KEY (receivableacc) REFERENCES account "
                 "(id), ADD CONSTRAINT employeegroup_ibfk_2 FOREIGN KEY (salaryacc) REFERENCES account (id)",
                 "ALTER TABLE salariesrecord DROP COLUMN refid"};
             // The rights 060007 and 060008 are missing from this list because the 4.1.42 and
             // 4.1.43 entries have deleted them by now.
             for (const std::string &r :
                  dropRights({"001011", "059001", "059002", "060001", "060002", "060003", "060004", "060005", "060006"}))
                 v.push_back(r);
             return v;
         }()},
        {{4, 1, 31}, {"DROP TABLE salesmancommvarrecords", "DROP TABLE salesmancommvar"}},
        {{4, 1, 28}, {"ALTER TABLE company ADD COLUMN checksalesreward smallint(6) NOT NULL DEFAULT 0"}},
        {{4, 1, 27},
         {"DROP TABLE salesmanrecorddetail", "DROP TABLE salesmanrecords", "DROP TABLE salesmancommperiod"}},
        {{4, 1, 26}, dropRights({"102019", "100022"})},
        {{4, 1, 23},
         {"ALTER TABLE product DROP COLUMN purchasedisc, DROP COLUMN purchasetax, DROP COLUMN netpurchase",
          "ALTER TABLE productmanagement DROP COLUMN purchasedisc, DROP COLUMN purchasetax, DROP COLUMN "
          "netpurchase"}},
        {{4, 1, 20},
         {"ALTER TABLE product DROP COLUMN salesdiscqty1, DROP COLUMN salesdiscprice1, DROP COLUMN salesdiscqty2, "
          "DROP COLUMN salesdiscprice2, DROP COLUMN salesdiscqty3, DROP COLUMN salesdiscprice3, DROP COLUMN usesn",
          "ALTER TABLE productmanagement DROP COLUMN salesdiscqty1, DROP COLUMN salesdiscprice1, DROP COLUMN "
          "salesdiscqty2, DROP COLUMN salesdiscprice2, DROP COLUMN salesdiscqty3, DROP COLUMN salesdiscprice3"}},
        {{4, 1, 5},
         [] {
             // Two separate tables whose names differ by one letter; both are dropped.
             std::vector<std::string> v = {"DROP TABLE customernote", "DROP TABLE customernotes"};
             for (const std::string &r : dropRights({"049001", "049002", "049003", "103025"}))
                 v.push_back(r);
             return v;
         }()},
        {{4, 1, 4},
         [] {
             // The oldest step in the list. A version below 4.1.4 gets the same schema whatever
             // its number, the one that stood just before this step.
             std::vector<std::string> v = {"DROP TABLE journalclose"};
             for (const std::string &r : dropRights({"100021"}))
                 v.push_back(r);
             return v;
         }()},
    };
    return u;
}

// Expects the current schema and can run once per database, since a second run would find the
// dropped columns already gone. `at` only selects the entries, while `stored` is only the text put
// in the version table, so the caller has to keep the two in agreement. A step equal to `at`
// stays: 4.4.10 keeps the approved columns, 4.4.9 loses them.
void makeolddatabase(RawConnection &c, const zadmin::SchemaVersion &at, const std::string &stored)
{
    // Lets tables be dropped that others still refer to, and constraints be added over rows that
    // do not meet them. The setting belongs to the session, so the statements have to run on this
    // same connection.
    c.exec("SET FOREIGN_KEY_CHECKS = 0");
    for (const Undo &u : undos())
        if (at < u.step)
            for (const std::string &st : u.statements)
                c.exec(st);
    // Turning the checks on again does not test the rows already there; only later writes are held
    // to the constraints.
    c.exec("SET FOREIGN_KEY_CHECKS = 1");
    // the two tables that had no key before
    c.exec("ALTER TABLE company DROP PRIMARY KEY, DROP COLUMN companykey");
    // Done for whatever version is asked for, outside the list of steps, as is the company key
    // above.
    c.exec("ALTER TABLE version DROP PRIMARY KEY");
    // Emptied first, so that the table ends with exactly one row.
    c.exec("delete from version");
    c.exec("insert into version (version) values (" + sqlLiteral(c, stored) + ")");
}

// Takes the template's name without folder or extension and returns the path of its copy, written
// on the first call for that name and reused by later ones. The file belongs to this function and
// must not be deleted or changed by callers.
const std::string &utf8template(const std::string &name)
{
    // The copies go when the program ends.
    struct Copies {
        // Guards paths and also the writing of the files.
        std::mutex lock;
        std::map<std::string, std::string> paths;
        // Runs at normal program exit, as the one Copies object is static. A process that is
        // killed leaves its files in the temporary folder.
        ~Copies()
        {
            for (const auto &[n, path] : paths)
                std::remove(path.c_str());
        }
    };
    static Copies copies;
    // Held until the return, so a second thread asking for the same name waits until the file is
    // complete instead of reading half of it.
    const std::lock_guard<std::mutex> hold(copies.lock);
    // Adds an empty path for a new name, which is the sign that no copy exists yet. References
    // into a std::map survive later insertions, so the one returned stays good after the lock is
    // released.
    std::string &path = copies.paths[name];
    if (path.empty()) {
        std::string text = readFile(templateDir() + "/" + name + ".sql");
        // Each pass shortens the text by three characters, so the loop ends. Collation names
        // change along with the character set: utf8mb4_general_ci becomes utf8_general_ci.
        for (size_t at; (at = text.find("utf8mb4")) != std::string::npos;)
            text.replace(at, 7, "utf8");
        // one per process: the shards of a program write theirs at once
        path = ::testing::TempDir() + "zomrel-upgrade-utf8-" + name + "-" + std::to_string(::getpid()) + ".sql";
        // The stream is a temporary, closed at the end of this statement, so the file is written
        // out before its path is returned. Binary mode keeps the line ends of the template.
        std::ofstream(path, std::ios::binary) << text;
    }
    return path;
}

} // namespace ztest
