#pragma once
// The year cut-off: a new company database on the same server with the
// tables of the current one, its master data, rules and settings, and of
// the past transactions only their balances as opening documents (the
// opening journal of approved lines, open purchase and sales invoices,
// stock lots, points, uncleared giros, open consignments and down
// payments).
//
// Everything is read from one consistent snapshot of the current database
// (a connection of its own), so work that other users save meanwhile is
// either wholly in it or not at all; the new database is written on a
// second connection. A failure anywhere drops the new database, so no
// half-built one is left. The current database only receives the log row.
#include <QString>

#include <functional>
#include <vector>

namespace kit {
class tmysqlconnection;
}

// The values the opening documents take from the user's settings.
struct tcutoffdefaults {
    QString currency;  // "005001"
    QString purchaser; // "024002"
    QString salesman;  // "027002"
    QString division;  // "003002"
    int shipment = 0;  // "010001"
};

struct tcutoffsettings {
    QString database; // the new database
    QString userid;   // usercreate of the new rows and the log row's user
    tcutoffdefaults defaults;
};

// The phases the progress reports.
enum class tcutoffphase { tables, data };

// Cuts the database `current` is connected to off into s.database.
// Refuses an empty or invalid name and an existing database (a
// tcreatedbrefusal with "str_dbempty", "str_dbnameinvalid" or
// "str_dbexists"; nothing is changed). Any other failure drops the new
// database and is raised. On success writes the "CUTOFF => " log row into
// the current database. progress(phase, fraction 0..1) runs as it goes.
void cutoffdatabase(const kit::tmysqlconnection &current, const tcutoffsettings &s,
                    const std::function<void(tcutoffphase, double)> &progress = {});

// What the cut-off carries as balances only, so that the new database holds
// the money but not the document that says whose it is, and what it carries
// that no period closing has closed. Each row: an id, the party (or the
// division) and an amount.
struct tcutoffopenrow {
    QString id;
    QString party;
    double amount = 0;
};
struct tcutoffleftbehind {
    std::vector<tcutoffopenrow> orders;       // open sales orders with an advance (the advance)
    std::vector<tcutoffopenrow> salaries;     // employees with salary unpaid (the amount due)
    std::vector<tcutoffopenrow> rents;        // rent items in use (the item, its customer)
    std::vector<tcutoffopenrow> reservations; // open reservations (the item, its customer, the down payment)
    std::vector<tcutoffopenrow> unclosed;     // revenue and expense accounts with a balance (debit - credit)
    bool empty() const
    {
        return orders.empty() && salaries.empty() && rents.empty() && reservations.empty() && unclosed.empty();
    }
};

// Reads them from the database `current` is connected to (it changes
// nothing). A database error is raised.
tcutoffleftbehind cutoffleftbehind(kit::tmysqlconnection &current);
