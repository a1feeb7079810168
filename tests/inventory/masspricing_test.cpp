// Mass pricing: the default formula and the targets; applying sends
// nothing to the database (so it commits nobody's pending work); saving
// writes only the changed columns, every row or none; product management
// rows only of the user's divisions and departments; a failing formula
// changes no row.
#include "dataentry/frmfinddocument.h"
#include "inventory/frmmasspricing.h"
#include "inventory/masspricing.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/widgets/dbgrid.h"
#include "support/appfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class MassPricingDb : public ztest::MasterDbTest {
protected:
    // The base set-up runs first because the insert needs its database. The three products differ
    // on purpose: B has a cost price of 0, which a formula based on cost must cope with, and C has
    // a cost above its selling price.
    void SetUp() override
    {
        MasterDbTest::SetUp();
        raw().exec("insert into product (id,name,costprice,salesprice1,salesprice2,salesdisc,isactive) values "
                   "('A','Alpha',100,50,1,'',1),('B','Beta',0,40,2,'',1),('C','Gamma',10,5,3,'',1)");
    }
    // Gives an open query that the caller owns. It runs on the application's own connection and
    // transaction, not on the session of raw(), so a test can tell what was applied in the rows
    // from what has reached the database.
    std::unique_ptr<kit::SqlQuery> rows(const tmasspricefilter &f = {})
    {
        auto q = std::make_unique<kit::SqlQuery>(QStringLiteral("sqlproduct"), &frmoptionsfo->wmysql,
                                                 frmoptionsfo->wtrans);
        preparemasspricing(*q, f);
        q->open();
        return q;
    }
    // Reads through raw(), a session of its own, so it shows committed values only. The inner trim
    // drops the zeros and the outer one the point left behind: 110.000000 becomes "110." and then
    // 110, while 2.500000 becomes 2.5.
    std::string prices(const char *column)
    {
        // As stored, to six decimals (100 x 1.1 is 110.00000000000001).
        return raw().value(std::string("select group_concat(concat(id,'=',trim(trailing '.' from trim(trailing '0' "
                           "from round(") + column + ",6)))) order by id) from product");
    }
    QString user() const { return QString::fromLatin1(ztest::templateUser()); }
};

TEST_F(MassPricingDb, TheFormulaFillsTheTargetColumnOfEveryRow)
{
    // The target is the number of the column to fill, and the column named beside it is the one
    // read back. In the second case A gives 50+1=51, B 40+2=42 and C 5+3=8. With -1 the formula
    // would give A 200, yet salesprice1 has to stay at 50.
    const struct {
        int target;
        const char *formula, *column, *expected;
    } cases[] = {
        {0, defaultmassformula(), "salesprice1", "A=110,B=40,C=11"}, // 100 -> 110, 0 -> its salesprice1
        {8, "salesprice1+salesprice2", "salesdiscprice1", "A=51,B=42,C=8"},
        {13, "costprice/4", "salesdisc", "A=25,B=0,C=2.5"}, // the value as text
        {-1, "costprice*2", "salesprice1", "A=50,B=40,C=5"}, // nothing chosen: only the user stamp
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        // Empties the stamp, so that the check after the save can't pass on one left by the case
        // before.
        raw().exec("update product set useredit=''");
        auto q = rows();
        const tmassapplyresult r = applymassformula(*q, QString::fromLatin1(c.formula), c.target, user());
        ASSERT_TRUE(r.ok) << s(r.error);
        // Every listed row counts, even B, whose price stays the same, and also when no target is
        // chosen.
        EXPECT_EQ(r.rows, 3);
        savemassprices(*frmoptionsfo->wtrans, *q);
        EXPECT_EQ(prices(c.column), c.expected);
        // The distinct list is a single name only if all the rows that have a stamp carry the same
        // one.
        EXPECT_EQ(raw().value("select group_concat(distinct useredit) from product"), ztest::templateUser());
        // Puts back the columns the cases write, since the next case computes from them: its 51
        // for A needs salesprice1 at 50 again, not 110.
        raw().exec("update product set salesprice1=case id when 'A' then 50 when 'B' then 40 else 5 end,"
                   "salesdisc='',salesdiscprice1=0");
    }
}

TEST_F(MassPricingDb, ApplyingSendsNothingAndSavingWritesOnlyWhatChanged)
{
    auto q = rows();
    // Another window's work, not yet committed on the shared connection.
    frmoptionsfo->wmysql.execute("start transaction");
    // This row is the probe: a commit caused by applying the formula on the same connection would
    // make it visible to raw().
    frmoptionsfo->wmysql.execute("insert into shipments (id,name) values (41,'pending elsewhere')");
    ASSERT_TRUE(applymassformula(*q, QString::fromLatin1(defaultmassformula()), 0, user()).ok);
    EXPECT_EQ(raw().value("select count(*) from shipments where id=41"), "0"); // still not committed
    // Takes back the other window's row only. The applied prices are held in the query's rows, so
    // they outlive the rollback and can still be saved below.
    frmoptionsfo->wmysql.execute("rollback");
    EXPECT_EQ(prices("salesprice1"), "A=50,B=40,C=5");                         // nothing sent yet
    // Meanwhile someone changes another price of a listed product.
    raw().exec("update product set salesprice2=77 where id='A'");
    // The query still holds the 1 it read for A's salesprice2. A save that wrote whole rows would
    // put that over the 77.
    savemassprices(*frmoptionsfo->wtrans, *q);
    EXPECT_EQ(prices("salesprice1"), "A=110,B=40,C=11");
    EXPECT_EQ(prices("salesprice2"), "A=77,B=2,C=3"); // kept: only the target and the stamp are written
    EXPECT_FALSE(q->updatesPending());
}

TEST_F(MassPricingDb, ASaveThatFailsOnOneRowWritesNone)
{
    // The trigger lets A and C pass and raises an error for B, so the save breaks off in the
    // middle of the list.
    raw().exec("create trigger refuseb before update on product for each row "
               "begin if new.id='B' then signal sqlstate '45000' set message_text='B is locked'; end if; end");
    auto q = rows();
    ASSERT_TRUE(applymassformula(*q, QStringLiteral("salesprice1+1"), 0, user()).ok);
    EXPECT_ANY_THROW(savemassprices(*frmoptionsfo->wtrans, *q));
    EXPECT_EQ(prices("salesprice1"), "A=50,B=40,C=5"); // A was written, then rolled back
    EXPECT_TRUE(q->updatesPending());                  // the changes stay for another attempt
    raw().exec("drop trigger refuseb");
    // Saved again without applying the formula a second time: the prices rise by 1 once, A from 50
    // to 51 and not to 52.
    savemassprices(*frmoptionsfo->wtrans, *q);
    EXPECT_EQ(prices("salesprice1"), "A=51,B=41,C=6");
}

TEST_F(MassPricingDb, AFailingFormulaChangesNoRow)
{
    // An unknown variable, an unknown field and an unclosed bracket fail for any row. The last
    // formula depends on the row: A with cost 100 takes the 1, B with cost 0 takes the unknown
    // v.x. So a value already worked out for A must not stay behind.
    for (const char *formula : {"v.nosuchvariable*2", "nosuchfield+1", "costprice*(", "IIF(costprice>50,1,v.x)"}) {
        SCOPED_TRACE(formula);
        auto q = rows();
        const tmassapplyresult r = applymassformula(*q, QString::fromLatin1(formula), 0, user());
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
        // The result names the row at which the formula failed, besides the error text.
        EXPECT_FALSE(r.failedid.isEmpty());
        EXPECT_FALSE(q->updatesPending());
        EXPECT_EQ(q->fieldByName(QStringLiteral("salesprice1"))->asFloat(), 50); // the first row as read
    }
}

TEST_F(MassPricingDb, ManagementRowsOnlyOfTheUsersLocationsAndFilters)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into division (id,description,isgroup) values ('D1','One',0),('D2','Two',0)");
    raw().exec("insert into departement (id,name,division,isactive) values ('01','Front','D1',1),('02','Back','D2',1),"
               "('03','Store','D1',1)");
    // D1 holds m1 and m3, D2 holds m2 and m4. Product A stands in both divisions, so a filter on
    // the purchase alone can't pass for one on the division.
    raw().exec("insert into productmanagement (id,divisionid,departementid,productid,salesprice1) values "
               "('m1','D1','01','A',1),('m2','D2','02','A',2),('m3','D1','03','B',3),('m4','D2','02','C',4)");
    raw().exec("insert into purchase (purchaseid) values ('PI1')");
    raw().exec("insert into purchasedetail (purchaseid,productid) values ('PI1','A'),('PI1','C')");
    raw().exec("set foreign_key_checks=1");
    // Opens a fresh query for each filter and joins the ids in the order read, so the expected
    // texts check the sorting as well.
    auto ids = [&](const tmasspricefilter &f) {
        auto q = rows(f);
        QStringList out;
        for (q->first(); !q->eof(); q->next())
            out << q->fieldByName(QStringLiteral("id"))->asString();
        return s(out.join(QLatin1Char(',')));
    };
    tmasspricefilter f;
    EXPECT_EQ(ids(f), "A,B,C");
    f.purchaseid = QStringLiteral("PI1");
    EXPECT_EQ(ids(f), "A,C");
    f = {};
    f.table = tpricetable::management;
    EXPECT_EQ(ids(f), "m1,m2,m3,m4");
    f.alloweddivisions = QStringLiteral("D1");
    EXPECT_EQ(ids(f), "m1,m3");
    // Both limits hold together: department 02 is allowed, but its rows belong to D2, which is
    // not, so only m3 in department 03 is left.
    f.alloweddepartements = QStringLiteral("03;02");
    EXPECT_EQ(ids(f), "m3");
    f.alloweddivisions = QStringLiteral("D1' or '1'='1");
    // Without this the department limit could be what empties the list, and the check would say
    // nothing about the division value, which has to be taken as one id that matches no row.
    f.alloweddepartements.clear();
    EXPECT_EQ(ids(f), "");
    // The values of the rights and the filters are bound, not written in.
    f.alloweddivisions = QStringLiteral("D1;D2");
    f.division = QStringLiteral("D2");
    f.purchaseid = QStringLiteral("PI1");
    const tsqlandparams sql = masspricingsql(f);
    EXPECT_EQ(sql.sql.indexOf(QStringLiteral("D2")), -1);
    EXPECT_EQ(sql.sql.indexOf(QStringLiteral("PI1")), -1);
    // The purchase lists A and C. Of their rows m1 lies in D1 and is dropped by the chosen
    // division.
    EXPECT_EQ(ids(f), "m2,m4");

    // The window's department list follows the user's departments.
    setright("004001", "01;02");
    setright("008006", "True");
    std::unique_ptr<tfrmmasspricingfo> w(new tfrmmasspricingfo);
    w->frmmasspricingfo_onloaded();
    w->wdivision->setCurrentIndex(w->wdivision->findData(QString())); // every division
    QStringList listed;
    for (int i = 0; i < w->wdepartement->count(); ++i)
        listed << w->wdepartement->itemData(i).toString();
    // The leading comma is an entry with empty data ahead of the departments. Department 03 exists
    // but is missing, as the user's right names 01 and 02 only.
    EXPECT_EQ(s(listed.join(QLatin1Char(','))), ",01,02");
    w->wdivision->setCurrentIndex(w->wdivision->findData(QStringLiteral("D1")));
    listed.clear();
    for (int i = 0; i < w->wdepartement->count(); ++i)
        listed << w->wdepartement->itemData(i).toString();
    // Choosing a division fills the list again: 02 belongs to D2 and goes.
    EXPECT_EQ(s(listed.join(QLatin1Char(','))), ",01");
}

TEST_F(MassPricingDb, TheWindowAppliesSavesAndDrops)
{
    std::unique_ptr<tfrmmasspricingfo> w(new tfrmmasspricingfo);
    w->frmmasspricingfo_onloaded();
    EXPECT_FALSE(w->btnapply->isEnabled());
    w->wproduct->setChecked(true);
    w->btnrefresh_onexecute();
    ASSERT_TRUE(w->sqlproduct->active());
    EXPECT_EQ(w->wgrid->model()->rowCount(), 3);
    EXPECT_TRUE(w->btnapply->isEnabled());
    w->wtarget->setCurrentIndex(0);
    ASSERT_TRUE(w->btnapply_onexecute());
    EXPECT_TRUE(w->btncommit->isEnabled());
    // Dropped: the rows are read again as stored.
    w->btnrollback_onexecute();
    EXPECT_FALSE(w->btncommit->isEnabled());
    EXPECT_EQ(w->sqlproduct->fieldByName(QStringLiteral("salesprice1"))->asFloat(), 50);
    // Applying after the drop starts from the stored rows, so this also shows that the window can
    // still be used after a rollback.
    ASSERT_TRUE(w->btnapply_onexecute());
    EXPECT_TRUE(w->btncommit_onexecute());
    EXPECT_EQ(prices("salesprice1"), "A=110,B=40,C=11");
    // A formula with an unknown variable: a clear message, nothing changed.
    messages.clear();
    w->wexpression->setPlainText(QStringLiteral("v.nosuch"));
    EXPECT_FALSE(w->btnapply_onexecute());
    ASSERT_EQ(messages.size(), 1);
    // The message has to name the variable that was not found, so the user can correct the
    // formula.
    EXPECT_NE(messages.at(0).indexOf(QStringLiteral("nosuch")), -1) << s(messages.at(0));
    EXPECT_FALSE(w->sqlproduct->updatesPending());
}

// Return in the empty purchase box opens the purchase finder; the purchase
// chosen there narrows the list to the products on it.
TEST_F(MassPricingDb, ThePurchaseIdIsFoundThroughTheFinder)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into purchase (purchaseid,purchaseidref,purchasedate,paidinfull,division) values "
               "('PB1','PB1','2026-05-01',0,'HO'),('PB2','PB2','2026-05-02',1,'HO')");
    raw().exec("insert into purchasedetail (purchaseid,purchaseidref,productid,purchaseqty) values "
               "('PB1','PB1','A',1),('PB2','PB2','B',2),('PB2','PB2','C',3)");
    raw().exec("set foreign_key_checks=1");
    std::unique_ptr<tfrmmasspricingfo> w(new tfrmmasspricingfo);
    w->frmmasspricingfo_onloaded();
    w->show();
    QApplication::processEvents();
    // Stays -1 unless the finder was reached, which keeps "never opened" apart from "opened with
    // no rows".
    int listed = -1;
    // the finder, once it shows: PB2 chosen and confirmed
    std::function<void(int)> choose = [&](int tries) {
        // The finder is modal, so the key click returns only once it is closed, and this has to
        // run from a timer inside its event loop. It looks again every 20 ms, up to 100 times,
        // then gives up and leaves the count at -1.
        auto *f = qobject_cast<tfrmfinddocumentfo *>(QApplication::activeModalWidget());
        if (!f) {
            if (tries > 0)
                QTimer::singleShot(20, [&choose, tries] { choose(tries - 1); });
            return;
        }
        listed = f->sqlid->recordCount();
        // Moves the finder's current row to PB2, which is what the accept then hands to the
        // purchase box.
        EXPECT_TRUE(f->sqlid->locate(QStringLiteral("purchaseid"), QStringLiteral("PB2")));
        f->accept();
    };
    // Must be started before the key click, which does not come back while the finder is open.
    QTimer::singleShot(20, [&choose] { choose(100); });
    w->wpurchaseid->setFocus();
    QTest::keyClick(w->wpurchaseid, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(s(w->wpurchaseid->text()), "PB2");
    w->btnrefresh_onexecute();
    std::string ids;
    for (w->sqlproduct->first(); !w->sqlproduct->eof(); w->sqlproduct->next())
        ids += s(w->sqlproduct->fieldByName(QStringLiteral("productid"))->asString()) + " ";
    EXPECT_EQ(ids, "B C ");
    // a typed id: Return opens no finder
    w->wpurchaseid->setText(QStringLiteral("PB1"));
    listed = -1;
    // Looks once after 300 ms. A dialog found open is recorded with 0 and rejected, as it would
    // otherwise hold up the test for good.
    QTimer::singleShot(300, [&listed] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            listed = 0;
            d->reject();
        }
    });
    QTest::keyClick(w->wpurchaseid, Qt::Key_Return);
    // Waits longer than the 300 ms of the timer, so the look has taken place before the check and
    // while the variable it writes to still exists.
    QTest::qWait(400);
    QApplication::processEvents();
    EXPECT_EQ(listed, -1);
}

} // namespace
