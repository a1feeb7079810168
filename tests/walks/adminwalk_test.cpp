// The database administration a shop's administrator does through the
// program, by keys and mouse from the main menu: a backup written and
// restored into a new database in General > Maintenance, the year cut off
// into a new database on its tab, a new company made by the wizard that the
// login window's "Create database" button opens, and a request approved in
// General > Approval, and the window of the user's start-up right opened by
// the login. Names the server cannot take, and passwords the stored
// form cannot hold, are refused with their message before the server
// administrator's password is asked for and before anything is made.
#include "admin/frmapprovement.h"
#include "admin/frmexportdb.h"
#include "admin/frmupdate.h"
#include "admin/frmimportdb.h"
#include "admin/frmlanguage.h"
#include "admin/frmmaintenance.h"
#include "admin/frmreceiveproduct.h"
#include "app/langtexts.h"
#include "dataentry/qvdbexim.h"
#include "kit/db/dataset.h"
#include "kit/db/sqlite.h"
#include "kit/widgets/dbgrid.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>

#include <sstream>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class AdminWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        ztest::RawConnection raw;
        for (const std::string &d : made) {
            raw.exec("drop database if exists `" + d + "`");
            raw.exec("drop user if exists 'zomrel_routines_" + d + "'@'localhost'");
        }
        for (const std::string &u : accounts)
            for (const char *h : {"localhost", "127.0.0.1", "%"})
                raw.exec("drop user if exists '" + u + "'@'" + h + "'");
    }
    // The server administrator's question, when it shows while `act` runs:
    // its text kept, the administrator's name and password typed into it
    // and Return. The question's text; empty when none showed.
    std::string withadministrator(const std::function<void()> &act)
    {
        QString asked;
        QObject looking;
        onmodal(
            [&asked](QWidget &d) {
                auto *user = d.findChild<QLineEdit *>(Q("wserveruser"));
                auto *pw = d.findChild<QLineEdit *>(Q("wserverpassword"));
                if (!user || !pw)
                    return false;
                asked = d.findChild<QLabel *>()->text();
                activate(&d);
                user->setFocus();
                QTest::keyClick(user, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(user, QString::fromStdString(ztest::serverParams().user));
                pw->setFocus();
                QTest::keyClicks(pw, QString::fromStdString(ztest::serverParams().password));
                QTest::keyClick(pw, Qt::Key_Return);
                return true;
            },
            100, &looking);
        act();
        return s(asked);
    }
    // What a box holds replaced by `text` (nothing: emptied).
    static void typeover(QWidget *box, const QString &text)
    {
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QApplication::processEvents();
    }
    static void click(QAbstractButton *b)
    {
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    bool schemaexists(const std::string &name)
    {
        return ztest::RawConnection().value("select count(*) from information_schema.schemata where schema_name='" +
                                            name + "'") == "1";
    }
    std::vector<std::string> made, accounts;
};

// Bad names typed into the restore's database box are refused with the
// message that names them, the server administrator not asked; a file that
// is not there likewise; a good name asks for the administrator, restores
// the backup the backup tab wrote, and logs both in the company database.
TEST_F(AdminWalk, ARestoreRefusesABadNameBeforeTheServerPasswordAndRestoresTheBackupWithIt)
{
    start();
    auto *w = openmenu<tfrmmaintenancefo>("general|maintenance");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const QString file = appdir.filePath(Q("company.sql"));
    clicktab(w->ttabwidget1, 0);
    type(w->wfilebackup, file);
    messages.clear();
    click(w->btnbackup);
    ASSERT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_backupsuccess"))));
    EXPECT_EQ(value("select summary from logtransactions where summary like 'BACKUP%'"),
              "BACKUP => FILENAME:" + s(file));

    clicktab(w->ttabwidget1, 1);
    type(w->wfilerestore, file);
    typeover(w->wdatabase, {});
    messages.clear();
    EXPECT_EQ(withadministrator([&] { click(w->btnrestore); }), "");
    EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_restoredbmsg"))));
    const QString invalid = getstr(Q("str_dbnameinvalid"));
    for (const char *bad : {"year-2026", "MySQL", "a b", "it's", "Information_Schema"}) {
        SCOPED_TRACE(bad);
        type(w->wdatabase, Q(bad));
        messages.clear();
        EXPECT_EQ(withadministrator([&] { click(w->btnrestore); }), "") << "asked for the administrator";
        EXPECT_EQ(s(messages.join(u'\n')), s(invalid + Q(bad)));
        EXPECT_TRUE(w->wdatabase->hasFocus());
    }
    // a name longer than the server takes: the box keeps 64 characters
    type(w->wdatabase, QString(70, u'a'));
    EXPECT_EQ(w->wdatabase->text().size(), 64);

    const std::string target = "ztwr" + std::to_string(::getpid());
    made.push_back(target);
    type(w->wdatabase, QString::fromStdString(target));
    type(w->wfilerestore, appdir.filePath(Q("nosuch.sql")));
    messages.clear();
    EXPECT_EQ(withadministrator([&] { click(w->btnrestore); }), "") << "asked for the administrator";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(Q("nosuch.sql"))) << s(messages.first());
    EXPECT_FALSE(schemaexists(target));

    type(w->wfilerestore, file);
    messages.clear();
    EXPECT_EQ(withadministrator([&] { click(w->btnrestore); }), s(getstr(Q("str_serveradminneeded"))));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(messages.last()), s(getstr(Q("str_restoredbsuccess")))) << s(messages.join(u'\n'));
    ASSERT_TRUE(schemaexists(target));
    ztest::RawConnection restored(target);
    for (const char *sum : {"select concat(count(*),':',sum(debit),':',sum(credit)) from journaltrans",
                            "select concat(count(*),':',sum(invin),':',sum(invout)) from inventory",
                            "select count(*) from product", "select count(*) from usersconfig"})
        EXPECT_EQ(restored.value(sum), value(sum)) << sum;
    EXPECT_EQ(value("select summary from logtransactions where summary like 'RESTORE%'"),
              "RESTORE => FILENAME:" + s(file) + "TO DATABASE:" + target);
}

// The cut-off's name is checked before the question of what it leaves
// behind and before the server administrator is asked; with a good name
// the new database opens with each account's balance on its side, each
// lot's remainder as stock in, worked out here from the old database's
// rows by the rules, and the old database holds the cut-off's log row.
TEST_F(AdminWalk, TheCutOffRefusesABadNameFirstAndCarriesTheBalancesIntoTheNewDatabase)
{
    start();
    auto *w = openmenu<tfrmmaintenancefo>("general|maintenance");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    clicktab(w->ttabwidget1, 5);
    messages.clear();
    click(w->btncutoff);
    EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_dbempty"))));
    for (const char *bad : {"year-2027", "sys", "new year", "x`y"}) {
        SCOPED_TRACE(bad);
        type(w->wnewdb, Q(bad));
        messages.clear();
        EXPECT_EQ(withadministrator([&] { click(w->btncutoff); }), "") << "asked for the administrator";
        EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_dbnameinvalid")) + Q(bad))) << "a question came first";
        EXPECT_TRUE(w->wnewdb->hasFocus());
    }

    const std::string next = "ztwc" + std::to_string(::getpid());
    made.push_back(next);
    type(w->wnewdb, QString::fromStdString(next));
    messages.clear();
    answer = QMessageBox::Yes; // what is left behind: go on
    EXPECT_EQ(withadministrator([&] { click(w->btncutoff); }), s(getstr(Q("str_serveradminneeded"))));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(messages.last()), "Cut off database success!, please login to " + next + "...")
        << s(messages.join(u'\n'));
    ASSERT_TRUE(schemaexists(next));
    ztest::RawConnection cut(next);
    // The opening journal: per division and account, categories 0 and 3 as
    // debit minus credit, 1, 2 and 4 as credit minus debit, the balance on
    // its side; nothing within a millionth of zero, nothing for another
    // category.
    const std::string balances =
        "select group_concat(concat(division,'/',accountid,'/',d,'/',c) order by division,accountid separator ' ') "
        "from (select a.division,a.accountid,"
        // (either way the balance lies on the side where it is larger)
        "round(greatest(sum(a.debit)-sum(a.credit),0),4) as d,round(greatest(sum(a.credit)-sum(a.debit),0),4) as c "
        "from journaltrans a left join account b on b.id=a.accountid "
        // (the lines approved: one waiting for approval is no part of a balance yet)
        "where a.approved=1 and coalesce(b.accountcategory,0) between 0 and 4 "
        "group by a.division,a.accountid,b.accountcategory "
        "having abs(sum(a.debit)-sum(a.credit))>0.000001) t";
    const std::string old = value(balances);
    ASSERT_FALSE(old.empty());
    EXPECT_EQ(cut.value("select group_concat(concat(division,'/',accountid,'/',round(debit,4),'/',round(credit,4)) "
                        "order by division,accountid separator ' ') from journaltrans"),
              old);
    EXPECT_EQ(cut.value("select group_concat(distinct concat(jtid,'=',memo) order by jtid) from journaltrans"),
              value("select group_concat(distinct concat('JOURNAL-',division,'=CO-',division) order by division) "
                    "from journaltrans"));
    // Each lot's remainder, kept apart by its unit value.
    const std::string lots = "select group_concat(concat(productid,'@',round(invvalue,4),'=',round(q,4)) order by "
                             "productid,invvalue separator ' ') from (select productid,invvalue,sum(%s) as q from "
                             "inventory group by departement,division,supplier,productid,snproduct,expireddate,"
                             "invvalue,reference,datereference having abs(sum(%s))>0.000001) t";
    auto lotsql = [&lots](const char *q) {
        std::string sql = lots;
        for (int i = 0; i < 2; ++i)
            sql.replace(sql.find("%s"), 2, q);
        return sql;
    };
    EXPECT_EQ(cut.value(lotsql("invin")), value(lotsql("invin-invout")));
    EXPECT_EQ(cut.value("select count(*) from inventory where invout<>0 or transtype<>99"), "0");
    EXPECT_EQ(value("select summary from logtransactions where summary like 'CUTOFF%'"), "CUTOFF => " + next);
    // A name taken already: refused, nothing asked, nothing changed.
    cut.exec("insert into religions (id,name) values (91,'kept')");
    messages.clear();
    EXPECT_EQ(withadministrator([&] { click(w->btncutoff); }), s(getstr(Q("str_serveradminneeded"))));
    EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_dbexists"))) + next);
    EXPECT_TRUE(w->wnewdb->hasFocus());
    EXPECT_EQ(cut.value("select name from religions where id=91"), "kept");
    EXPECT_EQ(cut.value("select count(*) from logtransactions"), "0");
}

// The cut-off worked by hand on a few documents of known amounts put beside
// the demo company's: the new database opens with each account's net on
// its side per division, each invoice open for what is left of it under its
// own number, currency and rates, each lot's remainder as stock in, the
// point and down-payment balances, and nothing for what nets to nothing.
TEST_F(AdminWalk, TheCutOffOpensWithTheBalancesWorkedByHand)
{
    const std::string u = "'" + s(user) + "'";
    // accounts of each category, one of a category the cut-off knows not
    for (const char *a : {"('ZC0',0)", "('ZC1',1)", "('ZC2',2)", "('ZC3',3)", "('ZC4',4)", "('ZC5',5)"})
        exec(std::string("insert into account (id,accountcategory) values ") + a);
    struct Line {
        const char *account;
        double debit, credit;
        int approved;
    } const lines[] = {
        {"ZC0", 100, 0, 1},       {"ZC0", 0, 30, 1},    // 70 on the debit
        {"ZC0", 1000, 0, 0},                            // waiting for approval: no part of it
        {"ZC1", 50, 20, 1},                             // a credit account in debit: 30 on the debit
        {"ZC2", 10.0000005, 10, 1},                     // nets to half a millionth: nothing
        {"ZC3", 0, 40, 1},                              // 40 on the credit
        {"ZC4", 5, 25.5, 1},                            // 20.5 on the credit
        {"ZC5", 99, 0, 1},                              // no category of a balance: nothing
        {"ZMISSING", 12, 0, 1},                         // no such account: as category 0
        {"ZHALF", 0.5, 0, 1},                           // below one, on its side all the same
        {"ZLIMIT1", 0.000001, 0, 1}, {"ZLIMIT2", 0, 0.000001, 1}, // a millionth either way: nothing
        {"ZC4", 7, 7, 1},                               // equal sides in another division: nothing
    };
    for (size_t i = 0; i < std::size(lines); ++i)
        exec("insert into journaltrans (jtid,jtdate,memo,accountid,debit,credit,division,approved,usercreate) "
             "values ('ZJ-" + std::to_string(i) + "',curdate()-interval 3 day,'by hand','" + lines[i].account +
             "'," + std::to_string(lines[i].debit) + "," + std::to_string(lines[i].credit) + ",'" +
             (i + 1 == std::size(lines) ? "ZE" : "ZD") + "'," + std::to_string(lines[i].approved) + "," + u + ")");
    exec("update journaltrans set debit=10.0000005 where jtid='ZJ-4'");

    // Invoices: what is open of each, in its own currency; payments not
    // yet accepted do not count.
    struct Invoice {
        const char *id, *currency;
        double ratedefault, rateused, qty, price, paid, unaccepted;
    } const invoices[] = {
        {"ZP-1", "IDR", 1, 1, 24, 15000, 60000, 50000}, // 300000 open
        {"ZP-2", "USD", 15000, 15500, 3, 12.5, 0, 0},  // 37.5 dollars open
        {"ZP-3", "IDR", 1, 1, 1, 1000, 1000, 0},        // paid: not carried
        {"ZP-4", "IDR", 1, 1, 1, 1.0009, 1, 0},         // 0.0009: dropped
        {"ZP-5", "IDR", 1, 1, 1, 1.001, 1, 0},          // 0.001: carried
    };
    auto money = [](double v) {
        std::ostringstream o;
        o.precision(17);
        o << v;
        return o.str();
    };
    for (const Invoice &i : invoices) {
        for (const char *side : {"purchase", "sales"}) {
            const bool p = side[0] == 'p';
            const std::string id = std::string("'") + (p ? "" : "S") + i.id + "'";
            const std::string cur = std::string("'") + i.currency + "'," + money(i.ratedefault) + "," + money(i.rateused);
            const std::string amount = money(i.qty * i.price);
            if (p) {
                exec("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,duedays,supplierid,"
                     "currtrans,ratedefault,rateused,purchaser,division,shipment,paidinfull,accepted,usercreate) "
                     "values (" + id + "," + id + ",curdate()-interval 8 day,'09:00:00',0,30,'V0002'," + cur +
                     ",'E001','HO',1,0,1," + u + ")");
                exec("insert into purchasedetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,returnqty,"
                     "unit,price,grossamount,taxid,purchasetax,returntax,valuedisc,netamount,departement) values "
                     "(curdate()-interval 8 day+interval 9 hour," + id + "," + id + ",'P0006'," + money(i.qty) +
                     ",0,'PCS'," + money(i.price) + "," + amount + ",0,0,0,0," + amount + ",'WH')");
            } else {
                exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,salesmanid,"
                     "duedays,currtrans,ratedefault,rateused,division,shipment,paidinfull,accepted,usercreate) values "
                     "(" + id + "," + id + ",curdate()-interval 8 day,'10:00:00',0,'C0002','C0002','S001',30," + cur +
                     ",'HO',1,0,1," + u + ")");
                exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,returnqty,unit,price,"
                     "grossamount,taxid,salestax,returntax,valuedisc,netamount,departement) values (curdate()-interval "
                     "8 day+interval 10 hour," + id + "," + id + ",'P0001'," + money(i.qty) + ",0,'PCS'," +
                     money(i.price) + "," + amount + ",0,0,0,0," + amount + ",'WH')");
            }
            for (const auto &[paid, accepted] : {std::pair{i.paid, 1}, std::pair{i.unaccepted, 0}})
                if (paid > 0)
                    exec(std::string("insert into ") + side + "payments (transdate," + side + "id," + side +
                         "idref,debit,accepted,currtrans,ratedefault,rateused) values (curdate()-interval 8 day+"
                         "interval 11 hour," + id + "," + id + "," + money(paid) + "," + std::to_string(accepted) +
                         "," + cur + ")");
        }
    }

    // Stock of one product under references of its own: each lot by its
    // unit value, serial and expiry, with what remains of it.
    struct Row {
        const char *reference, *sn, *expiry;
        double value, in, out;
    } const rows[] = {
        {"ZR-1", "", nullptr, 5000, 10, 0}, {"ZR-1", "", nullptr, 5000, 0, 4}, // 6 at 5000
        {"ZR-1", "", nullptr, 7000, 3, 0},                                      // 3 at 7000 apart
        {"ZR-2", "", nullptr, 9000, 2, 0},  {"ZR-2", "", nullptr, 9000, 0, 2}, // nets to nothing
        {"ZR-3", "", nullptr, 11000, 0, 1},                                     // -1 stays -1
        {"ZR-4", "SN-9", "2027-06-30", 8000, 5, 0},                             // 5 with its serial and expiry
        {"ZR-5", "", nullptr, 100, 0.000001, 0}, {"ZR-6", "", nullptr, 100, 0, 0.000001}, // a millionth: nothing
    };
    for (const Row &r : rows)
        exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
             "expireddate,invin,invout,invvalue,reference,datereference,transtype,usercreate) values ('" +
             std::string(r.reference) + "-T',curdate()-interval 5 day,'HO','WH','V0002','P0001','" + r.sn + "'," +
             (r.expiry ? "'" + std::string(r.expiry) + "'" : std::string("NULL")) + "," + money(r.in) + "," +
             money(r.out) + "," + money(r.value) + ",'" + r.reference + "','20261201',1," + u + ")");

    // Points: 10 in and 3 out leave 7; 5 in and 5 out leave none.
    exec("insert into purchasepoint (purchaseid,purchaseidref,transdate,supplier,qtyin,qtyout) values "
         "('ZPP-1','ZPP-1',curdate(),'V0001',10,0),('ZPP-2','ZPP-2',curdate(),'V0001',0,3),"
         "('ZPP-3','ZPP-3',curdate(),'V0002',5,5)");
    exec("insert into salespoint (salesid,salesidref,transdate,customer,qtyin,qtyout) values "
         "('ZSP-1','ZSP-1',curdate(),'C0002',12.5,0)");
    // Down payments: 500000 in and 200000 used leave 300000; a customer's
    // rows that net to nothing still give a row of 0.
    exec("insert into supplierdp (id,division,supplierid,transdate,paymenttype,debit,credit,currtrans,ratedefault,"
         "rateused) values ('ZDP-1','HO','V0001',curdate(),2,500000,0,'IDR',1,1),"
         "('ZDP-2','HO','V0001',curdate(),5,0,200000,'IDR',1,1)");
    exec("insert into customerdp (id,division,customerid,transdate,paymenttype,debit,credit,currtrans,ratedefault,"
         "rateused) values ('ZDC-1','HO','C0003',curdate(),1,100000,0,'IDR',1,1),"
         "('ZDC-2','HO','C0003',curdate(),5,0,100000,'IDR',1,1)");

    start();
    auto *w = openmenu<tfrmmaintenancefo>("general|maintenance");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    clicktab(w->ttabwidget1, 5);
    const std::string next = "ztwh" + std::to_string(::getpid());
    made.push_back(next);
    type(w->wnewdb, QString::fromStdString(next));
    messages.clear();
    answer = QMessageBox::Yes;
    withadministrator([&] { click(w->btncutoff); });
    ASSERT_FALSE(messages.isEmpty());
    ASSERT_EQ(s(messages.last()), "Cut off database success!, please login to " + next + "...")
        << s(messages.join(u'\n'));
    ztest::RawConnection cut(next);

    EXPECT_EQ(cut.value("select group_concat(concat(division,' ',accountid,' ',round(debit,7),' ',round(credit,7),"
                        "' ',jtid,' ',memo) order by accountid separator ' | ') from journaltrans where division in "
                        "('ZD','ZE')"),
              "ZD ZC0 70.0000000 0.0000000 JOURNAL-ZD CO-ZD | ZD ZC1 30.0000000 0.0000000 JOURNAL-ZD CO-ZD | "
              "ZD ZC3 0.0000000 40.0000000 JOURNAL-ZD CO-ZD | ZD ZC4 0.0000000 20.5000000 JOURNAL-ZD CO-ZD | "
              "ZD ZHALF 0.5000000 0.0000000 JOURNAL-ZD CO-ZD | ZD ZMISSING 12.0000000 0.0000000 JOURNAL-ZD CO-ZD");
    EXPECT_EQ(cut.value("select group_concat(concat(jtid,' ',memo,' ',printed) order by jtid) from journal where "
                        "division in ('ZD','ZE')"),
              "JOURNAL-ZD CO-ZD 0,JOURNAL-ZE CO-ZE 0"); // a division of lines, even when they net to nothing

    // The open invoices, each with its one expense line of what is open.
    const std::string payables =
        cut.value("select group_concat(concat(a.purchaseid,' ',a.purchasetype,' ',a.kind,' ',a.currtrans,' ',"
                  "round(a.ratedefault,2),' ',round(a.rateused,2),' ',a.purchaser,' ',a.division,' ',a.memo,' ',"
                  "a.accepted,' ',a.paidinfull,' ',a.purchasedate=curdate()-interval 8 day,' ',e.purchaseexpid,' ',"
                  "round(e.debit,6),' ',e.currtrans,' ',round(e.rateused,2)) order by a.purchaseid separator ' | ') "
                  "from purchase a join purchaseexpensesdetail e on e.purchaseid=a.purchaseid where a.purchaseid "
                  "like 'ZP-%'");
    EXPECT_EQ(payables, "ZP-1 2 2 IDR 1.00 1.00 E001 HO CO 1 0 1 1 300000.000000 IDR 1.00 | "
                        "ZP-2 2 2 USD 15000.00 15500.00 E001 HO CO 1 0 1 1 37.500000 USD 15500.00 | "
                        "ZP-5 2 2 IDR 1.00 1.00 E001 HO CO 1 0 1 1 0.001000 IDR 1.00");
    EXPECT_EQ(cut.value("select count(*) from purchasedetail where purchaseid like 'ZP-%'"), "0");
    const std::string receivables =
        cut.value("select group_concat(concat(a.salesid,' ',a.salestype,' ',a.kind,' ',a.customerid,' ',a.billto,' ',"
                  "a.salesmanid,' ',a.currtrans,' ',round(a.rateused,2),' ',round(e.debit,6)) order by a.salesid "
                  "separator ' | ') from sales a join salesexpensesdetail e on e.salesid=a.salesid where a.salesid "
                  "like 'SZP-%'");
    EXPECT_EQ(receivables, "SZP-1 2 2 C0002 C0002 S001 IDR 1.00 300000.000000 | "
                           "SZP-2 2 2 C0002 C0002 S001 USD 15500.00 37.500000 | "
                           "SZP-5 2 2 C0002 C0002 S001 IDR 1.00 0.001000");

    EXPECT_EQ(cut.value("select group_concat(concat(reference,' ',snproduct,' ',coalesce(expireddate,'-'),' ',"
                        "round(invvalue),' ',round(invin,4),' ',round(invout,4),' ',transtype,' ',transid,' ',supplier) "
                        "order by reference,invvalue separator ' | ') from inventory where reference like 'ZR-%'"),
              "ZR-1  - 5000 6.0000 0.0000 99 CUTOFFHO V0002 | ZR-1  - 7000 3.0000 0.0000 99 CUTOFFHO V0002 | "
              "ZR-3  - 11000 -1.0000 0.0000 99 CUTOFFHO V0002 | "
              "ZR-4 SN-9 2027-06-30 8000 5.0000 0.0000 99 CUTOFFHO V0002");

    EXPECT_EQ(cut.value("select group_concat(concat(p.supplier,' ',round(p.qtyin,2),' ',p.purchaseid,' ',h.memo,' ',"
                        "h.paidinfull) order by p.supplier) from purchasepoint p join purchase h on "
                        "h.purchaseid=p.purchaseid"),
              "V0001 7.00 CO-V0001 Cut-Off supplier point 1");
    EXPECT_EQ(cut.value("select group_concat(concat(p.customer,' ',round(p.qtyin,2),' ',p.salesid,' ',h.memo,' ',"
                        "h.billto) order by p.customer) from salespoint p join sales h on h.salesid=p.salesid"),
              "C0002 12.50 CO-C0002 Cut-Off customer point C0002");
    EXPECT_EQ(cut.value("select group_concat(concat(id,' ',supplierid,' ',round(debit),' ',round(credit),' ',kind) "
                        "order by id) from supplierdp"),
              "CO-V0001 V0001 300000 0 0");
    EXPECT_EQ(cut.value("select group_concat(concat(id,' ',customerid,' ',round(debit),' ',round(credit)) order by id) "
                        "from customerdp"),
              "CO-C0003 C0003 0 0");
}

// General > Synchronize > Receive product, by keys and mouse: an empty name,
// a name of no file, a consolidation file and a shipment of another
// version are each refused with their message; a shipment is opened, its
// rows shown, imported and committed, its stock in and journal as the
// sender wrote them; a second import of it is refused, nothing written.
TEST_F(AdminWalk, AShipmentIsReceivedOnceFromTheSynchronizeMenuAndOtherFilesAreRefused)
{
    const int today = int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    auto shipment = [&](const QString &path, const char *version, int kind) {
        QFile::remove(path);
        kit::SqliteDatabase f(path.toStdString(), kit::SqliteOpenMode::Create);
        f.execute(std::string("create table version (version text, kind integer); insert into version values ('") +
                  version + "'," + std::to_string(kind) + ")");
        f.execute("create table inventory (id integer primary key autoincrement, transid text, transdate real,"
                  "departement text, division text, supplier text, productid text, productname text, snproduct "
                  "text, expireddate real, invin real, invout real, invvalue real, reference text, datereference "
                  "text, transtype integer, memo text, isempty integer, usercreate text, useredit text)");
        f.execute("create table journaltrans (id integer primary key autoincrement, jtid text, jtdate real, memo "
                  "text, accountid text, debit real, credit real, division text, reftransaction text, usercreate "
                  "text, useredit text)");
        const std::string day = std::to_string(today) + ".75";
        f.execute("insert into inventory (transid,transdate,departement,division,supplier,productid,productname,"
                  "snproduct,expireddate,invin,invout,invvalue,reference,datereference,transtype,memo,isempty,"
                  "usercreate) values ('MV-W1'," + day + ",'WH','HO','','P0001','Sent','',NULL,4,0,1250.5,'MV-W1',"
                  "'X1',5,'it''s here',0,'sender'),('MV-W1'," + day + ",'WH','HO','','P0001','Sent','SN-1',46418,6,"
                  "0,1250.5,'MV-W1','X1',5,'second',0,'sender')");
        f.execute("insert into journaltrans (jtid,jtdate,memo,accountid,debit,credit,division,reftransaction) values "
                  "('MV-W1'," + day + ",'received','11.001',12505,0,'HO','MV-W1'),('MV-W1'," + day +
                  ",'received','11.002',0,12505,'HO','MV-W1')");
    };
    const QString good = appdir.filePath(Q("ship.zie")), consolidation = appdir.filePath(Q("changes.zie")),
                  older = appdir.filePath(Q("older.zie"));
    shipment(good, "4.5.23", 2);
    shipment(consolidation, "4.5.23", 1);
    shipment(older, "4.5.22", 2);

    start();
    auto *w = openmenu<tfrmreceiveproductfo>("general|synchronize|receiveproduct");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const std::string stock = value("select count(*) from inventory"), lines = value("select count(*) from journaltrans");
    struct {
        QString file;
        std::string says;
    } const refused[] = {
        {{}, "Nama file tidak boleh kosong!"},
        {appdir.filePath(Q("nosuch")), "The file does not exist: " + s(appdir.filePath(Q("nosuch")))},
        {consolidation, "File yang anda pilih bukan file pengiriman produk!\nProses import tidak dapat dilanjutkan!"},
        {older, "Versi database yang diimport : 4.5.22, dan versi database anda : 4.5.23\nProses import tidak dapat "
                "dilanjutkan!"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(s(r.file));
        typeover(w->wfilename, r.file);
        messages.clear();
        click(w->btncheck);
        EXPECT_EQ(s(messages.join(u'\n')), r.says);
        EXPECT_FALSE(w->btnimport->isEnabled());
        messages.clear();
        click(w->btnimport);
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    }
    EXPECT_EQ(value("select count(*) from inventory"), stock);

    typeover(w->wfilename, good);
    messages.clear();
    click(w->btncheck);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(w->sqldata->recordCount(), 2);
    ASSERT_TRUE(w->btnimport->isEnabled());
    click(w->btnimport);
    ASSERT_TRUE(w->btncommit->isEnabled()) << s(messages.join(u'\n'));
    answer = QMessageBox::Yes;
    click(w->btncommit);
    EXPECT_FALSE(w->btncommit->isEnabled());
    // as the sender wrote them: 4 and 6 pieces at 1250.5, the memo with its
    // quote, an expiry only where the file gives one; 12505 each way
    EXPECT_EQ(value("select group_concat(concat(division,' ',departement,' ',productid,' ',snproduct,' ',round(invin),"
                    "' ',round(invout),' ',invvalue,' ',transtype,' ',coalesce(expireddate,'-'),' ',memo,' ',"
                    "reference,' ',time(transdate),' ',date(transdate)=curdate()) order by id separator ' | ') "
                    "from inventory where transid='MV-W1'"),
              "HO WH P0001  4 0 1250.5 5 - it's here MV-W1 18:00:00 1 | "
              "HO WH P0001 SN-1 6 0 1250.5 5 2027-01-31 second MV-W1 18:00:00 1");
    EXPECT_EQ(value("select group_concat(concat(accountid,' ',round(debit),' ',round(credit),' ',memo) order by id "
                    "separator ' | ') from journaltrans where jtid='MV-W1'"),
              "11.001 12505 0 received | 11.002 0 12505 received");

    messages.clear();
    click(w->btnimport);
    EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_duplicateimport"))));
    EXPECT_EQ(value("select count(*) from inventory where transid='MV-W1'"), "2");
    EXPECT_EQ(value("select count(*) from journaltrans"), std::to_string(std::stoi(lines) + 2));
}

// General > Synchronize > Import data, by keys and mouse: an empty name and
// a shipment file are refused when opened; a file one of whose statements
// reads a server file is refused at the import with nothing of it run; a
// file of the company's own changes is imported and committed.
TEST_F(AdminWalk, AConsolidationFileImportedFromTheSynchronizeMenuRunsOnlyTheCompanysOwnChanges)
{
    start();
    const std::string company = value("select name from company limit 1");
    auto changes = [&](const char *name, int kind, const std::vector<std::string> &statements) {
        const QString path = appdir.filePath(Q(name));
        QFile::remove(path);
        kit::SqliteDatabase f(path.toStdString(), kit::SqliteOpenMode::Create);
        f.execute("create table version (version text, kind integer, company text); create table bindata (id "
                  "integer primary key autoincrement, sqlcode text)");
        kit::SqliteStatement v = f.prepare("insert into version values ('4.5.23',?1,?2)");
        v.bindInt64(1, kind);
        v.bindText(2, company);
        v.step();
        kit::SqliteStatement insert = f.prepare("insert into bindata (sqlcode) values (?1)");
        for (const std::string &st : statements) {
            insert.reset();
            insert.bindText(1, st);
            insert.step();
        }
        return path;
    };
    const std::vector<std::string> own{"insert into religions (id,name) values (901,'Kept')",
                                       "update religions set name=concat(name,' 2') where id=901"};
    std::vector<std::string> reaching = own;
    reaching.push_back("update religions set name=load_file('/etc/hostname') where id=901");
    const QString good = changes("own.zbe", 1, own), bad = changes("reaching.zbe", 1, reaching),
                  shipment = changes("shipment.zbe", 2, own);

    auto *w = openmenu<tfrmimportdbfo>("general|synchronize|importdata");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    for (const auto &[file, says] :
         {std::pair{QString(), std::string("Nama file tidak boleh kosong!")},
          std::pair{shipment, std::string("File yang anda pilih bukan file eksport database konsolidasi!\nProses "
                                          "import tidak dapat dilanjutkan!")}}) {
        SCOPED_TRACE(s(file));
        typeover(w->wfilename, file);
        messages.clear();
        click(w->btncheck);
        EXPECT_EQ(s(messages.join(u'\n')), says);
        EXPECT_FALSE(w->btnimport->isEnabled());
    }

    typeover(w->wfilename, bad);
    messages.clear();
    click(w->btncheck);
    ASSERT_TRUE(w->btnimport->isEnabled()) << s(messages.join(u'\n'));
    click(w->btnimport);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(getstr(Q("str_consolidationstatement")))) << s(messages.first());
    EXPECT_TRUE(messages.first().contains(Q("load_file"))) << s(messages.first());
    EXPECT_FALSE(w->btncommit->isEnabled());
    EXPECT_EQ(value("select count(*) from religions where id=901"), "0");

    typeover(w->wfilename, good);
    messages.clear();
    click(w->btncheck);
    ASSERT_TRUE(w->btnimport->isEnabled()) << s(messages.join(u'\n'));
    click(w->btnimport);
    ASSERT_TRUE(w->btncommit->isEnabled()) << s(messages.join(u'\n'));
    answer = QMessageBox::Yes;
    click(w->btncommit);
    EXPECT_EQ(value("select name from religions where id=901"), "Kept 2");
}

// With the company's change log on, statements run from the script tab of
// General > Maintenance are kept by the shared connection; General >
// Synchronize > Export data writes those of the day typed into a file. The
// file read back holds one version row ("4.5.23", kind 1) and the
// statements in the order they ran, a quote inside read back as it was
// typed: with the transaction option unticked (which keeps the master
// option ticked) only those on master tables and none on the users; with
// both ticked those on other tables too. A day without statements writes
// no file and leaves the one there.
TEST_F(AdminWalk, TheDaysChangesExportedFromTheSynchronizeMenuAreReadBackFromTheFileInTheirOrder)
{
    exec("update company set general_log=1");
    start();
    auto *m = openmenu<tfrmmaintenancefo>("general|maintenance");
    ASSERT_NE(m, nullptr) << s(messages.join(u'\n'));
    clicktab(m->ttabwidget1, 3);
    const std::string me = s(user);
    const QString script = Q("insert into religions (id,name) values (811,'Kong''s');\n"
                             "update users set name=name where id='") + user + Q("';\n"
                             "update religions set name='Dua' where id=811;\n"
                             "update sales set kind=kind where salesid='none';");
    activate(m->sqlsyntax2);
    m->sqlsyntax2->setFocus();
    const QStringList lines = script.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(m->sqlsyntax2, Qt::Key_Return);
        QTest::keyClicks(m->sqlsyntax2, lines.at(i));
    }
    ASSERT_EQ(m->sqlsyntax2->toPlainText(), script);
    answer = QMessageBox::Yes;
    messages.clear();
    click(m->btnexecutescript);
    ASSERT_EQ(s(m->wstatus->text()), "Executing script 4 from 4") << s(messages.join(u'\n'));
    ASSERT_EQ(value("select name from religions where id=811"), "Dua");

    auto *w = openmenu<tfrmexportdbfo>("general|synchronize|exportdata");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const QDate today = QDate::fromString(QString::fromStdString(value("select curdate()")), Qt::ISODate);
    typedate(w, w->wdate1, today);
    typedate(w, w->wdate2, today);
    const QString file = appdir.filePath(Q("changes.zbe"));
    typeover(w->wfilename, file);
    // the file's rows: its version row, then its statements
    auto readback = [&] {
        std::vector<std::string> rows;
        kit::SqliteDatabase f(file.toStdString(), kit::SqliteOpenMode::ReadOnly);
        kit::SqliteStatement v = f.prepare("select version, kind from version");
        while (v.step())
            rows.push_back(v.columnText(0) + " " + std::to_string(v.columnInt64(1)));
        kit::SqliteStatement b = f.prepare("select id, sqlcode from bindata order by id");
        while (b.step())
            rows.push_back(std::to_string(b.columnInt64(0)) + " " + b.columnText(1));
        return rows;
    };
    // an option ticked or unticked by Space
    auto tick = [&](QCheckBox *b) {
        activate(b);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
        QApplication::processEvents();
    };
    // the transaction option unticked: the master option stays ticked
    tick(w->wtransaction);
    EXPECT_FALSE(w->wtransaction->isChecked());
    EXPECT_TRUE(w->wmaster->isChecked());
    tick(w->wmaster);
    tick(w->wtransaction);
    EXPECT_TRUE(w->wmaster->isChecked()) << "ticking the transactions with the masters off ticks them again";
    tick(w->wtransaction);
    ASSERT_FALSE(w->wtransaction->isChecked());
    EXPECT_TRUE(w->wignoreuser->isChecked());
    messages.clear();
    click(w->btnexport);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(readback(), (std::vector<std::string>{"4.5.23 1",
                                                    "1 insert into religions (id,name) values (811,'Kong''s')",
                                                    "2 update religions set name='Dua' where id=811"}));
    EXPECT_EQ(w->wbbar->value(), 100);

    tick(w->wtransaction);
    ASSERT_TRUE(w->wtransaction->isChecked());
    click(w->btnexport);
    const std::vector<std::string> all = readback();
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[1], "1 insert into religions (id,name) values (811,'Kong''s')");
    EXPECT_EQ(all[2], "2 update religions set name='Dua' where id=811");
    EXPECT_EQ(all[3], "3 update sales set kind=kind where salesid='none'");
    // the script's own audit row, on a table of transactions, comes after
    EXPECT_EQ(all.size(), 5u);
    EXPECT_EQ(all.back().rfind("4 insert into logtransactions ", 0), 0u) << all.back();
    for (const std::string &row : all)
        EXPECT_NE(row.substr(row.find(' ') + 1).rfind("update users", 0), 0u) << row;

    // a day without statements: no file written, the one there kept
    typedate(w, w->wdate1, today.addDays(-3));
    typedate(w, w->wdate2, today.addDays(-2));
    messages.clear();
    click(w->btnexport);
    EXPECT_EQ(readback(), all);
}

// Help > Check Updates asks the update service of the address set in its
// settings (here a folder of answer files, read by the same client) and
// shows what it answers as plain text: the newest version and its date,
// the histories in the grid, markup in an answer shown as it stands and
// nothing loaded for it. An answer longer than any version record can be
// (past a megabyte) is not read further: each attempt says so and the
// window tells there is no answer.
TEST_F(AdminWalk, TheUpdateAnswersAreShownAsTheTextTheyAreAndAnAnswerTooLongIsNotRead)
{
    const QString service = appdir.filePath(Q("service"));
    QDir().mkpath(service + Q("/version"));
    auto answer = [&](const char *name, const QByteArray &text) {
        QFile f(service + Q("/version/") + Q(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    answer("newversion2", "<b>4.5.24</b>\t<img src=\"logo.png\">2026-12-01\r\n");
    // the client reads a file address without its query: one answer for both histories
    answer("list2", "4.5.24\t<i>Faster</i> reports~4.5.23\tFirst~");
    {
        QFile sta(appdir.filePath(Q("config/frmupdate.sta")));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write("[service]\nbaseaddress=" + QUrl::fromLocalFile(service + Q("/")).toString().toUtf8() + "\n");
    }
    start();
    // what a person selecting the whole text of a display gets
    auto selected = [](QLabel *l) {
        l->setSelection(0, int(l->text().size()));
        return s(l->selectedText());
    };
    auto check = [&](const std::function<void(tfrmupdatefo &)> &act) {
        bool shown = false;
        onmodal([&](QWidget &modal) {
            auto *w = qobject_cast<tfrmupdatefo *>(&modal);
            if (!w)
                return false;
            shown = true;
            QApplication::processEvents();
            act(*w);
            click(w->btncancel);
            return true;
        });
        QAction *entry = main->mainmenu()->find(Q("help|checkupdate"));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(shown);
    };
    messages.clear();
    check([&](tfrmupdatefo &w) {
        EXPECT_EQ(s(w.wversion1->text()), "4.5.23");
        EXPECT_EQ(selected(w.wversion2), "<b>4.5.24</b>");
        EXPECT_EQ(selected(w.wdate), "<img src=\"logo.png\">2026-12-01");
        click(w.tbutton2);
        ASSERT_EQ(w.twidgetgrid1->rowCount(), 2);
        EXPECT_EQ(s(w.twidgetgrid1->item(0, 1)->text()), "<i>Faster</i> reports");
        EXPECT_EQ(s(w.twidgetgrid1->item(1, 0)->text()), "4.5.23");
        click(w.tbutton1);
        ASSERT_EQ(w.twidgetgrid1->rowCount(), 1);
        EXPECT_EQ(s(w.twidgetgrid1->item(0, 0)->text()), "4.5.24");
    });
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));

    // an answer of a megabyte exactly is read; one byte more is not
    answer("newversion2", "4.5.24\t" + QByteArray((1 << 20) - 7, 'x'));
    messages.clear();
    check([&](tfrmupdatefo &w) { EXPECT_EQ(s(w.wversion2->text()), "4.5.24"); });
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n').left(200));
    answer("newversion2", "4.5.24\t" + QByteArray((1 << 20) - 6, 'x'));
    messages.clear();
    check([&](tfrmupdatefo &w) { EXPECT_EQ(s(w.wversion2->text()), ""); });
    ASSERT_EQ(messages.size(), 4) << s(messages.join(u'\n'));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(messages[i].startsWith(Q("the answer is longer than "))) << s(messages[i]);
    EXPECT_EQ(s(messages[3]), "You need internet connection to check updates!");
}

// The browse tab of General > Maintenance: a table picked in its list and
// shown (its statement put into the editor), a row's name typed over in
// the grid and saved by the bar's F3 reaches the table at once, a quote
// and all; a typed SELECT shows its rows, a quote inside its text matched
// as typed, and its rows are not written back; an empty editor and a
// statement the server refuses are told, the grid keeping its rows.
TEST_F(AdminWalk, TheBrowseTabShowsATableSavesAnEditedRowAndRunsATypedSelect)
{
    start();
    auto *m = openmenu<tfrmmaintenancefo>("general|maintenance");
    ASSERT_NE(m, nullptr) << s(messages.join(u'\n'));
    QWidget *page = m->btnshow->parentWidget();
    while (page && m->ttabwidget1->indexOf(page) < 0)
        page = page->parentWidget();
    ASSERT_NE(page, nullptr);
    clicktab(m->ttabwidget1, m->ttabwidget1->indexOf(page));
    activate(m->wtables);
    m->wtables->setFocus();
    QTest::keyClicks(m->wtables, Q("religions"));
    ASSERT_EQ(s(m->wtables->currentText()), "religions");
    messages.clear();
    click(m->btnshow);
    EXPECT_EQ(s(m->sqlsyntax1->toPlainText()), "select * from religions;");
    kit::DbGrid *g = m->wdata;
    ASSERT_EQ(g->model()->rowCount(), 7) << s(messages.join(u'\n'));
    // Confucian (6) renamed in its cell and saved by F3
    kit::DataSet *q = g->dataSet();
    ASSERT_TRUE(q->locate(Q("id"), 6));
    const int row = q->currentDisplayRow();
    answer = QMessageBox::Yes;
    ASSERT_TRUE(typecell(g, row, "name", Q("Kong's")));
    activate(g);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    QApplication::processEvents();
    EXPECT_EQ(value("select name from religions where id=6"), "Kong's") << s(messages.join(u'\n'));

    // a typed select, the quote doubled inside its text
    auto run = [&](const QString &sql) {
        activate(m->sqlsyntax1);
        m->sqlsyntax1->setFocus();
        QTest::keyClick(m->sqlsyntax1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m->sqlsyntax1, Qt::Key_Delete);
        QTest::keyClicks(m->sqlsyntax1, sql);
        messages.clear();
        click(m->btnexecute);
    };
    run(Q("select id,name from religions where name like '%''%' order by id;"));
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    ASSERT_EQ(g->model()->rowCount(), 1);
    EXPECT_EQ(s(g->model()->index(0, 1).data().toString()), "Kong's");
    // its rows are not written back: F2 and a double click open no editor in the cell
    ASSERT_TRUE(clickcell(g, 0, 1));
    QTest::keyClick(g, Qt::Key_F2);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 1)).center());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), g);
    QTest::keyClicks(QApplication::focusWidget(), Q("Other name"));
    activate(g);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    QApplication::processEvents();
    EXPECT_EQ(value("select name from religions where id=6"), "Kong's");

    run(QString());
    EXPECT_EQ(messages, QStringList{getstr(Q("str_syntaxnotempty"))});
    run(Q("select * from nosuchtable"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(Q("nosuchtable"))) << s(messages.first());
}

// General > Language on a copy of the language files: a text of the
// labels page typed over in its grid and saved by the bar is written to
// the file of the language in use, and shows in the main menu once the
// window is closed; the key column is not shown. A file read into the
// labels through the bar's export and import box that names a key the
// language file does not have is refused with the key, and the file keeps
// its keys.
TEST_F(AdminWalk, ALanguageTextEditedAndSavedShowsInTheMenuAndNoKeyIsAddedByAFile)
{
    // this walk writes language files: its own copies, not the shared ones
    const QString lang = appdir.filePath(Q("lang"));
    QFile::remove(lang);
    ASSERT_TRUE(QDir().mkpath(lang));
    const QString staged = zomreltest::stagedPath("/lang");
    for (const QString &f : QDir(staged).entryList({Q("*.lang")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(staged + u'/' + f, lang + u'/' + f)) << s(f);
    start();
    auto *w = openmenu<tfrmlanguagefo>("general|language");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const QString file = lang + u'/' + w->wlang->currentText() + Q(".lang");
    ASSERT_TRUE(QFile::exists(file)) << s(file);
    auto text = [&](const char *id) {
        kit::SqliteDatabase f(file.toStdString(), kit::SqliteOpenMode::ReadOnly);
        kit::SqliteStatement st = f.prepare("select stringvalue from labels where id=?1");
        st.bindText(1, id);
        return st.step() ? st.columnText(0) : std::string("<none>");
    };
    auto keys = [&] {
        kit::SqliteDatabase f(file.toStdString(), kit::SqliteOpenMode::ReadOnly);
        kit::SqliteStatement st = f.prepare("select count(*) from labels");
        st.step();
        return st.columnInt64(0);
    };
    const std::int64_t count = keys();
    clicktab(w->ttabwidget1, 1);
    kit::DbGrid *g = w->grids[1];
    kit::DataSet *d = w->datasets[1];
    ASSERT_EQ(g->columnCountDefined(), 1);
    EXPECT_EQ(s(g->column(0).field), "stringvalue");
    ASSERT_TRUE(d->locate(Q("id"), Q("lbl_exportdata")));
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(typecell(g, d->currentDisplayRow(), "stringvalue", Q("Ekspor perubahan")));
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(text("lbl_exportdata"), "Ekspor perubahan") << s(messages.join(u'\n'));

    // a file naming a key the language has not
    const QString csv = appdir.filePath(Q("labels.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kunci;teks\r\nlbl_nosuchkey;Baru\r\n");
    }
    messages.clear();
    bool shown = false;
    onmodal([&](QWidget &modal) {
        auto *box = qobject_cast<tqvdbeximfo *>(&modal);
        if (!box)
            return false;
        shown = true;
        activate(box);
        auto *tabs = box->findChild<QTabWidget *>(Q("tabs"));
        clicktab(tabs, tabs->indexOf(box->findChild<QWidget *>(Q("tabimport"))));
        auto *name = box->findChild<QLineEdit *>(Q("wfilename"));
        typeover(name, csv);
        auto *delim = box->findChild<QComboBox *>(Q("wdelimimp"));
        activate(delim);
        delim->setFocus();
        QTest::keyClick(delim, Qt::Key_Home);
        QTest::keyClick(delim, Qt::Key_Down); // ";"
        name->setFocus();
        QTest::keyClick(name, Qt::Key_F2);
        auto *match = box->findChild<QTableWidget *>(Q("wcolsmatch"));
        for (int r = 0; r < match->rowCount(); ++r) {
            auto *c = qobject_cast<QComboBox *>(match->cellWidget(r, 2));
            activate(c);
            c->setFocus();
            QTest::keyClick(c, Qt::Key_Home);
            for (int k = 0; k <= r; ++k)
                QTest::keyClick(c, Qt::Key_Down); // column r of the file
        }
        name->setFocus();
        QTest::keyClick(name, Qt::Key_F5);
        QApplication::processEvents();
        modalkey(*box, Qt::Key_Escape);
        return true;
    });
    barkey(w, Qt::Key_F10);
    ASSERT_TRUE(shown);
    EXPECT_NE(messages.join(u'\n').indexOf(Q("lbl_nosuchkey")), -1) << s(messages.join(u'\n'));
    EXPECT_EQ(keys(), count);
    EXPECT_EQ(text("lbl_nosuchkey"), "<none>");
    EXPECT_FALSE(d->locate(Q("id"), Q("lbl_nosuchkey")));

    // closed: the menu reads the language again
    answer = QMessageBox::Yes;
    w->close();
    QApplication::processEvents();
    QAction *entry = main->mainmenu()->find(Q("general|synchronize|exportdata"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(s(entry->text().remove(u'&')), "Ekspor perubahan");
}

// The script tab of General > Maintenance, by keys and mouse: a script of
// three statements, one with a ";" inside its quoted text, is counted and
// run in order, and logged; a statement that fails stops the script there,
// the error is shown and the log tells what ran before it. (The shared
// connection commits each statement that runs outside a document's unit,
// so nothing waits for Apply.)
TEST_F(AdminWalk, AScriptTypedIntoTheScriptTabRunsInOrderAndStopsAtAFailingStatement)
{
    start();
    auto *w = openmenu<tfrmmaintenancefo>("general|maintenance");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    clicktab(w->ttabwidget1, 3);
    auto typescript = [&](const QString &script) {
        activate(w->sqlsyntax2);
        w->sqlsyntax2->setFocus();
        QTest::keyClick(w->sqlsyntax2, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->sqlsyntax2, Qt::Key_Delete);
        const QStringList lines = script.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(w->sqlsyntax2, Qt::Key_Return);
            QTest::keyClicks(w->sqlsyntax2, lines.at(i));
        }
        ASSERT_EQ(w->sqlsyntax2->toPlainText(), script);
    };
    const QString script = Q("insert into religions (id,name) values (801,'a;b');\n"
                             "insert into religions (id,name) values (802,'c');\n"
                             "update religions set name='d' where id=802;");
    typescript(script);
    answer = QMessageBox::Yes;
    messages.clear();
    click(w->btnexecutescript);
    EXPECT_EQ(s(w->wstatus->text()), "Executing script 3 from 3");
    ASSERT_EQ(messages.size(), 1) << s(messages.join(u'\n')); // the question only
    EXPECT_EQ(value("select group_concat(concat(id,'=',name) order by id) from religions where id in (801,802)"),
              "801=a;b,802=d");
    EXPECT_EQ(value("select summary from logtransactions where summary like 'RUN SQL SCRIPT%' order by 1 limit 1"),
              "RUN SQL SCRIPT => " + s(QString(script).replace(u';', u'~')));

    const QString ran = Q("insert into religions (id,name) values (803,'e');");
    typescript(ran + Q("insert into nosuchtable values (1);insert into religions (id,name) values (804,'f');"));
    messages.clear();
    click(w->btnexecutescript);
    EXPECT_EQ(s(w->wstatus->text()), "Executing script 2 from 3");
    ASSERT_EQ(messages.size(), 2) << s(messages.join(u'\n'));
    EXPECT_TRUE(messages.last().contains(Q("nosuchtable"))) << s(messages.last());
    EXPECT_EQ(value("select group_concat(id order by id) from religions where id in (803,804)"), "803");
    EXPECT_EQ(value("select summary from logtransactions where summary like 'RUN SQL SCRIPT%803%'"),
              "RUN SQL SCRIPT => " + s(QString(ran).replace(u';', u'~')));
}

// The wizard that the login window's button opens: a bad name is refused
// by Connect before it connects, a password longer than the stored form
// holds and a user name too long by Finish before anything is made; a good
// one makes the company, and the login window, shown again, holds its
// server, port, user and password, so that Return logs the new user in.
TEST_F(AdminWalk, TheCreationWizardRefusesBadInputWhereItIsTypedAndTheLoginTakesTheNewCompany)
{
    start();
    answer = QMessageBox::Yes;
    QAction *entry = main->mainmenu()->find(Q("general|logout"));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    QApplication::processEvents();
    QWidget *login = frmloginfo.data();
    ASSERT_TRUE(login && login->isVisible());
    const std::string pid = std::to_string(::getpid());
    const QString newdb = QString::fromStdString("ztwn" + pid), newuser = QString::fromStdString("ztu" + pid);
    made.push_back(s(newdb));
    accounts.push_back(s(newuser));
    const QString newpassword = Q("new pw 2");
    const auto &sp = ztest::serverParams();
    bool driven = false;
    QObject looking;
    onmodal(
        [&](QWidget &d) {
            auto *wdatabase = d.findChild<QLineEdit *>(Q("wdatabase"));
            if (!wdatabase)
                return false;
            driven = true;
            auto *tabs = d.findChild<QTabWidget *>(Q("ttabwidget1"));
            auto *connect = d.findChild<QPushButton *>(Q("btnconnect"));
            auto *status = d.findChild<QCheckBox *>(Q("wconnectstatus"));
            auto *next = d.findChild<QPushButton *>(Q("btnnext"));
            auto *finish = d.findChild<QPushButton *>(Q("btnfinish"));
            type(d.findChild<QLineEdit *>(Q("wuser")), QString::fromStdString(sp.user));
            type(d.findChild<QLineEdit *>(Q("wpassword")), QString::fromStdString(sp.password));
            // Letters and a minus sign in the port: the box takes none of them.
            auto *port = d.findChild<QSpinBox *>(Q("wport"));
            const int before = port->value();
            type(port, Q("-x"));
            QTest::keyClick(port, Qt::Key_Tab);
            EXPECT_GE(port->value(), 0);
            type(port, QString::number(before));
            messages.clear();
            click(connect);
            EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_dbempty"))));
            for (const char *bad : {"co-1", "MySql", "my company"}) {
                SCOPED_TRACE(bad);
                type(wdatabase, Q(bad));
                messages.clear();
                click(connect);
                EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_dbnameinvalid")) + Q(bad)));
                EXPECT_FALSE(status->isChecked());
            }
            type(wdatabase, newdb);
            messages.clear();
            click(connect);
            EXPECT_TRUE(status->isChecked()) << s(messages.join(u'\n'));
            click(next);
            EXPECT_EQ(tabs->currentIndex(), 1);
            auto *list = d.findChild<QTableWidget *>(Q("wfilelist"));
            EXPECT_TRUE(clickrow(list, Q("empty.sql")));
            click(next);
            EXPECT_EQ(tabs->currentIndex(), 2);
            auto *dbuser = d.findChild<QLineEdit *>(Q("wdbuser"));
            auto *dbpassword = d.findChild<QLineEdit *>(Q("wdbpassword"));
            auto *dbverify = d.findChild<QLineEdit *>(Q("wdbverify"));
            struct {
                const char *what;
                QString user, password, verify;
                QString message;
                QLineEdit *focus;
            } const refused[] = {
                {"no user", {}, newpassword, newpassword, getstr(Q("str_shouldcreateuser")), dbuser},
                {"no password", newuser, {}, {}, getstr(Q("str_passwordnotempty")), dbpassword},
                {"a password of 21", newuser, Q("abcdefghij0123456789X"), Q("abcdefghij0123456789X"),
                 getstr(Q("str_passwordtoolong")) + Q("21."), dbpassword},
                {"another repetition", newuser, newpassword, Q("new pw 3"), getstr(Q("str_passwordnotmatch")),
                 dbverify},
                {"the server's own account", QString::fromStdString(sp.user), newpassword, newpassword,
                 getstr(Q("str_userexists")) + QString::fromStdString(sp.user), dbuser},
            };
            for (const auto &r : refused) {
                SCOPED_TRACE(r.what);
                typeover(dbuser, r.user);
                typeover(dbpassword, r.password);
                typeover(dbverify, r.verify);
                messages.clear();
                click(finish);
                EXPECT_EQ(s(messages.join(u'\n')), s(r.message));
                EXPECT_FALSE(schemaexists(s(newdb)));
                if (r.focus) {
                    EXPECT_TRUE(r.focus->hasFocus());
                }
                EXPECT_TRUE(d.isVisible());
            }
            // a user name longer than a server account takes: the box keeps 16
            typeover(dbuser, Q("abcdefghij0123456"));
            EXPECT_EQ(dbuser->text(), Q("abcdefghij012345"));
            typeover(dbuser, newuser);
            type(dbpassword, newpassword);
            type(dbverify, newpassword);
            messages.clear();
            click(finish);
            EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_createdbsuccess"))));
            return true;
        },
        100, &looking);
    click(login->findChild<QPushButton *>(Q("btncreate")));
    ASSERT_TRUE(driven);
    ASSERT_TRUE(schemaexists(s(newdb)));
    ASSERT_TRUE(login->isVisible());
    auto *database = login->findChild<QComboBox *>(Q("wdatabase"));
    EXPECT_EQ(database->currentText(), newdb);
    EXPECT_EQ(login->findChild<QLineEdit *>(Q("wuser"))->text(), newuser);
    EXPECT_EQ(login->findChild<QLineEdit *>(Q("wpassword"))->text(), newpassword);
    EXPECT_EQ(login->findChild<QSpinBox *>(Q("wport"))->value(), static_cast<int>(sp.port));
    EXPECT_EQ(login->findChild<QLineEdit *>(Q("wserver"))->text(), QString::fromStdString(sp.host));
    // A wrong password is refused and the window stays; the right one logs in.
    auto *password = login->findChild<QLineEdit *>(Q("wpassword"));
    type(password, Q("not it"));
    messages.clear();
    QTest::keyClick(password, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(messages.isEmpty());
    ASSERT_TRUE(login->isVisible());
    type(password, newpassword);
    messages.clear();
    QPointer<QWidget> open(login);
    QTest::keyClick(password, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(!open || !open->isVisible()) << s(messages.join(u'\n'));
    EXPECT_EQ(options->wmysql.DatabaseName, newdb);
    EXPECT_EQ(options->currentuserid(), newuser);
}

// A clerk's request to the logged-in user, made at another workstation: the
// approval list shows it, a tick on its cell and F3 approve it with the
// time of the tick, committed at once; clearing the tick empties the time.
// The refresh box takes no letters, no minus sign and no number past its
// limit.
TEST_F(AdminWalk, ARequestTickedInTheApprovalListIsApprovedWithItsTime)
{
    exec("insert into authorityrequest (userid,touserid,kind,reference,memo,approved,daterequest,done) values "
         "('clerk1','" + s(user) + "','053005','SI-0001','price below cost',0,now(),0)");
    start();
    auto *w = openmenu<tfrmapprovementfo>("general|approvement");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    auto *grid = w->findChild<kit::DbGrid *>();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 1) << s(gridrows(grid));
    EXPECT_TRUE(gridrows(grid).contains(Q("SI-0001"))) << s(gridrows(grid));
    auto tick = [&] {
        EXPECT_TRUE(clickcell(grid, 0, 0));
        QTest::keyClick(grid, Qt::Key_Space);
        QApplication::processEvents();
        barkey(w, Qt::Key_F3);
    };
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    tick();
    ztest::RawConnection other(db.toStdString());
    EXPECT_EQ(other.value("select approved from authorityrequest"), "1") << s(messages.join(u'\n'));
    const QDateTime at =
        QDateTime::fromString(QString::fromStdString(other.value("select dateapproved from authorityrequest")),
                              Qt::ISODate);
    EXPECT_TRUE(at.isValid() && at >= before && at <= QDateTime::currentDateTime().addSecs(1))
        << s(at.toString());
    tick();
    EXPECT_EQ(other.value("select concat(approved,':',dateapproved is null) from authorityrequest"), "0:1");
    // the approval time is the tick's alone: its cell takes no typing
    int timecolumn = -1;
    for (int c = 0; c < grid->columnCountDefined(); ++c)
        if (grid->column(c).field == QLatin1String("dateapproved"))
            timecolumn = c;
    ASSERT_GE(timecolumn, 0);
    ASSERT_TRUE(clickcell(grid, 0, timecolumn));
    QTest::keyClick(grid, Qt::Key_F2);
    QApplication::processEvents();
    if (QWidget *f = QApplication::focusWidget(); f && f != grid && grid->isAncestorOf(f)) {
        ADD_FAILURE() << "an editor: " << f->metaObject()->className();
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f, Q("010120201000"));
        QTest::keyClick(f, Qt::Key_Return);
    }
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(other.value("select concat(approved,':',dateapproved is null) from authorityrequest"), "0:1");

    auto *refresh = w->findChild<QSpinBox *>(Q("wrefreshtime"));
    ASSERT_NE(refresh, nullptr);
    for (const char *bad : {"x", "-3", "999999"}) {
        SCOPED_TRACE(bad);
        type(refresh, Q(bad));
        QTest::keyClick(refresh, Qt::Key_Tab);
        EXPECT_GE(refresh->value(), 0);
        EXPECT_LE(refresh->value(), refresh->maximum());
    }
}

// The login opens the main-menu entry that the user's start-up right names,
// a path of item names; a path naming an item that is not there opens
// nothing.
TEST_F(AdminWalk, TheLoginOpensTheStartUpEntryOfTheRightAndNothingForAMissingOne)
{
    auto startup = [this](const std::string &path) {
        exec("delete from usersconfig where userid='" + s(user) + "' and userconfigrulesid='001002'");
        exec("insert into usersconfig (userid,userconfigrulesid,configvalues) values ('" + s(user) + "','001002','" +
             path + "')");
    };
    startup("general|approvement");
    start();
    EXPECT_NE(main->findChild<tfrmapprovementfo *>(), nullptr) << s(messages.join(u'\n'));
    for (const char *path : {"general|nosuch", "nosuch|approvement", ""}) {
        SCOPED_TRACE(path);
        answer = QMessageBox::Yes;
        main->mainmenu()->find(Q("general|logout"))->trigger();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the windows the logout closed
        ASSERT_EQ(main->findChild<tfrmapprovementfo *>(), nullptr);
        QWidget *login = frmloginfo.data();
        ASSERT_TRUE(login && login->isVisible());
        startup(path);
        auto *password = login->findChild<QLineEdit *>(Q("wpassword"));
        type(password, this->password);
        QPointer<QWidget> open(login);
        QTest::keyClick(password, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_TRUE(!open || !open->isVisible()) << s(messages.join(u'\n'));
        EXPECT_EQ(main->findChild<tfrmapprovementfo *>(), nullptr);
    }
}

// The login window remembers the password only while "Save Password" is
// ticked, and never in the clear: after a logout the next login window
// shows it only then.
TEST_F(AdminWalk, ThePasswordIsRememberedOnlyWhileSavePasswordIsTickedAndNeverInTheClear)
{
    start();
    auto relogin = [this](bool tick) {
        answer = QMessageBox::Yes;
        main->mainmenu()->find(Q("general|logout"))->trigger();
        QApplication::processEvents();
        QWidget *login = frmloginfo.data();
        EXPECT_TRUE(login && login->isVisible());
        if (!login)
            return QString(QStringLiteral("(no login window)"));
        auto *password = login->findChild<QLineEdit *>(Q("wpassword"));
        const QString shown = password->text();
        auto *save = login->findChild<QCheckBox *>(Q("wsavepassword"));
        if (save->isChecked() != tick) {
            activate(save);
            save->setFocus();
            QTest::keyClick(save, Qt::Key_Space);
        }
        EXPECT_EQ(save->isChecked(), tick);
        typeover(password, this->password);
        QPointer<QWidget> open(login);
        QTest::keyClick(password, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(!open || !open->isVisible()) << s(messages.join(u'\n'));
        return shown;
    };
    EXPECT_EQ(s(relogin(true)), "") << "remembered without Save Password";
    EXPECT_EQ(s(relogin(false)), s(password)) << "not remembered with Save Password";
    EXPECT_EQ(s(relogin(false)), "") << "remembered after Save Password was cleared";
    QFile sta(appdir.filePath(Q("config/database.sta")));
    ASSERT_TRUE(sta.open(QIODevice::ReadOnly)) << s(sta.fileName());
    EXPECT_FALSE(sta.readAll().contains(password.toUtf8()));
}

} // namespace
