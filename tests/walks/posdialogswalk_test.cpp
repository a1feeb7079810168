// The cashier's own dialogs, through the program: a cashier who numbers
// its sales by hand logs in and opens the till from the sales menu. F1
// asks the sale's number (closed by Escape and by its Cancel button: no
// sale; typed and Return: the sale takes it); Ctrl+F11 asks one discount
// for every line (closed by Escape: nothing changes; typed and OK: every
// line takes it); the sale is saved, and F6 prints its receipt and then
// asks whether to print the tax invoice, in the program's own box:
// answered No with Escape (none printed), and on a reprint Yes with its
// button (printed, with the division's next tax number). The ID box asks
// its own questions in the same box: a product scanned again (No by
// Escape: a line of its own; Yes by its button: the quantity typed over
// the line's), a line taken out by "-" (No: it stays and the box keeps the
// code; Yes: it goes and the box is cleared), and
// another serial number of a product sold by serial (Yes: the next lot on
// a line of its own; No: the line offered is dropped).
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "pos/frmoptionspos.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/engine/universalprinter.h"
#include "sales/salesprint.h"
#include "support/userlogin.h"
#include "tests/pos/cashierdriver.h"
#include "tests/walks/programwalk.h"

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <deque>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class PosDialogsWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        cashier = QStringLiteral("kas") + QString::number(::getpid());
        ztest::RawConnection raw(db.toStdString());
        ztest::stockkettles(raw);
        // the kettle carries a tax of 10% for the till's customer, the head
        // office numbers its tax invoices
        raw.exec("set foreign_key_checks=0");
        raw.exec("update customer set taxable=1 where id='C0001'");
        raw.exec("replace into taxes (id,name,percent,inclusive) values (77,'VAT',10,0)");
        raw.exec("update product set taxtype=77 where id='P40'");
        raw.exec("update division set frmtaxid='TX-%0:4.4d',taxidno=41 where id='HO'");
        raw.exec("set foreign_key_checks=1");
        taxfile = appdir.filePath(QStringLiteral("taxprinter"));
        QFile tax(taxfile);
        ASSERT_TRUE(tax.open(QIODevice::WriteOnly));
        // the till of the head office, saved by F3 and printed by F6; the
        // receipt printer and the tax invoice's printer chosen once
        for (const auto &[file, text] :
             {std::pair{"config/frmoptionspos.sta", QByteArray("[frmoptionsposfo.wautosave]\nvalue=0\n"
                                                              "[frmoptionsposfo.wautoprint]\nvalue=0\n"
                                                              "[frmoptionsposfo.wautonew]\nvalue=0\n"
                                                              "[frmoptionsposfo.wdivision]\nvalue=HO\n")},
              std::pair{"config/frmsalespos.sta", QByteArray("[TKelvo1]\nOSPrinter_PrinterName=") +
                                                      printer.device().toLocal8Bit() +
                                                      "\n[TKelvo2]\nOSPrinter_PrinterName=" + taxfile.toLocal8Bit() +
                                                      "\n"}}) {
            QFile sta(appdir.filePath(QString::fromLatin1(file)));
            ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
            sta.write(text);
        }
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(cashier);
    }
    void poskey(tfrmsalesposfo *pos, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        activate(pos);
        if (!pos->isAncestorOf(QApplication::focusWidget()))
            pos->wid->setFocus();
        key(pos, k, mods);
        settle();
        activate(pos);
    }
    std::string sale(const std::string &id, const char *fields)
    {
        return value(std::string("select concat_ws('|',") + fields + ") from sales where salesid='" + id + "'");
    }

    QString cashier;
    const QString cashierpw = QStringLiteral("till 3");
    ztest::tprinterdouble printer;
    QString taxfile;
};

TEST_F(PosDialogsWalk, TheNumberTheDiscountAndTheTaxInvoiceQuestionAreAnsweredByKeysAndButtons)
{
    ASSERT_TRUE(printer.ready());
    start();
    if (HasFatalFailure())
        return;
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, cashier, cashierpw,
                           {{QStringLiteral("053018"), QStringLiteral("False")},
                            {QStringLiteral("023002"), QStringLiteral("C0001")}});
    ASSERT_TRUE(relogin(cashier, cashierpw)) << s(messages.join(u'\n'));
    auto *pos = openmenu<tfrmsalesposfo>("sales|salespos");
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string sales = value("select count(*) from sales");

    // F1: the number asked; Escape and Cancel start no sale
    script({press("QInputDialog", Qt::Key_Escape)});
    poskey(pos, Qt::Key_F1);
    EXPECT_EQ(seen, QStringList{QStringLiteral("QInputDialog")});
    EXPECT_EQ(pos->state(), tposstate::idle);
    seen.clear();
    script({typein(QStringLiteral("TILL-9"), QDialogButtonBox::Cancel)});
    poskey(pos, Qt::Key_F1);
    EXPECT_EQ(seen, QStringList{QStringLiteral("QInputDialog")});
    EXPECT_EQ(pos->state(), tposstate::idle);
    EXPECT_EQ(value("select count(*) from sales"), sales);
    // typed and Return: the sale takes the number
    seen.clear();
    script({typein(QStringLiteral("TILL-7"))});
    poskey(pos, Qt::Key_F1);
    EXPECT_EQ(seen, QStringList{QStringLiteral("QInputDialog")});
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    EXPECT_EQ(s(pos->wtransid->text()), "TILL-7");
    const std::string id = "TILL-7";
    activate(pos);
    pos->wid->setFocus();
    for (const char *code : {"P40", "P2"})
        ztest::scan(*pos, code);
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1"})) << s(messages.join(u'\n'));
    const double before = pos->module().totals().salesnet;

    // Ctrl+F11: one discount for every line; Escape changes nothing
    seen.clear();
    script({press("QInputDialog", Qt::Key_Escape)});
    poskey(pos, Qt::Key_F11, Qt::ControlModifier);
    EXPECT_EQ(seen, QStringList{QStringLiteral("QInputDialog")});
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, before);
    // 10 typed over the 0 it offers, OK: 10% off each line
    seen.clear();
    script({typein(QStringLiteral("10"), QDialogButtonBox::Ok)});
    poskey(pos, Qt::Key_F11, Qt::ControlModifier);
    EXPECT_EQ(seen, QStringList{QStringLiteral("QInputDialog")});
    EXPECT_LT(pos->module().totals().salesnet, before);

    // paid and saved with F3, nothing printed
    activate(pos);
    pos->wid->setFocus();
    ztest::scan(*pos, "");
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment) << s(messages.join(u'\n'));
    ztest::scan(*pos, "50000");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+salesqty,':',0e0+valuedisc) order by productid) "
                    "from salesdetail where salesid='" + id + "'"),
              "P2:1:250,P40:1:4000");
    EXPECT_EQ(sale(id, "usercreate,printed,taxprinted"), s(cashier) + "|0|0");
    EXPECT_EQ(value("select round(sum(invout)) from inventory where transid='" + id + "'"), "2");

    // F6: the receipt printed (its print dialog confirmed), the tax
    // invoice asked in the program's own box and answered No with Escape
    realboxes(true);
    seen.clear();
    script({press("kelvo::TKelvoDialog", Qt::Key_Return), question(false)});
    poskey(pos, Qt::Key_F6);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("kelvo::TKelvoDialog"), QStringLiteral("QMessageBox")}));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_FALSE(printer.received().empty());
    EXPECT_EQ(sale(id, "printed,taxprinted,ifnull(taxprintid,'')"), "1|0|");
    EXPECT_EQ(QFileInfo(taxfile).size(), 0);
    // F6 again: Yes with its button, the tax invoice's print dialog
    // confirmed: printed with the next tax number
    seen.clear();
    script({press("kelvo::TKelvoDialog", Qt::Key_Return), question(true),
            press("kelvo::TKelvoDialog", Qt::Key_Return)});
    poskey(pos, Qt::Key_F6);
    realboxes(false);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("kelvo::TKelvoDialog"), QStringLiteral("QMessageBox"),
                                 QStringLiteral("kelvo::TKelvoDialog")}))
        << s(messages.join(u'\n'));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(sale(id, "printed,taxprinted,taxprintid"), "1|1|TX-0042") << s(messages.join(u'\n'));
    EXPECT_GT(QFileInfo(taxfile).size(), 0);
    EXPECT_EQ(value("select taxidno from division where id='HO'"), "42");
}

TEST_F(PosDialogsWalk, TheIdBoxQuestionsAreAnsweredByKeysAndButtons)
{
    {
        // a phone sold by serial number, three in stock, and the company
        // keeping serial numbers
        ztest::RawConnection raw(db.toStdString());
        raw.exec("set foreign_key_checks=0");
        raw.exec("update company set usesnproduct=1");
        raw.exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
                 "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ('SN9','Phone','PCS','PCS',1,0,90000,"
                 "50000,0,'13.001','51.001','41.001','41.003','21.002')");
        for (const char *sn : {"IMEI-1", "IMEI-2", "IMEI-3"})
            raw.exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                                 "snproduct,invin,invout,invvalue,reference,datereference,transtype) values "
                                 "('PUR3',now()-interval 2 day,'HO','WH','','SN9','") +
                     sn + "',1,0,50000,'PUR3','2026010100000003',1)");
        raw.exec("set foreign_key_checks=1");
    }
    start();
    if (HasFatalFailure())
        return;
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, cashier, cashierpw,
                           {{QStringLiteral("053018"), QStringLiteral("True")},
                            {QStringLiteral("053007"), QStringLiteral("True")},
                            {QStringLiteral("023002"), QStringLiteral("C0001")}});
    ASSERT_TRUE(relogin(cashier, cashierpw)) << s(messages.join(u'\n'));
    auto *pos = openmenu<tfrmsalesposfo>("sales|salespos");
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    ASSERT_FALSE(id.empty());
    realboxes(true);
    auto scan = [&](const char *keys) {
        ztest::scan(*pos, keys);
        settle();
        activate(pos);
    };
    activate(pos);
    pos->wid->setFocus();
    for (const char *code : {"P40", "P2"})
        scan(code);
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1"})) << s(messages.join(u'\n'));

    // the kettle scanned again: asked; No by Escape, a line of its own
    script({question(false)});
    scan("P40");
    EXPECT_EQ(seen, QStringList{QStringLiteral("QMessageBox")});
    EXPECT_EQ(asked, QStringList{QStringLiteral("This product is already on the sale. Change its quantity?")});
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1", "P40:1"}));
    EXPECT_EQ(QApplication::focusWidget(), pos->wid);
    // the shampoo again: Yes by its button, its quantity offered and 3 typed over it
    seen.clear();
    asked.clear();
    script({question(true)});
    scan("P2");
    EXPECT_EQ(seen, QStringList{QStringLiteral("QMessageBox")});
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1);
    EXPECT_EQ(s(pos->wqty1->text()), "1");
    pos->wqty1->selectAll();
    scan("3");
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:3", "P40:1"}));
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 2 * 44000 + 3 * 2500); // the kettle with its 10% tax

    // "-" and the kettle: asked; No by Escape, every line stays
    seen.clear();
    asked.clear();
    scan("-");
    script({question(false)});
    scan("P40");
    EXPECT_EQ(seen, QStringList{QStringLiteral("QMessageBox")});
    EXPECT_EQ(asked, QStringList{QStringLiteral("Delete this record?")});
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:3", "P40:1"}));
    // nothing deleted: the box keeps the code, cleared by the keys
    ASSERT_EQ(QApplication::focusWidget(), pos->wid);
    EXPECT_EQ(s(pos->wid->text()), "P40");
    QTest::keyClick(pos->wid, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pos->wid, Qt::Key_Backspace);
    ASSERT_TRUE(pos->wid->text().isEmpty());
    // again, Yes by its button: the first kettle's line goes
    seen.clear();
    scan("-");
    script({question(true)});
    scan("P40");
    EXPECT_EQ(seen, QStringList{QStringLiteral("QMessageBox")});
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:3", "P40:1"}));
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 44000 + 3 * 2500);
    EXPECT_EQ(QApplication::focusWidget(), pos->wid);
    EXPECT_TRUE(pos->wid->text().isEmpty());

    // the phone: its serial asked in the serial box; after the first,
    // another asked: Yes by its button, the next lot offered on a line of
    // its own and taken by Return; after that one, No by Escape: the line
    // offered for the third is dropped
    seen.clear();
    asked.clear();
    scan("SN9");
    ASSERT_EQ(QApplication::focusWidget(), pos->wsn1) << s(messages.join(u'\n'));
    script({question(true)});
    scan("IMEI-1");
    EXPECT_EQ(seen, QStringList{QStringLiteral("QMessageBox")});
    EXPECT_EQ(asked, QStringList{QStringLiteral("Add another serial number of this product?")});
    ASSERT_EQ(QApplication::focusWidget(), pos->wsn1);
    EXPECT_EQ(s(pos->wsn1->text()), "IMEI-2");
    seen.clear();
    script({question(false)});
    scan("");
    EXPECT_EQ(seen, QStringList{QStringLiteral("QMessageBox")});
    EXPECT_EQ(QApplication::focusWidget(), pos->wid);
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:3", "P40:1", "SN9:1", "SN9:1"}));
    realboxes(false);

    // paid and saved: the lines as answered, the stock they took
    scan("");
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment) << s(messages.join(u'\n'));
    scan("300000");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(productid,':',snproduct,':',0e0+salesqty) order by productid,"
                    "snproduct) from salesdetail where salesid='" + id + "'"),
              "P2::3,P40::1,SN9:IMEI-1:1,SN9:IMEI-2:1");
    EXPECT_EQ(value("select group_concat(concat(productid,':',snproduct,':',round(invout)) order by productid,"
                    "snproduct) from inventory where transid='" + id + "'"),
              "P2::3,P40::1,SN9:IMEI-1:1,SN9:IMEI-2:1");
}

} // namespace
