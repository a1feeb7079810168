// The cashier window as a cashier meets it: what a fresh window offers, the
// sale started with its number by F1 and given back by F4 (the customer's
// pole display showing the company on a pseudo-terminal), a typed number
// prompt that is cancelled or left empty, an edit that needs a supervisor,
// reprinting, grid input both ways, the menu entries the rights allow, and
// the day summary printed when the window closes.
#include "app/main.h"
#include "dataentry/frmreqauhority.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "dataentry/qvdbbuttons.h"
#include "pos/engine/poledisplay.h"
#include "pos/frmoptionspos.h"
#include "pos/frmsalespos.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"
#include "support/screenshot.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPointer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Drives the cashier window with function keys and checks its state, the enabled buttons and the
// rows left in the database. The fixture grants a few rights, holds one window at a time and sends
// keys through press; tests change rights with setright, before opening the window where menus and
// buttons are at stake. Number prompts, supervisor requests and report output are replaced by
// callbacks, so nothing waits for a person. Most sales start with F1 and are ended with F4, and
// the division's counter tells whether the number was given back.
std::string s(const QString &q) { return q.toStdString(); }

class FrmSalesPos : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        registerposforms();
        // Defaults that single tests override. With "053018" on, F1 numbers the sale by itself;
        // the prompt test turns it off to be asked for a number.
        setright("053018", "True");
        setright("003002", "HO");
        setright("053019", "True");
    }
    void TearDown() override
    {
        // The window goes before the base fixture takes down what it works on.
        w.reset();
        MasterDbTest::TearDown();
    }
    // Builds and shows a new window. The new one is constructed before the assignment frees an old
    // one, so tests that open several in a loop reset w first and never have two alive.
    tfrmsalesposfo &open()
    {
        w = std::make_unique<tfrmsalesposfo>();
        w->show();
        QApplication::processEvents();
        return *w;
    }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        w->activateWindow();
        w->wid->setFocus();
        // The key goes to whichever widget really holds the focus, as it would for a user, and to
        // wid only when no widget has it, for instance when the window could not be activated.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w->wid, key, mods);
        QApplication::processEvents();
    }
    // Gives the names of the enabled buttons in a fixed order, each followed by a space; the
    // expected strings therefore end in a space too.
    std::string enabledbuttons()
    {
        std::string out;
        for (QPushButton *b : {w->btnnew, w->btnedit, w->btnsave, w->btncancel, w->btndelete, w->btnprint,
                               w->btnclose})
            if (b->isEnabled())
                out += s(b->objectName()) + " ";
        return out;
    }
    // The sale counter of division HO as text. A started sale raises it by one and a number given
    // back lowers it again, so tests compare it before and after.
    std::string counter() { return raw().value("select salesidno from division where id='HO'"); }
    // Puts a bare sale straight into the table, with no lines, payments or customer, which is why
    // the key checks are off meanwhile. The user decides whose sale it is, and printed decides
    // whether printing counts as a reprint.
    void savedsale(const char *id, const char *user, int printed)
    {
        raw().exec("set foreign_key_checks=0");
        raw().exec(std::string("insert into sales (salesid,salesidref,salesdate,salestime,kind,division,customerid,"
                               "usercreate,printed) values ('") +
                   id + "','" + id + "',curdate(),curtime(),0,'HO','','" + user + "'," + std::to_string(printed) +
                   ")");
        raw().exec("set foreign_key_checks=1");
    }
    std::unique_ptr<tfrmsalesposfo> w;
};

TEST_F(FrmSalesPos, AFreshWindowOffersOnlyNewAndCloseAndEveryEditorIsReadOnly)
{
    open();
    EXPECT_EQ(enabledbuttons(), "btnnew btnclose ");
    EXPECT_EQ(w->state(), tposstate::idle);
    EXPECT_TRUE(w->wid->isReadOnly());
    ztest::screenshot(w.get(), QStringLiteral("pos-idle"));
    EXPECT_TRUE(w->wtransid->isReadOnly());
    EXPECT_TRUE(w->mnuoptions->isEnabled());
    EXPECT_TRUE(w->mnufind->isVisible());
    EXPECT_FALSE(w->wbuttonsdetail->isVisible()); // the row has no button bar
}

TEST_F(FrmSalesPos, RightsDecideTheFindAndOptionsEntries)
{
    // All three are withdrawn before the window is built, since the menu is checked straight after
    // opening.
    setright("053019", "False");
    setright("053001", "False");
    setright("053002", "False");
    open();
    EXPECT_FALSE(w->mnuoptions->isEnabled());
    EXPECT_FALSE(w->mnufind->isVisible());
    press(Qt::Key_F12); // nothing opens
    EXPECT_FALSE(w->frmoptionsposfo->isVisible());
}

// Either find right shows the find entry; the options follow their own.
TEST_F(FrmSalesPos, EitherFindRightShowsTheFindEntryAndTheOptionsFollowTheirOwn)
{
    // The find entry shows when either of the first two rights is on. The first and third rows set
    // the options right opposite to the find result, so a mix-up between them would fail.
    struct tcase {
        const char *byid, *byname, *options;
        bool find, optionson;
    } cases[] = {
        {"True", "False", "False", true, false},
        {"False", "True", "True", true, true},
        {"False", "False", "True", false, true},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::string(c.byid) + c.byname + c.options);
        setright("053001", c.byid);
        setright("053002", c.byname);
        setright("053019", c.options);
        open();
        EXPECT_EQ(w->mnufind->isVisible(), c.find);
        EXPECT_EQ(w->mnuoptions->isEnabled(), c.optionson);
        // Frees this window before the next pass opens another under different rights.
        w.reset();
    }
}

// The grid's popup: a user whose discounts are fixed ("053014") has no mass
// discount; the price histories follow "053016" and "053015"; the menu bar
// holds the line, payment, held-sale and order entries.
TEST_F(FrmSalesPos, RightsDecideThePopupEntries)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "rights on" : "rights off");
        for (const char *r : {"053014", "053015", "053016"})
            setright(r, on ? "True" : "False");
        open();
        // This one runs the other way round: the entry is enabled when "053014" is off, while the
        // two price histories are enabled when their rights are on.
        EXPECT_EQ(w->mnumassdisc->isEnabled(), !on);
        EXPECT_EQ(w->mnusalesprice->isEnabled(), on);
        EXPECT_EQ(w->mnupurchaseprice->isEnabled(), on);
        EXPECT_TRUE(w->mnuroundprice->isEnabled());
        std::string bar;
        // An entry with a submenu is known by the menu's name and a plain one by the action's, so
        // the string checks both the presence and the order of the entries.
        for (QAction *a : w->wmenu->actions())
            bar += s(a->menu() ? a->menu()->objectName() : a->objectName()) + " ";
        EXPECT_EQ(bar, "find inputproduct generaldata mnuadditional payment options pending actorder actdo ");
        EXPECT_FALSE(w->savepending[2]->text().isEmpty());
        w.reset();
    }
}

TEST_F(FrmSalesPos, F1StartsANumberedSaleOnTheDisplayAndF4GivesTheNumberBack)
{
    // A pseudo-terminal stands in for the serial display: the window writes to the slave side and
    // the test reads the master. O_NOCTTY keeps it from becoming the test's controlling terminal.
    // Access must be granted and the slave unlocked before anything can open it.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    // ptsname returns a static buffer, so the path is copied into a QString at once.
    const QString slave = QString::fromLocal8Bit(ptsname(master));
    // the workstation's options name the display (a serial one on the double)
    QDir().mkpath(appdir.filePath(QStringLiteral("config")));
    // The file has to be written and closed before open(), because the window picks up its display
    // settings as it is built.
    QFile sta(appdir.filePath(QStringLiteral("config/frmoptionspos.sta")));
    ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
    sta.write("[frmoptionsposfo.wpdtype]\nvalue=1\n[frmoptionsposfo.wpddevice]\nvalue=" + slave.toLocal8Bit() + "\n");
    sta.close();
    open();
    const std::string before = counter();
    press(Qt::Key_F1);
    ASSERT_EQ(w->state(), tposstate::newsale);
    EXPECT_FALSE(w->wtransid->text().isEmpty());
    // Starting the sale uses up a number at once, before anything is saved.
    EXPECT_EQ(std::stoi(counter()), std::stoi(before) + 1);
    EXPECT_EQ(enabledbuttons(), "btnsave btncancel btnclose ");
    EXPECT_FALSE(w->wid->isReadOnly());
    ztest::screenshot(w.get(), QStringLiteral("pos-newsale"));
    // the company screen: name on the first row
    std::string got;
    // Output may arrive in pieces, so they are gathered until 40 bytes are there. The two-second
    // limit on each wait makes a silent display end the loop and fail the check below instead of
    // hanging the test.
    while (got.size() < 40) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0)
            break;
        char buf[64];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, size_t(n));
    }
    ASSERT_GE(got.size(), 40u);
    // The name is cut to 20 bytes, the part expected on the first row, and only its own length is
    // compared, so any padding after a shorter name does not matter.
    const std::string name = s(frmoptionsfo->companyvalue(QStringLiteral("name")).toString()).substr(0, 20);
    EXPECT_EQ(got.substr(0, name.size()), name);
    press(Qt::Key_F4);
    EXPECT_EQ(w->state(), tposstate::idle);
    // Cancelling brings the counter back to exactly what it was before F1, leaving no gap in the
    // numbers.
    EXPECT_EQ(counter(), before);
    EXPECT_EQ(enabledbuttons(), "btnnew btnclose ");
    // The window lets go of the slave side before the master is closed.
    w.reset();
    ::close(master);
}

TEST_F(FrmSalesPos, AnotherDivisionGivesTheNumberBackAndDrawsOneOfItsOwn)
{
    raw().exec("set foreign_key_checks=0");
    // The branch copies its number form from HO but starts counting at 0, so the first number
    // drawn there must bring its counter to 1.
    raw().exec("insert into division (id,description,isgroup,frmsalesid,salesidno) select 'BR','Branch',0,"
               "frmsalesid,0 from division where id='HO'");
    raw().exec("set foreign_key_checks=1");
    open();
    const std::string ho = counter();
    press(Qt::Key_F1);
    ASSERT_EQ(w->state(), tposstate::newsale);
    // The division is changed in the middle of a sale, through the field as an editor would enter
    // it. HO's counter must fall back and BR's rise from 0 to 1.
    ASSERT_TRUE(w->module().sqlsales->fieldByName(QStringLiteral("division"))->enterValue(QStringLiteral("BR")));
    QApplication::processEvents();
    EXPECT_EQ(counter(), ho);
    EXPECT_EQ(raw().value("select salesidno from division where id='BR'"), "1");
    EXPECT_EQ(s(w->module().sqlsales->fieldByName(QStringLiteral("division"))->asString()), "BR");
    EXPECT_FALSE(w->wtransid->text().isEmpty());
    press(Qt::Key_F4);
    // The number goes back to the division it was drawn from, so BR returns to 0.
    EXPECT_EQ(raw().value("select salesidno from division where id='BR'"), "0");
    press(Qt::Key_F1); // the next sale starts in the division chosen
    EXPECT_EQ(s(w->module().sqlsales->fieldByName(QStringLiteral("division"))->asString()), "BR");
    press(Qt::Key_F4);
}

TEST_F(FrmSalesPos, ACancelledNumberPromptStartsNoSaleAndAnEmptyNumberIsAskedAgain)
{
    // Without this right the cashier types the number, which brings the asknumber callback into
    // play.
    setright("053018", "False");
    savedsale("T-1", "tester", 0);
    open();
    // The first answer is empty and the second is the number of the sale stored above. Both are
    // turned down with a message and asked again; the third call finds no answer left and cancels.
    std::vector<QString> answers{QStringLiteral(""), QStringLiteral("T-1")};
    size_t asked = 0;
    w->asknumber = [&](QString &number) {
        if (asked >= answers.size())
            return false; // then cancelled
        number = answers[asked++];
        return true;
    };
    messages.clear();
    press(Qt::Key_F1);
    // The cancelling call returns before asked is raised, so three prompts count as 2.
    EXPECT_EQ(asked, 2u);
    EXPECT_EQ(messages.size(), 2); // empty, then used
    EXPECT_EQ(w->state(), tposstate::idle);
    EXPECT_EQ(raw().value("select count(*) from sales"), "1");
    // The callback holds both variables by reference, so refilling them here is enough for the
    // next F1.
    answers = {QStringLiteral("T-2")};
    asked = 0;
    press(Qt::Key_F1);
    EXPECT_EQ(w->state(), tposstate::newsale);
    EXPECT_EQ(s(w->wtransid->text()), "T-2");
    press(Qt::Key_F4);
}

TEST_F(FrmSalesPos, EditingWithoutTheRightAsksASupervisorAndARefusalChangesNothing)
{
    setright("053003", "False");
    savedsale("S-1", "tester", 0);
    open();
    ASSERT_TRUE(w->openrecord(QStringLiteral("S-1")));
    // A saved sale can be edited, deleted and printed, but there is nothing to save or cancel yet.
    EXPECT_EQ(enabledbuttons(), "btnnew btnedit btndelete btnprint btnclose ");
    int shown = 0;
    // Takes the place of the modal approval dialog: it counts the request and refuses at once,
    // without showing anything.
    w->approval().runmodal = [&shown](tfrmreqauhorityfo &) {
        ++shown;
        return int(QDialog::Rejected);
    };
    // Emptied so that the zero below speaks for the refused edit alone.
    raw().exec("delete from logtransactions");
    press(Qt::Key_F2);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w->state(), tposstate::saved);
    EXPECT_TRUE(w->wid->isReadOnly());
    EXPECT_EQ(raw().value("select count(*) from logtransactions"), "0");
    press(Qt::Key_F3); // nothing to save
    EXPECT_EQ(w->state(), tposstate::saved);
    // with the right the edit starts and leaves its audit row
    setright("053003", "True");
    press(Qt::Key_F2);
    EXPECT_EQ(w->state(), tposstate::editing);
    EXPECT_EQ(raw().value("select count(*) from logtransactions where fromtransaction=10"), "1");
    press(Qt::Key_F4);
    EXPECT_EQ(w->state(), tposstate::idle);
    // F4 drops the edit, not the sale; the stored row stays.
    EXPECT_EQ(raw().value("select count(*) from sales where salesid='S-1'"), "1");
}

// Deleting a saved sale is decided by the delete rights ("053005" own,
// "053006" another user's), never by the edit rights; without the right a
// supervisor is asked, and the delete question comes twice (by the
// command, and again after the sale's later documents). Cancelling a
// sale in entry needs "053007" or a supervisor's approval, which keeps the
// number used.
TEST_F(FrmSalesPos, DeleteAndCancelFollowTheirOwnRightsOrASupervisor)
{
    // asked tells whether a supervisor request is expected, approve what the supervisor answers,
    // and deleted whether the sale must be gone. The edit right is set opposite to the delete
    // right in each row, so a check of the wrong one would show.
    struct Case {
        const char *what;
        const char *owner; // "" the cashier
        std::vector<std::pair<const char *, const char *>> rights;
        bool asked, approve, deleted;
    } cases[] = {
        {"own sale with the edit right only, refused", "", {{"053003", "True"}, {"053005", "False"}}, true, false,
         false},
        {"own sale with the edit right only, approved", "", {{"053003", "True"}, {"053005", "False"}}, true, true,
         true},
        {"own sale with the delete right only", "", {{"053003", "False"}, {"053005", "True"}}, false, false, true},
        {"another's sale with its edit right only", "other", {{"053004", "True"}, {"053006", "False"}}, true, false,
         false},
        {"another's sale with its delete right only", "other", {{"053004", "False"}, {"053006", "True"}}, false,
         false, true},
    };
    // the supervisor the requests go to: holds the rights asked for and may approve
    raw().exec("insert into users (id,name,isactive) values ('ztboss','Boss',1)");
    raw().exec("insert into usersconfig (userid,userconfigrulesid,configvalues) values ('ztboss','053005','True'),"
               "('ztboss','053006','True'),('ztboss','053007','True'),('ztboss','002003','True')");
    open();
    bool approve = false;
    std::vector<std::string> asked;
    // Plays both sides of the approval. A refusal clicks cancel. An approval has to keep this
    // order: send creates the request, the update approves those still open (done=0), check reads
    // the answer, and ok closes the dialog with it.
    w->approval().runmodal = [&](tfrmreqauhorityfo &d) {
        asked.push_back(s(d.kind));
        if (!approve) {
            d.btncancel->click();
            return int(d.result());
        }
        d.btnsend->click();
        raw().exec("update authorityrequest set approved=1,dateapproved=now() where done=0");
        d.btncheck->click();
        d.btnok->click();
        return int(d.result());
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto &[id, value] : c.rights)
            setright(id, value);
        // A fresh number for each case, because refused sales stay in the table: S-1 and S-4 are
        // still there when S-5 is deleted.
        const std::string id = "S-" + std::to_string(++n);
        // An empty owner means the user the tests run as, which makes the sale the cashier's own.
        savedsale(id.c_str(), *c.owner ? c.owner : ztest::templateUser(), 0);
        ASSERT_TRUE(w->openrecord(QString::fromStdString(id)));
        asked.clear();
        messages.clear();
        approve = c.approve;
        press(Qt::Key_F5);
        const std::string right = *c.owner ? "053006" : "053005";
        // Comparing the whole list checks both which right was asked for and that it was asked for
        // only once.
        EXPECT_EQ(asked, c.asked ? std::vector<std::string>{right} : std::vector<std::string>{});
        // Both questions come in every case, even where the supervisor then refuses.
        EXPECT_EQ(messages.size(), 2) << s(messages.join(u'|')); // the question, twice
        EXPECT_EQ(raw().value("select count(*) from sales where salesid='" + id + "'"), c.deleted ? "0" : "1");
        if (!c.deleted) {
            EXPECT_EQ(w->state(), tposstate::saved);
        }
    }

    // a sale in entry: cancelled with "053007"; without it a supervisor
    // decides, and an approved cancel keeps its number used
    struct Cancel {
        // givenback matters only for a cancel that goes through: true expects the counter as
        // before F1, false expects it one higher.
        const char *what;
        const char *right;
        bool asked, approve, cancelled, givenback;
    } cancels[] = {
        {"without the right, refused", "False", true, false, false, false},
        {"without the right, approved", "False", true, true, true, false},
        {"with the right", "True", false, false, true, true},
    };
    ASSERT_EQ(w->state(), tposstate::idle); // the last sale went
    for (const Cancel &c : cancels) {
        SCOPED_TRACE(c.what);
        setright("053007", c.right);
        // Read anew in each pass, because the earlier passes may have used up a number for good.
        const std::string before = counter();
        press(Qt::Key_F1);
        ASSERT_EQ(w->state(), tposstate::newsale);
        asked.clear();
        approve = c.approve;
        press(Qt::Key_F4);
        EXPECT_EQ(asked, c.asked ? std::vector<std::string>{"053007"} : std::vector<std::string>{});
        EXPECT_EQ(w->state(), c.cancelled ? tposstate::idle : tposstate::newsale);
        // A refused cancel leaves the sale open, so it is cancelled again with approval; otherwise
        // the next F1 would not start from an idle window.
        if (!c.cancelled) {
            approve = true;
            press(Qt::Key_F4);
            ASSERT_EQ(w->state(), tposstate::idle);
        } else {
            EXPECT_EQ(counter(), c.givenback ? before : std::to_string(std::stoi(before) + 1));
        }
    }
}

TEST_F(FrmSalesPos, APrintedSaleIsOfferedForPrintingOnlyWithTheReprintRight)
{
    // Stored once, already marked as printed; both passes open the same sale and differ only in
    // the right.
    savedsale("P-1", "tester", 1);
    for (const char *reprint : {"False", "True"}) {
        SCOPED_TRACE(reprint);
        setright("053012", reprint);
        open();
        ASSERT_TRUE(w->openrecord(QStringLiteral("P-1")));
        EXPECT_EQ(w->btnprint->isEnabled(), std::string(reprint) == "True");
        w.reset();
    }
}

TEST_F(FrmSalesPos, GridInputFollowsTheOptionBothWays)
{
    for (bool input : {false, true}) {
        SCOPED_TRACE(input);
        open();
        // Set before F1, so that the sale starts with the option already in place.
        w->frmoptionsposfo->wgridreadonly->setChecked(input);
        press(Qt::Key_F1);
        ASSERT_EQ(w->state(), tposstate::newsale);
        w->makereadonly(false);
        // The column is looked up by its field, so the test does not depend on the order of the
        // grid's columns; -1 means it was not found.
        int product = -1;
        for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
            if (w->wgrid->column(c).field == QLatin1String("productid"))
                product = c;
        ASSERT_GE(product, 0);
        // An empty grid has no row to ask about; appending a line gives row 0 a valid cell.
        w->module().sqlsalesdetail->append();
        QApplication::processEvents();
        const QModelIndex cell = w->wgrid->gridmodel().index(0, product);
        ASSERT_TRUE(cell.isValid());
        // With the box checked the product cell can be edited, and with it unchecked it cannot.
        EXPECT_EQ(bool(w->wgrid->gridmodel().flags(cell) & Qt::ItemIsEditable), input);
        // The half-entered line is dropped first, so that F4 cancels a sale with no line pending.
        w->module().sqlsalesdetail->cancel();
        press(Qt::Key_F4);
        w.reset();
    }
}

TEST_F(FrmSalesPos, ClosingWithTheDaySummaryOnPrintsTodaysPayments)
{
    raw().exec("set foreign_key_checks=0");
    // Two payments of today: X received 125; Y paid out 25 with a discount of 5 and expenses of
    // 2.5. The total line of the report must show these four sums.
    raw().exec("insert into salespayments (salesid,salesidref,transdate,debit,credit,discountvalue,expensevalue,"
               "paymenttype,usercreate,kind) values ('X','X',now(),125,0,0,0,1,'tester',0),"
               "('Y','Y',now(),0,25,5,2.5,1,'tester',1)");
    raw().exec("set foreign_key_checks=1");
    for (const char *lang : {"EN", "ID"}) {
        SCOPED_TRACE(lang);
        open();
        w->frmoptionsposfo->wprintreport->setChecked(true);
        w->daysummarytemplate =
            zomreltest::sourcePath("/data/report/salespayment-") + QLatin1String(lang) + QStringLiteral(".kvo");
        const QString pdf = appdir.filePath(QStringLiteral("summary.pdf"));
        // A file left by the previous language would satisfy the check for existence, so it is
        // removed first.
        QFile::remove(pdf);
        int rows = -1;
        kit::SqlQuery *payments = w->sqlsalespayment;
        // Called while the window is closing. It sends the report to a PDF instead of a printer
        // and counts the rows there, since the payments query must not be touched once the window
        // is gone.
        w->daysummaryoutput = [&](kelvo::TKelvo &r) {
            r.PrintDestination = kelvo::pd_PDF;
            r.OutputFileName = pdf;
            rows = payments->recordCount();
        };
        // Ownership is released because a unique_ptr would delete the window a second time; the
        // QPointer turns null by itself once the window is destroyed.
        QPointer<tfrmsalesposfo> closing(w.release()); // it frees itself when closed
        closing->close();
        QApplication::processEvents();
        EXPECT_EQ(rows, 2);
        EXPECT_TRUE(QFile::exists(pdf)) << s(messages.join(u'|'));
        // the day's totals under its rows: received, paid out, discount, expenses
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Fails when pdftotext cannot be started or takes longer than 30 seconds.
        ASSERT_TRUE(text.waitForFinished(30000));
        QString total;
        // simplified() reduces the layout's runs of spaces to single ones, so the line can be
        // compared as plain text. If several lines start with "Total ", the last one counts.
        for (const QString &line : QString::fromUtf8(text.readAllStandardOutput()).split(u'\n'))
            if (line.trimmed().startsWith(QLatin1String("Total ")))
                total = line.simplified();
        EXPECT_EQ(s(total), "Total 125.00 25.00 5.00 2.50");
        // The PDF is kept only on request, when the variable names a directory to copy it to.
        if (qEnvironmentVariableIsSet("ZOMREL_SCREENSHOTS"))
            QFile::copy(pdf, qEnvironmentVariable("ZOMREL_SCREENSHOTS") + QStringLiteral("/pos-daysummary-") +
                                 QLatin1String(lang) + QStringLiteral(".pdf"));
    }
}

} // namespace
