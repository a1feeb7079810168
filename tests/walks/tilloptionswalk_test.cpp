// The tools of the till's options (F12) worked by a cashier made as the
// users window saves one, logged in with its own account: the drawer
// button opening the drawer as the receipt printer is set, the payment
// summary of the cashier's own payments of today saved through its print
// box, the default division and shipment the cashier's rights give, the
// General Options button of a cashier who may or may not open the
// program's options, code boxes given codes that name nobody, and the pole
// display's device typed into its box.
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "pos/frmoptionspos.h"
#include "tests/walks/tillwalk.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class TillOptionsWalk : public ztest::TillWalk {
protected:
    void writefile(const char *name, const QByteArray &text)
    {
        QFile f(appdir.filePath(Q(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void options(const QByteArray &more = {}) { tilloptions(more); }
    // A new cashier saved with `rights` over a new user's, logged in (the
    // program started first when it is not running).
    void clerkin(const QHash<QString, QString> &rights = {})
    {
        if (!main)
            start();
        else // the users are saved by the administrator
            ASSERT_TRUE(relogin(user, password)) << s(messages.join(u'\n'));
        if (HasFatalFailure())
            return;
        QHash<QString, QString> r = rights;
        if (!r.contains(QStringLiteral("053019"))) // the till's options
            r.insert(QStringLiteral("053019"), QStringLiteral("True"));
        clerk = QStringLiteral("top%1x%2").arg(::getpid()).arg(clerks.size());
        saveclerk(clerk, clerkpw, r);
    }
    // F12, `step` run in the options once they are shown; true when shown.
    bool inoptions(tfrmsalesposfo *pos, const std::function<void(tfrmoptionsposfo &)> &step)
    {
        tfrmoptionsposfo *o = pos->frmoptionsposfo;
        bool shown = false;
        onmodal([&](QWidget &modal) {
            if (&modal != o)
                return false;
            shown = true;
            activate(o);
            step(*o);
            return true;
        });
        poskey(pos, Qt::Key_F12);
        return shown;
    }
    static void escape(QWidget *w)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
        QApplication::processEvents();
    }
    // The till closed by Escape (asked, Yes).
    void closetill(tfrmsalesposfo *pos)
    {
        QPointer<tfrmsalesposfo> closing(pos);
        answer = QMessageBox::Yes;
        activate(pos);
        pos->wid->setFocus();
        key(pos, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(closing.isNull());
    }

    QString clerk;
    const QString clerkpw = QStringLiteral("till 45");
};

// The drawer button, clicked by the cashier in the options, opens the cash
// drawer as his till's receipt printer is set: through the printer, a raw
// job of its own with a "-", the cut and the drawer kick at its end
// reaching the device; by the drawer's own command, the job without the
// kick and the command run. A receipt printer that is not there is told,
// and the till goes on; no sale is made.
TEST_F(TillOptionsWalk, TheDrawerButtonOpensTheDrawerAsTheReceiptPrinterIsSet)
{
    ztest::tprinterdouble printer;
    ASSERT_TRUE(printer.ready());
    options();
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    const std::string sales = value("select count(*) from sales");
    const QString missing = appdir.filePath(Q("no-printer-here")), kicked = appdir.filePath(Q("drawer-kicked"));
    const std::string kick("\x1b\x70\x00\x64\x64", 5);
    ASSERT_EQ(ztest::receiptend.substr(ztest::receiptend.size() - kick.size()), kick);
    const std::string cut = ztest::receiptend.substr(0, ztest::receiptend.size() - kick.size());
    struct row {
        const char *what;
        QString device;
        QByteArray more;
        std::string received; // what the printer gets
        bool told, commandrun;
    };
    for (const row &r : {row{"printer", printer.device(), {}, ztest::receiptstart + "-\n" + ztest::receiptend, false, false},
                         row{"command", printer.device(),
                             "OSPrinter_DrawerMode=2\nOSPrinter_DrawerCommand=touch " + kicked.toLocal8Bit() + "\n",
                             ztest::receiptstart + "-\n" + cut, false, true},
                         row{"missing", missing, {}, {}, true, false}}) {
        SCOPED_TRACE(r.what);
        writefile("config/frmsalespos.sta",
                  "[TKelvo1]\nOSPrinter_PrinterName=" + r.device.toLocal8Bit() + "\n" + r.more);
        tfrmsalesposfo *pos = till();
        ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
        QTimer watchdog;
        watchstuck(watchdog);
        messages.clear();
        QStringList told;
        ASSERT_TRUE(inoptions(pos, [&](tfrmoptionsposfo &o) {
            EXPECT_EQ(s(o.btnopencd->text()), s(getlabel(Q("lbl_opendrawer"))));
            QTest::mouseClick(o.btnopencd, Qt::LeftButton);
            QApplication::processEvents();
            told = messages;
            EXPECT_TRUE(o.isVisible());
            escape(&o);
        }));
        if (r.told) {
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told.value(0).contains(missing)) << s(told.value(0));
            EXPECT_FALSE(QFile::exists(missing));
        } else {
            EXPECT_TRUE(told.isEmpty()) << s(told.join(u'|'));
        }
        (void)QTest::qWaitFor([&] { return !r.commandrun || QFile::exists(kicked); }, 3000);
        EXPECT_EQ(QFile::exists(kicked), r.commandrun);
        QFile::remove(kicked);
        EXPECT_EQ(printer.received(), r.received);
        // the till goes on: a sale starts and is given up
        poskey(pos, Qt::Key_F1);
        EXPECT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        poskey(pos, Qt::Key_F4);
        closetill(pos);
    }
    EXPECT_EQ(value("select count(*) from sales"), sales);
}

// The payment summary button of the options: the dialog gives way to the
// summary's print box (the summary's own template named in it), saved to a
// file: the cashier's own payments of today and nobody else's, one line
// per payment type and kind in that order, their debits, credits,
// discounts and expenses added up, a kind the summary does not name left
// without a name; the total under them.
TEST_F(TillOptionsWalk, ThePaymentSummaryListsTheCashiersOwnPaymentsOfTodayByType)
{
    options();
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    const std::string me = s(clerk), admin = s(user);
    // type, kind, debit, credit, discount, expense, who, days ago
    const std::tuple<int, int, int, int, int, int, std::string, int> paid[] = {
        {1, 0, 20000, 0, 0, 0, me, 0},    {1, 1, 5000, 0, 250, 0, me, 0},  {6, 0, 12000, 0, 0, 500, me, 0},
        {6, 0, 3000, 1000, 0, 0, me, 0},  {3, 7, 400, 0, 0, 0, me, 0},     {1, 0, 99000, 0, 0, 0, me, 1},
        {6, 0, 88000, 0, 0, 0, admin, 0}, {1, 1, 77000, 0, 0, 0, admin, 0},
    };
    int n = 0;
    for (const auto &[type, kind, debit, credit, discount, expense, who, ago] : paid) {
        const std::string ref = "XP" + std::to_string(++n);
        exec("insert into salespayments (salesid,salesidref,transdate,debit,credit,discountvalue,expensevalue,"
             "paymenttype,usercreate,kind) values ('" + ref + "','" + ref + "',now()-interval " + std::to_string(ago) +
             " day," + std::to_string(debit) + "," + std::to_string(credit) + "," + std::to_string(discount) + "," +
             std::to_string(expense) + "," + std::to_string(type) + ",'" + who + "'," + std::to_string(kind) + ")");
    }
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    // a shampoo of 2,500 rung up and paid with 5,000 in cash
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    pos->wid->setFocus();
    ztest::scan(*pos, "P2");
    activate(pos);
    pos->wpayment->setFocus();
    pos->wpayment->selectAll();
    ztest::scan(*pos, "5000");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));

    // the print box: the template it names read, PDF chosen by the keys,
    // OK clicked and the file's name typed into the save box
    const QString pdf = appdir.filePath(Q("walk-tilloptions-summary.pdf"));
    QString named;
    bool chosen = false;
    onmodal([&](QWidget &modal) {
        if (qstrcmp(modal.metaObject()->className(), "kelvo::TKelvoDialog") != 0 || !chooseaction(modal, "PDF", &chosen))
            return false;
        if (auto *file = modal.findChild<QLineEdit *>(Q("wfilename")))
            named = file->text();
        onmodal([&pdf](QWidget &m) { return savebox(m, pdf); }, 600);
        QTest::mouseClick(modal.findChild<QPushButton *>(Q("btnok")), Qt::LeftButton);
        return true;
    }, 300);
    EXPECT_TRUE(inoptions(pos, [&](tfrmoptionsposfo &o) {
        EXPECT_EQ(s(o.btndesign->text()), s(getlabel(Q("lbl_paymentsummary"))));
        QTest::mouseClick(o.btndesign, Qt::LeftButton);
    }));
    EXPECT_TRUE(chosen);
    ASSERT_TRUE(QFile::exists(pdf)) << s(messages.join(u'\n'));
    keep(pdf);
    const QString text = pdftext(pdf);
    EXPECT_FALSE(pos->frmoptionsposfo->isVisible());
    EXPECT_EQ(s(named), "SalesPaymentsPOS-EN.kvo");
    // the lines as printed, one space between the words
    QStringList lines;
    for (const QString &l : text.split(u'\n')) {
        const QString line = l.simplified();
        if (!line.isEmpty() && (line.front().isDigit() || line.startsWith(Q("Total"))) && !line.contains(u'-'))
            lines << line;
    }
    const QString sale = getstr(Q("str_salespayment")), receivable = getstr(Q("str_receivablepayment"));
    // cash: 20,000 earlier and the shampoo's 2,500; 5,000 of a debt with
    // 250 off; 400 by cheque of another kind; by card 12,000 with 500 of
    // charges and 3,000 with 1,000 given back
    EXPECT_EQ(lines, (QStringList{Q("1 Cash ") + receivable + Q(" 5,000.00 0.00 250.00 0.00"),
                                  Q("1 Cash ") + sale + Q(" 22,500.00 0.00 0.00 0.00"),
                                  Q("3 Cheque 400.00 0.00 0.00 0.00"),
                                  Q("6 Debit card ") + sale + Q(" 15,000.00 1,000.00 0.00 500.00"),
                                  Q("Total 42,900.00 1,000.00 250.00 500.00")}))
        << s(text);
}

// The cashier's default division comes from his right at every start, over
// the one the workstation kept: of a right listing several divisions the
// first; a division the right names that he may not use is not offered
// and so not taken: the options keep the one kept (or the first he may
// use), and the next sale starts there without a word.
TEST_F(TillOptionsWalk, TheDefaultDivisionIsTheFirstOfTheRightAndOneOfThoseOffered)
{
    ASSERT_EQ(value("select group_concat(id order by id) from division where isgroup=0"), "BR,HO");
    struct row {
        const char *allowed, *division, *kept, *shown;
    };
    for (const row &r : {row{"", "BR;HO", "HO", "BR"}, row{"", " HO ; BR", "BR", "HO"}, row{"HO", "BR", "HO", "HO"},
                         row{"BR", "HO", "", "BR"}}) {
        SCOPED_TRACE(std::string(r.allowed) + "/" + r.division + "/" + r.kept);
        options(r.kept[0] ? "[frmoptionsposfo.wdivision]\nvalue=" + QByteArray(r.kept) + "\n" : QByteArray());
        clerkin({{Q("003001"), Q(r.allowed)}, {Q("003002"), Q(r.division)}});
        ASSERT_FALSE(HasFatalFailure());
        tfrmsalesposfo *pos = till();
        ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
        QTimer watchdog;
        watchstuck(watchdog);
        std::string offered;
        ASSERT_TRUE(inoptions(pos, [&](tfrmoptionsposfo &o) {
            clicktab(o.ttabwidget1, o.ttabwidget1->indexOf(o.wdivision->parentWidget()));
            for (int i = 0; i < o.wdivision->count(); ++i)
                offered += s(o.wdivision->itemData(i).toString()) + " ";
            EXPECT_EQ(s(o.wdivision->currentData().toString()), r.shown) << offered;
            EXPECT_TRUE(o.wdivision->isEnabled());
            escape(&o);
        }));
        if (r.allowed[0])
            EXPECT_EQ(offered, std::string(r.allowed) + " ");
        messages.clear();
        poskey(pos, Qt::Key_F1);
        ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
        EXPECT_EQ(s(pos->module().sqlsales->fieldByName(Q("division"))->asString()), r.shown);
        poskey(pos, Qt::Key_F4);
        closetill(pos);
    }
}

// The cashier's right names the shipment of a new sale only where the
// workstation kept none: a kept pick-up (the shipment numbered 0) stays,
// none kept takes the right's delivery; the next sale has it.
TEST_F(TillOptionsWalk, TheShipmentRightFillsOnlyAShipmentLeftOpen)
{
    ASSERT_EQ(value("select group_concat(concat(id,':',name) order by id) from shipments"), "0:Pick-up,1:Delivery");
    struct row {
        const char *kept;
        int shown;
    };
    for (const row &r : {row{"0", 0}, row{"-1", 1}}) {
        SCOPED_TRACE(r.kept);
        options("[frmoptionsposfo.wshipment]\nvalue=" + QByteArray(r.kept) + "\n");
        clerkin({{Q("010001"), Q("1")}});
        ASSERT_FALSE(HasFatalFailure());
        tfrmsalesposfo *pos = till();
        ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
        QTimer watchdog;
        watchstuck(watchdog);
        ASSERT_TRUE(inoptions(pos, [&](tfrmoptionsposfo &o) {
            clicktab(o.ttabwidget1, o.ttabwidget1->indexOf(o.wshipment->parentWidget()));
            EXPECT_EQ(o.wshipment->currentData().toInt(), r.shown) << s(o.wshipment->currentText());
            escape(&o);
        }));
        poskey(pos, Qt::Key_F1);
        ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        EXPECT_EQ(pos->module().sqlsales->fieldByName(Q("shipment"))->asInteger(), r.shown);
        poskey(pos, Qt::Key_F4);
        closetill(pos);
    }
}

// The General Options button shows the program's own options in place of
// the till's, as the main menu's entry does; to a cashier whose rights
// keep him out of them it says so, and the till's options stay.
TEST_F(TillOptionsWalk, TheGeneralOptionsButtonKeepsToTheCashiersRight)
{
    for (const bool may : {true, false}) {
        SCOPED_TRACE(may ? "may" : "may not");
        options();
        clerkin({{Q("001006"), Q(may ? "True" : "False")}});
        ASSERT_FALSE(HasFatalFailure());
        QAction *entry = main->mainmenu()->find(Q("general|options"));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->isEnabled(), may);
        tfrmsalesposfo *pos = till();
        ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
        QTimer watchdog;
        watchstuck(watchdog);
        ASSERT_FALSE(frmoptionsfo->isVisible());
        QStringList told;
        bool stays = false;
        messages.clear();
        ASSERT_TRUE(inoptions(pos, [&](tfrmoptionsposfo &o) {
            auto *button = o.findChild<QPushButton *>(Q("woptions"));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(s(button->text()), s(getlabel(Q("lbl_generaloptions"))));
            QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
            told = messages;
            stays = o.isVisible();
            if (stays)
                escape(&o);
        }));
        QApplication::processEvents();
        EXPECT_FALSE(pos->frmoptionsposfo->isVisible());
        EXPECT_EQ(stays, !may);
        EXPECT_EQ(frmoptionsfo->isVisible(), may);
        EXPECT_EQ(told, may ? QStringList{} : QStringList{getstr(Q("str_accessdenied"))});
        if (may) {
            frmoptionsfo->close();
            QApplication::processEvents();
        }
        closetill(pos);
    }
}

// Codes in the options' customer and salesman boxes that name nobody (a
// minus, more characters than any code has) are told when the box is left
// and nothing is shown for them; the customer's box lets the focus go on,
// the salesman's keeps it. A box emptied shows nobody either and says
// nothing. The code stays as typed.
TEST_F(TillOptionsWalk, CodesNamingNobodyAreToldAndShowNobody)
{
    options();
    clerkin({{Q("023002"), Q("C0003")}, {Q("027002"), Q("S001")}});
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    const std::string longcode(40, '7');
    ASSERT_TRUE(inoptions(pos, [&](tfrmoptionsposfo &o) {
        struct row {
            QLineEdit *box;
            std::string typed;
            bool told;
        };
        const auto shown = [&o](const char *names) {
            std::string out;
            for (const QString &n : Q(names).split(u' '))
                out += s(o.findChild<QLineEdit *>(n)->text()) + "|";
            return out;
        };
        for (const row &r : {row{o.wcustomerid, "-1", true}, row{o.wcustomerid, longcode, true},
                             row{o.wcustomerid, "", false}, row{o.wsalesmanid, "-1", true},
                             row{o.wsalesmanid, longcode, true}, row{o.wsalesmanid, "", false}}) {
            const bool customer = r.box == o.wcustomerid;
            SCOPED_TRACE((customer ? "customer " : "salesman ") + r.typed);
            clicktab(o.ttabwidget1, o.ttabwidget1->indexOf(r.box->parentWidget()));
            activate(&o);
            // a known one first, so that there is something shown
            type(r.box, Q(customer ? "C0003" : "S002"));
            QTest::keyClick(r.box, Qt::Key_Tab);
            QApplication::processEvents();
            ASSERT_FALSE(shown(customer ? "wcustomername" : "wsalesmanname") == "|");
            messages.clear();
            r.box->setFocus();
            r.box->selectAll();
            QTest::keyClick(r.box, Qt::Key_Backspace);
            QTest::keyClicks(r.box, QString::fromStdString(r.typed));
            QTest::keyClick(r.box, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(messages, r.told ? QStringList{QString::fromStdString(r.typed) + getstr(Q("str_notfound"))}
                                       : QStringList{});
            EXPECT_EQ(s(r.box->text()), r.typed);
            EXPECT_EQ(QApplication::focusWidget() == r.box, r.told && !customer);
            EXPECT_EQ(shown(customer ? "wcustomername wcustomeraddress wsntaxid wcreditlimit"
                                     : "wsalesmanname wsalesmanaddress"),
                      customer ? "|||0.0|" : "||");
        }
        type(o.wsalesmanid, Q("S002"));
        QTest::keyClick(o.wsalesmanid, Qt::Key_Tab);
        QApplication::processEvents();
        escape(&o);
    }));
    EXPECT_FALSE(pos->frmoptionsposfo->isVisible());
}

// A cashier whose own customer names nobody, and one whose customer
// brings no salesman and who has none of his own: the sale is refused at
// the save as one without that value, the general data brought up on its
// box, and nothing is written. A sale with no line, saved from the payment
// box, is refused for its product and the code box takes the focus.
TEST_F(TillOptionsWalk, ASaleRefusedForAValueMissingGoesToThatValuesBox)
{
    options("[frmoptionsposfo.wdivision]\nvalue=HO\n");
    struct row {
        const char *customer, *salesman; // the cashier's own
        const char *refused, *box;
    };
    for (const row &r : {row{"NOBODY9", "S001", "str_customer", "wcustomerid"},
                         row{"C0001", "", "str_salesman", "wsalesmanid"}}) {
        SCOPED_TRACE(r.box);
        exec(std::string("update customer set defsalesmanid='") + r.salesman + "' where id='C0001'");
        QHash<QString, QString> rights{{Q("023002"), Q(r.customer)}};
        if (*r.salesman)
            rights.insert(Q("027002"), Q(r.salesman));
        clerkin(rights);
        ASSERT_FALSE(HasFatalFailure());
        tfrmsalesposfo *pos = till();
        ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
        QTimer watchdog;
        watchstuck(watchdog);
        poskey(pos, Qt::Key_F1);
        ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        const std::string sales = value("select count(*) from sales");
        ztest::scan(*pos, "P2");
        tender(pos, "2500");
        messages.clear();
        EXPECT_TRUE(indialog<tfrmothersposfo>(pos, Qt::Key_F3, [&](tfrmothersposfo *d) {
            QWidget *box = d->findChild<QWidget *>(Q(r.box));
            EXPECT_TRUE(box && box->hasFocus());
            escape(d);
        }));
        EXPECT_EQ(s(messages.value(0)), s(getstr(Q(r.refused)) + u' ' + getstr(Q("str_notblank"))))
            << s(messages.join(u'|'));
        EXPECT_EQ(pos->state(), tposstate::newsale);
        EXPECT_EQ(value("select count(*) from sales"), sales);
        poskey(pos, Qt::Key_F4);
        closetill(pos);
    }
    exec("update customer set defsalesmanid='S001' where id='C0001'");
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    pos->wpayment->setFocus();
    messages.clear();
    poskey(pos, Qt::Key_F3);
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_product")) + u' ' + getstr(Q("str_notblank"))));
    EXPECT_EQ(pos->state(), tposstate::newsale);
    EXPECT_TRUE(pos->wid->hasFocus());
}

// The pole display's device typed into the options' box, RS232 chosen by
// the keys: a device that is there gets the display's screens at once,
// the company's screen with its own texts (the display kept no values
// while it was off), and the company's name from the next time the till
// opens; a path where there is none turns the display off with one line
// in the till's status, and the sale goes on.
TEST_F(TillOptionsWalk, ThePoleDisplaysDeviceTypedInTheOptionsIsUsedOrToldMissing)
{
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const auto received = [master] {
        std::string got;
        for (;;) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 700) <= 0)
                break;
            char buf[64];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, size_t(n));
        }
        return got;
    };
    const QString pty = QString::fromLocal8Bit(ptsname(master)), missing = appdir.filePath(Q("no-display-here"));
    options();
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    const QString off = getstr(Q("str_poledisplayoff"));
    ASSERT_FALSE(off.isEmpty());
    for (const QString &device : {pty, missing}) {
        SCOPED_TRACE(s(device));
        tfrmsalesposfo *pos = till();
        ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
        QTimer watchdog;
        watchstuck(watchdog);
        ASSERT_TRUE(inoptions(pos, [&](tfrmoptionsposfo &o) {
            clicktab(o.ttabwidget1, o.ttabwidget1->indexOf(o.wpdtype->parentWidget()));
            activate(&o);
            o.wpdtype->setFocus();
            while (o.wpdtype->currentIndex() != 1 && o.wpdtype->currentIndex() < o.wpdtype->count() - 1)
                QTest::keyClick(o.wpdtype, Qt::Key_Down);
            QApplication::processEvents();
            EXPECT_EQ(s(o.wpdtype->currentText()), "RS232");
            EXPECT_TRUE(o.wcommport->isVisible());
            o.wpddevice->setFocus();
            o.wpddevice->selectAll();
            QTest::keyClick(o.wpddevice, Qt::Key_Backspace);
            QTest::keyClicks(o.wpddevice, device);
            QTest::keyClick(o.wpddevice, Qt::Key_Tab);
            QApplication::processEvents();
            escape(&o);
        }));
        messages.clear();
        poskey(pos, Qt::Key_F1);
        ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        if (device == pty) {
            EXPECT_EQ(received().substr(0, 20), "Zomrel              ");
            EXPECT_FALSE(pos->wstatus->text().startsWith(off)) << s(pos->wstatus->text());
        } else {
            (void)QTest::qWaitFor([&] { return pos->wstatus->text().startsWith(off); }, 3000);
            EXPECT_TRUE(pos->wstatus->text().startsWith(off)) << s(pos->wstatus->text());
            EXPECT_TRUE(pos->wstatus->text().contains(missing)) << s(pos->wstatus->text());
            EXPECT_FALSE(QFile::exists(missing));
        }
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
        // the sale goes on
        activate(pos);
        pos->wid->setFocus();
        ztest::scan(*pos, "P2");
        EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 2500);
        poskey(pos, Qt::Key_F4);
        closetill(pos);
        if (device == pty) { // the device kept: the company's name at the next opening
            (void)received();
            pos = till();
            ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
            poskey(pos, Qt::Key_F1);
            EXPECT_EQ(received().substr(0, 12), "Demo Trading");
            poskey(pos, Qt::Key_F4);
            closetill(pos);
        }
    }
    ::close(master);
}

} // namespace
