// A cashier at the till, through the program: the cashier window opened
// from the sales menu and worked by keys alone. Goods scanned as a wedge
// scanner types them (the code's characters, then Return), a scale's
// barcode after its format is set in the options (F12) and the decoder
// switched on in the product input (F8, Ctrl+B), a quantity changed with
// "*" and a line taken out with "-"; then a sale paid in cash with its
// change, saved with F3 and its receipt printed on a receipt printer (a
// pseudo-terminal) with the cut and the drawer kick; a sale held while the
// next customer is served, and recalled. The pole display's text is caught
// where the device would get it.
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "pos/frmoptionspos.h"
#include "pos/frmproductpos.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/engine/universalprinter.h"
#include "sales/salesprint.h"
#include "tests/pos/cashierdriver.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <iostream>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

// The digits of a shown amount ("42,500.0" -> "425000").
QString digits(QString text) { return text.remove(QRegularExpression(QStringLiteral("[^0-9]"))); }

class CashierWalk : public ztest::ProgramWalk {
protected:
    // The cashier window from the sales menu, its pole display caught. The
    // shop's barcodes are its products' alias codes: the program's option
    // that finds products by them is on.
    tfrmsalesposfo *openpos()
    {
        QFile sta(appdir.filePath(QStringLiteral("config/config.sta")));
        if (!sta.open(QIODevice::WriteOnly))
            return nullptr;
        sta.write("[wusealias]\nvalue=1\n");
        sta.close();
        start();
        if (HasFatalFailure())
            return nullptr;
        auto *pos = openmenu<tfrmsalesposfo>("sales|salespos");
        if (!pos)
            return nullptr;
        ztest::catchpole(*pos, pole);
        activate(pos);
        pos->wid->setFocus();
        return pos;
    }
    // `act` run on the next modal window once it shows (while the key that
    // opens it waits), then the window is closed if `act` left it open.
    static void whenmodal(std::function<void(QWidget *)> act, int tries = 100)
    {
        onmodal([act = std::move(act)](QWidget &modal) {
            QPointer<QWidget> open(&modal);
            // its shortcuts answer only once it is active, the focus in it
            activate(&modal);
            act(&modal);
            QApplication::processEvents();
            if (open && open->isVisible())
                open->close();
            return true;
        }, tries);
    }
    QString pole;
};

TEST_F(CashierWalk, ScannedAndWeighedGoodsAreCorrectedByKeysOnScreenAndOnThePoleDisplay)
{
    {
        ztest::RawConnection raw(db.toStdString());
        ztest::stocksmallgoods(raw);
    }
    tfrmsalesposfo *pos = openpos();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));

    // the scale's barcode format typed into the options (F12), closed with Escape
    bool optionsshown = false;
    whenmodal([&](QWidget *modal) {
        auto *options = qobject_cast<tfrmoptionsposfo *>(modal);
        if (!options)
            return;
        optionsshown = true;
        options->ttabwidget1->setCurrentWidget(options->wbarcodefrm->parentWidget());
        QApplication::processEvents();
        type(options->wbarcodefrm, QStringLiteral("DDIIIIIWWWWWC"));
        ztest::screenshot(options, QStringLiteral("walk-cashier-barcodeformat"));
        QTest::keyClick(options->wbarcodefrm, Qt::Key_Escape);
    });
    key(pos, Qt::Key_F12);
    EXPECT_TRUE(optionsshown);
    EXPECT_EQ(s(pos->frmoptionsposfo->options().barcodefrm), "DDIIIIIWWWWWC");

    activate(pos);
    key(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    ASSERT_EQ(QApplication::focusWidget(), pos->wid);

    // three items: by id, by barcode, by id in small letters
    for (const char *code : {"P1", "8991002", "ab1"})
        ztest::scan(*pos, code);
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P1:1", "P2:1", "AB1:1"}));
    EXPECT_TRUE(pos->wid->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), pos->wid);
    EXPECT_EQ(digits(pos->wsalesnet->text()).left(4), QStringLiteral("6500")) << s(pos->wsalesnet->text());
    shot("walk-cashier-threeitems");

    // an unknown code: told, nothing posted, the text kept for mending
    messages.clear();
    ztest::scan(*pos, "NOSUCH");
    EXPECT_EQ(messages, QStringList{QStringLiteral("NOSUCH : product not found.")});
    EXPECT_EQ(ztest::salelines(*pos).size(), 3u);
    EXPECT_EQ(s(pos->wid->text()), "NOSUCH");
    pos->wid->selectAll();
    QTest::keyClick(pos->wid, Qt::Key_Backspace);

    // the decoder switched on in the product input (F8): Ctrl+B, Escape
    bool productshown = false;
    whenmodal([&](QWidget *modal) {
        auto *product = qobject_cast<tfrmproductposfo *>(modal);
        if (!product)
            return;
        productshown = true;
        QTest::keyClick(product, Qt::Key_B, Qt::ControlModifier);
        QApplication::processEvents();
        ztest::screenshot(product, QStringLiteral("walk-cashier-decoderon"));
        QTest::keyClick(product, Qt::Key_Escape);
    });
    key(pos, Qt::Key_F8);
    EXPECT_TRUE(productshown);
    ASSERT_TRUE(pos->frmproductposfo->wconvert->isChecked());
    activate(pos);
    pos->wid->setFocus();

    // a label one digit short: told, nothing posted, the text kept
    messages.clear();
    ztest::scan(*pos, "211234501250");
    EXPECT_EQ(messages, QStringList{QStringLiteral("The barcode does not fit the barcode format.")});
    EXPECT_EQ(ztest::salelines(*pos).size(), 3u);
    EXPECT_EQ(s(pos->wid->text()), "211234501250");
    pos->wid->selectAll();
    QTest::keyClick(pos->wid, Qt::Key_Backspace);

    // the scale's label: cheese 12345, 1.250 kg as 1250 grams
    ztest::scan(*pos, "2112345012507");
    EXPECT_EQ(QApplication::focusWidget(), pos->wqty1);
    EXPECT_EQ(s(pos->wqty1->text()), "1250");
    shot("walk-cashier-scaleweight");
    ztest::scan(*pos, "");
    EXPECT_EQ(ztest::salelines(*pos).back(), "12345:1250");

    // the decoder off again and quantity 1 back on (F8: Ctrl+B, Ctrl+1)
    whenmodal([](QWidget *modal) {
        QTest::keyClick(modal, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(modal, Qt::Key_1, Qt::ControlModifier);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    key(pos, Qt::Key_F8);
    EXPECT_FALSE(pos->frmproductposfo->wconvert->isChecked());
    EXPECT_TRUE(pos->frmproductposfo->wauto1->isChecked());
    activate(pos);
    pos->wid->setFocus();

    // "*" and the product: its quantity asked, 3 typed over it
    ztest::scan(*pos, "*");
    ztest::scan(*pos, "P2");
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1);
    pos->wqty1->selectAll();
    ztest::scan(*pos, "3");
    // the customer sees the changed line: 3 at 2,500 makes 7,500
    std::cout << "pole display: [" << s(pole) << "]\n";
    EXPECT_TRUE(pole.contains(QStringLiteral("3X")) && pole.contains(QStringLiteral("2,500")) &&
                pole.contains(QStringLiteral("Sub Total:")) && pole.contains(QStringLiteral("7,500")))
        << s(pole);
    // "-" and the product: the line goes (asked, answered Yes)
    messages.clear();
    ztest::scan(*pos, "-");
    ztest::scan(*pos, "P1");
    EXPECT_EQ(messages, QStringList{QStringLiteral("Delete this record?")});
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:3", "AB1:1", "12345:1250"}));
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 3 * 2500 + 3000 + 250);
    EXPECT_EQ(digits(pos->wsalesnet->text()).left(5), QStringLiteral("10750")) << s(pos->wsalesnet->text());
    EXPECT_EQ(QApplication::focusWidget(), pos->wid);
    shot("walk-cashier-corrected");
    // the line gone, the display shows the last line posted
    std::cout << "pole display: [" << s(pole) << "]\n";
    EXPECT_TRUE(pole.contains(QStringLiteral("1250X")) && pole.contains(QStringLiteral("0.2")) &&
                pole.contains(QStringLiteral("Sub Total:")) && pole.contains(QStringLiteral("250")))
        << s(pole);
}

// Two items for 42,500, 50,000 handed over: the change on screen and on
// the pole display, F3 saves, the receipt comes out of the receipt printer
// with the cut and the drawer kick; then a sale held (Ctrl+F1) while the
// next customer is served, and recalled (Shift+F1) into a new sale.
TEST_F(CashierWalk, ACashSaleGivesChangeAndItsReceiptAndAHeldSaleComesBack)
{
    {
        ztest::RawConnection raw(db.toStdString());
        ztest::stockkettles(raw);
    }
    ztest::tprinterdouble printer;
    ASSERT_TRUE(printer.ready());
    // the workstation: saved by F3, the receipt printed then, no new sale
    // by itself; the receipt printer chosen for the window once
    for (const auto &[file, text] :
         {std::pair{"config/frmoptionspos.sta", QByteArray("[frmoptionsposfo.wautosave]\nvalue=0\n"
                                                          "[frmoptionsposfo.wautoprint]\nvalue=1\n"
                                                          "[frmoptionsposfo.wautonew]\nvalue=0\n"
                                                          "[frmoptionsposfo.wdivision]\nvalue=HO\n")},
          std::pair{"config/frmsalespos.sta",
                    QByteArray("[TKelvo1]\nOSPrinter_PrinterName=") + printer.device().toLocal8Bit() + "\n"}}) {
        QFile sta(appdir.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write(text);
    }
    tfrmsalesposfo *pos = openpos();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    ASSERT_EQ(s(QString::fromStdString(pos->printer().TKelvo1->printer().printername())), s(printer.device()));

    key(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    for (const char *code : {"P40", "P2"})
        ztest::scan(*pos, code);
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1"}));
    EXPECT_EQ(digits(pos->wsalesnet->text()).left(5), QStringLiteral("42500")) << s(pos->wsalesnet->text());

    // Return on the empty box goes to the payment; 50,000 handed over
    ztest::scan(*pos, "");
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment);
    ztest::scan(*pos, "50000");
    EXPECT_EQ(pos->state(), tposstate::newsale); // saved by F3 only
    EXPECT_EQ(digits(pos->wsurplus->text()).left(4), QStringLiteral("7500")) << s(pos->wsurplus->text());
    // the display still shows the total and what was handed over
    std::cout << "pole display: [" << s(pole) << "]\n";
    EXPECT_TRUE(pole.contains(QStringLiteral("42,500")) && pole.contains(QStringLiteral("50,000"))) << s(pole);
    // what was typed is shown back as an amount
    EXPECT_EQ(s(pos->wpayment->text()), "50,000.0");
    shot("walk-cashier-change");

    // F3: saved, and the receipt printed (the print dialog confirmed)
    QStringList dialogs;
    auto confirmprint = [&dialogs](QWidget *modal) {
        dialogs << QString::fromLatin1(modal->metaObject()->className());
        ztest::screenshot(modal, QStringLiteral("walk-cashier-printdialog"));
        QTest::keyClick(modal, Qt::Key_Return);
    };
    whenmodal(confirmprint);
    key(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    activate(pos);
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("kelvo::TKelvoDialog")});
    // the change on the display as the sale is saved
    std::cout << "pole display: [" << s(pole) << "]\n";
    EXPECT_TRUE(pole.contains(pos->wsurplus->text())) << s(pole);
    shot("walk-cashier-saved");
    const std::string got = printer.received();
    EXPECT_EQ(got.substr(0, ztest::receiptstart.size()), ztest::receiptstart);
    ASSERT_GT(got.size(), ztest::receiptend.size());
    EXPECT_EQ(got.substr(got.size() - ztest::receiptend.size()), ztest::receiptend); // cut, then the kick
    const std::vector<std::string> rows = ztest::receiptrows(got);
    std::string receipt;
    for (const std::string &r : rows)
        receipt += "[" + r + "]\n";
    std::cout << "receipt:\n" << receipt;
    for (const char *row : {"Kettle                1  40,000   40,000", "Shampoo               1   2,500    2,500",
                            "TOTAL                             42,500", "Payment                           50,000",
                            "Change                             7,500"})
        EXPECT_NE(std::find(rows.begin(), rows.end(), std::string(row)), rows.end()) << row << "\n" << receipt;
    EXPECT_EQ(s(pos->wpayment->text()), "50,000.0"); // the saved sale shows it so
    EXPECT_EQ(value("select printed from sales where salesid='" + id + "'"), "1");
    EXPECT_EQ(value("select round(sum(debit)) from salespayments where salesid='" + id + "'"), "42500");
    EXPECT_EQ(value("select round(sum(invout)) from inventory where transid='" + id + "'"), "2");
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, id));
    }

    // the next customer's sale held, another served, the held one recalled
    key(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    ztest::scan(*pos, "P40");
    key(pos, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(pos->held(0).lines.size(), 1u);
    EXPECT_TRUE(ztest::salelines(*pos).empty());
    EXPECT_EQ(QApplication::focusWidget(), pos->wid);
    const std::string other = s(pos->wtransid->text());
    ztest::scan(*pos, "P2");
    // F11: the payment dialog, closed without a split payment, then the
    // amount tendered
    QString paymentdialog, paymenttitles;
    whenmodal([&paymentdialog, &paymenttitles](QWidget *modal) {
        paymentdialog = QString::fromLatin1(modal->metaObject()->className());
        if (auto *grid = modal->findChild<kit::DbGrid *>(QStringLiteral("wgridpayments")))
            for (int c = 0; c < 2; ++c)
                paymenttitles += grid->gridmodel().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() + u'|';
        ztest::screenshot(modal, QStringLiteral("walk-cashier-paymentdialog"));
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    key(pos, Qt::Key_F11);
    EXPECT_EQ(paymentdialog, QStringLiteral("tfrmpaymentposfo"));
    EXPECT_EQ(paymenttitles, QStringLiteral("Payment|Amount|")); // captions, not field names
    activate(pos);
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment);
    pos->wpayment->selectAll();
    ztest::scan(*pos, "2500");
    whenmodal(confirmprint);
    key(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    activate(pos);
    EXPECT_EQ(value("select round(sum(invout)) from inventory where transid='" + other + "' and productid='P2'"), "1");
    EXPECT_EQ(value("select count(*) from inventory where transid='" + other + "' and productid='P40'"), "0");
    EXPECT_FALSE(printer.received().empty());

    key(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale);
    // Ctrl+T shows the held sales' menu; Shift+F1 recalls the first
    key(pos, Qt::Key_T, Qt::ControlModifier);
    QWidget *menu = QApplication::activePopupWidget();
    EXPECT_EQ(menu, pos->mnupending);
    if (menu) {
        ztest::screenshot(menu, QStringLiteral("walk-cashier-heldmenu"));
        QTest::keyClick(menu, Qt::Key_Escape);
        QApplication::processEvents();
        if (QApplication::activePopupWidget()) // the menu bar let go as well
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QApplication::processEvents();
    }
    activate(pos);
    pos->wid->setFocus();
    key(pos, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1"}));
    EXPECT_TRUE(pos->held(0).empty());
    EXPECT_EQ(digits(pos->wsalesnet->text()).left(5), QStringLiteral("40000")) << s(pos->wsalesnet->text());
    EXPECT_EQ(QApplication::focusWidget(), pos->wid);
    EXPECT_EQ(s(pos->wdepname->text()), "Main store");
    shot("walk-cashier-recalled");
    // F10 shows the additional menu (expenses, other taxes)
    key(pos, Qt::Key_F10);
    EXPECT_EQ(QApplication::activePopupWidget(), pos->mnuadditional);
    while (QWidget *open = QApplication::activePopupWidget()) {
        QTest::keyClick(open, Qt::Key_Escape);
        QApplication::processEvents();
    }
    activate(pos);
    pos->wid->setFocus();
    key(pos, Qt::Key_F4);
    EXPECT_EQ(pos->state(), tposstate::idle);
}

// The drawer button of the till's options (F12) opens the cash drawer
// through the receipt printer as its settings say, also before any receipt
// was printed: a raw job of its own, begun as a receipt is (the printer's
// initialisation and its code page), a "-" and its line feed, then, at its
// end, the cut and the drawer kick (the receipt printer cuts when it
// finishes and opens the drawer after the job); no sale is touched.
TEST_F(CashierWalk, TheDrawerButtonOfTheOptionsOpensTheDrawerThroughTheReceiptPrinter)
{
    ztest::tprinterdouble printer;
    ASSERT_TRUE(printer.ready());
    {
        QFile sta(appdir.filePath(QStringLiteral("config/frmsalespos.sta")));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write(QByteArray("[TKelvo1]\nOSPrinter_PrinterName=") + printer.device().toLocal8Bit() + "\n");
    }
    const std::string sales = [&] {
        ztest::RawConnection raw(db.toStdString());
        return raw.value("select count(*) from sales");
    }();
    tfrmsalesposfo *pos = openpos();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    bool clicked = false;
    whenmodal([&](QWidget *modal) {
        auto *options = qobject_cast<tfrmoptionsposfo *>(modal);
        if (!options)
            return;
        activate(options->btnopencd);
        QTest::mouseClick(options->btnopencd, Qt::LeftButton);
        QApplication::processEvents();
        clicked = true;
        QTest::keyClick(options->btnopencd, Qt::Key_Escape);
    });
    key(pos, Qt::Key_F12);
    ASSERT_TRUE(clicked) << s(messages.join(u'\n'));
    activate(pos);
    EXPECT_EQ(printer.received(), ztest::receiptstart + "-\n" + ztest::receiptend) << s(messages.join(u'\n'));
    ztest::RawConnection raw(db.toStdString());
    EXPECT_EQ(raw.value("select count(*) from sales"), sales);
}

} // namespace
