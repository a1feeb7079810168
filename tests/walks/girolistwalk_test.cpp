// The customer giro list through its filter, typed and clicked as a clerk
// does: six giros of the shop's customers (two divisions, two currencies,
// four payment types, open and executed, two users) between 9 and 20 March,
// each filter listing only its giros in due order with their count and
// sums, its pickers opened by Return; a clerk whose rights preset and lock
// the filter; the list printed with its filter; amounts and a date that are
// none refused; a giro in dollars executed at a rate typed into its dialog.
#include "app/langtexts.h"
#include "dataentry/frmselectcommon.h"
#include "finance/frmexecgiro.h"
#include "finance/frmgirolist.h"
#include "kit/widgets/dateedit.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/universalprinter.h"
#include "support/keptprinter.h"
#include "support/screenshot.h"
#include "tests/support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class GiroListWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    QString clerk;
    std::string said() { return s(messages.join(u'\n')); }
    // The six giros: ref, customer, division, currency, payment type,
    // in, out, executed, due moment, creator, last editor.
    void giros()
    {
        exec("insert into customergiro (transid,transidref,transdate,customerid,accepted,duedate,accepteddate,giroin,"
             "giroout,paymenttype,paymentref,currtrans,ratedefault,rateused,division,kind,usercreate,useredit) values "
             "('RP-1','INV-1','2026-03-01','C0002',0,'2026-03-10 14:30:00',null,100000,0,4,'G1','IDR',15500,15500,"
             "'HO',1,'ua',''),"
             "('RP-2','INV-2','2026-03-01','C0003',1,'2026-03-11 00:00:00','2026-03-12',250000,0,3,'G2','IDR',15500,"
             "15500,'HO',1,'ub','ua'),"
             "('SR-3','INV-3','2026-03-01','C0003',0,'2026-03-12 23:59:59',null,0,40000,4,'G3','IDR',15500,15500,"
             "'BR',0,'ua',''),"
             "('RP-4','INV-4','2026-03-01','C0002',0,'2026-03-11 08:00:00',null,500,0,4,'G4','USD',15500,1,'HO',1,"
             "'ua',''),"
             "('RP-5','INV-5','2026-03-01','C0001',0,'2026-03-20 00:00:00',null,70000,0,4,'G5','IDR',15500,15500,"
             "'HO',1,'ua',''),"
             "('RP-6','INV-6','2026-03-01','C0002',0,'2026-03-09 00:00:00',null,30000,0,2,'G6','IDR',15500,15500,"
             "'HO',1,'ub','')");
    }
    tgirolistfo *giroslist(bool customer = true)
    {
        openmenu<QWidget>(customer ? "accounting|repgirocustomer" : "accounting|repgirosupplier");
        auto *w = main->findChild<tgirolistfo *>(Q(customer ? "repcustomergirofo" : "repsuppliergirofo"));
        if (w) {
            activate(w);
            w->setFocus();
        }
        return w;
    }
    static void click(QAbstractButton *b)
    {
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // A box's text typed over (an empty text: the box emptied), Tab.
    void retype(QWidget *window, QLineEdit *box, const char *text)
    {
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, Q(text));
        key(window, Qt::Key_Tab);
    }
    static void tick(QCheckBox *box, bool on)
    {
        if (box->isChecked() != on)
            click(box);
        EXPECT_EQ(box->isChecked(), on) << s(box->objectName());
    }
    // The references the grid shows, in its order.
    static std::string listed(tgirolistfo *w)
    {
        QStringList refs;
        QAbstractItemModel *m = w->wgrid->model();
        for (int r = 0; r < m->rowCount(); ++r)
            refs << m->index(r, 2).data(Qt::DisplayRole).toString();
        return s(refs.join(u','));
    }
    // The action column's text of a row, as the grid paints it.
    static std::string state(tgirolistfo *w, int row)
    {
        return s(w->wgrid->lookupText(0, w->wgrid->model()->index(row, 0).data(Qt::EditRole)));
    }
    static std::string totals(tgirolistfo *w)
    {
        return s(w->wcount->text() + u'|' + w->wsumin->text() + u'|' + w->wsumout->text());
    }
};

// Each filter of the list typed into a fresh setting of every box: the
// giros it leaves, their count and sums; the pickers Return opens.
TEST_F(GiroListWalk, EachFilterListsOnlyItsGirosInDueOrderWithTheirCountAndSums)
{
    start();
    if (HasFatalFailure())
        return;
    giros();
    tgirolistfo *w = giroslist();
    ASSERT_NE(w, nullptr) << said();
    // the main window names the list it shows
    EXPECT_TRUE(main->windowTitle().endsWith(Q(" - [") + getcaption(Q("cap_repgirocustomer")) + u']'))
        << s(main->windowTitle());
    struct tfilter {
        const char *name;
        QDate from, to;
        const char *division = "", *party = "", *usercreate = "", *useredit = "", *currency = "IDR";
        const char *type = "All";
        int outop = 0;
        const char *outvalue = "";
        int inop = 0;
        const char *invalue = "";
        bool executed = false, open = true;
        const char *refs, *totals;
    };
    const QDate d9(2026, 3, 9), d15(2026, 3, 15), d20(2026, 3, 20);
    // the operators in their order: all, =, >, >=, <, <=, <>
    const tfilter cases[] = {
        {"open ones, due time of day ignored", d9, d15, "", "", "", "", "IDR", "All", 0, "", 0, "", false, true,
         "G6,G1,G3", "3|130,000.0|40,000.0"},
        {"executed ones", d9, d15, "", "", "", "", "IDR", "All", 0, "", 0, "", true, false, "G2",
         "1|250,000.0|0.0"},
        {"neither box: both", d9, d15, "", "", "", "", "IDR", "All", 0, "", 0, "", false, false, "G6,G1,G2,G3",
         "4|380,000.0|40,000.0"},
        {"one day, to the end of the range", d20, d20, "", "", "", "", "IDR", "All", 0, "", 0, "", false, true, "G5",
         "1|70,000.0|0.0"},
        {"start after the end", d15, d9, "", "", "", "", "IDR", "All", 0, "", 0, "", false, true, "", "0|0.0|0.0"},
        {"divisions typed, one not there", d9, d15, "BR;XX", "", "", "", "IDR", "All", 0, "", 0, "", false, true,
         "G3", "1|0.0|40,000.0"},
        {"a group in small letters", d9, d20, "", "group=WHOLESALE", "", "", "IDR", "All", 0, "", 0, "", false, true,
         "G6,G1", "2|130,000.0|0.0"},
        {"customers by id", d9, d20, "", "C0003;C0001", "", "", "IDR", "All", 0, "", 0, "", false, true, "G3,G5",
         "2|70,000.0|40,000.0"},
        {"made by", d9, d20, "", "", "ua", "", "IDR", "All", 0, "", 0, "", false, true, "G1,G3,G5",
         "3|170,000.0|40,000.0"},
        {"last edited by", d9, d20, "", "", "", "ua", "IDR", "All", 0, "", 0, "", true, true, "G2",
         "1|250,000.0|0.0"},
        {"one payment type", d9, d15, "", "", "", "", "IDR", "Giro", 0, "", 0, "", false, true, "G1,G3",
         "2|100,000.0|40,000.0"},
        {"in at least 100,000", d9, d20, "", "", "", "", "IDR", "All", 0, "", 3, "100000", true, true, "G1,G2",
         "2|350,000.0|0.0"},
        {"out other than 0", d9, d20, "", "", "", "", "IDR", "All", 6, "0", 0, "", true, true, "G3",
         "1|0.0|40,000.0"},
        {"an operator without its amount", d9, d20, "", "", "", "", "IDR", "All", 2, "", 0, "", true, true, "",
         "0|0.0|0.0"},
        {"dollars", d9, d20, "", "", "", "", "USD", "All", 0, "", 0, "", false, true, "G4", "1|500.0|0.0"},
    };
    for (const tfilter &c : cases) {
        SCOPED_TRACE(c.name);
        typedate(w, w->wdate1, c.from);
        typedate(w, w->wdate2, c.to);
        retype(w, w->wdivision, c.division);
        retype(w, w->wparty, c.party);
        retype(w, w->wusercreate, c.usercreate);
        retype(w, w->wuseredit, c.useredit);
        pickrow(w->wcurrency, w->wcurrency->findData(Q(c.currency)));
        pickrow(w->wtype, std::string(c.type) == "All" ? 0 : w->wtype->findText(Q(c.type)));
        pickrow(w->wgiroout, c.outop);
        if (c.outop > 0) {
            EXPECT_TRUE(w->wgirooutvalue->isVisible());
            retype(w, w->wgirooutvalue, c.outvalue);
        }
        EXPECT_EQ(w->wgirooutvalue->isVisible(), c.outop > 0);
        pickrow(w->wgiroin, c.inop);
        if (c.inop > 0)
            retype(w, w->wgiroinvalue, c.invalue);
        EXPECT_EQ(w->wgiroinvalue->isVisible(), c.inop > 0);
        tick(w->waccept, c.executed);
        tick(w->wnotaccept, c.open);
        messages.clear();
        click(w->btnprocess);
        EXPECT_EQ(listed(w), c.refs) << said();
        EXPECT_EQ(totals(w), c.totals);
        // a division not there is taken out of the box as it is left
        if (std::string(c.division) == "BR;XX") {
            EXPECT_EQ(s(w->wdivision->text()), "BR");
        }
        if (!c.executed && !c.open) {
            EXPECT_TRUE(w->waccept->isChecked() && w->wnotaccept->isChecked());
        }
    }
    // the action column names the state
    pickrow(w->wcurrency, w->wcurrency->findData(Q("IDR")));
    typedate(w, w->wdate1, d9);
    typedate(w, w->wdate2, d15);
    pickrow(w->wgiroin, 0);
    pickrow(w->wgiroout, 0);
    tick(w->waccept, true);
    tick(w->wnotaccept, true);
    retype(w, w->wusercreate, "ub");
    click(w->btnprocess);
    EXPECT_EQ(listed(w), "G6,G2");
    ztest::screenshot(w, Q("walk-girolist-states"));
    EXPECT_EQ(state(w, 0), s(getstr(Q("str_notyet"))));
    EXPECT_EQ(state(w, 1), s(getstr(Q("str_already"))));

    // Return in an empty box opens its picker: the division typed into
    // the picker and OK is the box's; a picker left by Escape changes
    // nothing
    answer = QMessageBox::Yes;
    struct tpicker {
        QLineEdit *box;
        const char *dialog;
        bool ok;
        const char *after;
    } pickers[] = {{w->wdivision, "tfrmselectcommonfo", true, "BR"},
                   {w->wusercreate, "tfrmselectcommonfo", false, ""},
                   {w->wparty, "tfrmselectmasterfo", false, ""}};
    for (const tpicker &p : pickers) {
        SCOPED_TRACE(s(p.box->objectName()));
        retype(w, p.box, "");
        QString shown;
        onmodal([&shown, &p](QWidget &modal) {
            if (!qobject_cast<QDialog *>(&modal))
                return false;
            shown = Q(modal.metaObject()->className());
            activate(&modal);
            if (auto *d = qobject_cast<tfrmselectcommonfo *>(&modal); d && p.ok) {
                d->wselected->setFocus();
                QTest::keyClick(d->wselected, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(d->wselected, Q("BR"));
                QTest::mouseClick(d->btnok, Qt::LeftButton);
            } else {
                modalkey(modal, Qt::Key_Escape);
            }
            return true;
        });
        activate(p.box);
        p.box->setFocus();
        QTest::keyClick(p.box, Qt::Key_Return);
        settle();
        EXPECT_EQ(s(shown), p.dialog);
        EXPECT_EQ(s(p.box->text()), p.after);
    }
}

// A clerk whose rights preset the filter: the company's working date, his
// currency and division (locked), his customer (locked) and only his
// payment types to choose from, every type still listed under "All". The
// payment type he chose is there when he opens the list again; the
// supplier list has no customer of his.
TEST_F(GiroListWalk, AClerksRightsPresetAndLockTheFilterAndThePaymentTypeChosenIsKeptForTheNextOpening)
{
    start();
    if (HasFatalFailure())
        return;
    giros();
    exec("update company set currentdate='2026-03-11'");
    clerk = QStringLiteral("gl") + QString::number(::getpid());
    const QString pw = QStringLiteral("Giro#2026pw");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{Q("001003"), Q("True")},
                            {Q("005001"), Q("IDR")},
                            {Q("003002"), Q("HO")},
                            {Q("003003"), Q("True")},
                            {Q("023002"), Q("C0002")},
                            {Q("023003"), Q("True")},
                            {Q("009001"), Q("3;4")}});
    ASSERT_TRUE(relogin(clerk, pw)) << said();
    tgirolistfo *w = giroslist();
    ASSERT_NE(w, nullptr) << said();
    EXPECT_EQ(w->wdate1->date(), QDate(2026, 3, 11));
    EXPECT_EQ(w->wdate2->date(), QDate(2026, 3, 11));
    EXPECT_EQ(s(w->wcurrency->currentData().toString()), "IDR");
    EXPECT_EQ(s(w->wdivision->text()), "HO");
    EXPECT_TRUE(w->wdivision->isReadOnly());
    EXPECT_EQ(s(w->wparty->text()), "C0002");
    EXPECT_TRUE(w->wparty->isReadOnly());
    QStringList types;
    for (int i = 0; i < w->wtype->count(); ++i)
        types << w->wtype->itemText(i);
    EXPECT_EQ(s(types.join(u',')), s(getstr(Q("str_all"))) + ",Cheque,Giro");
    // a locked box takes no typing
    activate(w->wparty);
    w->wparty->setFocus();
    QTest::keyClicks(w->wparty, Q("9"));
    EXPECT_EQ(s(w->wparty->text()), "C0002");
    typedate(w, w->wdate1, QDate(2026, 3, 1));
    typedate(w, w->wdate2, QDate(2026, 3, 31));
    click(w->btnprocess);
    // the bank transfer of G6 too: "All" sets no payment type
    EXPECT_EQ(listed(w), "G6,G1") << said();
    pickrow(w->wtype, 2);
    click(w->btnprocess);
    EXPECT_EQ(listed(w), "G1");

    // closed by its Close button (Yes), opened again
    answer = QMessageBox::Yes;
    QPointer<tgirolistfo> gone(w);
    click(w->btncancel);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_TRUE(gone.isNull()) << said();
    w = giroslist();
    ASSERT_NE(w, nullptr) << said();
    EXPECT_EQ(s(w->wtype->currentText()), "Giro");
    EXPECT_EQ(w->wdate1->date(), QDate(2026, 3, 11));
    EXPECT_EQ(s(w->wparty->text()), "C0002");
    EXPECT_EQ(listed(w), "");

    tgirolistfo *sup = giroslist(false);
    ASSERT_NE(sup, nullptr) << said();
    EXPECT_EQ(s(sup->wparty->text()), "");
    EXPECT_FALSE(sup->wparty->isReadOnly());
    EXPECT_TRUE(sup->wdivision->isReadOnly());
}

// The list printed on the shop's printer holds the giros listed and the
// filter's range, currency, division and customer. An amount that is no
// number (letters, a sign alone, more digits than a number holds) is
// refused with a message and the focus in its box, and the list stays as
// it was; a minus amount is a number. A date that is none processes
// nothing.
TEST_F(GiroListWalk, ThePrintHoldsTheListAndItsFilterAndAnAmountThatIsNoNumberIsRefused)
{
    start();
    if (HasFatalFailure())
        return;
    giros();
    tgirolistfo *w = giroslist();
    ASSERT_NE(w, nullptr) << said();
    typedate(w, w->wdate1, QDate(2026, 3, 9));
    typedate(w, w->wdate2, QDate(2026, 3, 15));
    retype(w, w->wdivision, "HO");
    retype(w, w->wparty, "C0002");
    click(w->btnprocess);
    ASSERT_EQ(listed(w), "G6,G1") << said();

    auto printer = std::make_shared<ztest::KeptPrinter>();
    struct Restore {
        std::shared_ptr<PrintSystem> before;
        ~Restore() { tuniversalprinter::setprintsystem(before); }
    } restore{tuniversalprinter::setprintsystem(printer)};
    script({[](QWidget &modal) {
               if (qstrcmp(modal.metaObject()->className(), "kelvo::TKelvoDialog") != 0)
                   return false;
               bool chosen = false;
               EXPECT_TRUE(chooseaction(modal, "Printer", &chosen) && chosen);
               QTest::mouseClick(modal.findChild<QPushButton *>(Q("btnok")), Qt::LeftButton);
               return true;
           }},
           200);
    click(w->btnprint);
    settle();
    activate(w);
    ASSERT_EQ(printer->jobs.size(), 1u) << said();
    const QString sheet = appdir.filePath(Q("walk-girolist.pdf"));
    {
        QFile f(sheet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(printer->jobs[0]);
    }
    const QString text = pdftext(sheet);
    for (const char *part : {"09-03-2026 - 15-03-2026", "IDR", "HO", "C0002", "G6", "G1", "Toko Makmur", "100,000",
                             "30,000", "130,000"})
        EXPECT_TRUE(text.contains(Q(part))) << part << "\n" << s(text);
    for (const char *part : {"G2", "G3", "G4", "G5"})
        EXPECT_FALSE(text.contains(Q(part))) << part << "\n" << s(text);

    pickrow(w->wgiroin, 1);
    for (const char *bad : {"12x", "-", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        retype(w, w->wgiroinvalue, bad);
        messages.clear();
        click(w->btnprocess);
        EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_invalidnumber")))) << said();
        EXPECT_EQ(QApplication::focusWidget(), w->wgiroinvalue);
        EXPECT_EQ(listed(w), "G6,G1");
        EXPECT_EQ(totals(w), "2|130,000.0|0.0");
    }
    // in above minus one: both
    pickrow(w->wgiroin, 2);
    retype(w, w->wgiroinvalue, "-1");
    messages.clear();
    click(w->btnprocess);
    EXPECT_EQ(listed(w), "G6,G1") << said();
    EXPECT_TRUE(messages.isEmpty()) << said();
    // a decimal comma reads as the program's number boxes read it
    pickrow(w->wgiroin, 1);
    retype(w, w->wgiroinvalue, "30000,0");
    click(w->btnprocess);
    EXPECT_EQ(listed(w), "G6") << said();

    // a date typed that is none (31 February) lists nothing new: the list
    // stays as the last processed one, though the other date was changed
    pickrow(w->wgiroin, 0);
    click(w->btnprocess);
    ASSERT_EQ(listed(w), "G6,G1") << said();
    typedate(w, w->wdate1, QDate(2026, 3, 10));
    activate(w->wdate2);
    QTest::mouseClick(w->wdate2, Qt::LeftButton, {}, QPoint(w->wdate2->width() / 4, w->wdate2->height() / 2));
    QTest::keyClicks(w->wdate2, datedigits(w->wdate2->editPicture(), QDate(2026, 2, 28)).replace(Q("28"), Q("31")));
    messages.clear();
    click(w->btnprocess);
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_EQ(listed(w), "G6,G1") << said();
}

// A giro in dollars executed by a clerk whose document dates are locked
// (and who sees only the head office):
// the dialog shows the giro, its date takes no typing and the company's
// rate none either (the day is today's, not the company's working date);
// the dollar's rate typed into it is the giro's and the
// journal's (500 x 15,500 / 1.25); Cancel leaves the giro as it was. A
// clerk without a currency of his own lists nothing until he chooses one;
// the supplier list opened and closed beside leaves the customer list
// executing.
TEST_F(GiroListWalk, AGiroInDollarsIsExecutedAtTheRateTypedIntoItsDialogOnTheLockedDate)
{
    start();
    if (HasFatalFailure())
        return;
    giros();
    // a working date that this clerk's documents do not take
    exec("update company set currentdate='2026-03-11'");
    clerk = QStringLiteral("gx") + QString::number(::getpid());
    const QString pw = QStringLiteral("Giro#2026px");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{Q("001001"), Q("True")}, {Q("001003"), Q("False")}, {Q("005001"), Q("")},
                            {Q("003001"), Q("HO")}});
    ASSERT_TRUE(relogin(clerk, pw)) << said();
    tgirolistfo *w = giroslist();
    ASSERT_NE(w, nullptr) << said();
    typedate(w, w->wdate1, QDate(2026, 3, 9));
    typedate(w, w->wdate2, QDate(2026, 3, 15));
    // of the divisions typed only the one he may see stays
    retype(w, w->wdivision, "BR;HO;XX");
    EXPECT_EQ(s(w->wdivision->text()), "HO");
    // no currency of his own: nothing is listed until one is chosen
    EXPECT_EQ(w->wcurrency->currentIndex(), -1);
    click(w->btnprocess);
    EXPECT_EQ(listed(w), "") << said();
    // the supplier list opened beside it and closed again
    {
        tgirolistfo *sup = giroslist(false);
        ASSERT_NE(sup, nullptr) << said();
        QPointer<tgirolistfo> gone(sup);
        answer = QMessageBox::Yes;
        click(sup->btncancel);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_TRUE(gone.isNull());
        activate(w);
    }
    pickrow(w->wcurrency, w->wcurrency->findData(Q("USD")));
    click(w->btnprocess);
    ASSERT_EQ(listed(w), "G4") << said();
    ASSERT_TRUE(clickrow(w->wgrid, Q("G4")));
    const QDate today = QDate::currentDate();
    const auto giro = [this] {
        return value("select concat_ws('|',accepted,ifnull(date(accepteddate),''),round(ratedefault,2)+0e0,"
                     "round(rateused,2)+0e0,jtid) from customergiro where paymentref='G4'");
    };

    struct tseen {
        bool shown = false;
        QString type, ref, amount, currency, caption;
        QDate date;
        double ratedefault = 0, rateused = 0;
        bool datelocked = false, ratelocked = false;
    };
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        tseen seen;
        onmodal([&seen, ok](QWidget &modal) {
            auto *d = qobject_cast<tfrmexecgirofo *>(&modal);
            if (!d)
                return false;
            activate(d);
            seen.shown = true;
            seen.type = d->wpaymenttype->text();
            seen.ref = d->wpaymentref->text();
            seen.amount = d->wgiro->text();
            seen.currency = d->wcurrtrans->text();
            seen.caption = d->windowTitle();
            // the date takes no keys, nor does the company's rate
            QTest::keyClicks(d->wdate, Q("010126"));
            seen.date = d->wdate->date();
            seen.datelocked = d->wdate->isReadOnly();
            d->wratedefault->setFocus();
            QTest::keyClicks(d->wratedefault, Q("9"));
            seen.ratedefault = d->wratedefault->value();
            seen.ratelocked = d->wratedefault->isReadOnly();
            // the dollar's rate typed over
            d->wrateused->setFocus();
            d->wrateused->selectAll();
            QTest::keyClicks(d->wrateused, Q("1.25"));
            seen.rateused = d->wrateused->value();
            if (ok)
                QTest::mouseClick(d->btnok, Qt::LeftButton);
            else
                QTest::mouseClick(d->btncancel, Qt::LeftButton);
            return true;
        });
        messages.clear();
        click(w->btnexecute);
        ASSERT_TRUE(seen.shown) << said();
        EXPECT_EQ(s(seen.type + u'|' + seen.ref + u'|' + seen.currency), "Giro|G4|USD");
        EXPECT_TRUE(seen.amount.startsWith(Q("500"))) << s(seen.amount);
        EXPECT_EQ(s(seen.caption), s(getcaption(Q("cap_pullgiro"))));
        EXPECT_TRUE(seen.datelocked);
        EXPECT_EQ(seen.date, today);
        EXPECT_TRUE(seen.ratelocked);
        EXPECT_EQ(seen.ratedefault, 15500);
        EXPECT_EQ(seen.rateused, 1.25);
        if (!ok) {
            EXPECT_EQ(giro(), "0||15500|1|");
            continue;
        }
        const std::string g = giro();
        const std::string jtid = value("select jtid from customergiro where paymentref='G4'");
        ASSERT_FALSE(jtid.empty()) << said();
        EXPECT_EQ(g, "1|" + s(today.toString(Qt::ISODate)) + "|15500|1.25|" + jtid);
        EXPECT_EQ(value("select group_concat(concat(accountid,' D',round(debit),' C',round(credit)) order by "
                        "accountid separator ', ') from journaltrans where jtid='" + jtid + "'"),
                  "11.002 D6200000 C0, 12.001 D0 C6200000");
        EXPECT_EQ(state(w, 0), s(getstr(Q("str_already"))));
    }
}

} // namespace
