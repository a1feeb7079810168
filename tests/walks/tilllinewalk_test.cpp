// The lines of a sale at the till, by cashiers made by the users window
// and logged in as themselves: a code typed in small letters finds the
// product and the line carries its stored id, its unit, the price of the
// store's own row at the customer's level and the product's tax only for a
// taxable customer; an unknown code is named with the message. A price
// under the cost or under the first level is refused without its right. A
// new line takes the cashier's departement only when the sale's division
// has it, and a line moved to another place is cut to its stock (unless
// the sale waits for the posting run). A line taken out asks a supervisor,
// who approves at his own login, and leaves its audit row; the extra tax
// of a product follows its lines as they are posted, taken out and opened
// again, and goes with its last line. A unit chosen reprices the line and
// its quantity is cut to the stock in that unit. A new sale moved to
// another division gives its number back; a saved one keeps its own. What
// each saved sale wrote (its lines, their date and time, who wrote them,
// the stock at its lots' cost and a journal that balances) is read back
// and worked out by hand.
#include "app/langtexts.h"
#include "pos/frmotherspos.h"
#include "pos/frmposrows.h"
#include "tests/walks/approvalsteps.h"
#include "tests/walks/tillwalk.h"

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class TillLineWalk : public ztest::TillWalk {
protected:
    void SetUp() override
    {
        TillWalk::SetUp();
        clerk = QStringLiteral("tln") + QString::number(::getpid());
        clerks << clerk;
        tilloptions(headoffice());
        // Tea sold by the bottle: 5,000 / 4,500 on the product, 4,800 /
        // 4,200 on the main store's own row; 10% tax on top; fifty bottles
        // in the main store at 3,000 each.
        exec("set foreign_key_checks=0");
        exec("replace into units (unit,quantity,qtyfrom,description) values ('BTL',1,'','Bottle')");
        exec("replace into taxes (id,name,percent,inclusive) values (77,'LUX',10,0)");
        exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,salesprice2,netpurchase,"
             "taxtype,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ('T1','Tea','BTL','BTL',1,0,5000,"
             "4500,3000,77,'13.001','51.001','41.001','41.003','21.002')");
        exec("insert into productmanagement (id,divisionid,departementid,productid,netpurchase,salesprice1,"
             "salesprice2) values ('T1HOWH','HO','WH','T1',3000,4800,4200)");
        exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
             "invvalue,reference,datereference,transtype) values ('PUR9',now()-interval 2 day,'HO','WH','','T1','',"
             "50,0,3000,'PUR9','2026010100000009',1)");
        exec("update customer set pricelevel=2 where id='C0001'");
        exec("set foreign_key_checks=1");
    }
    // The program started, the cashier made with `rights` and logged in,
    // the till opened.
    tfrmsalesposfo *clerktill(const QHash<QString, QString> &rights = {})
    {
        start();
        if (HasFatalFailure())
            return nullptr;
        saveclerk(clerk, clerkpw, rights);
        if (HasFatalFailure())
            return nullptr;
        return till();
    }
    // Another cashier (`prefix` and the process id), made by the first
    // user with `rights` and logged in; the till opened; dropped at the end.
    tfrmsalesposfo *othertill(const char *prefix, const QHash<QString, QString> &rights)
    {
        const QString name = Q(prefix) + QString::number(::getpid());
        EXPECT_TRUE(relogin(user, password)) << s(messages.join(u'\n'));
        saveclerk(name, clerkpw, rights);
        if (HasFatalFailure())
            return nullptr;
        return till();
    }
    // A new sale started by F1; its number.
    std::string newsale(tfrmsalesposfo *pos)
    {
        poskey(pos, Qt::Key_F1);
        EXPECT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        return s(pos->wtransid->text());
    }
    // Keys typed into the code box over what it holds, then Return.
    void code(tfrmsalesposfo *pos, const char *keys)
    {
        activate(pos);
        pos->wid->setFocus();
        pos->wid->selectAll();
        ztest::scan(*pos, keys);
        settle();
    }
    // Keys typed into the quantity box over what it holds, then Return.
    void quantity(tfrmsalesposfo *pos, const char *keys)
    {
        activate(pos);
        pos->wqty1->setFocus();
        pos->wqty1->selectAll();
        ztest::scan(*pos, keys);
        settle();
    }
    // The panel's departement list opened by a click (F4 is the till's
    // cancel) and `id` picked in it by the arrow keys and Return.
    static void pickdepartement(tfrmsalesposfo *pos, const char *id)
    {
        activate(pos);
        QTest::mouseClick(pos->wdep1, Qt::LeftButton);
        QApplication::processEvents();
        QAbstractItemView *list = pos->wdep1->view();
        ASSERT_TRUE(list->isVisible());
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < pos->wdep1->count() && list->currentIndex().data().toString() != Q(id); ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(s(list->currentIndex().data().toString()), id);
        QTest::keyClick(list, Qt::Key_Return);
        settle();
    }
    // The extra-tax dialog opened from the additional menu (F10, its second
    // entry by the arrow keys), `work` run on its grid, closed by its button.
    void extratax(tfrmsalesposfo *pos, const std::function<void(kit::DbGrid *)> &work)
    {
        bool shown = false;
        onmodal([&](QWidget &modal) {
            auto *d = qobject_cast<tfrmtaxposfo *>(&modal);
            if (!d)
                return false;
            shown = true;
            activate(d);
            work(d->wgridtax);
            QTest::mouseClick(d->btncancel, Qt::LeftButton);
            QApplication::processEvents();
            return true;
        });
        activate(pos);
        pos->wid->setFocus();
        key(pos, Qt::Key_F10);
        QWidget *menu = QApplication::activePopupWidget();
        ASSERT_EQ(menu, pos->mnuadditional);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        settle();
        activate(pos);
        EXPECT_TRUE(shown);
    }
    // The sale's extra-tax rows in the window as "product:qty:gross:tax".
    static std::string extrataxrows(tfrmsalesposfo *pos)
    {
        kit::DataSet *x = pos->module().sqlextratax;
        std::string out;
        auto at = [x](int row, const char *f) {
            return x->displayValue(row, x->fieldByName(Q(f))->index());
        };
        for (int row = 0; row < x->displayRowCount(); ++row)
            if (!x->isInsertRow(row))
                out += (out.empty() ? "" : " ") + s(at(row, "productid").toString()) + ":" +
                       s(QString::number(at(row, "salesqty").toDouble())) + ":" +
                       s(QString::number(at(row, "grossamount").toDouble())) + ":" +
                       s(QString::number(at(row, "salestax").toDouble()));
        return out;
    }
    // The grid's cell of `field` in row `row`, as shown.
    static std::string cell(tfrmsalesposfo *pos, int row, const char *field)
    {
        for (int c = 0; c < pos->wgrid->columnCountDefined(); ++c)
            if (pos->wgrid->column(c).field == QLatin1String(field))
                return s(pos->wgrid->model()->index(row, c).data(Qt::DisplayRole).toString());
        return "?";
    }

    QString clerk;
    const QString clerkpw = QStringLiteral("till 61");
};

// The tea for a taxable customer of price level 2: 4,200 from the main
// store's row (not the product's 4,500), tax 77 at 10%: 420. Three typed:
// 12,600 and 1,260 of tax, 13,860 to pay. The same tea for a customer who
// is not taxable carries tax 0 and costs 12,600. A shampoo at 2,500 rung
// up after it. Saved: the lines as shown, dated at the sale's date and
// time, created by the cashier and the tea's, taken up again, edited by
// him; three bottles out of the lot at 3,000 and the shampoo at 1,000:
// 10,000 of cost.
TEST_F(TillLineWalk, ALineIsPricedFromTheStoresRowAtTheCustomersLevelAndTaxedOnlyForATaxableCustomer)
{
    tfrmsalesposfo *pos = clerktill();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    struct tcustomer {
        int taxable;
        const char *taxid, *tax, *net, *shown, *paid, *total;
    };
    for (const tcustomer &c : {tcustomer{1, "77", "1260", "13860", "13,860.0", "16360", "16,360.0"},
                               tcustomer{0, "0", "0", "12600", "12,600.0", "15100", "15,100.0"}}) {
        SCOPED_TRACE(c.taxable);
        exec("update customer set taxable=" + std::to_string(c.taxable) + " where id='C0001'");
        const std::string id = newsale(pos);
        ASSERT_FALSE(id.empty());
        code(pos, "t1");
        ASSERT_EQ(ztest::salelines(*pos), std::vector<std::string>{"T1:1"}) << s(messages.join(u'\n'));
        EXPECT_EQ(cell(pos, 0, "productid"), "T1");
        EXPECT_EQ(cell(pos, 0, "unit"), "BTL");
        EXPECT_EQ(cell(pos, 0, "price"), "4,200.0");
        EXPECT_EQ(cell(pos, 0, "salestax"), c.taxable ? "420.0" : "0.0");
        // the line taken up again by "*" and its code, given 3
        code(pos, "*");
        code(pos, "t1");
        ASSERT_EQ(QApplication::focusWidget(), pos->wqty1) << s(messages.join(u'\n'));
        EXPECT_EQ(s(pos->wname->text()), "Tea");
        quantity(pos, "3");
        ASSERT_EQ(ztest::salelines(*pos), std::vector<std::string>{"T1:3"}) << s(messages.join(u'\n'));
        EXPECT_EQ(cell(pos, 0, "grossamount"), "12,600.0");
        EXPECT_EQ(s(pos->wsalesnet->text()), c.shown);

        // a code nobody knows: named with the message, no product taken
        messages.clear();
        code(pos, "ZZ9");
        EXPECT_EQ(messages, QStringList{Q("ZZ9") + getstr(Q("str_productnotfound"))});
        EXPECT_EQ(ztest::salelines(*pos), std::vector<std::string>{"T1:3"});
        EXPECT_EQ(s(pos->wsalesnet->text()), c.shown);

        // the shampoo, rung up and left as it came
        code(pos, "P2");
        ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"T1:3", "P2:1"})) << s(messages.join(u'\n'));
        EXPECT_EQ(s(pos->wsalesnet->text()), c.total);

        tender(pos, c.paid);
        messages.clear();
        poskey(pos, Qt::Key_F3);
        ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
        // the tea's line was taken up again: edited by the cashier; the
        // shampoo's was only created
        EXPECT_EQ(value("select group_concat(concat_ws('|',productid,unit,departement,0e0+price,0e0+salesqty,"
                        "0e0+grossamount,taxid,0e0+salestax,0e0+netamount,usercreate,useredit) order by transid "
                        "separator ' ') from salesdetail where salesid='" + id + "'"),
                  "T1|BTL|WH|4200|3|12600|" + std::string(c.taxid) + "|" + c.tax + "|" + c.net + "|" + s(clerk) +
                      "|" + s(clerk) + " P2|PCS|WH|2500|1|2500|0|0|2500|" + s(clerk) + "|");
        EXPECT_EQ(value("select count(*) from salesdetail d join sales h on h.salesid=d.salesid where d.salesid='" +
                        id + "' and d.transdate=timestamp(h.salesdate,h.salestime)"),
                  "2");
        EXPECT_EQ(stock(id), "P2:1@1000:PUR2 T1:3@3000:PUR9");
        EXPECT_TRUE(balanced(id));
        EXPECT_DOUBLE_EQ(net(id, "41.001"), -15100);
        EXPECT_DOUBLE_EQ(net(id, "21.002"), -std::stod(c.tax));
        EXPECT_DOUBLE_EQ(net(id, "51.001"), 10000);
        EXPECT_DOUBLE_EQ(net(id, "13.001"), -10000);
    }
}

// Dates at 1,000 a piece, bought at 800, the grid open to typing. A
// cashier without right "053022" gives the line 30% off: 700 a piece is
// under the cost, so the next code is refused with the message and the
// line waits with its discount; 10% (900) lets it go. A price typed under
// the level-1 price is refused with the message unless the cashier has
// "053024"; a price typed over the line keeps its 10% (2,000 less 200). A
// cashier with "053022" sells the dates at 30% off.
TEST_F(TillLineWalk, APriceUnderTheCostIsRefusedWithoutTheRightAndUnderTheFirstLevelWithoutItsOwn)
{
    exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
         "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ('D1','Dates','PCS','PCS',1,0,1000,800,0,"
         "'13.001','51.001','41.001','41.003','21.002')");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values ('PUR8',now()-interval 2 day,'HO','WH','','D1','',20,0,"
         "800,'PUR8','2026010100000008',1)");
    tilloptions(headoffice() + "[frmoptionsposfo.wgridreadonly]\nvalue=1\n");
    struct tclerk {
        const char *name;
        bool belowcost, belowlevel1;
        const char *line, *paid; // the dates' price, discount and net; what the sale costs
        double discount;
    };
    start();
    ASSERT_FALSE(HasFatalFailure());
    for (const tclerk &k : {tclerk{"tlc", false, false, "1000:100:900", "3400", 100},
                            tclerk{"tld", false, true, "2000:200:1800", "4300", 200},
                            tclerk{"tle", true, false, "1000:300:700", "3200", 300}}) {
        SCOPED_TRACE(k.name);
        tfrmsalesposfo *pos = othertill(k.name, {{Q("053022"), k.belowcost ? Q("True") : Q("False")},
                                                 {Q("053024"), k.belowlevel1 ? Q("True") : Q("False")}});
        ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
        const std::string id = newsale(pos);
        code(pos, "D1");
        ASSERT_EQ(ztest::salelines(*pos), std::vector<std::string>{"D1:1"}) << s(messages.join(u'\n'));

        // 950 typed over the price
        // the line taken up again ("*" and its code; a click on it is
        // kept back by the empty line waiting for the next code)
        code(pos, "*");
        code(pos, "D1");
        ASSERT_EQ(pos->wgrid->currentIndex().row(), 0);
        messages.clear();
        ASSERT_TRUE(typecell(pos->wgrid, 0, "price", Q("950")));
        settle();
        if (k.belowlevel1) {
            EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
            EXPECT_EQ(cell(pos, 0, "price"), "950.0");
            EXPECT_EQ(cell(pos, 0, "grossamount"), "950.0");
            ASSERT_TRUE(typecell(pos->wgrid, 0, "price", Q("1000")));
            settle();
        } else {
            EXPECT_EQ(messages, QStringList{getstr(Q("str_belowcostprice"))});
            // the level-1 price itself is taken
            messages.clear();
            ASSERT_TRUE(typecell(pos->wgrid, 0, "price", Q("1000")));
            settle();
            EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
        }
        EXPECT_EQ(cell(pos, 0, "price"), "1,000.0");

        // 30% off: 700 a piece
        messages.clear();
        ASSERT_TRUE(typecell(pos->wgrid, 0, "percentdisc", Q("30%")));
        settle();
        EXPECT_EQ(cell(pos, 0, "valuedisc"), "300.0");
        code(pos, "P2");
        if (!k.belowcost) {
            EXPECT_EQ(messages, QStringList{getstr(Q("str_belowcostprice"))});
            EXPECT_EQ(ztest::salelines(*pos), std::vector<std::string>{"D1:1"});
            EXPECT_TRUE(pos->module().sqlsalesdetail->editing());
            ASSERT_TRUE(typecell(pos->wgrid, 0, "percentdisc", Q("10%")));
            settle();
            EXPECT_EQ(cell(pos, 0, "valuedisc"), "100.0");
            if (k.belowlevel1) {
                // a price typed over the discounted line: its 10% follows
                ASSERT_TRUE(typecell(pos->wgrid, 0, "price", Q("2000")));
                settle();
                EXPECT_EQ(cell(pos, 0, "grossamount"), "2,000.0");
                EXPECT_EQ(cell(pos, 0, "valuedisc"), "200.0");
            }
            messages.clear();
            code(pos, "P2");
        }
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
        ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"D1:1", "P2:1"})) << s(messages.join(u'\n'));
        tender(pos, k.paid);
        poskey(pos, Qt::Key_F3);
        ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
        EXPECT_EQ(value("select group_concat(concat_ws(':',productid,0e0+price,0e0+valuedisc,0e0+netamount)"
                        " order by transid) from salesdetail where salesid='" + id + "'"),
                  "D1:" + std::string(k.line) + ",P2:2500:0:2500");
        EXPECT_DOUBLE_EQ(net(id, "41.001"), -std::stod(k.paid) - k.discount);
        EXPECT_DOUBLE_EQ(net(id, "41.003"), k.discount);
        EXPECT_DOUBLE_EQ(net(id, "51.001"), 1800);
        pos->close();
        QApplication::processEvents();
    }
}

// The head office has a counter (AA, three shampoos) beside its main store
// (WH, five). A cashier whose departement is the branch's store (BRS, not
// the head office's) gets the first departement of the head office, the
// counter: the line and the next empty one show it, and the shampoo leaves
// the counter's lot. A cashier whose departement is the main store and
// whose service doer is T001 rings the shampoo up there: the line takes WH
// and T001, and the main store's lot. His next three shampoos moved by the
// panel's box to the counter, which has two left, are cut to two with the
// message and leave the counter's lot.
TEST_F(TillLineWalk, ANewLineTakesTheCashiersDepartementOnlyWhenTheSalesDivisionHasIt)
{
    exec("insert into departement (id,name,description,division,isactive) values ('AA','Counter','','HO',1)");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values ('PUR3',now()-interval 2 day,'HO','AA','','P2','',3,0,"
         "1200,'PUR3','2026010100000003',1)");
    tilloptions(headoffice() + "[frmoptionsposfo.wgridreadonly]\nvalue=1\n");
    start();
    ASSERT_FALSE(HasFatalFailure());
    struct tclerk {
        const char *prefix, *departement, *servicedoer, *expected, *name, *lot, *other;
    };
    for (const tclerk &k : {tclerk{"tlg", "BRS", "", "AA", "Counter", "P2:1@1200:PUR3", nullptr},
                            tclerk{"tlf", "WH", "T001", "WH", "Main store", "P2:1@1000:PUR2", "AA"}}) {
        SCOPED_TRACE(k.prefix);
        tfrmsalesposfo *pos = othertill(k.prefix, {{Q("004002"), Q(k.departement)}, {Q("026002"), Q(k.servicedoer)}});
        ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
        const std::string id = newsale(pos);
        code(pos, "P2");
        ASSERT_EQ(ztest::salelines(*pos), std::vector<std::string>{"P2:1"}) << s(messages.join(u'\n'));
        // the empty line waiting for the next code shows its departement
        EXPECT_EQ(s(pos->wdep1->currentText()), k.expected);
        EXPECT_EQ(s(pos->wdepname->text()), k.name);
        tender(pos, "2500");
        poskey(pos, Qt::Key_F3);
        ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
        EXPECT_EQ(value("select concat_ws('|',departement,servicedoerid) from salesdetail where salesid='" + id + "'"),
                  std::string(k.expected) + "|" + k.servicedoer);
        EXPECT_EQ(stock(id), k.lot);

        if (k.other) {
            // three in the next sale, moved by the panel's box to the
            // counter, which holds two
            newsale(pos);
            code(pos, "P2");
            code(pos, "*");
            code(pos, "P2");
            quantity(pos, "3");
            code(pos, "*");
            code(pos, "P2");
            ASSERT_EQ(ztest::salelines(*pos), std::vector<std::string>{"P2:3"}) << s(messages.join(u'\n'));
            messages.clear();
            pickdepartement(pos, k.other);
            EXPECT_EQ(messages, QStringList{getstr(Q("str_qtyadjusted"))});
            EXPECT_EQ(ztest::salelines(*pos), std::vector<std::string>{"P2:2"});
            EXPECT_EQ(s(pos->wdepname->text()), "Counter");
            tender(pos, "5000");
            poskey(pos, Qt::Key_F3);
            ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
            EXPECT_EQ(stock(s(pos->wtransid->text())), "P2:2@1200:PUR3");
        }
        pos->close();
        QApplication::processEvents();
    }
}

// Tea for a customer who is not taxable: two bottles on one line and one
// on another (the second code answered No to taking up the first line),
// 12,600 in all. An extra tax of 10% on the tea takes its three bottles
// and 12,600: 1,260. The cashier, who may not take a line out by himself,
// types "-" and the tea: asked, Yes; the supervisor's request refused by
// Escape leaves the line and writes nothing. Asked again and approved by
// the supervisor at his own login: the first line (two bottles) goes, its
// audit row written, the request used, and the extra tax follows to one
// bottle, 4,200 and 420. The last line given four bottles: 16,800 and
// 1,680. Saved: 16,800 + 1,680 = 18,480 paid.
TEST_F(TillLineWalk, ALineTakenOutWithTheSupervisorsApprovalIsLoggedAndTheExtraTaxFollowsTheTea)
{
    exec("update customer set taxable=0 where id='C0001'");
    start();
    ASSERT_FALSE(HasFatalFailure());
    const QString supervisor = Q("tls") + QString::number(::getpid()), superpw = Q("super 7");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, superpw,
                           {{Q("053007"), Q("True")}, {Q("002003"), Q("True")}});
    clerks << supervisor;
    saveclerk(clerk, clerkpw, {{Q("053007"), Q("False")}});
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string id = newsale(pos);
    code(pos, "T1");
    code(pos, "*");
    code(pos, "T1");
    quantity(pos, "2");
    answer = QMessageBox::No;
    messages.clear();
    code(pos, "T1");
    EXPECT_EQ(messages, QStringList{getstr(Q("str_productexists"))});
    answer = QMessageBox::Yes;
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"T1:2", "T1:1"})) << s(messages.join(u'\n'));
    EXPECT_EQ(s(pos->wsalesnet->text()), "12,600.0");
    extratax(pos, [&](kit::DbGrid *grid) {
        newline(grid);
        ASSERT_TRUE(typecell(grid, 0, "productid", Q("T1")));
        ASSERT_TRUE(typecell(grid, 0, "taxid", Q("77")));
    });
    EXPECT_EQ(extrataxrows(pos), "T1:3:12600:1260");
    EXPECT_EQ(s(pos->wsalesnet->text()), "13,860.0");

    // refused: the line and the log as they were
    onmodal(ztest::requestrefused());
    messages.clear();
    code(pos, "-");
    code(pos, "T1");
    EXPECT_EQ(messages, QStringList{Q("Delete this record?")});
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"T1:2", "T1:1"}));
    EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=33"), "0");

    QString right, reference;
    onmodal(ztest::approvedby(db, supervisor, superpw, &right, &reference));
    code(pos, "-");
    code(pos, "T1");
    EXPECT_EQ(s(right), "053007");
    EXPECT_EQ(s(reference), id);
    ASSERT_EQ(ztest::salelines(*pos), std::vector<std::string>{"T1:1"}) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat_ws('|',userid,summary) from logtransactions where fromtransaction=33"),
              s(clerk) + "|DELETE PRODUCT => ID:" + id + "; PRODUCT-ID:T1; QTY:2.0; UNIT:BTL; TOTAL:8,400.0");
    EXPECT_EQ(value("select group_concat(concat_ws('|',approved,done)) from authorityrequest where kind='053007'"),
              "1|1");
    EXPECT_EQ(extrataxrows(pos), "T1:1:4200:420");
    EXPECT_EQ(s(pos->wsalesnet->text()), "4,620.0");

    code(pos, "*");
    code(pos, "T1");
    quantity(pos, "4");
    ASSERT_EQ(ztest::salelines(*pos), std::vector<std::string>{"T1:4"}) << s(messages.join(u'\n'));
    EXPECT_EQ(extrataxrows(pos), "T1:4:16800:1680");
    EXPECT_EQ(s(pos->wsalesnet->text()), "18,480.0");
    tender(pos, "18480");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat_ws(':',productid,0e0+salesqty,0e0+grossamount,taxid,0e0+salestax)) "
                    "from salesextratax where salesid='" + id + "'"),
              "T1:4:16800:77:1680");
    EXPECT_EQ(stock(id), "T1:4@3000:PUR9");
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "11.001"), 18480);
    EXPECT_DOUBLE_EQ(net(id, "41.001"), -16800);
}

// A new sale of the head office with the shampoo on its line, moved to
// the branch in the general data (F9, the division box by the arrow keys):
// the head office's number goes back to its counter, the sale takes the
// next number of the branch's, and the line the branch's store. Cancelled
// (F4), the branch's number goes back too; the next sale (F1) starts in
// the branch.
TEST_F(TillLineWalk, ANewSaleMovedToAnotherDivisionGivesItsNumberBackAndTakesOneOfTheNewDivisions)
{
    tfrmsalesposfo *pos = clerktill();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    auto counter = [this](const char *division) {
        return value(std::string("select salesidno from division where id='") + division + "'");
    };
    const std::string ho = counter("HO"), br = counter("BR");
    const std::string id = newsale(pos);
    EXPECT_EQ(std::stoi(counter("HO")), std::stoi(ho) + 1);
    code(pos, "P2");
    ASSERT_EQ(ztest::salelines(*pos), std::vector<std::string>{"P2:1"}) << s(messages.join(u'\n'));
    ASSERT_TRUE(ingeneraldata(pos, [&](tfrmothersposfo *d) {
        d->wdivision->setFocus();
        QTest::keyClick(d->wdivision, Qt::Key_Home);
        for (int i = 0; i < d->wdivision->count() && d->wdivision->currentData().toString() != Q("BR"); ++i)
            QTest::keyClick(d->wdivision, Qt::Key_Down);
        EXPECT_EQ(s(d->wdivision->currentData().toString()), "BR");
        activate(d);
        QTest::keyClick(d, Qt::Key_Escape);
        QApplication::processEvents();
    }));
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(header(pos, "division"), "BR");
    EXPECT_EQ(counter("HO"), ho);
    EXPECT_EQ(std::stoi(counter("BR")), std::stoi(br) + 1);
    const std::string moved = s(pos->wtransid->text());
    EXPECT_NE(moved, id);
    EXPECT_EQ(header(pos, "salesid"), moved);
    EXPECT_EQ(ztest::salelines(*pos), std::vector<std::string>{"P2:1"});
    EXPECT_EQ(s(pos->module().sqlsalesdetail->fieldByName(Q("departement"))->asString()), "BRS");
    messages.clear();
    poskey(pos, Qt::Key_F4);
    EXPECT_EQ(pos->state(), tposstate::idle) << s(messages.join(u'\n'));
    EXPECT_EQ(counter("BR"), br);
    EXPECT_EQ(value("select count(*) from sales where salesid in ('" + id + "','" + moved + "')"), "0");
    // the next sale starts in the branch
    newsale(pos);
    EXPECT_EQ(header(pos, "division"), "BR");
    EXPECT_EQ(std::stoi(counter("BR")), std::stoi(br) + 1);
    EXPECT_EQ(counter("HO"), ho);
}

// Tea by the crate of twelve bottles too, and 48 bottles left in store.
// The panel's unit list offers the bottle and the crate, not the pack of
// another family. The crate chosen reprices the line: 12 x 4,200 = 50,400.
// Five crates typed are 60 bottles: cut to four with the message. Saved:
// four crates, 201,600; 48 bottles out of the lot at 3,000.
TEST_F(TillLineWalk, AUnitChosenRepricesTheLineAndItsQuantityIsCutToTheStockInThatUnit)
{
    exec("replace into units (unit,quantity,qtyfrom,description) values ('CRT',12,'BTL','Crate'),"
         "('PAK',6,'XX','Pack')");
    exec("update customer set taxable=0 where id='C0001'");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values ('OUT1',now()-interval 1 day,'HO','WH','','T1','',0,2,"
         "3000,'PUR9','2026010100000009',21)");
    tfrmsalesposfo *pos = clerktill();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string id = newsale(pos);
    code(pos, "T1");
    code(pos, "*");
    code(pos, "T1");
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1) << s(messages.join(u'\n'));
    activate(pos);
    QTest::mouseClick(pos->wunit2, Qt::LeftButton);
    QApplication::processEvents();
    QAbstractItemView *list = pos->wunit2->view();
    ASSERT_TRUE(list->isVisible());
    QStringList offered;
    for (int i = 0; i < pos->wunit2->count(); ++i)
        offered << pos->wunit2->itemText(i);
    EXPECT_EQ(offered, (QStringList{Q("BTL"), Q("CRT")}));
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(s(list->currentIndex().data().toString()), "CRT");
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    EXPECT_EQ(cell(pos, 0, "unit"), "CRT");
    EXPECT_EQ(cell(pos, 0, "price"), "50,400.0");
    messages.clear();
    quantity(pos, "5");
    EXPECT_EQ(messages, QStringList{getstr(Q("str_qtyadjusted"))});
    ASSERT_EQ(ztest::salelines(*pos), std::vector<std::string>{"T1:4"}) << s(messages.join(u'\n'));
    EXPECT_EQ(s(pos->wsalesnet->text()), "201,600.0");
    tender(pos, "201600");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat_ws('|',unit,0e0+salesqty,0e0+price,0e0+grossamount) from salesdetail where "
                    "salesid='" + id + "'"),
              "CRT|4|50400|201600");
    EXPECT_EQ(stock(id), "T1:48@3000:PUR9");
    EXPECT_DOUBLE_EQ(net(id, "51.001"), 144000);
    EXPECT_DOUBLE_EQ(net(id, "41.001"), -201600);
}

// Tea twice, the first bottle 10% off (4,200 less 420), and a shampoo,
// for a customer who is not taxable; the grid open to typing. The extra
// tax of 10% on the tea takes its two bottles and 7,980 (798), on the
// shampoo one and 2,500 (250). The discounted bottle taken out: the tea's
// extra tax follows to the bottle left, 4,200 and 420. The last bottle
// taken out: the tea has no line left and its extra tax goes with it; the
// shampoo's stays. Saved: 2,500 + 250 = 2,750, no extra tax on tea.
TEST_F(TillLineWalk, TakingOutTheLastLineOfAProductTakesItsExtraTaxOutToo)
{
    exec("update customer set taxable=0 where id='C0001'");
    tilloptions(headoffice() + "[frmoptionsposfo.wgridreadonly]\nvalue=1\n");
    tfrmsalesposfo *pos = clerktill({{Q("053007"), Q("True")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string id = newsale(pos);
    code(pos, "T1");
    code(pos, "*");
    code(pos, "T1");
    ASSERT_TRUE(typecell(pos->wgrid, 0, "percentdisc", Q("10%")));
    settle();
    EXPECT_EQ(cell(pos, 0, "valuedisc"), "420.0");
    answer = QMessageBox::No;
    code(pos, "T1");
    answer = QMessageBox::Yes;
    code(pos, "P2");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"T1:1", "T1:1", "P2:1"})) << s(messages.join(u'\n'));
    extratax(pos, [&](kit::DbGrid *grid) {
        newline(grid);
        ASSERT_TRUE(typecell(grid, 0, "productid", Q("T1")));
        ASSERT_TRUE(typecell(grid, 0, "taxid", Q("77")));
        newline(grid);
        ASSERT_TRUE(typecell(grid, 1, "productid", Q("P2")));
        ASSERT_TRUE(typecell(grid, 1, "taxid", Q("77")));
    });
    EXPECT_EQ(extrataxrows(pos), "T1:2:7980:798 P2:1:2500:250");
    EXPECT_EQ(s(pos->wsalesnet->text()), "11,528.0");

    code(pos, "-");
    code(pos, "T1");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"T1:1", "P2:1"})) << s(messages.join(u'\n'));
    EXPECT_EQ(extrataxrows(pos), "T1:1:4200:420 P2:1:2500:250");
    EXPECT_EQ(s(pos->wsalesnet->text()), "7,370.0");
    code(pos, "-");
    code(pos, "T1");
    ASSERT_EQ(ztest::salelines(*pos), std::vector<std::string>{"P2:1"}) << s(messages.join(u'\n'));
    EXPECT_EQ(extrataxrows(pos), "P2:1:2500:250");
    EXPECT_EQ(s(pos->wsalesnet->text()), "2,750.0");
    tender(pos, "2750");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat_ws(':',productid,0e0+salesqty,0e0+grossamount,0e0+salestax)) from "
                    "salesextratax where salesid='" + id + "'"),
              "P2:1:2500:250");
    EXPECT_EQ(value("select group_concat(0e0+debit) from salespayments where salesid='" + id + "'"), "2750");
    EXPECT_TRUE(balanced(id));
}

// Sales stored for the posting run (immediate posting off): no stock is
// checked while the lines are entered. Nine shampoos typed of the five in
// the main store stay nine; moved by the panel's box to a counter holding
// none, still nine. Saved unposted with the line at the counter, and no
// stock or journal written yet.
TEST_F(TillLineWalk, ASaleLeftToThePostingRunKeepsEveryQuantityTypedWhereverTheLineIsMoved)
{
    exec("insert into departement (id,name,description,division,isactive) values ('AA','Counter','','HO',1)");
    tilloptions(headoffice() + "[frmoptionsposfo.wgridreadonly]\nvalue=1\n[frmoptionsposfo.wposted]\nvalue=0\n");
    tfrmsalesposfo *pos = clerktill();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string id = newsale(pos);
    code(pos, "P2");
    code(pos, "*");
    code(pos, "P2");
    messages.clear();
    quantity(pos, "9");
    code(pos, "*");
    code(pos, "P2");
    pickdepartement(pos, "AA");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(ztest::salelines(*pos), std::vector<std::string>{"P2:9"});
    EXPECT_EQ(s(pos->wdepname->text()), "Counter");
    tender(pos, "22500");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat_ws('|',h.posted,d.departement,0e0+d.salesqty,0e0+d.netamount) from sales h join "
                    "salesdetail d on d.salesid=h.salesid where h.salesid='" + id + "'"),
              "0|AA|9|22500");
    EXPECT_EQ(stock(id), "");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "'"), "0");
}

// A saved sale of the head office taken up again (F2) and moved to the
// branch in the general data: it keeps its number, and neither counter
// moves; the next new sale starts in the head office as before.
TEST_F(TillLineWalk, ASavedSaleEditedInAnotherDivisionKeepsItsNumber)
{
    tfrmsalesposfo *pos = clerktill({{Q("053003"), Q("True")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string id = newsale(pos);
    code(pos, "P2");
    tender(pos, "2500");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    auto counter = [this](const char *division) {
        return value(std::string("select salesidno from division where id='") + division + "'");
    };
    const std::string ho = counter("HO"), br = counter("BR");
    poskey(pos, Qt::Key_F2);
    ASSERT_EQ(pos->state(), tposstate::editing) << s(messages.join(u'\n'));
    messages.clear();
    ASSERT_TRUE(ingeneraldata(pos, [&](tfrmothersposfo *d) {
        d->wdivision->setFocus();
        QTest::keyClick(d->wdivision, Qt::Key_Home);
        for (int i = 0; i < d->wdivision->count() && d->wdivision->currentData().toString() != Q("BR"); ++i)
            QTest::keyClick(d->wdivision, Qt::Key_Down);
        EXPECT_EQ(s(d->wdivision->currentData().toString()), "BR");
        activate(d);
        QTest::keyClick(d, Qt::Key_Escape);
        QApplication::processEvents();
    }));
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(s(pos->wtransid->text()), id);
    EXPECT_EQ(header(pos, "salesid"), id);
    EXPECT_EQ(counter("HO"), ho);
    EXPECT_EQ(counter("BR"), br);
    poskey(pos, Qt::Key_F4);
    EXPECT_EQ(value("select division from sales where salesid='" + id + "'"), "HO");
    // the next sale starts where the till's sales start
    newsale(pos);
    EXPECT_EQ(header(pos, "division"), "HO");
}

// Two bottles of tea with their extra tax of 10% (8,400, 840) saved; the
// till closed. Opened again from the menu, the sale found by F7 and taken
// up (F2): its tea given three bottles, the extra tax follows to 12,600
// and 1,260 as the lines opened count; saved again, 13,860 paid in all.
TEST_F(TillLineWalk, ASavedSaleTakenUpAgainKeepsItsExtraTaxInStepWithItsLines)
{
    exec("update customer set taxable=0 where id='C0001'");
    tfrmsalesposfo *pos = clerktill({{Q("053003"), Q("True")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string id = newsale(pos);
    code(pos, "T1");
    code(pos, "*");
    code(pos, "T1");
    quantity(pos, "2");
    extratax(pos, [&](kit::DbGrid *grid) {
        newline(grid);
        ASSERT_TRUE(typecell(grid, 0, "productid", Q("T1")));
        ASSERT_TRUE(typecell(grid, 0, "taxid", Q("77")));
    });
    EXPECT_EQ(extrataxrows(pos), "T1:2:8400:840");
    tender(pos, "9240");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    pos->close();
    QApplication::processEvents();

    pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    auto picked = std::make_shared<bool>(false);
    pickfound(QString::fromStdString(id), picked);
    poskey(pos, Qt::Key_F7);
    ASSERT_TRUE(*picked);
    ASSERT_EQ(s(pos->wtransid->text()), id);
    poskey(pos, Qt::Key_F2);
    ASSERT_EQ(pos->state(), tposstate::editing) << s(messages.join(u'\n'));
    EXPECT_EQ(extrataxrows(pos), "T1:2:8400:840");
    code(pos, "*");
    code(pos, "T1");
    quantity(pos, "3");
    ASSERT_EQ(ztest::salelines(*pos), std::vector<std::string>{"T1:3"}) << s(messages.join(u'\n'));
    EXPECT_EQ(extrataxrows(pos), "T1:3:12600:1260");
    EXPECT_EQ(s(pos->wsalesnet->text()), "13,860.0");
    tender(pos, "13860");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat_ws(':',productid,0e0+salesqty,0e0+grossamount,0e0+salestax)) from "
                    "salesextratax where salesid='" + id + "'"),
              "T1:3:12600:1260");
    EXPECT_EQ(stock(id), "T1:3@3000:PUR9");
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "41.001"), -12600);
}

} // namespace
