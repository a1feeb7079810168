// A shop's stock work, through the program: a carton taken apart into its
// twelve packs (stock and cost looked at), two packs issued to an expense
// account, labels of the food group printed to a PDF file, and an invoice
// packed by scanner, one scan per unit.
#include "app/langtexts.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "dataentry/frmfinddocument.h"
#include "inventory/frminventoryout.h"
#include "inventory/frmmasspricing.h"
#include "inventory/frmpackageproduct.h"
#include "inventory/frmpacking.h"
#include "inventory/frmproductassemble.h"
#include "inventory/frmproductdisassemble.h"
#include "inventory/frmproductlabel.h"
#include "inventory/engine/inventoryout.h"
#include "inventory/packingcheck.h"
#include "inventory/engine/productassemble.h"
#include "inventory/engine/productdisassemble.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "reporting/engine/kelvoreport.h"
#include "tests/walks/programwalk.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class StockWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // a carton of twelve noodle packs, two of them bought at 30,000
        exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
             "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
             "consignrevenueacc,consignexpenseacc) values ('BX01','8990001000999','Noodle carton (12)','FOOD',0,"
             "'PCS','PCS',30000,30000,40000,1,'V0001',0,'13.001','51.001','21.004','41.001','41.002','41.003',"
             "'41.004','51.002')");
        exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
             "invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) values ('I/PI-W00001',"
             "'2026-01-02 09:00:00','HO','WH','V0001','BX01','',2,0,30000,'I/PI-W00001','2026010232400000',1,'',0,"
             "'" + s(user) + "','')");
        // an invoice waiting to be packed: three noodle packs and a rice bag
        exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,division,customerid,packed,accepted) "
             "values ('I/SI-W00001','I/SI-W00001',curdate(),curtime(),1,'HO','C0002',0,1)");
        exec("insert into salesdetail (salesid,salesidref,departement,productid,salesqty,unit,price) values "
             "('I/SI-W00001','I/SI-W00001','WH','P0003',3,'PCS',3500),"
             "('I/SI-W00001','I/SI-W00001','WH','P0001',1,'PCS',72000)");
    }
    static bool cell(kit::DbGrid *grid, kit::DataSet *lines, const char *field, const QString &text)
    {
        return typecell(grid, lines->currentDisplayRow(), field, text);
    }
};

// The carton taken apart by keys: the grid waits for a quantity, the
// quantity is held to the two cartons on hand, and the lines must carry
// the value taken out before the save writes the stock.
TEST_F(StockWalk, ADisassemblyHoldsItsQuantityToTheStockAndItsLinesToTheValueTakenOut)
{
    start();
    auto *d = openmenu<tfrmproductdisassemblefo>("product|disassembly");
    ASSERT_NE(d, nullptr) << s(messages.join(u'\n'));
    d->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = d->module().sqlproductdisassemble;
    barkey(d, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(d, d->wdivision, "HO");
    const QString did = d->wtransid->text();
    ASSERT_FALSE(did.isEmpty()) << s(messages.join(u'\n'));
    typetab(d, d->wgroupid, "BX01");
    EXPECT_EQ(s(d->wgroupname->text()), "Noodle carton (12)");

    // no line before the quantity taken apart
    messages.clear();
    activate(d->wgrid);
    QTest::mouseClick(d->wgrid->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_qtynotzero"))));
    EXPECT_EQ(d->wgrid->model()->rowCount(), 0);
    EXPECT_TRUE(QApplication::focusWidget() == d->wgroupqty || d->wgroupqty->isAncestorOf(QApplication::focusWidget()));

    // five asked, two on hand: two at the lot's 30,000
    messages.clear();
    typetab(d, d->wgroupqty, "5");
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_qtyadjusted"))));
    EXPECT_EQ(h->fieldByName(Q("qty"))->asFloat(), 2);
    EXPECT_EQ(h->fieldByName(Q("cogs"))->asFloat(), 30000);
    EXPECT_EQ(s(d->wtotal->text()), "60,000.0"); // in the company's money format

    // 24 packs at 2,400 make 57,600 of the 60,000: refused
    firstline(d->wgrid);
    ASSERT_TRUE(typecell(d->wgrid, 0, "productid", Q("P0003")));
    ASSERT_TRUE(typecell(d->wgrid, 0, "qty", Q("24")));
    ASSERT_TRUE(typecell(d->wgrid, 0, "cogs", Q("2400")));
    messages.clear();
    barkey(d, Qt::Key_F3);
    EXPECT_FALSE(d->lastsaveok());
    EXPECT_TRUE(h->editing());
    EXPECT_EQ(s(messages.last()), s(getstr(Q("str_disassemblingnotmatch"))));
    EXPECT_EQ(value("select count(*) from inventory where transid='" + s(did) + "'"), "0");

    // the sub-total typed: 60,000 / 24 = 2,500 a pack
    ASSERT_TRUE(typecell(d->wgrid, 0, "subtotal", Q("60000")));
    EXPECT_EQ(d->module().sqldisassembledetail->fieldByName(Q("cogs"))->asFloat(), 2500);
    messages.clear();
    barkey(d, Qt::Key_F3);
    ASSERT_TRUE(d->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(productid,':',round(invin),'/',round(invout),'@',round(invvalue),"
                    "'/',reference) order by productid separator ' ') from inventory where transid='" + s(did) + "'"),
              "BX01:0/2@30000/I/PI-W00001 P0003:24/0@2500/" + s(did));
    EXPECT_EQ(value("select round(costprice) from product where id='P0003'"), "2500");
}

// Components typed into an assembly by keys alone: Return after a code goes
// to the quantity, so the digits typed next are the quantity; only goods
// kept by serial number (the fan) stop at their serial on the way. The
// noodle carton is the finished product.
TEST_F(StockWalk, ReturnAfterAComponentsCodeGoesToItsQuantity)
{
    start();
    auto *w = openmenu<tfrmproductassemblefo>("product|assembly");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->askquantity = [](double &) { return false; };
    kit::SqlQuery *h = w->module().sqlproductassemble;
    kit::SqlQuery *l = w->module().sqlassembledetail;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    const std::string id = s(h->fieldByName(Q("id"))->asString());
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    answer = QMessageBox::No; // no lines from an earlier assembly
    typetab(w, w->wgroupid, "BX01");
    answer = QMessageBox::Yes;
    typetab(w, w->wgroupqty, "1");
    kit::DbGrid *g = w->wgrid;
    auto field = [g](const QModelIndex &at) { return at.isValid() ? s(g->column(at.column()).field) : ""; };
    // the keys typed where the focus is, then Return
    auto typed = [](const char *keys) {
        QWidget *at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        QTest::keyClicks(at, Q(keys));
        QTest::keyClick(at, Qt::Key_Return);
        QApplication::processEvents();
    };
    firstline(g);
    ASSERT_TRUE(typecell(g, 0, "productid", Q("P0002")));
    EXPECT_EQ(field(g->currentIndex()), "qty");
    EXPECT_TRUE(qobject_cast<QLineEdit *>(QApplication::focusWidget()) &&
                g->isAncestorOf(QApplication::focusWidget())); // its editor open
    typed("3");
    EXPECT_EQ(l->fieldByName(Q("qty"))->asFloat(), 3);
    EXPECT_EQ(l->fieldByName(Q("cogs"))->asFloat(), 30000); // the oil's lot, untouched

    newline(g);
    ASSERT_EQ(g->model()->rowCount(), 2) << s(messages.join(u'\n'));
    ASSERT_TRUE(typecell(g, 1, "productid", Q("P0007")));
    EXPECT_EQ(field(g->currentIndex()), "snproduct");
    EXPECT_EQ(s(l->fieldByName(Q("snproduct"))->asString()), "FAN-0001"); // the first serial on hand
    typed(""); // the serial kept
    EXPECT_EQ(field(g->currentIndex()), "qty");
    typed("1");
    EXPECT_EQ(l->fieldByName(Q("qty"))->asFloat(), 1);
    shot("walk-assembly-return-order");

    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(productid,'/',snproduct,':',round(qty),'@',round(cogs)) order by id "
                    "separator ' ') from productassembledetail where transid='" + id + "'"),
              "P0002/:3@30000 P0007/FAN-0001:1@250000");
    EXPECT_EQ(value("select group_concat(concat(productid,'/',snproduct,':',round(invin),'/',round(invout)) order by "
                    "productid separator ' ') from inventory where transid='" + id + "'"),
              "BX01/:1/0 P0002/:0/3 P0007/FAN-0001:0/1");
}

// Serial numbers scanned into the stock issue: a serial typed into a fresh
// line is one of the product of the line before, so a run of scans makes
// one line each without the product typed again.
TEST_F(StockWalk, ASerialScannedIntoAFreshIssueLineIsOfTheProductBefore)
{
    exec("update company set usesnproduct=1");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,expireddate,"
         "invin,invout,invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) values "
         "('I/PI-W00002','2026-01-03 09:00:00','HO','WH','V0001','BX01','N1','2027-01-31',1,0,30000,'I/PI-W00002',"
         "'2026010332400000',1,'',0,'" + s(user) + "',''),"
         "('I/PI-W00002','2026-01-03 09:00:00','HO','WH','V0001','BX01','N2','2027-02-28',1,0,31000,'I/PI-W00002',"
         "'2026010332400000',1,'',0,'" + s(user) + "','')");
    start();
    auto *o = openmenu<tfrminventoryoutfo>("product|inventoryout");
    ASSERT_NE(o, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *oh = o->module().sqlinventoryout;
    kit::SqlQuery *ol = o->module().sqlinventoryoutdetail;
    barkey(o, Qt::Key_F1);
    ASSERT_TRUE(oh->editing()) << s(messages.join(u'\n'));
    typetab(o, o->wdivision, "HO");
    const QString oid = o->wtransid->text();
    ASSERT_FALSE(oid.isEmpty());
    typetab(o, o->waccountid, "52.003");
    firstline(o->wgrid);
    ASSERT_TRUE(typecell(o->wgrid, 0, "productid", Q("BX01")));
    ASSERT_TRUE(typecell(o->wgrid, 0, "snproduct", Q("N1")));
    ASSERT_TRUE(typecell(o->wgrid, 0, "qty", Q("1")));
    newline(o->wgrid);
    ASSERT_EQ(o->wgrid->model()->rowCount(), 2) << s(messages.join(u'\n'));
    ASSERT_TRUE(typecell(o->wgrid, 1, "snproduct", Q("N2")));
    EXPECT_EQ(s(ol->fieldByName(Q("productid"))->asString()), "BX01");
    EXPECT_EQ(s(ol->fieldByName(Q("snproduct"))->asString()), "N2");
    ASSERT_TRUE(typecell(o->wgrid, 1, "qty", Q("1")));
    messages.clear();
    barkey(o, Qt::Key_F3);
    ASSERT_TRUE(o->lastsaveok()) << s(messages.join(u'\n'));
    // each serial out of its own lot at its own value
    EXPECT_EQ(value("select group_concat(concat(productid,'/',snproduct,'/',expireddate,':',round(invout),'@',"
                    "round(invvalue)) order by snproduct separator ' ') from inventory where transid='" + s(oid) + "'"),
              "BX01/N1/2027-01-31:1@30000 BX01/N2/2027-02-28:1@31000");
    EXPECT_EQ(value("select group_concat(concat(accountid,':',round(debit),':',round(credit)) order by accountid) "
                    "from journaltrans where jtid='" + s(oid) + "'"),
              "13.001:0:61000,52.003:61000:0");
}

// The unit of a stock issue line is picked from its product's units: a
// unit typed that the product is not counted in is not taken.
TEST_F(StockWalk, AStockIssueLineTakesOnlyAUnitOfItsProduct)
{
    start();
    auto *o = openmenu<tfrminventoryoutfo>("product|inventoryout");
    ASSERT_NE(o, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *oh = o->module().sqlinventoryout;
    kit::SqlQuery *ol = o->module().sqlinventoryoutdetail;
    barkey(o, Qt::Key_F1);
    ASSERT_TRUE(oh->editing()) << s(messages.join(u'\n'));
    typetab(o, o->wdivision, "HO");
    typetab(o, o->waccountid, "52.003");
    firstline(o->wgrid);
    ASSERT_TRUE(typecell(o->wgrid, 0, "productid", Q("P0003")));
    ASSERT_TRUE(typecell(o->wgrid, 0, "qty", Q("2")));
    EXPECT_EQ(s(ol->fieldByName(Q("unit"))->asString()), "PCS");
    typecell(o->wgrid, 0, "unit", Q("XYZ"));
    EXPECT_EQ(s(ol->fieldByName(Q("unit"))->asString()), "PCS");
    messages.clear();
    barkey(o, Qt::Key_F3);
    ASSERT_TRUE(o->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(unit,':',round(qty),':',round(cogs)) from inventoryoutdetail where transid='" +
                    s(o->wtransid->text()) + "'"),
              "PCS:2:5000");
}

TEST_F(StockWalk, ACartonTakenApartPacksIssuedLabelsPrintedAndAnInvoicePacked)
{
    start();
    const double noodlesbefore = std::stod(value("select sum(invin-invout) from inventory where productid='P0003' "
                                                 "and division='HO'"));

    // the carton taken apart
    auto *d = openmenu<tfrmproductdisassemblefo>("product|disassembly");
    ASSERT_NE(d, nullptr) << s(messages.join(u'\n'));
    d->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = d->module().sqlproductdisassemble;
    barkey(d, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(d, d->wdivision, "HO");
    const QString did = d->wtransid->text(); // the division left: its number drawn
    ASSERT_FALSE(did.isEmpty()) << s(messages.join(u'\n'));
    typetab(d, d->wgroupid, "BX01");
    EXPECT_EQ(s(d->wgroupname->text()), "Noodle carton (12)");
    typetab(d, d->wgroupqty, "1");
    EXPECT_EQ(h->fieldByName(Q("cogs"))->asFloat(), 30000);
    firstline(d->wgrid);
    ASSERT_TRUE(typecell(d->wgrid, 0, "productid", Q("P0003")));
    ASSERT_TRUE(typecell(d->wgrid, 0, "qty", Q("12")));
    ASSERT_TRUE(typecell(d->wgrid, 0, "cogs", Q("2500")));
    shot("walk-disassembly-entered");
    messages.clear();
    barkey(d, Qt::Key_F3);
    ASSERT_TRUE(d->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(productid,':',round(invin),'/',round(invout),'@',round(invvalue)) "
                    "order by productid separator ' ') from inventory where transid='" + s(did) + "'"),
              "BX01:0/1@30000 P0003:12/0@2500");
    EXPECT_EQ(std::stod(value("select sum(invin-invout) from inventory where productid='P0003' and division='HO'")),
              noodlesbefore + 12);
    // carton and packs are on the same inventory account: nothing to post
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + s(did) + "'"), "0");
    shot("walk-disassembly-saved");

    // two packs to the selling expenses
    auto *o = openmenu<tfrminventoryoutfo>("product|inventoryout");
    ASSERT_NE(o, nullptr) << s(messages.join(u'\n'));
    o->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *oh = o->module().sqlinventoryout;
    barkey(o, Qt::Key_F1);
    ASSERT_TRUE(oh->editing()) << s(messages.join(u'\n'));
    typetab(o, o->wdivision, "HO");
    const QString oid = o->wtransid->text();
    ASSERT_FALSE(oid.isEmpty()) << s(messages.join(u'\n'));
    typetab(o, o->waccountid, "52.003");
    EXPECT_EQ(s(o->waccountname->text()), "Selling expenses");
    shot("walk-inventoryout-entering");
    firstline(o->wgrid);
    ASSERT_TRUE(typecell(o->wgrid, 0, "productid", Q("P0003")));
    ASSERT_TRUE(typecell(o->wgrid, 0, "qty", Q("2")));
    messages.clear();
    barkey(o, Qt::Key_F3);
    ASSERT_TRUE(o->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(accountid,':',round(debit),':',round(credit)) order by accountid) "
                    "from journaltrans where jtid='" + s(oid) + "'"),
              "13.001:0:5000,52.003:5000:0");
    shot("walk-inventoryout-saved");

    // labels of the food group, to a PDF file
    auto *labels = openmenu<tfrmproductlabelfo>("product|printlabel");
    ASSERT_NE(labels, nullptr) << s(messages.join(u'\n'));
    const int group = labels->wproductgroup->findData(Q("FOOD"));
    ASSERT_GE(group, 0);
    activate(labels->wproductgroup);
    labels->wproductgroup->setFocus();
    for (int i = 0; i < 50 && labels->wproductgroup->currentIndex() != group; ++i)
        QTest::keyClick(labels->wproductgroup,
                        labels->wproductgroup->currentIndex() < group ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(labels->wproductgroup->currentIndex(), group);
    messages.clear();
    QTest::mouseClick(labels->btnimport, Qt::LeftButton);
    QApplication::processEvents();
    kit::DataSet *rows = labels->sqlproductlabel;
    ASSERT_EQ(rows->recordCount(), 6) << s(messages.join(u'\n')); // five foods and the carton
    // the carton gets no label: its row clicked and taken out through the bar
    kit::DbGrid *g = labels->wgrid;
    int carton = -1;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        if (g->model()->index(r, 0).data().toString() == Q("BX01"))
            carton = r;
    ASSERT_GE(carton, 0);
    activate(g);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(carton, 1)).center());
    QApplication::processEvents();
    barkey(labels, Qt::Key_F5);
    EXPECT_EQ(rows->recordCount(), 5);
    shot("walk-labels-listed");
    const QString printed = printtopdf(Q("walk-labels"), [&] { barkey(labels, Qt::Key_F6); });
    EXPECT_TRUE(printed.contains(Q("Rice 5 kg"))) << s(printed);

    // the invoice packed by scanner
    QAction *packing = main->mainmenu()->find(Q("sales|packing"));
    ASSERT_TRUE(packing && packing->menu());
    packing->menu()->actions().value(0)->trigger();
    QApplication::processEvents();
    auto *p = main->findChild<tfrmpackingfo *>();
    ASSERT_NE(p, nullptr) << s(messages.join(u'\n'));
    auto scan = [&](const char *text) {
        type(p->wbarcode, Q(text));
        QTest::keyClick(p->wbarcode, Qt::Key_Return);
        QApplication::processEvents();
    };
    scan("I/SI-W00001");
    EXPECT_EQ(p->check()->mode(), tpackingcheck::tmode::product);
    scan("P0003");
    scan("P0003");
    scan("P0001");
    shot("walk-packing-scanning");
    scan("P0001"); // over-scanned: refused
    EXPECT_EQ(value("select packed from sales where salesid='I/SI-W00001'"), "0");
    scan("P0003");
    EXPECT_EQ(value("select packed from sales where salesid='I/SI-W00001'"), "1");
    EXPECT_EQ(p->check()->mode(), tpackingcheck::tmode::invoice);
    shot("walk-packing-done");

    // the packed list, with its bar
    QTest::mouseClick(p->wpacked, Qt::LeftButton);
    QApplication::processEvents();
    auto *list = main->findChild<tfrmpackinglistfo *>(Q("frmpackedfo"));
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->query->recordCount(), 1);
    ASSERT_NE(list->wbuttonsdetail, nullptr);
    shot("walk-packed-list");
    // its bar closes it after asking
    QPointer<tfrmpackinglistfo> open(list);
    messages.clear();
    answer = QMessageBox::No;
    barkey(list, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(open && open->isVisible());
    answer = QMessageBox::Yes;
    barkey(list, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(!open || !open->isVisible());
}

// A gift package made up of noodles and rice in its window, then the
// prices of the food group raised by the default formula in the mass
// pricing window, its purchase finder looked at on the way; by keyboard.
TEST_F(StockWalk, APackageMadeUpAndTheFoodPricesSetByFormula)
{
    exec("insert into productgroup (id,name,parent,isgroup,inventoryacc,taxacc,cogsacc,salesacc,salesdiscacc,"
         "salesreturnacc,consignrevenueacc,consignexpenseacc) values ('GIFT','Gifts','',0,'13.001','21.004',"
         "'51.001','41.001','41.002','41.003','41.004','51.002')");
    exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
         "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
         "consignrevenueacc,consignexpenseacc) values ('PK01','','Gift package','GIFT',2,'PCS','PCS',0,0,90000,1,"
         "'',0,'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
    start();

    // the package's components, typed into its lower grid
    auto *w = openmenu<tfrmpackageproductfo>("product|sellingpackage");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickrow(w->wgrid, Q("PK01"))); // the package picked in the list
    ASSERT_EQ(s(w->sqlpackage()->fieldByName(Q("id"))->asString()), "PK01");
    kit::SqlQuery *parts = w->sqlpackagedetail;
    ASSERT_TRUE(parts->active());
    activate(w->wproductpackage);
    w->wproductpackage->setFocus();
    key(w, Qt::Key_Insert); // a first component
    ASSERT_TRUE(parts->editing());
    ASSERT_TRUE(cell(w->wproductpackage, parts, "productid", Q("P0003")));
    ASSERT_TRUE(cell(w->wproductpackage, parts, "qty", Q("4")));
    EXPECT_FALSE(w->sqlpackage()->editing()); // F2 opened the cells, not the package
    w->wproductpackage->setFocus();
    key(w, Qt::Key_Down); // stored, and a new one below
    ASSERT_TRUE(parts->editing());
    ASSERT_TRUE(cell(w->wproductpackage, parts, "productid", Q("P0001")));
    ASSERT_TRUE(cell(w->wproductpackage, parts, "qty", Q("1")));
    w->wproductpackage->setFocus();
    key(w, Qt::Key_Down);
    ASSERT_TRUE(cell(w->wproductpackage, parts, "productid", Q("P0004")));
    ASSERT_TRUE(cell(w->wproductpackage, parts, "qty", Q("2")));
    w->wproductpackage->setFocus();
    key(w, Qt::Key_Up);
    EXPECT_EQ(value("select round(costprice) from product where id='PK01'"), "74000");
    shot("walk-package-three");
    // the water taken out again: Ctrl+Delete on its line, answered Yes
    ASSERT_TRUE(clickrow(w->wproductpackage, Q("P0004")));
    w->wproductpackage->setFocus();
    answer = QMessageBox::Yes;
    key(w, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(value("select group_concat(concat(productid,':',round(qty),'x',round(cogs)) order by productid) from "
                    "productpackage where packageid='PK01'"),
              "P0001:1x60000,P0003:4x2500");
    // 4 x 2,500 + 60,000
    EXPECT_EQ(value("select round(costprice) from product where id='PK01'"), "70000");
    EXPECT_EQ(w->amttotal(), 70000);
    shot("walk-package-components");

    // the food prices from the default formula: cost + 10 %
    auto *m = openmenu<tfrmmasspricingfo>("product|masspricing");
    ASSERT_NE(m, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(s(m->wexpression->toPlainText()), "IIF(costprice>0,costprice*1.1,salesprice1)");
    activate(m->wproduct);
    m->wproduct->setFocus();
    QTest::keyClick(m->wproduct, Qt::Key_Space);
    EXPECT_TRUE(m->wproduct->isChecked());
    const int food = m->wproductgroup->findData(Q("FOOD"));
    ASSERT_GE(food, 0);
    m->wproductgroup->setFocus();
    for (int i = 0; i < 50 && m->wproductgroup->currentIndex() != food; ++i)
        QTest::keyClick(m->wproductgroup, m->wproductgroup->currentIndex() < food ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(m->wproductgroup->currentIndex(), food);
    // Return in the empty purchase box shows the purchase finder; Escape leaves it
    bool finder = false;
    QObject step; // the look ends with this step
    QTimer::singleShot(200, &step, [&] {
        if (auto *f = qobject_cast<tfrmfinddocumentfo *>(QApplication::activeModalWidget())) {
            finder = true;
            ztest::screenshot(f, Q("walk-masspricing-purchasefinder"));
            QTest::keyClick(f, Qt::Key_Escape);
        }
    });
    activate(m->wpurchaseid);
    m->wpurchaseid->setFocus();
    QTest::keyClick(m->wpurchaseid, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(finder);
    EXPECT_TRUE(m->wpurchaseid->text().isEmpty());
    activate(m->btnrefresh);
    m->btnrefresh->setFocus();
    QTest::keyClick(m->btnrefresh, Qt::Key_Space);
    ASSERT_TRUE(m->sqlproduct->active());
    const int foods = m->sqlproduct->recordCount();
    EXPECT_GE(foods, 5);
    m->wtarget->setFocus();
    QTest::keyClick(m->wtarget, Qt::Key_Home); // the first target: sales price 1
    EXPECT_EQ(m->wtarget->currentIndex(), 0);
    shot("walk-masspricing-listed");
    activate(m->btnapply);
    m->btnapply->setFocus();
    QTest::keyClick(m->btnapply, Qt::Key_Space);
    ASSERT_TRUE(m->btncommit->isEnabled()) << s(messages.join(u'\n'));
    shot("walk-masspricing-applied");
    // nothing stored before the commit
    EXPECT_EQ(value("select round(salesprice1) from product where id='P0003'"), "3500");
    m->btncommit->setFocus();
    QTest::keyClick(m->btncommit, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(value("select concat(round(salesprice1),'/',round(salesprice2)) from product where id='P0003'"),
              "2750/3300");
    EXPECT_EQ(value("select round(salesprice1) from product where id='P0001'"), "66000");
    // another group's prices stay
    EXPECT_EQ(value("select round(salesprice1) from product where id='P0007'"), "325000");
    shot("walk-masspricing-saved");
}

} // namespace
