// A simple report over a query of the test server: pages, texts and totals
// of the page store, and the first page as a picture.
#include "enginetestutil.h"

#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "support/testdb.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

class ReportDbTest : public ztest::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        raw().exec("create table salesdetail (id int not null auto_increment primary key, productid varchar(20),"
                   " productname varchar(60), qty double, price decimal(18,4), total decimal(18,4))");
        std::string values;
        for (int i = 1; i <= 40; ++i) {
            if (!values.empty())
                values += ',';
            values += "('P" + std::to_string(i) + "','Product " + std::to_string(i) + "'," + std::to_string(i % 5 + 1)
                      + ",12.5," + std::to_string((i % 5 + 1) * 12.5) + ")";
        }
        raw().exec("insert into salesdetail (productid, productname, qty, price, total) values " + values);
        const auto &p = ztest::serverParams();
        conn.HostName = QString::fromStdString(p.host);
        conn.port = p.port;
        conn.UserName = QString::fromStdString(p.user);
        conn.Password = QString::fromStdString(p.password);
        conn.DatabaseName = QString::fromStdString(dbname());
        conn.CharSet = QStringLiteral("utf8");
        conn.options = kit::myo_nopreparedstatements | kit::myo_storeresult;
        conn.open();
    }
    void TearDown() override
    {
        conn.close();
        DbTest::TearDown();
    }
    kit::tmysqlconnection conn{QStringLiteral("wmysql")};
};

TEST_F(ReportDbTest, ListOverAQueryGivesPagesTextsAndTotals)
{
    kit::SqlQuery q(QStringLiteral("sqlsalesdetail"), &conn);
    q.setSql(QStringLiteral("select productid, productname, qty, price, total from salesdetail order by id"));
    q.open();
    ASSERT_EQ(q.recordCount(), 40);
    tkelvodatasource source(QStringLiteral("dssalesdetail"), &q);
    rules::tkelvodatasources sources;
    sources.adddatasource(&source);

    // A page of 300 pixels: page header 21, column header 21, footer 21,
    // page footer 21, so 10 rows of 21 pixels per page.
    SimplePage sp(36, 36, 540, 300);
    TxoSimpleReport &r = *sp.report;
    TxoTabulatorItem *title = addcell(*r.Page_Header_RowValues.add(), QString(), 190);
    title->setExpression(QStringLiteral("v.title"));
    title->Font_Bold = true;
    TxoTabulatorItem *pageno = addcell(*r.Page_Footer_RowValues.add(), QString(), 190);
    pageno->setExpression(QStringLiteral("'Page ' + Str(PageNumber)"));
    TxoSimpleContent &ct = sp.content();
    ct.Header_Tabulators()->BackColor = cl_ltgray;
    for (const char *h : {"Code", "Product", "Qty", "Price", "Total"})
        addcell(*ct.Header_Tabulators(), QString::fromLatin1(h), 38)->Border_Bottom_Width = 0.2;
    TxoTabulators *data = ct.Data_Tabulators();
    data->setDataSource(QStringLiteral("dssalesdetail"));
    data->Zebra_Height = 1;
    for (const char *f : {"productid", "productname", "qty", "price", "total"}) {
        TxoTabulatorItem *c = addcell(*data, QString(), 38);
        c->setDataField(QString::fromLatin1(f));
        c->Border_Left_Width = 0.1;
        if (QByteArray(f) == "price" || QByteArray(f) == "total") {
            c->Format = QStringLiteral("#,##0.00");
            c->Alignment_Horizontal = ha_Right;
        }
    }
    TxoTabulators *footer = ct.Footer_Tabulators();
    footer->setDataSource(QStringLiteral("dssalesdetail"));
    addcell(*footer, QStringLiteral("Total"), 114);
    auto *qty = static_cast<TxoTabulatorItemSummary *>(addcell(*footer, QString(), 38));
    qty->SummaryType = st_Sum;
    qty->setDataField(QStringLiteral("qty"));
    qty->setPosition(76);
    auto *sum = static_cast<TxoTabulatorItemSummary *>(addcell(*footer, QString(), 38));
    sum->SummaryType = st_Sum;
    sum->setDataField(QStringLiteral("total"));
    sum->Format = QStringLiteral("#,##0.00");
    sum->Alignment_Horizontal = ha_Right;
    sum->setPosition(152);
    ct.Footer_Options = fco_PrintOnBottomPage;  // running totals

    TKelvo kelvo;
    kelvo.setDataSources(&sources);
    kelvo.setreportvariable(QStringLiteral("title"), rules::EvalValue::text(QStringLiteral("Sales lines")));
    run(kelvo, sp);

    ASSERT_EQ(kelvo.metapagecount(), 4);
    const tmetapage &first = kelvo.metapages()[0];
    const QStringList texts = first.texts();
    EXPECT_EQ(texts.first(), QStringLiteral("Sales lines"));
    EXPECT_EQ(texts[1], QStringLiteral("Code\tProduct\tQty\tPrice\tTotal"));
    EXPECT_EQ(texts[2], QStringLiteral("P1\tProduct 1\t2\t12.50\t25.00"));
    EXPECT_EQ(texts.last(), QStringLiteral("Page 1"));
    EXPECT_EQ(first.textrows.size(), 1u + 1 + 10 + 1 + 1 + 1) << "with the filler row above the footer";
    EXPECT_EQ(first.rowrects.size(), 1u + 5) << "the header background and every second row";

    // Running totals: qty of records 1-10 is 30, of all 40 records 120.
    auto footertext = [&](int page) { return kelvo.metapages()[size_t(page)].texts()[13]; };
    EXPECT_EQ(footertext(0), QStringLiteral("Total\t30\t375.00"));
    EXPECT_EQ(footertext(3), QStringLiteral("Total\t120\t1,500.00"));
    EXPECT_EQ(kelvo.metapages()[3].texts().last(), QStringLiteral("Page 4"));
    EXPECT_FALSE(q.controlsDisabled());

    const QImage img = renderpageimage(kelvo.metapages(), 0, 1.0);
    EXPECT_EQ(img.size(), QSize(612, 792));
    if (const QByteArray dir = qgetenv("ZOMREL_SCREENSHOTS"); !dir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        img.save(QString::fromLocal8Bit(dir) + QStringLiteral("/report-list-page1.png"));
    }
}

}  // namespace
