// A company database of an older version met through the program's own
// login, as its users meet it: a clerk, who may not change tables, is told
// so and nothing of the database changes; the administrator's login brings
// it up to date, the account finder asking for the divisions' exchange-rate
// gain and loss account on the way (closed without one, the login stops and
// asks again next time). The rows an older program left are then checked
// in the database as each step converts them, worked out by hand.
#include "app/langtexts.h"
#include "support/olddatabase.h"
#include "support/templatedb.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QMessageBox>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class UpgradeWalk : public ztest::ProgramWalk {
protected:
    // The company as the databases of before 4.5.23 keep their texts.
    QString companytemplate() const override { return QString::fromStdString(ztest::utf8template("demo")); }

    void SetUp() override
    {
        ProgramWalk::SetUp();
        clerk = QStringLiteral("upw") + QString::number(::getpid());
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }

    std::string value(const std::string &sql)
    {
        ztest::RawConnection raw(db.toStdString());
        return raw.value(sql);
    }

    // The company made as old as 4.1.44 (every step from 4.1.45 on to run),
    // with the rows an older program left that the steps convert.
    void makeold(bool transferwithoutjournal = false)
    {
        ztest::RawConnection raw(db.toStdString());
        ztest::makeolddatabase(raw, {4, 1, 44}, "4.1.44");
        const std::string u = ztest::sqlLiteral(raw, user.toStdString());
        // two stock transfers between the divisions, each with the journal
        // lines of its cross-entry account (the jtid is the transfer's id)
        raw.exec("insert into inventorymoving (id,transdate,transtime,fromdivision,fromdepartement,todivision,"
                 "todepartement,memo,usercreate) values ('MV-1','2026-02-02','09:00:00','HO','WH','BR','BRS','',"
                 + u + "),('MV-2','2026-02-03','09:00:00','BR','BRS','HO','WH',''," + u + ")");
        raw.exec("insert into journal (jtid,jtdate,jttime,memo,division,usercreate) values "
                 "('MV-1','2026-02-02','09:00:00','Transfer','HO'," + u + "),"
                 "('MV-2','2026-02-03','09:00:00','Transfer','BR'," + u + ")");
        raw.exec("insert into journaltrans (jtid,jtdate,memo,accountid,debit,credit,division,usercreate) values "
                 "('MV-1','2026-02-02 09:00:00','Transfer','13.002',100,0,'HO'," + u + "),"
                 "('MV-1','2026-02-02 09:00:00','Transfer','13.002',0,100,'BR'," + u + "),"
                 "('MV-2','2026-02-03 09:00:00','Transfer','11.002',25,0,'BR'," + u + "),"
                 "('MV-2','2026-02-03 09:00:00','Transfer','11.002',0,25,'HO'," + u + ")");
        if (transferwithoutjournal) {
            // within a division: no cross entry, so no journal lines; its
            // first line's product names no inventory account, the second's
            // 13.002
            raw.exec("insert into inventorymoving (id,transdate,transtime,fromdivision,fromdepartement,todivision,"
                     "todepartement,memo,usercreate) values ('MV-3','2026-02-04','09:00:00','HO','WH','HO','WH',"
                     "''," + u + ")");
            raw.exec("insert into inventorymovingdetail (transid,transdate,productid,unit,qty,usercreate) values "
                     "('MV-3','2026-02-04 09:00:00','P0003','PCS',2," + u + "),"
                     "('MV-3','2026-02-04 09:00:00','P0002','PCS',1," + u + ")");
            raw.exec("update product set inventoryacc='' where id='P0003'");
            raw.exec("update product set inventoryacc='13.002' where id='P0002'");
        }
        // two rental reservations; the administrator's default payment
        // type is 2 (bank transfer)
        raw.exec("insert into productrentreserv (productrentid,customerid,customername,fordate,fortime,todate,totime,"
                 "memo,downpayment,usercreate) values ('T1','C0002','Toko Makmur','2026-02-10','10:00:00',"
                 "'2026-02-10','12:00:00','',50000," + u + "),('T2','C0003','Hotel Sejahtera','2026-02-11',"
                 "'19:00:00','2026-02-11','23:00:00','',0," + u + ")");
        raw.exec("update usersconfig set configvalues='2' where userid=" + u + " and userconfigrulesid='009002'");
        // the sales order credit option was the company's costing method
        raw.exec("update company set cogsmethod=1");
        raw.exec("update userconfigrules set description='Show delivery orders' where id='052013'");
        // receivable and payable accounts that differ from party to party
        raw.exec("update customer set receivableacc='12.002' where id='C0003'");
        raw.exec("update customergroup set receivableacc='12.002' where id='WHOLESALE'");
        raw.exec("update supplier set payableacc='21.006' where id='V0002'");
        // purchase and sales payments with their giro lines: 1 settled by an
        // accepted giro of kind 1 that matches it (1,000 less 100 discount =
        // 900); 2 its giro not accepted; 3 no discount (1,000 against the
        // giro's 900); 4 of kind 0; 5 another payment reference. Payable and
        // receivable payments: P-1 an accepted giro of kind 1, P-2 its giro
        // not accepted, P-3 a giro of kind 0.
        struct Side {
            const char *doc, *giro, *payments, *partycolumn, *party;
        } sides[] = {{"purchase", "suppliergiro", "payablepayment", "supplierid", "'V0001'"},
                     {"sales", "customergiro", "receivablepayment", "customerid", "'C0002'"}};
        for (const Side &side : sides) {
            const std::string doc = side.doc, partycol = side.partycolumn, party = side.party;
            raw.exec("insert into " + doc + "payments (" + doc + "id," + doc +
                     "idref,transdate,paymenttype,debit,discountvalue,refpayment,kind,accepted,usercreate) values "
                     "('G-1','G-1','2026-02-05',4,1000,100,'R-1',1,0," + u + "),"
                     "('G-2','G-2','2026-02-05',4,1000,100,'R-2',1,0," + u + "),"
                     "('G-3','G-3','2026-02-05',4,1000,0,'R-3',1,0," + u + "),"
                     "('G-4','G-4','2026-02-05',4,1000,100,'R-4',0,0," + u + "),"
                     "('G-5','G-5','2026-02-05',4,1000,100,'R-5',1,0," + u + ")");
            raw.exec(std::string("insert into ") + side.giro + " (transid,transidref,transdate," + partycol +
                     ",paymenttype,giroout,paymentref,division,kind,accepted,usercreate) values "
                     "('G-1','G-1','2026-02-05'," + party + ",4,900,'R-1','HO',1,1," + u + "),"
                     "('G-2','G-2','2026-02-05'," + party + ",4,900,'R-2','HO',1,0," + u + "),"
                     "('G-3','G-3','2026-02-05'," + party + ",4,900,'R-3','HO',1,1," + u + "),"
                     "('G-4','G-4','2026-02-05'," + party + ",4,900,'R-4','HO',0,1," + u + "),"
                     "('G-5','G-5','2026-02-05'," + party + ",4,900,'R-X','HO',1,1," + u + "),"
                     "('P-1','','2026-02-06'," + party + ",4,50,'','HO',1,1," + u + "),"
                     "('P-2','','2026-02-06'," + party + ",4,50,'','HO',1,0," + u + "),"
                     "('P-3','','2026-02-06'," + party + ",4,50,'','HO',0,1," + u + ")");
            raw.exec(std::string("insert into ") + side.payments + " (transid,transdate," + partycol +
                     ",paymenttype,amount,division,accepted,usercreate) values "
                     "('P-1','2026-02-06'," + party + ",4,50,'HO',0," + u + "),"
                     "('P-2','2026-02-06'," + party + ",4,50,'HO',0," + u + "),"
                     "('P-3','2026-02-06'," + party + ",4,50,'HO',0," + u + ")");
        }
    }

    // The administrator's accounts as an earlier version made them: the
    // whole company database theirs.
    void oldaccounts()
    {
        ztest::RawConnection raw;
        for (const char *h : {"localhost", "127.0.0.1", "%"})
            raw.exec("grant all privileges on `" + s(db) + "`.* to '" + s(user) + "'@'" + h + "'");
    }
    // The modal windows of the login answered as they come, until `step`
    // goes: the account finder by the next of `picks` (an account id typed
    // into its search box and Return, or Escape for an empty one), its
    // caption kept in `findercaptions`; a message box by Return, its text
    // kept in `boxes`.
    void answerlogin(QObject &step)
    {
        onmodal(
            [this, &step](QWidget &modal) {
                if (&modal == lastmodal.data())
                    return false;
                if (auto *box = qobject_cast<QMessageBox *>(&modal)) {
                    lastmodal = &modal;
                    boxes << box->text();
                    modalkey(modal, Qt::Key_Return);
                } else if (qstrcmp(modal.metaObject()->className(), "tfrmfindmasterfo") == 0) {
                    lastmodal = &modal;
                    findercaptions << modal.windowTitle();
                    ztest::screenshot(&modal, QStringLiteral("upgradewalk-finder"));
                    const QString pick = picks.isEmpty() ? QString() : picks.takeFirst();
                    auto *find = modal.findChild<QLineEdit *>(QStringLiteral("wfind"));
                    if (pick.isEmpty() || !find) {
                        modalkey(modal, Qt::Key_Escape);
                    } else {
                        activate(&modal);
                        QTest::mouseClick(find, Qt::LeftButton);
                        QTest::keyClicks(find, pick);
                        QApplication::processEvents();
                        modalkey(modal, Qt::Key_Return);
                    }
                } else {
                    return false;
                }
                QApplication::processEvents();
                QTimer::singleShot(0, &step, [this, &step] { answerlogin(step); });
                return true;
            },
            20000, &step);
    }
    // Return in the login window once more.
    void loginagain()
    {
        QWidget *login = frmloginfo.data();
        ASSERT_TRUE(login && login->isVisible());
        auto *secret = login->findChild<QLineEdit *>(QStringLiteral("wpassword"));
        activate(secret);
        QTest::mouseClick(secret, Qt::LeftButton);
        QTest::keyClick(secret, Qt::Key_Return);
        QApplication::processEvents();
    }
    bool loggedin() const { return !frmloginfo || !frmloginfo->isVisible(); }

    QString clerk;
    const QString clerkpw = QStringLiteral("clerk 41");
    QStringList picks, findercaptions, boxes;
    QPointer<QWidget> lastmodal;
};

// The administrator's login on a company at 4.1.44. The account finder
// comes up with the caption that says what it asks for; the first time it
// is closed by Escape: the login stops with a message that says so, after
// 4.1.45 recorded, and the divisions have no exchange-rate account yet.
// Return again: the finder again, 42.004 typed and Return; the company
// opens at 4.5.23 and each step has left what it is worked out to leave.
TEST_F(UpgradeWalk, TheAdministratorsLoginUpgradesAnOlderCompanyAndConvertsItsRows)
{
    makeold();
    oldaccounts();
    realboxes(true);
    QObject step;
    answerlogin(step);
    QTimer watchdog;
    watchstuck(watchdog, true, 60000);
    start(false);
    ASSERT_FALSE(HasFatalFailure());
    const QString caption = getstr(Q("str_gainlossexchangerate"));
    EXPECT_NE(caption, Q("str_gainlossexchangerate"));
    EXPECT_EQ(s(findercaptions.join(u'|')), s(caption));
    ASSERT_EQ(boxes.size(), 1) << s(boxes.join(u'\n'));
    EXPECT_TRUE(boxes[0].contains(Q("exchange-rate gain and loss account"))) << s(boxes[0]);
    EXPECT_FALSE(loggedin());
    EXPECT_EQ(value("select version from version"), "4.1.45");
    EXPECT_EQ(value("select count(*) from information_schema.columns where table_schema=database() and "
                    "table_name='division' and column_name='exchangerateacc'"),
              "0");
    // 4.1.45 went through before the question
    EXPECT_EQ(value("select group_concat(id,':',accountid,':',kind order by id) from inventorymoving"),
              "MV-1:13.002:0,MV-2:11.002:0");

    boxes.clear();
    picks = {Q("42.004")};
    loginagain();
    settle();
    EXPECT_TRUE(loggedin()) << s(boxes.join(u'\n'));
    EXPECT_EQ(s(findercaptions.join(u'|')), s(caption + u'|' + caption));
    EXPECT_TRUE(boxes.isEmpty()) << s(boxes.join(u'\n'));
    // the finder has its own caption again for its other uses
    EXPECT_EQ(s(frmfindaccountfo()->windowTitle()), s(getcaption(Q("cap_findaccount"))));
    EXPECT_EQ(value("select group_concat(version) from version"), "4.5.23");
    EXPECT_TRUE(main->wconninfo->toolTip().endsWith(Q("; Database Version : 4.5.23"))) << s(main->wconninfo->toolTip());

    const std::string u = "'" + s(user) + "'";
    struct Case {
        const char *step, *sql, *expected;
    } cases[] = {
        // each transfer takes the account of its own journal lines
        {"4.1.45", "select group_concat(id,':',accountid,':',kind order by id) from inventorymoving",
         "MV-1:13.002:0,MV-2:11.002:0"},
        // the account chosen in the finder, in every division
        {"4.1.46", "select group_concat(id,':',exchangerateacc order by id) from division", "BR:42.004,HO:42.004"},
        // the reservations get the administrator's default payment type 2,
        // the new payment columns their defaults
        {"4.1.71",
         "select group_concat(concat_ws(':',productrentid,paymenttype,journalid,ifnull(duedate,'-'),accepted,kind,"
         "refpayment,currtrans,rateused) order by productrentid) from productrentreserv",
         "T1:2::-:0:0:::0,T2:2::-:0:0:::0"},
        // the journal reference of the giro lines, once in each table
        {"4.1.96 4.2.8",
         "select group_concat(table_name order by table_name) from information_schema.columns where "
         "table_schema=database() and column_name='jtid' and table_name in ('suppliergiro','customergiro')",
         "customergiro,suppliergiro"},
        // down payments numbered alike in every division, from 0
        {"4.2.9",
         "select group_concat(concat_ws('|',id,frmsupplierdpid,frmcustomerdpid,supplierdpidno,customerdpidno) "
         "order by id) from division",
         "BR|I/PD-%0:6.6d|I/SD-%0:6.6d|0|0,HO|I/PD-%0:6.6d|I/SD-%0:6.6d|0|0"},
        {"4.2.9", "select count(*) from supplierdp", "0"},
        // the costing method's value is the sales order credit option now
        {"4.2.32", "select group_concat(salesordercredit) from company", "1"},
        // each party's and group's gain and loss account starts as its
        // receivable or payable account
        {"4.3.5", "select group_concat(id,':',gainlossreceivableacc order by id) from customer",
         "C0001:12.001,C0002:12.001,C0003:12.002"},
        {"4.3.5", "select group_concat(id,':',gainlossreceivableacc order by id) from customergroup",
         "GENERAL:12.001,WHOLESALE:12.002"},
        {"4.3.5", "select group_concat(id,':',gainlosspayableacc order by id) from supplier",
         "V0001:21.002,V0002:21.006"},
        {"4.3.5", "select group_concat(id,':',gainlosspayableacc order by id) from suppliergroup", "GENERAL:21.002"},
        // only the payments their giro settles are accepted
        {"4.3.23", "select group_concat(purchaseid,':',accepted order by purchaseid) from purchasepayments",
         "G-1:1,G-2:0,G-3:0,G-4:0,G-5:0"},
        {"4.3.23", "select group_concat(salesid,':',accepted order by salesid) from salespayments",
         "G-1:1,G-2:0,G-3:0,G-4:0,G-5:0"},
        {"4.3.23", "select group_concat(transid,':',accepted order by transid) from payablepayment",
         "P-1:1,P-2:0,P-3:0"},
        {"4.3.23", "select group_concat(transid,':',accepted order by transid) from receivablepayment",
         "P-1:1,P-2:0,P-3:0"},
        // the statement log starts off and empty: no upgrade statement in it
        {"4.3.53", "select concat(group_concat(general_log),' ',(select count(*) from general_log)) from company",
         "0 0"},
        // (transactional, as a new company's: a statement rolled back
        // leaves no copy)
        {"4.3.53", "select engine from information_schema.tables where table_schema=database() and "
                   "table_name='general_log'", "InnoDB"},
        {"4.3.59", "select column_comment from information_schema.columns where table_schema=database() and "
                   "table_name='supplier' and column_name='termofpayment'", "2/10, n/30\nCOD (Cash On Delivery)"},
        {"4.3.59", "select group_concat(id,':',termofpayment order by id) from supplier", "V0001:,V0002:"},
        {"4.3.88", "select description from userconfigrules where id='052013'", "Show delivery order which is sold"},
        // every journal and journal line is approved
        {"4.4.10", "select concat(count(*),' ',sum(approved=1)) from journal", "4 4"},
        {"4.4.10", "select concat(count(*)>4,' ',sum(approved<>1)) from journaltrans", "1 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + c.sql);
        EXPECT_EQ(value(c.sql), c.expected);
    }

    // The rights the steps define are a new company's, row for row.
    const std::string rules = "select concat_ws('|',id,section,description,valuetype,defaultvalue) from ";
    {
        ztest::RawConnection raw(db.toStdString());
        const std::vector<std::string> upgraded = raw.column(rules + "userconfigrules order by id");
        EXPECT_GT(upgraded.size(), 300u);
        EXPECT_EQ(upgraded, raw.column(rules + "`" + ztest::TemplateDatabase::instance().name() +
                                       "`.userconfigrules order by id"));
    }
    // The rights the steps grant are the administrator's, with their
    // defaults; those they only define are not.
    const std::string granted = "select group_concat(userconfigrulesid,':',configvalues order by userconfigrulesid) "
                                "from usersconfig where userid=" + u + " and userconfigrulesid in ";
    EXPECT_EQ(value(granted + "('061001','061002','061003','061004')"), "");
    EXPECT_EQ(value(granted + "('102020','103028','100023','101011','102021','102022','053024','106001','100025')"),
              "053024:False,100023:,100025:False,101011:True,102020:True,102021:True,102022:True,103028:True,106001:");
    EXPECT_EQ(value(granted + "('037001','037002','037003','037004','037005','037006','037007','037008','037009',"
                              "'037010','037011','037012','037013')"),
              "037001:True,037002:True,037003:True,037004:False,037005:True,037006:False,037007:True,037008:True,"
              "037009:True,037010:True,037011:True,037012:True,037013:True");
    EXPECT_EQ(value("select group_concat(concat(section,':',description) order by id) from userconfigrules where "
                    "id in ('037009','048001','102023')"),
              "Purchase Down Payment:Ekspor ke file,Sales Down Payment:View user transaction,Purchase Report:Balance "
              "of Supplier's DP");
    // and they apply from this login on: the down payment windows are in
    // the menu
    for (const char *path : {"purchase|supplierdp", "sales|customerdp"}) {
        QAction *entry = main->mainmenu()->find(Q(path));
        ASSERT_NE(entry, nullptr) << path;
        EXPECT_TRUE(entry->isVisible() && entry->isEnabled()) << path;
    }
}

// A stock transfer within a division has no journal lines to take an
// account from: it names the inventory account of its goods, the first of
// its lines' products that has one (13.002), as the program names it on
// such a transfer; the upgrade goes through.
TEST_F(UpgradeWalk, ATransferWithoutJournalLinesTakesTheInventoryAccountOfItsGoods)
{
    makeold(true);
    oldaccounts();
    realboxes(true);
    picks = {Q("42.004")};
    QObject step;
    answerlogin(step);
    QTimer watchdog;
    watchstuck(watchdog, true, 60000);
    start(false);
    ASSERT_FALSE(HasFatalFailure());
    settle();
    EXPECT_TRUE(boxes.isEmpty()) << s(boxes.join(u'\n'));
    EXPECT_TRUE(loggedin());
    EXPECT_EQ(value("select group_concat(version) from version"), "4.5.23");
    EXPECT_EQ(value("select group_concat(id,':',accountid order by id) from inventorymoving"),
              "MV-1:13.002,MV-2:11.002,MV-3:13.002");
}

// A clerk, made by the users window, logs in on the company once it is
// found at 4.1.44 (older than the company's statement log switch): the
// login says that a database administrator must log in first and goes on,
// and nothing of the database changes.
TEST_F(UpgradeWalk, AClerksLoginOnAnOlderCompanyIsToldAndChangesNothing)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw);
    QAction *logout = main->mainmenu()->find(Q("general|logout"));
    ASSERT_TRUE(logout && logout->isEnabled());
    answer = QMessageBox::Yes;
    logout->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(frmloginfo && frmloginfo->isVisible());
    makeold();
    const std::string tables = "select count(*) from information_schema.tables where table_schema=database()";
    const std::string columns = "select count(*) from information_schema.columns where table_schema=database()";
    const std::string before = value(tables) + " " + value(columns);

    realboxes(true);
    QObject step;
    answerlogin(step);
    QTimer watchdog;
    watchstuck(watchdog, true, 60000);
    QWidget *login = frmloginfo.data();
    type(login->findChild<QLineEdit *>(QStringLiteral("wuser")), clerk);
    auto *secret = login->findChild<QLineEdit *>(QStringLiteral("wpassword"));
    type(secret, clerkpw);
    QTest::keyClick(secret, Qt::Key_Return);
    QApplication::processEvents();
    settle();
    EXPECT_TRUE(findercaptions.isEmpty());
    EXPECT_EQ(s(boxes.join(u'\n')), s(getstr(Q("str_upgradebyadmin"))));
    // the clerk works on with the company as it is
    EXPECT_TRUE(loggedin());
    EXPECT_EQ(value("select group_concat(version) from version"), "4.1.44");
    EXPECT_EQ(value(tables) + " " + value(columns), before);
    EXPECT_EQ(value("select count(*) from usersconfig where userconfigrulesid like '037%'"), "0");
}

} // namespace
