// The product search for customers, by the keys from the product menu, as
// the user's own account: what is typed finds products as it is typed (or
// only on Return), by the column chosen, from the front or anywhere, with
// or without the case; the current product shows its level-1 price and its
// stock per place with their total; the second tab tells a customer's
// points.
#include "inventory/frmproductsearch.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class ProductSearchWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    QString clerk;
    // The ids the product grid lists, in its order.
    static std::string listed(tfrmproductsearchfo *w)
    {
        std::string out;
        kit::SqlQuery *q = w->sqlproduct;
        if (!q->active())
            return out;
        const int id = q->fieldByName(Q("id"))->index();
        for (int row = 0; row < q->displayRowCount(); ++row)
            out += (out.empty() ? "" : ",") + s(q->displayValue(row, id).toString());
        return out;
    }
    // The search box typed over key by key.
    static void typefind(tfrmproductsearchfo *w, const char *text, bool enter = false)
    {
        type(w->wfind, Q(text));
        if (!*text) {
            QTest::keyClick(w->wfind, Qt::Key_Backspace);
            QApplication::processEvents();
        }
        if (enter) {
            QTest::keyClick(w->wfind, Qt::Key_Return);
            QApplication::processEvents();
        }
    }
    // A check box or radio button by the space bar.
    static void press(QAbstractButton *b)
    {
        activate(b);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
        QApplication::processEvents();
    }
};

// The demo shop's active products, found as a person finds them:
// - by code, from the front, as typed: "p000" lists every product whose
//   code begins so (the database's collation takes no case), "P0001" the
//   rice alone, whose level-1 price is 72,000 and whose stock is 100 in the
//   head office's store and 40 in the branch's, 140 in all;
// - by name (the column chosen by its first letter): "rice" from the front
//   the rice and the rice cooker; "kg" from the front nothing, anywhere the rice; with the
//   match taken whole (partial off) "Rice" nothing, "Rice 5 kg" the rice;
//   the case kept, "rice 5 kg" nothing;
// - searching on Return only: typing changes nothing until Return;
// - a text of quotes and SQL finds nothing and changes no product.
// Points: a customer with 10 in and 4 out today and 100 due in three days
// has 6; a code of nobody is told, the balance 0 and the focus back.
TEST_F(ProductSearchWalk, WhatIsTypedFindsTheProductsByTheColumnAndMatchChosen)
{
    exec("insert into salespoint (transdate,customer,qtyin,qtyout) values (now(),'C0002',10,4),(now()+interval 3 "
         "day,'C0002',100,0)");
    const std::string beginning = value("select group_concat(id order by id) from product where isactive=1 and id "
                                        "like 'P000%'");
    const std::string rice = value("select group_concat(concat(division,'/',departement,':',0e0+b) order by "
                                   "division,departement) from (select division,departement,sum(invin-invout) b from "
                                   "inventory where productid='P0001' and isempty=0 group by division,departement "
                                   "having b>0) x");
    ASSERT_EQ(rice, "BR/BRS:40,HO/WH:100");
    const std::string products = value("select md5(group_concat(concat_ws('|',id,name,salesprice1) order by id)) from "
                                       "product");
    start();
    auto *w = openmenu<tfrmproductsearchfo>("product|productsearch");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    ASSERT_EQ(w->wcolumns->currentIndex(), 0);
    ASSERT_TRUE(w->wpartial->isChecked() && w->wfront->isChecked() && !w->wcasesensitive->isChecked() &&
                !w->wsearchenter->isChecked());

    typefind(w, "p000");
    EXPECT_EQ(listed(w), beginning);
    typefind(w, "P0001");
    EXPECT_EQ(listed(w), "P0001");
    EXPECT_EQ(s(w->winfoprice->text()), "72,000.0");
    EXPECT_EQ(w->sqlstock->recordCount(), 2);
    EXPECT_EQ(w->stocktotal(), 140);
    EXPECT_EQ(s(w->wtotal->text()), "TOTAL 140.0");

    // the name column, chosen by keys
    activate(w->wcolumns);
    w->wcolumns->setFocus();
    QTest::keyClicks(w->wcolumns, s(w->wcolumns->itemText(1)).substr(0, 1).c_str());
    QApplication::processEvents();
    ASSERT_EQ(w->wcolumns->currentIndex(), 1);
    typefind(w, "rice");
    EXPECT_EQ(listed(w), value("select group_concat(id order by id) from product where isactive=1 and name like "
                               "'rice%'"));
    EXPECT_EQ(listed(w), "P0001,P0008"); // the rice and the rice cooker
    typefind(w, "kg");
    EXPECT_EQ(listed(w), "");
    press(w->wall);
    ASSERT_TRUE(w->wall->isChecked());
    typefind(w, "kg");
    EXPECT_NE((',' + listed(w) + ',').find(",P0001,"), std::string::npos) << listed(w);
    // whole: the front and anywhere no longer open
    press(w->wpartial);
    ASSERT_FALSE(w->wpartial->isChecked());
    EXPECT_FALSE(w->wfront->isEnabled() || w->wall->isEnabled());
    typefind(w, "Rice");
    EXPECT_EQ(listed(w), "");
    typefind(w, "Rice 5 kg");
    EXPECT_EQ(listed(w), "P0001");
    press(w->wcasesensitive);
    typefind(w, "rice 5 kg");
    EXPECT_EQ(listed(w), "");
    typefind(w, "Rice 5 kg");
    EXPECT_EQ(listed(w), "P0001");
    // on Return only
    press(w->wsearchenter);
    ASSERT_TRUE(w->wsearchenter->isChecked());
    typefind(w, "nothing of the kind");
    EXPECT_EQ(listed(w), "P0001");
    QTest::keyClick(w->wfind, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(listed(w), "");
    // a text of quotes and SQL is only a text to look for
    press(w->wpartial);
    typefind(w, "%' or 1=1; delete from product; -- ", true);
    EXPECT_EQ(listed(w), "");
    EXPECT_EQ(value("select md5(group_concat(concat_ws('|',id,name,salesprice1) order by id)) from product"), products);

    // points, on the second tab
    clicktab(w->ttabwidget1, 1);
    type(w->wcustomerid, Q("C0002"));
    QTest::keyClick(w->wcustomerid, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(s(w->wbalance->text()), "6.0");
    EXPECT_FALSE(w->wcustomername->text().isEmpty());
    messages.clear();
    type(w->wcustomerid, Q("NOBODY"));
    QTest::keyClick(w->wcustomerid, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(Q("NOBODY"))) << s(messages[0]);
    EXPECT_EQ(s(w->wbalance->text()), "0.0");
    EXPECT_TRUE(w->wcustomerid->hasFocus());
}

// The rice looked up by the first user and by a clerk without the right to
// see costs ("020002") whose divisions are the head office's ("003001"):
// the first user's grid shows the purchase columns, the clerk's hides
// them, and neither shows the price levels 2 to 7; both see the level-1
// price, 72,000. The clerk's stock lists the head office's 100 only (the
// branch's 40 left out), the first user's both places, 140. The clerk's
// keys do not reach a hidden column: End on the row stops on the last
// shown one, Home on the first.
TEST_F(ProductSearchWalk, AClerkWithoutTheCostRightSeesNoPurchaseFiguresAndOnlyItsDivisionsStock)
{
    const QStringList purchase{Q("costprice"), Q("purchasedisc"), Q("purchasetax"), Q("netpurchase")};
    QStringList levels;
    for (int i = 2; i <= 7; ++i)
        levels << Q("salesprice%1").arg(i);
    // the fields of the columns shown, in their order
    auto shownfields = [](tfrmproductsearchfo *w) {
        QStringList out;
        for (int c = 0; c < w->gridproduct->columnCountDefined(); ++c)
            if (!w->gridproduct->isColumnHidden(c))
                out << w->gridproduct->column(c).field;
        return out;
    };
    auto lookup = [&](tfrmproductsearchfo *w) {
        type(w->wfind, Q("P0001"));
        QApplication::processEvents();
        EXPECT_EQ(listed(w), "P0001");
        EXPECT_EQ(s(w->winfoprice->text()), "72,000.0");
    };
    start();
    auto *w = openmenu<tfrmproductsearchfo>("product|productsearch");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    lookup(w);
    QStringList first = shownfields(w);
    for (const QString &f : purchase)
        EXPECT_TRUE(first.contains(f)) << s(f);
    for (const QString &f : levels)
        EXPECT_FALSE(first.contains(f)) << s(f);
    EXPECT_TRUE(first.contains(Q("salesprice1")));
    EXPECT_EQ(s(w->wtotal->text()), "TOTAL 140.0");
    // closed by its button: the user's own password asked first
    bool asked = false;
    QObject step;
    onmodal(
        [&](QWidget &modal) {
            auto *secret = modal.findChild<QLineEdit *>();
            if (!secret)
                return false;
            asked = secret->echoMode() == QLineEdit::Password;
            activate(&modal);
            secret->setFocus();
            QTest::keyClicks(secret, password);
            QTest::keyClick(secret, Qt::Key_Return);
            return true;
        },
        100, &step);
    QPointer<QWidget> open(w);
    QTest::mouseClick(w->btncancel, Qt::LeftButton);
    settle();
    EXPECT_TRUE(asked);
    ASSERT_TRUE(!open || !open->isVisible());

    clerk = QStringLiteral("ps") + QString::number(::getpid());
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, Q("clerk 7"),
                           {{Q("020002"), Q("False")}, {Q("003001"), Q("HO")}});
    ASSERT_TRUE(relogin(clerk, Q("clerk 7"))) << s(messages.join(u'\n'));
    w = openmenu<tfrmproductsearchfo>("product|productsearch");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    lookup(w);
    const QStringList theirs = shownfields(w);
    for (const QString &f : purchase + levels)
        EXPECT_FALSE(theirs.contains(f)) << s(f);
    QStringList rest = first;
    for (const QString &f : purchase)
        rest.removeAll(f);
    EXPECT_EQ(s(theirs.join(u',')), s(rest.join(u',')));
    EXPECT_EQ(w->sqlstock->recordCount(), 1);
    EXPECT_EQ(s(w->wtotal->text()), "TOTAL 100.0");
    // by the keys along the row: never onto a hidden column
    kit::DbGrid *g = w->gridproduct;
    activate(g);
    g->setFocus();
    for (Qt::Key k : {Qt::Key_End, Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}) {
        QTest::keyClick(g, k);
        QApplication::processEvents();
        EXPECT_FALSE(g->isColumnHidden(g->currentIndex().column())) << s(g->column(g->currentIndex().column()).field);
    }
}

} // namespace
