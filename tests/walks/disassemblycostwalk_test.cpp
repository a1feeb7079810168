// What a disassembly costs and books, typed in its window by the keys:
// ten cartons taken apart from lots of 4 at 100 and 10 at 130 are worth
// (4 x 100 + 6 x 130) / 10 = 118 each, 1,180 in all; the lines are
// - soap, 20 at its own cost price of 30 (600),
// - a towel whose sub-total of 330 is typed for its 6 pieces (55 each),
// - a line of soap again, 5 at 50 (250),
// - a line without a product and one of no quantity, which write nothing;
// 600 + 330 + 250 = 1,180. A sub-total short by more than a cent is
// refused with its message, the document kept as typed. Saved, the cartons
// leave their two lots (4 and 6, each at its own value, named by their
// suppliers), the components come in as lots of the document from the
// cartons' supplier: the towel at its line's cost, the two soap lines as
// one lot at their average, which is the soap's cost price then; the cent
// the lines were over goes to the last line that came in, so the journal
// balances: the goods account of the soap and the cartons 849.99 against
// 1,180 (each side on a row of its own), the towel's 330.01.
#include "app/langtexts.h"
#include "inventory/frmproductdisassemble.h"
#include "inventory/engine/productdisassemble.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "tests/walks/programwalk.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class DisassemblyCostWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        foodproduct("CT10", "8990001000888", "Bath set carton", 100, 0, 0, "V0002");
        foodproduct("SOAP1", "8990009000033", "Bath soap", 30, 0, 0);
        foodproduct("TOWEL", "8990009000040", "Hand towel", 40, 0, 0);
        // the towel on a goods account of its own
        exec("update product set inventoryacc='13.002' where id='TOWEL'");
        exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
             "invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) values "
             "('I/PI-C00001','2026-01-02 09:00:00','HO','WH','V0001','CT10','',4,0,100,'I/PI-C00001',"
             "'2026010232400000',1,'',0,'x',''),"
             "('I/PI-C00002','2026-01-03 09:00:00','HO','WH','V0002','CT10','',10,0,130,'I/PI-C00002',"
             "'2026010332400000',1,'',0,'x','')");
    }
};

TEST_F(DisassemblyCostWalk, TheCartonsLeaveTheirLotsAtTheirValueAndTheLinesTakeTheirOwnCosts)
{
    start();
    auto *d = openmenu<tfrmproductdisassemblefo>("product|disassembly");
    ASSERT_NE(d, nullptr) << s(messages.join(u'\n'));
    activate(d);
    kit::SqlQuery *h = d->module().sqlproductdisassemble;
    kit::SqlQuery *l = d->module().sqldisassembledetail;
    barkey(d, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(d, d->wdivision, "HO");
    answer = QMessageBox::No; // nothing to fill in from
    typetab(d, d->wgroupid, "CT10");
    answer = QMessageBox::Yes;
    typetab(d, d->wgroupqty, "10");
    EXPECT_DOUBLE_EQ(h->fieldByName(Q("cogs"))->asFloat(), 118);
    EXPECT_EQ(s(d->wtotal->text()), "1,180.0");

    struct Line {
        const char *product, *qty, *cogs, *subtotal;
    } lines[] = {
        {"SOAP1", "20", nullptr, nullptr}, // its cost price
        {"TOWEL", "6", nullptr, "330.01"}, // the sub-total typed
        {"SOAP1", "5", "50", nullptr},
        {"", "3", nullptr, nullptr},      // no product
        {"TOWEL", "0", nullptr, nullptr}, // no quantity
    };
    firstline(d->wgrid);
    bool first = true;
    for (const Line &x : lines) {
        SCOPED_TRACE(x.product);
        if (!first)
            newline(d->wgrid);
        first = false;
        const int row = l->currentDisplayRow();
        if (*x.product) {
            ASSERT_TRUE(typecell(d->wgrid, row, "productid", Q(x.product)));
        }
        ASSERT_TRUE(typecell(d->wgrid, row, "qty", Q(x.qty)));
        if (x.cogs) {
            ASSERT_TRUE(typecell(d->wgrid, row, "cogs", Q(x.cogs)));
        }
        if (x.subtotal) {
            ASSERT_TRUE(typecell(d->wgrid, row, "subtotal", Q(x.subtotal)));
        }
    }
    key(d, Qt::Key_Escape);
    // the towel's cost worked from its sub-total; 0.011 over on the soap is
    // more than the sums may differ by, 0.0095 is not
    std::vector<std::string> costs;
    for (l->first(); !l->eof(); l->next())
        costs.push_back(s(l->fieldByName(Q("productid"))->asString() + u':' +
                          QString::number(l->fieldByName(Q("cogs"))->asFloat(), 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$"))) +
                          u'=' + QString::number(l->fieldByName(Q("subtotal"))->asFloat())));
    EXPECT_EQ(costs, (std::vector<std::string>{"SOAP1:30=600", "TOWEL:55.0017=330.01", "SOAP1:50=250", "TOWEL:40=0"}));

    ASSERT_TRUE(clickcell(d->wgrid, 2, 0));
    ASSERT_TRUE(typecell(d->wgrid, 2, "cogs", Q("50.01"))); // 0.06 over
    key(d, Qt::Key_Escape);
    messages.clear();
    barkey(d, Qt::Key_F3);
    EXPECT_TRUE(h->editing());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(messages.last()), s(getstr(Q("str_disassemblingnotmatch"))));
    EXPECT_TRUE((QApplication::focusWidget() && d->wgrid->isAncestorOf(QApplication::focusWidget())) ||
                QApplication::focusWidget() == d->wgrid);
    EXPECT_EQ(value("select count(*) from inventory where transid like 'I/PD%' or productid in ('SOAP1','TOWEL')"), "0");
    EXPECT_EQ(l->recordCount(), 4);
    // within a cent it saves (the towel's 0.01)
    ASSERT_TRUE(clickcell(d->wgrid, 2, 0));
    ASSERT_TRUE(typecell(d->wgrid, 2, "cogs", Q("50")));
    key(d, Qt::Key_Escape);
    messages.clear();
    barkey(d, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    const std::string id = s(h->fieldByName(Q("id"))->asString());

    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+invin,'/',0e0+invout,'@',0e0+round(invvalue,4),':',"
                    "reference,':',supplier) order by productid,invin,reference separator ' ') from inventory where "
                    "transid='" + id + "'"),
              "CT10:0/4@100:I/PI-C00001:V0001 CT10:0/6@130:I/PI-C00002:V0002 SOAP1:5/0@33.9996:" + id +
                  ":V0002 SOAP1:20/0@33.9996:" + id + ":V0002 TOWEL:6/0@55.0017:" + id + ":V0002");
    EXPECT_EQ(value("select group_concat(concat(id,':',0e0+round(costprice,4)) order by id) from product where id in "
                    "('SOAP1','TOWEL')"),
              "SOAP1:33.9996,TOWEL:55.0017");
    // each side of the shared account on a row of its own; the lines' cent
    // over went to the last line that came in, so the entry balances
    EXPECT_EQ(value("select group_concat(concat(accountid,':',0e0+round(debit,4),'/',0e0+round(credit,4)) order by "
                    "accountid,debit) from journaltrans where jtid='" + id + "'"),
              "13.001:0/1180,13.001:849.99/0,13.002:330.01/0");
    EXPECT_EQ(value("select count(distinct reftransaction) from journaltrans where jtid='" + id +
                    "' and reftransaction='" + s(getstr(Q("str_productdisassemble"))) + ": Bath set carton'"),
              "1");
}

} // namespace
