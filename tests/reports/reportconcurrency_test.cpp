// Sales by customer and transaction while another user saves invoices: the
// report reads each document whole, never a header with part of its lines.
#include "reports/engine/salesreports.h"

#include "app/companyconnection.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "salesreportfixture.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <QMap>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

class ReportConcurrencyTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        fillsalesreportfixture(raw());
        ztest::opencompany(conn, dbname());
    }
    // The lines of each listed document saved by the other connection.
    QMap<QString, int> linesperdocument()
    {
        reports::treportrequest r;
        r.date1 = QDate(2026, 3, 1);
        r.date2 = QDate(2026, 3, 31);
        r.currency = QStringLiteral("IDR");
        r.costs = true;
        const reports::tsqlandparams s = reports::salescustomertransactionsql(r);
        kit::SqlQuery q(QStringLiteral("sqlSales"), &conn);
        q.setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q.setParam(name, value);
        q.open();
        QMap<QString, int> lines;
        for (q.first(); !q.eof(); q.next()) {
            const QString id = q.fieldByName(QStringLiteral("salesid"))->asString();
            if (id.startsWith(QLatin1Char('W')))
                ++lines[id];
        }
        return lines;
    }
    kit::tmysqlconnection conn;
};

TEST_F(ReportConcurrencyTest, EveryDocumentListedWhileInvoicesAreSavedHasAllItsLines)
{
    constexpr int invoices = 100;
    std::atomic<bool> done{false};
    std::thread writer([this, &done] {
        ztest::RawConnection c(dbname());
        for (int n = 0; n < invoices; ++n) {
            const std::string id = "W" + std::to_string(n);
            // As a save commits it: the header and its three lines at once,
            // with time between the statements for a report to fall into.
            c.exec("start transaction");
            salesreportinvoice(c, id.c_str(), "HO", "C0001", "2026-03-15", "10:00:00", 0);
            for (int k = 0; k < 3; ++k) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                salesreportline(c, id.c_str(), 1000 + n * 3 + k, k == 1 ? "P0003" : "P0001", "PCS", 1, 100, 0, 60,
                                10, "WH");
            }
            c.exec("commit");
        }
        done = true;
    });
    int runs = 0, partial = 0, seen = 0;
    while (!done) {
        const QMap<QString, int> lines = linesperdocument();
        ++runs;
        for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
            ++seen;
            if (it.value() != 3) {
                ++partial;
                ADD_FAILURE() << it.key().toStdString() << " listed with " << it.value() << " lines";
            }
        }
    }
    writer.join();
    EXPECT_EQ(partial, 0);
    EXPECT_GT(runs, 1) << "the report ran while the invoices were saved";
    EXPECT_GT(seen, 0);
    const QMap<QString, int> after = linesperdocument();
    EXPECT_EQ(after.size(), invoices);
    for (int n : after.values())
        EXPECT_EQ(n, 3);
}

} // namespace
