// Receiving a product shipment file: once, never twice; bound values; a
// connection and transaction of its own; wrong or damaged files refused.
#include "admin/receiveproduct.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlite.h"
#include "support/templatedb.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A shipment file as the sending side writes it: `rows` stock rows of one
// document and two journal lines.
void writeshipment(const QString &path, const char *version, int kind, const char *transid, const char *jtid,
                   int rows = 3)
{
    // The file needs no server, and its parameters are the parts the tests vary: version, kind,
    // the two document numbers and the count of stock rows. Kind 2 is read as a shipment, while a
    // file of kind 1 is refused in the tests below.
    kit::SqliteDatabase db(path.toStdString(), kit::SqliteOpenMode::Create);
    db.execute("create table version (version varchar(20), kind integer)");
    db.execute(std::string("insert into version values ('") + version + "'," + std::to_string(kind) + ")");
    // The automatic id numbers the rows from 1, so the tests can change a row by its id and expect
    // the same number in the message. SQLite does not enforce the declared widths, which lets a
    // test store a text wider than its column.
    db.execute("create table inventory (id integer primary key autoincrement, transid varchar(30), transdate real,"
               "departement varchar(10), division varchar(10), supplier varchar(15), productid varchar(30),"
               "productname varchar(100), snproduct varchar(100), expireddate real, invin real, invout real,"
               "invvalue real, reference varchar(15), datereference varchar(16), transtype integer,"
               "memo varchar(200), isempty integer, usercreate varchar(16), useredit varchar(16))");
    db.execute("create table journaltrans (id integer primary key autoincrement, jtid varchar(30), jtdate real,"
               "memo varchar(100), accountid varchar(15), debit real, credit real, division varchar(10),"
               "reftransaction varchar(50), usercreate varchar(16), useredit varchar(16))");
    // Row i carries product P0, P1 and so on, with 2.5 pieces each, so three rows add up to 7.5.
    // The first row has no expiry date, the others day 46200. The memo holds a quote and a
    // backslash, which arrive unchanged only if the receipt does not treat them as SQL text.
    for (int i = 0; i < rows; ++i)
        db.execute(std::string("insert into inventory (transid,transdate,departement,division,productid,"
                               "productname,expireddate,invin,invvalue,memo,transtype,isempty,usercreate) values ('") +
                   transid + "',46100.75,'D1','V1','P" + std::to_string(i) + "','Name'," +
                   (i == 0 ? "NULL" : "46200") + ",2.5,10.125,'it''s \\ here',5,0,'sender')");
    db.execute(std::string("insert into journaltrans (jtid,jtdate,memo,accountid,debit,credit,division) values ('") +
               jtid + "',46100.5,'stock in','13.001',25.25,0,'V1'),('" + jtid +
               "',46100.5,'stock in','11.001',0,25.25,'V1')");
}

// Works with three connections: shared stands for the one the program's windows use, the receipt
// opens its own, and raw() looks at the database from outside. The setup creates the products and
// the place which the shipment names, since a file naming unknown ones is refused.
class ReceiveProductTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        // Comes first because dbname() and raw() of the base class are used below.
        CompanyDbTest::SetUp();
        const auto &sp = ztest::serverParams();
        shared.HostName = QString::fromStdString(sp.host);
        shared.port = sp.port;
        shared.UserName = QString::fromStdString(sp.user);
        shared.Password = QString::fromStdString(sp.password);
        shared.DatabaseName = QString::fromStdString(dbname());
        shared.open();
        // Just a path so far; the file exists once a test calls writeshipment().
        file = dir.path() + "/shipment.zie";
        // the products a shipment names are this company's too
        raw().exec("insert into product (id,name) values ('P0','Name'),('P1','Name'),('P2','Name')");
        // and the place it is sent to
        raw().exec("create temporary table placecopy select * from division where id='HO'");
        // The HO row is copied through a temporary table so that its other columns keep valid
        // values without being named here. The copy gets its new id before it goes back, as two
        // rows with the id HO would collide.
        raw().exec("update placecopy set id='V1'");
        raw().exec("insert into division select * from placecopy");
        raw().exec("insert into departement (id,name,division) values ('D1','Store','V1')");
    }
    void TearDown() override
    {
        // Closed before the base class takes down what the connection still uses.
        shared.close();
        CompanyDbTest::TearDown();
    }
    // Counts through raw(), a session other than the receipt's, so rows the receipt has not
    // committed are not counted.
    std::string rows(const char *table) { return raw().value(std::string("select count(*) from ") + table); }
    kit::tmysqlconnection shared;
    QTemporaryDir dir;
    QString file;
};

// Days are counted from 30 December 1899 and the fraction is the time of day: 46100.75 is 19 March
// 2026 plus three quarters of a day, 18:00.
TEST(ShipmentDays, DayNumbersBecomeDatesAndTimes)
{
    EXPECT_EQ(shipmentdaytime(0), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(shipmentdaytime(46100.75), QDateTime(QDate(2026, 3, 19), QTime(18, 0)));
    EXPECT_EQ(shipmentdaytime(2.5), QDateTime(QDate(1900, 1, 1), QTime(12, 0)));
    // The last day accepted, 31 December 9999, still with a time on it; the next line has the
    // first one, 1 January 1000. These are the ends of the server's DATETIME range.
    EXPECT_EQ(shipmentdaytime(2958465.5), QDateTime(QDate(9999, 12, 31), QTime(12, 0)));
    EXPECT_EQ(shipmentdaytime(-328716), QDateTime(QDate(1000, 1, 1), QTime(0, 0)));
    // 2958466 and -328717 lie one day outside either end. The others are far too large, infinite
    // or not a number; the last compares false with everything, so a plain range comparison can
    // miss it.
    for (double days : {1e300, -1e300, 2958466.0, -328717.0, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_FALSE(shipmentdaytime(days).isValid()) << days;
}

// Day numbers no date of the database holds, and quantities or totals that
// are no finite number, refuse the file with the place they stand.
TEST(ShipmentValues, DaysAndQuantitiesOutsideWhatIsHeldRefuseTheFile)
{
    QTemporaryDir dir;
    // Each change is SQL run on a file that is valid until then. 9e999 is too large for a double
    // and SQLite reads it as infinity, while 1e300 is finite but no possible day. 2958465.999 is
    // accepted because it still falls on the last day.
    struct {
        const char *name, *change;
        const char *says; // empty: accepted
    } const cases[] = {
        {"the last day", "update inventory set transdate=2958465.999 where id=2", ""},
        {"the first day", "update journaltrans set jtdate=-328716 where id=1", ""},
        {"a huge day", "update inventory set transdate=1e300 where id=2", "table inventory, row 2, column transdate"},
        {"an endless day", "update inventory set transdate=9e999 where id=1", "table inventory, row 1, column transdate"},
        {"a day before the year 1000", "update inventory set transdate=-1e300 where id=3",
         "table inventory, row 3, column transdate"},
        {"an expiry past the year 9999", "update inventory set expireddate=2958466 where id=3",
         "table inventory, row 3, column expireddate"},
        {"an endless quantity", "update inventory set invin=9e999 where id=2", "table inventory, row 2, column invin"},
        {"quantities that add up to no number", "update inventory set invin=(case id when 1 then 9e999 else -9e999 end)",
         "table inventory, row 1, column invin"},
        {"an endless outgoing quantity", "update inventory set invout=-9e999 where id=3", "column invout"},
        {"an endless value", "update inventory set invvalue=9e999 where id=1", "column invvalue"},
        {"a huge journal day", "update journaltrans set jtdate=1e300 where id=2",
         "table journaltrans, row 2, column jtdate"},
        {"an endless debit", "update journaltrans set debit=9e999 where id=1",
         "table journaltrans, row 1, column debit"},
        {"an endless credit", "update journaltrans set credit=-9e999 where id=2", "column credit"},
        {"an endless total in the check", "update shipmentcheck set totalin=9e999",
         "table shipmentcheck, row 1, column totalin"},
        {"an endless debit total in the check", "update shipmentcheck set totaldebit=-9e999", "column totaldebit"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.path() + QStringLiteral("/case%1.zie").arg(++n);
        // Both numbers are the same here, so the stock rows and the journal belong to one
        // document.
        writeshipment(path, "4.5.23", 2, "MV-0010", "MV-0010");
        {
            kit::SqliteDatabase db(path.toStdString(), kit::SqliteOpenMode::ReadWrite);
            db.execute("create table shipmentcheck (inventoryrows integer, journalrows integer, totalin real, "
                       "totaldebit real)");
            // Fits the unchanged file: 3 stock rows, 2 journal lines, 3 times 2.5 pieces and a
            // debit of 25.25. The change runs afterwards, so an altered quantity also contradicts
            // this row, and the message must still name the place of the value and not the total.
            db.execute("insert into shipmentcheck values (3,2,7.5,25.25)");
            db.execute(c.change);
            // Plus and minus infinity add up to no number, which SQLite returns as NULL, and a
            // NULL read as a double is 0. A total of 0 would agree with such a sum, so this file
            // must be refused for the value itself, at row 1.
            if (std::string(c.name) == "quantities that add up to no number")
                db.execute("update shipmentcheck set totalin=0");
        }
        // Either outcome can be the right one. If the file is read, the expected text must be
        // empty; if it is refused, the text must be there and be part of the message.
        try {
            const tshipment s = readshipment(path);
            EXPECT_EQ(std::string(c.says), "") << "accepted";
            EXPECT_EQ(s.stock.size(), 3u);
        } catch (const tshipmentrefusal &e) {
            EXPECT_NE(std::string(c.says), "") << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.says))) << e.message().toStdString();
        }
    }
}

TEST_F(ReceiveProductTest, AShipmentIsReceivedOnceAndRefusedTheSecondTime)
{
    writeshipment(file, "4.5.23", 2, "MV-0001", "JT-0001");
    const tshipment s = readshipment(file);
    ASSERT_EQ(s.stock.size(), 3u);
    ASSERT_EQ(s.journal.size(), 2u);
    {
        tshipmentreceipt receipt(shared);
        QList<int> progress;
        // "twice" is the message the receipt uses when the file was received before. Each progress
        // step is folded into one number, done times ten plus total, so the last one, 55, means 5
        // of 5: three stock rows and two journal lines.
        receipt.receive(s, "twice", [&](int done, int total) { progress << done * 10 + total; });
        EXPECT_EQ(progress.last(), 55);
        // Not visible to others before the commit.
        EXPECT_EQ(rows("inventory"), "0");
        receipt.commit();
    }
    EXPECT_EQ(rows("inventory"), "3");
    EXPECT_EQ(rows("journaltrans"), "2");
    EXPECT_EQ(raw().value("select memo from inventory where productid='P1'"), "it's \\ here");
    // The empty expiry date must stay NULL and not become day 0, 30 December 1899. The time of day
    // and the third decimal of the value must survive as well.
    EXPECT_EQ(raw().value("select concat(transdate,'|',ifnull(expireddate,'null'),'|',invvalue) from inventory "
                          "where productid='P0'"),
              "2026-03-19 18:00:00|null|10.125");
    // Day 46200 is 100 days after 19 March 2026, and the column holds a date without a time.
    EXPECT_EQ(raw().value("select expireddate from inventory where productid='P1'"), "2026-06-27");

    // The same file again, and a file whose journal alone was received.
    writeshipment(dir.path() + "/journal.zie", "4.5.23", 2, "MV-0002", "JT-0001");
    // The second file has a new stock number, MV-0002, but the journal number JT-0001 already
    // received. One known number is enough to refuse the whole file.
    for (const QString &f : {file, dir.path() + "/journal.zie"}) {
        SCOPED_TRACE(f.toStdString());
        tshipmentreceipt receipt(shared);
        try {
            receipt.receive(readshipment(f), "twice");
            ADD_FAILURE();
        } catch (const tshipmentrefusal &e) {
            EXPECT_EQ(e.message(), "twice");
        }
        // After a refusal the receipt must hold no open transaction.
        EXPECT_FALSE(receipt.pending());
    }
    EXPECT_EQ(rows("inventory"), "3");
    EXPECT_EQ(rows("journaltrans"), "2");
}

TEST_F(ReceiveProductTest, TheReceiptLeavesTheSharedTransactionAloneAndRollsBackWhole)
{
    writeshipment(file, "4.5.23", 2, "MV-0003", "JT-0003");
    // Another window's unsaved work on the shared connection.
    shared.executeDirect("START TRANSACTION");
    // This row stays uncommitted while the receipts run. A receipt that worked on the shared
    // connection would commit it along with its own rows, and the count through raw() below would
    // be 1 instead of 0.
    shared.executeDirect("insert into religions (id,name) values (88,'pending')");
    raw().exec("create trigger zfail before insert on journaltrans for each row "
               "signal sqlstate '45000' set message_text='refused'");
    {
        tshipmentreceipt receipt(shared);
        // The trigger fails the first journal line, which comes after the stock rows, so there is
        // something to roll back. The error is the server's and no refusal, hence the general
        // exception type.
        EXPECT_THROW(receipt.receive(readshipment(file), "twice"), std::exception);
        EXPECT_FALSE(receipt.pending());
    }
    EXPECT_EQ(rows("inventory"), "0"); // the stock rows went back with the failure
    // With the trigger gone the same file must go through. Had stock rows of the failed attempt
    // stayed behind, it would be refused as already received.
    raw().exec("drop trigger zfail");
    {
        tshipmentreceipt receipt(shared);
        receipt.receive(readshipment(file), "twice");
        receipt.commit();
    }
    EXPECT_EQ(rows("inventory"), "3");
    // The other window's work is still its own: uncommitted, then rolled back.
    EXPECT_EQ(raw().value("select count(*) from religions where id=88"), "0");
    // Ends the other window's transaction. That the row is still absent afterwards shows that
    // nothing had made it permanent.
    shared.executeDirect("ROLLBACK");
    EXPECT_EQ(raw().value("select count(*) from religions where id=88"), "0");
}

TEST_F(ReceiveProductTest, WrongOrDamagedFilesAreRefused)
{
    // Differs from an accepted file in the version alone, and the message must name that version.
    writeshipment(dir.path() + "/old.zie", "4.5.22", 2, "A", "B");
    // Has the right version but kind 1, so the kind alone decides.
    writeshipment(dir.path() + "/consolidation.zie", "4.5.23", 1, "A", "B");
    {
        QFile f(dir.path() + "/garbage.zie");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Starts with the signature of a real SQLite file, so a look at the first bytes is not
        // enough to refuse it. The length is given because the text contains a zero byte, at which
        // a plain string write would stop.
        f.write("SQLite format 3\0 this is not a database", 40);
    }
    {
        // 400 rows spread the file over many pages. Its first third keeps an intact header while
        // later pages are gone. The block closes both files before they are read below, which also
        // flushes the shortened copy.
        writeshipment(dir.path() + "/whole.zie", "4.5.23", 2, "A", "B", 400);
        QFile f(dir.path() + "/whole.zie");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        QFile t(dir.path() + "/truncated.zie");
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(all.left(all.size() / 3));
    }
    // Where says is empty, any message will do, but the exception must still be a
    // tshipmentrefusal. Nothing creates missing.zie, so a path without a file must be refused in
    // the same way.
    struct {
        const char *name;
        const char *says;
    } const cases[] = {{"old.zie", "4.5.22"},
                       {"consolidation.zie", "bukan file pengiriman"},
                       {"garbage.zie", ""},
                       {"truncated.zie", ""},
                       {"missing.zie", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readshipment(dir.path() + "/" + c.name);
            ADD_FAILURE();
        } catch (const tshipmentrefusal &e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.says))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(rows("inventory"), "0");
}

TEST_F(ReceiveProductTest, AFileWithACheckRowIsReadOnlyWhenItsRowsMatchIt)
{
    // The sender's check: row counts and the sums of invin and debit.
    struct {
        // The file itself is the same in each case and just the check differs. "4,2,10,25.25" is
        // what a sender of four rows would have written, so one row of 2.5 was lost;
        // "3,3,7.5,50.5" speaks of one more debit line; 7.6 differs from the real 7.5 in the
        // quantity alone.
        const char *name, *check;
        bool accepted;
    } const cases[] = {{"whole.zie", "3,2,7.5,25.25", true},
                       {"lost-stock-row.zie", "4,2,10,25.25", false},
                       {"lost-journal-line.zie", "3,3,7.5,50.5", false},
                       {"changed-quantity.zie", "3,2,7.6,25.25", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.path() + "/" + c.name;
        writeshipment(path, "4.5.23", 2, "MV-0009", "MV-0009");
        {
            kit::SqliteDatabase db(path.toStdString(), kit::SqliteOpenMode::ReadWrite);
            db.execute("create table shipmentcheck (inventoryrows integer, journalrows integer, totalin real, "
                       "totaldebit real)");
            // The check values are put in as one piece of SQL, in the order of the columns created
            // above.
            db.execute(std::string("insert into shipmentcheck values (") + c.check + ")");
        }
        try {
            const tshipment s = readshipment(path);
            EXPECT_TRUE(c.accepted);
            EXPECT_EQ(s.stock.size(), 3u);
        } catch (const tshipmentrefusal &e) {
            EXPECT_FALSE(c.accepted);
            EXPECT_TRUE(e.message().contains("incomplete")) << e.message().toStdString();
        }
    }
}

// A shipment file is checked whole against the books before a row of it is
// written: a journal that does not balance, a number another document
// here bears, a product or account this company does not have, or stock
// taken out of a lot that does not hold it refuse it with its message, and
// nothing is written. A shipment that fits is received as it is.
TEST_F(ReceiveProductTest, AShipmentThatDoesNotFitTheBooksIsRefusedWhole)
{
    // P0's lot at the receiving place: 8 pieces since January
    raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,invout,invvalue,"
               "reference,datereference,transtype) values ('PUR1','2026-01-01','V1','D1','P0',8,0,10,'PUR1',"
               "'2026010100000000',1)");
    // A stock row that takes %1 pieces out of the lot PUR1, which is found by its reference and
    // its datereference. The file already has rows 1 to 3, so this one gets id 4, which the case
    // with PUR9 uses to point it at another lot.
    const std::string takeout = "insert into inventory (transid,transdate,departement,division,productid,productname,"
                                "invin,invout,invvalue,reference,datereference,transtype,isempty) values ('MV-0020',"
                                "46100.75,'D1','V1','P0','Name',0,%1,10,'PUR1','2026010100000000',5,0)";
    // The message must end with names. For stock it gives the product and the shortage: 9 pieces
    // out of a lot of 8 give "P0 1", 2 out of an unknown lot give "P0 2". For a journal it gives
    // the number with both totals, 25.25 against 25.00.
    struct {
        const char *name;
        std::string change;  // on the file
        std::string books;   // on the receiving database
        const char *key;     // empty: received
        const char *names;   // what the message names
    } const cases[] = {
        {"a journal that does not balance", "update journaltrans set credit=25 where id=2", "",
         "str_shipmentunbalanced", "JT-0020 (25.25 / 25.00)"},
        {"a product this company does not have", "update inventory set productid='PX' where id=2", "",
         "str_shipmentunknownproduct", "PX"},
        {"an account this company does not have", "update journaltrans set accountid='99.999' where id=1", "",
         "str_shipmentunknownaccount", "99.999"},
        {"stock in a division this company does not have", "update inventory set division='VX' where id=3", "",
         "str_shipmentunknownplace", "VX"},
        {"stock in a departement this company does not have", "update inventory set departement='DX' where id=1",
         "", "str_shipmentunknownplace", "DX"},
        {"journal lines of a division this company does not have", "update journaltrans set division='VJ'", "",
         "str_shipmentunknownplace", "VJ"},
        {"stock of no place", "update inventory set division=null where id=2", "", "str_shipmentunknownplace", ""},
        {"more taken out of a lot than it holds", QString::fromStdString(takeout).arg(9).toStdString(), "",
         "str_shipmentnostock", "P0 1"},
        {"taken out of a lot the place does not have",
         QString::fromStdString(takeout).arg(2).toStdString() + ";update inventory set reference='PUR9' where id=4", "",
         "str_shipmentnostock", "P0 2"},
        {"an incoming row below zero", "update inventory set invin=-4 where id=1", "", "str_shipmentnostock",
         "P0 4"},
        {"stock rows under the number of a journal here", "",
         "insert into journaltrans (jtid,jtdate,accountid,debit,credit,division) values "
         "('MV-0020','2026-02-01','11.001',4,0,'V1'),('MV-0020','2026-02-01','31.001',0,4,'V1')",
         "str_shipmentnumberused", "MV-0020"},
        {"a journal under the number of stock rows here", "",
         "insert into inventory (transid,transdate,division,departement,productid,invin,invvalue,reference,"
         "datereference,transtype) values ('JT-0020','2026-02-01','V1','D1','P2',1,3,'JT-0020','2026020100000000',6)",
         "str_shipmentnumberused", "JT-0020"},
        // what fits: 5 of the lot's 8 taken out, the rest coming in
        {"a shipment that fits", QString::fromStdString(takeout).arg(5).toStdString(), "", "", ""},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.path() + QStringLiteral("/fit%1.zie").arg(++n);
        writeshipment(path, "4.5.23", 2, "MV-0020", "JT-0020");
        if (!c.change.empty()) {
            kit::SqliteDatabase db(path.toStdString(), kit::SqliteOpenMode::ReadWrite);
            // A change may hold two statements, as the one with PUR9 does, and they are run one by
            // one. The split works because no value in them contains a semicolon.
            for (const QString &st : QString::fromStdString(c.change).split(u';'))
                db.execute(st.toStdString());
        }
        if (!c.books.empty())
            raw().exec(c.books);
        // Counted after the case's own rows went into the books, so that a refusal can be shown to
        // have added nothing to them.
        const std::string stock = rows("inventory"), journal = rows("journaltrans");
        tshipmentreceipt receipt(shared);
        try {
            receipt.receive(readshipment(path), "twice");
            receipt.commit();
            // Reached by the last case alone, which has to stay last: its commit uses up MV-0020
            // and JT-0020, and later files with these numbers would be refused for that reason
            // instead of their own.
            EXPECT_STREQ(c.key, "") << "received";
            // The lot held 8 pieces and 5 were taken out, so 3 remain. The incoming P0 row of the
            // file has no reference and is not part of this sum.
            EXPECT_EQ(raw().value("select sum(invin)-sum(invout) from inventory where productid='P0' and "
                                  "reference='PUR1'"),
                      "3");
            EXPECT_EQ(rows("journaltrans"), "2");
        } catch (const tshipmentrefusal &e) {
            EXPECT_EQ(e.key().toStdString(), c.key) << e.message().toStdString();
            // For the stock row without a division names is empty, which any message ends with, so
            // there the key alone decides.
            EXPECT_TRUE(e.message().endsWith(QString::fromLatin1(c.names))) << e.message().toStdString();
            EXPECT_FALSE(receipt.pending());
            EXPECT_EQ(rows("inventory"), stock);
            EXPECT_EQ(rows("journaltrans"), journal);
        }
        // Takes the case's rows out of the books again, as their numbers are those each file uses
        // and would make the next case fail as a number already in use. Both deletes run each
        // time, and the one that does not apply finds nothing.
        if (!c.books.empty()) {
            raw().exec("delete from journaltrans where jtid='MV-0020'");
            raw().exec("delete from inventory where transid='JT-0020'");
        }
    }
}

// A value the sender never writes refuses the file when it is read, with a
// message that names the table, the row and the column, and nothing is
// received: a text wider than the column that would receive it (the
// database would refuse it only halfway through the receipt), an empty
// document number, a stock row of another code than a stock move's (10,
// 16 and 19 count as ordered, received-ahead and consigned goods), one
// marked neither empty nor not, and a lot value, debit or credit below
// zero (a negative debit balances a journal as well as a credit does).
TEST_F(ReceiveProductTest, AValueTheSenderNeverWritesRefusesTheFileByItsPlace)
{
    // The names give the width of the column to be exceeded, not the length of the text: wide16
    // has 17 letters. wide30 also serves for narrower columns such as supplier and accountid.
    const std::string wide30 = "'MV-00000000000000000000000000001'", wide16 = "'abcdefghijklmnopq'";
    // Most changes touch one value of an otherwise acceptable file. The debit of -25.25 with a
    // credit of 0 is chosen so that the journal still balances, 25.25 - 25.25 against 0, and the
    // sign has to be noticed by itself. A document number of two blanks counts as empty.
    struct {
        std::string change;
        const char *names; // table, row, column
    } const cases[] = {
        {"update inventory set transid=" + wide30 + " where id=2", "inventory, row 2, column transid"},
        {"update inventory set transid='' where id=1", "inventory, row 1, column transid"},
        {"update inventory set transid='  ' where id=3", "inventory, row 3, column transid"},
        {"update inventory set departement='D123456789X' where id=1", "inventory, row 1, column departement"},
        {"update inventory set supplier=" + wide30 + " where id=1", "inventory, row 1, column supplier"},
        {"update inventory set snproduct=printf('%.101c','s') where id=3", "inventory, row 3, column snproduct"},
        {"update inventory set reference=" + wide30 + " where id=1", "inventory, row 1, column reference"},
        {"update inventory set usercreate=" + wide16 + " where id=2", "inventory, row 2, column usercreate"},
        {"update inventory set useredit=" + wide16 + " where id=2", "inventory, row 2, column useredit"},
        {"update inventory set transtype=10 where id=2", "inventory, row 2, column transtype"},
        {"update inventory set transtype=1 where id=1", "inventory, row 1, column transtype"},
        {"update inventory set transtype=null where id=1", "inventory, row 1, column transtype"},
        {"update inventory set isempty=7 where id=3", "inventory, row 3, column isempty"},
        {"update inventory set invvalue=-5 where id=2", "inventory, row 2, column invvalue"},
        {"update journaltrans set jtid=''", "journaltrans, row 1, column jtid"},
        {"update journaltrans set accountid=" + wide30 + " where id=2", "journaltrans, row 2, column accountid"},
        {"update journaltrans set division='V123456789X' where id=2", "journaltrans, row 2, column division"},
        {"update journaltrans set usercreate=" + wide16 + " where id=1", "journaltrans, row 1, column usercreate"},
        {"update journaltrans set debit=-25.25,credit=0 where id=2", "journaltrans, row 2, column debit"},
        {"update journaltrans set credit=-1 where id=1", "journaltrans, row 1, column credit"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        const QString path = dir.path() + QStringLiteral("/never%1.zie").arg(++n);
        writeshipment(path, "4.5.23", 2, "MV-0030", "JT-0030");
        {
            kit::SqliteDatabase db(path.toStdString(), kit::SqliteOpenMode::ReadWrite);
            db.execute(c.change);
        }
        tshipmentreceipt receipt(shared);
        try {
            // readshipment() runs before receive() is entered, so a value refused while reading
            // stops the file before the receipt has begun its work.
            receipt.receive(readshipment(path), "twice");
            receipt.commit();
            ADD_FAILURE() << "received";
        } catch (const tshipmentrefusal &e) {
            EXPECT_TRUE(e.message().endsWith(QString::fromLatin1(c.names))) << e.message().toStdString();
        } catch (const std::exception &e) {
            // Any other exception fails the case: an error from the server would mean that the
            // value got past the reading and was found during the receipt.
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(rows("inventory"), "0");
        EXPECT_EQ(rows("journaltrans"), "0");
        // If a file is received against expectation, its rows are removed, so that the following
        // cases still start from empty tables.
        raw().exec("delete from inventory");
        raw().exec("delete from journaltrans");
    }
    // the widest values the columns hold are received
    const QString path = dir.path() + QStringLiteral("/widest.zie");
    // The stock number is 30 characters long, exactly the width of its column, so the limit must
    // be refused above 30 and not at it.
    writeshipment(path, "4.5.23", 2, "MV-000000000000000000000000001", "JT-0031");
    {
        kit::SqliteDatabase db(path.toStdString(), kit::SqliteOpenMode::ReadWrite);
        // Sixteen letters fill usercreate, one fewer than the text refused above. isempty=1 is the
        // other accepted value beside the 0 that writeshipment() puts in.
        db.execute("update inventory set usercreate='abcdefghijklmnop',isempty=1 where id=3");
    }
    tshipmentreceipt receipt(shared);
    receipt.receive(readshipment(path), "twice");
    receipt.commit();
    // Reads as three rows, a longest number of 30 characters, a longest user name of 16 and one
    // row marked empty, so nothing was cut short on the way in.
    EXPECT_EQ(raw().value("select concat(count(*),' ',max(length(transid)),' ',max(length(usercreate)),' ',sum(isempty)) "
                          "from inventory"),
              "3 30 16 1");
}

} // namespace
