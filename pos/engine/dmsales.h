#pragma once
// The sales data module: a stored point-of-sale sale loaded by its number,
// without a window, and posted into stock and the journal by the one save
// of the cashier's sale (stock by lots, journal, giros, down payments), one
// save guard per sale. The posting run loads one sale after the other into
// one module and posts each; the re-save tool does the same for every sale
// of a period, posted or not.
//
// Posting a sale writes its posted mark in the same transaction as its
// stock and journal rows, and only while it is still unposted: a sale two
// stations post at once is posted once, the second station is told. A sale
// deleted meanwhile is refused with nothing written. A shortage of stock
// refuses the sale naming the product and the quantity missing; nothing of
// it is then written and it stays unposted.
#include "pos/engine/posmode.h"

#include <QString>

class tdmsalesfo : public tsalesposmodule {
    Q_OBJECT
public:
    tdmsalesfo(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tsalescontext context,
               QObject *parent = nullptr);

    // On (the posting run): a posting marks the sale posted and refuses a
    // sale already posted ("str_alreadyposted"). Off (the re-save tool):
    // the mark stays as it was and a posted sale is posted again.
    void setmarkposted(bool on) { markposted_ = on; }
    bool markposted() const { return markposted_; }

    // Loads the stored sale with its lines, rewards, extra taxes, expenses,
    // payments and points, its customer and its currency factors; false
    // when no sale has this number (the datasets are then empty and the
    // unpaid amount 0).
    bool setid(const QString &id);
    const QString &currentid() const { return currentid_; }
    // The sale's total less every payment row (accepted or not): the lines'
    // gross less their discounts plus their tax, the extra taxes, less the
    // header discount, plus the expenses and the reward lines' tax.
    double unpaidamount() const { return unpaid_; }
    // Sale currency to the company's, and back (1 for a rate not above 0).
    double ratetodefault() const { return defaultcurrencyfactor(); }
    double ratetoused() const { return currencyfactor(); }

    // Posts the loaded sale in one transaction; false with message() and
    // error() telling why (nothing of the posting is then stored).
    bool recordsave();

    // The sums the unpaid amount is made of, from a loaded sale's rows.
    struct tsums {
        double gross = 0, linedisc = 0, linetax = 0, extratax = 0, headerdisc = 0, expenses = 0, rewardtax = 0,
               payments = 0;
    };
    static double unpaid(const tsums &s);

protected:
    bool savechecks() override;
    bool savelines() override;
    bool savestock() override;

private:
    QString currentid_;
    double unpaid_ = 0;
    bool markposted_ = true;
    int storedposted_ = 0;
};
