// The rules of a sales invoice met as a clerk types it: the price and the
// discount each line takes from the rules its product and its customer both
// name, combined or not by the division, the document discount the
// customer's own rules give after every line, the cash discount of a
// payment, and the reward goods and points the reward rules give; each line
// typed cell by cell in the window opened from the main menu, the figures
// read in the grid and the boxes, and the saved invoice read in the
// database. The rule rows and the lists naming them are the company's data
// before the window opens.
#include "app/langtexts.h"
#include "kit/db/field.h"
#include "sales/frmsalestrans.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class InvoiceRulesWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // Line rules (category 0): texts 10, 0 and 5, amounts 100 and 50 a
        // piece, a price of 8,000 a piece, two cuts of 100 off the price the
        // rule sees; 1, 12 and 20 are there to be skipped.
        exec("insert into salesdiscrules (id,description,category,kind,formula) values "
             "(11,'ten',0,1,'10'),(13,'none',0,1,'0'),(14,'five',0,1,'5'),(15,'hundred off',0,2,'100'),"
             "(16,'fifty off',0,2,'50'),(17,'at eight thousand',0,0,'8000'),"
             "(18,'cut',0,0,'v.ProductSalesPrice - 100'),(19,'cut again',0,0,'v.ProductSalesPrice - 100'),"
             "(1,'not the customer''s',0,0,'2'),(12,'not the product''s',0,0,'1'),(20,'neither',0,0,'3'),"
             // document rules (category 1): two amounts and two percents
             "(21,'hundred',1,2,'100'),(22,'fifty',1,2,'50'),(23,'ten percent',1,1,'10'),"
             "(24,'five percent',1,1,'5')");
        // Services at 9,000 (level 1), no tax, each naming its rules.
        struct tproduct {
            const char *id, *rules;
        } const products[] = {{"RTEXT", "11;14"}, {"RZERO", "13 ; 14"}, {"RAMT", "15;16"},
                              {"RBOX", "17"},     {"RCHAIN", "18;19"},  {"RNONE", "1;;20"}};
        for (const tproduct &p : products) {
            foodproduct(p.id, "", p.id, 5000, 1, 0);
            exec(std::string("update product set salesdiscrules='") + p.rules + "' where id='" + p.id + "'");
        }
        exec("update product set salesdisc='5%' where id='RNONE'");
        // Hotel Sejahtera (level 1) names every rule but 1 and 20.
        exec("update customer set salesdiscrules='11;12;13;14;15;16;17;18;19;21;22;23;24' where id='C0003'");
        exec("update division set acumsalesdisc=1 where id='HO'");
        exec("update division set acumsalesdisc=0 where id='BR'");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    // A clerk saved as the users window saves a new user, logged in on his
    // own account.
    void loginclerk()
    {
        clerk = QStringLiteral("rp") + QString::number(::getpid());
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpassword,
                               {{QStringLiteral("003003"), QStringLiteral("False")}});
        ASSERT_TRUE(relogin(clerk, clerkpassword)) << s(messages.join(u'\n'));
    }
    // The invoice window from the main menu, a new invoice begun with F1,
    // its division and customer typed: the number drawn.
    std::string newinvoice(tfrmsalestransfo *&w, const char *division, const char *customer)
    {
        w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalesfo"));
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (!w)
            return {};
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
        pickheader(w, w->wdivision, "division", division);
        typetab(w, w->wcustomerid, customer);
        return s(w->module().sqlsales->fieldByName(Q("salesid"))->asString());
    }
    // A header drop-down's entry picked by the arrow keys from the top of
    // its list until the header's `field` holds `value`, the box left with
    // Tab.
    void pickheader(tfrmsalestransfo *w, QComboBox *box, const char *field, const char *value)
    {
        kit::Field *f = w->module().sqlsales->fieldByName(Q(field));
        activate(box);
        box->setFocus();
        key(w, Qt::Key_Home);
        for (int i = 0; i < box->count() && f->asString() != Q(value); ++i)
            key(w, Qt::Key_Down);
        key(w, Qt::Key_Tab);
        EXPECT_EQ(s(f->asString()), value);
    }
    // A cell of the current line typed.
    bool cell(tfrmsalestransfo *w, const char *field, const QString &text)
    {
        return typecell(w->wgrid, w->module().sqlsalesdetail->currentDisplayRow(), field, text);
    }
    // A line typed: a new row (the first by a click on the empty grid),
    // the product, its unit when given, the quantity.
    void typeline(tfrmsalestransfo *w, const char *product, const char *unit, const char *qty)
    {
        if (w->wgrid->model()->rowCount() == 0)
            firstline(w->wgrid);
        else
            newline(w->wgrid);
        ASSERT_TRUE(cell(w, "productid", Q(product))) << s(messages.join(u'\n'));
        if (*unit) {
            ASSERT_TRUE(cell(w, "unit", Q(unit))) << s(messages.join(u'\n'));
        }
        ASSERT_TRUE(cell(w, "salesqty", Q(qty))) << s(messages.join(u'\n'));
    }
    // What the grid shows in a cell of the current line, as a number.
    static double shown(kit::DbGrid *grid, int row, const char *field)
    {
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field)) {
                QString t = grid->model()->index(row, c).data(Qt::DisplayRole).toString();
                return t.remove(u',').toDouble();
            }
        ADD_FAILURE() << "no column " << field;
        return -1;
    }
    // A box emptied as a person empties it: its text selected and deleted,
    // the box left with Tab.
    void emptybox(QWidget *window, QLineEdit *box)
    {
        type(box, QString());
        QTest::keyClick(box, Qt::Key_Delete);
        key(window, Qt::Key_Tab);
    }
    // A grid cell emptied the same way: its editor opened (F2), its text
    // selected and deleted, Return.
    static void emptycell(kit::DbGrid *grid, int row, const char *field)
    {
        int column = -1;
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field))
                column = c;
        ASSERT_TRUE(column >= 0 && clickcell(grid, row, column)) << field;
        QTest::keyClick(grid, Qt::Key_F2);
        QApplication::processEvents();
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != grid) << field;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // A number as the database's double gives it.
    static std::string num(double v) { return s(QString::number(v, 'g', 12)); }
    static double shown(QLineEdit *box) { return QString(box->text()).remove(u',').toDouble(); }
    void save(tfrmsalestransfo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F3);
        EXPECT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    }
    std::string line(const std::string &id, const char *product)
    {
        return value("select concat_ws('|',cast(price as double),cast(round(valuedisc,4) as double),"
                     "cast(grossamount as double)) from salesdetail where salesid='" +
                     id + "' and productid='" + product + "'");
    }
    QString clerk;
    const QString clerkpassword = QStringLiteral("rules 9");
};

// Each line as it is typed, worked by hand on the level-1 price of 9,000:
// at the head office (rules of one kind add up) the texts 10 and 5 join as
// "10+5" (900 off, then 405 off 8,100: 1,305 a piece), a first text "0"
// gives way to the next, the amounts 100 and 50 a piece add up (150 on
// three: 450), a rule price of 8,000 a piece is 96,000 for a box of 12,
// the second cut sees the first (8,800); at the branch (the last rule
// wins) the text is the second alone, the amount 50 a piece and the price
// 8,900. A product whose rules the customer does not name (rule 1 is not
// rule 11 or 12 of its list) keeps the level price and its own discount of
// 5 %. The document's rules after every line: the last percent, 5, of the
// lines' net and the amounts 100 and 50 on top.
TEST_F(InvoiceRulesWalk, EachLineTakesThePriceAndDiscountOfTheRulesBothListsNameAsItIsTyped)
{
    start();
    loginclerk();
    struct tcase {
        const char *product, *unit, *qty;
        double price;
        const char *text;
        double valuedisc, gross;
    };
    struct tinvoice {
        const char *division;
        std::vector<tcase> lines;
    } const invoices[] = {
        {"HO",
         {{"RTEXT", "", "3", 9000, "10+5", 3915, 27000},
          {"RZERO", "", "3", 9000, "5", 1350, 27000},
          {"RAMT", "", "3", 9000, "", 450, 27000},
          {"RBOX", "BOX", "2", 96000, "", 0, 192000},
          {"RCHAIN", "", "2", 8800, "", 0, 17600},
          {"RNONE", "", "2", 9000, "5%", 900, 18000}}},
        {"BR",
         {{"RTEXT", "", "3", 9000, "5", 1350, 27000},
          {"RAMT", "", "3", 9000, "", 150, 27000},
          {"RCHAIN", "", "2", 8900, "", 0, 17800}}},
    };
    for (const tinvoice &inv : invoices) {
        SCOPED_TRACE(inv.division);
        tfrmsalestransfo *w = nullptr;
        const std::string id = newinvoice(w, inv.division, "C0003");
        ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
        EXPECT_EQ(s(w->module().sqlsales->fieldByName(Q("division"))->asString()), inv.division) << id;
        kit::SqlQuery *l = w->module().sqlsalesdetail;
        double net = 0;
        for (const tcase &c : inv.lines) {
            SCOPED_TRACE(c.product);
            typeline(w, c.product, c.unit, c.qty);
            const int row = l->currentDisplayRow();
            EXPECT_NEAR(shown(w->wgrid, row, "price"), c.price, 0.005);
            EXPECT_NEAR(shown(w->wgrid, row, "valuedisc"), c.valuedisc, 0.005);
            EXPECT_NEAR(shown(w->wgrid, row, "grossamount"), c.gross, 0.005);
            if (*c.text) { // an amount of the rules shows the percent it is of the line
                EXPECT_EQ(s(l->fieldByName(Q("percentdisc"))->asString()), c.text);
            }
            net += c.gross - c.valuedisc;
        }
        // the last line posted by leaving the grid for the summary page
        key(w, Qt::Key_1, Qt::ControlModifier);
        const double docdisc = net * 5 / 100 + 150;
        EXPECT_NEAR(shown(w->wvaluedisc2), docdisc, 0.05); // shown to one place
        EXPECT_NEAR(w->wpercentdisc2->text().toDouble(), 5, 0.005);
        save(w);
        for (const tcase &c : inv.lines) {
            SCOPED_TRACE(c.product);
            EXPECT_EQ(line(id, c.product), num(c.price) + "|" + num(c.valuedisc) + "|" + num(c.gross));
            if (*c.text) {
                EXPECT_EQ(value("select percentdisc from salesdetail where salesid='" + id + "' and productid='" +
                                c.product + "'"),
                          c.text);
            }
        }
        EXPECT_EQ(value("select concat_ws('|',cast(salespercentdisc as double),cast(round(salesvaluedisc,4) as double))"
                        " from sales where salesid='" +
                        id + "'"),
                  "5|" + num(docdisc));
        w->close();
        QApplication::processEvents();
    }
}

// A rule of 500 off a piece from three pieces on, the only rule Toko Makmur
// names: two pieces at its level-2 price of 8,000 take nothing off. There
// is no document rule, so the document discount typed by hand (1,000)
// stays through the next line. Saved, taken into edit again with F2 and
// the first line typed as 3: 1,500 off, 22,500 for the line, saved so.
TEST_F(InvoiceRulesWalk, AQuantityEditedInASavedInvoiceRunsTheRulesAgainAndAHandDiscountOfTheDocumentStays)
{
    exec("insert into salesdiscrules (id,description,category,kind,formula) values "
         "(25,'three or more',0,2,'iif(v.ProductQuantity >= 3, 500, 0)')");
    foodproduct("RQTY", "", "Fitting", 5000, 1, 0);
    exec("update product set salesdiscrules='25',salesprice2=8000 where id='RQTY'");
    exec("update customer set salesdiscrules='25' where id='C0002'");
    start();
    loginclerk();
    tfrmsalestransfo *w = nullptr;
    const std::string id = newinvoice(w, "HO", "C0002");
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    typeline(w, "RQTY", "", "2");
    EXPECT_NEAR(shown(w->wgrid, 0, "price"), 8000, 0.005);
    EXPECT_NEAR(shown(w->wgrid, 0, "valuedisc"), 0, 0.005);
    EXPECT_NEAR(shown(w->wgrid, 0, "netamount"), 16000, 0.005);

    key(w, Qt::Key_1, Qt::ControlModifier);
    typetab(w, w->wvaluedisc2, "1000");
    typeline(w, "RQTY", "", "1");
    EXPECT_NEAR(shown(w->wgrid, 1, "valuedisc"), 0, 0.005);
    key(w, Qt::Key_1, Qt::ControlModifier);
    EXPECT_NEAR(shown(w->wvaluedisc2), 1000, 0.05);
    save(w);
    EXPECT_EQ(value("select group_concat(concat_ws('|',cast(salesqty as double),cast(valuedisc as double)) "
                    "order by transid) from salesdetail where salesid='" +
                    id + "'"),
              "2|0,1|0");
    EXPECT_EQ(value("select cast(salesvaluedisc as double) from sales where salesid='" + id + "'"), "1000");

    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(cell(w, "salesqty", Q("3")));
    EXPECT_NEAR(shown(w->wgrid, 0, "valuedisc"), 1500, 0.005);
    EXPECT_NEAR(shown(w->wgrid, 0, "netamount"), 22500, 0.005);
    save(w);
    EXPECT_EQ(value("select group_concat(concat_ws('|',cast(salesqty as double),cast(valuedisc as double)) "
                    "order by transid) from salesdetail where salesid='" +
                    id + "'"),
              "3|1500,1|0");
    EXPECT_EQ(value("select cast(salesvaluedisc as double) from sales where salesid='" + id + "'"), "1000");
}

// A rule price is in the company's currency: 31,000 rupiah a piece is 2
// dollars in an invoice in dollars (a dollar at 15,500), three pieces 6;
// the cash customer names that rule alone.
TEST_F(InvoiceRulesWalk, ARulePriceInTheCompanysCurrencyIsConvertedForAnInvoiceInDollars)
{
    exec("insert into salesdiscrules (id,description,category,kind,formula) values (30,'in rupiah',0,0,'31000')");
    foodproduct("RUSD", "", "RUSD", 5000, 1, 0);
    exec("update product set salesdiscrules='30' where id='RUSD'");
    exec("update customer set salesdiscrules='30' where id='C0001'");
    start();
    loginclerk();
    tfrmsalestransfo *w = nullptr;
    const std::string id = newinvoice(w, "HO", "C0001");
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    pickheader(w, w->wcurrency, "currtrans", "USD");
    typeline(w, "RUSD", "", "3");
    EXPECT_NEAR(shown(w->wgrid, 0, "price"), 2, 0.005);
    EXPECT_NEAR(shown(w->wgrid, 0, "grossamount"), 6, 0.005);
    save(w);
    EXPECT_EQ(line(id, "RUSD"), "2|0|6");
    EXPECT_EQ(value("select currtrans from sales where salesid='" + id + "'"), "USD");
}

// Hotel Sejahtera's payment rules: 2 and 1 percent of the payment, and for
// cash a four-hundredth of it as an amount. 10,000 typed in cash: 3 %, 300
// and 25, 325 off; typed again as 5,000: 150 and 12.50. The percent typed
// by hand as 4 is 4 % of the 5,000, 200. Letters, a minus sign, a number
// too large or an emptied cell in the percent are not taken: the percent
// and its amount stay; a half percent (25) and none are. Typed as 4 again
// and saved so.
TEST_F(InvoiceRulesWalk, PaymentRulesDiscountAPaymentAsItsAmountIsTypedAndThePercentTypedByHandIsItsShare)
{
    exec("insert into paymentdiscrules (id,description,kind,formula) values (1,'two',0,'2'),(2,'one',0,'1'),"
         "(3,'cash',1,'iif(v.SalesPaymentID = 1, v.SalesPayment / 400, 0)')");
    exec("update customer set paymentdiscrules='1;2;3' where id='C0003'");
    start();
    loginclerk();
    tfrmsalestransfo *w = nullptr;
    const std::string id = newinvoice(w, "HO", "C0003");
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    typeline(w, "RAMT", "", "3");
    key(w, Qt::Key_6, Qt::ControlModifier);
    kit::DbGrid *g = w->wgridpayments;
    ASSERT_EQ(g->model()->rowCount(), 1) << s(messages.join(u'\n'));
    kit::DataSet *p = w->module().sqlpaymentdetail;
    auto discount = [&] {
        return std::make_pair(p->fieldByName(Q("discountpercent"))->asFloat(),
                              p->fieldByName(Q("discountvalue"))->asFloat());
    };
    ASSERT_TRUE(typecell(g, 0, "debit", Q("10000")));
    EXPECT_EQ(discount(), std::make_pair(3.0, 325.0));
    EXPECT_NEAR(shown(g, 0, "discountvalue"), 325, 0.005);
    ASSERT_TRUE(typecell(g, 0, "debit", Q("5000")));
    EXPECT_EQ(discount(), std::make_pair(3.0, 162.5));
    ASSERT_TRUE(typecell(g, 0, "discountpercent", Q("4")));
    EXPECT_EQ(discount(), std::make_pair(4.0, 200.0));
    // what is no percent, each with the word it is refused with (none for
    // letters, which the cell does not take)
    const struct {
        const char *typed, *word;
    } bad[] = {{"abc", nullptr}, {"-5", "str_paydiscnegative"}, {"1e400", "str_invalidnumber"}, {"", nullptr}};
    for (const auto &b : bad) {
        SCOPED_TRACE(b.typed);
        messages.clear();
        typecell(g, 0, "discountpercent", Q(b.typed));
        EXPECT_EQ(discount(), std::make_pair(4.0, 200.0)) << s(messages.join(u'\n'));
        if (b.word) {
            EXPECT_TRUE(messages.contains(getstr(Q(b.word)))) << s(messages.join(u'\n'));
        }
    }
    // a half percent and none are percents: 25 off, then nothing
    ASSERT_TRUE(typecell(g, 0, "discountpercent", Q("0.5")));
    EXPECT_EQ(discount(), std::make_pair(0.5, 25.0)) << s(messages.join(u'\n'));
    ASSERT_TRUE(typecell(g, 0, "discountpercent", Q("0")));
    EXPECT_EQ(discount(), std::make_pair(0.0, 0.0)) << s(messages.join(u'\n'));
    ASSERT_TRUE(typecell(g, 0, "discountpercent", Q("4")));
    save(w);
    EXPECT_EQ(value("select concat_ws('|',paymenttype,cast(debit as double),cast(discountpercent as double),"
                    "cast(discountvalue as double)) from salespayments where salesid='" +
                    id + "'"),
              "1|5000|4|200");
}

// The reward and point rules, the goods coming from the head office store.
// Hotel Sejahtera names reward rules 1, 2, 3, 5 and 14 and point rules 1
// and 2 (a line's percent discount is nought to the rules); rice names reward rules 1, 2, 4 and 6 and point rules 1 and
// 3, the lamp reward rule 3 and point rule 1.
class InvoiceRewardsWalk : public InvoiceRulesWalk {
protected:
    void SetUp() override
    {
        InvoiceRulesWalk::SetUp();
        exec("insert into salesproductrewardrules (id,description,category,formula,productid,unit,departement) values "
             "(1,'water from five',0,'iif(v.ProductQuantity >= 5, 1, 0)','P0004','PCS','WH'),"
             "(2,'two waters',0,'2','P0004','PCS','WH'),(3,'a box of water',0,'1','P0004','BOX','WH'),"
             "(4,'oil',0,'5','P0002','PCS','WH'),(14,'oil too',0,'5','P0002','PCS','WH'),"
             "(6,'not the customer''s',0,'3','P0002','PCS','WH'),"
             "(5,'coffee for the bill',1,'1','P0005','PCS','WH')");
        exec("insert into salespointrewardrules (id,description,category,formula) values "
             "(1,'a point a thousand',0,'v.ProductBrutto / 1000 + 1000 * v.ProductPercentDiscount'),"
             // the bill's rule sees no line: nought for its quantity and factory
             "(2,'seven for the bill',1,'7 + v.ProductQuantity + v.ProductFactory'),"
             "(3,'not the customer''s',0,'100')");
        exec("update customer set salesproductrewardrules='1;2;3;5;14',salespointrewardrules='1;2' where id='C0003'");
        exec("update product set salesproductrewardrules='1;2;4;6',salespointrewardrules='1;3' where id='P0001'");
        exec("update product set salesproductrewardrules='3',salespointrewardrules='1' where id='P0006'");
        // 30 points the hotel earned yesterday
        exec("insert into salespoint (transdate,salesid,salesidref,customer,qtyin) values "
             "(now() - interval 1 day,'I/SI-OLD001','I/SI-OLD001','C0003',30)");
    }
    // The reward lines as the grid shows them: "product unit qty price gross
    // tax net" each.
    static std::string rewardrows(tfrmsalestransfo *w)
    {
        kit::DbGrid *g = w->wgridreward;
        std::string rows;
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            rows += rows.empty() ? "" : " / ";
            for (const char *f : {"productid", "unit"})
                for (int c = 0; c < g->columnCountDefined(); ++c)
                    if (g->column(c).field == QLatin1String(f))
                        rows += s(g->model()->index(r, c).data(Qt::DisplayRole).toString()) + " ";
            for (const char *f : {"salesqty", "price", "grossamount", "salestax", "netamount"})
                rows += num(shown(g, r, f)) + (f[0] == 'n' ? "" : " ");
        }
        return rows;
    }
    std::string savedrewards(const std::string &id)
    {
        return value("select group_concat(concat_ws(' ',productid,unit,cast(salesqty as double),cast(price as double),"
                     "cast(grossamount as double),cast(salestax as double),cast(netamount as double),departement) "
                     "order by transid separator ' / ') from salesrewarddetail where salesid='" +
                     id + "'");
    }
    std::string stockout(const std::string &id)
    {
        return value("select group_concat(concat(productid,':',out_) order by productid) from (select productid,"
                     "cast(sum(invout) as double) as out_ from inventory where transid='" +
                     id + "' group by productid) as t");
    }
    // The reward page's point boxes: before, this document's, in all.
    static std::string pointboxes(tfrmsalestransfo *w)
    {
        return num(shown(w->wamtpointbefore)) + " " + num(shown(w->wsalespoint)) + " " + num(shown(w->wamtallpoint));
    }
};

// Five bags of rice (360,000 before tax) and two lamps (44,000). Rice
// reaches rule 1 (a water from five) and rule 2 (two waters): one line of
// three waters at the level-1 price of 3,000; the lamp's box of water is
// a line of its own (12 x 3,000 = 36,000); the bill's coffee (32,000 and
// its 11 % tax, 3,520) comes from the customer's rule alone. Rice's rules 4
// and 6 and point rule 3 the hotel does not name (its 14 is not 4). Points:
// 360 and 44 of the lines and the bill's 7, 411, with the 30 before 441.
// Leaving the lines gives them and shows the page; Ctrl+2 on the page and
// the button run the rules again to the same lines. Saved: the goods leave
// the store with the lines, 15 waters among them; the point row holds 411.
// The saved invoice shown, the lines clicked and left: nothing changes.
// Edited, the goods and points follow the lines again.
TEST_F(InvoiceRewardsWalk, TheRulesGiveRewardGoodsAndPointsOnceHoweverOftenRunTheSaveStocksThemOutAndAnEditFollows)
{
    start();
    loginclerk();
    tfrmsalestransfo *w = nullptr;
    const std::string id = newinvoice(w, "HO", "C0003");
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    typeline(w, "P0001", "", "5");
    typeline(w, "P0006", "", "2");
    const std::string given = "P0004 PCS 3 3000 9000 0 9000 / P0004 BOX 1 36000 36000 0 36000 / "
                              "P0005 PCS 1 32000 32000 3520 35520";
    messages.clear();
    key(w, Qt::Key_2, Qt::ControlModifier); // the lines left for the reward page
    EXPECT_EQ(w->ttabwidget1->currentIndex(), 1);
    EXPECT_FALSE(messages.contains(getstr(Q("str_recalcreward")))); // nothing saved to ask about
    EXPECT_EQ(rewardrows(w), given) << s(messages.join(u'\n'));
    EXPECT_EQ(pointboxes(w), "30 411 441");
    key(w, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(rewardrows(w), given);
    activate(w->btnrecalc);
    QTest::mouseClick(w->btnrecalc, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(rewardrows(w), given);
    EXPECT_EQ(pointboxes(w), "30 411 441");
    save(w);
    EXPECT_EQ(savedrewards(id), "P0004 PCS 3 3000 9000 0 9000 WH / P0004 BOX 1 36000 36000 0 36000 WH / "
                                "P0005 PCS 1 32000 32000 3520 35520 WH");
    EXPECT_EQ(stockout(id), "P0001:5,P0004:15,P0005:1,P0006:2");
    EXPECT_EQ(value("select concat_ws(' ',customer,cast(qtyin as double)) from salespoint where salesid='" + id + "'"),
              "C0003 411");

    ASSERT_TRUE(clickcell(w->wgrid, 0));
    key(w, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(savedrewards(id), "P0004 PCS 3 3000 9000 0 9000 WH / P0004 BOX 1 36000 36000 0 36000 WH / "
                                "P0005 PCS 1 32000 32000 3520 35520 WH");
    EXPECT_EQ(rewardrows(w), given);
    EXPECT_EQ(pointboxes(w), "30 411 441");

    // taken into edit with F2 and the rice typed as 4 bags: below rule 1's
    // five, two waters; asked whether the saved reward lines follow, Yes:
    // 288 + 44 + 7 = 339 points; saved, 14 waters leave the store
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(cell(w, "salesqty", Q("4")));
    answer = QMessageBox::Yes;
    key(w, Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(messages.contains(getstr(Q("str_recalcreward")))) << s(messages.join(u'\n'));
    const std::string edited = "P0004 PCS 2 3000 6000 0 6000 / P0004 BOX 1 36000 36000 0 36000 / "
                               "P0005 PCS 1 32000 32000 3520 35520";
    EXPECT_EQ(rewardrows(w), edited);
    EXPECT_EQ(pointboxes(w), "30 339 369");
    save(w);
    EXPECT_EQ(savedrewards(id), "P0004 PCS 2 3000 6000 0 6000 WH / P0004 BOX 1 36000 36000 0 36000 WH / "
                                "P0005 PCS 1 32000 32000 3520 35520 WH");
    EXPECT_EQ(stockout(id), "P0001:4,P0004:14,P0005:1,P0006:2");
    EXPECT_EQ(value("select concat_ws(' ',customer,cast(qtyin as double)) from salespoint where salesid='" + id + "'"),
              "C0003 339");
}

// Toko Makmur names no reward or point rule, though the rice it buys names
// some: two bags give nothing. Its 12 points typed by hand stay through
// the rules run again, and so does a reward line typed by hand: three
// bottles of oil at the store's level-2 price of 34,000 (the product's is
// 35,500), 102,000 and 11 % tax, then
// three boxes, its unit, tax and tax id typed in turn. What is not a
// product code is refused with the window's word; a quantity of letters or
// too large is not taken, one emptied or below nought is none, 150 is held
// to the 100 in store with a word. Points below nought, too
// large or emptied are refused with a word, the 12 shown again. Saved: the
// 36 bottles leave the store, the point row holds the 12.
TEST_F(InvoiceRewardsWalk, PointsAndARewardLineTypedByHandStayWhereTheCustomerNamesNoRule)
{
    // the store's own level-2 price of oil
    exec("update productmanagement set salesprice2=34000 where productid='P0002' and departementid='WH'");
    start();
    loginclerk();
    tfrmsalestransfo *w = nullptr;
    const std::string id = newinvoice(w, "HO", "C0002");
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    typeline(w, "P0001", "", "2");
    key(w, Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(w->ttabwidget1->currentIndex(), 1);
    EXPECT_EQ(rewardrows(w).find("P0"), std::string::npos) << rewardrows(w); // no reward goods
    EXPECT_EQ(pointboxes(w), "0 0 0");
    typetab(w, w->wsalespoint, "12");
    EXPECT_EQ(pointboxes(w), "0 12 12");
    // what are no points, each with the word it is refused with (none for
    // letters, which the box does not take)
    const struct {
        const char *typed, *word;
    } badpoints[] = {
        {"abc", nullptr}, {"-5", "str_pointnegative"}, {"1e400", "str_invalidnumber"}, {"", "str_invalidnumber"}};
    for (const auto &b : badpoints) {
        SCOPED_TRACE(b.typed);
        messages.clear();
        if (*b.typed)
            typetab(w, w->wsalespoint, b.typed);
        else
            emptybox(w, w->wsalespoint);
        EXPECT_EQ(pointboxes(w), "0 12 12") << s(messages.join(u'\n'));
        EXPECT_DOUBLE_EQ(w->module().points(), 12);
        if (b.word) {
            EXPECT_TRUE(messages.contains(getstr(Q(b.word)))) << s(messages.join(u'\n'));
        }
    }

    // the reward line typed on the page's empty grid
    kit::DbGrid *g = w->wgridreward;
    firstline(g);
    messages.clear();
    typecell(g, 0, "productid", Q("ZZZ"));
    EXPECT_TRUE(messages.contains(Q("ZZZ") + getstr(Q("str_productnotfound")))) << s(messages.join(u'\n'));
    EXPECT_EQ(s(w->module().sqlRewardDetail->fieldByName(Q("productid"))->asString()), "");
    ASSERT_TRUE(typecell(g, 0, "productid", Q("P0002")));
    const struct {
        const char *typed;
        double qty;
        const char *word;
    } quantities[] = {{"3", 3, nullptr},  {"abc", 3, nullptr}, {"1e400", 3, "str_invalidnumber"},
                      {"", 0, nullptr},   {"3", 3, nullptr},   {"150", 100, "str_qtyadjusted"},
                      {"-2", 0, nullptr}, {"3", 3, nullptr}};
    for (const auto &q : quantities) {
        SCOPED_TRACE(q.typed);
        messages.clear();
        if (*q.typed)
            typecell(g, 0, "salesqty", Q(q.typed));
        else
            emptycell(g, 0, "salesqty");
        const double gross = q.qty * 34000;
        EXPECT_EQ(rewardrows(w), "P0002 PCS " + num(q.qty) + " 34000 " + num(gross) + " " + num(gross * 0.11) + " " +
                                     num(gross * 1.11))
            << s(messages.join(u'\n'));
        if (q.word) {
            EXPECT_TRUE(messages.contains(getstr(Q(q.word)))) << s(messages.join(u'\n'));
        }
    }
    // in boxes of 12: 408,000 a box, 1,224,000 and its 11 % tax, 134,640;
    // a tax of 100 typed over it, 1,224,100; no tax chosen, none; the
    // value added tax chosen again, its 134,640
    const struct {
        const char *field, *typed, *row;
    } cells[] = {{"unit", "BOX", "P0002 BOX 3 408000 1224000 134640 1358640"},
                 {"salestax", "100", "P0002 BOX 3 408000 1224000 100 1224100"},
                 {"taxid", "0", "P0002 BOX 3 408000 1224000 0 1224000"},
                 {"taxid", "11", "P0002 BOX 3 408000 1224000 134640 1358640"}};
    for (const auto &c : cells) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(typecell(g, 0, c.field, Q(c.typed)));
        EXPECT_EQ(rewardrows(w), c.row) << s(gridrows(g));
    }
    key(w, Qt::Key_2, Qt::ControlModifier); // the rules run again
    EXPECT_EQ(rewardrows(w), "P0002 BOX 3 408000 1224000 134640 1358640");
    EXPECT_EQ(pointboxes(w), "0 12 12");
    save(w);
    EXPECT_EQ(savedrewards(id), "P0002 BOX 3 408000 1224000 134640 1358640 WH");
    EXPECT_EQ(stockout(id), "P0001:2,P0002:36");
    EXPECT_EQ(value("select concat_ws(' ',customer,cast(qtyin as double)) from salespoint where salesid='" + id + "'"),
              "C0002 12");
}

// The lamp's line taken out again (Ctrl+Delete, Yes): its box of water
// goes with it and its 44 points; 360 and the bill's 7 are 367, 397 with
// the 30 before. Saved so.
TEST_F(InvoiceRewardsWalk, ALineTakenOutTakesItsRewardGoodsAndPointsWithIt)
{
    start();
    loginclerk();
    tfrmsalestransfo *w = nullptr;
    const std::string id = newinvoice(w, "HO", "C0003");
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    typeline(w, "P0001", "", "5");
    typeline(w, "P0006", "", "2");
    key(w, Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(pointboxes(w), "30 411 441");
    ASSERT_TRUE(clickcell(w->wgrid, 1));
    ASSERT_EQ(s(w->module().sqlsalesdetail->fieldByName(Q("productid"))->asString()), "P0006");
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(w->module().sqlsalesdetail->recordCount(), 1) << s(messages.join(u'\n'));
    EXPECT_EQ(rewardrows(w), "P0004 PCS 3 3000 9000 0 9000 / P0005 PCS 1 32000 32000 3520 35520");
    EXPECT_EQ(pointboxes(w), "30 367 397");
    save(w);
    EXPECT_EQ(savedrewards(id), "P0004 PCS 3 3000 9000 0 9000 WH / P0005 PCS 1 32000 32000 3520 35520 WH");
    EXPECT_EQ(stockout(id), "P0001:5,P0004:3,P0005:1");
}

// A quote checks no stock as its lines are typed: 150 bottles of oil, found
// by Return in the empty product cell, on a reward line though the store
// holds 100. Its departement changed to the
// shop, which holds none, the quantity comes down to what is there, with a
// word; so does a single bottle.
TEST_F(InvoiceRewardsWalk, ARewardLinesNewDepartementHoldsItsQuantityToStockEvenInAQuote)
{
    exec("insert into departement (id,name,description,division,isactive) values ('SHOP','Shop','Shop floor','HO',1)");
    start();
    loginclerk();
    auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|salesquote", "frmsalesquotefo"));
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
    pickheader(w, w->wdivision, "division", "HO");
    typetab(w, w->wcustomerid, "C0002");
    typeline(w, "P0001", "", "2");
    key(w, Qt::Key_2, Qt::ControlModifier);
    kit::DbGrid *g = w->wgridreward;
    firstline(g);
    // Return in the empty product cell: the finder, the oil found in it
    int column = -1;
    for (int c = 0; c < g->columnCountDefined(); ++c)
        if (g->column(c).field == QLatin1String("productid"))
            column = c;
    ASSERT_TRUE(clickcell(g, 0, column));
    auto picked = std::make_shared<bool>(false);
    pickfound(Q("P0002"), picked);
    QTest::keyClick(g, Qt::Key_F2);
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([picked] { return *picked; }, 5000)) << s(messages.join(u'\n'));
    EXPECT_EQ(s(w->module().sqlRewardDetail->fieldByName(Q("productid"))->asString()), "P0002");
    ASSERT_TRUE(typecell(g, 0, "salesqty", Q("150")));
    EXPECT_EQ(rewardrows(w), "P0002 PCS 150 35500 5325000 585750 5910750") << s(messages.join(u'\n'));
    messages.clear();
    ASSERT_TRUE(typecell(g, 0, "departement", Q("SHOP")));
    EXPECT_EQ(s(w->module().sqlRewardDetail->fieldByName(Q("departement"))->asString()), "SHOP");
    EXPECT_EQ(rewardrows(w), "P0002 PCS 0 35500 0 0 0");
    EXPECT_TRUE(messages.contains(getstr(Q("str_qtyadjusted")))) << s(messages.join(u'\n'));
    // back to the store, one bottle, and to the shop again: none
    ASSERT_TRUE(typecell(g, 0, "departement", Q("WH")));
    ASSERT_TRUE(typecell(g, 0, "salesqty", Q("1")));
    EXPECT_EQ(rewardrows(w), "P0002 PCS 1 35500 35500 3905 39405");
    messages.clear();
    ASSERT_TRUE(typecell(g, 0, "departement", Q("SHOP")));
    EXPECT_EQ(rewardrows(w), "P0002 PCS 0 35500 0 0 0");
    EXPECT_TRUE(messages.contains(getstr(Q("str_qtyadjusted")))) << s(messages.join(u'\n'));
}

} // namespace
