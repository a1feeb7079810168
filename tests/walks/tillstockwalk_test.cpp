// What the till lets a clerk sell of the stock, through the program: a
// cashier made as the users window saves one, logged in with its own
// account, rings goods up by keys. A quantity typed or a unit chosen is
// cut to what the place holds above the product's minimum, in the line's
// unit, while the till posts at once, and left alone when it does not or
// the sale comes from a delivery order; a package to what its scarcest
// component allows; a line moved to another departement to that
// departement's stock; a gift to the whole stock, told as the gift's.
// Serial numbers: the first one offered, an expired one asked about, one
// on another line refused, one not in stock refused, the next serial
// offered on a new line of the same product, a serial line held to its
// lot. The save takes each line out of the oldest lots at their own costs
// and sums the costs per account, whoever re-saves it, and writes nothing
// when the stock no longer covers it.
#include "app/langtexts.h"
#include "tests/walks/tillwalk.h"

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class TillStockWalk : public ztest::TillWalk {
protected:
    void SetUp() override
    {
        TillWalk::SetUp();
        clerk = QStringLiteral("tsk") + QString::number(::getpid());
        clerks << clerk;
        // a pair of pieces, and a second store of the head office
        exec("insert into units (unit,quantity,qtyfrom,description) values ('PAIR',2,'PCS','Pair')");
        exec("insert into departement (id,name,description,division,isactive) values ('WH2','Back store','',"
             "'HO',1)");
    }
    // The program started with the till's options (`more` after the head
    // office), the clerk saved and logged in, the till opened and a sale
    // begun; `id` is its number.
    tfrmsalesposfo *clerksale(std::string &id, const QByteArray &more = {})
    {
        tilloptions(headoffice() + more);
        start();
        if (HasFatalFailure())
            return nullptr;
        saveclerk(clerk, clerkpw);
        if (HasFatalFailure())
            return nullptr;
        tfrmsalesposfo *pos = till();
        if (!pos)
            return nullptr;
        poskey(pos, Qt::Key_F1);
        if (pos->state() != tposstate::newsale)
            return nullptr;
        id = s(pos->wtransid->text());
        return pos;
    }
    // A product of the shop's accounts (category 0 stock, 2 a package).
    void product(const char *id, const char *name, int category, double price, double minimum = 0,
                 const char *inventoryacc = "13.001", const char *cogsacc = "51.001")
    {
        exec(std::string("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,"
                         "taxtype,minimum,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,consignrevenueacc) "
                         "values ('") +
             id + "','" + name + "','PCS','PCS',1," + std::to_string(category) + "," + std::to_string(price) +
             ",0,0," + std::to_string(minimum) + ",'" + inventoryacc + "','" + cogsacc + "','41.001','41.003','21.002','41.004')");
    }
    // A lot brought into a store: `qty` at `cost` each.
    void lot(const char *product, const char *dep, const char *ref, const char *dateref, double qty, double cost,
             const char *sn = "", const char *expiry = "null", const char *supplier = "", int transtype = 1)
    {
        exec("set foreign_key_checks=0");
        exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                         "expireddate,invin,invout,invvalue,reference,datereference,transtype) values ('") +
             ref + "',now()-interval 2 day,'HO','" + dep + "','" + supplier + "','" + product + "','" + sn + "'," +
             expiry + "," + std::to_string(qty) + ",0," + std::to_string(cost) + ",'" + ref + "','" + dateref +
             "'," + std::to_string(transtype) + ")");
        exec("set foreign_key_checks=1");
    }
    // The code box clicked, its text selected, "*" and the product's code: the focus on its
    // line's quantity, then `qty` typed over it.
    void gotoline(tfrmsalesposfo *pos, const char *productid)
    {
        activate(pos);
        QTest::mouseClick(pos->wid, Qt::LeftButton);
        QTest::keyClick(pos->wid, Qt::Key_A, Qt::ControlModifier); // over what the box held
        ztest::scan(*pos, "*");
        ztest::scan(*pos, productid);
    }
    void typeqty(tfrmsalesposfo *pos, const char *productid, const char *qty)
    {
        gotoline(pos, productid);
        ASSERT_EQ(QApplication::focusWidget(), pos->wqty1) << s(messages.join(u'|'));
        pos->wqty1->selectAll();
        ztest::scan(*pos, qty);
    }
    // A box of the item panel (the unit, the departement) set to `text`
    // by the arrow keys, on the line of `productid`.
    void choose(tfrmsalesposfo *pos, const char *productid, QComboBox *box, const char *text)
    {
        gotoline(pos, productid);
        activate(pos);
        box->setFocus();
        // step by step from what it has (each step is a value chosen)
        const int to = box->findText(Q(text));
        ASSERT_GE(to, 0) << text;
        while (box->currentIndex() != to) {
            const int at = box->currentIndex();
            QTest::keyClick(box, at < to ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(box->currentIndex(), at);
        }
        QApplication::processEvents();
        ASSERT_EQ(s(box->currentText()), text);
    }
    void chooseunit(tfrmsalesposfo *pos, const char *productid, const char *unit)
    {
        choose(pos, productid, pos->wunit2, unit);
    }
    std::string line(tfrmsalesposfo *pos, const char *field)
    {
        return s(pos->module().sqlsalesdetail->fieldByName(Q(field))->asString());
    }

    QString clerk;
    const QString clerkpw = QStringLiteral("stock 51");
};

// Tea kept at a minimum of 4, 10 in the store: the till may sell 6 pieces,
// that is 3 pairs. 4 pieces are taken as typed; the unit changed to pairs
// makes them 8 pieces, cut to 3 pairs with the message; 4 pairs typed are
// cut to 3 again, 3 typed taken. Saved: 6 pieces leave the store at 1,000 each.
TEST_F(TillStockWalk, AQuantityTypedOrAUnitChosenIsCutToTheStockAboveTheMinimumInTheLinesUnit)
{
    product("P8", "Tea", 0, 1500, 4);
    lot("P8", "WH", "PUR8", "2026010100000008", 10, 1000);
    std::string id;
    tfrmsalesposfo *pos = clerksale(id);
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(pos->frmoptionsposfo->wposted->isChecked());
    ztest::scan(*pos, "P8");
    messages.clear();
    typeqty(pos, "P8", "4");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P8:4"}));
    chooseunit(pos, "P8", "PAIR");
    EXPECT_EQ(messages, QStringList{getstr(Q("str_qtyadjusted"))});
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P8:3"}));
    EXPECT_EQ(line(pos, "unit"), "PAIR");
    // 4 pairs are cut to 3 again; 3, all there is, are taken as typed
    for (const auto &[qty, said] : {std::pair{"4", QStringList{getstr(Q("str_qtyadjusted"))}}, {"3", QStringList{}}}) {
        SCOPED_TRACE(qty);
        messages.clear();
        typeqty(pos, "P8", qty);
        EXPECT_EQ(messages, said);
        EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P8:3"}));
    }
    shot("walk-tillstock-pairs");
    tender(pos, "9000");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(unit,'|',0e0+salesqty,'|',0e0+price)) from salesdetail where "
                    "salesid='" + id + "'"),
              "PAIR|3|3000");
    EXPECT_EQ(stock(id), "P8:6@1000:PUR8");
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "51.001"), 6000);
    EXPECT_DOUBLE_EQ(net(id, "13.001"), -6000);
}

// Posting left for the later run: a quantity, a unit or a move to a store
// without any of it cut nothing, and nothing is said.
TEST_F(TillStockWalk, WithPostingLeftForLaterNothingIsCut)
{
    product("P8", "Tea", 0, 1500, 4);
    lot("P8", "WH", "PUR8", "2026010100000008", 10, 1000);
    std::string id;
    tfrmsalesposfo *pos =
        clerksale(id, "[frmoptionsposfo.wposted]\nvalue=0\n[frmoptionsposfo.wgridreadonly]\nvalue=1\n");
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    ASSERT_FALSE(pos->frmoptionsposfo->wposted->isChecked());
    ztest::scan(*pos, "P8");
    messages.clear();
    typeqty(pos, "P8", "20");
    chooseunit(pos, "P8", "PAIR");
    choose(pos, "P8", pos->wdep1, "WH2");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P8:20"}));
    EXPECT_EQ(line(pos, "departement"), "WH2");
}

// A sale taken over from a delivery order of 2 teas (Ctrl+D, picked in its
// finder): 20 typed and a change to pairs cut nothing, as the goods went
// out with the delivery order; the line moved to the back store, which
// holds 7, 3 above the minimum of 4, is cut all the same: to 1.5 pairs.
TEST_F(TillStockWalk, OnASaleFromADeliveryOrderOnlyAMoveToAnotherStoreCutsTheQuantity)
{
    product("P8", "Tea", 0, 1500, 4);
    lot("P8", "WH", "PUR8", "2026010100000008", 10, 1000);
    lot("P8", "WH2", "PUR8B", "2026010100000009", 7, 1000);
    exec("insert into deliveryorder (salesid,salesdate,salestime,kind,customerid,salesmanid,currtrans,ratedefault,"
         "rateused,division,memo,usercreate) values ('I/DO-T00001',curdate(),'08:00:00',0,'C0002','S001','IDR',1,1,"
         "'HO','To the till','" + s(user) + "')");
    exec("insert into deliveryorderdetail (transdate,salesid,productid,salesqty,unit,price,memo,departement,reward) "
         "values (now(),'I/DO-T00001','P8',2,'PCS',1500,'-','WH',0)");
    std::string id;
    tfrmsalesposfo *pos = clerksale(id, "[frmoptionsposfo.wgridreadonly]\nvalue=1\n");
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    auto picked = std::make_shared<bool>(false);
    pickfound(Q("I/DO-T00001"), picked);
    poskey(pos, Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(*picked);
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P8:2"})) << s(messages.join(u'\n'));
    ASSERT_EQ(header(pos, "deliveryorderid"), "I/DO-T00001");
    messages.clear();
    typeqty(pos, "P8", "20");
    chooseunit(pos, "P8", "PAIR");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P8:20"}));
    choose(pos, "P8", pos->wdep1, "WH2");
    EXPECT_EQ(messages, QStringList{getstr(Q("str_qtyadjusted"))});
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P8:1.5"}));
}

// A gift set of one cup and two saucers, its own accounts unused: 5 cups
// and 6 saucers in the store allow 3 sets; 4 typed are cut to 3 with the
// package's message. Saved: 3 cups at 1,000 and 6 saucers at 500 leave
// the store on the components' own accounts, 6,000 in all, without an
// expiry date. A kettle line moved to the back store, which holds 2 of
// them, is cut from 5 to 2 there and leaves that store.
TEST_F(TillStockWalk, APackageIsCutToItsScarcestComponentAndALineMovedToAnotherStoreToThatStoresStock)
{
    product("GS1", "Gift set", 2, 9000, 0, "13.002", "51.002");
    product("CUP", "Cup", 0, 4000);
    product("SAU", "Saucer", 0, 2000);
    exec("insert into productpackage (packageid,productid,qty) values ('GS1','CUP',1),('GS1','SAU',2)");
    lot("CUP", "WH", "PURC", "2026010100000011", 5, 1000);
    lot("SAU", "WH", "PURS", "2026010100000012", 6, 500);
    lot("P40", "WH2", "PURK", "2026010100000013", 2, 1200);
    std::string id;
    // the lines' boxes open to the cashier, the departement too
    tfrmsalesposfo *pos = clerksale(id, "[frmoptionsposfo.wgridreadonly]\nvalue=1\n");
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    ztest::scan(*pos, "GS1");
    struct typed {
        const char *qty;
        QStringList said;
        const char *left;
    };
    for (const typed &c : {typed{"3", {}, "GS1:3"}, typed{"4", {getstr(Q("str_packageqtyadjusted"))}, "GS1:3"}}) {
        SCOPED_TRACE(c.qty);
        messages.clear();
        typeqty(pos, "GS1", c.qty);
        EXPECT_EQ(messages, c.said);
        EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{c.left}));
    }
    // the kettle: 5 in the main store, 5 typed; moved to the back store
    activate(pos);
    QTest::mouseClick(pos->wid, Qt::LeftButton);
    QTest::keyClick(pos->wid, Qt::Key_A, Qt::ControlModifier);
    ztest::scan(*pos, "P40");
    messages.clear();
    typeqty(pos, "P40", "5");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(line(pos, "departement"), "WH");
    choose(pos, "P40", pos->wdep1, "WH2");
    EXPECT_EQ(messages, QStringList{getstr(Q("str_qtyadjusted"))});
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"GS1:3", "P40:2"}));
    EXPECT_EQ(line(pos, "departement"), "WH2");
    tender(pos, "107000");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat_ws('|',productid,departement,0e0+invout,0e0+invvalue,"
                    "ifnull(expireddate,'none'),transtype) order by productid) from inventory where transid='" + id +
                    "'"),
              "CUP|WH|3|1000|none|3,P40|WH2|2|1200|none|3,SAU|WH|6|500|none|3");
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+cogs) order by productid) from salesdetail "
                    "where salesid='" + id + "'"),
              "GS1:6000,P40:2400");
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "13.001"), -8400);
    EXPECT_DOUBLE_EQ(net(id, "51.001"), 8400);
    EXPECT_DOUBLE_EQ(net(id, "13.002"), 0);
    EXPECT_DOUBLE_EQ(net(id, "51.002"), 0);
    EXPECT_DOUBLE_EQ(net(id, "41.001"), -107000);
}

// Phones by their serial numbers, one of each in the store: IM-1 expired
// yesterday, IM-2 expires today (not yet expired), IM-3 is good for two
// years. The first serial is offered, and 2 typed on its line are cut to
// its one piece; IM-9, not in stock, is refused; IM-1 asks about its expiry and
// No leaves the line without a serial; IM-2 is taken with its expiry, and
// the next serial is offered on a new line of the same phone at the same
// price (Yes). IM-2 typed there is refused as on the other line, IM-3 is
// the last one and asks nothing. Saved: each phone leaves its own lot at
// its own cost, with its expiry date.
TEST_F(TillStockWalk, SerialNumbersAreCheckedForStockExpiryAndOtherLinesAndEachLeavesItsOwnLot)
{
    exec("update company set usesnproduct=1,duplicatesn=1");
    product("SN5", "Phone", 0, 90000);
    lot("SN5", "WH", "PURP1", "2026010100000021", 1, 40000, "IM-1", "curdate()-interval 1 day");
    lot("SN5", "WH", "PURP2", "2026010100000022", 1, 50000, "IM-2", "curdate()");
    lot("SN5", "WH", "PURP3", "2026010100000023", 1, 60000, "IM-3", "curdate()+interval 2 year");
    std::string id;
    tfrmsalesposfo *pos = clerksale(id, "[frmoptionsposfo.wgridreadonly]\nvalue=1\n");
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    ztest::scan(*pos, "SN5");
    ASSERT_EQ(QApplication::focusWidget(), pos->wsn1) << s(messages.join(u'|'));
    EXPECT_EQ(line(pos, "snproduct"), "IM-1");
    messages.clear();
    EXPECT_TRUE(typecell(pos->wgrid, 0, "salesqty", Q("2")));
    QTest::keyClick(pos->wgrid, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(messages, QStringList{getstr(Q("str_qtyadjusted"))});
    EXPECT_DOUBLE_EQ(pos->module().sqlsalesdetail->fieldByName(Q("salesqty"))->asFloat(), 1);
    // typed into the serial box over what it shows, then Return
    auto serial = [&](const char *sn, QMessageBox::StandardButton reply) {
        activate(pos);
        pos->wsn1->setFocus();
        QTest::keyClick(pos->wsn1, Qt::Key_A, Qt::ControlModifier);
        messages.clear();
        answer = reply;
        ztest::scan(*pos, sn);
        answer = QMessageBox::Yes;
    };
    serial("IM-9", QMessageBox::Yes);
    EXPECT_EQ(messages, QStringList{getstr(Q("str_notfound"))});
    EXPECT_TRUE(ztest::salelines(*pos).empty());
    serial("IM-1", QMessageBox::No);
    EXPECT_EQ(messages, QStringList{getstr(Q("str_warningexpired"))});
    EXPECT_EQ(line(pos, "snproduct"), "");
    EXPECT_TRUE(ztest::salelines(*pos).empty());
    serial("IM-2", QMessageBox::Yes);
    EXPECT_EQ(messages, QStringList{getstr(Q("str_addothersn"))});
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"SN5:1"}));
    // the new line: the same phone and price, the next serial
    EXPECT_EQ(line(pos, "productid") + " " + line(pos, "price") + " " + line(pos, "snproduct"), "SN5 90000 IM-3");
    EXPECT_EQ(QApplication::focusWidget(), pos->wsn1);
    serial("IM-2", QMessageBox::Yes);
    EXPECT_EQ(messages, QStringList{getstr(Q("str_duplicatesn"))});
    serial("IM-3", QMessageBox::Yes);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(QApplication::focusWidget(), pos->wid);
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"SN5:1", "SN5:1"}));
    shot("walk-tillstock-serials");
    tender(pos, "180000");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat_ws('|',snproduct,0e0+salesqty,expireddate=curdate(),"
                    "expireddate=curdate()+interval 2 year) order by snproduct) from salesdetail where salesid='" +
                    id + "'"),
              "IM-2|1|1|0,IM-3|1|0|1");
    EXPECT_EQ(value("select group_concat(concat_ws('|',snproduct,reference,0e0+invout,0e0+invvalue,"
                    "expireddate=curdate(),expireddate=curdate()+interval 2 year) order by snproduct) from inventory "
                    "where transid='" + id + "'"),
              "IM-2|PURP2|1|50000|1|0,IM-3|PURP3|1|60000|0|1");
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "51.001"), 110000);
    EXPECT_DOUBLE_EQ(net(id, "13.001"), -110000);
}

// Rice in four lots of 10 in the main store, bought at 100 (PUR-A), 150
// (PUR-B), nothing (BONUS-C) and 200 (PUR-D), in that order of their
// dates though not of their entry; beside them a crumb of 0.00005 older
// than all, 10 older still in the back store, and 10 older still that
// arrive tomorrow, none of which the sale may take. 3 dozen sold are 36
// pieces: 10 at 100, 10 at 150, 10 at nothing (a row, no posting) and 6
// at 200, 3,700 from inventory to the cost of goods. A gift of 3 bags
// for it (the rice's reward rule) leaves a lot of 2 at 50 and 1 of a lot
// at 80: 180 charged to the customer's reward account. 2 lamps held on
// consignment for CV Elektro Jaya (a lot received as consigned goods) at
// 700 move 1,400 from the consignment revenue account to the supplier's
// payable. The administrator saves the sale again unchanged: the same
// lots are taken, written by him over the clerk's rows.
TEST_F(TillStockWalk, TheSaveTakesTheOldestLotsAtTheirOwnCostsAndSumsTheCostsPerAccount)
{
    product("P9", "Rice", 0, 300);
    product("GB", "Gift bag", 0, 0);
    product("LMP", "Lamp", 0, 5000);
    // the rule named by the rice and by the cash customer
    exec("update product set salesproductrewardrules='95' where id='P9'");
    exec("update customer set salesproductrewardrules='95' where id='C0001'");
    exec("insert into salesproductrewardrules (id,description,category,formula,productid,unit,departement) values "
         "(95,'bags',0,'3','GB','PCS','WH')");
    lot("P9", "WH", "PUR-B", "2026010200000001", 10, 150, "", "null", "V0002");
    lot("P9", "WH", "PUR-A", "2026010100000001", 10, 100, "", "null", "V0001");
    lot("P9", "WH", "PUR-D", "2026010400000001", 10, 200, "", "null", "V0002");
    lot("P9", "WH", "BONUS-C", "2026010300000001", 10, 0, "", "null", "V0001");
    lot("P9", "WH", "PUR-0", "2025123100000001", 0.00005, 999);
    lot("P9", "WH2", "PUR-W2", "2025010100000001", 10, 1);
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values ('PUR-T',now()+interval 1 day,'HO','WH','','P9','',10,"
         "0,5,'PUR-T','2025010100000002',1)");
    lot("GB", "WH", "PUR-G2", "2026010200000031", 5, 80);
    lot("GB", "WH", "PUR-G1", "2026010100000031", 2, 50);
    lot("LMP", "WH", "CONS-1", "2026010100000041", 5, 700, "", "null", "V0002", 19);
    std::string id;
    tfrmsalesposfo *pos = clerksale(id);
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    ztest::scan(*pos, "P9");
    chooseunit(pos, "P9", "DOZ");
    messages.clear();
    typeqty(pos, "P9", "3");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    activate(pos);
    QTest::mouseClick(pos->wid, Qt::LeftButton);
    QTest::keyClick(pos->wid, Qt::Key_A, Qt::ControlModifier);
    ztest::scan(*pos, "LMP");
    typeqty(pos, "LMP", "2");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P9:3", "LMP:2"})) << s(messages.join(u'|'));
    // Return in the empty code box: on to the payment, the gift given
    activate(pos);
    QTest::mouseClick(pos->wid, Qt::LeftButton);
    QTest::keyClick(pos->wid, Qt::Key_A, Qt::ControlModifier);
    ztest::scan(*pos, "");
    tender(pos, "20800");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+salesqty) order by productid) from "
                    "salesrewarddetail where salesid='" + id + "'"),
              "GB:3");
    const std::string rows =
        "select group_concat(concat_ws('|',productid,reference,datereference,supplier,departement,0e0+invin,"
        "0e0+invout,0e0+invvalue,transtype,isnull(expireddate),snproduct,isempty,division,memo,usercreate,useredit,"
        "date(transdate)=curdate()) order by productid,datereference) from inventory where transid='" + id + "'";
    const std::string u = s(clerk);
    const auto expected = [&](const std::string &create, const std::string &edit) {
        // (the save's memo: the sale's own text)
        const std::string tail = "|1||0|HO|Sales: Cash customer|" + create + "|" + edit + "|1";
        return "GB|PUR-G1|2026010100000031||WH|0|2|50|12" + tail + ",GB|PUR-G2|2026010200000031||WH|0|1|80|12" +
               tail + ",LMP|CONS-1|2026010100000041|V0002|WH|0|2|700|3" + tail +
               ",P9|PUR-A|2026010100000001|V0001|WH|0|10|100|3" + tail +
               ",P9|PUR-B|2026010200000001|V0002|WH|0|10|150|3" + tail +
               ",P9|BONUS-C|2026010300000001|V0001|WH|0|10|0|3" + tail +
               ",P9|PUR-D|2026010400000001|V0002|WH|0|6|200|3" + tail;
    };
    EXPECT_EQ(value(rows), expected(u, ""));
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+cogs) order by productid) from salesdetail "
                    "where salesid='" + id + "'"),
              "LMP:1400,P9:3700");
    const auto accounts = [&] {
        EXPECT_TRUE(balanced(id));
        EXPECT_DOUBLE_EQ(net(id, "51.001"), 3700);
        EXPECT_DOUBLE_EQ(net(id, "13.001"), -3880);
        EXPECT_DOUBLE_EQ(net(id, "52.002"), 180);
        EXPECT_DOUBLE_EQ(net(id, "21.002"), -1400);
        EXPECT_DOUBLE_EQ(net(id, "41.004"), 1400 - 10000);
        EXPECT_DOUBLE_EQ(net(id, "41.001"), -10800);
        EXPECT_DOUBLE_EQ(net(id, "11.001"), 20800);
    };
    accounts();

    // the administrator finds it (F7), edits it (F2) and saves it (F3)
    ASSERT_TRUE(relogin(user, password)) << s(messages.join(u'\n'));
    pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    std::shared_ptr<bool> picked = std::make_shared<bool>(false);
    pickfound(QString::fromStdString(id), picked);
    poskey(pos, Qt::Key_F7);
    ASSERT_TRUE(*picked);
    ASSERT_EQ(s(pos->wtransid->text()), id);
    poskey(pos, Qt::Key_F2);
    ASSERT_EQ(pos->state(), tposstate::editing) << s(messages.join(u'\n'));
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value(rows), expected(u, s(user)));
    accounts();
}

// Salt, 3 in the store, 3 rung up; another station sells one of them
// before this sale is saved. F3 is refused naming the salt, and nothing
// of the sale is written: no header, lines, stock rows or journal.
TEST_F(TillStockWalk, ASaleTheStockNoLongerCoversIsRefusedNamingTheProductAndWritesNothing)
{
    product("P11", "Salt", 0, 500);
    lot("P11", "WH", "PUR-S", "2026010100000051", 3, 100);
    std::string id;
    tfrmsalesposfo *pos = clerksale(id);
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    ztest::scan(*pos, "P11");
    messages.clear();
    typeqty(pos, "P11", "3");
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values ('OTHER-1',now()-interval 1 hour,'HO','WH','','P11',"
         "'',0,1,100,'PUR-S','2026010100000051',3)");
    tender(pos, "1500");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    EXPECT_NE(pos->state(), tposstate::saved);
    // the save's own rollback told, with the product the stock lacks
    EXPECT_TRUE(!messages.isEmpty() && messages.last().contains(getstr(Q("str_failsave"))) &&
                messages.last().endsWith(Q("P11")))
        << s(messages.join(u'|'));
    for (const auto &[table, column] : {std::pair{"sales", "salesid"}, {"salesdetail", "salesid"},
                                        {"inventory", "transid"}, {"journaltrans", "jtid"}}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(value(std::string("select count(*) from ") + table + " where " + column + "='" + id + "'"), "0");
    }
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P11:3"}));
}

// A gift of 3 bags for the rice by its rule, the bags kept at a minimum of
// 2 with 7 in the store. 9 typed on the gift's line are cut to all 7 (a
// gift may take the stock kept back), told as the gift's.
TEST_F(TillStockWalk, AGiftLineIsCutToTheWholeStockAndTheMessageSaysItIsTheGifts)
{
    product("P9", "Rice", 0, 300);
    product("GB", "Gift bag", 0, 0, 2);
    exec("update product set salesproductrewardrules='95' where id='P9'");
    exec("update customer set salesproductrewardrules='95' where id='C0001'");
    exec("insert into salesproductrewardrules (id,description,category,formula,productid,unit,departement) values "
         "(95,'bags',0,'3','GB','PCS','WH')");
    lot("P9", "WH", "PUR-A", "2026010100000001", 10, 100);
    lot("GB", "WH", "PUR-G", "2026010100000031", 7, 80);
    std::string id;
    tfrmsalesposfo *pos = clerksale(id, "[frmoptionsposfo.wgridreadonly]\nvalue=1\n");
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    ztest::scan(*pos, "P9");
    activate(pos);
    QTest::mouseClick(pos->wid, Qt::LeftButton);
    QTest::keyClick(pos->wid, Qt::Key_A, Qt::ControlModifier);
    ztest::scan(*pos, "");
    ASSERT_TRUE(pos->rewardsshown());
    kit::DataSet *r = pos->module().sqlRewardDetail;
    ASSERT_EQ(s(r->fieldByName(Q("productid"))->asString()), "GB");
    messages.clear();
    ASSERT_TRUE(typecell(pos->wgridreward, 0, "salesqty", Q("9")));
    QTest::keyClick(pos->wgridreward, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(messages, QStringList{getstr(Q("str_reward")) + Q(" : ") + getstr(Q("str_qtyadjusted"))});
    EXPECT_DOUBLE_EQ(r->fieldByName(Q("salesqty"))->asFloat(), 7);
}

// A gift set of two cups by the rice's rule, 5 cups in the store: 9 sets
// typed are cut to the 2.5 the cups allow, told as the package's own cut.
TEST_F(TillStockWalk, AGiftPackageIsCutToItsComponentsWithThePackagesOwnMessage)
{
    product("P9", "Rice", 0, 300);
    product("GS2", "Cup pair", 2, 0);
    product("CUP", "Cup", 0, 4000);
    exec("insert into productpackage (packageid,productid,qty) values ('GS2','CUP',2)");
    exec("update product set salesproductrewardrules='96' where id='P9'");
    exec("update customer set salesproductrewardrules='96' where id='C0001'");
    exec("insert into salesproductrewardrules (id,description,category,formula,productid,unit,departement) values "
         "(96,'cups',0,'1','GS2','PCS','WH')");
    lot("P9", "WH", "PUR-A", "2026010100000001", 10, 100);
    lot("CUP", "WH", "PUR-C", "2026010100000011", 5, 1000);
    std::string id;
    tfrmsalesposfo *pos = clerksale(id, "[frmoptionsposfo.wgridreadonly]\nvalue=1\n");
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    ztest::scan(*pos, "P9");
    activate(pos);
    QTest::mouseClick(pos->wid, Qt::LeftButton);
    QTest::keyClick(pos->wid, Qt::Key_A, Qt::ControlModifier);
    ztest::scan(*pos, "");
    ASSERT_TRUE(pos->rewardsshown());
    kit::DataSet *r = pos->module().sqlRewardDetail;
    ASSERT_EQ(s(r->fieldByName(Q("productid"))->asString()), "GS2");
    messages.clear();
    ASSERT_TRUE(typecell(pos->wgridreward, 0, "salesqty", Q("9")));
    QTest::keyClick(pos->wgridreward, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(messages, QStringList{getstr(Q("str_packageqtyadjusted"))});
    EXPECT_DOUBLE_EQ(r->fieldByName(Q("salesqty"))->asFloat(), 2.5);
}

// A phone rung up at the main store is offered its serial there; moved to
// the back store, which holds none of its serials, the line loses the
// serial and is cut to nothing, with the message.
TEST_F(TillStockWalk, ASerialLineMovedToAStoreWithoutItsSerialsLosesTheSerial)
{
    exec("update company set usesnproduct=1");
    product("SN6", "Tablet", 0, 70000);
    lot("SN6", "WH", "PURT", "2026010100000061", 1, 45000, "TB-7", "null");
    std::string id;
    tfrmsalesposfo *pos = clerksale(id, "[frmoptionsposfo.wgridreadonly]\nvalue=1\n");
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    ztest::scan(*pos, "SN6");
    ASSERT_EQ(line(pos, "snproduct"), "TB-7");
    messages.clear();
    choose(pos, "SN6", pos->wdep1, "WH2");
    EXPECT_EQ(line(pos, "departement"), "WH2");
    EXPECT_EQ(line(pos, "snproduct"), "");
    EXPECT_EQ(messages, QStringList{getstr(Q("str_qtyadjusted"))});
    EXPECT_DOUBLE_EQ(pos->module().sqlsalesdetail->fieldByName(Q("salesqty"))->asFloat(), 0);
}

} // namespace
