#pragma once
// The product-shipment file of a send: an SQLite file that the receiving
// company database imports. It holds the incoming stock rows of the
// destination location and, across divisions, the destination division's
// journal lines, beside a version row (the program's schema version, kind 2)
// and a check row (row counts and sums) that the receiver verifies.
//
// The file appears only for a committed save: the save writes it complete
// into a temporary file beside the chosen name (one SQLite transaction),
// commits its own work, and only then puts the file in place. A save that
// fails leaves no file to import; a file of that name from before stays
// until a save replaces it.
#include "ledger/journal/journallines.h"
#include "ledger/stock/stockledger.h"

#include <QDateTime>
#include <QString>

#include <vector>

// A date and time as the file keeps it: days since 30 December 1899, the
// fraction the time of day.
double shipmentdays(const QDateTime &at);
double shipmentdays(const QDate &day);

struct tshipmentcontent {
    struct tstock {
        tstockrow row;
        QString productname;
    };
    std::vector<tstock> stock;
    tjournalheader journalheader; // the destination division's columns
    std::vector<tjournalline> journal;

    bool empty() const { return stock.empty() && journal.empty(); }
    void clear()
    {
        stock.clear();
        journal.clear();
    }
};

// The statements that make an empty shipment file.
QString shipmentcreatescript();

class tshipmentfile {
public:
    tshipmentfile() = default;
    ~tshipmentfile();
    tshipmentfile(const tshipmentfile &) = delete;
    tshipmentfile &operator=(const tshipmentfile &) = delete;

    // Whether a file of this name can be written (its folder exists and
    // takes a new file): empty when it can, else the reason.
    static QString checkwritable(const QString &filename);

    // Writes the content into the temporary file beside `filename` (an
    // earlier pending one is dropped). Raises kit::SqliteError or
    // std::runtime_error when it cannot be written; nothing is pending then.
    void writepending(const QString &filename, const tshipmentcontent &content);
    bool pending() const { return !temp_.isEmpty(); }
    const QString &filename() const { return target_; }
    const QString &pendingname() const { return temp_; }
    // Puts the pending file in place of `filename` (an existing file of
    // that name is replaced whole). Returns false, the file left pending
    // under its temporary name, when the rename fails.
    bool publish();
    // Drops the pending file.
    void discard();

private:
    QString target_, temp_;
};
