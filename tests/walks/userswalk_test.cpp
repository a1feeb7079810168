// A shop gives each of its people a login of their own, through the
// program: the first user logs in through the login window, makes a
// cashier, a clerk, a user administrator and a backup operator in
// General > Users (typed, each with a password, rights changed in the
// rights tree), and logs out; each of them then logs in through the login
// window by keys with its own password, on its own server account and
// through the version gate the program installs, does its work (the
// cashier rings up a sale at the point of sale, the clerk saves a sales
// invoice) and is refused what its rights forbid. The working date changed
// in its dialog is the date of the documents made after it.
#include "admin/frmmaintenance.h"
#include "app/langtexts.h"
#include "admin/frmusers.h"
#include "admin/frmlogtransaction.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/frmselectformdef.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "kit/widgets/dockpanel.h"
#include "pos/frmoptionspos.h"
#include "reporting/designer/kelvodesign.h"
#include "reporting/engine/kelvoreport.h"
#include "reports/reportframe.h"
#include "sales/frmsalestrans.h"
#include "tests/pos/cashierdriver.h"
#include "support/keptprinter.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QSpinBox>
#include <QPointer>
#include <QPushButton>
#include <QHeaderView>
#include <QTreeWidget>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

struct tperson {
    QString id;
    QString password;
    // Rights set in the rights tree: a yes/no one turned over by a double
    // click on its value, a text one typed into its value cell.
    std::vector<std::pair<QString, QString>> texts;
};

class UsersWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        const QString pid = QString::number(::getpid());
        // the till's sales go to the walk-in customer
        const QString no = QStringLiteral("False"), yes = QStringLiteral("True");
        cashier = {QStringLiteral("kasir") + pid,
                   QStringLiteral("kasir123"),
                   {{QStringLiteral("053007"), no}, {QStringLiteral("023002"), QStringLiteral("C0001")}}};
        clerk = {QStringLiteral("clerk") + pid, QStringLiteral("clerk pw"), {{QStringLiteral("053005"), no}}};
        useradmin = {QStringLiteral("usradm") + pid, QStringLiteral("users pw"), {{QStringLiteral("002002"), yes}}};
        backup = {QStringLiteral("backup") + pid, QStringLiteral("backup pw"), {{QStringLiteral("001013"), yes}}};
        ztest::RawConnection raw(db.toStdString());
        ztest::stockkettles(raw);
        // the till of the head office, no receipt printed by itself
        QFile sta(appdir.filePath(QStringLiteral("config/frmoptionspos.sta")));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write("[frmoptionsposfo.wautosave]\nvalue=0\n[frmoptionsposfo.wautoprint]\nvalue=0\n"
                  "[frmoptionsposfo.wautonew]\nvalue=0\n[frmoptionsposfo.wdivision]\nvalue=HO\n");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        ztest::RawConnection raw;
        for (const tperson *p : {&cashier, &clerk, &useradmin, &backup})
            for (const char *h : {"localhost", "127.0.0.1", "%"})
                raw.exec("drop user if exists '" + s(p->id) + "'@'" + h + "'");
    }
    QWidget *loginwindow() { return frmloginfo.data(); }
    template <class W>
    W *loginfield(const char *name)
    {
        return loginwindow() ? loginwindow()->findChild<W *>(QString::fromLatin1(name)) : nullptr;
    }
    // The user's name and password typed into the login window as the
    // user types them: the focus is on Password, Shift+Tab goes back to the
    // name, Tab to the password again; Return logs in. True when the
    // window closed (logged in).
    bool login(const tperson &p)
    {
        QWidget *w = loginwindow();
        EXPECT_TRUE(w && w->isVisible());
        if (!w)
            return false;
        auto *name = loginfield<QLineEdit>("wuser");
        auto *password = loginfield<QLineEdit>("wpassword");
        activate(w);
        EXPECT_EQ(QApplication::focusWidget(), password)
            << (QApplication::focusWidget() ? s(QApplication::focusWidget()->objectName()) : "none");
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), p.id);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), password);
        EXPECT_EQ(name->text(), p.id);
        QTest::keyClicks(QApplication::focusWidget(), p.password);
        EXPECT_EQ(password->text(), p.password); // not in the clear anywhere else
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        QPointer<QWidget> open(w);
        messages.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        return !open || !open->isVisible();
    }
    // General > Log Out, answered Yes: the login window again.
    void logout()
    {
        answer = QMessageBox::Yes;
        QAction *entry = main->mainmenu()->find(QStringLiteral("general|logout"));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(loginwindow() && loginwindow()->isVisible());
    }
    // General > Users opened and F1 pressed in it: whether a new user was
    // started (then given up with F4, answered Yes).
    bool startsuser()
    {
        auto *w = openmenu<tfrmusersfo>("general|users");
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (!w)
            return false;
        kit::SqlQuery *q = w->detailquery();
        barkey(w, Qt::Key_F1);
        const bool started = q->state() == kit::DataSetState::Insert;
        if (started) {
            answer = QMessageBox::Yes;
            barkey(w, Qt::Key_F4);
            EXPECT_NE(q->state(), kit::DataSetState::Insert);
        }
        return started;
    }
    // General > Maintenance opened: which of its pages (backup, restore,
    // the database tools) the user's rights show, as "backup restore
    // tools" with each page left out that is hidden.
    std::string maintenancepages()
    {
        auto *w = openmenu<tfrmmaintenancefo>("general|maintenance");
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (!w)
            return {};
        std::string out;
        for (const auto &[page, name] : {std::pair{0, "backup"}, std::pair{1, "restore"}, std::pair{2, "tools"}})
            if (w->ttabwidget1->isTabVisible(page))
                out += (out.empty() ? "" : " ") + std::string(name);
        return out;
    }
    bool menuenabled(const char *path)
    {
        QAction *entry = main->mainmenu()->find(QString::fromLatin1(path));
        return entry && entry->isVisible() && entry->isEnabled();
    }
    // A new user typed into the users window: F1, its id and name in the
    // grid, its password, its rights set in the rights tree (a yes/no one
    // double-clicked, a text one clicked, F2, typed over, Return), F3 (the
    // save question answered Yes).
    void makeuser(tfrmusersfo *w, const tperson &p)
    {
        kit::SqlQuery *q = w->detailquery();
        barkey(w, Qt::Key_F1);
        ASSERT_EQ(q->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
        const int row = q->currentDisplayRow();
        ASSERT_TRUE(typecell(w->wgrid, row, "id", p.id));
        ASSERT_TRUE(typecell(w->wgrid, row, "name", Q("Staff ") + p.id.left(5)));
        activate(w->wpassword);
        QTest::mouseClick(w->wpassword, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), w->wpassword);
        QTest::keyClicks(w->wpassword, p.password);
        for (const auto &[right, text] : p.texts) {
            const QPoint at = valuecell(w, right);
            QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, at);
            if (text == QLatin1String("True") || text == QLatin1String("False")) {
                // a yes/no right turned over by a double click on its value
                if (w->rightvalues().value(right) != text)
                    QTest::mouseDClick(w->grid->viewport(), Qt::LeftButton, {}, at);
                QApplication::processEvents();
                EXPECT_EQ(w->rightvalues().value(right), text) << s(right);
                continue;
            }
            QTest::keyClick(w->grid, Qt::Key_F2);
            QApplication::processEvents();
            QWidget *editor = QApplication::focusWidget();
            ASSERT_TRUE(editor && editor != w->grid && w->grid->isAncestorOf(editor)) << s(right);
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(w->rightvalues().value(right), text) << s(right);
        }
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F3);
        ASSERT_NE(q->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
        EXPECT_EQ(value("select count(*) from users where id='" + s(p.id) + "'"), "1") << s(messages.join(u'\n'));
    }
    // The value cell of a right in the rights tree, its section opened and
    // the row scrolled to.
    static QPoint valuecell(tfrmusersfo *w, const QString &right)
    {
        QTreeWidgetItem *item = nullptr;
        for (QTreeWidgetItemIterator it(w->grid); *it && !item; ++it)
            if ((*it)->parent() && (*it)->data(0, Qt::UserRole).toString() == right)
                item = *it;
        EXPECT_NE(item, nullptr) << s(right);
        if (!item)
            return {};
        for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
            up->setExpanded(true);
        w->grid->scrollToItem(item);
        QApplication::processEvents();
        const QRect row = w->grid->visualItemRect(item);
        return {w->grid->header()->sectionViewportPosition(1) + 10, row.center().y()};
    }
    std::string right(const tperson &p, const char *id)
    {
        return value("select configvalues from usersconfig where userid='" + s(p.id) + "' and userconfigrulesid='" +
                     id + "'");
    }
    // Every grant of the user's three accounts, one text.
    std::string grants(const QString &id)
    {
        ztest::RawConnection raw;
        std::string out;
        for (const char *h : {"localhost", "127.0.0.1", "%"})
            for (const std::string &g : raw.column("show grants for '" + s(id) + "'@'" + h + "'"))
                out += g + "\n";
        return out;
    }
    // The approval request the window shows for a right the user lacks:
    // its class kept, closed with Escape (no request sent).
    void refuseapproval(std::string &shown)
    {
        onmodal([&shown](QWidget &modal) {
            shown = modal.metaObject()->className();
            activate(&modal);
            QWidget *at = QApplication::focusWidget();
            QTest::keyClick(at && modal.isAncestorOf(at) ? at : &modal, Qt::Key_Escape);
            QApplication::processEvents();
            return true;
        });
    }
    // A key of the window, the lines settled first as leaving the grid
    // settles them.
    void windowkey(QWidget *window, Qt::Key k)
    {
        activate(window);
        window->setFocus();
        key(window, k);
    }
    // The sales invoice window: F1, the head office, a customer, one line,
    // F3. The invoice's number.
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

    tperson cashier, clerk, useradmin, backup;
};

TEST_F(UsersWalk, EachUserMadeInTheUsersWindowLogsInWithItsOwnPasswordAndWorksWithinItsRights)
{
    start();
    ASSERT_TRUE(menuenabled("general|users"));
    auto *users = openmenu<tfrmusersfo>("general|users");
    ASSERT_NE(users, nullptr) << s(messages.join(u'\n'));
    for (const tperson *p : {&cashier, &clerk, &useradmin, &backup}) {
        SCOPED_TRACE(s(p->id));
        makeuser(users, *p);
        if (HasFatalFailure())
            return;
    }
    shot("walk-users-made");
    // what was typed is what is stored
    EXPECT_EQ(right(cashier, "053007"), "False");
    EXPECT_EQ(right(clerk, "053005"), "False");
    EXPECT_EQ(right(useradmin, "002002"), "True");
    EXPECT_EQ(right(backup, "001013"), "True");
    for (const tperson *p : {&cashier, &clerk})
        for (const char *r : {"002002", "001013", "001014", "001015"})
            EXPECT_EQ(right(*p, r), "False") << s(p->id) << " " << r;
    const std::string schema =
        value("select md5(group_concat(table_name,'.',column_name,' ',column_type order by table_name, "
              "ordinal_position)) from information_schema.columns where table_schema=database()");
    logout();
    if (HasFatalFailure())
        return;

    // The cashier: its own password, its own account; a sale rung up and
    // saved at the point of sale; a line it may not take out stays.
    ASSERT_TRUE(login(cashier)) << s(messages.join(u'\n'));
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(frmoptionsfo->wmysql.UserName), s(cashier.id));
    EXPECT_FALSE(startsuser()); // sees the users, makes none
    EXPECT_EQ(maintenancepages(), "");
    {
        auto *pos = openmenu<tfrmsalesposfo>("sales|salespos");
        ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
        activate(pos);
        pos->wid->setFocus();
        key(pos, Qt::Key_F1);
        ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        const std::string id = s(pos->wtransid->text());
        for (const char *code : {"P40", "P2"})
            ztest::scan(*pos, code);
        EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1"})) << s(messages.join(u'\n'));
        // "-" and the shampoo: the right to take it out is asked for, and
        // without an approval the line stays
        std::string asked;
        refuseapproval(asked);
        ztest::scan(*pos, "-");
        ztest::scan(*pos, "P2");
        EXPECT_EQ(asked, "tfrmreqauhorityfo") << s(messages.join(u'\n'));
        EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1"}));
        // the code left in the box cleared, Return: the payment
        activate(pos);
        pos->wid->setFocus();
        QTest::keyClick(pos->wid, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pos->wid, Qt::Key_Backspace);
        ztest::scan(*pos, "");
        ASSERT_EQ(QApplication::focusWidget(), pos->wpayment)
            << (QApplication::focusWidget() ? s(QApplication::focusWidget()->objectName()) : "none") << " "
            << s(messages.join(u'\n'));
        ztest::scan(*pos, "50000");
        messages.clear();
        key(pos, Qt::Key_F3);
        ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
        shot("walk-users-cashier-saved");
        EXPECT_EQ(value("select usercreate from sales where salesid='" + id + "'"), s(cashier.id));
        EXPECT_EQ(value("select round(sum(debit)) from salespayments where salesid='" + id + "'"), "42500");
        EXPECT_EQ(value("select round(sum(invout)) from inventory where transid='" + id + "'"), "2");
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, id));
    }
    logout();
    if (HasFatalFailure())
        return;

    // The clerk: an invoice saved; deleting it takes a right it lacks.
    ASSERT_TRUE(login(clerk)) << s(messages.join(u'\n'));
    EXPECT_EQ(s(frmoptionsfo->wmysql.UserName), s(clerk.id));
    {
        auto *w = openmenu<tfrmsalestransfo>("sales|sales");
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        const std::string id = saveinvoice(w, "P0001", "2");
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(value("select usercreate from sales where salesid='" + id + "'"), s(clerk.id));
        EXPECT_EQ(value("select round(sum(invout)) from inventory where transid='" + id + "'"), "2");
        shot("walk-users-clerk-saved");
        std::string asked;
        refuseapproval(asked);
        answer = QMessageBox::Yes;
        windowkey(w, Qt::Key_F5);
        QApplication::processEvents();
        EXPECT_EQ(asked, "tfrmreqauhorityfo") << s(messages.join(u'\n'));
        EXPECT_EQ(value("select count(*) from sales where salesid='" + id + "'"), "1");
    }
    logout();
    if (HasFatalFailure())
        return;

    // The user administrator starts a new user in the users window and
    // sees none of the maintenance pages; the backup operator may not make
    // users and sees the backup page only.
    ASSERT_TRUE(login(useradmin)) << s(messages.join(u'\n'));
    EXPECT_EQ(s(frmoptionsfo->wmysql.UserName), s(useradmin.id));
    EXPECT_TRUE(startsuser());
    EXPECT_EQ(maintenancepages(), "");
    logout();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(login(backup)) << s(messages.join(u'\n'));
    EXPECT_EQ(s(frmoptionsfo->wmysql.UserName), s(backup.id));
    EXPECT_FALSE(startsuser());
    EXPECT_EQ(maintenancepages(), "backup");
    logout();
    if (HasFatalFailure())
        return;

    // A wrong password: the server refuses the account's connection, and
    // the window says so and stays.
    tperson wrong = cashier;
    wrong.password = QStringLiteral("kasir124");
    EXPECT_FALSE(login(wrong));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), getstr(QStringLiteral("str_dbaccessdenied"))) << s(messages.join(u'\n'));

    // No login changed the company's tables, and nobody's account holds
    // more than its role.
    EXPECT_EQ(value("select md5(group_concat(table_name,'.',column_name,' ',column_type order by table_name, "
                    "ordinal_position)) from information_schema.columns where table_schema=database()"),
              schema);
    for (const tperson *p : {&cashier, &clerk, &useradmin, &backup}) {
        const std::string g = grants(p->id);
        EXPECT_EQ(g.find("GRANT OPTION"), std::string::npos) << g;
        EXPECT_EQ(g.find("CREATE USER"), std::string::npos) << g;
    }
}

// Two clerks made in the users window, one with the report rights of a new
// user, one with the designer, file, printer and preview rights and the
// working date's right turned off. Each logs in and runs the sales by
// customer and transaction: the first's dates start at the company's
// working date, and his report goes wherever the action dialog sends it
// (the preview and the designer into the window's panel, the printer, a
// PDF file that lists the day's invoice); the second's dates start today,
// each of the four is refused with the engine's message and nothing goes
// anywhere, while a text file, which no right holds back, is still saved.
TEST_F(UsersWalk, AClerksReportRightsDecideWhereHisReportGoesAndFromWhichDayItsDatesStart)
{
    exec("update company set currentdate='2026-03-10'");
    exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,salesmanid,currtrans,"
         "ratedefault,rateused,division,accepted) values ('I/SI-W00001','I/SI-W00001','2026-03-10','10:00:00',0,"
         "'C0002','C0002','S001','IDR',1,1,'HO',1)");
    exec("insert into salesdetail (salesid,salesidref,productid,unit,salesqty,price,grossamount,salestax,cogs,"
         "departement) values ('I/SI-W00001','I/SI-W00001','P0001','PCS',3,10000,30000,3000,18000,'WH')");
    const QString pid = QString::number(::getpid()), no = Q("False");
    const tperson allowed{Q("rptyes") + pid, Q("reports pw"), {}};
    const tperson held{Q("rptno") + pid,
                       Q("reports pw"),
                       {{Q("021001"), no}, {Q("021002"), no}, {Q("021003"), no}, {Q("021004"), no}, {Q("001003"), no}}};
    struct Drop {
        QStringList ids;
        ~Drop()
        {
            for (const QString &id : ids)
                dropaccount(id);
        }
    } drop{{allowed.id, held.id}};
    start();
    auto *users = openmenu<tfrmusersfo>("general|users");
    ASSERT_NE(users, nullptr) << s(messages.join(u'\n'));
    for (const tperson *p : {&allowed, &held}) {
        makeuser(users, *p);
        if (HasFatalFailure())
            return;
    }
    for (const char *r : {"021001", "021002", "021003", "021004", "001003"}) {
        EXPECT_EQ(right(allowed, r), "True") << r;
        EXPECT_EQ(right(held, r), "False") << r;
    }
    auto printer = std::make_shared<ztest::KeptPrinter>();
    struct Restore {
        std::shared_ptr<PrintSystem> before;
        ~Restore() { tuniversalprinter::setprintsystem(before); }
    } restore{tuniversalprinter::setprintsystem(printer)};

    const auto report = [&] {
        openmenu<treportframefo>("sales|reports|repsalesproductscustdivtransaction");
        treportframefo *w = main->findChild<treportframefo *>(Q("repsalesproductscusttransactionfo"));
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        return w;
    };
    // Process clicked and the action dialog's entry `entry` taken with OK;
    // a box that comes after it (a save box where none is to come) fails
    // the step and is closed.
    const auto sendto = [&](treportframefo *w, const char *entry) {
        bool chosen = false, answered = false;
        QObject looking;
        onmodal([&](QWidget &modal) {
            if (!chooseaction(modal, entry, &chosen))
                return false;
            QTest::mouseClick(modal.findChild<QPushButton *>(Q("btnok")), Qt::LeftButton);
            answered = true;
            return true;
        }, 100, &looking);
        QTimer watchdog;
        watchstuck(watchdog, true, 3000);
        messages.clear();
        activate(w->btnprocess);
        QTest::mouseClick(w->btnprocess, Qt::LeftButton);
        (void)QTest::qWaitFor([&] { return answered; }, 3000);
        settle();
        EXPECT_TRUE(answered && chosen) << entry;
    };

    logout();
    ASSERT_TRUE(login(held)) << s(messages.join(u'\n'));
    {
        treportframefo *w = report();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->wdate1->date(), QDate::currentDate());
        EXPECT_EQ(w->wdate2->date(), QDate::currentDate());
        struct Refused {
            const char *entry, *message;
        } const refused[] = {
            {"Preview", "Report preview is not activated!"},
            {"Printer", "Print report to printer is not activated!"},
            {"PDF", "Save to file is not activated!"},
            {"Design Report", "Report Designer is not activated!"},
        };
        const QString pdf = appdir.filePath(Q("walk-rights-held.pdf"));
        for (const Refused &r : refused) {
            SCOPED_TRACE(r.entry);
            sendto(w, r.entry);
            EXPECT_EQ(s(messages.join(u'|')), r.message);
            EXPECT_TRUE(w->tdockpanel1->dockedforms().isEmpty());
            EXPECT_EQ(kelvo::reportdesigner(*w->TKelvo1), nullptr);
            EXPECT_TRUE(printer->jobs.empty());
            EXPECT_FALSE(QFile::exists(pdf));
        }
        // a text file is no right's: saved, and today's rows are none
        const QString csv = savereport(Q("walk-rights-held"), "csv", "text", [&] {
            activate(w->btnprocess);
            QTest::mouseClick(w->btnprocess, Qt::LeftButton);
        });
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << s(messages.join(u'\n'));
        EXPECT_FALSE(f.readAll().contains("I/SI-W00001"));
    }
    logout();
    ASSERT_TRUE(login(allowed)) << s(messages.join(u'\n'));
    {
        treportframefo *w = report();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->wdate1->date(), QDate(2026, 3, 10));
        EXPECT_EQ(w->wdate2->date(), QDate(2026, 3, 10));
        sendto(w, "Preview");
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
        EXPECT_EQ(w->tdockpanel1->dockedforms().size(), 1);
        sendto(w, "Printer");
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
        ASSERT_EQ(printer->jobs.size(), 1u);
        const QString sheet = appdir.filePath(Q("walk-rights-printer.pdf"));
        {
            QFile f(sheet);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(printer->jobs[0]);
        }
        for (const QString &text : {pdftext(sheet), printtopdf(w->btnprocess, Q("walk-rights-allowed"))}) {
            EXPECT_TRUE(text.contains(Q("I/SI-W00001"))) << s(text);
            EXPECT_TRUE(text.contains(Q("33,000"))) << s(text);
        }
        sendto(w, "Design Report");
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
        kelvo::TKelvoDesigner *d = kelvo::reportdesigner(*w->TKelvo1);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(w->isAncestorOf(d));
    }
    answer = QMessageBox::No; // nothing of the designer saved over the shipped template
}

// The working date changed in its dialog is the date of the documents made
// afterwards, without a new login: in a window opened after the change and
// in one that was open already.
TEST_F(UsersWalk, TheWorkingDateChangedInItsDialogDatesTheNextDocument)
{
    const QDate working(2026, 3, 31);
    start();
    // a sales order window open before the change
    auto *order = openmenu<tfrmsalestransfo>("sales|salesorder");
    ASSERT_NE(order, nullptr) << s(messages.join(u'\n'));
    ASSERT_EQ(right({user, {}, {}}, "001003"), "True");
    bool typed = false;
    onmodal([this, &typed, working](QWidget &modal) {
        auto *date = modal.findChild<kit::DateEdit *>(QStringLiteral("wdate"));
        auto *ok = modal.findChild<QPushButton *>(QStringLiteral("btnok"));
        if (!date || !ok)
            return false;
        // a click into the date, its digits day first, and Return: the
        // date typed is the one changed to, without leaving the box first
        activate(&modal);
        QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() / 4, date->height() / 2));
        QTest::keyClicks(date, datedigits(date->editPicture(), working));
        typed = date->hasFocus();
        key(&modal, Qt::Key_Return);
        return true;
    });
    answer = QMessageBox::Ok; // the save question
    QAction *entry = main->mainmenu()->find(QStringLiteral("general|changedate"));
    ASSERT_TRUE(entry && entry->isEnabled());
    entry->trigger();
    QApplication::processEvents();
    answer = QMessageBox::Yes;
    ASSERT_TRUE(typed) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select date_format(currentdate,'%Y-%m-%d') from company"), "2026-03-31");

    // an invoice in a window opened after it
    const QList<tfrmsalestransfo *> before = main->findChildren<tfrmsalestransfo *>();
    tfrmsalestransfo *w = nullptr;
    openmenu<tfrmsalestransfo>("sales|sales");
    for (tfrmsalestransfo *f : main->findChildren<tfrmsalestransfo *>())
        if (!before.contains(f))
            w = f;
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_NE(w, order);
    const std::string id = saveinvoice(w, "P0001", "1");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(value("select date_format(salesdate,'%Y-%m-%d') from sales where salesid='" + id + "'"), "2026-03-31");
    // an order in the window that was open already (its tab brought to
    // the front by its menu entry)
    openmenu<tfrmsalestransfo>("sales|salesorder");
    ASSERT_TRUE(order->isVisible());
    const std::string ordered = saveinvoice(order, "P0001", "1");
    ASSERT_FALSE(ordered.empty());
    EXPECT_EQ(value("select date_format(salesdate,'%Y-%m-%d') from salesorder where salesid='" + ordered + "'"),
              "2026-03-31");
}

// The first user takes rights from itself in General > Users: its own
// record edited with F2, the audit log's right and the four of the
// synchronisation menu turned off by double clicks, saved with F3. The
// menu follows at once, without a new login: the audit log's entry is
// gone, and so is the synchronisation menu with nothing usable left in
// it; turned on again, the audit log's entry is back.
TEST_F(UsersWalk, TheOwnRightsSavedInTheUsersWindowShapeTheMenuAtOnce)
{
    start();
    auto *w = openmenu<tfrmusersfo>("general|users");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *q = w->detailquery();
    ASSERT_TRUE(clickrow(w->wgrid, user));
    ASSERT_EQ(q->fieldByName(Q("id"))->asString(), user);
    ASSERT_TRUE(menuenabled("general|logtransaction"));
    ASSERT_TRUE(menuenabled("general|synchronize"));
    auto setrights = [&](const std::vector<std::pair<const char *, const char *>> &rights) {
        barkey(w, Qt::Key_F2);
        ASSERT_TRUE(q->editing()) << s(messages.join(u'\n'));
        for (const auto &[right, text] : rights) {
            const QPoint at = valuecell(w, Q(right));
            QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, at);
            if (w->rightvalues().value(Q(right)) != Q(text))
                QTest::mouseDClick(w->grid->viewport(), Qt::LeftButton, {}, at);
            QApplication::processEvents();
            EXPECT_EQ(s(w->rightvalues().value(Q(right))), text) << right;
        }
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F3);
        EXPECT_FALSE(q->editing()) << s(messages.join(u'\n'));
    };
    setrights({{"001010", "False"}, {"061001", "False"}, {"061002", "False"}, {"061003", "False"}, {"061004", "False"}});
    EXPECT_EQ(right({user, {}, {}}, "001010"), "False") << s(messages.join(u'\n'));
    EXPECT_EQ(right({user, {}, {}}, "061004"), "False");
    EXPECT_FALSE(menuenabled("general|logtransaction"));
    EXPECT_FALSE(menuenabled("general|synchronize|sendproduct"));
    EXPECT_FALSE(menuenabled("general|synchronize"));
    EXPECT_TRUE(menuenabled("general|users"));

    setrights({{"001010", "True"}, {"061002", "True"}});
    EXPECT_EQ(right({user, {}, {}}, "001010"), "True");
    EXPECT_TRUE(menuenabled("general|logtransaction"));
    EXPECT_TRUE(menuenabled("general|synchronize|receiveproduct"));
    EXPECT_TRUE(menuenabled("general|synchronize"));
}

// At start the login window puts the focus on the password when the user's
// name is there: what is typed at once goes into the password box, hidden.
TEST_F(UsersWalk, TheLoginWindowTakesThePasswordFirstWhenTheNameIsThere)
{
    start();
    logout();
    if (HasFatalFailure())
        return;
    auto *name = loginfield<QLineEdit>("wuser");
    auto *password = loginfield<QLineEdit>("wpassword");
    auto *server = loginfield<QLineEdit>("wserver");
    ASSERT_TRUE(name && password && server);
    EXPECT_EQ(name->text(), user);
    const QString serverbefore = server->text();
    activate(loginwindow());
    ASSERT_EQ(QApplication::focusWidget(), password)
        << (QApplication::focusWidget() ? s(QApplication::focusWidget()->objectName()) : "none");
    QTest::keyClicks(QApplication::focusWidget(), this->password);
    EXPECT_EQ(password->text(), this->password);
    EXPECT_EQ(server->text(), serverbefore);
    QPointer<QWidget> open(loginwindow());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(!open || !open->isVisible()) << s(messages.join(u'\n'));
}

// The first user takes two rights from a clerk it made, then locks the
// clerk out, then deletes it, each in General > Users by keys and mouse;
// each change reaches the clerk's next login through the login window: the
// rights taken away leave their menu entries off, the cleared "active" tick
// and the deletion are refused with the login's message and open nothing.
TEST_F(UsersWalk, RightsTakenAwayALockedUserAndADeletedUserReachTheNextLogin)
{
    const tperson first{user, password, {}};
    start();
    auto *users = openmenu<tfrmusersfo>("general|users");
    ASSERT_NE(users, nullptr) << s(messages.join(u'\n'));
    clerk.texts = {{Q("001010"), Q("True")}, {Q("001004"), Q("True")}};
    makeuser(users, clerk);
    if (HasFatalFailure())
        return;
    logout();
    ASSERT_TRUE(login(clerk)) << s(messages.join(u'\n'));
    EXPECT_TRUE(menuenabled("general|logtransaction"));
    EXPECT_TRUE(menuenabled("general|changedate"));
    logout();

    // The clerk's row picked, F2, the two rights turned off by double
    // clicks, F3.
    auto editclerk = [&](const std::function<void(tfrmusersfo *)> &change) {
        ASSERT_TRUE(login(first)) << s(messages.join(u'\n'));
        auto *w = openmenu<tfrmusersfo>("general|users");
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        ASSERT_TRUE(clickrow(w->wgrid, clerk.id));
        ASSERT_EQ(w->detailquery()->fieldByName(Q("id"))->asString(), clerk.id);
        change(w);
    };
    auto saveclerk = [&](tfrmusersfo *w) {
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F3);
        EXPECT_FALSE(w->detailquery()->editing()) << s(messages.join(u'\n'));
    };
    editclerk([&](tfrmusersfo *w) {
        barkey(w, Qt::Key_F2);
        ASSERT_TRUE(w->detailquery()->editing()) << s(messages.join(u'\n'));
        for (const char *r : {"001010", "001004"}) {
            const QPoint at = valuecell(w, Q(r));
            QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(w->grid->viewport(), Qt::LeftButton, {}, at);
            QApplication::processEvents();
            EXPECT_EQ(s(w->rightvalues().value(Q(r))), "False") << r;
        }
        saveclerk(w);
    });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(right(clerk, "001010"), "False");
    EXPECT_EQ(right(clerk, "001004"), "False");
    logout();
    ASSERT_TRUE(login(clerk)) << s(messages.join(u'\n'));
    EXPECT_FALSE(menuenabled("general|logtransaction"));
    EXPECT_FALSE(menuenabled("general|changedate"));
    EXPECT_TRUE(menuenabled("general|changepassword")); // always there
    logout();

    // Locked: the "active" tick cleared by a click on its cell and Space.
    editclerk([&](tfrmusersfo *w) {
        barkey(w, Qt::Key_F2);
        ASSERT_TRUE(w->detailquery()->editing()) << s(messages.join(u'\n'));
        int column = -1;
        for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
            if (w->wgrid->column(c).field == QLatin1String("isactive"))
                column = c;
        ASSERT_GE(column, 0);
        ASSERT_TRUE(clickcell(w->wgrid, w->detailquery()->currentDisplayRow(), column));
        QTest::keyClick(w->wgrid, Qt::Key_Space);
        QApplication::processEvents();
        saveclerk(w);
    });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(value("select isactive from users where id='" + s(clerk.id) + "'"), "0");
    logout();
    EXPECT_FALSE(login(clerk));
    EXPECT_EQ(messages, QStringList{getstr(Q("str_dbaccessdenied"))});
    ASSERT_TRUE(loginwindow() && loginwindow()->isVisible());

    // Deleted: F5, the question answered Yes.
    editclerk([&](tfrmusersfo *w) {
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F5);
        EXPECT_EQ(value("select count(*) from users where id='" + s(clerk.id) + "'"), "0") << s(messages.join(u'\n'));
    });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(value("select count(*) from usersconfig where userid='" + s(clerk.id) + "'"), "0");
    EXPECT_EQ(value("select count(*) from mysql.user where user='" + s(clerk.id) + "'"), "0");
    logout();
    EXPECT_FALSE(login(clerk));
    EXPECT_EQ(messages, QStringList{getstr(Q("str_dbaccessdenied"))});
    ASSERT_TRUE(loginwindow() && loginwindow()->isVisible());
    EXPECT_TRUE(login(first)) << s(messages.join(u'\n'));
}

// A company whose stored version is older than any the upgrade knows is
// opened through the login window with its old schema: the message names
// the version, and nothing of the schema or the version row is changed.
TEST_F(UsersWalk, ADatabaseOlderThanTheUpgradeKnowsOpensWithItsMessageAndUnchanged)
{
    exec("update version set version='4.0.5'");
    const std::string schema =
        value("select md5(group_concat(table_name,'.',column_name,' ',column_type order by table_name, "
              "ordinal_position)) from information_schema.columns where table_schema=database()");
    start();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(messages.contains(getstr(Q("str_dbbeforefinal")).replace(Q("%s"), Q("4.0.5"))))
        << s(messages.join(u'\n'));
    EXPECT_EQ(value("select version from version"), "4.0.5");
    EXPECT_EQ(value("select md5(group_concat(table_name,'.',column_name,' ',column_type order by table_name, "
                    "ordinal_position)) from information_schema.columns where table_schema=database()"),
              schema);
    EXPECT_TRUE(menuenabled("general|users"));
}

// General > Transaction Log: the rows of the days typed, in time order,
// each kind by its name (a logout as a logout, not as the question that asks
// for one; a consignment sale as the sales text with the consignment text in
// parentheses); the users picked in the dialog that Return in the empty user
// box opens, and the kind chosen in its list by keys, narrow the list; a
// range that ends before it starts lists nothing, and so do ids of nobody.
TEST_F(UsersWalk, TheLogViewerListsTheDaysTheUsersAndTheKindPickedInIt)
{
    const QDate today = QDate::currentDate();
    auto at = [](const QDate &d, const char *time) {
        return "'" + d.toString(Q("yyyy-MM-dd")).toStdString() + " " + time + "'";
    };
    const std::string u = s(user);
    exec("insert into logtransactions (transtimestamp,userid,fromtransaction,summary) values (" +
         at(today.addDays(-1), "09:00:00") + ",'" + u + "',23,'EDIT TRANSACTION => ID:CS-1'),(" +
         at(today.addDays(-1), "23:59:59") + ",'other1',10,'DELETE TRANSACTION => ID:SI-9'),(" +
         at(today.addDays(-3), "12:00:00") + ",'" + u + "',10,'EDIT TRANSACTION => ID:OLD')");
    start();
    logout(); // today's logout row of the first user
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(login({user, password, {}})) << s(messages.join(u'\n'));
    auto *log = openmenu<tfrmlogtransactionfo>("general|logtransaction");
    ASSERT_NE(log, nullptr) << s(messages.join(u'\n'));
    // user | kind | summary, one row after another
    auto listed = [log] {
        QStringList rows;
        QAbstractItemModel *m = log->wgrid->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 1; c < m->columnCount(); ++c)
                cells << log->wgrid->cellText(m->index(r, c)); // as painted
            rows << cells.join(u'|');
        }
        return s(rows.join(u'\n'));
    };
    auto run = [&](const QDate &from, const QDate &to) {
        typedate(log, log->wdate1, from);
        typedate(log, log->wdate2, to);
        activate(log);
        QTest::mouseClick(log->btnprocess, Qt::LeftButton);
        QApplication::processEvents();
        return listed();
    };
    const std::string consign = s(getstr(Q("str_sales")) + Q(" (") + getstr(Q("str_consignation")) + Q(")"));
    const std::string sales = s(getstr(Q("str_sales")));
    const std::string logoutname = s(getstr(Q("str_logoutkind")));
    EXPECT_NE(logoutname, s(getstr(Q("str_logout"))));
    EXPECT_FALSE(logoutname.empty());
    EXPECT_EQ(run(today.addDays(-1), today),
              u + "|" + consign + "|EDIT TRANSACTION => ID:CS-1\n" + "other1|" + sales +
                  "|DELETE TRANSACTION => ID:SI-9\n" + u + "|" + logoutname + "|LOGOUT");
    EXPECT_EQ(run(today, today.addDays(-1)), "");

    // Return in the empty user box: the dialog, the first user's row ticked
    // by Space, OK.
    bool picked = false;
    QObject step; // the look ends with this step
    QTimer::singleShot(0, &step, [&] {
        auto *d = qobject_cast<tfrmselectcommonfo *>(QApplication::activeModalWidget());
        if (!d)
            return;
        QApplication::processEvents();
        if (clickrow(d->wgrid, user)) {
            QTest::keyClick(d->wgrid, Qt::Key_Space);
            picked = true;
        }
        QTest::mouseClick(d->btnok, Qt::LeftButton);
    });
    activate(log);
    log->wusercreate->setFocus();
    QTest::keyClick(log->wusercreate, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(picked);
    EXPECT_EQ(log->wusercreate->text(), user);
    EXPECT_EQ(run(today.addDays(-1), today),
              u + "|" + consign + "|EDIT TRANSACTION => ID:CS-1\n" + u + "|" + logoutname + "|LOGOUT");

    // the consignment sale's kind: Down in the list until it shows
    {
        QComboBox *kinds = log->wfromtransaction;
        activate(log);
        kinds->setFocus();
        for (int n = 0; n < kinds->count() && s(kinds->currentText()) != consign; ++n)
            QTest::keyClick(kinds, Qt::Key_Down);
        ASSERT_EQ(s(kinds->currentText()), consign);
    }
    EXPECT_EQ(run(today.addDays(-3), today), u + "|" + consign + "|EDIT TRANSACTION => ID:CS-1");

    // ids of nobody, a minus sign among them: nothing, and no message
    log->wfromtransaction->setCurrentIndex(0);
    type(log->wusercreate, Q("x;-1;") + Q(std::string(40, 'z').c_str()));
    messages.clear();
    EXPECT_EQ(run(today.addDays(-3), today), "");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

// A company that keeps its change log: after a login through the login
// window, an invoice saved by keys leaves its data-changing statements in
// the log, as the server ran them and from this machine's address, and none
// of the transaction statements; a password changed in its dialog leaves no
// trace of itself there. With the log switched off in the company the next
// login copies nothing.
TEST_F(UsersWalk, TheChangeLogFollowsTheCompanyAtEachLogin)
{
    exec("update company set general_log=1");
    start();
    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const std::string id = saveinvoice(w, "P0001", "2");
    ASSERT_FALSE(id.empty());
    EXPECT_NE(value("select count(*) from general_log where argument like 'insert into `sales` (%' and argument like '%" +
                    id + "%'"),
              "0");
    EXPECT_NE(value("select count(*) from general_log where argument like '%inventory%' and argument like '%" + id +
                    "%'"),
              "0");
    EXPECT_EQ(value("select count(*) from general_log where argument like 'START%' or argument like 'COMMIT%' or "
                    "argument like 'SAVEPOINT%' or argument like 'lock%'"),
              "0");
    EXPECT_EQ(value("select count(distinct user_host) from general_log"), "1");
    EXPECT_EQ(value("select min(user_host) from general_log"), "127.0.0.1");
    // the password's dialog: old, new twice, OK
    const std::string before = value("select count(*) from general_log");
    const QString changed = Q("walk pass 2");
    onmodal([&](QWidget &modal) {
        auto *old = modal.findChild<QLineEdit *>(Q("woldpassword"));
        auto *new1 = modal.findChild<QLineEdit *>(Q("wnew1"));
        auto *new2 = modal.findChild<QLineEdit *>(Q("wnew2"));
        auto *ok = modal.findChild<QPushButton *>(Q("btnok"));
        if (!old || !new1 || !new2 || !ok)
            return false;
        activate(&modal);
        type(old, password);
        QTest::keyClick(old, Qt::Key_Tab);
        type(new1, changed);
        type(new2, changed);
        QTest::mouseClick(ok, Qt::LeftButton);
        return true;
    });
    QAction *entry = main->mainmenu()->find(QStringLiteral("general|changepassword"));
    ASSERT_TRUE(entry && entry->isEnabled());
    entry->trigger();
    QApplication::processEvents();
    const std::string stored = value("select userpassword from users where id='" + s(user) + "'");
    EXPECT_EQ(value("select count(*) from general_log"), before) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from general_log where argument like '%" + stored + "%'"), "0");

    exec("update company set general_log=0");
    ASSERT_TRUE(relogin(user, changed)) << s(messages.join(u'\n'));
    const std::string logged = value("select count(*) from general_log");
    auto *again = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(again, nullptr);
    ASSERT_FALSE(saveinvoice(again, "P0001", "1").empty());
    EXPECT_EQ(value("select count(*) from general_log"), logged);
}

// The working date's dialog refuses what is no date: letters, a minus
// sign and a day past the month's last each leave the company's date as it
// was, with a message for what was typed, and the dialog open; Cancel
// answered No keeps it open; an emptied box shows its date again, which is
// what the save question then stores.
TEST_F(UsersWalk, TheWorkingDateDialogRefusesWhatIsNoDate)
{
    exec("update company set currentdate='2026-05-04'");
    start();
    struct tcase {
        const char *name, *typed;
    };
    const tcase cases[] = {{"letters", "ab"}, {"minus", "-10526"}, {"too large", "320526"}, {"cancel", nullptr},
                           {"empty", ""}};
    std::vector<std::string> seen;
    onmodal([&](QWidget &modal) {
        auto *date = modal.findChild<kit::DateEdit *>(QStringLiteral("wdate"));
        auto *cancel = modal.findChild<QPushButton *>(QStringLiteral("btncancel"));
        if (!date || !cancel)
            return false;
        activate(&modal);
        // the dialog closed goes at once: looked at only while it stands
        QPointer<QWidget> box(&modal);
        for (const tcase &c : cases) {
            messages.clear();
            if (c.typed) {
                QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() / 4, date->height() / 2));
                QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(date, Qt::Key_Backspace);
                QTest::keyClicks(date, QString::fromLatin1(c.typed));
                answer = QMessageBox::Ok; // the save question, where one comes
                key(&modal, Qt::Key_Return);
            } else {
                answer = QMessageBox::No;
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
            QApplication::processEvents();
            const bool open = box && box->isVisible();
            seen.push_back(std::string(c.name) + ":" + (open ? "open" : "closed") + ":" +
                           std::to_string(messages.size()) + ":" +
                           (open ? s(date->date().toString(Q("yyyy-MM-dd"))) : std::string("-")) + ":" +
                           value("select date_format(currentdate,'%Y-%m-%d') from company"));
            if (!open)
                break;
        }
        return true;
    });
    QAction *entry = main->mainmenu()->find(QStringLiteral("general|changedate"));
    ASSERT_TRUE(entry && entry->isEnabled());
    entry->trigger();
    QApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"letters:open:1:2026-05-04:2026-05-04",
                                              "minus:open:1:2026-05-04:2026-05-04",
                                              "too large:open:1:2026-05-04:2026-05-04",
                                              "cancel:open:1:2026-05-04:2026-05-04",
                                              "empty:closed:1:-:2026-05-04"}));
    EXPECT_EQ(value("select date_format(currentdate,'%Y-%m-%d') from company"), "2026-05-04");
}

// Names the users window does not take, typed into a new row's name cell
// and saved with F3 (none, or the server administrator's): each refused
// with the message that says why, the row kept as typed for mending,
// nothing written; a name or display name longer than its column is
// refused where it is typed, and so is a yes/no right typed as neither.
TEST_F(UsersWalk, TheUsersWindowRefusesNamesItCannotTakeWithTheirMessage)
{
    start();
    auto *w = openmenu<tfrmusersfo>("general|users");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *q = w->detailquery();
    const std::string users = value("select count(*) from users");
    const std::string rights = value("select count(*) from usersconfig");
    struct tcase {
        const char *typed, *key;
    };
    const tcase cases[] = {{"", "str_useridempty"}, {"Root", "str_adminuserwarning"}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.typed);
        barkey(w, Qt::Key_F1);
        ASSERT_EQ(q->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
        ASSERT_TRUE(typecell(w->wgrid, q->currentDisplayRow(), "id", Q(c.typed)));
        activate(w->wpassword);
        QTest::mouseClick(w->wpassword, Qt::LeftButton);
        QTest::keyClicks(w->wpassword, Q("pw 1"));
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F3);
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.last().startsWith(getstr(Q(c.key)))) << s(messages.join(u'\n'));
        EXPECT_EQ(q->state(), kit::DataSetState::Insert);
        EXPECT_EQ(q->fieldByName(Q("id"))->asString(), Q(c.typed));
        EXPECT_EQ(value("select count(*) from users"), users);
        EXPECT_EQ(value("select count(*) from usersconfig"), rights);
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F4);
        ASSERT_NE(q->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
    }
    // a name of 17 characters and a display name of 11 are refused where
    // they are typed, not cut short unseen
    barkey(w, Qt::Key_F1);
    ASSERT_EQ(q->state(), kit::DataSetState::Insert);
    // the password box takes nothing pasted and gives nothing copied
    QApplication::clipboard()->setText(Q("pasted"));
    activate(w->wpassword);
    QTest::mouseClick(w->wpassword, Qt::LeftButton);
    QTest::keyClick(w->wpassword, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(w->wpassword, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(w->wpassword->text(), QString());
    QTest::keyClicks(w->wpassword, Q("secret 1"));
    QTest::keyClick(w->wpassword, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w->wpassword, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(w->wpassword, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), Q("pasted"));
    EXPECT_EQ(w->wpassword->contextMenuPolicy(), Qt::NoContextMenu);
    messages.clear();
    typecell(w->wgrid, q->currentDisplayRow(), "id", Q("abcdefghijklmnopq"));
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_NE(q->fieldByName(Q("id"))->asString(), Q("abcdefghijklmnop"));
    ASSERT_TRUE(typecell(w->wgrid, q->currentDisplayRow(), "id", clerk.id));
    messages.clear();
    typecell(w->wgrid, q->currentDisplayRow(), "name", Q("Eleven char"));
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_NE(q->fieldByName(Q("name"))->asString(), Q("Eleven cha"));
    // a yes/no right typed into its value cell takes True or False in any
    // letter case, written as the rights are read; anything else is refused
    // and the value stays
    const QPoint at = valuecell(w, Q("001010"));
    const QString was = w->rightvalues().value(Q("001010"));
    ASSERT_TRUE(was == Q("True") || was == Q("False")) << s(was);
    std::vector<std::string> shown;
    for (const char *typed : {"yes", "-1", "", "false", "maybe", "TRUE"}) {
        QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, at);
        QTest::keyClick(w->grid, Qt::Key_F2);
        QApplication::processEvents();
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != w->grid && w->grid->isAncestorOf(editor)) << typed;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, Q(typed));
        messages.clear();
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        shown.push_back(std::string(typed) + ":" + std::to_string(messages.size()) + ":" +
                        s(w->rightvalues().value(Q("001010"))));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"yes:1:" + s(was), "-1:1:" + s(was), ":1:" + s(was), "false:0:False",
                                               "maybe:1:False", "TRUE:0:True"}));
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    EXPECT_EQ(value("select count(*) from users"), users);
}

// The login window's boxes by keys: the port takes no letters, no minus
// sign and nothing past the last port; a port or server where no server
// answers is refused with the connection's message, an empty user name with
// the login's, and the window stays; the boxes mended, Return logs in.
TEST_F(UsersWalk, TheLoginWindowRefusesWhatItCannotConnectWithAndStays)
{
    start();
    logout();
    if (HasFatalFailure())
        return;
    auto *port = loginfield<QSpinBox>("wport");
    auto *server = loginfield<QLineEdit>("wserver");
    auto *name = loginfield<QLineEdit>("wuser");
    auto *secret = loginfield<QLineEdit>("wpassword");
    ASSERT_TRUE(port && server && name && secret);
    const int goodport = port->value();
    const QString goodserver = server->text();
    for (const char *typed : {"x", "-1", "999999"}) {
        SCOPED_TRACE(typed);
        type(port, Q(typed));
        QTest::keyClick(port, Qt::Key_Tab);
        EXPECT_GE(port->value(), 0);
        EXPECT_LE(port->value(), 65535);
    }
    auto refused = [&](const char *what) {
        SCOPED_TRACE(what);
        type(secret, password);
        QPointer<QWidget> open(loginwindow());
        messages.clear();
        QTest::keyClick(secret, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(open && open->isVisible()); // the boxes below stay too
        EXPECT_TRUE(frmoptionsfo->currentuserid().isEmpty() || !frmoptionsfo->wmysql.connected())
            << s(frmoptionsfo->currentuserid());
        return s(messages.join(u'\n'));
    };
    type(port, Q("1"));
    EXPECT_NE(refused("a port with no server").find("Server connect failed: "), std::string::npos);
    type(port, QString::number(goodport));
    type(server, Q("no-such-host.invalid"));
    EXPECT_NE(refused("a server that is not there").find("Server connect failed: "), std::string::npos);
    type(server, goodserver);
    type(name, Q(""));
    QTest::keyClick(name, Qt::Key_Backspace);
    ASSERT_TRUE(name->text().isEmpty());
    EXPECT_EQ(refused("no user name"), s(getstr(Q("str_dbaccessdenied"))));
    ASSERT_TRUE(loginwindow() && loginwindow()->isVisible());
    type(name, user);
    type(secret, password);
    QPointer<QWidget> open(loginwindow());
    QTest::keyClick(secret, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(!open || !open->isVisible()) << s(messages.join(u'\n'));
    EXPECT_EQ(frmoptionsfo->currentuserid(), user);
}

// A company on a hosted server, reached through the login window's hosted
// settings: "use a hosted database" ticked by Space shows the application
// user's box in place of the local settings, "show the server's settings"
// shows the server's; the server test ticks its box; the login connects
// with the server's account as typed and checks the application user typed
// into its own box, refusing a wrong password there. A user made in the
// users window then gets no account on the server.
TEST_F(UsersWalk, AHostedLoginUsesTheServersAccountAndChecksTheApplicationUser)
{
    start();
    logout();
    if (HasFatalFailure())
        return;
    QWidget *w = loginwindow();
    auto *hosting = loginfield<QCheckBox>("dbhosting");
    auto *showconf = loginfield<QCheckBox>("showhostingconf");
    auto *local = w->findChild<QWidget *>(Q("tgroupbox1"));
    auto *yours = w->findChild<QWidget *>(Q("youruser"));
    auto *conf = w->findChild<QWidget *>(Q("serverconf"));
    ASSERT_TRUE(hosting && showconf && local && yours && conf);
    EXPECT_TRUE(local->isVisible());
    EXPECT_FALSE(yours->isVisible());
    activate(w);
    hosting->setFocus();
    QTest::keyClick(hosting, Qt::Key_Space);
    showconf->setFocus();
    QTest::keyClick(showconf, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_FALSE(local->isVisible());
    EXPECT_TRUE(yours->isVisible());
    EXPECT_TRUE(conf->isVisible());
    const auto &sp = ztest::serverParams();
    type(loginfield<QLineEdit>("domain"), QString::fromStdString(sp.host));
    type(loginfield<QSpinBox>("serverport"), QString::number(sp.port));
    type(loginfield<QLineEdit>("serverusername"), QString::fromStdString(sp.user));
    type(loginfield<QLineEdit>("serverpassword"), QString::fromStdString(sp.password));
    type(loginfield<QLineEdit>("serverdatabase"), db);
    auto *test = loginfield<QPushButton>("btntest");
    auto *result = loginfield<QCheckBox>("connresult");
    ASSERT_TRUE(test && result);
    messages.clear();
    QTest::mouseClick(test, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(result->isChecked()) << s(messages.join(u'\n'));
    auto *appuser = loginfield<QLineEdit>("wlocaluser");
    auto *apppassword = loginfield<QLineEdit>("wlocalpassword");
    ASSERT_TRUE(appuser && apppassword);
    type(appuser, user);
    type(apppassword, password + Q("x"));
    messages.clear();
    QTest::keyClick(apppassword, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(loginwindow() && loginwindow()->isVisible());
    EXPECT_EQ(messages, QStringList{getstr(Q("str_dbaccessdenied"))});
    type(apppassword, password);
    QPointer<QWidget> open(loginwindow());
    messages.clear();
    QTest::keyClick(apppassword, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(!open || !open->isVisible()) << s(messages.join(u'\n'));
    EXPECT_EQ(frmoptionsfo->currentuserid(), user);
    EXPECT_EQ(s(frmoptionsfo->wmysql.UserName), sp.user);
    EXPECT_TRUE(hostedconnection);

    auto *users = openmenu<tfrmusersfo>("general|users");
    ASSERT_NE(users, nullptr) << s(messages.join(u'\n'));
    makeuser(users, clerk);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(value("select count(*) from usersconfig where userid='" + s(clerk.id) + "'"),
              value("select count(*) from userconfigrules"));
    EXPECT_EQ(value("select count(*) from mysql.user where user='" + s(clerk.id) + "'"), "0");
}

// The rights of one user copied onto another in the users window: the
// cashier edited with F2, the clerk chosen in the copy list by keys, Copy
// clicked, F3; the cashier's next login has the clerk's rights. With
// "hide inactive users" ticked, a locked user leaves the list and the copy
// list.
TEST_F(UsersWalk, RightsCopiedFromAnotherUserReachTheNextLoginAndHiddenUsersLeaveTheLists)
{
    start();
    auto *w = openmenu<tfrmusersfo>("general|users");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    clerk.texts = {{Q("001010"), Q("False")}, {Q("001004"), Q("False")}};
    cashier.texts = {{Q("001010"), Q("True")}, {Q("001004"), Q("True")}};
    makeuser(w, clerk);
    makeuser(w, cashier);
    if (HasFatalFailure())
        return;
    kit::SqlQuery *q = w->detailquery();
    ASSERT_TRUE(clickrow(w->wgrid, cashier.id));
    ASSERT_EQ(q->fieldByName(Q("id"))->asString(), cashier.id);
    EXPECT_FALSE(w->btncopy->isEnabled()); // only while a user is edited
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(q->editing());
    ASSERT_TRUE(w->btncopy->isEnabled());
    activate(w);
    w->wuserlist->setFocus();
    QTest::keyClick(w->wuserlist, Qt::Key_Home);
    for (int n = 0; n < w->wuserlist->count() && w->wuserlist->currentText() != clerk.id; ++n)
        QTest::keyClick(w->wuserlist, Qt::Key_Down);
    ASSERT_EQ(w->wuserlist->currentText(), clerk.id);
    QTest::mouseClick(w->btncopy, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(w->rightvalues().value(Q("001010")), Q("False"));
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(q->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(right(cashier, "001010"), "False");
    EXPECT_EQ(right(cashier, "001004"), "False");
    EXPECT_EQ(value("select count(*) from usersconfig where userid='" + s(cashier.id) + "'"),
              value("select count(*) from userconfigrules"));

    // the clerk locked by its "active" cell and Space, F3; then the hide box
    ASSERT_TRUE(clickrow(w->wgrid, clerk.id));
    barkey(w, Qt::Key_F2);
    int column = -1;
    for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
        if (w->wgrid->column(c).field == QLatin1String("isactive"))
            column = c;
    ASSERT_TRUE(clickcell(w->wgrid, q->currentDisplayRow(), column));
    QTest::keyClick(w->wgrid, Qt::Key_Space);
    barkey(w, Qt::Key_F3);
    ASSERT_EQ(value("select isactive from users where id='" + s(clerk.id) + "'"), "0");
    auto listed = [&](const QString &id) { return w->wuserlist->findText(id) >= 0 || clickrow(w->wgrid, id); };
    EXPECT_TRUE(listed(clerk.id));
    activate(w);
    w->whide->setFocus();
    QTest::keyClick(w->whide, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_TRUE(w->whide->isChecked());
    EXPECT_FALSE(listed(clerk.id));
    EXPECT_TRUE(w->wuserlist->findText(cashier.id) >= 0);

    logout();
    ASSERT_TRUE(login(cashier)) << s(messages.join(u'\n'));
    EXPECT_FALSE(menuenabled("general|logtransaction"));
    EXPECT_FALSE(menuenabled("general|changedate"));
}

// A user's start-up entry picked in the menu's tree: a double click on the
// value of right 001002 in the users window brings up the tree of the menu
// (captions without their "&"), the sales invoice's entry clicked under
// the sales menu gives its path, OK puts it into the right and the save
// stores it; the next login as that user opens the sales window by itself.
// Picked again and left by its Close button, the right stays as it was.
TEST_F(UsersWalk, TheStartUpEntryPickedInTheMenuTreeOpensItsWindowAtTheNextLogin)
{
    start();
    auto *w = openmenu<tfrmusersfo>("general|users");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *q = w->detailquery();
    ASSERT_TRUE(clickrow(w->wgrid, user));
    QAction *sales = main->mainmenu()->find(Q("sales"));
    QAction *invoice = main->mainmenu()->find(Q("sales|sales"));
    ASSERT_TRUE(sales && invoice);
    QString top, shownpath;
    bool withamp = false;
    auto pickentry = [&](bool take) {
        bool came = false;
        QObject looking;
        onmodal(
            [&](QWidget &modal) {
                auto *d = qobject_cast<tfrmselectformdeffo *>(&modal);
                if (!d)
                    return false;
                came = d->isVisible();
                activate(d);
                top.clear();
                for (int i = 0; i < d->wgrid->topLevelItemCount(); ++i) {
                    top += d->wgrid->topLevelItem(i)->text(0) + u';';
                    withamp = withamp || d->wgrid->topLevelItem(i)->text(0).contains(u'&');
                }
                QString caption = invoice->text();
                caption.remove(u'&');
                QString salescaption = sales->text();
                salescaption.remove(u'&');
                QTreeWidgetItem *at = nullptr;
                for (QTreeWidgetItem *it : d->wgrid->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive))
                    if (it->parent() && it->parent()->text(0) == salescaption)
                        at = it;
                if (at) {
                    at->parent()->setExpanded(true);
                    d->wgrid->scrollToItem(at);
                    QApplication::processEvents();
                    QTest::mouseClick(d->wgrid->viewport(), Qt::LeftButton, {}, d->wgrid->visualItemRect(at).center());
                    QApplication::processEvents();
                }
                shownpath = d->wselected->text();
                QPushButton *b = take ? d->btnok : d->findChild<QPushButton *>(Q("btncancel"));
                if (!b)
                    b = d->btnok;
                activate(b);
                QTest::mouseClick(b, Qt::LeftButton);
                return true;
            },
            100, &looking);
        barkey(w, Qt::Key_F2);
        ASSERT_TRUE(q->editing()) << s(messages.join(u'\n'));
        const QPoint at = valuecell(w, Q("001002"));
        QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w->grid->viewport(), Qt::LeftButton, {}, at);
        settle();
        EXPECT_TRUE(came) << "no menu tree";
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F3);
        EXPECT_FALSE(q->editing()) << s(messages.join(u'\n'));
    };
    pickentry(true);
    QString salestop = sales->text();
    salestop.remove(u'&');
    EXPECT_TRUE(top.contains(salestop + u';')) << s(top);
    EXPECT_FALSE(withamp) << s(top);
    EXPECT_EQ(s(shownpath), "sales|sales");
    EXPECT_EQ(s(w->rightvalues().value(Q("001002"))), "sales|sales");
    EXPECT_EQ(right({user, {}, {}}, "001002"), "sales|sales");
    // picked again, left by Close: as it was
    pickentry(false);
    EXPECT_EQ(right({user, {}, {}}, "001002"), "sales|sales");

    ASSERT_EQ(main->findChildren<tfrmsalestransfo *>().size(), 0);
    ASSERT_TRUE(relogin(user, password)) << s(messages.join(u'\n'));
    settle();
    bool opened = false;
    for (tfrmsalestransfo *f : main->findChildren<tfrmsalestransfo *>())
        opened = opened || f->isVisible();
    EXPECT_TRUE(opened) << "the start-up entry opened no sales window";
}

} // namespace

// A password the stored form cannot hold (more than 20 characters) is
// refused where it is typed, in the users window (the row kept as typed)
// and in the user's own Change Password dialog (nothing changed); the
// password changed there is the one the next login takes, the old one no
// longer.
TEST_F(UsersWalk, TheOwnPasswordChangedInItsDialogIsTheNextLoginsAndOneTooLongIsRefusedWhereItIsTyped)
{
    const QString toolong = QStringLiteral("abcdefghij0123456789X"); // 21
    start();
    auto *users = openmenu<tfrmusersfo>("general|users");
    ASSERT_NE(users, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *q = users->detailquery();
    barkey(users, Qt::Key_F1);
    ASSERT_EQ(q->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
    ASSERT_TRUE(typecell(users->wgrid, q->currentDisplayRow(), "id", clerk.id));
    activate(users->wpassword);
    QTest::mouseClick(users->wpassword, Qt::LeftButton);
    QTest::keyClicks(users->wpassword, toolong);
    EXPECT_EQ(users->wpassword->text(), toolong); // every key typed is kept
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(users, Qt::Key_F3);
    ASSERT_EQ(messages.size(), 2) << s(messages.join(u'\n')); // the save question, then the refusal
    EXPECT_EQ(messages.last(), getstr(Q("str_passwordtoolong")) + Q("21.")) << s(messages.last());
    EXPECT_EQ(q->state(), kit::DataSetState::Insert);
    EXPECT_EQ(q->fieldByName(Q("id"))->asString(), clerk.id);
    EXPECT_EQ(value("select count(*) from users where id='" + s(clerk.id) + "'"), "0");
    // mended in place and saved
    type(users->wpassword, clerk.password);
    messages.clear();
    barkey(users, Qt::Key_F3);
    ASSERT_NE(q->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
    ASSERT_EQ(value("select count(*) from users where id='" + s(clerk.id) + "'"), "1") << s(messages.join(u'\n'));
    logout();
    ASSERT_TRUE(login(clerk)) << s(messages.join(u'\n'));
    const std::string stored = value("select userpassword from users where id='" + s(clerk.id) + "'");

    // The dialog, typed into as the user types: a wrong old password keeps
    // the new ones closed; the right one opens them; one too long and two
    // that differ are refused with the dialog kept; then the change.
    const QString changed = QStringLiteral("clerk new");
    std::vector<std::string> steps;
    bool closed = false;
    onmodal([&](QWidget &modal) {
        auto *old = modal.findChild<QLineEdit *>(Q("woldpassword"));
        auto *new1 = modal.findChild<QLineEdit *>(Q("wnew1"));
        auto *new2 = modal.findChild<QLineEdit *>(Q("wnew2"));
        auto *ok = modal.findChild<QPushButton *>(Q("btnok"));
        if (!old || !new1 || !new2 || !ok)
            return false;
        activate(&modal);
        auto typeold = [&](const QString &t) {
            type(old, t);
            QTest::keyClick(old, Qt::Key_Tab);
            QApplication::processEvents();
        };
        auto typenew = [&](const QString &a, const QString &b) {
            type(new1, a);
            type(new2, b);
            messages.clear();
            QTest::mouseClick(ok, Qt::LeftButton);
            QApplication::processEvents();
            steps.push_back(s(messages.join(u'|')));
        };
        typeold(clerk.password + Q("x"));
        steps.push_back(new1->isReadOnly() && new2->isReadOnly() ? "closed" : "open");
        typeold(clerk.password.toUpper()); // letter case counts
        steps.push_back(new1->isReadOnly() && new2->isReadOnly() ? "closed" : "open");
        typeold(clerk.password);
        steps.push_back(new1->isReadOnly() || new2->isReadOnly() ? "closed" : "open");
        typenew(toolong, toolong);
        steps.push_back(modal.isVisible() ? "kept" : "gone");
        typenew(changed, changed + Q("2"));
        steps.push_back(modal.isVisible() ? "kept" : "gone");
        typenew(changed, changed);
        QPointer<QWidget> m(&modal);
        QApplication::processEvents();
        closed = !m || !m->isVisible();
        return true;
    });
    QAction *entry = main->mainmenu()->find(QStringLiteral("general|changepassword"));
    ASSERT_TRUE(entry && entry->isEnabled());
    entry->trigger();
    QApplication::processEvents();
    const std::vector<std::string> want{"closed",
                                        "closed",
                                        "open",
                                        s(getstr(Q("str_passwordtoolong")) + Q("21.")),
                                        "kept",
                                        s(getstr(Q("str_passwordnotmatch"))),
                                        "kept",
                                        ""};
    EXPECT_EQ(steps, want);
    EXPECT_TRUE(closed);
    EXPECT_NE(value("select userpassword from users where id='" + s(clerk.id) + "'"), stored);
    logout();
    EXPECT_FALSE(login(clerk)) << "the old password still logs in";
    tperson now = clerk;
    now.password = changed;
    EXPECT_TRUE(login(now)) << s(messages.join(u'\n'));
}
