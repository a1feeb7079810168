// The side pages of a sales return through the program, as a clerk types
// them from the main menu by keys and clicks, each amount worked out by
// hand: the charges and the refunds of a return (their rows' defaults and
// the locks of the user's rights, the refund held to the return, what is
// left to pay out), the points taken back and the extra taxes given back.
#include "app/langtexts.h"
#include "dataentry/paymentref.h"
#include "kit/db/field.h"
#include "kit/widgets/dbgrid.h"
#include "sales/engine/salesdocmodule.h"
#include "sales/returns/frmsalesreturn.h"
#include "tests/support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class ReturnSidesWalk : public ztest::ProgramWalk {
protected:
    std::string said() { return s(messages.join(u'\n')); }
    tfrmsalesreturnfo *returnwindow()
    {
        return qobject_cast<tfrmsalesreturnfo *>(docwindow("sales|salesreturn", "frmsalesreturnfo"));
    }
    void save(tdocframefo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_TRUE(w->lastsaveok()) << said();
        ASSERT_FALSE(w->docmodule()->header()->editing()) << said();
    }
    // A return without an invoice begun by F1: HO, the customer, the
    // per-invoice switch cleared by Space, one piece of oil at `price`
    // typed (11 % tax on top).
    void oilback(tfrmsalesreturnfo *w, const char *price)
    {
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wcustomerid, "C0002");
        activate(w->wperinvoice);
        w->wperinvoice->setFocus();
        QTest::keyClick(w->wperinvoice, Qt::Key_Space);
        QApplication::processEvents();
        ASSERT_FALSE(w->wperinvoice->isChecked());
        newline(w->wgrid);
        kit::DataSet *l = w->module().sqlsalesdetail;
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0002"))) << said();
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "returnqty", Q("1")));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q(price)));
        key(w, Qt::Key_Escape);
    }
    // A page of the lower tabs by its Ctrl key.
    void page(tfrmsalesreturnfo *w, int n)
    {
        activate(w);
        key(w, static_cast<Qt::Key>(Qt::Key_0 + n), Qt::ControlModifier);
    }
    static int column(kit::DbGrid *g, const char *field)
    {
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == QLatin1String(field))
                return c;
        return -1;
    }
    // Whether F2 on the cell opens an editor in it (then left by Escape).
    static bool opens(kit::DbGrid *g, int row, const char *field)
    {
        if (!clickcell(g, row, column(g, field)))
            return false;
        QTest::keyClick(g, Qt::Key_F2);
        QApplication::processEvents();
        QWidget *f = QApplication::focusWidget();
        const bool open = f && f != g && g->isAncestorOf(f);
        if (open) {
            QTest::keyClick(f, Qt::Key_Escape);
            QApplication::processEvents();
        }
        return open;
    }
    static std::string field(kit::DataSet *ds, const char *name) { return s(ds->fieldByName(Q(name))->asString()); }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        if (clerk.isEmpty())
            return;
        ztest::RawConnection raw;
        for (const char *h : {"localhost", "127.0.0.1", "%"})
            raw.exec("drop user if exists '" + s(clerk) + "'@'" + h + "'");
    }
    QString clerk;
};

// A clerk whose charges default to the adjustment (2) and whose refunds to
// the bank transfer (2), both locked to their defaults: a new charge row
// names the adjustment with the cursor on its amount, a new refund row the
// transfer, accepted and due on the return's date, with the cursor on its
// type; neither type takes another, and the return is saved with them.
// 10,000 of oil and 11 % tax: 11,100; a charge of 900: 12,000 to refund.
TEST_F(ReturnSidesWalk, AClerksChargeAndRefundRowsStartAtHisDefaultsAndKeepThemWhenLocked)
{
    start();
    clerk = QStringLiteral("rsc") + QString::number(::getpid());
    const QString pw = QStringLiteral("sides 4"), yes = QStringLiteral("True");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{Q("054001"), yes}, {Q("054002"), yes}, {Q("054003"), yes}, {Q("054004"), yes},
                            {Q("054005"), yes}, {Q("054006"), yes}, {Q("054007"), yes}, {Q("054013"), yes},
                            {Q("029004"), Q("2")}, {Q("029005"), yes}, {Q("009002"), Q("2")},
                            {Q("009003"), yes}, {Q("027002"), Q("S001")}});
    ASSERT_TRUE(relogin(clerk, pw)) << said();
    tfrmsalesreturnfo *w = returnwindow();
    ASSERT_NE(w, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(oilback(w, "10000"));
    const QDate day = w->module().sqlsales->fieldByName(Q("salesdate"))->asDate();

    page(w, 3);
    ASSERT_EQ(w->ttabwidget1->currentWidget(), w->wgridexpenses);
    kit::DataSet *e = w->module().sqlexpensesdetail;
    if (e->recordCount() == 0 && !e->editing())
        firstline(w->wgridexpenses);
    QApplication::processEvents();
    ASSERT_TRUE(e->editing());
    EXPECT_EQ(field(e, "salesexpid"), "2");
    EXPECT_EQ(e->fieldByName(Q("credit"))->asFloat(), 0);
    EXPECT_EQ(w->wgridexpenses->currentIndex().column(), column(w->wgridexpenses, "credit"))
        << "the cursor not on the amount";
    // the type locked: no editor opens on it
    EXPECT_FALSE(opens(w->wgridexpenses, 0, "salesexpid")) << "a locked charge type opens";
    EXPECT_TRUE(opens(w->wgridexpenses, 0, "credit"));
    ASSERT_TRUE(typecell(w->wgridexpenses, 0, "credit", Q("900"))) << said();

    page(w, 5);
    ASSERT_EQ(w->ttabwidget1->currentWidget(), w->wgridpayments);
    EXPECT_EQ(e->recordCount(), 1) << said();
    EXPECT_EQ(w->module().totals().salesnet, 12000);
    kit::DataSet *p = w->module().sqlpaymentdetail;
    if (p->recordCount() == 0 && !p->editing())
        firstline(w->wgridpayments);
    QApplication::processEvents();
    ASSERT_TRUE(p->editing());
    EXPECT_EQ(field(p, "paymenttype"), "2");
    EXPECT_EQ(p->fieldByName(Q("accepted"))->asInteger(), 1);
    EXPECT_EQ(p->fieldByName(Q("duedate"))->asDate(), day);
    EXPECT_EQ(w->wgridpayments->currentIndex().column(), column(w->wgridpayments, "paymenttype"))
        << "the cursor not on the type";
    EXPECT_FALSE(opens(w->wgridpayments, 0, "paymenttype")) << "a locked refund type opens";
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "credit", Q("12000"))) << said();
    page(w, 1);
    EXPECT_FALSE(p->editing());
    EXPECT_EQ(s(w->wpayable->text()), "0.0");
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    EXPECT_EQ(value("select group_concat(concat(salesexpid,':',0e0+credit,':',usercreate)) from salesexpensesdetail "
                    "where salesid='" + id + "'"),
              "2:900:" + s(clerk));
    EXPECT_EQ(value("select group_concat(concat(paymenttype,':',0e0+credit,':',accepted,':',duedate)) from "
                    "salespayments where salesid='" + id + "'"),
              "2:12000:1:" + s(day.toString(Q("yyyy-MM-dd"))));
}

} // namespace
