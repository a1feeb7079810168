#pragma once
// Keeping the lots other documents drew from. A document that brings goods
// into a lot (its own lot, or a lot it moves to another location) and is
// saved again, lowered, renumbered or deleted takes its rows away; the rows
// other documents took out of those lots must still find the goods there.
#include "ledger/stock/stockledger.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kit {
class tmysqlconnection;
}

// The lots the rows of some documents touch, read before those rows give
// way (on the caller's transaction): per lot what every other document's
// rows hold there.
class tlotkeeper {
public:
    // `documents`: the documents whose rows go (a renumbered document under
    // its old and its new number).
    tlotkeeper(kit::tmysqlconnection &connection, const QStringList &documents);
    ~tlotkeeper();
    // The documents whose rows take out of a lot those rows held up and
    // that `rows` (what the documents hold from now on) no longer cover: the
    // lot would hold less than nothing (and less than before), or would get
    // its goods only after they were taken out (to the second). Empty when
    // none.
    QStringList leftshort(const std::vector<tstockrow> &rows) const;

private:
    struct tlot;
    std::vector<tlot> lots_;
};

// The same in one step, for rows not yet removed.
QStringList lotsleftshort(kit::tmysqlconnection &connection, const QStringList &removed,
                          const std::vector<tstockrow> &rows);
