#pragma once
// The serial numbers of a product at one location (division and
// departement) with their balance per expiry date, for the lists a user
// picks a serial number from in a document: as of the document's date and
// time, without the document's own rows, rows marked isempty or the rows
// the company's switches leave out (stockexclusion).
//
// Only the lots the lot table (stocklot) shows may hold stock for the
// document are summed: its open lots, lots with rows later than the date
// and the lots the document's own rows drew on; their ledger rows are
// found by the lot's reference. The list so costs what the stock on hand
// holds, not what the product ever held. A lot that holds nothing adds
// nothing: where the ledger rows of such a lot carry other expiry dates or
// values than its incoming row, a sum over every row of the serial number
// would list a part of it as stock; this list does not.
//
// The statement's parameters: :pproductid, :pdivisionid, :pdepartementid,
// :pdate (stockdatekey of the document's moment) and :ptransid (the
// document's number); with `onesn` also :psn.
#include <QString>

enum class tserialgroup {
    expiry,      // snproduct, expireddate, balance
    expiryvalue, // snproduct, expireddate, invvalue, balance: the rows' value taken along
};

// Groups with a balance above the empty threshold, by expiry date, serial
// number, then value.
QString serialstocksql(const QString &exclusion, tserialgroup group);

// One serial number (:psn): expireddate and balance per expiry date, every
// expiry date its lots hold rows of (also at or below 0), earliest first.
QString serialexpirysql(const QString &exclusion);

// The serial numbers a purchase return may send back from a location, as
// of the end of a day (:pdate, "yyyy/MM/dd"): snproduct (goods without one
// too), expireddate and balance per serial number and expiry date, the
// groups above 0, earliest expiry first, then serial number; every
// movement code counted, without the document's own rows (:ptransid) and
// rows marked isempty. With `onereference` only the lots a document
// (:pref) brought in. The lots summed are those the lot table holds a
// balance of (off 0 by more than the empty threshold, either way: its held
// index) or has rows after the day of (its open index), and those the
// document's own rows drew on; :pproductid, :pdivisionid and
// :pdepartementid as above.
QString serialreturnsql(bool onereference);
