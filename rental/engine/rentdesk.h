#pragma once
// The rental desk without its window: starting a rent, keeping a running
// rent's sales order in step with the clock, and checking rents out into a
// new invoice. The orders are written by the sales engine in its start-rent
// mode (open by number, new document, product, rent amounts, payment, the
// checks and the save); everything else a rental action writes (the item,
// the guide, the history rows, the audit row) goes into the same save guard,
// which the order's save joins. The item is claimed by a conditional update
// or a locked read: a rent that another station changed meanwhile is
// refused or skipped, never written twice. Commands of the items run after
// the commit only.
//
// Numbers are drawn from the division's counters on their own connection
// and given back while they still are the last one drawn. Messages are not
// shown here: a refusal leaves the key of its text in message().
#include "app/logtransactions.h"
#include "rental/engine/itemcommand.h"
#include "rental/engine/rentprice.h"
#include "rental/engine/renttime.h"
#include "rental/engine/reserved.h"
#include "sales/engine/salesdocmodule.h"
#include "sales/engine/salesruletools.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kit {
class SqlTransaction;
class tmysqlconnection;
} // namespace kit
class tdivisioncounter;

namespace rental {

// An item with its running rent, as the actions read it.
struct trentitem {
    QString id, name, groupid, productid, productmainunit, productremainingunit, execprogram;
    int status = 0;
    QString customerid, customername, customerguide, salesmanid, salesid;
    QString defcustomerid, defcustomerguide;
    QDateTime starttime, endtime;
    double delaytime = 0, remainingtime = 0, downpayment = 0;
    int paymenttype = 0;
    bool unlimited = false;
    int person = 0;
    QDate paymentduedate;
    bool paymentaccepted = false;
    QString refpayment;
    int pricelevel = 1;      // the customer's
    QString salesdiscrules;  // the customer's rule ids
};

// The item `id` (nullopt: none).
std::optional<trentitem> readrentitem(kit::tmysqlconnection *connection, const QString &id);
// The group `id` with its billing rules (a group not found: the defaults).
trentgroup readrentgroup(kit::tmysqlconnection *connection, const QString &id);

// What the start dialog holds when its OK is pressed.
struct trentstart {
    QString itemid, division;
    QString transid;     // the rent order's number
    qint64 counter = 0;  // the counter drawn for it (0: typed or none)
    QString customerid, customerguide, salesmanid;
    QDateTime starttime, endtime;
    double delay = 1, remain = 0; // duration and extra time
    bool unlimited = false;
    double price = 0;
    QString percentdisc;
    double valuedisc = 0; // per unit of time
    QString currency;
    double ratedefault = 1, rateused = 1;
    double downpayment = 0;
    int paymenttype = 0;
    QDate duedate;
    bool accepted = true;
    QString refpayment;
    int person = 1;
};

// An edit: the rent's new values and the log text of the rent before it.
struct trentedit {
    trentstart rent;
    RentLogEntry before;
};

// A move of the rent on `itemid` to `targetid`.
struct trentmove {
    QString itemid, salesid, currency;
    double ratedefault = 1, rateused = 1;
    double delay = 0, remain = 0; // the rent's duration in its group's units
    double downpayment = 0;
    int paymenttype = 0;
    bool unlimited = false;
    double origprice1 = 0, price1 = 0, valuedisc1 = 0; // the rent's line (value discount per unit)
    QString percentdisc1;
    QString targetgroup, targetid, targetguide;
    double origprice = 0, price = 0, valuedisc = 0; // the target's
    QString percentdisc;
};

// The items one check-out closes.
struct tcheckoutplan {
    QString customerid;
    QStringList items; // in id order; more than one: a mass check-out
    bool mass() const { return items.size() > 1; }
};

struct tcheckoutresult {
    QString invoiceid;  // drawn for the payment; empty: the customer has no rent order
    QString division;   // whose counter drew it
    qint64 invoicecounter = 0;
    QStringList orders; // the rent orders the invoice takes over, in number order
    QStringList closed; // the items reset
};

// How an update of a running rent ended.
enum class trentupdate {
    nothing,    // not in use, no start, or nothing due
    updated,    // the order's line follows the clock
    paused,     // time up or stopped: state 2
    newsegment, // a new price: the rent goes on under a new order
    skipped,    // another station changed the rent meanwhile
    failed,     // refused or a database error: message() and error()
};

class trentdesk {
public:
    // `context` is the sales context of the program (user, rights, units,
    // the company's switches); the desk keeps a start-rent sales module
    // over it that numbers nothing itself.
    trentdesk(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tsalescontext context);
    ~trentdesk();
    trentdesk(const trentdesk &) = delete;
    trentdesk &operator=(const trentdesk &) = delete;

    // The moment every action takes as now (by default the clock).
    std::function<QDateTime()> clock;
    // Starts the items' commands (by default detached, without a window).
    tcommandstarter starter;
    // The discount rules the price check of a running rent evaluates, and
    // the division's accumulation switch; none: no rule applies.
    const truletable *rules = nullptr;
    truleevaluator evaluator;
    // The division and department of new orders and of the price rows.
    QString division, departement;

    tsalesdocmodule &orders() { return *orders_; }
    QString message() const { return message_; }
    QString error() const { return error_; }

    // Start. Draws the rent order's number of `division` and presets the
    // start from the item (refused: nullopt, message() says why).
    std::optional<trentstart> preparestart(const QString &itemid);
    // Gives the number back when it still is the last one drawn; true when
    // the counter went down.
    bool cancelstart(const trentstart &start);
    // The start priced for `qty` units: the item's product, the price row of
    // the division and department, the customer's price level and rules,
    // the start's currency factor (nullopt: no product).
    std::optional<tprice> pricestart(const trentstart &start, double qty);
    // The first reserved interval or running rent the start's span meets.
    std::optional<treservedinterval> startconflict(const trentstart &start);
    // The order with its line and down payment, the item in use and the
    // guide, in one save; false: nothing written, the number given back.
    // `alsoinside` runs inside the same save after the order (false: the
    // start is refused with what it left in message()).
    bool applystart(const trentstart &start, const std::function<bool()> &alsoinside = {});

    // Edit of a running rent: the rent as the start dialog shows it
    // (nullopt: refused, message() says why) and, when the dialog's OK comes,
    // the order rewritten, the item and the guide, and the audit row with
    // the values before the change, in one save. The order keeps its number.
    std::optional<trentedit> prepareedit(const QString &itemid);
    // The first reservation the changed span meets (the rent's own running
    // interval left out).
    std::optional<treservedinterval> editconflict(const trentedit &edit);
    bool applyedit(const trentedit &edit);

    // Cancel of a running rent: its order deleted, the item free (its order
    // number and guide kept), the guide released and the audit row naming
    // the cancelled rent, in one save; the item's command after the commit.
    bool cancelrent(const QString &itemid);

    // Move of a running rent to a free item: the dialog's values (an
    // open-ended rent's end is set to now first), the free items of a group,
    // the target priced, then the move in one save with the target claimed
    // while still free before the rent leaves its item.
    std::optional<trentmove> preparemove(const QString &itemid);
    QStringList freetargets(const QString &groupid, const QString &exceptitem);
    // Fills the target's price, discounts and default guide (false: no
    // such free item or no product).
    bool pricemove(trentmove &move, const QString &targetid);
    bool applymove(const trentmove &move);
    // Whether the two prices and value discounts are one price (nearest
    // whole numbers, halves to even).
    static bool sameprice(double price1, double valuedisc1, double price2, double valuedisc2);

    // Execution of an open reservation: a start of its item preset from it
    // (nullopt: no reservation, or the item is not free), then the start
    // with the down payment's mirror lines under the order's number and
    // the reservation done, in one save.
    std::optional<trentstart> prepareexecution(qint64 reservationid);
    bool applyexecution(const trentstart &start, qint64 reservationid);
    // The journal lines' memo of a reservation's down payment.
    QString dpmemo;

    // Billing: one running rent, and every item of the groups listed (all
    // when empty) with its own save each; the number of rents updated.
    trentupdate updatesalesorder(const QString &itemid, bool closing, bool notify);
    int recalculate(const QStringList &groups = {}, bool notify = false);

    // Check-out: the items the check-out of `itemid` closes (its customer's
    // items in use or paused in its group), then the check-out itself in
    // one save; false: nothing written, message() says why. True with
    // message() "str_savedconnectionlost" when the connection went during
    // the commit and the commit went through all the same.
    tcheckoutplan plancheckout(const QString &itemid);
    bool checkout(const tcheckoutplan &plan, tcheckoutresult &result);
    // The customer's rent orders an invoice takes over: open orders named by
    // a rent history row or a closed item, never a running rent's. The items
    // this check-out has just closed count as closed whatever check-out
    // state their group gives them (it may be the state of a running rent).
    QStringList rentorders(const QString &customerid, const QStringList &closeditems = {});
    // The number of a drawn invoice goes back (the payment was not saved
    // and nobody drew since).
    bool givebackinvoice(const QString &division, const QString &invoiceid);

private:
    QDateTime now() const;
    bool refuse(const QString &key, const QString &detail = {});
    void runcommand(const trentitem &item, int status, bool allvalues);
    // The parts of an update inside the caller's guard; commands to run
    // after the commit are collected.
    trentupdate updateinside(const trentitem &item, const trentgroup &group, bool closing,
                             std::vector<std::pair<trentitem, int>> &commands, QString &drawn, qint64 &drawncounter);
    bool writeorder(const QString &number, const trentitem &item, const QString &currency, double ratedefault,
                    double rateused, double qty, double price, const QString &percentdisc, double valuedisc,
                    double downpayment);
    bool saveorder();
    bool hasreservationlines(const QString &number);
    void writehistory(const trentitem &item, const trentgroup &group);
    std::optional<tprice> pricenow(const trentitem &item, double factor, double qty = 1, const QString &salesman = {});
    tdrawnnumber draw(const char *countercolumn);

    kit::tmysqlconnection *conn_;
    kit::SqlTransaction *trans_;
    std::unique_ptr<tsalesdocmodule> orders_;
    std::unique_ptr<tdivisioncounter> counter_;
    UnitList units_;
    QString userid_;
    QString message_, error_;
};

} // namespace rental
