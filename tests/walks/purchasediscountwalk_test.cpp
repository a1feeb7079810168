// The purchase's own discount typed as a percent or as an amount, and what
// its printout is given. 1,000 off typed before any line stays as the
// first comes. Ten bath soaps at 5,000 (50,000, 11 % tax): 10 % off the
// whole is 5,000. Two hand soaps at 5,000 with 10 % off the
// line (1,000; their tax 990): the percent leads, 10 % of the 59,000 left
// after the line discounts is 5,900. An amount of 2,950 typed makes it 5 %;
// a percent of 0 takes the discount away, the amount typed again brings
// the 5 % back. A bath soap given free at its cost of 5,000 pays its 550 of
// tax; 10,000 paid in cash with 500 taken as discount; five points.
// Total 65,490 - 2,950 + 550 = 63,090. The saved document keeps 5 % and
// 2,950; its printout shows the discounts, 1,000 + 2,950, and its template
// is given every figure of the window: the goods', the reward goods', the
// document's discount as percent and amount, the real payment and the
// points before, on and after the document.
#include "app/langtexts.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmpurchase.h"
#include "reporting/engine/kelvoreport.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QLineEdit>
#include <QTabWidget>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class PurchaseDiscountWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        const std::string cols = "insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,"
                                 "costprice,netpurchase,salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,"
                                 "taxacc,salesacc,salesdiscacc,salesreturnacc,consignrevenueacc,consignexpenseacc) "
                                 "values ";
        const std::string accounts = ",'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')";
        exec(cols + "('SOAP1','8990009000033','Bath soap','FOOD',0,'PCS','PCS',5000,5000,9000,1,'V0001',1" +
             accounts + ",('SOAP2','8990009000040','Hand soap','FOOD',0,'PCS','PCS',5000,5000,9000,1,'V0001',1" +
             accounts);
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    QString clerk;
};

TEST_F(PurchaseDiscountWalk, ThePercentLeadsTheAmountAndThePrintoutIsGivenEveryFigureOfTheWindow)
{
    start();
    clerk = QStringLiteral("pdw") + QString::number(::getpid());
    const QString pw = QStringLiteral("discount 3");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw, {});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    openmenu<tfrmpurchasefo>("purchase|purchase");
    tfrmpurchasefo *w = nullptr;
    for (tfrmpurchasefo *f : main->findChildren<tfrmpurchasefo *>())
        if (f->objectName() == QLatin1String("frmpurchasefo"))
            w = f;
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    activate(w);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    kit::Field *percent = h->fieldByName(Q("purchasepercentdisc"));
    kit::Field *amount = h->fieldByName(Q("purchasevaluedisc"));
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    if (w->wpurchaserid->text().isEmpty())
        typetab(w, w->wpurchaserid, "E001");
    // an amount typed before any line has no percent: the lines leave it
    typetab(w, w->wvaluedisc2, "1000");
    EXPECT_EQ(percent->asFloat(), 0);
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("SOAP1")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q("10")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q("5000")));
    key(w, Qt::Key_Escape);
    key(w, Qt::Key_Up); // the line posted as the cursor leaves it
    EXPECT_EQ(amount->asFloat(), 1000);

    typetab(w, w->wpercentdisc2, "10");
    EXPECT_EQ(amount->asFloat(), 5000);
    EXPECT_EQ(s(w->wvaluedisc2->text()), "5,000.0");

    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("SOAP2")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q("2")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q("5000")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "percentdisc", Q("10")));
    key(w, Qt::Key_Escape);
    key(w, Qt::Key_Up); // the line posted as the cursor leaves it
    EXPECT_EQ(l->state(), kit::DataSetState::Browse);
    EXPECT_EQ(amount->asFloat(), 5900) << "10 % of 60,000 less the line's 1,000";

    typetab(w, w->wvaluedisc2, "2950");
    EXPECT_DOUBLE_EQ(percent->asFloat(), 5);
    typetab(w, w->wpercentdisc2, "0");
    EXPECT_EQ(amount->asFloat(), 0);
    typetab(w, w->wvaluedisc2, "2950");
    EXPECT_DOUBLE_EQ(percent->asFloat(), 5);

    // the reward page: a bath soap given, five points
    activate(w);
    key(w, Qt::Key_2, Qt::ControlModifier);
    kit::DataSet *r = w->module().sqlRewardDetail;
    if (r->recordCount() == 0)
        firstline(w->wgridreward);
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "productid", Q("SOAP1")));
    key(w, Qt::Key_Escape);
    type(w->wpurchasepoint, Q("5"));
    key(w, Qt::Key_Return);
    // the payment page: 10,000 in cash, 500 of it discount
    activate(w);
    key(w, Qt::Key_6, Qt::ControlModifier);
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    if (pay->recordCount() == 0)
        firstline(w->wgridpayments);
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "paymenttype", Q("1")));
    ASSERT_TRUE(typecell(w->wgridpayments, pay->currentDisplayRow(), "debit", Q("10000")));
    ASSERT_TRUE(typecell(w->wgridpayments, pay->currentDisplayRow(), "discountvalue", Q("500")));
    key(w, Qt::Key_Escape);

    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(w->wpurchasenet->text()), "63,090.0");
    const std::string id = s(h->fieldByName(Q("purchaseid"))->asString());
    EXPECT_EQ(value("select concat(0e0+purchasepercentdisc,'|',0e0+purchasevaluedisc) from purchase where "
                    "purchaseid='" + id + "'"),
              "5|2950");

    const QString text = printtopdf(Q("walk-purchase-discount"), [&] { barkey(w, Qt::Key_F6); });
    EXPECT_TRUE(text.contains(QStringLiteral("3,950"))) << s(text); // 1,000 + 2,950
    kelvo::TKelvo *report = w->report();
    ASSERT_NE(report, nullptr);
    const std::pair<const char *, double> figures[] = {
        {"ProductCount", 12},         {"ProductBrutto", 60000},
        {"ProductDiscount", 1000},    {"ProductTax", 6490},
        {"ProductNetto", 65490},      {"RewardCount", 1},
        {"RewardBrutto", 5000},       {"RewardTax", 550},
        {"RewardNetto", 5550},        {"TransactionDiscountPercent", 5},
        {"TransactionDiscountValue", 2950}, {"TransactionNetto", 63090},
        {"ExpenseTotal", 0},          {"Payment", 10000},
        {"RealPayment", 9500},        {"PointBefore", 0},
        {"CurrentPoint", 5},          {"PointAfter", 5},
    };
    for (const auto &[name, figure] : figures) {
        const rules::EvalValue v = report->evaluator()->evaluateexpression(QStringLiteral("v.") + Q(name));
        EXPECT_NEAR(v.toDouble(), figure, 1e-6) << name;
    }
}

} // namespace
