// The till's code box worked by a cashier of its own (made by the users
// window, logged in through the program's login), every kind of entry it
// takes typed at the till: product codes in any letter case, the finder
// opened by ".", the prefixes that post, go to, take out a line or change
// the customer, a product typed again, a scale's barcodes under three
// masks, serial numbers scanned in the serial input, and the quantity box
// with what it refuses; then each sale saved and read back from its lines
// and its stock.
#include "app/langtexts.h"
#include "pos/frmoptionspos.h"
#include "tests/walks/tillwalk.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

#include <memory>
#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class TillIdBoxWalk : public ztest::TillWalk {
protected:
    void SetUp() override
    {
        TillWalk::SetUp();
        clerk = QStringLiteral("tib") + QString::number(::getpid());
        tilloptions(headoffice());
    }
    // The program started, the cashier (who may take lines out, and change
    // the till's options where `options`) logged in, the till opened from
    // the menu and a new sale started with F1.
    tfrmsalesposfo *newsale(bool options = false)
    {
        start();
        if (HasFatalFailure())
            return nullptr;
        QHash<QString, QString> rights{{QStringLiteral("053007"), QStringLiteral("True")}};
        if (options)
            rights.insert(QStringLiteral("053019"), QStringLiteral("True"));
        saveclerk(clerk, QStringLiteral("box 7"), rights);
        if (HasFatalFailure())
            return nullptr;
        tfrmsalesposfo *pos = till();
        if (!pos)
            return nullptr;
        poskey(pos, Qt::Key_F1);
        EXPECT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        EXPECT_EQ(QApplication::focusWidget(), pos->wid);
        return pos;
    }
    // The code box clicked (the focus back in it) and emptied by the keys.
    void backtobox(tfrmsalesposfo *pos)
    {
        activate(pos);
        QTest::mouseClick(pos->wid, Qt::LeftButton);
        QTest::keyClick(pos->wid, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pos->wid, Qt::Key_Backspace);
        QApplication::processEvents();
    }
    // Keys pressed in the product input (F8), which is then closed.
    void itemswitches(tfrmsalesposfo *pos, std::initializer_list<Qt::Key> ctrlkeys)
    {
        ASSERT_TRUE(inproductinput(pos, [&](tfrmproductposfo *dlg) {
            for (Qt::Key k : ctrlkeys)
                QTest::keyClick(dlg, k, Qt::ControlModifier);
            QApplication::processEvents();
            QTest::keyClick(dlg, Qt::Key_Escape);
        }));
        backtobox(pos);
    }
    // The scale's barcode format typed into the options (F12), left by Escape.
    void barcodemask(tfrmsalesposfo *pos, const char *mask)
    {
        ASSERT_TRUE(indialog<tfrmoptionsposfo>(pos, Qt::Key_F12, [&](tfrmoptionsposfo *o) {
            o->ttabwidget1->setCurrentWidget(o->wbarcodefrm->parentWidget());
            QApplication::processEvents();
            type(o->wbarcodefrm, Q(mask));
            QTest::keyClick(o->wbarcodefrm, Qt::Key_Escape);
        }));
        ASSERT_EQ(s(pos->frmoptionsposfo->options().barcodefrm), mask);
        backtobox(pos);
    }
    // The sale paid with exactly `amount` in cash and saved with F3: its number.
    std::string paysave(tfrmsalesposfo *pos, const char *amount)
    {
        const std::string id = s(pos->wtransid->text());
        tender(pos, amount);
        messages.clear();
        poskey(pos, Qt::Key_F3);
        EXPECT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
        return id;
    }
    // The saved lines as "product/serial:quantity@price" in their order,
    // and the stock they took as "product/serial:out".
    std::string savedlines(const std::string &id)
    {
        return value("select group_concat(concat(productid,'/',snproduct,':',0e0+salesqty,'@',0e0+price) order by "
                     "transid separator ' ') from salesdetail where salesid='" + id + "'");
    }
    std::string stockout(const std::string &id)
    {
        return value("select group_concat(concat(productid,'/',snproduct,':',0e0+invout) order by productid,snproduct "
                     "separator ' ') from inventory where transid='" + id + "'");
    }
    static std::vector<std::string> lines(tfrmsalesposfo *pos) { return ztest::salelines(*pos); }

    QString clerk;
};

// Kettles (P40, 40,000) and shampoo (P2, 2,500), five of each. "." opens
// the product finder with nothing searched: Escape leaves "." in the box,
// the kettle picked puts "P40" there and Return rings it up; "p2" in small
// letters finds the shampoo. Return on the empty box goes to the payment.
// The shampoo typed again: asked, No adds a line of its own; the kettle
// typed again: asked, Yes goes to its line with its 1 in the quantity box,
// 3 typed. "*" and the shampoo goes to its first line, 2 typed. "*" and a
// code no line has does nothing and arms nothing: the next kettle is asked
// about again (Yes), and, its line still open, "/" and C0003 change the
// customer and the bill-to without posting it; "+" posts it. "-" and the
// shampoo asks; No keeps both lines and the box its text; Yes takes out the
// first, the 2. Left: 3 kettles and 1 shampoo, 122,500, saved so.
TEST_F(TillIdBoxWalk, TheCommandsAndARepeatedProductWorkTheLinesAndTheSaleIsSavedAsTheyLeftIt)
{
    tfrmsalesposfo *pos = newsale();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    kit::SqlQuery *d = pos->module().sqlsalesdetail;

    // Return on the empty box of a sale without lines: nothing
    ztest::scan(*pos, "");
    EXPECT_EQ(QApplication::focusWidget(), pos->wid);
    EXPECT_TRUE(lines(pos).empty());

    // "." and Escape in the finder; "." and the kettle picked
    bool emptysearch = false;
    onmodal([&](QWidget &modal) {
        auto *find = modal.findChild<QLineEdit *>(QStringLiteral("wfind"));
        if (!find)
            return false;
        emptysearch = find->text().isEmpty();
        modalkey(modal, Qt::Key_Escape);
        return true;
    });
    ztest::scan(*pos, ".");
    settle();
    EXPECT_TRUE(emptysearch);
    EXPECT_EQ(s(pos->wid->text()), ".");
    EXPECT_TRUE(lines(pos).empty());
    backtobox(pos);
    auto picked = std::make_shared<bool>(false);
    pickfound(Q("P40"), picked);
    ztest::scan(*pos, ".");
    settle();
    activate(pos);
    ASSERT_TRUE(*picked);
    EXPECT_EQ(s(pos->wid->text()), "P40");
    EXPECT_TRUE(lines(pos).empty());
    pos->wid->setFocus();
    QTest::keyClick(pos->wid, Qt::Key_Return);
    QApplication::processEvents();
    ztest::scan(*pos, "p2");
    EXPECT_EQ(lines(pos), (std::vector<std::string>{"P40:1", "P2:1"}));
    EXPECT_TRUE(pos->wid->text().isEmpty());
    EXPECT_TRUE(pos->wqty1->text().isEmpty()); // the next line has no product yet
    EXPECT_EQ(QApplication::focusWidget(), pos->wid);

    ztest::scan(*pos, "");
    EXPECT_EQ(QApplication::focusWidget(), pos->wpayment);
    backtobox(pos);

    const QStringList productexists{getstr(Q("str_productexists"))};
    messages.clear();
    answer = QMessageBox::No;
    ztest::scan(*pos, "P2");
    EXPECT_EQ(messages, productexists);
    EXPECT_EQ(lines(pos), (std::vector<std::string>{"P40:1", "P2:1", "P2:1"}));

    messages.clear();
    answer = QMessageBox::Yes;
    ztest::scan(*pos, "P40");
    EXPECT_EQ(messages, productexists);
    EXPECT_EQ(lines(pos), (std::vector<std::string>{"P40:1", "P2:1", "P2:1"}));
    EXPECT_EQ(QApplication::focusWidget(), pos->wqty1);
    EXPECT_EQ(s(pos->wqty1->text()), "1");
    ztest::scan(*pos, "3");
    EXPECT_EQ(lines(pos), (std::vector<std::string>{"P40:3", "P2:1", "P2:1"}));
    EXPECT_EQ(QApplication::focusWidget(), pos->wid);

    ztest::scan(*pos, "*");
    ztest::scan(*pos, "p2");
    EXPECT_EQ(QApplication::focusWidget(), pos->wqty1);
    EXPECT_EQ(s(pos->wqty1->text()), "1");
    ztest::scan(*pos, "2");
    EXPECT_EQ(lines(pos), (std::vector<std::string>{"P40:3", "P2:2", "P2:1"}));

    messages.clear();
    ztest::scan(*pos, "*");
    ztest::scan(*pos, "X9");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(lines(pos), (std::vector<std::string>{"P40:3", "P2:2", "P2:1"}));
    backtobox(pos);
    ztest::scan(*pos, "P40");
    EXPECT_EQ(messages, productexists);
    EXPECT_EQ(s(pos->wqty1->text()), "3");
    ASSERT_EQ(d->state(), kit::DataSetState::Edit);

    backtobox(pos);
    ztest::scan(*pos, "/");
    EXPECT_TRUE(pos->wid->text().isEmpty());
    ztest::scan(*pos, "C0003");
    EXPECT_EQ(header(pos, "customerid"), "C0003");
    EXPECT_EQ(header(pos, "billto"), "C0003");
    EXPECT_EQ(d->state(), kit::DataSetState::Edit);
    EXPECT_EQ(s(d->fieldByName(Q("productid"))->asString()), "P40");
    EXPECT_TRUE(pos->wid->text().isEmpty());
    ztest::scan(*pos, "+");
    EXPECT_EQ(d->state(), kit::DataSetState::Insert);
    EXPECT_TRUE(d->fieldByName(Q("productid"))->asString().isEmpty());
    EXPECT_TRUE(pos->wid->text().isEmpty());
    EXPECT_EQ(lines(pos), (std::vector<std::string>{"P40:3", "P2:2", "P2:1"}));

    const QStringList confirmdelete{Q("Delete this record?")};
    messages.clear();
    answer = QMessageBox::No;
    ztest::scan(*pos, "-");
    ztest::scan(*pos, "p2");
    EXPECT_EQ(messages, confirmdelete);
    EXPECT_EQ(lines(pos), (std::vector<std::string>{"P40:3", "P2:2", "P2:1"}));
    EXPECT_EQ(s(pos->wid->text()), "p2");
    backtobox(pos);
    messages.clear();
    answer = QMessageBox::Yes;
    ztest::scan(*pos, "-");
    ztest::scan(*pos, "p2");
    EXPECT_EQ(messages, confirmdelete);
    EXPECT_EQ(lines(pos), (std::vector<std::string>{"P40:3", "P2:1"}));
    EXPECT_TRUE(pos->wid->text().isEmpty());
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 3 * 40000 + 2500);

    const std::string id = paysave(pos, "122500");
    EXPECT_EQ(savedlines(id), "P40/:3@40000 P2/:1@2500");
    EXPECT_EQ(stockout(id), "P2/:1 P40/:3");
    EXPECT_EQ(value("select concat(customerid,'/',billto) from sales where salesid='" + id + "'"), "C0003/C0003");
}

// Three weighed or priced goods: cheese (12345) at 0.2 and ham (23456) at
// 0.5 a gram, coffee (54321) at 2,500 a packet. The decoder on (F8,
// Ctrl+B), which turns the quantity of 1 off. Under DDIIIIIWWWWWC the
// label 21 12345 01250 7 is cheese, 1,250 grams (250); under IIIIIWWWWW,
// whose last position is a weight digit too, 23456 00400 is ham, 400 grams
// (200); under DDIIIIIPPPPPC, 20 54321 05000 9 is coffee for 5,000, two
// packets at 2,500. Each quantity waits in the quantity box; Return takes
// the line. The cheese's label again, 500 grams: asked, Yes, its line now
// 500 (100). A label one digit short is told and adds nothing. 5,300.
TEST_F(TillIdBoxWalk, AScalesLabelGivesItsProductAndItsWeightOrItsPriceOverTheUnitPrice)
{
    exec("set foreign_key_checks=0");
    exec("insert into units (unit,quantity,qtyfrom,description) values ('GR',1,'','Gram')");
    exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
         "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ('12345','Cheese','GR','GR',1,0,0.2,0.1,0,"
         "'13.001','51.001','41.001','41.003','21.002'),('23456','Ham','GR','GR',1,0,0.5,0.3,0,'13.001','51.001',"
         "'41.001','41.003','21.002'),('54321','Coffee','PCS','PCS',1,0,2500,1500,0,'13.001','51.001','41.001',"
         "'41.003','21.002')");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) select 'PUR7',now()-interval 2 day,'HO','WH','',id,'',10000,0,"
         "1,'PUR7','2026010100000007',1 from product where id in ('12345','23456','54321')");
    exec("set foreign_key_checks=1");
    tfrmsalesposfo *pos = newsale(true);
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    itemswitches(pos, {Qt::Key_B});
    ASSERT_TRUE(pos->frmproductposfo->wconvert->isChecked());
    ASSERT_FALSE(pos->frmproductposfo->wauto1->isChecked());

    struct {
        const char *mask, *label, *qty;
        std::vector<std::string> after;
    } labels[] = {
        {"DDIIIIIWWWWWC", "2112345012507", "1250", {"12345:1250"}},
        {"IIIIIWWWWW", "2345600400", "400", {"12345:1250", "23456:400"}},
        {"DDIIIIIPPPPPC", "2054321050009", "2", {"12345:1250", "23456:400", "54321:2"}},
    };
    for (const auto &l : labels) {
        barcodemask(pos, l.mask);
        ASSERT_FALSE(HasFatalFailure());
        messages.clear();
        ztest::scan(*pos, l.label);
        EXPECT_TRUE(messages.isEmpty()) << l.label << ": " << s(messages.join(u'\n'));
        EXPECT_EQ(QApplication::focusWidget(), pos->wqty1) << l.label;
        EXPECT_EQ(s(pos->wqty1->text()), l.qty) << l.label;
        ztest::scan(*pos, "");
        EXPECT_EQ(lines(pos), l.after) << l.label;
        EXPECT_EQ(QApplication::focusWidget(), pos->wid) << l.label;
    }
    // the cheese's label again, 500 grams: its line (asked, Yes) takes the new weight
    barcodemask(pos, "DDIIIIIWWWWWC");
    ASSERT_FALSE(HasFatalFailure());
    messages.clear();
    ztest::scan(*pos, "2112345005005");
    EXPECT_EQ(messages, QStringList{getstr(Q("str_productexists"))});
    EXPECT_EQ(QApplication::focusWidget(), pos->wqty1);
    EXPECT_EQ(s(pos->wqty1->text()), "500");
    ztest::scan(*pos, "");
    EXPECT_EQ(lines(pos), (std::vector<std::string>{"12345:500", "23456:400", "54321:2"}));
    barcodemask(pos, "DDIIIIIPPPPPC");
    ASSERT_FALSE(HasFatalFailure());
    messages.clear();
    ztest::scan(*pos, "205432105000");
    EXPECT_EQ(messages, QStringList{getstr(Q("str_bardecodenotmatch"))});
    EXPECT_EQ(lines(pos).size(), 3u);
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 100 + 200 + 5000);
    backtobox(pos);

    const std::string id = paysave(pos, "5300");
    EXPECT_EQ(savedlines(id), "12345/:500@0.2 23456/:400@0.5 54321/:2@2500");
    EXPECT_EQ(stockout(id), "12345/:500 23456/:400 54321/:2");
}

// The quantity of 1 off (F8, Ctrl+1): a kettle typed waits with 0 in the
// quantity box. Letters, a number past what the box holds and nothing are
// told and change nothing; a minus or 0 leave the kettle waiting for a
// quantity. 2 takes the line, then the next code is asked for.
TEST_F(TillIdBoxWalk, TheQuantityBoxRefusesWhatIsNoQuantityAndTakesTheLineOnTheFirstThatIs)
{
    tfrmsalesposfo *pos = newsale();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    itemswitches(pos, {Qt::Key_1});
    ASSERT_FALSE(pos->frmproductposfo->wauto1->isChecked());
    kit::SqlQuery *d = pos->module().sqlsalesdetail;
    ztest::scan(*pos, "P40");
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1);
    EXPECT_EQ(s(pos->wqty1->text()), "0");
    EXPECT_EQ(s(pos->wname->text()), "Kettle");
    struct {
        const char *typed, *told;
    } bad[] = {{"abc", "str_invalidnumber"}, {"1e400", "str_invalidnumber"}, {"", "str_invalidnumber"},
               {"-2", nullptr}, {"0", nullptr}};
    for (const auto &b : bad) {
        messages.clear();
        activate(pos);
        QTest::keyClick(pos->wqty1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pos->wqty1, Qt::Key_Backspace);
        ztest::scan(*pos, b.typed);
        EXPECT_EQ(messages, b.told ? QStringList{getstr(Q(b.told))} : QStringList{}) << b.typed;
        EXPECT_EQ(QApplication::focusWidget(), pos->wqty1) << b.typed;
        EXPECT_TRUE(lines(pos).empty()) << b.typed;
        EXPECT_EQ(s(d->fieldByName(Q("productid"))->asString()), "P40") << b.typed;
        EXPECT_EQ(d->fieldByName(Q("salesqty"))->asFloat(), 0) << b.typed;
    }
    QTest::keyClick(pos->wqty1, Qt::Key_A, Qt::ControlModifier);
    ztest::scan(*pos, "2");
    EXPECT_EQ(lines(pos), (std::vector<std::string>{"P40:2"}));
    EXPECT_EQ(QApplication::focusWidget(), pos->wid);
    const std::string id = paysave(pos, "80000");
    EXPECT_EQ(savedlines(id), "P40/:2@40000");
    EXPECT_EQ(stockout(id), "P40/:2");
}

// Phones (SN9, 90,000) by serial number, IMEI-1 to IMEI-3 in stock. The
// serial input on (F8, Ctrl+N): IMEI-2 scanned is a phone with that
// serial and a quantity of 1; one not in stock is told, cleared and adds
// nothing (the phone stays in entry); "*1" posts it, and with the serial
// in small letters goes to its line, where Return asks for a serial (the
// phone has them), the serial box showing the line's. The serial input
// off: the phone's code (asked, No: a line of its own) waits in the serial
// box, which shows its first lot, IMEI-1: IMEI-3 typed over it takes that
// one; the next time Return takes IMEI-1 as shown. 270,000, each phone out
// by its serial.
TEST_F(TillIdBoxWalk, ASerialNumberScannedFindsItsPhoneAndAPhoneTypedAsksForItsSerial)
{
    exec("set foreign_key_checks=0");
    exec("update company set usesnproduct=1");
    exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
         "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ('SN9','Phone','PCS','PCS',1,0,90000,50000,0,"
         "'13.001','51.001','41.001','41.003','21.002')");
    for (const char *sn : {"IMEI-1", "IMEI-2", "IMEI-3"})
        exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                         "snproduct,invin,invout,invvalue,reference,datereference,transtype) values ('PUR8',"
                         "now()-interval 2 day,'HO','WH','','SN9','") +
             sn + "',1,0,50000,'PUR8','2026010100000008',1)");
    exec("set foreign_key_checks=1");
    tfrmsalesposfo *pos = newsale();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    kit::SqlQuery *d = pos->module().sqlsalesdetail;
    itemswitches(pos, {Qt::Key_N});
    ASSERT_TRUE(pos->frmproductposfo->wsninput->isChecked());

    ztest::scan(*pos, "IMEI-2");
    EXPECT_EQ(s(d->fieldByName(Q("productid"))->asString()), "SN9");
    EXPECT_EQ(s(d->fieldByName(Q("snproduct"))->asString()), "IMEI-2");
    EXPECT_EQ(s(pos->wsn1->text()), "IMEI-2");
    EXPECT_EQ(s(pos->wqty1->text()), "1");
    EXPECT_EQ(s(pos->wname->text()), "Phone");

    messages.clear();
    backtobox(pos);
    ztest::scan(*pos, "IMEI-9");
    EXPECT_EQ(s(messages.join(u'|')), s(Q("IMEI-9") + getstr(Q("str_sninputnotfound"))));
    EXPECT_TRUE(pos->wid->text().isEmpty());
    EXPECT_TRUE(lines(pos).empty());
    EXPECT_EQ(s(d->fieldByName(Q("snproduct"))->asString()), "IMEI-2");

    backtobox(pos);
    ztest::scan(*pos, "*1");
    ztest::scan(*pos, "imei-2");
    EXPECT_EQ(QApplication::focusWidget(), pos->wqty1);
    EXPECT_EQ(s(d->fieldByName(Q("snproduct"))->asString()), "IMEI-2");
    ztest::scan(*pos, "");
    EXPECT_EQ(QApplication::focusWidget(), pos->wsn1);
    EXPECT_EQ(s(pos->wsn1->text()), "IMEI-2");
    backtobox(pos);

    itemswitches(pos, {Qt::Key_N});
    ASSERT_FALSE(pos->frmproductposfo->wsninput->isChecked());
    // the phone's code twice, a line of its own each time (No), the serial
    // box showing the line's first lot: IMEI-3 typed over it, then the lot
    // taken as shown
    answer = QMessageBox::No;
    for (const char *typed : {"IMEI-3", ""}) {
        messages.clear();
        ztest::scan(*pos, "SN9");
        EXPECT_EQ(messages.value(0), getstr(Q("str_productexists"))) << typed;
        EXPECT_EQ(QApplication::focusWidget(), pos->wsn1) << typed;
        EXPECT_EQ(s(pos->wsn1->text()), "IMEI-1") << typed;
        ztest::scan(*pos, typed);
        EXPECT_EQ(QApplication::focusWidget(), pos->wid) << typed;
        backtobox(pos);
    }
    answer = QMessageBox::Yes;
    EXPECT_EQ(lines(pos), (std::vector<std::string>{"SN9:1", "SN9:1", "SN9:1"}));

    const std::string id = paysave(pos, "270000");
    EXPECT_EQ(savedlines(id), "SN9/IMEI-2:1@90000 SN9/IMEI-3:1@90000 SN9/IMEI-1:1@90000");
    EXPECT_EQ(stockout(id), "SN9/IMEI-1:1 SN9/IMEI-2:1 SN9/IMEI-3:1");
}

// The company fixes the orders it sells: an order of two kettles for
// Hotel Sejahtera taken over (Ctrl+O, picked in its finder) comes as it
// was ordered, the code box and the quantity box shut and the payment box
// waiting: a shampoo typed adds nothing. Saved so, 80,000; the next sale's
// code box is open again.
TEST_F(TillIdBoxWalk, AnOrderTheCompanyFixesShutsTheCodeAndQuantityBoxesUntilItsSaleIsSaved)
{
    exec("update company set locksalesorder=1");
    exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
         "rateused,division,salesmanid,memo,usercreate) values ('SO-LK','SO-LK',curdate(),'08:00:00',0,'C0003','IDR',"
         "1,1,'HO','S002','Two kettles','" + s(user) + "')");
    exec("insert into salesorderdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,"
         "percentdisc,valuedisc,netamount,taxid,memo,departement) values (now(),'SO-LK','SO-LK','P40',2,'PCS',40000,"
         "80000,'',0,80000,0,'-','WH')");
    tfrmsalesposfo *pos = newsale();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    auto picked = std::make_shared<bool>(false);
    pickfound(Q("SO-LK"), picked);
    poskey(pos, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(*picked);
    EXPECT_EQ(lines(pos), (std::vector<std::string>{"P40:2"})) << s(messages.join(u'\n'));
    EXPECT_EQ(QApplication::focusWidget(), pos->wpayment);
    EXPECT_TRUE(pos->wid->isReadOnly());
    EXPECT_TRUE(pos->wqty1->isReadOnly());
    activate(pos);
    QTest::mouseClick(pos->wid, Qt::LeftButton);
    ztest::scan(*pos, "P2");
    EXPECT_TRUE(pos->wid->text().isEmpty());
    EXPECT_EQ(lines(pos), (std::vector<std::string>{"P40:2"}));

    const std::string id = paysave(pos, "80000");
    EXPECT_EQ(savedlines(id), "P40/:2@40000");
    EXPECT_EQ(value("select concat(orderid,'/',customerid) from sales where salesid='" + id + "'"), "SO-LK/C0003");
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    EXPECT_FALSE(pos->wid->isReadOnly());
    EXPECT_FALSE(pos->wqty1->isReadOnly());
    backtobox(pos);
    ztest::scan(*pos, "P2");
    EXPECT_EQ(lines(pos), (std::vector<std::string>{"P2:1"}));
}

// The shampoo's barcode 8991002 (its alias) finds it; scanned again it is
// no product's own code, so nothing is asked and a second line comes. A
// code no product has is told, the box keeps it selected and the sale's
// new line waits empty; the shampoo's code typed over it is asked about.
// The box's finder button opens the product finder on what the box holds;
// after "/" it opens the customer finder, whose pick is the sale's new
// customer and bill-to.
TEST_F(TillIdBoxWalk, ABarcodeAnUnknownCodeAndTheFindersButtonEachDoWhatTheBoxHoldsAsks)
{
    exec("update product set aliasid='8991002' where id='P2'");
    // the workstation finds products by their alias codes too
    {
        QFile sta(appdir.filePath(QStringLiteral("config/config.sta")));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write("[wusealias]\nvalue=1\n");
    }
    tfrmsalesposfo *pos = newsale();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    kit::SqlQuery *d = pos->module().sqlsalesdetail;
    messages.clear();
    ztest::scan(*pos, "8991002");
    ztest::scan(*pos, "8991002");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(lines(pos), (std::vector<std::string>{"P2:1", "P2:1"}));

    ztest::scan(*pos, "NOSUCH");
    EXPECT_EQ(messages, QStringList{Q("NOSUCH") + getstr(Q("str_productnotfound"))});
    EXPECT_EQ(s(pos->wid->text()), "NOSUCH");
    EXPECT_EQ(s(pos->wid->selectedText()), "NOSUCH");
    EXPECT_EQ(d->state(), kit::DataSetState::Insert);
    EXPECT_TRUE(d->fieldByName(Q("productid"))->asString().isEmpty());
    messages.clear();
    ztest::scan(*pos, "P2");
    EXPECT_EQ(messages, QStringList{getstr(Q("str_productexists"))});
    EXPECT_EQ(QApplication::focusWidget(), pos->wqty1);
    ztest::scan(*pos, "");
    EXPECT_EQ(lines(pos), (std::vector<std::string>{"P2:1", "P2:1"}));

    // the finder's button: the product finder on "P4", Escape; after "/"
    // the customer finder, C0003 picked
    auto button = [pos] {
        const auto buttons = pos->wid->findChildren<QToolButton *>();
        for (QToolButton *b : buttons)
            if (b->defaultAction() && b->defaultAction()->objectName() == QLatin1String("wid_onexecute"))
                return b;
        return static_cast<QToolButton *>(nullptr);
    };
    ASSERT_NE(button(), nullptr);
    backtobox(pos);
    QTest::keyClicks(pos->wid, Q("P4"));
    QString searched;
    onmodal([&](QWidget &modal) {
        auto *find = modal.findChild<QLineEdit *>(QStringLiteral("wfind"));
        if (!find)
            return false;
        searched = find->text();
        modalkey(modal, Qt::Key_Escape);
        return true;
    });
    QTest::mouseClick(button(), Qt::LeftButton);
    settle();
    EXPECT_EQ(s(searched), "P4");
    EXPECT_EQ(s(pos->wid->text()), "P4");
    backtobox(pos);
    ztest::scan(*pos, "/");
    auto picked = std::make_shared<bool>(false);
    pickfound(Q("C0003"), picked);
    QTest::mouseClick(button(), Qt::LeftButton);
    settle();
    activate(pos);
    ASSERT_TRUE(*picked);
    EXPECT_EQ(s(pos->wid->text()), "C0003");
    pos->wid->setFocus();
    QTest::keyClick(pos->wid, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(header(pos, "customerid"), "C0003");
    EXPECT_EQ(header(pos, "billto"), "C0003");

    const std::string id = paysave(pos, "5000");
    EXPECT_EQ(savedlines(id), "P2/:1@2500 P2/:1@2500");
    EXPECT_EQ(value("select concat(customerid,'/',billto) from sales where salesid='" + id + "'"), "C0003/C0003");
}

} // namespace
