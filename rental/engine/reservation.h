#pragma once
// Reservations without their page: a new reservation's defaults, the save
// (the span checked against the item's blocked intervals, the down payment
// posted under the reservation's journal number) and the delete. Saves of
// one item queue on the item's row, so two overlapping reservations saved
// at once never both pass. The journal number, its lines and the row are
// one save: a refused or failed save writes nothing and gives a freshly
// drawn number back while it still is the last one.
#include "rental/engine/renttime.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <functional>
#include <memory>
#include <optional>

namespace kit {
class SqlTransaction;
class tmysqlconnection;
} // namespace kit
class tdivisioncounter;

namespace rental {

struct treservation {
    qint64 id = 0; // 0: not saved yet
    QString productrentid, customerid, customername;
    QDate fordate, todate;
    QTime fortime, totime;
    QString memo;
    double downpayment = 0;
    QString journalid;
    QDate duedate;
    bool accepted = true;
    int kind = 0;
    int paymenttype = 0;
    QString refpayment;
    QString currtrans;
    double ratedefault = 1, rateused = 1;
    QString usercreate, useredit;
    int done = 0;

    QDateTime start() const { return QDateTime(fordate, fortime); }
    QDateTime end() const { return QDateTime(todate, totime); }
};

// The default span of a new reservation made at `now` in a group billed by
// `mainunit`: the end one minute and a second (minute), an hour and a second
// (hour), a day, a calendar month (the month's last day when shorter) or a
// year later; an end time past midnight takes the next date.
void reservationdefaultspan(int mainunit, const QDateTime &now, treservation &r);

// The stored reservation `id` (nullopt: none).
std::optional<treservation> readreservation(kit::tmysqlconnection *connection, qint64 id);

class treservations {
public:
    treservations(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, QString userid);
    ~treservations();
    treservations(const treservations &) = delete;
    treservations &operator=(const treservations &) = delete;

    // The moment the journal lines are dated (by default the clock).
    std::function<QDateTime()> clock;
    // The division whose journal counter numbers the down payments.
    QString division;
    // The journal lines' memo (the reservation down payment's text).
    QString dpmemo;

    QString message() const { return message_; }
    QString error() const { return error_; }

    // A new reservation of `itemid` with its defaults at `now`: open, its
    // default span by the item's group, payment type, currency and rates.
    treservation newreservation(const QString &itemid, int mainunit, const QDateTime &now, int paymenttype,
                                const QString &currency, double ratedefault) const;

    // Saves a new (id 0) or changed open reservation; on success `r` holds
    // its id, journal number and users. Refused: false, message() says why
    // ("str_notfound" no item, "str_reservblank" an end not after the
    // start, "str_reservedtime" the span meets a blocked interval,
    // "str_account" a down payment without its accounts, error() naming it).
    bool save(treservation &r);
    // Deletes an open reservation with its down payment's journal lines.
    bool remove(qint64 id);

private:
    bool refuse(const QString &key, const QString &detail = {});
    QDateTime now() const;

    kit::tmysqlconnection *conn_;
    kit::SqlTransaction *trans_;
    std::unique_ptr<tdivisioncounter> counter_;
    QString userid_;
    QString message_, error_;
};

} // namespace rental
