#pragma once
// The packing check of sales invoices by scanner, without a window: an
// invoice number scanned first (only an invoice not yet packed is taken),
// then one scan per unit put into the parcel. A scan counts on the first
// line of its product (or serial number) that still has a whole unit left,
// so a product standing on two lines needs no line picked by hand once the
// first is full; a line with less than one unit left is complete, so an
// invoice of a weighed quantity (1.5 kg) can be packed. When every line is
// complete the invoice is marked packed, once: of two stations finishing
// the same invoice only the first marks it.
#include <QDate>
#include <QString>

#include <vector>

namespace kit {
class tmysqlconnection;
class SqlTransaction;
}

struct tpackingline {
    QString productid, productname, snproduct;
    QDate expireddate;
    double salesqty = 0;
    double packed = 0; // units scanned so far
    QString unit;
    bool complete() const { return salesqty - packed < 1; }
};

// What a scan asks to be played.
enum class tpackingsound {
    invoiceaccepted, // "audio/success2.wav"
    unitcounted,     // "audio/success.wav"
    refused,         // "audio/fail.wav"
    finished,        // "audio/finish.wav": complete and marked packed
};
// The file of a sound, relative to the program folder.
QString packingsoundfile(tpackingsound sound);

class tpackingcheck {
public:
    tpackingcheck(kit::tmysqlconnection &connection, kit::SqlTransaction &transaction);

    enum class tmode { invoice, product };
    tmode mode() const { return mode_; }
    const QString &salesid() const { return salesid_; }
    const QString &customerid() const { return customerid_; }
    const std::vector<tpackingline> &lines() const { return lines_; }
    int currentline() const { return current_; }

    // One scanned text (what came before Return).
    tpackingsound scan(const QString &text);
    // The counts of unpacked and packed invoices.
    static int countinvoices(kit::tmysqlconnection &connection, kit::SqlTransaction *transaction, bool packed);

private:
    tpackingsound scaninvoice(const QString &text);
    tpackingsound scanunit(const QString &text);
    bool markpacked();
    void reset();
    kit::tmysqlconnection &connection_;
    kit::SqlTransaction &transaction_;
    tmode mode_ = tmode::invoice;
    QString salesid_, customerid_;
    std::vector<tpackingline> lines_;
    int current_ = -1;
};
