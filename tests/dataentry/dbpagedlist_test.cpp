// The paged header list: every page shows the rows of the list's order, the
// pages of the second half read backwards through the index; the newest
// page, the one the list opens on, reads only its own rows.
#include "dataentry/dbpagedlist.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

TEST(PagedList, OrderTurnedRoundOnlyForAPlainListOfColumns)
{
    const struct {
        const char *sql, *turned;
    } cases[] = {
        {"select * from sales where kind=1 order by salesdate,salestime,salesid",
         "select * from sales where kind=1 order by salesdate desc,salestime desc,salesid desc"},
        {"select a from t ORDER BY t.a DESC, `b` asc", "select a from t order by t.a,`b` desc"},
        {"select a from (select a from u order by a) x order by a", "select a from (select a from u order by a) x order by a desc"},
        {"select a from t order by concat(a,b)", ""},
        {"select a from t order by a+1", ""},
        {"select a from t", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(tdbpagedlist::reversedorder(QString::fromLatin1(c.sql)).toStdString(), c.turned);
    }
}

class PagedListDb : public ztest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // 1,000 documents of kind 1 among others, many at the same moment
        raw().exec("create table doc (id char(12) not null, kind int not null, d date, t time, memo text, "
                   "primary key (id), key kinddate (kind, d, t)) engine=InnoDB");
        raw().exec("insert into doc select lpad(seq,12,'0'), if(seq%4=0,2,1), '2026-01-01' + interval (seq div 50) "
                   "day, sec_to_time((seq%7)*60), '' from seq_1_to_1333");
        raw().exec("analyze table doc");
        const auto &p = ztest::serverParams();
        conn.HostName = QString::fromStdString(p.host);
        conn.port = p.port;
        conn.UserName = QString::fromStdString(p.user);
        conn.Password = QString::fromStdString(p.password);
        conn.DatabaseName = QString::fromStdString(dbname());
        conn.open();
    }
    std::string shown()
    {
        std::string ids;
        for (header.first(); !header.eof(); header.next())
            ids += header.fieldByName(QStringLiteral("id"))->asString().toStdString() + ",";
        return ids;
    }
    kit::tmysqlconnection conn;
    kit::SqlQuery count{QStringLiteral("sqlcount"), &conn};
    kit::SqlQuery header{QStringLiteral("sqlheader"), &conn};
};

TEST_F(PagedListDb, EveryPageInOrderAndTheNewestReadBackwardsThroughTheIndex)
{
    tdbpagedlist list(count, header);
    tqvdbbutton bar;
    bar.setrowperpage(30);
    bar.events_changelimit = [&list](tqvdbbutton &b) { list.changelimit(b); };
    const std::string order = " order by d,t,id";
    list.open(bar, QStringLiteral("select count(*) as total from doc where kind=1"),
              QString::fromStdString("select id, d, t, memo from doc where kind=1" + order));
    ASSERT_EQ(list.total(), 1000);
    ASSERT_EQ(bar.pagecount(), 34);
    EXPECT_EQ(bar.page(), 34);
    // The newest page's statement reads its own rows through the index,
    // backwards, with no sort.
    std::string sql = header.sql().toStdString();
    sql = std::regex_replace(sql, std::regex(":plimitstart"), "0");
    sql = std::regex_replace(sql, std::regex(":plimitend"), "10");
    const std::string plan = raw().value("explain format=json " + sql);
    EXPECT_NE(plan.find("\"key\": \"kinddate\""), std::string::npos) << plan;
    EXPECT_EQ(plan.find("filesort"), std::string::npos) << plan;
    // Every page: the rows of the list's order, newest page first.
    for (int page = 34; page >= 1; --page) {
        SCOPED_TRACE(page);
        bar.setpage(page);
        std::string expected;
        for (const std::string &id : raw().column("select id from doc where kind=1" + order + " limit " +
                                                 std::to_string((page - 1) * 30) + ",30"))
            expected += id + ",";
        EXPECT_EQ(shown(), expected);
    }
    // rows per page changed while on the last page
    bar.setpage(34);
    bar.enterrowperpage(7);
    std::string expected;
    for (const std::string &id : raw().column("select id from doc where kind=1" + order + " limit " +
                                             std::to_string((bar.page() - 1) * 7) + ",7"))
        expected += id + ",";
    EXPECT_EQ(shown(), expected);
}

} // namespace
