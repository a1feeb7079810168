// Product search: the match of each column by front, anywhere or whole
// text, with and without case; the row limit; the stock per location and
// its total; a customer's points; and the password, which the database
// server checks (a wrong one is refused however it is stored).
#include "admin/logincore.h"
#include "inventory/frmproductsearch.h"
#include "inventory/productsearch.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "support/appfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <QRadioButton>
#include <QSpinBox>

#include <memory>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class ProductSearchDb : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into authors (id,name) values ('AU','Mary Writer')");
        raw().exec("insert into factories (id,name) values ('FA','Big Works')");
        raw().exec("insert into productbrand (id,name) values ('BR','Sunny')");
        raw().exec("set @mode=@@sql_mode");
        raw().exec("set sql_mode=''");
        raw().exec("insert into supplier (id,name,isactive) values ('SU','Acme Trading',1)");
        raw().exec("set sql_mode=@mode");
        raw().exec("insert into product (id,name,author,factory,supplier,brand,salesprice1,salesdisc,isactive) values "
                   "('BK1','Blue Book','AU','FA','SU','BR',12,'5',1),('bk2','Red book','','','','',8,'',1),"
                   "('PEN','Book Pen','','FA','','',3,'',1),('OLD','Blue Book old','','','','',1,'',0)");
        raw().exec("insert into division (id,description,isgroup) values ('D1','One',0),('D2','Two',0)");
        raw().exec("insert into departement (id,name,division,isactive) values ('01','Front','D1',1),('02','Back','D2',1)");
        raw().exec("insert into inventory (transid,transdate,division,departement,productid,snproduct,invin,invout,"
                   "isempty) values ('T1',now(),'D1','01','BK1','',5,0,0),('T2',now(),'D1','01','BK1','',0,2,0),"
                   "('T3',now(),'D2','02','BK1','',4,0,0),('T4',now(),'D2','02','BK1','S9',1,1,0),"
                   "('T5',now(),'D2','02','BK1','',7,0,1)");
        raw().exec("set foreign_key_checks=1");
    }
    std::string ids(const tproductsearch &search)
    {
        const tsqlandparams q = productsearchsql(
            search, productcategoryexpression(&frmoptionsfo->wmysql, {{0, QStringLiteral("Stock")}}));
        kit::SqlQuery rows(QStringLiteral("sqlproduct"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
        rows.setSql(q.sql);
        for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
            rows.setParam(it.key(), it.value());
        rows.setReadOnly(true);
        rows.open();
        QStringList out;
        for (rows.first(); !rows.eof(); rows.next())
            out << rows.fieldByName(QStringLiteral("id"))->asString();
        return s(out.join(QLatin1Char(',')));
    }
};

TEST_F(ProductSearchDb, TheMatrixOfColumnsAndMatches)
{
    const struct {
        const char *text;
        int column;
        bool partial, anywhere, casesensitive;
        const char *expected;
    } cases[] = {
        {"", 0, true, false, false, "BK1,bk2,PEN"},       // no text: every active product
        {"bk", 0, true, false, false, "BK1,bk2"},          // front, the collation's case
        {"bk", 0, true, false, true, "bk2"},               // front, binary
        {"book", 1, true, false, false, "PEN"},            // names that begin with it
        {"book", 1, true, true, false, "BK1,bk2,PEN"},     // names that hold it
        {"Book", 1, true, true, true, "BK1,PEN"},          // held, in its case
        {"blue book", 1, false, false, false, "BK1"},      // the whole name only
        {"blue", 1, false, false, false, ""},              // a part is no whole name
        {"mary", 2, true, false, false, "BK1"},            // author
        {"works", 3, true, true, false, "BK1,PEN"},        // factory
        {"acme", 4, true, false, false, "BK1"},            // supplier
        {"sun", 5, true, false, false, "BK1"},             // brand
        {"%' or '1'='1", 1, true, true, false, ""},        // a pattern, never statement text
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in column " + std::to_string(c.column));
        tproductsearch search;
        search.text = QString::fromLatin1(c.text);
        search.column = c.column;
        search.partial = c.partial;
        search.anywhere = c.anywhere;
        search.casesensitive = c.casesensitive;
        EXPECT_EQ(ids(search), c.expected);
    }
    // The row limit; 0 lists every match.
    tproductsearch search;
    search.limit = 2;
    EXPECT_EQ(ids(search), "BK1,bk2");
    search.limit = 0;
    EXPECT_EQ(ids(search), "BK1,bk2,PEN");
}

TEST_F(ProductSearchDb, TheWindowShowsPriceStockAndPoints)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into customer (id,name,address,isactive) values ('C1','Ann','Main St 1',1),('C2','Bo','',1)");
    raw().exec("set foreign_key_checks=1");
    raw().exec("insert into salespoint (transdate,customer,qtyin,qtyout) values (now(),'C1',10,4),"
               "(now(),'C1',5,5),(now() + interval 3 day,'C1',100,0),(now(),'C2',3,3)");
    std::unique_ptr<tfrmproductsearchfo> w(new tfrmproductsearchfo);
    w->frmproductsearchfo_onloaded();
    w->wcolumns->setCurrentIndex(0);
    w->dofind(QStringLiteral("BK1"));
    ASSERT_TRUE(w->sqlproduct->active());
    ASSERT_EQ(w->sqlproduct->recordCount(), 1);
    EXPECT_EQ(s(w->winfodisc->text()), "5");
    // Per location, only balances above 0, rows marked empty left out.
    EXPECT_EQ(w->sqlstock->recordCount(), 2);
    EXPECT_EQ(w->stocktotal(), 7);
    setright("003001", "D2");
    std::unique_ptr<tfrmproductsearchfo> limited(new tfrmproductsearchfo);
    limited->frmproductsearchfo_onloaded();
    limited->dofind(QStringLiteral("BK1"));
    EXPECT_EQ(limited->stocktotal(), 4);
    // A product without stock shows no rows and a total of 0.
    w->dofind(QStringLiteral("PEN"));
    EXPECT_EQ(w->sqlstock->recordCount(), 0);
    EXPECT_EQ(w->stocktotal(), 0);

    const struct {
        const char *customer;
        const char *balance; // the points of today; empty: not found
    } points[] = {{"C1", "6"}, {"C2", "0"}, {"NOBODY", ""}};
    for (const auto &p : points) {
        SCOPED_TRACE(p.customer);
        const auto b = customerpointbalance(frmoptionsfo->wmysql, frmoptionsfo->wtrans, QString::fromLatin1(p.customer),
                                            QDate::currentDate());
        EXPECT_EQ(b ? QString::number(*b).toStdString() : std::string(), p.balance);
    }
    messages.clear();
    w->wcustomerid->setText(QStringLiteral("NOBODY"));
    w->wcustomer_ondataentered();
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(ProductSearchDb, ThePasswordIsCheckedByTheServer)
{
    std::unique_ptr<tfrmproductsearchfo> w(new tfrmproductsearchfo);
    w->frmproductsearchfo_onloaded();
    // The session's own account: the server accepts its password only.
    const QString right = frmoptionsfo->wmysql.Password;
    EXPECT_TRUE(checkserverpassword(frmoptionsfo->wmysql, right));
    EXPECT_FALSE(checkserverpassword(frmoptionsfo->wmysql, right + QStringLiteral("x")));
    EXPECT_FALSE(checkserverpassword(frmoptionsfo->wmysql, QString()));
    // Typed in the window: wrong, then cancelled: the panel stays hidden.
    int asked = 0;
    w->askpassword = [&asked](QString &typed) {
        typed = QStringLiteral("not the password");
        return ++asked < 2;
    };
    messages.clear();
    EXPECT_FALSE(w->btnsettings_onexecute());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(messages.size(), 1); // the wrong entry was told
    EXPECT_TRUE(w->tdockpanel1->isHidden());

    // What the session holds in memory proves nothing: a password that
    // unscrambles from it but is not the account's is refused (the
    // account's own is taken: checkserverpassword above).
    frmoptionsfo->wmysql.Password = accountpassword(frmoptionsfo->wmysql.UserName, QStringLiteral("forged"));
    asked = 0;
    w->askpassword = [&asked](QString &t) {
        t = QStringLiteral("forged");
        return ++asked < 2;
    };
    EXPECT_FALSE(w->btnsettings_onexecute());
    EXPECT_TRUE(w->tdockpanel1->isHidden());
    frmoptionsfo->wmysql.Password = right;
}

} // namespace
