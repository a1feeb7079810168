// The sale's nets kept per supplier, factory and brand while a cashier
// rings it up, through the program: a cashier made by the users window,
// logged in as himself, the till from the sales menu, every change of a
// line made by the till's own keys. The sums are what a discount rule of
// the customer reads: a tenth of what the sale holds of the kettle's
// supplier comes off the sale.
// - a line rung up adds its net to its product's rows; a line's quantity
//   changed ("*", the code, the quantity) counts its new net once;
// - a line taken out ("-", the code) leaves its rows at once (they drop to
//   0), so the rule no longer counts goods the sale has lost;
// - the saved sale put into edit (F2) builds them again from its lines;
//   a new sale starts with none.
#include "kit/widgets/dbgrid.h"
#include "tests/walks/tillwalk.h"

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class TillSummaryWalk : public ztest::TillWalk {
protected:
    void SetUp() override
    {
        TillWalk::SetUp();
        clerk = QStringLiteral("tsm") + QString::number(::getpid());
        tilloptions(headoffice());
        // the kettle from one supplier, factory and brand, the shampoo from
        // others; the cash customer's sale rule: a tenth of the kettle
        // supplier's goods off the sale
        exec("set foreign_key_checks=0");
        exec("update product set supplier='SUPK',factory='FACK',brand='BRK' where id='P40'");
        exec("update product set supplier='SUPS',factory='FACS',brand='BRS' where id='P2'");
        exec("delete from salesdiscrules");
        exec("insert into salesdiscrules (id,description,category,kind,formula) values (31,'kettles',1,2,"
             "'FieldWithKey(''dsSupplierSummary.SupplierID'',''SUPK'',''dsSupplierSummary.SalesTotal'')/10')");
        exec("update customer set salesdiscrules='31' where id='C0001'");
        exec("set foreign_key_checks=1");
    }
    // The rows of the three sums as "key:total" in key order, the three
    // joined by " / ".
    static std::string sums()
    {
        QStringList out;
        const std::pair<kit::DataSet *, const char *> lists[] = {{frmoptionsfo->sqlsuppliersummary, "SupplierID"},
                                                                 {frmoptionsfo->sqlFactorySummary, "FactoryID"},
                                                                 {frmoptionsfo->sqlBrandSummary, "BrandID"}};
        for (const auto &[d, key] : lists) {
            QStringList rows;
            if (d && d->active())
                for (int r = 0; r < d->displayRowCount(); ++r)
                    rows << d->displayValue(r, d->fieldByName(Q(key))->index()).toString() + u':' +
                                QString::number(d->displayValue(r, d->fieldByName(Q("SalesTotal"))->index()).toDouble());
            rows.sort();
            out << rows.join(u' ');
        }
        return s(out.join(QStringLiteral(" / ")));
    }
    std::string said() { return s(messages.join(u'\n')); }
    QString clerk;
    const QString clerkpw = QStringLiteral("till 62");
};

TEST_F(TillSummaryWalk, TheSumsFollowEachLineTheirRuleReadsThemAndASavedSaleBuildsThemAgain)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    saveclerk(clerk, clerkpw, {{Q("053007"), Q("True")}});
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << said();
    const tsalestotals &t = pos->module().totals();
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << said();
    EXPECT_EQ(sums(), " /  / ");
    activate(pos);
    pos->wid->setFocus();

    ztest::scan(*pos, "P2");
    EXPECT_EQ(sums(), "SUPS:2500 / FACS:2500 / BRS:2500");
    EXPECT_DOUBLE_EQ(t.valuedisc2, 0) << "no kettle yet";
    ztest::scan(*pos, "P40");
    EXPECT_EQ(sums(), "SUPK:40000 SUPS:2500 / FACK:40000 FACS:2500 / BRK:40000 BRS:2500");
    EXPECT_DOUBLE_EQ(t.valuedisc2, 4000) << said();

    // the kettle's line made two: 80,000 once, not 40,000 + 80,000
    ztest::scan(*pos, "*");
    ztest::scan(*pos, "P40");
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1) << said();
    pos->wqty1->selectAll();
    ztest::scan(*pos, "2");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1", "P40:2"})) << said();
    EXPECT_EQ(sums(), "SUPK:80000 SUPS:2500 / FACK:80000 FACS:2500 / BRK:80000 BRS:2500");
    EXPECT_DOUBLE_EQ(t.valuedisc2, 8000) << said();

    // the kettles taken out: their rows drop to nothing at once, so the
    // shampoo's line made two leaves the sale without
    // the kettles' discount
    activate(pos);
    pos->wid->setFocus();
    messages.clear();
    ztest::scan(*pos, "-");
    ztest::scan(*pos, "P40");
    EXPECT_EQ(messages.size(), 1) << "the deletion confirmed: " << said();
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1"})) << said();
    EXPECT_EQ(sums(), "SUPK:0 SUPS:2500 / FACK:0 FACS:2500 / BRK:0 BRS:2500");
    ztest::scan(*pos, "P2"); // the shampoo's quantity changed, to 2
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1) << said();
    pos->wqty1->selectAll();
    ztest::scan(*pos, "2");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:2"})) << said();
    EXPECT_EQ(sums(), "SUPK:0 SUPS:5000 / FACK:0 FACS:5000 / BRK:0 BRS:5000");
    EXPECT_DOUBLE_EQ(t.valuedisc2, 0) << said();

    // paid and saved; put into edit, the sums are built again from the
    // saved lines: the shampoos' alone
    EXPECT_DOUBLE_EQ(t.salesnet, 5000) << said();
    tender(pos, "5000");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << said();
    const std::string id = s(pos->wtransid->text());
    EXPECT_EQ(value("select concat_ws('|',0e0+salesvaluedisc,(select 0e0+sum(netamount) from salesdetail d where "
                    "d.salesid=sales.salesid)) from sales where salesid='" + id + "'"),
              "0|5000");
    poskey(pos, Qt::Key_F2);
    ASSERT_EQ(pos->state(), tposstate::editing) << said();
    EXPECT_EQ(sums(), "SUPS:5000 / FACS:5000 / BRS:5000");
    poskey(pos, Qt::Key_F4);
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << said();
    EXPECT_EQ(sums(), " /  / ");
}

} // namespace
