// The rounding-price dialog of a sales line (Ctrl+F8) as a clerk uses it,
// who may not sell below the price list ("053024" off) nor, on an
// invoice, below cost ("053022" off): two bags of rice
// for the hotel at the list's 72,000 (11 % tax on top: 159,840).
// - Cancel leaves the line as it was;
// - a discount's target above what the line comes to undiscounted is cut
//   to it when the kind is switched, and nothing is given;
// - a target that would take the price below the list's changes nothing,
//   and a clerk without the right to sell below cost is told so; one who
//   has it is told nothing;
// - a target above it reprices the line to net just that;
// - a line without a quantity opens no dialog.
#include "app/langtexts.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "sales/frmroundingprice.h"
#include "sales/frmsalestrans.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class RoundingWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    void login(bool belowcost)
    {
        clerk = QStringLiteral("rdw") + QString::number(::getpid());
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, QStringLiteral("round 5"),
                               {{Q("053024"), Q("False")}, {Q("053022"), belowcost ? Q("True") : Q("False")}});
        ASSERT_TRUE(relogin(clerk, QStringLiteral("round 5"))) << s(messages.join(u'\n'));
    }
    // A new invoice for the hotel with two bags of rice.
    tfrmsalestransfo *rice()
    {
        auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalestransfo"));
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (!w)
            return nullptr;
        barkey(w, Qt::Key_F1);
        typetab(w, w->wcustomerid, "C0003");
        firstline(w->wgrid);
        EXPECT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0001")));
        EXPECT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("2")));
        return w;
    }
    struct tdialog {
        bool shown = false;
        double target = 0, price = 0, disc = 0; // as the dialog showed them before OK or Cancel
    };
    // Ctrl+F8 on the line: the kind picked by its keys (Down: a discount),
    // the target typed (before the kind is picked when `kindlast`), then
    // OK or Escape.
    tdialog round(tfrmsalestransfo *w, bool discount, const char *target, bool ok, bool kindlast = false)
    {
        tdialog seen;
        onmodal([&](QWidget &modal) {
            auto *d = qobject_cast<tfrmroundingpricefo *>(&modal);
            if (!d)
                return false;
            seen.shown = true;
            activate(d);
            auto kind = [&] {
                d->wtype->setFocus();
                QTest::keyClick(d->wtype, discount ? Qt::Key_Down : Qt::Key_Up);
            };
            if (!kindlast)
                kind();
            if (target) {
                d->wsubtotal->setFocus();
                d->wsubtotal->selectAll();
                QTest::keyClicks(d->wsubtotal, Q(target));
                QTest::keyClick(d->wsubtotal, Qt::Key_Tab);
            }
            if (kindlast)
                kind();
            seen.target = d->wsubtotal->value();
            seen.price = d->wprice->value();
            seen.disc = d->wdisc->value();
            if (ok)
                QTest::mouseClick(d->btnok, Qt::LeftButton);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            return true;
        });
        activate(w->wgrid);
        QTest::keyClick(w->wgrid, Qt::Key_F8, Qt::ControlModifier);
        QApplication::processEvents();
        return seen;
    }
    std::string lineshown(tfrmsalestransfo *w)
    {
        kit::DataSet *l = w->module().sqlsalesdetail;
        return s(QString::number(l->fieldByName(Q("price"))->asFloat(), 'f', 2) + u'/' +
                 QString::number(l->fieldByName(Q("valuedisc"))->asFloat(), 'f', 2) + u'/' +
                 QString::number(l->fieldByName(Q("netamount"))->asFloat(), 'f', 2));
    }
    QString clerk;
};

TEST_F(RoundingWalk, ATargetBelowTheListChangesNothingAndAboveItNetsWhatIsTyped)
{
    start();
    login(false);
    tfrmsalestransfo *w = rice();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(lineshown(w), "72000.00/0.00/159840.00");

    // Cancel: as it was
    tdialog c = round(w, false, "150000", false);
    ASSERT_TRUE(c.shown) << "no rounding dialog";
    EXPECT_EQ(lineshown(w), "72000.00/0.00/159840.00");

    // a target above the undiscounted line, then a discount chosen: cut
    // to the line; typed in the discount's kind, the box takes no more
    tdialog cut = round(w, true, "170000", false, true);
    EXPECT_NEAR(cut.target, 159840, 0.005);
    EXPECT_NEAR(cut.disc, 0, 1e-9);
    EXPECT_NEAR(cut.price, 72000, 1e-9);
    tdialog typed = round(w, true, "170000", false);
    EXPECT_LE(typed.target, 159840 + 0.005);

    // 150,000 by the price: 150,000 / 1.11 / 2 = 67,567.57, below the
    // list's 72,000: nothing changes, and he is told
    messages.clear();
    round(w, false, "150000", true);
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_belowcostprice"))));
    EXPECT_EQ(lineshown(w), "72000.00/0.00/159840.00");
    // 170,000: 76,576.58 a bag, the line nets it
    messages.clear();
    round(w, false, "170000", true);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(lineshown(w), "76576.58/0.00/170000.00");

    // a line with no quantity: no dialog
    newline(w->wgrid);
    const int row = w->module().sqlsalesdetail->currentDisplayRow();
    ASSERT_TRUE(typecell(w->wgrid, row, "productid", Q("P0002")));
    ASSERT_TRUE(typecell(w->wgrid, row, "salesqty", Q("0")));
    tdialog none = round(w, false, "1000", true);
    EXPECT_FALSE(none.shown);
    answer = QMessageBox::Yes;
}

TEST_F(RoundingWalk, AClerkWhoMaySellBelowCostIsToldNothing)
{
    start();
    login(true);
    tfrmsalestransfo *w = rice();
    ASSERT_NE(w, nullptr);
    messages.clear();
    tdialog d = round(w, false, "150000", true);
    ASSERT_TRUE(d.shown) << "no rounding dialog";
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(lineshown(w), "72000.00/0.00/159840.00");
    answer = QMessageBox::Yes;
}

} // namespace
