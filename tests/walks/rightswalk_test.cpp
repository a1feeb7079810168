// Rights where a clerk meets them, each clerk logged in with its own
// account: the menu after the login shows what the clerk's rights allow and
// hides the rest; a clerk edits its own invoice at once (the audit row
// names it), while another clerk, who may not edit other users' invoices,
// is sent to the supervisor: a request sent to no one is stored all the
// same, a pending request is taken back with Delete and sent again to the
// supervisor, refused with Escape (nothing logged, nothing edited), and,
// once the supervisor approved it on his own workstation, OK lets the edit
// run once: the audit row is the second clerk's, the request is used, and
// the next edit asks anew.
#include "consignment/frmconsign.h"
#include "admin/logincore.h"
#include "app/langtexts.h"
#include "admin/userrights.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/frmreqauhority.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmpurchase.h"
#include "sales/frmsalestrans.h"
#include "support/userlogin.h"
#include "tests/pos/cashierdriver.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class RightsWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        const QString pid = QString::number(::getpid());
        first = QStringLiteral("ca") + pid;
        second = QStringLiteral("cb") + pid;
        supervisor = QStringLiteral("sv") + pid;
        ztest::RawConnection raw(db.toStdString());
        ztest::stockkettles(raw);
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        for (const QString &p : {first, second, supervisor})
            dropaccount(p);
    }
    bool shownandenabled(const char *path)
    {
        QAction *entry = main->mainmenu()->find(QString::fromLatin1(path));
        EXPECT_NE(entry, nullptr) << path;
        return entry && entry->isVisible() && entry->isEnabled();
    }
    void windowkey(QWidget *window, Qt::Key k)
    {
        activate(window);
        window->setFocus();
        key(window, k);
    }
    // F1, the head office, a customer, one line, F3: the invoice's number.
    std::string saveinvoice(tfrmsalestransfo *w, const char *product, const char *qty)
    {
        kit::SqlQuery *h = w->module().sqlsales;
        kit::SqlQuery *l = w->module().sqlsalesdetail;
        windowkey(w, Qt::Key_F1);
        EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
        type(w->wdivision, Q("HO"));
        key(w, Qt::Key_Tab);
        const std::string id = s(h->fieldByName(Q("salesid"))->asString());
        type(w->wcustomerid, Q("C0002"));
        key(w, Qt::Key_Tab);
        newline(w->wgrid);
        EXPECT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q(product)));
        EXPECT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "salesqty", Q(qty)));
        messages.clear();
        windowkey(w, Qt::Key_F3);
        EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
        EXPECT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
        return id;
    }
    // The request dialog once it shows: `act` runs on it; whether it came
    // up and whether it closed are kept.
    void ondialog(std::function<void(tfrmreqauhorityfo &)> act, QObject *context = nullptr)
    {
        shown = closed = false;
        onmodal([this, act = std::move(act)](QWidget &modal) {
            auto *d = qobject_cast<tfrmreqauhorityfo *>(&modal);
            if (!d)
                return false;
            shown = true;
            activate(d);
            act(*d);
            QApplication::processEvents();
            closed = !d->isVisible();
            return true;
        }, 100, context);
    }
    // The approver list of the dialog, its entries' user ids.
    static QStringList approvers(tfrmreqauhorityfo &d)
    {
        QStringList out;
        for (int i = 0; i < d.wtouserid->count(); ++i)
            out << d.wtouserid->itemText(i);
        return out;
    }
    // The approver picked by the keys: Home, then Down until it shows.
    static void pick(tfrmreqauhorityfo &d, const QString &id)
    {
        d.wtouserid->setFocus();
        QTest::keyClick(d.wtouserid, Qt::Key_Home);
        for (int i = 0; i < d.wtouserid->count() && d.wtouserid->currentText() != id; ++i)
            QTest::keyClick(d.wtouserid, Qt::Key_Down);
    }
    std::string requests(const char *fields)
    {
        return value(std::string("select coalesce(group_concat(concat_ws('|',") + fields +
                     ") order by id separator ' / '),'') from authorityrequest where userid='" + s(second) + "'");
    }
    std::string editrows()
    {
        return value("select coalesce(group_concat(concat(userid,' ',summary) order by id separator ' / '),'') "
                     "from logtransactions where fromtransaction=10 and summary like 'EDIT%'");
    }

    QString first, second, supervisor;
    const QString firstpw = QStringLiteral("first 1"), secondpw = QStringLiteral("second 2"),
                  supervisorpw = QStringLiteral("super 3");
    bool shown = false, closed = false;
};

TEST_F(RightsWalk, AClerkEditsItsOwnInvoiceAndAnotherClerkOnlyOnceASupervisorApprovedIt)
{
    start();
    if (HasFatalFailure())
        return;
    // the people, saved as the users window saves them: two clerks who may
    // see the users or approve nothing, the second without the audit log;
    // a supervisor who may edit other users' invoices and approve
    const QString no = QStringLiteral("False"), yes = QStringLiteral("True");
    // the first may edit and delete its own invoices and send products
    // only; the second may do nothing of the synchronisation menu
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, first, firstpw,
                           {{QStringLiteral("002001"), no},
                            {QStringLiteral("002003"), no},
                            {QStringLiteral("053003"), yes},
                            {QStringLiteral("053005"), yes},
                            {QStringLiteral("061001"), yes},
                            {QStringLiteral("061002"), no},
                            {QStringLiteral("061003"), no},
                            {QStringLiteral("061004"), no}});
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, second, secondpw,
                           {{QStringLiteral("002001"), no},
                            {QStringLiteral("002003"), no},
                            {QStringLiteral("001010"), no},
                            {QStringLiteral("053004"), no},
                            {QStringLiteral("061001"), no},
                            {QStringLiteral("061002"), no},
                            {QStringLiteral("061003"), no},
                            {QStringLiteral("061004"), no}});
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, supervisorpw,
                           {{QStringLiteral("053004"), yes}, {QStringLiteral("002003"), yes}});
    // the first user may approve too (it holds every right): he is taken
    // off the invoices' list of approvers for this walk
    exec("update usersconfig set configvalues='False' where userid='" + s(user) +
         "' and userconfigrulesid='053004'");

    // The first clerk: the menu as its rights have it; its own invoice
    // saved and edited at once, the edit row its own.
    ASSERT_TRUE(relogin(first, firstpw)) << s(messages.join(u'\n'));
    ASSERT_EQ(s(frmoptionsfo->wmysql.UserName), s(first));
    EXPECT_TRUE(shownandenabled("sales|sales"));
    EXPECT_TRUE(shownandenabled("general|logtransaction"));
    EXPECT_TRUE(shownandenabled("general|changepassword"));
    EXPECT_FALSE(shownandenabled("general|users"));
    EXPECT_FALSE(shownandenabled("general|approvement"));
    // one usable entry keeps its sub-menu
    EXPECT_TRUE(shownandenabled("general|synchronize|sendproduct"));
    EXPECT_FALSE(shownandenabled("general|synchronize|importdata"));
    EXPECT_FALSE(shownandenabled("general|synchronize|receiveproduct"));
    EXPECT_TRUE(shownandenabled("general|synchronize"));
    std::string invoice;
    {
        auto *w = openmenu<tfrmsalestransfo>("sales|sales");
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        invoice = saveinvoice(w, "P0001", "2");
        ASSERT_FALSE(invoice.empty());
        EXPECT_EQ(value("select usercreate from sales where salesid='" + invoice + "'"), s(first));
        const std::string total = s(w->wsalesnet->text());
        auto looking = std::make_unique<QObject>(); // no more looking after this step
        ondialog([](tfrmreqauhorityfo &d) { QTest::mouseClick(d.btncancel, Qt::LeftButton); }, looking.get());
        windowkey(w, Qt::Key_F2);
        QTest::qWait(100);
        looking.reset();
        EXPECT_FALSE(shown) << "the own invoice needs no approval";
        EXPECT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
        answer = QMessageBox::Yes;
        windowkey(w, Qt::Key_F4);
        EXPECT_FALSE(w->module().sqlsales->editing());
        EXPECT_EQ(editrows(), s(first) + " EDIT TRANSACTION => ID:" + invoice + "; CUSTOMER:C0002; TOTAL:" + total);

        // A second invoice of its own deleted with F5: the delete row
        // names it with its total as shown, and its stock goes back.
        const std::string stock = value("select round(sum(invin-invout)) from inventory where productid='P0001'");
        const std::string other = saveinvoice(w, "P0001", "3");
        ASSERT_FALSE(other.empty());
        EXPECT_EQ(value("select round(sum(invout)) from inventory where transid='" + other + "'"), "3");
        ASSERT_EQ(s(w->module().sqlsales->fieldByName(Q("salesid"))->asString()), other);
        const std::string othertotal = s(w->wsalesnet->text());
        answer = QMessageBox::Yes;
        messages.clear();
        windowkey(w, Qt::Key_F5);
        EXPECT_EQ(value("select count(*) from sales where salesid='" + other + "'"), "0") << s(messages.join(u'\n'));
        EXPECT_EQ(value("select count(*) from inventory where transid='" + other + "'"), "0");
        EXPECT_EQ(value("select round(sum(invin-invout)) from inventory where productid='P0001'"), stock);
        EXPECT_EQ(value("select coalesce(group_concat(concat(userid,' ',summary) separator ' / '),'') "
                        "from logtransactions where fromtransaction=10 and summary like 'DELETE%'"),
                  s(first) + " DELETE TRANSACTION => ID:" + other + "; CUSTOMER:C0002; TOTAL:" + othertotal);
        w->close();
        QApplication::processEvents();
    }
    const std::string firstrow = value("select coalesce(group_concat(concat(userid,' ',summary) order by id separator "
                                       "' / '),'') from logtransactions where fromtransaction=10 and summary like 'EDIT%'");

    // The second clerk: no audit log in its menu either; the first clerk's
    // invoice is shown, and F2 asks for the right to edit it.
    ASSERT_TRUE(relogin(second, secondpw)) << s(messages.join(u'\n'));
    ASSERT_EQ(s(frmoptionsfo->wmysql.UserName), s(second));
    EXPECT_TRUE(shownandenabled("sales|sales"));
    EXPECT_FALSE(shownandenabled("general|logtransaction"));
    EXPECT_FALSE(shownandenabled("general|users"));
    EXPECT_FALSE(shownandenabled("general|approvement"));
    // nothing usable in the synchronisation menu: it is gone
    EXPECT_FALSE(shownandenabled("general|synchronize"));
    // the first clerk's logout is in the log under its name
    EXPECT_EQ(value("select coalesce(group_concat(summary),'') from logtransactions where fromtransaction=32 and "
                    "userid='" + s(first) + "'"),
              "LOGOUT");
    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *h = w->module().sqlsales;
    ASSERT_EQ(s(h->fieldByName(Q("salesid"))->asString()), invoice);

    // Nobody may approve yet (the supervisor's approval right is off for
    // a moment): the list is empty, Send stores the request addressed to
    // no one, Delete takes it back and leaves a fresh one; Close refuses.
    exec("update usersconfig set configvalues='False' where userid='" + s(supervisor) +
         "' and userconfigrulesid='002003'");
    QStringList nobody;
    std::string sentnowhere, afterdelete;
    bool sendafterdelete = false, checkafterdelete = true;
    ondialog([&](tfrmreqauhorityfo &d) {
        nobody = approvers(d);
        EXPECT_TRUE(d.btnsend->isEnabled());
        EXPECT_EQ(d.sqlauthority->state(), kit::DataSetState::Insert);
        QTest::mouseClick(d.btnsend, Qt::LeftButton);
        sentnowhere = requests("touserid,kind,reference,approved,done");
        EXPECT_FALSE(d.btnsend->isEnabled());
        EXPECT_TRUE(d.btndel->isEnabled());
        QTest::mouseClick(d.btndel, Qt::LeftButton);
        afterdelete = requests("touserid");
        sendafterdelete = d.btnsend->isEnabled();
        checkafterdelete = d.btncheck->isEnabled() || d.btndel->isEnabled();
        QTest::mouseClick(d.btncancel, Qt::LeftButton);
    });
    windowkey(w, Qt::Key_F2);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(nobody.isEmpty()) << s(nobody.join(u' '));
    EXPECT_EQ(sentnowhere, "|053004|" + invoice + "|0|0") << s(messages.join(u'\n'));
    EXPECT_EQ(afterdelete, "");
    EXPECT_TRUE(sendafterdelete);
    EXPECT_FALSE(checkafterdelete);
    EXPECT_FALSE(h->editing());
    EXPECT_EQ(editrows(), firstrow); // a refused edit writes no row
    exec("update usersconfig set configvalues='True' where userid='" + s(supervisor) +
         "' and userconfigrulesid='002003'");

    // Asked again: the supervisor alone is offered (not the clerks), he is
    // picked and the request sent; Escape refuses.
    QStringList offered;
    ondialog([&](tfrmreqauhorityfo &d) {
        offered = approvers(d);
        pick(d, supervisor);
        QTest::mouseClick(d.btnsend, Qt::LeftButton);
        ztest::screenshot(&d, QStringLiteral("walk-rights-request"));
        modalkey(d, Qt::Key_Escape);
    });
    windowkey(w, Qt::Key_F2);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closed);
    EXPECT_EQ(offered, QStringList{supervisor});
    EXPECT_EQ(requests("touserid,kind,reference,approved,done"), s(supervisor) + "|053004|" + invoice + "|0|0");
    EXPECT_FALSE(h->editing());
    EXPECT_EQ(editrows(), firstrow);

    // The supervisor approves it on his own workstation.
    {
        kit::tmysqlconnection theirs;
        startsession(theirs, ztest::usersettings(db, supervisor, supervisorpw));
        ASSERT_TRUE(theirs.connected());
        const qint64 id = std::stoll(value("select id from authorityrequest where userid='" + s(second) + "'"));
        approverequest(theirs, id, true, QDateTime::currentDateTime(), false);
        theirs.executeDirect(QStringLiteral("COMMIT"));
    }

    // F2 once more: the approval shown, OK takes it; the edit runs, its
    // audit row is the second clerk's with the invoice as saved, and the
    // request is used.
    const std::string total = s(w->wsalesnet->text());
    bool ticked = false, sendable = true;
    ondialog([&](tfrmreqauhorityfo &d) {
        ticked = d.wapproved->isChecked();
        sendable = d.btnsend->isEnabled();
        QTest::mouseClick(d.btnok, Qt::LeftButton);
    });
    windowkey(w, Qt::Key_F2);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(sendable);
    EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(editrows(), firstrow + " / " + s(second) + " EDIT TRANSACTION => ID:" + invoice +
                              "; CUSTOMER:C0002; TOTAL:" + total);
    answer = QMessageBox::Yes;
    windowkey(w, Qt::Key_F4);
    EXPECT_FALSE(h->editing());
    EXPECT_EQ(requests("approved,done"), "1|1");

    // The approval is used: the next edit asks anew, and OK on the unsent
    // request refuses.
    ondialog([&](tfrmreqauhorityfo &d) {
        sendable = d.btnsend->isEnabled();
        ticked = d.wapproved->isChecked();
        QTest::mouseClick(d.btnok, Qt::LeftButton);
    });
    windowkey(w, Qt::Key_F2);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(sendable);
    EXPECT_FALSE(ticked);
    EXPECT_FALSE(h->editing());
    EXPECT_EQ(value("select count(*) from authorityrequest where userid='" + s(second) + "'"), "1");
    EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=10 and summary like 'EDIT%'"), "2");
    // nothing of the invoice changed
    EXPECT_EQ(value("select usercreate from sales where salesid='" + invoice + "'"), s(first));
    EXPECT_EQ(value("select round(sum(invout)) from inventory where transid='" + invoice + "'"), "2");
}


// With the option that hides what a user may not use switched off in the
// options window: after the clerk's login an entry the start-up state hid
// stays hidden, while one that state leaves alone (Change Shortcut) stays
// shown, greyed; nothing hides the sub-menus either.
TEST_F(RightsWalk, WithDeniedEntriesOnlyGreyedWhatTheStartUpStateShowedStaysShownGreyed)
{
    start();
    if (HasFatalFailure())
        return;
    const QString no = QStringLiteral("False");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, first, firstpw,
                           {{QStringLiteral("002001"), no},
                            {QStringLiteral("001006"), no},
                            {QStringLiteral("061001"), no},
                            {QStringLiteral("061002"), no},
                            {QStringLiteral("061003"), no},
                            {QStringLiteral("061004"), no}});
    // the option, on as the program starts, clicked off in its window
    QAction *entry = main->mainmenu()->find(QStringLiteral("general|options"));
    ASSERT_TRUE(entry && entry->isEnabled());
    entry->trigger();
    QApplication::processEvents();
    QAbstractButton *hide = frmoptionsfo->winvisibledisabledbox;
    ASSERT_TRUE(hide->isChecked());
    for (QWidget *page = hide; page && page->parentWidget(); page = page->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
            tabs && tabs->indexOf(page) >= 0 && !hide->isVisible())
            clicktab(tabs, tabs->indexOf(page));
    ASSERT_TRUE(hide->isVisible());
    activate(hide);
    QTest::mouseClick(hide, Qt::LeftButton, {}, QPoint(8, hide->height() / 2));
    QApplication::processEvents();
    ASSERT_FALSE(hide->isChecked());
    ASSERT_FALSE(frmoptionsfo->winvisibledisabled());

    ASSERT_TRUE(relogin(first, firstpw)) << s(messages.join(u'\n'));
    ASSERT_EQ(s(frmoptionsfo->wmysql.UserName), s(first));
    auto state = [this](const char *path) {
        QAction *a = main->mainmenu()->find(QString::fromLatin1(path));
        EXPECT_NE(a, nullptr) << path;
        if (!a)
            return std::string("none");
        return std::string(a->isVisible() ? "shown" : "hidden") + (a->isEnabled() ? " usable" : " greyed");
    };
    EXPECT_EQ(state("general|users"), "hidden greyed");
    EXPECT_EQ(state("general|options"), "hidden greyed");
    EXPECT_EQ(state("general|changeshortcut"), "shown greyed");
    EXPECT_EQ(state("general|changepassword"), "shown usable");
    EXPECT_EQ(state("general|synchronize|sendproduct"), "hidden greyed");
    EXPECT_EQ(state("general|synchronize"), "shown usable"); // no sub-menu is hidden with the option off
    EXPECT_EQ(state("sales|sales"), "shown usable");
}


// The customer groups a user may see reach the customer finder at each
// login. Return in the empty customer box of a new invoice opens the
// finder on the invoice's customer (the first user's invoices start with
// the cash customer, C0001; the clerk's with none), and the finder's
// search box emptied by the keys lists every customer the user may see:
// the first user sees the cash customer, then all three; the clerk who may
// see the wholesale customers only, logged in after him, sees Toko Makmur
// alone, not the list the first user was shown; the first user, logged in
// again, sees the cash customer and all three again.
TEST_F(RightsWalk, TheCustomerFinderShowsOnlyTheGroupsTheUsersRightAllows)
{
    start();
    if (HasFatalFailure())
        return;
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, first, firstpw,
                           {{QStringLiteral("023001"), QStringLiteral("WHOLESALE")}});
    // the customers the finder lists as it opens, then with its search
    // emptied, for an invoice begun in the window: "shown / emptied"
    auto found = [this]() {
        std::string out;
        auto *w = openmenu<tfrmsalestransfo>("sales|sales");
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (!w)
            return out;
        windowkey(w, Qt::Key_F1);
        EXPECT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
        type(w->wdivision, Q("HO"));
        key(w, Qt::Key_Tab);
        type(w->wcustomerid, QString());
        QTest::keyClick(w->wcustomerid, Qt::Key_Backspace);
        bool shown = false;
        onmodal([&](QWidget &modal) {
            auto *f = qobject_cast<tfrmfindmasterfo *>(&modal);
            if (!f)
                return false;
            shown = true;
            activate(f);
            auto list = [f] {
                QStringList ids;
                QTableView *grid = f->grid();
                for (int r = 0; grid && r < grid->model()->rowCount(); ++r)
                    ids << grid->model()->index(r, 0).data().toString();
                ids.sort();
                return s(ids.join(u' '));
            };
            out = list();
            f->wfind->setFocus();
            QTest::keyClick(f->wfind, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(f->wfind, Qt::Key_Backspace);
            if (f->wsearchenter->isChecked())
                QTest::keyClick(f->wfind, Qt::Key_Return);
            QApplication::processEvents();
            out += " / " + list();
            modalkey(modal, Qt::Key_Escape);
            return true;
        });
        QTest::keyClick(w->wcustomerid, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(shown);
        answer = QMessageBox::Yes;
        windowkey(w, Qt::Key_F4);
        w->close();
        QApplication::processEvents();
        return out;
    };
    EXPECT_EQ(found(), "C0001 / C0001 C0002 C0003");
    ASSERT_TRUE(relogin(first, firstpw)) << s(messages.join(u'\n'));
    EXPECT_EQ(found(), "C0002 / C0002");
    ASSERT_TRUE(relogin(user, password)) << s(messages.join(u'\n'));
    EXPECT_EQ(found(), "C0001 / C0001 C0002 C0003");
}


// The supplier finder opened by the supplier button of a new purchase lists
// the suppliers of the groups the clerk's right names (LOCAL: V0009 alone,
// where the first user sees every supplier); an id of another group typed
// into its search finds nothing there, and OK on the empty list is refused
// with its message and keeps the finder open.
TEST_F(RightsWalk, TheSupplierFinderOfAPurchaseListsOnlyTheClerksSupplierGroups)
{
    exec("insert into suppliergroup (id,description,parent,isgroup,payableacc,downpaymentacc,rewardacc,"
         "purchasediscacc,gainlosspayableacc) values ('LOCAL','Local suppliers','',0,'21.002','14.002','42.003',"
         "'42.002','42.004')");
    exec("insert into supplier (id,name,suppliergroup,address,country,registerdate,activeuntil,isactive,payableacc,"
         "downpaymentacc,rewardacc,purchasediscacc,gainlosspayableacc) values ('V0009','UD Tani Lokal','LOCAL','',"
         "'ID','2026-01-01 00:00:00','2099-12-31 00:00:00',1,'21.002','14.002','42.003','42.002','42.004')");
    start();
    if (HasFatalFailure())
        return;
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, first, firstpw, {{QStringLiteral("022001"), Q("LOCAL")}});
    const std::string all = value("select group_concat(id order by id separator ' ') from supplier where isactive=1");
    // the suppliers the finder lists as it opens (on the supplier a new
    // purchase starts with: the first the user may see), "/", those it lists
    // for V0001 typed into its search, "/", what OK on an empty list says,
    // "/", those it lists with its search emptied
    auto found = [this]() {
        std::string out;
        auto *w = qobject_cast<tfrmpurchasefo *>(docwindow("purchase|purchase", "frmpurchasefo"));
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (!w)
            return out;
        windowkey(w, Qt::Key_F1);
        type(w->wdivision, Q("HO"));
        key(w, Qt::Key_Tab);
        bool shown = false;
        onmodal([&](QWidget &modal) {
            auto *f = qobject_cast<tfrmfindmasterfo *>(&modal);
            if (!f)
                return false;
            shown = true;
            activate(f);
            auto list = [f] {
                QStringList ids;
                QTableView *grid = f->grid();
                for (int r = 0; grid && r < grid->model()->rowCount(); ++r)
                    ids << grid->model()->index(r, 0).data().toString();
                ids.sort();
                return s(ids.join(u' '));
            };
            out = list();
            f->wfind->setFocus();
            QTest::keyClick(f->wfind, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(f->wfind, Q("V0001"));
            if (f->wsearchenter->isChecked())
                QTest::keyClick(f->wfind, Qt::Key_Return);
            QApplication::processEvents();
            out += " / " + list();
            if (list().empty()) {
                messages.clear();
                QTest::mouseClick(f->findChild<QPushButton *>(Q("btnok")), Qt::LeftButton);
                QApplication::processEvents();
                out += " / " + s(messages.join(u'|')) + (f->isVisible() ? " (open)" : " (closed)");
            }
            f->wfind->setFocus();
            QTest::keyClick(f->wfind, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(f->wfind, Qt::Key_Backspace);
            if (f->wsearchenter->isChecked())
                QTest::keyClick(f->wfind, Qt::Key_Return);
            QApplication::processEvents();
            out += " / " + list();
            if (f->isVisible())
                modalkey(modal, Qt::Key_Escape);
            return true;
        });
        activate(w);
        QTest::mouseClick(w->btnsupplier, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(shown);
        answer = QMessageBox::Yes;
        windowkey(w, Qt::Key_F4);
        w->close();
        QApplication::processEvents();
        return out;
    };
    EXPECT_EQ(found(), "V0001 / V0001 / " + all);
    ASSERT_TRUE(relogin(first, firstpw)) << s(messages.join(u'\n'));
    EXPECT_EQ(found(), "V0009 /  / " + s(getstr(Q("str_recordnotselected"))) + " (open) / V0009");
    // typed straight into the supplier box of a new purchase, of a
    // consignment purchase and of a consignment payment: another group's supplier is
    // not found and shows no name, the clerk's own is taken
    const std::string notfound = s(getstr(Q("str_notfound")));
    auto typed = [this](const char *path, const char *classname, const char *id) {
        std::string out;
        QWidget *w = nullptr;
        QWidget *box = nullptr;
        QLineEdit *name = nullptr;
        if (std::string(classname) == "frmpurchasefo") {
            auto *p = qobject_cast<tfrmpurchasefo *>(docwindow(path, classname));
            w = p;
            box = p ? p->wsupplierid : nullptr;
            name = p ? p->wsuppliername : nullptr;
        } else {
            openmenu<tfrmconsignfo>(path);
            for (tfrmconsignfo *c : main->findChildren<tfrmconsignfo *>())
                if (std::string(c->row().mode->classname) == classname)
                    w = c, box = c->editor("wsupplierid"), name = c->wsuppliername;
        }
        EXPECT_TRUE(w && box) << classname << " " << s(messages.join(u'\n'));
        if (!w || !box)
            return out;
        windowkey(w, Qt::Key_F1);
        if (QWidget *division = w->findChild<QWidget *>(Q("wdivision")); division && division->isEnabled()) {
            type(division, Q("HO"));
            key(w, Qt::Key_Tab);
        }
        messages.clear();
        type(box, Q(id));
        key(w, Qt::Key_Tab);
        out = (name && !name->text().isEmpty() ? "named" : "no name") + std::string(" / ") + s(messages.join(u'|'));
        answer = QMessageBox::Yes;
        windowkey(w, Qt::Key_F4);
        w->close();
        QApplication::processEvents();
        return out;
    };
    const std::pair<const char *, const char *> windows[] = {
        {"purchase|purchase", "frmpurchasefo"},
        {"purchase|purchaseconsign|purchaseconsign", "tfrmconsignpurchasefo"},
        {"purchase|purchaseconsign|payablepayment", "tfrmpayablepaymentconsignfo"},
    };
    for (const auto &[path, classname] : windows) {
        SCOPED_TRACE(classname);
        const std::string refused = typed(path, classname, "V0001");
        EXPECT_EQ(refused.substr(0, 10), "no name / ") << refused;
        EXPECT_NE(refused.find(notfound), std::string::npos) << refused;
        EXPECT_NE(refused.find("V0001"), std::string::npos) << refused;
        EXPECT_EQ(typed(path, classname, "V0009"), "named / ");
    }
    ASSERT_TRUE(relogin(user, password)) << s(messages.join(u'\n'));
    EXPECT_EQ(found(), "V0001 / V0001 / " + all);
}

// The product finder opened from the "..." of a new invoice line shows the
// cost prices to the first user, who may see them, and only zeros to the
// clerk without that right who logs in after him (not the list the first
// user was shown).
TEST_F(RightsWalk, TheProductFinderShowsCostPricesOnlyToAUserWhoMaySeeThem)
{
    start();
    if (HasFatalFailure())
        return;
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, first, firstpw,
                           {{QStringLiteral("020002"), QStringLiteral("False")}});
    // the cost cells of the finder's rows as "id:cost", for a line begun
    // in a new invoice
    auto costs = [this]() {
        QStringList out;
        auto *w = openmenu<tfrmsalestransfo>("sales|sales");
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (!w)
            return out;
        windowkey(w, Qt::Key_F1);
        EXPECT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
        type(w->wdivision, Q("HO"));
        key(w, Qt::Key_Tab);
        type(w->wcustomerid, Q("C0002"));
        key(w, Qt::Key_Tab);
        newline(w->wgrid);
        kit::DbGrid *g = w->wgrid;
        int column = -1;
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == QLatin1String("productid"))
                column = c;
        EXPECT_GE(column, 0);
        EXPECT_TRUE(clickcell(g, w->module().sqlsalesdetail->currentDisplayRow(), column));
        QToolButton *dots = nullptr;
        auto findbutton = [&] {
            for (QToolButton *b : g->viewport()->findChildren<QToolButton *>())
                if (b->isVisible() && b->text() == QLatin1String("..."))
                    dots = b;
        };
        QTest::keyClick(g, Qt::Key_F2);
        QApplication::processEvents();
        findbutton();
        if (!dots) { // a double click opens it
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->currentIndex()).center());
            QApplication::processEvents();
            findbutton();
        }
        EXPECT_NE(dots, nullptr) << "no button in the product cell";
        bool shown = false;
        if (dots) {
            onmodal([&](QWidget &modal) {
                auto *f = qobject_cast<tfrmfindmasterfo *>(&modal);
                if (!f)
                    return false;
                shown = true;
                QTableView *grid = f->grid();
                int cost = -1;
                for (int c = 0; c < grid->model()->columnCount(); ++c)
                    if (grid->model()->headerData(c, Qt::Horizontal).toString() == getstr(Q("str_costprice")))
                        cost = c;
                EXPECT_GE(cost, 0);
                for (int r = 0; cost >= 0 && r < grid->model()->rowCount(); ++r)
                    out << grid->model()->index(r, 0).data().toString() + u':' +
                               grid->model()->index(r, cost).data().toString();
                modalkey(modal, Qt::Key_Escape);
                return true;
            });
            QTest::mouseClick(dots, Qt::LeftButton);
            QApplication::processEvents();
        }
        EXPECT_TRUE(shown);
        answer = QMessageBox::Yes;
        activate(w);
        if (QWidget *f = QApplication::focusWidget(); f && g->isAncestorOf(f))
            QTest::keyClick(f, Qt::Key_Escape);
        windowkey(w, Qt::Key_F4);
        w->close();
        QApplication::processEvents();
        return out;
    };
    // a cost cell that shows more than zeros
    auto priced = [](const QString &cell) {
        const QString cost = cell.section(u':', 1);
        for (QChar c : cost)
            if (c.isDigit() && c != u'0')
                return true;
        return false;
    };
    const QStringList firstuser = costs();
    ASSERT_FALSE(firstuser.isEmpty());
    // the demo's product P0001 has a cost price
    ASSERT_NE(value("select costprice from product where id='P0001'"), "0");
    EXPECT_TRUE(std::any_of(firstuser.begin(), firstuser.end(),
                            [&](const QString &c) { return c.startsWith(Q("P0001:")) && priced(c); }))
        << s(firstuser.join(u' '));
    ASSERT_TRUE(relogin(first, firstpw)) << s(messages.join(u'\n'));
    const QStringList clerk = costs();
    EXPECT_FALSE(clerk.isEmpty());
    EXPECT_TRUE(std::none_of(clerk.begin(), clerk.end(), priced)) << s(clerk.join(u' '));
}

} // namespace
