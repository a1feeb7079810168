/*
 * Empties and refills the ledger tables of a test database through the raw connection: first the
 * chart and its groups, then one balanced journal, written with the same helper the tests call for
 * their own lines.
 */
#pragma once
// A small chart of accounts for the ledger reports: assets, liabilities and
// capital (two retained-earnings accounts), revenue and expense groups under
// header groups, and the worked journal J1 (receivable 100 and cash 50
// against sales 150) in March 2026.
#include "support/testdb.h"

#include <string>

// One call writes one side of a posting, so a document is several calls with the same jtid.
// Nothing here checks that they balance. Pass approved as 0 for a line the reports are expected to
// leave out.
inline void ledgerline(ztest::RawConnection &c, const std::string &jtid, const std::string &when,
                       const std::string &account, double debit, double credit, const std::string &division,
                       int approved = 1, const std::string &user = "U1")
{
    c.exec("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division,reftransaction,approved,usercreate,"
           "useredit,memo) values ('" + jtid + "','" + when + "','" + account + "'," + std::to_string(debit) + "," +
           std::to_string(credit) + ",'" + division + "','" + jtid + "'," + std::to_string(approved) + ",'" + user +
           "','','')");
}

inline void fillledgerreportfixture(ztest::RawConnection &c)
{
    // From here on this connection checks no foreign keys, so the tables can be emptied and filled
    // in any order.
    c.exec("set foreign_key_checks=0");
    c.exec("delete from journaltrans");
    c.exec("delete from account");
    c.exec("delete from accountgroup");
    c.exec("insert into accountgroup (id,name,parent,accountcategory,accounttype) values "
           "('AS','Assets','',0,0),('CA','Cash','AS',0,1),('AR','Receivables','AS',0,2),"
           "('LI','Liabilities','',1,0),('AP','Payables','LI',1,10),('EQ','Capital','',2,17),"
           "('R','Results','',3,0),('SR','Sales','R',3,18),('CG','Cost of goods','R',4,20),"
           "('H','Expenses','R',4,0),('SE','Selling','H',4,22),('EX','Administration','H',4,21),"
           "('TX','Tax','',4,30)");
    c.exec("insert into account (id,name,accountgroup,accountcategory,accounttype) values "
           "('1101','Cash','CA',0,1),('1201','Receivable','AR',0,2),('1202','Deposit','AR',0,3),"
           "('2101','Payable','AP',1,10),('3101','Capital','EQ',2,17),('RE1','Retained 1','EQ',2,17),"
           "('RE2','Retained 2','EQ',2,17),('4101','Sales','SR',3,18),('5101','Cost of goods','CG',4,20),"
           "('6101','Selling','SE',4,22),('6201','Office','EX',4,21),('7101','Income tax','TX',4,30)");
    // This changes rows and adds none, so divisions HO and BR have to exist before the fixture
    // runs.
    c.exec("update division set retainedearningacc='RE1' where id in ('HO','BR')");
    // The credit goes in between the two debits, so a report that lists debits first cannot rely
    // on the insert order.
    ledgerline(c, "J1", "2026-03-05 09:00:00", "1201", 100, 0, "HO");
    ledgerline(c, "J1", "2026-03-05 09:00:00", "4101", 0, 150, "HO");
    ledgerline(c, "J1", "2026-03-05 09:00:00", "1101", 50, 0, "HO");
}
