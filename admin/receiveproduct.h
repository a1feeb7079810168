#pragma once
// Receiving a product shipment: the stock rows and journal lines of a
// shipment file (an SQLite file that the sending database's stock moving
// writes) inserted into the company database. The receipt works on a
// connection of its own, in one transaction that the user then commits or
// rolls back, so it never commits or undoes another window's work. A
// shipment whose document already has stock rows or journal lines here is
// refused before anything is written; every value is bound.
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace kit {
class tmysqlconnection;
}

// A refused file or shipment: the message to show.
class tshipmentrefusal : public std::runtime_error {
public:
    explicit tshipmentrefusal(const QString &message);
    // The text of a language key followed by what it names.
    tshipmentrefusal(const char *key, const QString &what);
    const QString &message() const { return message_; }
    // The language key of the refusal (empty for the file checks' own texts).
    const QString &key() const { return key_; }

private:
    QString message_, key_;
};

// A day number of the file (days since 30 December 1899, the fraction the
// time of day) as a date and time; an invalid one for a day number that is
// no number or lies outside the years 1000 to 9999, which the database's
// dates hold.
QDateTime shipmentdaytime(double days);

struct tshipmentstock {
    QString transid;
    QDateTime transdate;
    QString departement, division, supplier, productid, productname, snproduct;
    QVariant expireddate; // a QDate, or null
    double invin = 0, invout = 0, invvalue = 0;
    QString reference, datereference;
    int transtype = 0;
    QString memo;
    int isempty = 0;
    QString usercreate, useredit;
};

struct tshipmentjournal {
    QString jtid;
    QDateTime jtdate;
    QString memo, accountid;
    double debit = 0, credit = 0;
    QString division, reftransaction, usercreate, useredit;
};

struct tshipment {
    QString version;
    int kind = 0;
    std::vector<tshipmentstock> stock;
    std::vector<tshipmentjournal> journal;
};

// Reads a shipment file. Refuses a file that cannot be read or lacks the
// shipment's tables, one of another program version ("4.5.23" is this
// one's), one that is no shipment (kind 2), and one holding a day number
// outside the dates above or a quantity or total that is no finite number
// (the message names table, row and column; so too a text wider than the
// column that receives it, an empty document number, a stock row of
// another code than a stock move's or marked neither empty nor not, and a
// lot value, debit or credit below zero), and one whose journal does
// not balance ("str_shipmentunbalanced": the debits and credits of a
// journal, the lines of one jtid, differ by half a cent or more).
tshipment readshipment(const QString &filename);

class tshipmentreceipt {
public:
    // A connection of its own to the database of `shared`, with the same
    // account; its change log follows the shared connection's (the rows are
    // logged for a later consolidation export).
    explicit tshipmentreceipt(const kit::tmysqlconnection &shared);
    ~tshipmentreceipt();

    // Inserts the shipment in a transaction left open. Refuses a shipment
    // already received (message of "str_duplicateimport") or one while a
    // receipt is pending. A file from outside is checked whole before a row
    // is written; it is refused when a journal does not balance
    // ("str_shipmentunbalanced"), a document number of it is used here by
    // another document ("str_shipmentnumberused": stock rows under a number
    // that has journal lines here, or the other way round), it names a
    // product or an account this company does not have
    // ("str_shipmentunknownproduct", "str_shipmentunknownaccount"), or its
    // outgoing rows take more out of a lot than the lot holds here at their
    // moment with what the file brings into it ("str_shipmentnostock").
    // A failing insert rolls the whole receipt back and is raised.
    // progress(done, total) runs after each row.
    void receive(const tshipment &s, const QString &duplicatemessage,
                 const std::function<void(int, int)> &progress = {});
    bool pending() const { return pending_; }
    void commit();
    void rollback();
    kit::tmysqlconnection &connection() { return *conn_; }

private:
    std::unique_ptr<kit::tmysqlconnection> conn_;
    bool pending_ = false;
};
