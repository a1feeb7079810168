// Product-shipment files (".zie", SQLite): a file is read or refused with
// tshipmentrefusal. A file that is read holds only dates the database
// holds and finite quantities and amounts, and journals that balance.
#include "admin/receiveproduct.h"
#include "fuzzfile.h"
#include "fuzzsupport.h"

#include <QCoreApplication>

#include <cmath>
#include <map>

// Writes the input to a file, has readshipment parse it, then checks the rows that came back. A
// refusal ends the run early and needs only a non-empty message. Another kind of exception is not
// caught here, and a failed check aborts inside expect.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zfuzz::application<QCoreApplication>();
    using zfuzz::expect;
    const QString path = zfuzz::writeinput(zfuzz::bytes(data, size), "shipment.zie");
    tshipment s;
    try {
        s = readshipment(path);
    } catch (const tshipmentrefusal &e) {
        expect(!e.message().isEmpty(), "refusal without a message");
        return 0;
    }
    const QDate first(1000, 1, 1), last(9999, 12, 31);
    auto indates = [&](const QDateTime &t) { return t.isValid() && t.date() >= first && t.date() <= last; };
    for (const tshipmentstock &r : s.stock) {
        expect(indates(r.transdate), "a stock row with a date the database does not hold");
        // A null expiry passes. A value that gives no date becomes a null QDate, which sorts
        // before the year 1000 and fails.
        expect(r.expireddate.isNull() || (r.expireddate.toDate() >= first && r.expireddate.toDate() <= last),
               "an expiry the database does not hold");
        expect(std::isfinite(r.invin) && std::isfinite(r.invout) && std::isfinite(r.invvalue),
               "a quantity that is no finite number");
    }
    std::map<QString, double> balance;
    for (const tshipmentjournal &r : s.journal) {
        expect(indates(r.jtdate), "a journal line with a date the database does not hold");
        expect(std::isfinite(r.debit) && std::isfinite(r.credit), "an amount that is no finite number");
        balance[r.jtid] += r.debit - r.credit;
    }
    // Doubles leave a tiny rest, so under 0.01 counts as balanced: 100 against 99.98 leaves 0.02
    // and aborts.
    for (const auto &[jtid, rest] : balance)
        expect(std::fabs(rest) < 0.01, "a journal that does not balance");
    return 0;
}
