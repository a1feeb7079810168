// The balance summaries and the histories through the program, from
// documents typed by keys and mouse: sales, a return and a payment of the
// receivable side, a down payment; the reports run by a clerk of the head
// office made by the users window, after his own login, and their
// printouts read back against the amounts worked out by hand.
#include "admin/logincore.h"
#include "admin/userrights.h"
#include "app/langtexts.h"
#include "dataentry/frmfinddocument.h"
#include "dataentry/frmreqauhority.h"
#include "finance/frmdownpayment.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dateedit.h"
#include "kit/widgets/dbgrid.h"
#include "reports/reportframe.h"
#include "purchasing/frmpurchase.h"
#include "sales/frmsalestrans.h"
#include "sales/returns/frmsalesreturn.h"
#include "reporting/engine/universalprinter.h"
#include "tests/support/keptprinter.h"
#include "tests/support/userlogin.h"
#include "tests/walks/approvalsteps.h"
#include "tests/walks/programwalk.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QTableView>

#include <initializer_list>
#include <memory>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }
QString Q(const std::string &t) { return QString::fromStdString(t); }

class BalanceAuditWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        if (kept)
            tuniversalprinter::setprintsystem(before);
        ProgramWalk::TearDown();
        dropaccount(clerk);
        dropaccount(supervisor);
    }
    std::string said() { return s(messages.join(u'\n')); }
    void begin(tdocframefo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
    }
    void save(tdocframefo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_TRUE(w->lastsaveok()) << said();
        ASSERT_FALSE(w->docmodule()->header()->editing()) << said();
    }
    // A sale on credit of `qty` of `product`; its number.
    std::string sale(const char *division, const char *customer, const char *qty, const char *product = "P0005",
                     const char *downpayment = nullptr)
    {
        auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalestransfo"));
        EXPECT_NE(w, nullptr) << said();
        if (!w)
            return {};
        begin(w);
        // the division picked in its list by the arrow keys
        kit::Field *f = w->docmodule()->header()->fieldByName(Q("division"));
        activate(w->wdivision);
        w->wdivision->setFocus();
        for (int i = 0; i < w->wdivision->count(); ++i)
            key(w, Qt::Key_Up);
        for (int i = 0; i < w->wdivision->count() && f->asString() != Q(division); ++i)
            key(w, Qt::Key_Down);
        key(w, Qt::Key_Tab);
        EXPECT_EQ(s(f->asString()), division);
        typetab(w, w->wcustomerid, customer);
        firstline(w->wgrid);
        EXPECT_TRUE(typecell(w->wgrid, 0, "productid", Q(product))) << said();
        EXPECT_TRUE(typecell(w->wgrid, 0, "salesqty", Q(qty)));
        if (downpayment) {
            // the payments page: a row of the down-payment type
            key(w, Qt::Key_6, Qt::ControlModifier);
            activate(w->wgridpayments);
            QTest::mouseClick(w->wgridpayments->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
            QApplication::processEvents();
            EXPECT_TRUE(typecell(w->wgridpayments, 0, "paymenttype", Q("5")));
            EXPECT_TRUE(typecell(w->wgridpayments, 0, "debit", Q(downpayment)));
            key(w, Qt::Key_1, Qt::ControlModifier);
        }
        save(w);
        return s(w->docmodule()->documentid());
    }
    // `qty` coffees of `invoice` taken back: the invoice picked in the sale
    // finder of the invoice field's button, its lines filled in, the
    // quantity typed over; the return's number.
    std::string giveback(const char *customer, const std::string &invoice, const char *qty)
    {
        auto *w = qobject_cast<tfrmsalesreturnfo *>(docwindow("sales|salesreturn", "frmsalesreturnfo"));
        EXPECT_NE(w, nullptr) << said();
        if (!w)
            return {};
        begin(w);
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wcustomerid, customer);
        bool picked = false;
        QObject looking;
        onmodal([&](QWidget &modal) {
            auto *f = qobject_cast<tfrmfinddocumentfo *>(&modal);
            if (!f || !f->isVisible())
                return false;
            activate(f);
            type(f->wfind, Q(invoice));
            auto *list = f->findChild<QTableView *>(Q("gridauthor"));
            picked = list && clickrow(list, Q(invoice));
            if (f->wautofill && !f->wautofill->isChecked()) {
                f->wautofill->setFocus();
                QTest::keyClick(f->wautofill, Qt::Key_Space);
            }
            QTest::mouseClick(f->btnok, Qt::LeftButton);
            if (f->isVisible())
                f->reject();
            return true;
        }, 100, &looking);
        activate(w);
        QTest::mouseClick(w->btnsalesidref, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(picked) << invoice << " not listed";
        EXPECT_TRUE(typecell(w->wgrid, 0, "returnqty", Q(qty)));
        key(w, Qt::Key_Escape);
        save(w);
        return s(w->docmodule()->documentid());
    }
    // A receivable payment in cash of `amount`, spread over the customer's
    // open invoices by the window's Allocate; its number.
    std::string pay(const char *customer, const char *amount)
    {
        tdocframefo *w = docwindow("sales|receivablepayment", "frmreceivablepaymentfo");
        EXPECT_NE(w, nullptr) << said();
        if (!w)
            return {};
        begin(w);
        typetab(w, w->findChild<QWidget *>(Q("wdivision")), "HO");
        typetab(w, w->findChild<QWidget *>(Q("wcustomerid")), customer);
        auto *types = w->findChild<QComboBox *>(Q("wpaymentid"));
        EXPECT_NE(types, nullptr);
        if (!types)
            return {};
        activate(types);
        types->setFocus();
        for (int i = 0; i < types->count() && types->currentText() != Q("Cash"); ++i)
            key(w, Qt::Key_Up);
        key(w, Qt::Key_Tab);
        EXPECT_EQ(s(types->currentText()), "Cash");
        type(w->findChild<QWidget *>(Q("wpayment")), Q(amount));
        key(w, Qt::Key_Tab);
        auto *allocate = w->findChild<QPushButton *>(Q("btnalocate"));
        EXPECT_NE(allocate, nullptr);
        if (!allocate)
            return {};
        activate(allocate);
        QTest::mouseClick(allocate, Qt::LeftButton);
        QApplication::processEvents();
        save(w);
        return s(w->docmodule()->header()->fieldByName(Q("transid"))->asString());
    }
    // A down payment of `amount` in from `party` (a supplier's through the
    // purchase menu's window), saved.
    std::string downpayment(const char *party, const char *amount, const char *menu = "sales|customerdp")
    {
        auto *dp = openmenu<tfrmdownpaymentfo>(menu);
        EXPECT_NE(dp, nullptr) << said();
        if (!dp)
            return {};
        barkey(dp, Qt::Key_F1);
        EXPECT_TRUE(dp->module().sqlheader->editing()) << said();
        if (s(dp->module().documentid()).empty())
            choose(dp->wdivision, "HO");
        type(dp->wpartyid, Q(party));
        key(dp, Qt::Key_Tab);
        type(dp->wdebit, Q(amount));
        key(dp, Qt::Key_Tab);
        messages.clear();
        barkey(dp, Qt::Key_F3);
        EXPECT_FALSE(dp->module().sqlheader->editing()) << said();
        return s(dp->module().documentid());
    }
    // The report window of a menu entry (the frame serves several).
    treportframefo *openreport(const char *path, const char *classname)
    {
        QAction *entry = main->mainmenu()->find(Q(path));
        EXPECT_NE(entry, nullptr) << path;
        if (!entry)
            return nullptr;
        EXPECT_TRUE(entry->isVisible() && entry->isEnabled()) << path;
        entry->trigger();
        QApplication::processEvents();
        for (treportframefo *w : main->findChildren<treportframefo *>())
            if (QLatin1String(w->def().classname) == QLatin1String(classname)) {
                activate(w);
                return w;
            }
        return nullptr;
    }
    // An operator chosen in its list by the arrow keys; the value typed
    // into the box beside it that the choice shows.
    void condition(treportframefo *rep, const char *op, const char *number)
    {
        QComboBox *list = rep->operatorlist(reports::ck_total);
        ASSERT_NE(list, nullptr);
        activate(list);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < list->count() && list->currentData().toString() != Q(op); ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(s(list->currentData().toString()), op);
        QDoubleSpinBox *value = rep->valueedit(reports::ck_total);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->isVisible(), *op != 0);
        if (*op) {
            type(value, Q(number));
            key(rep, Qt::Key_Tab);
        }
    }
    // A box's text typed over, and left by Tab; an empty text clears it
    // (all of it selected, then Delete).
    void typeover(QWidget *window, QWidget *box, const QString &text)
    {
        type(box, text);
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        key(window, Qt::Key_Tab);
    }
    // The printout's line that holds `start`, its spaces made single.
    static QString line(const QString &text, const QString &start)
    {
        for (const QString &l : text.split(u'\n'))
            if (l.contains(start))
                return l.simplified();
        return {};
    }
    // A purchase of the head office from the food supplier: one line of
    // `qty` coffees at `price`, `cash` paid in it when given; its number.
    std::string buy(const char *qty, const char *price, const char *cash)
    {
        auto *w = openmenu<tfrmpurchasefo>("purchase|purchase");
        EXPECT_NE(w, nullptr) << said();
        if (!w)
            return {};
        kit::DataSet *l = w->module().sqlpurchasedetail;
        begin(w);
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wsupplierid, "V0001");
        if (w->wpurchaserid->text().isEmpty())
            typetab(w, w->wpurchaserid, "E001");
        newline(w->wgrid);
        EXPECT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0005")));
        EXPECT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q(qty)));
        EXPECT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q(price)));
        key(w, Qt::Key_Escape);
        if (cash) {
            activate(w);
            key(w, Qt::Key_6, Qt::ControlModifier);
            kit::DataSet *pay = w->module().sqlpaymentdetail;
            if (pay->recordCount() == 0)
                firstline(w->wgridpayments);
            EXPECT_TRUE(typecell(w->wgridpayments, 0, "paymenttype", Q("1")));
            EXPECT_TRUE(typecell(w->wgridpayments, pay->currentDisplayRow(), "debit", Q(cash)));
            key(w, Qt::Key_Escape);
        }
        save(w);
        return s(w->docmodule()->documentid());
    }
    // The request dialog, the next time one shows, left by Escape (the
    // request refused); whether it showed goes to `asked`. A new watch
    // ends the one before, and so does the walk's end.
    void refusenextrequest()
    {
        asked = false;
        requestwatch = std::make_unique<QObject>();
        onmodal([this](QWidget &modal) {
            auto *d = qobject_cast<tfrmreqauhorityfo *>(&modal);
            if (!d)
                return false;
            asked = true;
            activate(d);
            QTest::keyClick(d, Qt::Key_Escape);
            QApplication::processEvents();
            return true;
        }, 100, requestwatch.get());
    }
    std::string counter(const char *column = "customerdpidno")
    {
        return value(std::string("select ") + column + " from division where id='HO'");
    }
    // The shop's printer put in place of the machine's for the rest of the walk.
    std::shared_ptr<ztest::KeptPrinter> printer()
    {
        if (!kept) {
            kept = std::make_shared<ztest::KeptPrinter>();
            before = tuniversalprinter::setprintsystem(kept);
        }
        return kept;
    }
    // A step that takes the report's print box: "Printer" chosen, OK.
    static std::function<bool(QWidget &)> toprinter()
    {
        return [](QWidget &modal) {
            if (qstrcmp(modal.metaObject()->className(), "kelvo::TKelvoDialog") != 0)
                return false;
            bool chosen = false;
            EXPECT_TRUE(chooseaction(modal, "Printer", &chosen) && chosen);
            QTest::mouseClick(modal.findChild<QPushButton *>(Q("btnok")), Qt::LeftButton);
            return true;
        };
    }
    // The text of the printer's job `n`.
    QString job(size_t n, const char *name)
    {
        if (!kept || kept->jobs.size() <= n)
            return {};
        const QString sheet = appdir.filePath(Q(name) + Q(".pdf"));
        QFile f(sheet);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(kept->jobs[n]);
        f.close();
        return pdftext(sheet);
    }
    // F6 on the document shown, answered by `steps` in their order; a box
    // none of them takes is closed after a while, and the walk fails.
    void print(QWidget *w, std::deque<std::function<bool(QWidget &)>> steps)
    {
        seen.clear();
        QTimer watchdog;
        watchstuck(watchdog, true, 8000);
        script(std::move(steps), 200);
        barkey(w, Qt::Key_F6);
        settle();
        activate(w);
    }
    // A step that takes the supervisor's dialog for the right the document
    // lacks: the right and the document kept; the supervisor picked in its
    // list by the keys, a note typed, Send; he approves the request at his
    // own workstation (his own login), Check shows it, Return takes it.
    std::function<bool(QWidget &)> approvedbysupervisor(QString *right, QString *reference)
    {
        return ztest::approvedby(db, supervisor, supervisorpw, right, reference, Q("the copy went astray"));
    }
    // A clerk of the general customers without the customers' reprint
    // right, a supervisor who may approve it, and the clerk logged in.
    bool reprintclerk(const char *name, const QString &pw)
    {
        clerk = QLatin1String(name) + QString::number(::getpid());
        const QString yes = QStringLiteral("True"), no = QStringLiteral("False");
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                               {{Q("048001"), yes}, {Q("048002"), yes}, {Q("048012"), no}, {Q("048013"), yes}});
        makesupervisor({"048012"});
        return relogin(clerk, pw);
    }
    // The supervisor who holds `rights` and may approve them.
    void makesupervisor(std::initializer_list<const char *> rights)
    {
        supervisor = QStringLiteral("bds") + QString::number(::getpid());
        QHash<QString, QString> held{{Q("002003"), Q("True")}};
        for (const char *r : rights)
            held.insert(Q(r), Q("True"));
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, supervisorpw, held);
    }
    // The document shown printed once on the printer, then again with the
    // supervisor's approval of `right`: each time a sheet that holds
    // `parts`; the request is the document's and used.
    void printtwice(tfrmdownpaymentfo *dp, const char *right, const std::string &id, const QStringList &parts)
    {
        auto kept = printer();
        const size_t first = kept->jobs.size();
        print(dp, {toprinter()});
        EXPECT_EQ(seen, QStringList{Q("kelvo::TKelvoDialog")}) << said();
        ASSERT_EQ(kept->jobs.size(), first + 1) << said();
        const QString once = job(first, "walk-dp-printed");
        for (const QString &p : parts)
            EXPECT_TRUE(once.contains(QRegularExpression(p))) << s(p) << "\n" << s(once);
        EXPECT_EQ(value(std::string("select printed from ") + (dp->module().side().customer ? "customerdp" : "supplierdp") +
                        " where id='" + id + "'"),
                  "1");
        EXPECT_EQ(value("select count(*) from authorityrequest"), "0");

        QString kind, reference;
        print(dp, {approvedbysupervisor(&kind, &reference), toprinter()});
        EXPECT_EQ(seen, (QStringList{Q("tfrmreqauhorityfo"), Q("kelvo::TKelvoDialog")})) << said();
        EXPECT_EQ(s(kind), right);
        EXPECT_EQ(s(reference), id);
        ASSERT_EQ(kept->jobs.size(), first + 2) << said();
        const QString again = job(first + 1, "walk-dp-reprinted");
        for (const QString &p : parts)
            EXPECT_TRUE(again.contains(QRegularExpression(p))) << s(p) << "\n" << s(again);
        EXPECT_EQ(value("select concat_ws('|',kind,reference,touserid,approved,done) from authorityrequest"),
                  std::string(right) + "|" + id + "|" + s(supervisor) + "|1|1");
    }
    QString clerk, supervisor;
    const QString supervisorpw = QStringLiteral("boss 8");
    std::shared_ptr<ztest::KeptPrinter> kept;
    std::shared_ptr<PrintSystem> before;
    bool asked = false;
    std::unique_ptr<QObject> requestwatch;
};

// Ten coffees sold on credit to Toko Makmur at his price level's 31,000,
// 10 x 31,000 + 11 % = 344,100; two to the hotel at 32,000, 71,040; an hour's installation to Toko Makmur in the
// branch, 50,000 (a service without tax).
// Four of the ten come back, 4 x 34,410 = 137,640; Toko Makmur pays
// 100,000 in cash on what is left of the ten (before the branch's
// invoice is made); he leaves a down payment of 500.
// The clerk, who may use the head office only, his division box empty:
// as of today Toko Makmur owes 344,100 - 137,640 - 100,000 = 106,460 and
// the hotel 71,040; the branch's invoice is not his. As of yesterday
// nothing was owed. "> 80,000" keeps Toko Makmur; "<= 80,000" the hotel;
// "group=wholesale" in small letters Toko Makmur alone.
// Toko Makmur's history of today in rupiah: the sale 344,100 debit, the
// return 137,640 credit, the payment 100,000 credit, from a balance of 0;
// with the down payments also its 500 debit. From tomorrow: no row, and
// the balance it starts from is what the invoices billed to him still owe,
// 106,460 + 50,000 = 156,460 (the branch's too: the balance takes every
// division).
TEST_F(BalanceAuditWalk, TheReceivableSummaryAndTheHistoryOfTypedDocumentsAsTheHeadOfficeClerkSeesThem)
{
    exec("update product set minimum=0 where id='P0005'");
    start();
    const std::string s1 = sale("HO", "C0002", "10");
    const std::string s2 = sale("HO", "C0003", "2");
    ASSERT_FALSE(HasFailure());
    const std::string r1 = giveback("C0002", s1, "4");
    ASSERT_FALSE(HasFailure());
    const std::string p1 = pay("C0002", "100000");
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(value("select group_concat(concat(salesidref,' ',round(debit)) order by salesidref) from salespayments "
                    "where salesid='" + p1 + "'"),
              s1 + " 100000");
    const std::string s3 = sale("BR", "C0002", "1", "SV001");
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(value("select group_concat(concat(salesid,':',division,':',customerid) order by salesid) from sales "
                    "where kind=0"),
              s3 + ":BR:C0002," + s1 + ":HO:C0002," + s2 + ":HO:C0003");
    EXPECT_EQ(value("select round(sum(grossamount-valuedisc+salestax)) from salesdetail where salesid='" + s3 + "'"),
              "50000");
    const std::string d1 = downpayment("C0002", "500");
    ASSERT_FALSE(HasFailure());
    const QDate today = QDate::fromString(Q(value("select date(salesdate) from sales where salesid='" + s1 + "'")),
                                          Qt::ISODate);
    ASSERT_TRUE(today.isValid());

    clerk = QStringLiteral("bac") + QString::number(::getpid());
    const QString pw = QStringLiteral("balances 4");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{Q("003001"), Q("HO")}, {Q("003002"), QString()}, {Q("003003"), Q("False")}});
    ASSERT_TRUE(relogin(clerk, pw)) << said();

    treportframefo *sum = openreport("sales|reports|repaccountreceivablesummary", "trepcustomerbalancesummaryfo");
    ASSERT_NE(sum, nullptr) << said();
    ASSERT_NE(sum->wdate, nullptr);
    typedate(sum, sum->wdate, today);
    const QString all = printtopdf(sum->btnprocess, Q("walk-balances-summary"));
    EXPECT_EQ(s(line(all, Q("C0002"))), "C0002 Toko Makmur 344,100.00 137,640.00 0.00 100,000.00 106,460.00") << s(all);
    EXPECT_EQ(s(line(all, Q("C0003"))), "C0003 Hotel Sejahtera 71,040.00 0.00 0.00 0.00 71,040.00") << s(all);
    // the totals: 344,100 + 71,040 sold, 106,460 + 71,040 owed
    EXPECT_TRUE(all.contains(QRegularExpression(Q("415,140.00\\s+137,640.00\\s+0.00\\s+100,000.00\\s+177,500.00"))))
        << s(all);
    EXPECT_FALSE(all.contains(Q("50,000.00"))) << s(all);

    struct tcase {
        const char *name, *op, *value, *customer;
        int daysback;
        bool makmur, hotel;
    } cases[] = {
        {"above 80,000", ">", "80000", "", 0, true, false},
        {"up to 80,000", "<=", "80000", "", 0, false, true},
        {"exactly what the hotel owes", "=", "71040", "", 0, false, true},
        {"a group typed in small letters", "", "", "group=wholesale", 0, true, false},
        {"one customer by id", "", "", "C0003", 0, false, true},
        {"as of yesterday", "", "", "", 1, false, false},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        condition(sum, c.op, c.value);
        typeover(sum, sum->listedit(treportfilter::customer), Q(c.customer));
        typedate(sum, sum->wdate, today.addDays(-c.daysback));
        const QString text = printtopdf(sum->btnprocess, Q("walk-balances-summary-case"));
        EXPECT_EQ(text.contains(Q("106,460.00")), c.makmur) << s(text);
        EXPECT_EQ(text.contains(Q("71,040.00")), c.hotel) << s(text);
    }
    condition(sum, "", "");
    typeover(sum, sum->listedit(treportfilter::customer), QString());
    EXPECT_EQ(s(sum->listedit(treportfilter::customer)->text()), "");
    typedate(sum, sum->wdate, today);

    // a division he may not use typed: dropped, and with none left the
    // report takes every one he may use
    QLineEdit *division = sum->listedit(treportfilter::division);
    ASSERT_NE(division, nullptr);
    type(division, Q("HO;BR"));
    key(sum, Qt::Key_Tab);
    EXPECT_EQ(s(division->text()), "HO");
    type(division, Q("BR"));
    key(sum, Qt::Key_Tab);
    EXPECT_EQ(s(division->text()), "");
    const QString mine = printtopdf(sum->btnprocess, Q("walk-balances-summary-mine"));
    EXPECT_TRUE(mine.contains(Q("106,460.00")) && mine.contains(Q("71,040.00"))) << s(mine);
    EXPECT_FALSE(mine.contains(Q("50,000.00"))) << s(mine);

    // what the balance's value box takes: letters not at all, a number
    // too large refused with a message, an emptied box its number back; a
    // value below zero is one a balance can be compared with
    condition(sum, ">", "80000");
    QDoubleSpinBox *limit = sum->valueedit(reports::ck_total);
    struct tbad {
        const char *typed;
        bool told;
        double kept;
    } bad[] = {
        {"abc", false, 80000},
        {"10000000000000000", true, 80000},
        {"", false, 80000},
        {"-1", false, -1},
    };
    for (const tbad &b : bad) {
        SCOPED_TRACE(b.typed);
        messages.clear();
        typeover(sum, limit, Q(b.typed));
        EXPECT_EQ(!messages.isEmpty(), b.told) << said();
        if (QApplication::focusWidget() == limit || limit->isAncestorOf(QApplication::focusWidget()))
            type(limit, QString::number(b.kept, 'f', 0)), key(sum, Qt::Key_Tab);
        EXPECT_EQ(limit->value(), b.kept);
    }
    const QString belowzero = printtopdf(sum->btnprocess, Q("walk-balances-summary-belowzero"));
    EXPECT_TRUE(belowzero.contains(Q("106,460.00")) && belowzero.contains(Q("71,040.00"))) << s(belowzero);
    condition(sum, "", "");

    treportframefo *his = openreport("sales|reports|repcustomerhistories", "trepcustomerhistoriesfo");
    ASSERT_NE(his, nullptr) << said();
    ASSERT_TRUE(his->wdate1 && his->wdate2 && his->wcurrency && his->wstatus);
    typedate(his, his->wdate1, today);
    typedate(his, his->wdate2, today);
    choose(his->wcurrency, "IDR");
    type(his->listedit(treportfilter::customer), Q("C0002"));
    key(his, Qt::Key_Tab);
    pickrow(his->wstatus, 1);
    const QString with = printtopdf(his->btnprocess, Q("walk-balances-history"));
    EXPECT_TRUE(with.contains(QRegularExpression(Q(s1) + Q("\\s.*344,100.00\\s+0.00")))) << s(with);
    EXPECT_TRUE(with.contains(QRegularExpression(Q(r1) + Q("\\s.*0.00\\s+137,640.00")))) << s(with);
    EXPECT_TRUE(with.contains(QRegularExpression(Q(p1) + Q("\\s.*0.00\\s+100,000.00")))) << s(with);
    EXPECT_TRUE(with.contains(QRegularExpression(Q(d1) + Q("\\s.*500.00\\s+0.00")))) << s(with);
    // 344,100 + 500 in, 137,640 + 100,000 out, from a balance of 0
    EXPECT_TRUE(with.contains(QRegularExpression(Q("Total\\s+344,600.00\\s+237,640.00")))) << s(with);
    EXPECT_TRUE(with.contains(QRegularExpression(Q("Beginning balance\\s+0.00")))) << s(with);
    EXPECT_FALSE(with.contains(Q(s3))) << s(with);
    EXPECT_FALSE(with.contains(Q(s2))) << s(with);
    pickrow(his->wstatus, 0);
    const QString without = printtopdf(his->btnprocess, Q("walk-balances-history-nodp"));
    EXPECT_TRUE(without.contains(Q(s1))) << s(without);
    EXPECT_FALSE(without.contains(Q(d1))) << s(without);
    EXPECT_TRUE(without.contains(QRegularExpression(Q("Total\\s+344,100.00\\s+237,640.00")))) << s(without);
    // from tomorrow: nothing listed, the balance of the end of today
    typedate(his, his->wdate1, today.addDays(1));
    typedate(his, his->wdate2, today.addDays(1));
    const QString later = printtopdf(his->btnprocess, Q("walk-balances-history-later"));
    EXPECT_FALSE(later.contains(Q(s1))) << s(later);
    EXPECT_TRUE(later.contains(Q("156,460.00"))) << s(later);
    // a range that ends before it starts lists nothing, from the balance
    // of the day before its first day all the same
    typedate(his, his->wdate2, today);
    const QString reversed = printtopdf(his->btnprocess, Q("walk-balances-history-reversed"));
    EXPECT_FALSE(reversed.contains(Q(s1))) << s(reversed);
    EXPECT_TRUE(reversed.contains(Q("156,460.00"))) << s(reversed);
    // no customer: told, the cursor put into the customer's box, nothing run
    QLineEdit *party = his->listedit(treportfilter::customer);
    typeover(his, party, QString());
    messages.clear();
    activate(his->btnprocess);
    QTest::mouseClick(his->btnprocess, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(messages, QStringList{getstr(Q("str_customermustselect"))});
    EXPECT_EQ(QApplication::focusWidget(), party);
}

// The hotel left 500 as a down payment and a sale of one coffee used 200
// of it: 300 held. A clerk of the general customers, who numbers by the
// division, edits no document of his own without a supervisor and has no
// right to print one again:
// - New and the head office draw the next number, I/SD-000002; Cancel
//   gives it back (the counter at 1 again), and the next New draws it again.
// - Toko Makmur is a wholesaler: not found for him, told with its code,
//   the cursor left in the code. The hotel: 300 before.
// - 1,000 out is lowered to the 300 held (nothing in, 0 after); 50 in sets
//   the out to 0 (350 after); 120 out sets the in to 0: 180 after.
// - Saved: 120 out, the down-payment account debited, cash credited.
// - F2 on his own document asks a supervisor; refused, it stays shown.
// - Printed to a file: 300 before, 0 in, 120 out, 180 after; a file is no
//   printer, so the document is not marked printed.
TEST_F(BalanceAuditWalk, ADownPaymentWindowShowsWhatIsHeldAndKeepsTheAmountOutWithinIt)
{
    exec("update product set minimum=0 where id='P0005'");
    start();
    const std::string d1 = downpayment("C0003", "500");
    ASSERT_FALSE(HasFailure());
    const std::string used = sale("HO", "C0003", "1", "P0005", "200");
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(value("select group_concat(concat(kind,':',id,':',round(debit),':',round(credit)) order by transid) "
                    "from customerdp"),
              "0:" + d1 + ":500:0,1:" + used + ":0:200");
    ASSERT_EQ(d1, "I/SD-000001");
    ASSERT_EQ(counter(), "1");

    clerk = QStringLiteral("bdc") + QString::number(::getpid());
    const QString pw = QStringLiteral("held 300"), yes = QStringLiteral("True"), no = QStringLiteral("False");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{Q("023001"), Q("GENERAL")}, {Q("048001"), yes}, {Q("048002"), yes},
                            {Q("048003"), no}, {Q("048004"), no}, {Q("048007"), yes}, {Q("048012"), no},
                            {Q("048013"), yes}});
    ASSERT_TRUE(relogin(clerk, pw)) << said();
    auto *dp = openmenu<tfrmdownpaymentfo>("sales|customerdp");
    ASSERT_NE(dp, nullptr) << said();
    kit::SqlQuery *h = dp->module().sqlheader;

    barkey(dp, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    if (s(dp->module().documentid()).empty())
        choose(dp->wdivision, "HO");
    EXPECT_EQ(s(dp->module().documentid()), "I/SD-000002");
    EXPECT_EQ(counter(), "2");
    EXPECT_TRUE(dp->wtransid->isReadOnly());
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(dp, Qt::Key_F4);
    ASSERT_FALSE(h->editing()) << said();
    EXPECT_EQ(counter(), "1");
    barkey(dp, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    if (s(dp->module().documentid()).empty())
        choose(dp->wdivision, "HO");
    EXPECT_EQ(s(dp->module().documentid()), "I/SD-000002");

    messages.clear();
    type(dp->wpartyid, Q("C0002"));
    key(dp, Qt::Key_Tab);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(Q("C0002"))) << said();
    EXPECT_TRUE(messages.first().contains(getstr(Q("str_notfound")))) << said();
    EXPECT_EQ(QApplication::focusWidget(), dp->wpartyid);
    EXPECT_EQ(s(dp->wpartyname->text()), "");
    type(dp->wpartyid, Q("C0003"));
    key(dp, Qt::Key_Tab);
    EXPECT_EQ(s(dp->wpartyname->text()), "Hotel Sejahtera");
    EXPECT_TRUE(dp->wbalance->text().startsWith(Q("300"))) << s(dp->wbalance->text());

    struct tstep {
        const char *name;
        kit::DbNumberEdit *box;
        const char *typed;
        double in, out, after;
    } steps[] = {
        {"more out than is held", dp->wcredit, "1000", 0, 300, 0},
        {"an amount in", dp->wdebit, "50", 50, 0, 350},
        {"an amount out after it", dp->wcredit, "120", 0, 120, 180},
    };
    for (const tstep &st : steps) {
        SCOPED_TRACE(st.name);
        type(st.box, Q(st.typed));
        key(dp, Qt::Key_Tab);
        EXPECT_EQ(h->fieldByName(Q("debit"))->asFloat(), st.in);
        EXPECT_EQ(h->fieldByName(Q("credit"))->asFloat(), st.out);
        EXPECT_EQ(QString(dp->wcurbalance->text()).remove(u',').toDouble(), st.after) << s(dp->wcurbalance->text());
    }
    messages.clear();
    barkey(dp, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << said();
    EXPECT_EQ(value("select concat(round(debit),':',round(credit),':',usercreate) from customerdp where "
                    "id='I/SD-000002'"),
              "0:120:" + s(clerk));
    EXPECT_EQ(value("select group_concat(concat(accountid,' D',round(debit),' C',round(credit)) order by accountid) "
                    "from journaltrans where jtid='I/SD-000002'"),
              "11.001 D0 C120,21.003 D120 C0");

    refusenextrequest();
    messages.clear();
    barkey(dp, Qt::Key_F2);
    EXPECT_TRUE(asked) << "no request for editing his own document";
    EXPECT_FALSE(h->editing()) << said();
    EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=34"), "0");

    const QString printout = printtopdf(Q("walk-balances-dpdocument"), [&] { barkey(dp, Qt::Key_F6); });
    EXPECT_TRUE(printout.contains(Q("I/SD-000002"))) << s(printout);
    EXPECT_TRUE(printout.contains(QRegularExpression(Q("Balance before\\s+300.00\\s+In\\s+0.00")))) << s(printout);
    EXPECT_TRUE(printout.contains(QRegularExpression(Q("Balance after\\s+180.00\\s+Out\\s+120.00")))) << s(printout);
    EXPECT_EQ(value("select printed from customerdp where id='I/SD-000002'"), "0");

    // amounts that are none: letters and a number too large refused as
    // they are typed, a minus and nothing leave no amount and the save
    // says so; nothing is saved, and Cancel gives the number back
    barkey(dp, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    if (s(dp->module().documentid()).empty())
        choose(dp->wdivision, "HO");
    const std::string next = s(dp->module().documentid());
    EXPECT_EQ(next, "I/SD-000003");
    type(dp->wpartyid, Q("C0003"));
    key(dp, Qt::Key_Tab);
    EXPECT_TRUE(dp->wbalance->text().startsWith(Q("180"))) << s(dp->wbalance->text());
    const QString none = getstr(Q("str_dpnotblank"));
    struct tbad {
        const char *typed;
        bool toldastyped;
    } bad[] = {{"abc", true}, {"-50", false}, {"", false}, {"10000000000000000", true}};
    for (const tbad &b : bad) {
        SCOPED_TRACE(b.typed);
        messages.clear();
        typeover(dp, dp->wdebit, Q(b.typed));
        EXPECT_EQ(!messages.isEmpty(), b.toldastyped) << said();
        if (b.toldastyped) // the refused text left in the box, typed over
            typeover(dp, dp->wdebit, QString());
        messages.clear();
        barkey(dp, Qt::Key_F3);
        EXPECT_TRUE(h->editing()) << said();
        EXPECT_TRUE(messages.join(u'\n').contains(none)) << said();
        EXPECT_EQ(value("select count(*) from customerdp where id='" + next + "'"), "0");
    }
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(dp, Qt::Key_F4);
    EXPECT_FALSE(h->editing()) << said();
    EXPECT_EQ(counter(), "2");
}

// The food supplier was paid 500,000 in advance. A purchasing clerk of the
// general suppliers, who numbers by the division and may not print a
// document again:
// - New and the head office draw I/PD-000002; Cancel gives it back (the
//   counter at 1 again), and the next New draws it again.
// - CV Elektro Jaya, now an importer, is not found for him, told with its
//   code, the cursor left in the code. The food supplier: 500,000 before.
// - 800,000 back is lowered to the 500,000 held (nothing in, 0 after);
//   30,000 paid in sets the back to 0 (530,000 after); 120,000 back sets
//   the in to 0: 380,000 after.
// - Saved: 120,000 back, cash debited, the supplier's down-payment account
//   credited (the customer's sides reversed).
// - Printed on the shop's printer: 500,000 before, 0 in, 120,000 out,
//   380,000 after, and marked printed; F6 again asks a supervisor for the
//   reprint right of the supplier's documents, his approval prints it
//   again and is used.
// - F2 on his own document: the supervisor approves the edit, which is
//   logged with the supplier and the amount shown.
TEST_F(BalanceAuditWalk, ASupplierDownPaymentKeepsTheAmountBackWithinWhatIsHeldAndIsPrintedAgainOnlyWithASupervisor)
{
    exec("insert into suppliergroup (id,description,parent,isgroup,payableacc,downpaymentacc,rewardacc,"
         "purchasediscacc,gainlosspayableacc) select 'IMPORT','Importers',parent,isgroup,payableacc,downpaymentacc,"
         "rewardacc,purchasediscacc,gainlosspayableacc from suppliergroup where id='GENERAL'");
    exec("update supplier set suppliergroup='IMPORT' where id='V0002'");
    start();
    const std::string d1 = downpayment("V0001", "500000", "purchase|supplierdp");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(d1, "I/PD-000001");
    ASSERT_EQ(counter("supplierdpidno"), "1");

    clerk = QStringLiteral("bpc") + QString::number(::getpid());
    const QString pw = QStringLiteral("held 500"), yes = QStringLiteral("True"), no = QStringLiteral("False");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{Q("022001"), Q("GENERAL")}, {Q("037001"), yes}, {Q("037002"), yes},
                            {Q("037003"), no}, {Q("037004"), no}, {Q("037007"), yes}, {Q("037012"), no},
                            {Q("037013"), yes}});
    makesupervisor({"037012", "037003"});
    ASSERT_TRUE(relogin(clerk, pw)) << said();
    auto *dp = openmenu<tfrmdownpaymentfo>("purchase|supplierdp");
    ASSERT_NE(dp, nullptr) << said();
    kit::SqlQuery *h = dp->module().sqlheader;

    barkey(dp, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    if (s(dp->module().documentid()).empty())
        choose(dp->wdivision, "HO");
    EXPECT_EQ(s(dp->module().documentid()), "I/PD-000002");
    EXPECT_EQ(counter("supplierdpidno"), "2");
    EXPECT_TRUE(dp->wtransid->isReadOnly());
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(dp, Qt::Key_F4);
    ASSERT_FALSE(h->editing()) << said();
    EXPECT_EQ(counter("supplierdpidno"), "1");
    barkey(dp, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    if (s(dp->module().documentid()).empty())
        choose(dp->wdivision, "HO");
    const std::string id = s(dp->module().documentid());
    EXPECT_EQ(id, "I/PD-000002");

    messages.clear();
    type(dp->wpartyid, Q("V0002"));
    key(dp, Qt::Key_Tab);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(Q("V0002"))) << said();
    EXPECT_TRUE(messages.first().contains(getstr(Q("str_notfound")))) << said();
    EXPECT_EQ(QApplication::focusWidget(), dp->wpartyid);
    type(dp->wpartyid, Q("V0001"));
    key(dp, Qt::Key_Tab);
    EXPECT_EQ(s(dp->wpartyname->text()), "PT Sumber Pangan");
    EXPECT_EQ(QString(dp->wbalance->text()).remove(u',').toDouble(), 500000) << s(dp->wbalance->text());

    struct tstep {
        const char *name;
        kit::DbNumberEdit *box;
        const char *typed;
        double in, out, after;
    } steps[] = {
        {"more back than is held", dp->wcredit, "800000", 0, 500000, 0},
        {"an amount paid in", dp->wdebit, "30000", 30000, 0, 530000},
        {"an amount back after it", dp->wcredit, "120000", 0, 120000, 380000},
    };
    for (const tstep &st : steps) {
        SCOPED_TRACE(st.name);
        type(st.box, Q(st.typed));
        key(dp, Qt::Key_Tab);
        EXPECT_EQ(h->fieldByName(Q("debit"))->asFloat(), st.in);
        EXPECT_EQ(h->fieldByName(Q("credit"))->asFloat(), st.out);
        EXPECT_EQ(QString(dp->wcurbalance->text()).remove(u',').toDouble(), st.after) << s(dp->wcurbalance->text());
    }
    messages.clear();
    barkey(dp, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << said();
    EXPECT_EQ(value("select concat(round(debit),':',round(credit),':',usercreate,':',kind) from supplierdp where "
                    "id='" + id + "'"),
              "0:120000:" + s(clerk) + ":0");
    EXPECT_EQ(value("select group_concat(concat(accountid,' D',round(debit),' C',round(credit)) order by accountid) "
                    "from journaltrans where jtid='" + id + "'"),
              "11.001 D120000 C0,14.002 D0 C120000");

    printtwice(dp, "037012", id,
               {Q("I/PD-000002"), Q("Balance before\\s+500,000.00\\s+In\\s+0.00"),
                Q("Balance after\\s+380,000.00\\s+Out\\s+120,000.00")});

    // his own document opened again with the supervisor's approval of the
    // edit right: logged as a supplier's (its own kind, 35), then left by
    // Cancel
    QString kind, reference;
    seen.clear();
    script({approvedbysupervisor(&kind, &reference)}, 200);
    barkey(dp, Qt::Key_F2);
    settle();
    EXPECT_EQ(seen, QStringList{Q("tfrmreqauhorityfo")}) << said();
    EXPECT_EQ(s(kind), "037003");
    ASSERT_TRUE(h->editing()) << said();
    EXPECT_EQ(value("select concat(fromtransaction,' ',summary) from logtransactions where summary like 'EDIT%'"),
              "35 EDIT TRANSACTION => ID:" + id + "; supplier:V0001; TOTAL:" + s(dp->wcredit->text()));
    answer = QMessageBox::Yes;
    barkey(dp, Qt::Key_F4);
    EXPECT_FALSE(h->editing()) << said();
}

// A clerk of the general customers who may not print a document again:
// the hotel's 250 paid in, printed on the shop's printer (0 before, 250
// after) and marked printed; F6 again brings the supervisor's dialog for
// the customers' reprint right, and his approval prints it once more.
TEST_F(BalanceAuditWalk, ACustomerDownPaymentPrintedOnceIsPrintedAgainWithTheSupervisorsApproval)
{
    start();
    ASSERT_TRUE(reprintclerk("bdr", QStringLiteral("print 1"))) << said();
    const std::string id = downpayment("C0003", "250");
    ASSERT_FALSE(HasFailure());
    auto *dp = openmenu<tfrmdownpaymentfo>("sales|customerdp");
    ASSERT_NE(dp, nullptr) << said();
    ASSERT_EQ(s(dp->module().documentid()), id);
    printtwice(dp, "048012", id,
               {Q(id), Q("Balance before\\s+0.00\\s+In\\s+250.00"),
                Q("Balance after\\s+250.00\\s+Out\\s+0.00")});
}

// The same clerk sends the hotel's 250 to the preview instead: the
// preview's Print (Ctrl+P, the printer dialog taken by Return) is the
// first copy and marks the down payment printed without a question. The
// preview stays open, and a second Ctrl+P there is a reprint: the
// supervisor's dialog comes first, Escape sends nothing (no printer
// dialog); with his approval the second copy goes and the request is used.
TEST_F(BalanceAuditWalk, APreviewLeftOpenSendsASecondCopyOnlyWithTheSupervisorsApproval)
{
    start();
    ASSERT_TRUE(reprintclerk("bdv", QStringLiteral("print 2"))) << said();
    const std::string id = downpayment("C0003", "250");
    ASSERT_FALSE(HasFailure());
    auto *dp = openmenu<tfrmdownpaymentfo>("sales|customerdp");
    ASSERT_NE(dp, nullptr) << said();
    ASSERT_EQ(s(dp->module().documentid()), id);
    auto kept = printer();
    const auto printed = [&] { return value("select printed from customerdp where id='" + id + "'"); };
    print(dp, {printaction("Preview")});
    EXPECT_EQ(seen, QStringList{Q("kelvo::TKelvoDialog")}) << said();
    kelvo::TPreviewForm *preview = shownpreview();
    ASSERT_NE(preview, nullptr) << said();
    EXPECT_EQ(kept->jobs.size(), 0u);
    EXPECT_EQ(printed(), "0");

    const auto ctrlp = [&](std::deque<std::function<bool(QWidget &)>> steps) {
        printfrompreview(preview, std::move(steps));
    };
    ctrlp({printerdialog()});
    EXPECT_EQ(seen, QStringList{Q("tpagesetupdlgfo")}) << said();
    ASSERT_EQ(kept->jobs.size(), 1u) << said();
    EXPECT_TRUE(job(0, "walk-dp-preview-printed").contains(Q(id)));
    EXPECT_EQ(printed(), "1");
    EXPECT_EQ(value("select count(*) from authorityrequest"), "0");

    // again: the supervisor's dialog, left by Escape; no printer dialog
    QString kind, reference;
    ctrlp({[&](QWidget &modal) {
               auto *d = qobject_cast<tfrmreqauhorityfo *>(&modal);
               if (!d)
                   return false;
               kind = d->kind;
               reference = d->reference;
               activate(d);
               modalkey(*d, Qt::Key_Escape);
               return true;
           }});
    EXPECT_EQ(seen, QStringList{Q("tfrmreqauhorityfo")}) << said();
    EXPECT_EQ(s(kind), "048012");
    EXPECT_EQ(s(reference), id);
    EXPECT_EQ(kept->jobs.size(), 1u);

    // with his approval the second copy goes
    kind.clear();
    ctrlp({approvedbysupervisor(&kind, &reference), printerdialog()});
    EXPECT_EQ(seen, (QStringList{Q("tfrmreqauhorityfo"), Q("tpagesetupdlgfo")})) << said();
    EXPECT_EQ(s(kind), "048012");
    ASSERT_EQ(kept->jobs.size(), 2u) << said();
    EXPECT_TRUE(job(1, "walk-dp-preview-reprinted").contains(Q(id)));
    EXPECT_EQ(value("select concat_ws('|',kind,reference,touserid,approved,done) from authorityrequest "
                    "where approved=1"),
              "048012|" + id + "|" + s(supervisor) + "|1|1");

    // two more paid in, the last previewed and the window moved back to
    // the one before: the preview's copy is no longer of the document shown,
    // so it goes only with an approval for the previewed one, and the one
    // shown is not marked by it
    const std::string shown = downpayment("C0003", "40");
    const std::string previewed = downpayment("C0003", "60");
    ASSERT_FALSE(HasFailure());
    dp = openmenu<tfrmdownpaymentfo>("sales|customerdp");
    ASSERT_NE(dp, nullptr) << said();
    ASSERT_EQ(s(dp->module().documentid()), previewed);
    print(dp, {printaction("Preview")});
    preview = shownpreview();
    ASSERT_NE(preview, nullptr) << said();
    auto *prior = dp->findChild<QToolButton *>(Q("fprev"));
    ASSERT_NE(prior, nullptr);
    activate(prior);
    QTest::mouseClick(prior, Qt::LeftButton);
    settle();
    ASSERT_EQ(s(dp->module().documentid()), shown);
    kind.clear();
    reference.clear();
    ctrlp({approvedbysupervisor(&kind, &reference), printerdialog()});
    EXPECT_EQ(seen, (QStringList{Q("tfrmreqauhorityfo"), Q("tpagesetupdlgfo")})) << said();
    EXPECT_EQ(s(kind), "048012");
    EXPECT_EQ(s(reference), previewed);
    ASSERT_EQ(kept->jobs.size(), 3u) << said();
    EXPECT_TRUE(job(2, "walk-dp-preview-moved").contains(Q(previewed)));
    EXPECT_EQ(value("select printed from customerdp where id='" + shown + "'"), "0");
}

// The food supplier's coffee bought twice today with 11 % tax: ten at
// 25,000 on credit, 277,500; four, 111,000, paid in cash in the purchase,
// so paid in full today. The payable summary as of today leaves the paid
// one out (a payable paid in full on the day is no longer open): 277,500
// owed; as of yesterday nothing. The supplier's history of today: both
// purchases, the second with its 111,000 paid inside it as credit, from 0.
TEST_F(BalanceAuditWalk, ThePayableSummaryLeavesOutWhatWasPaidInFullOnTheDayAndTheHistoryListsIt)
{
    start();
    const std::string b1 = buy("10", "25000", nullptr);
    ASSERT_FALSE(HasFailure());
    const std::string b2 = buy("4", "25000", "111000");
    ASSERT_FALSE(HasFailure());
    const QDate today = QDate::fromString(Q(value("select date(purchasedate) from purchase where purchaseid='" + b1 +
                                                  "'")),
                                          Qt::ISODate);
    ASSERT_TRUE(today.isValid());
    EXPECT_EQ(value("select group_concat(concat(purchaseid,':',paidinfull,':',ifnull(date(paidinfulldate),'-')) "
                    "order by purchaseid) from purchase"),
              b1 + ":0:-," + b2 + ":1:" + s(today.toString(Qt::ISODate)));

    treportframefo *sum = openreport("purchase|reports|repsupplierbalancesummary", "trepsupplierbalancesummaryfo");
    ASSERT_NE(sum, nullptr) << said();
    typedate(sum, sum->wdate, today);
    const QString owed = printtopdf(sum->btnprocess, Q("walk-balances-payables"));
    EXPECT_TRUE(owed.contains(QRegularExpression(Q("V0001.*277,500.00\\s+0.00\\s+0.00\\s+0.00\\s+277,500.00"))))
        << s(owed);
    EXPECT_FALSE(owed.contains(Q("111,000.00"))) << s(owed);
    typedate(sum, sum->wdate, today.addDays(-1));
    const QString before = printtopdf(sum->btnprocess, Q("walk-balances-payables-before"));
    EXPECT_FALSE(before.contains(Q("V0001"))) << s(before);

    treportframefo *his = openreport("purchase|reports|repsupplierhistories", "trepsupplierhistoriesfo");
    ASSERT_NE(his, nullptr) << said();
    typedate(his, his->wdate1, today);
    typedate(his, his->wdate2, today);
    choose(his->wcurrency, "IDR");
    typeover(his, his->listedit(treportfilter::supplier), Q("V0001"));
    const QString listed = printtopdf(his->btnprocess, Q("walk-balances-supplierhistory"));
    EXPECT_TRUE(listed.contains(QRegularExpression(Q(b1) + Q("\\s.*277,500.00\\s+0.00")))) << s(listed);
    EXPECT_TRUE(listed.contains(QRegularExpression(Q(b2) + Q("\\s.*111,000.00\\s+111,000.00")))) << s(listed);
    EXPECT_TRUE(listed.contains(QRegularExpression(Q("Total\\s+388,500.00\\s+111,000.00")))) << s(listed);
}

} // namespace
