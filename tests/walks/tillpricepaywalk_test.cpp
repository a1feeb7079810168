// How the till prices a line and takes the money, walked by a cashier made
// as the users window saves one and logged in with its own account: each
// line priced at the customer's level, by the product's quantity breaks in
// its default unit, from the store's own price row, then by the rules both
// the product and the customer name, added up or replacing each other as
// the division says; the customer's whole-sale and payment rules; the
// amount tendered, the payment dialog's rows (capped at the sale, the rest
// by F11, a type's charge, a discount percent) and the change; what the
// journal books for each kind of payment. Every amount below is worked out
// by hand from the prices and rules the fixture gives.
#include "tests/walks/tillwalk.h"

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class TillPricePayWalk : public ztest::TillWalk {
protected:
    void SetUp() override
    {
        TillWalk::SetUp();
        clerk = QStringLiteral("tpp") + QString::number(::getpid());
        tilloptions(headoffice() + "[frmoptionsposfo.wgridreadonly]\nvalue=1\n");
        ztest::RawConnection raw(db.toStdString());
        raw.exec("set foreign_key_checks=0");
        // K1 at 1,000, 900 from level 3 (levels 2, 4 and 5 empty), 950 from
        // 10 pieces and 800 from 24; K2 at 1,000 with 2% off, but 1,200 with
        // 5% off in the head office's store, and naming rule 21 (a price of 1)
        // that no customer here names. R-products at 10,000 name rules.
        raw.exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,salesprice2,"
                 "salesprice3,salesprice4,salesprice5,salesdiscqty1,salesdiscprice1,salesdiscqty2,salesdiscprice2,"
                 "costprice,netpurchase,taxtype,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,salesdisc,"
                 "salesdiscrules) values "
                 "('K1','Cord','PCS','PCS',1,0,1000,0,900,0,0,10,950,24,800,50,50,0,'13.001','51.001','41.001',"
                 "'41.003','21.002','',''),"
                 "('K2','Lid','PCS','PCS',1,0,1000,0,0,0,0,0,0,0,0,50,50,0,'13.001','51.001','41.001','41.003',"
                 "'21.002','2','21'),"
                 "('RA','Pan A','PCS','PCS',1,0,10000,0,0,0,0,0,0,0,0,400,50,0,'13.001','51.001','41.001','41.003',"
                 "'21.002','3','1;2'),"
                 "('RB','Pan B','PCS','PCS',1,0,10000,0,0,0,0,0,0,0,0,400,50,0,'13.001','51.001','41.001','41.003',"
                 "'21.002','','3;4'),"
                 "('RC','Pan C','PCS','PCS',1,0,10000,0,0,0,0,0,0,0,0,400,50,0,'13.001','51.001','41.001','41.003',"
                 "'21.002','','5;6'),"
                 "('RD','Pan D','PCS','PCS',1,0,10000,0,0,0,0,0,0,0,0,400,50,0,'13.001','51.001','41.001','41.003',"
                 "'21.002','','7;7;3'),"
                 "('RE','Pan E','PCS','PCS',1,0,10000,0,0,0,0,0,0,0,0,400,50,0,'13.001','51.001','41.001','41.003',"
                 "'21.002','',' 11 ; ;99;1'),"
                 "('RF','Pan F','PCS','PCS',1,0,10000,0,0,0,0,0,0,0,0,400,50,0,'13.001','51.001','41.001','41.003',"
                 "'21.002','','12;13')");
        // L1 and M1 as K1, to be rung beside it
        raw.exec("create temporary table k select * from product where id='K1'");
        for (const char *p : {"L1", "M1"}) {
            raw.exec(std::string("update k set id='") + p + "'");
            raw.exec("insert into product select * from k");
        }
        raw.exec("insert into productmanagement (id,divisionid,departementid,productid,salesprice1,salesdisc,"
                 "costprice,netpurchase) values ('HOWHK2','HO','WH','K2',1200,'5',50,50)");
        for (const char *p : {"K1", "L1", "M1", "K2", "RA", "RB", "RC", "RD", "RE", "RF"})
            raw.exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                                 "snproduct,invin,invout,invvalue,reference,datereference,transtype) values "
                                 "('PUR8',now()-interval 2 day,'HO','WH','','") +
                     p + "','',100,0,50,'PUR8','2026010100000008',1)");
        raw.exec("insert into salesdiscrules (id,description,category,kind,formula) values "
                 "(1,'ten',0,1,'10'),(2,'five',0,1,'5'),(3,'500 off',0,2,'500'),(4,'250 off',0,2,'250'),"
                 "(5,'1000 less',0,0,'ProductSalesPrice-1000'),(6,'half',0,0,'ProductSalesPrice/2'),"
                 "(7,'none',0,1,'0'),(11,'eleven',0,2,'7'),(12,'cost',0,0,'ProductCostPrice*3'),"
                 "(13,'per piece',0,2,'ProductQuantity'),(21,'one',0,0,'1'),"
                 "(31,'sale 5',1,1,'5'),(32,'sale 1000',1,2,'1000'),(33,'sale 1000 more',1,2,'1000'),"
                 "(34,'sale price',1,0,'77')");
        raw.exec("insert into paymentdiscrules (id,description,kind,formula) values "
                 "(41,'hundred',1,'100'),(42,'by type',0,'SalesPaymentID')");
        // customers made from the cash customer: their level and rule lists
        raw.exec("create temporary table c select * from customer where id='C0001'");
        const char *customers[][5] = {
            {"CL1", "1", "", "", "Level one"},
            {"CL2", "2", "", "", "Level two"},
            {"CL5", "5", "", "", "Level five"},
            {"CR", "1", "1;2;3;4;5;6;7;12;13", "", "Rules"},
            {"CW", "1", "11", "", "Eleven"},
            {"CS", "1", "31;32;33;34", "41;41;42", "Whole sale"},
            {"CN", "1", "1", "", "No sale rules"},
            {"CA", "1", "32;33", "", "Sale amounts"},
        };
        for (const auto &c : customers) {
            raw.exec(std::string("update c set id='") + c[0] + "',name='" + c[4] + "',pricelevel=" + c[1] +
                     ",salesdiscrules='" + c[2] + "',paymentdiscrules='" + c[3] + "'");
            raw.exec("insert into customer select * from c");
        }
        raw.exec("update paymenttype set defexpense=2 where id=6");
        raw.exec("insert into paymenttype (id,name,kind,paymentacc,cashdiscacc,expenseacc,defexpense) values "
                 "(8,'Voucher',0,'11.001','41.002','52.004',1)");
        raw.exec("set foreign_key_checks=1");
    }

    // The program started, the clerk made (the cash customer, the store
    // WH, cash (1) as the payment type, `more`) and logged in; the till.
    tfrmsalesposfo *open(const QHash<QString, QString> &more = {})
    {
        start();
        if (HasFatalFailure())
            return nullptr;
        QHash<QString, QString> rights{{Q("004002"), Q("WH")}, {Q("009002"), Q("1")}};
        for (auto it = more.begin(); it != more.end(); ++it)
            rights.insert(it.key(), it.value());
        saveclerk(clerk, clerkpw, rights);
        if (HasFatalFailure())
            return nullptr;
        return till();
    }
    // F1, and the customer typed after "/" in the code box.
    std::string newsale(tfrmsalesposfo *pos, const char *customer)
    {
        poskey(pos, Qt::Key_F1);
        EXPECT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        if (customer) {
            ztest::scan(*pos, "/");
            ztest::scan(*pos, customer);
        }
        EXPECT_EQ(header(pos, "customerid"), customer ? customer : "C0001");
        activate(pos);
        pos->wid->setFocus();
        return s(pos->wtransid->text());
    }
    struct line {
        const char *product, *qty, *unit;
    };
    // A line scanned; its quantity typed after "*" and its code, as the
    // till asks for it; its unit typed into its cell.
    void ring(tfrmsalesposfo *pos, const line &l)
    {
        activate(pos);
        pos->wid->setFocus();
        ztest::scan(*pos, l.product);
        if (std::string(l.qty) != "1") {
            ztest::scan(*pos, "*");
            ztest::scan(*pos, l.product);
            EXPECT_EQ(QApplication::focusWidget(), pos->wqty1) << l.product;
            pos->wqty1->selectAll();
            ztest::scan(*pos, l.qty);
        }
        if (l.unit) {
            kit::DataSet *d = pos->module().sqlsalesdetail;
            int row = -1;
            for (int r = 0; r < d->displayRowCount(); ++r)
                if (!d->isInsertRow(r) &&
                    d->displayValue(r, d->fieldByName(Q("productid"))->index()).toString() == Q(l.product))
                    row = r;
            // "*" and the code take the till up to the line, then its cell
            ztest::scan(*pos, "*");
            ztest::scan(*pos, l.product);
            EXPECT_EQ(d->currentDisplayRow(), row) << l.product;
            EXPECT_TRUE(typecell(pos->wgrid, row, "unit", Q(l.unit))) << l.product;
            // back in the code box, the code left there taken away
            QTest::mouseClick(pos->wid, Qt::LeftButton);
            QTest::keyClick(pos->wid, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(pos->wid, Qt::Key_Backspace);
            QApplication::processEvents();
        }
        activate(pos);
        pos->wid->setFocus();
    }
    // All that is due paid in cash, and F3.
    void payandsave(tfrmsalesposfo *pos, const char *tendered = "99999999")
    {
        tender(pos, tendered);
        messages.clear();
        poskey(pos, Qt::Key_F3);
        ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    }
    // The saved lines as "product unit qty x price less text|amount".
    std::string lines(const std::string &id)
    {
        return value("select group_concat(concat(productid,' ',unit,' ',0e0+salesqty,' x ',0e0+price,' less ',"
                     "percentdisc,'|',0e0+round(valuedisc,4)) order by transid separator ', ') from salesdetail "
                     "where salesid='" + id + "'");
    }
    // The lines and the second discount of a sale ringed up with
    // acumsalesdisc `accumulate`, and what each line comes to.
    void rulesale(bool accumulate, const std::string &wanted)
    {
        exec(std::string("update division set acumsalesdisc=") + (accumulate ? "1" : "0") + " where id='HO'");
        tfrmsalesposfo *pos = open();
        ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
        const std::string id = newsale(pos, "CR");
        for (const line &l : {line{"RA", "1", nullptr}, line{"RB", "2", nullptr}, line{"RC", "1", nullptr},
                              line{"RD", "1", nullptr}, line{"RE", "1", nullptr}, line{"RF", "2", "BOX"}})
            ring(pos, l);
        payandsave(pos);
        EXPECT_EQ(lines(id), wanted);
    }

    QString clerk;
    const QString clerkpw = QStringLiteral("till 142");
};

// The level's own price, falling to the next lower level that has one;
// level 1, and a level with no price of its own down to 2, by the quantity
// breaks in the default unit (2 boxes of 12 are 24 pieces, each box 12 x
// 800); the store's row in place of the product's, with its discount text
// (5% of 2 x 1,200 = 120), for a customer who names no rule though the
// product does.
TEST_F(TillPricePayWalk, ALineTakesTheLevelPriceTheBreakOfItsPiecesAndTheStoresOwnPrice)
{
    tfrmsalesposfo *pos = open();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    struct sale {
        const char *customer;
        std::vector<line> lines;
        const char *saved;
    };
    const sale sales[] = {
        {"CL1",
         {{"K1", "1", nullptr}, {"M1", "2", "BOX"}, {"L1", "10", nullptr}, {"K2", "2", nullptr}},
         "K1 PCS 1 x 1000 less |0, M1 BOX 2 x 9600 less |0, L1 PCS 10 x 950 less |0, K2 PCS 2 x 1200 less 5|120"},
        {"CL5", {{"K1", "1", nullptr}, {"L1", "24", nullptr}}, "K1 PCS 1 x 900 less |0, L1 PCS 24 x 900 less |0"},
        {"CL2", {{"K1", "1", nullptr}, {"L1", "10", nullptr}}, "K1 PCS 1 x 1000 less |0, L1 PCS 10 x 950 less |0"},
    };
    for (const sale &c : sales) {
        SCOPED_TRACE(c.customer);
        const std::string id = newsale(pos, c.customer);
        for (const line &l : c.lines)
            ring(pos, l);
        payandsave(pos);
        EXPECT_EQ(lines(id), c.saved);
    }
}

// The rules of the lines as the division adds them up: RA's 10% then 5%
// (10,000 less 10% less 5% of 9,000: 1,450 off); RB's 500 and 250 a piece
// (2 pieces: 1,500); RC's price less 1,000, halved from the new price
// (4,500); RD's rules of no percent give a text of 0 and 500; RE names
// 11 (not the customer's), 99 (no such rule) and, among blanks, 1; RF is
// priced at three times its cost of 400 and takes 1 for each of its 24
// pieces a piece (24 x 24 = 576), each box 12 x 1,200.
TEST_F(TillPricePayWalk, LineRulesAddUpWhereTheDivisionAccumulates)
{
    rulesale(true, "RA PCS 1 x 10000 less 10+5|1450, RB PCS 2 x 10000 less |1500, RC PCS 1 x 4500 less |0, "
                   "RD PCS 1 x 10000 less 0|500, RE PCS 1 x 10000 less 10|1000, RF BOX 2 x 14400 less |576");
}

// The same sale where the division does not add them up: the last rule of
// each kind wins (5%: 500; 250 a piece: 500; half of 10,000: 5,000).
TEST_F(TillPricePayWalk, LineRulesReplaceEachOtherWhereTheDivisionDoesNotAccumulate)
{
    rulesale(false, "RA PCS 1 x 10000 less 5|500, RB PCS 2 x 10000 less |500, RC PCS 1 x 5000 less |0, "
                    "RD PCS 1 x 10000 less 0|500, RE PCS 1 x 10000 less 10|1000, RF BOX 2 x 14400 less |576");
}

// A customer whose list names 11 alone takes neither rule 1 nor 2 of RA:
// the level price and RA's own 3% (300).
TEST_F(TillPricePayWalk, ARuleIsTakenOnlyWhereTheCustomersListNamesItsWholeId)
{
    tfrmsalesposfo *pos = open();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string id = newsale(pos, "CW");
    ring(pos, {"RA", "1", nullptr});
    payandsave(pos);
    EXPECT_EQ(lines(id), "RA PCS 1 x 10000 less 3|300");
}

// The whole-sale rules of CS: 5% and two amounts of 1,000 (its price rule
// passed over). The percent is a share of the lines' 9,500 (475), the
// amounts come on top: 2,475 off, 7,025 due. Its payment rules, 100 twice
// and a percent of the payment type's id (cash, 1: 1%): 1% of
// the 7,025 paid is 70.25, with the 200: 270.25 of discount, which the
// change of 10,000 tendered gives back: 10,000 - 7,025 + 270.25. The
// journal: cash 7,025 less the discount, the discount on the type's
// account.
TEST_F(TillPricePayWalk, TheCustomersWholeSaleAndPaymentRulesDiscountTheSaleAndItsPayment)
{
    tfrmsalesposfo *pos = open();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    std::string id = newsale(pos, "CS");
    ring(pos, {"K1", "10", nullptr});
    const tsalestotals &t = pos->module().totals();
    EXPECT_DOUBLE_EQ(t.percentdisc2, 5);
    EXPECT_DOUBLE_EQ(t.valuedisc2, 475 + 2000);
    EXPECT_DOUBLE_EQ(t.salesnet, 7025);
    tender(pos, "10000");
    EXPECT_EQ(s(pos->wsurplus->text()), "3,245.3");
    payandsave(pos, "10000");
    EXPECT_EQ(value("select concat_ws('|',0e0+salespercentdisc,0e0+salesvaluedisc) from sales where salesid='" + id +
                    "'"),
              "5|2475");
    EXPECT_EQ(value("select concat_ws('|',paymenttype,0e0+debit,0e0+discountpercent,0e0+discountvalue) from "
                    "salespayments where salesid='" + id + "'"),
              "1|7025|1|270.25");
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "11.001"), 7025 - 270.25);
    EXPECT_DOUBLE_EQ(net(id, "41.002"), 270.25 + 2475);

    // CA's whole-sale rules give amounts only: no percent, 2,000 off
    id = newsale(pos, "CA");
    ring(pos, {"K1", "1", nullptr});
    payandsave(pos);
    EXPECT_EQ(value("select concat_ws('|',0e0+salespercentdisc,0e0+salesvaluedisc) from sales where salesid='" + id +
                    "'"),
              "0|2000");

    // CN names no rule of the whole sale: the 10% the cashier typed stays
    // through the next line: 10% of the lines' 1,000 + 9,500
    id = newsale(pos, "CN");
    ring(pos, {"K1", "1", nullptr});
    QLineEdit *percent = pos->wpercentdisc2;
    activate(pos);
    QTest::mouseClick(percent, Qt::LeftButton);
    QTest::keyClick(percent, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(percent, Q("10"));
    QTest::keyClick(percent, Qt::Key_Return);
    QApplication::processEvents();
    ring(pos, {"L1", "10", nullptr});
    EXPECT_DOUBLE_EQ(t.percentdisc2, 10);
    EXPECT_DOUBLE_EQ(t.valuedisc2, 1050);
    payandsave(pos);
    EXPECT_EQ(value("select concat_ws('|',0e0+salespercentdisc,0e0+salesvaluedisc) from sales where salesid='" + id +
                    "'"),
              "10|1050");
}

// The discount cells of a line of 2 at 1,000: a text of 10% and 100 off
// (1,000 less 10% is 900, less 100 is 800) comes to 2 x 200 = 400; an
// amount of 250 typed is 250 / 2 / 1,000 = 12.5% as its text; letters as
// a text are refused with a message, and both cells keep what they had.
TEST_F(TillPricePayWalk, ADiscountTextGivesItsAmountAndAnAmountGivesItsPercent)
{
    tfrmsalesposfo *pos = open();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string id = newsale(pos, nullptr);
    ring(pos, {"K1", "2", nullptr});
    kit::DataSet *d = pos->module().sqlsalesdetail;
    auto cells = [d] {
        return s(d->fieldByName(Q("percentdisc"))->asString()) + "|" +
               QString::number(d->fieldByName(Q("valuedisc"))->asFloat()).toStdString();
    };
    struct typed {
        const char *field, *text;
        bool said;
        const char *after;
    };
    for (const typed &c : {typed{"percentdisc", "10+$100", false, "10+$100|400"},
                           typed{"valuedisc", "250", false, "12.5|250"},
                           typed{"percentdisc", "abc", true, "12.5|250"}}) {
        SCOPED_TRACE(c.text);
        ztest::scan(*pos, "*");
        ztest::scan(*pos, "K1");
        messages.clear();
        EXPECT_TRUE(typecell(pos->wgrid, d->currentDisplayRow(), c.field, Q(c.text)));
        EXPECT_EQ(!messages.isEmpty(), c.said) << s(messages.join(u'|'));
        EXPECT_EQ(cells(), c.after);
        QTest::mouseClick(pos->wid, Qt::LeftButton);
        QApplication::processEvents();
    }
    activate(pos);
    pos->wid->setFocus();
    payandsave(pos);
    EXPECT_EQ(lines(id), "K1 PCS 2 x 1000 less 12.5|250");
}

// The amount tendered on a sale of 42,500 (kettle and shampoo) with no row
// yet makes one cash row of what is due, never more (nothing tendered, no
// row); typed again, that one
// row takes the new amount. The change is what is over, or what is still
// owed as a minus, which the general data (F9) shows as the receivable.
// Saved: the row is the sale's own (kind 0), received, due on the sale's
// date, at its moment to the second, in its currency and rates, made and
// (typed again) changed by the clerk; cash takes it all.
TEST_F(TillPricePayWalk, TheAmountTenderedMakesOrChangesTheOneCashRowAndTheChangeIsWhatIsOver)
{
    tfrmsalesposfo *pos = open();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string id = newsale(pos, nullptr);
    for (const char *code : {"P40", "P2"})
        ztest::scan(*pos, code);
    // nothing tendered makes no row: not a word, and no change shown
    messages.clear();
    tender(pos, "0");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(pos->module().sqlpaymentdetail->recordCount(), 0);
    EXPECT_EQ(s(pos->wsurplus->text()), "");
    struct tendered {
        const char *typed;
        double row;
        const char *change, *owed;
    };
    for (const tendered &c : {tendered{"50000", 42500, "7,500.0", "0.0"}, tendered{"30000", 30000, "-12,500.0",
                                                                               "12,500.0"},
                              tendered{"45000", 42500, "2,500.0", "0.0"}}) {
        SCOPED_TRACE(c.typed);
        tender(pos, c.typed);
        kit::DataSet *pay = pos->module().sqlpaymentdetail;
        EXPECT_EQ(pay->recordCount(), 1);
        EXPECT_DOUBLE_EQ(pay->fieldByName(Q("debit"))->asFloat(), c.row);
        EXPECT_EQ(s(pos->wsurplus->text()), c.change);
        std::string owed;
        EXPECT_TRUE(ingeneraldata(pos, [&](tfrmothersposfo *d) {
            owed = s(d->wreceivables->text());
            QTest::keyClick(d, Qt::Key_Escape);
            QApplication::processEvents();
        }));
        EXPECT_EQ(owed, c.owed);
    }
    tender(pos, "45000");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat_ws('|',p.paymenttype,0e0+p.debit,p.kind,p.accepted,p.duedate=s.salesdate,"
                    "p.transdate=timestamp(s.salesdate,s.salestime),p.currtrans=s.currtrans,p.currtrans<>'',"
                    "p.ratedefault=s.ratedefault,p.rateused=s.rateused,p.usercreate,p.useredit,p.salesidref) "
                    "from salespayments p join sales s on s.salesid=p.salesid where p.salesid='" + id + "'"),
              "1|42500|0|1|1|1|1|1|1|1|" + s(clerk) + "|" + s(clerk) + "|" + id);
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "11.001"), 42500);
    EXPECT_DOUBLE_EQ(net(id, "41.001"), -42500);
}

// Without a payment type of his own the cashier's amount makes no row: he
// is told, and the change stays as it was.
TEST_F(TillPricePayWalk, WithoutADefaultPaymentTypeTheAmountTenderedMakesNoRow)
{
    tfrmsalesposfo *pos = open({{Q("009002"), QString()}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    newsale(pos, nullptr);
    ztest::scan(*pos, "P40");
    const QString before = pos->wsurplus->text();
    messages.clear();
    tender(pos, "50000");
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_EQ(pos->module().sqlpaymentdetail->recordCount(), 0);
    EXPECT_EQ(pos->wsurplus->text(), before);
}

// The payment dialog (F11) on the same 42,500. A down payment the
// customer has none of takes nothing, and its row is not kept. A voucher
// (cash, with a charge of 1% of its own): 50,000 typed is held to the
// 42,500 due, 10% off it is 4,250; 35,000 typed then stays, its discount
// and charge following it: 3,500 and 350. The card's row (its reference
// asked) shows what would remain while an amount is typed, then takes the
// 7,500 left by F11, with the card's 2% charge, 150; nothing remains.
// Closed: 42,500 tendered, and the change gives back the discount less the
// charges: 3,500 - 500 = 3,000; an amount tendered then changes no row.
// The journal: the voucher's 35,000 less its
// discount and with its charge, the card 7,500 and its 150, the discount
// on the types' discount account, the charges earned.
TEST_F(TillPricePayWalk, ThePaymentDialogHoldsEachRowToWhatIsDueAndTheChangeTakesItsDiscountAndCharge)
{
    tfrmsalesposfo *pos = open();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string id = newsale(pos, nullptr);
    for (const char *code : {"P40", "P2"})
        ztest::scan(*pos, code);
    kit::DataSet *pay = pos->module().sqlpaymentdetail;
    auto debit = [pay] { return pay->fieldByName(Q("debit"))->asFloat(); };
    ASSERT_TRUE(inpayments(pos, [&](tfrmpaymentposfo *dialog, kit::DbGrid *grid) {
        if (grid->model()->rowCount() == 0)
            firstline(grid);
        EXPECT_TRUE(typecell(grid, 0, "paymenttype", Q("5")));
        EXPECT_TRUE(typecell(grid, 0, "debit", Q("5000")));
        EXPECT_DOUBLE_EQ(debit(), 0);
        QTest::mouseClick(dialog->btncancel, Qt::LeftButton);
        QApplication::processEvents();
    }));
    EXPECT_EQ(pay->recordCount(), 0);
    EXPECT_EQ(s(pos->wpayment->text()), "0.0");

    bool refshown = false;
    ASSERT_TRUE(inpayments(pos, [&](tfrmpaymentposfo *dialog, kit::DbGrid *grid) {
        if (grid->model()->rowCount() == 0)
            firstline(grid);
        EXPECT_TRUE(typecell(grid, 0, "paymenttype", Q("8")));
        EXPECT_DOUBLE_EQ(pay->fieldByName(Q("expensepercent"))->asFloat(), 1);
        EXPECT_TRUE(typecell(grid, 0, "debit", Q("50000")));
        EXPECT_DOUBLE_EQ(debit(), 42500);
        EXPECT_TRUE(typecell(grid, 0, "discountpercent", Q("10")));
        EXPECT_DOUBLE_EQ(pay->fieldByName(Q("discountvalue"))->asFloat(), 4250);
        EXPECT_TRUE(typecell(grid, 0, "debit", Q("35000")));
        EXPECT_DOUBLE_EQ(debit(), 35000);
        EXPECT_DOUBLE_EQ(pay->fieldByName(Q("discountvalue"))->asFloat(), 3500);
        EXPECT_DOUBLE_EQ(pay->fieldByName(Q("expensevalue"))->asFloat(), 350);
        EXPECT_EQ(s(dialog->wremain->text()), "7,500.0");
        activate(dialog);
        rowdown(grid, 0);
        ASSERT_EQ(grid->model()->rowCount(), 2);
        onpaymentref("CARD 77", "1000", refshown);
        EXPECT_TRUE(typecell(grid, 1, "paymenttype", Q("6")));
        EXPECT_TRUE(refshown);
        EXPECT_DOUBLE_EQ(pay->fieldByName(Q("expensepercent"))->asFloat(), 2);
        // 2,000 being typed: 42,500 - 35,000 - 2,000 would remain
        int column = -1;
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String("debit"))
                column = c;
        EXPECT_TRUE(clickcell(grid, 1, column));
        QTest::keyClick(grid, Qt::Key_F2);
        QApplication::processEvents();
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != grid);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, Q("2000"));
        EXPECT_EQ(s(dialog->wremain->text()), "5,500.0");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        activate(dialog);
        EXPECT_TRUE(clickcell(grid, 1, column));
        QTest::keyClick(grid, Qt::Key_F11);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(debit(), 7500);
        EXPECT_DOUBLE_EQ(pay->fieldByName(Q("expensevalue"))->asFloat(), 150);
        EXPECT_EQ(s(dialog->wremain->text()), "0.0");
        QTest::mouseClick(dialog->btncancel, Qt::LeftButton);
        QApplication::processEvents();
    }));
    EXPECT_EQ(s(pos->wpayment->text()), "42,500.0");
    EXPECT_EQ(s(pos->wsurplus->text()), "3,000.0");
    // 20,000 tendered over the two rows leaves them as they are: only the
    // change follows, 20,000 - 42,500 + 3,500 - 500
    tender(pos, "20000");
    EXPECT_EQ(s(pos->wsurplus->text()), "-19,500.0");
    EXPECT_EQ(pay->recordCount(), 2);
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat_ws('|',paymenttype,0e0+debit,0e0+discountvalue,0e0+expensepercent,"
                    "0e0+expensevalue,kind) order by paymenttype separator ', ') from salespayments where salesid='" +
                    id + "'"),
              "6|7500|0|2|150|0, 8|35000|3500|1|350|0");
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "11.001"), 35000 - 3500 + 350);
    EXPECT_DOUBLE_EQ(net(id, "11.002"), 7500 + 150);
    EXPECT_DOUBLE_EQ(net(id, "41.002"), 3500);
    EXPECT_DOUBLE_EQ(net(id, "52.004"), -350 - 150);
    EXPECT_DOUBLE_EQ(net(id, "41.001"), -42500);
}

// A cashier whose rights give the delivery as his expense kind and hold
// it: the additional menu (F10) opens the expenses, a row started there
// has the delivery and waits at its amount; 700 typed is on the sale's
// total, 43,200, and on the change. Saved: the row with its memo "-", at
// the sale's moment, by the clerk; the delivery earned on its account.
TEST_F(TillPricePayWalk, AnExpenseRowStartsWithTheCashiersKindAtItsAmountAndAddsToTheTotal)
{
    tfrmsalesposfo *pos = open({{Q("029004"), Q("1")}, {Q("029005"), Q("True")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string id = newsale(pos, nullptr);
    for (const char *code : {"P40", "P2"})
        ztest::scan(*pos, code);
    bool shown = false;
    onmodal([&](QWidget &modal) {
        if (qstrcmp(modal.metaObject()->className(), "tfrmexpensesposfo") != 0)
            return false;
        shown = true;
        activate(&modal);
        auto *grid = modal.findChild<kit::DbGrid *>(QStringLiteral("wgridexpenses"));
        EXPECT_NE(grid, nullptr);
        if (grid) {
            // the grid reached by Tab starts its first row itself
            for (int i = 0; i < 6 && QApplication::focusWidget() != grid; ++i) {
                QWidget *at = QApplication::focusWidget();
                QTest::keyClick(at ? at : &modal, Qt::Key_Tab);
                QApplication::processEvents();
            }
            EXPECT_EQ(QApplication::focusWidget(), grid);
            settle();
            kit::DataSet *e = pos->module().sqlexpensesdetail;
            EXPECT_EQ(s(e->fieldByName(Q("salesexpid"))->asString()), "1");
            EXPECT_EQ(s(grid->column(grid->currentIndex().column()).field), "debit");
            EXPECT_TRUE(typecell(grid, e->currentDisplayRow(), "debit", Q("700")));
        }
        if (auto *close = modal.findChild<QPushButton *>(QStringLiteral("btncancel")))
            QTest::mouseClick(close, Qt::LeftButton);
        QApplication::processEvents();
        return true;
    });
    activate(pos);
    pos->wid->setFocus();
    key(pos, Qt::Key_F10);
    QWidget *menu = QApplication::activePopupWidget();
    ASSERT_EQ(menu, pos->mnuadditional);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    settle();
    ASSERT_TRUE(shown);
    EXPECT_EQ(s(pos->wsalesnet->text()), "43,200.0");
    tender(pos, "50000");
    EXPECT_EQ(s(pos->wsurplus->text()), "6,800.0");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat_ws('|',e.salesexpid,0e0+e.debit,e.kind,e.memo,e.transdate=timestamp(s.salesdate,"
                    "s.salestime),e.usercreate) from salesexpensesdetail e join sales s on s.salesid=e.salesid where "
                    "e.salesid='" + id + "'"),
              "1|700|0|-|1|" + s(clerk));
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "42.001"), -700);
    EXPECT_DOUBLE_EQ(net(id, "11.001"), 43200);
}

} // namespace
