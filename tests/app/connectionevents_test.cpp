/*
 * Opens and closes the options module's connection on a live server and watches the unit list and
 * the shared holiday and discount-day lists. Rows go in through raw(), connect() points the
 * module's wmysql at a database, and the rules functions report what the opening loaded. Those
 * functions are called without the module, so the test must see that a close empties their lists.
 */
#include "app/frmoptions.h"
#include "kit/apppath.h"
#include "kit/text/format.h"
#include "reporting/rules/kelvoevaluator.h"
#include "support/templatedb.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ConnectionEvents : public ztest::CompanyDbTest {
protected:
    void connect(tfrmoptionsfo &o, const std::string &db)
    {
        const auto &sp = ztest::serverParams();
        o.wmysql.HostName = QString::fromStdString(sp.host);
        o.wmysql.port = sp.port;
        o.wmysql.UserName = QString::fromStdString(sp.user);
        o.wmysql.Password = QString::fromStdString(sp.password);
        o.wmysql.DatabaseName = QString::fromStdString(db);
        o.wmysql.open();
    }
    static double day(int y, int m, int d) { return kit::dayNumberFromDateTime(QDateTime(QDate(y, m, d), QTime(0, 0))); }
};

TEST_F(ConnectionEvents, ACompanyConnectLoadsUnitsAndDateListsAndADisconnectEmptiesThem)
{
    QTemporaryDir dir;
    kit::setapppath(dir.path());
    raw().exec("delete from holidays");
    raw().exec("delete from discountdays");
    raw().exec("insert into holidays (adate,description) values ('2026-12-25','Christmas'),('2026-12-26','Boxing day')");
    raw().exec("insert into discountdays (adate,description) values ('2026-12-01','Sale')");
    // The rows are written before connect(), because the lists are filled as the connection opens.
    tfrmoptionsfo o;
    connect(o, dbname());
    EXPECT_FALSE(o.units().isEmpty());
    EXPECT_EQ(rules::holidaylist().size(), 2u);
    EXPECT_TRUE(rules::isholidaydate(day(2026, 12, 25)));
    EXPECT_TRUE(rules::isdiscountdaydate(day(2026, 12, 1)));
    o.wmysql.close();
    EXPECT_TRUE(rules::holidaylist().empty());
    EXPECT_TRUE(rules::discountdaylist().empty());

    // The server's own database reads no company table.
    connect(o, "mysql");
    EXPECT_TRUE(rules::holidaylist().empty());
    o.wmysql.close();

    // A company without discount days still gets its holidays, silently.
    raw().exec("rename table discountdays to discountdays_away");
    connect(o, dbname());
    EXPECT_EQ(rules::holidaylist().size(), 2u);
    EXPECT_TRUE(rules::discountdaylist().empty());
    o.wmysql.close();
    // Undoes the rename, so the company database ends with its own table names.
    raw().exec("rename table discountdays_away to discountdays");
    kit::setapppath({});
}

} // namespace
