#pragma once
// The statements of the sale finder and of the cashier's day summary. Every
// value the user typed or the program knows (the pattern, the date, the
// user, the kind labels) is bound, never joined into the text.
#include <QString>
#include <QVariantMap>

struct tposstatement {
    QString sql;
    QVariantMap binds;
};

// What the finder searches: column 0 the sale id, 1 the customer id, 2 the
// customer name; `partial` off: the text as the pattern; on with `front`:
// text + "%", else "%" + text + "%". `limit` 0: no limit.
struct tfindsale {
    int column = 0;
    QString text;
    bool casesensitive = false;
    bool partial = true;
    bool front = true;
    int limit = 100;
};

// The search: sales of kind 0 left-joined to their customer, newest sale id
// first within each customer.
tposstatement findsalesql(const tfindsale &find);
// The list the cashier window shows the finder with: every sale of kind 0,
// by customer and sale id ascending.
tposstatement findsalesbasesql(int limit);

// Today's payments of one user per payment type and kind, with the labels
// of the three kinds.
tposstatement salespaymentsummarysql(const QDate &day, const QString &userid, const QString &salespayment,
                                     const QString &receivablepayment, const QString &downpayment);
