// Sending goods: the product-shipment file read back with SQLite and
// compared row by row, written only for a committed save, replacing a file
// of the same name whole; the day numbers of its dates.
#include "movefixture.h"

#include "inventory/engine/productshipment.h"
#include "kit/db/sqlite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using ztest::s;

// A date's whole part counts the days from 30 December 1899 and its fraction is the share of the
// day gone by: 1 January 1900 at 18:00 is 2 days and 18/24, so 2.75.
TEST(ShipmentDays, DatesBecomeDayNumbers)
{
    struct {
        QDateTime at;
        double days;
    } const cases[] = {
        {QDateTime(QDate(2024, 1, 1), QTime(12, 0)), 45292.5},
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0},
        {QDateTime(QDate(1900, 1, 1), QTime(18, 0)), 2.75},
        {QDateTime(QDate(2026, 3, 19), QTime(6, 0)), 46100.25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.at.toString().toStdString());
        EXPECT_DOUBLE_EQ(shipmentdays(c.at), c.days);
    }
    // A date without a time gives the whole number, the start of that day.
    EXPECT_DOUBLE_EQ(shipmentdays(QDate(2024, 1, 1)), 45292);
}

// Each test gets its own temporary directory, so a file found there was written by that test's
// sends.
class ProductShipment : public ztest::MoveDbTest {
protected:
    void SetUp() override
    {
        MoveDbTest::SetUp();
        file = dir.path() + QStringLiteral("/send.zie");
    }
    // Every row of a table of the file, its columns joined by "|".
    std::vector<std::string> filerows(const QString &path, const std::string &sql)
    {
        // Opened for reading alone, so that looking at the file cannot create or change it.
        kit::SqliteDatabase db(path.toStdString(), kit::SqliteOpenMode::ReadOnly);
        kit::SqliteStatement st = db.prepare(sql);
        std::vector<std::string> out;
        while (st.step()) {
            std::string row;
            // A null column reads as the word NULL, which keeps it apart from an empty text, shown
            // as nothing between two bars.
            for (int c = 0; c < st.columnCount(); ++c)
                row += (c ? "|" : "") + (st.isNull(c) ? std::string("NULL") : st.columnText(c));
            out.push_back(row);
        }
        return out;
    }
    bool send()
    {
        // The file name must be set before the save, which writes the file as part of its work.
        doc->setshipmentfile(file);
        return save();
    }
    QStringList leftovers() const
    {
        // Hidden files are listed too, so a working file left beside the real one would show under
        // a dot name as well.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    }
    QTemporaryDir dir;
    QString file;
};

// The 6 of P1 take all 4 of lot A at 100 and 2 of lot B at 110, worth 620; the 2 of P3 come from
// lot C at 7, worth 14. These figures return in the stock rows, the journal and the check row.
TEST_F(ProductShipment, ASendAcrossDivisionsWritesTheArrivalIntoTheFile)
{
    lotin("P1", "A", "2026010100000001", 4, 100);
    lotin("P1", "B", "2026010200000001", 8, 110);
    lotin("P3", "C", "2026010100000003", 9, 7);
    open(1);
    start("HO", "WH", "BR", "BW", "19.001");
    doc->sqlinventorymoving->fieldByName(QStringLiteral("transdate"))->setAsDate(QDate::currentDate());
    // Noon is half a day, which the file's transdate must show as a fraction of 0.5.
    doc->sqlinventorymoving->fieldByName(QStringLiteral("transtime"))->setValue(QTime(12, 0));
    addline("P1", 6);
    addline("P3", 2);
    doc->sqlinventorymovingdetail->first();
    doc->sqlinventorymovingdetail->edit();
    // The expiry is set on the first line alone: both P1 rows of the file must carry it as 45292,
    // while P3 stays null.
    doc->sqlinventorymovingdetail->fieldByName(QStringLiteral("expireddate"))->setAsDate(QDate(2024, 1, 1));
    ASSERT_TRUE(doc->postline());
    ASSERT_TRUE(send()) << why();
    const std::string mv = id();

    // This database: the goods left the source, the source division's books.
    EXPECT_EQ(rows(mv), "HO/WH:A:0:4 HO/WH:B:0:2 HO/WH:C:0:2");
    // In the source's books the clearing account 19.001 is debited and the stock accounts
    // credited; the file holds the mirror image for BR.
    EXPECT_EQ(raw().value("select group_concat(concat(division,':',accountid,':',debit+0,':',credit+0) order by id "
                          "separator ' ') from journaltrans where jtid='" + mv + "'"),
              "HO:19.001:620:0 HO:13.001:0:620 HO:19.001:14:0 HO:13.002:0:14");
    EXPECT_EQ(count("inventorymoving", "id='" + mv + "' and kind=1"), "1");

    // The file: version, arrival rows in taking order, the destination's books, the check row.
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("send.zie")});
    EXPECT_EQ(filerows(file, "select version,kind from version"), std::vector<std::string>{"4.5.23|2"});
    const double day = shipmentdays(QDate::currentDate());
    const std::vector<std::string> stock = filerows(
        file, "select id,transid,departement,division,supplier,productid,productname,snproduct,"
              "coalesce(expireddate,'NULL'),invin,invout,invvalue,reference,datereference,transtype,memo,isempty,"
              "usercreate,useredit,transdate-" + std::to_string(day) + " between 0.49999 and 0.50002 "
              "from inventory order by id");
    // The columns from transtype on, alike in all three rows: the empty one is useredit, and the
    // closing 1 says that the noon test held.
    const std::string tail = "|5|first|0|tester||1";
    EXPECT_EQ(stock, (std::vector<std::string>{
                         "1|" + mv + "|BW|BR|SUP|P1|Soap||45292.0|4.0|0.0|100.0|A|2026010100000001" + tail,
                         "2|" + mv + "|BW|BR|SUP|P1|Soap||45292.0|2.0|0.0|110.0|B|2026010200000001" + tail,
                         "3|" + mv + "|BW|BR|SUP|P3|Towel||NULL|2.0|0.0|7.0|C|2026010100000003" + tail}));
    EXPECT_EQ(filerows(file, "select id,jtid,memo,accountid,debit,credit,division,reftransaction,usercreate,"
                             "useredit from journaltrans order by id"),
              (std::vector<std::string>{"1|" + mv + "|first|19.001|0.0|620.0|BR|Stock Transfer: " + mv + "|tester|",
                                        "2|" + mv + "|first|13.001|620.0|0.0|BR|Stock Transfer: " + mv + "|tester|",
                                        "3|" + mv + "|first|19.001|0.0|14.0|BR|Stock Transfer: " + mv + "|tester|",
                                        "4|" + mv + "|first|13.002|14.0|0.0|BR|Stock Transfer: " + mv + "|tester|"}));
    // 3 stock rows, 4 journal rows, 4 + 2 + 2 = 8 pieces, and 620 + 14 = 634 in value.
    EXPECT_EQ(filerows(file, "select * from shipmentcheck"), std::vector<std::string>{"3|4|8.0|634.0"});
}

TEST_F(ProductShipment, AFileAppearsOnlyForACommittedSaveAndReplacesTheOldOneWhole)
{
    lotin("P1", "A", "2026010100000001", 4, 100);
    open(1);
    // within one division: no journal lines anywhere
    start("HO", "WH", "HO", "SH");
    addline("P1", 3);
    ASSERT_TRUE(send()) << why();
    const std::string first = id();
    EXPECT_EQ(filerows(file, "select productid,invin from inventory"), std::vector<std::string>{"P1|3.0"});
    EXPECT_TRUE(filerows(file, "select * from journaltrans").empty());
    EXPECT_EQ(count("journaltrans"), "0");

    // a send the lots do not cover: refused, the file of that name as it was, no other file
    start("HO", "WH", "HO", "SH");
    // The first send left 1 of the lot's 4, so 5 cannot be covered.
    addline("P1", 5);
    EXPECT_FALSE(send());
    EXPECT_EQ(doc->message().value(0), QStringLiteral("str_stockshortage"));
    EXPECT_EQ(filerows(file, "select transid from inventory"), std::vector<std::string>{first});
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("send.zie")});

    // a database failure at the very end: rolled back, still no new file
    raw().exec("create trigger zfail before insert on inventorymovingdetail for each row "
               "signal sqlstate '45000' set message_text='injected failure'");
    doc->sqlinventorymovingdetail->first();
    doc->sqlinventorymovingdetail->edit();
    // A quantity of 1 fits what is left, so the stock check passes and the save gets as far as the
    // trigger.
    doc->sqlinventorymovingdetail->fieldByName(QStringLiteral("qty"))->setAsFloat(1);
    ASSERT_TRUE(doc->postline());
    EXPECT_FALSE(send());
    EXPECT_EQ(doc->message().value(0), QStringLiteral("str_rollbackmsg"));
    EXPECT_EQ(filerows(file, "select transid from inventory"), std::vector<std::string>{first});
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("send.zie")});
    // The refused document is still open with its line, so once the trigger is gone the same
    // document can be sent again without new entry.
    raw().exec("drop trigger zfail");

    // saved: the new document's rows replace the old file's
    ASSERT_TRUE(send()) << why();
    const std::string second = id();
    ASSERT_NE(second, first);
    // A single row shows that the old file was replaced, not added to.
    EXPECT_EQ(filerows(file, "select transid,invin from inventory"), std::vector<std::string>{second + "|1.0"});
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("send.zie")});
}

// Three names that cannot be written: in a directory that does not exist, the name of a directory
// itself, and none at all. The check before the save must refuse each one.
TEST_F(ProductShipment, AFileThatCannotBeWrittenStopsTheSendBeforeAnythingIsSaved)
{
    lotin("P1", "A", "2026010100000001", 4, 100);
    open(1);
    QDir(dir.path()).mkdir(QStringLiteral("adir"));
    for (const QString &name : {dir.path() + QStringLiteral("/missing/send.zie"), dir.path() + QStringLiteral("/adir"),
                                QString()}) {
        SCOPED_TRACE(name.toStdString());
        start("HO", "WH", "HO", "SH");
        addline("P1", 1);
        doc->setshipmentfile(name);
        EXPECT_FALSE(doc->checkbeforesave());
        EXPECT_EQ(doc->message().value(0), QStringLiteral("str_cannotwritefile"));
        // The pending line and header are dropped so that the next name starts from a new
        // document.
        doc->sqlinventorymovingdetail->cancelUpdates();
        doc->sqlinventorymoving->cancel();
    }
    EXPECT_EQ(count("inventorymoving"), "0");
    // The lot's own incoming row is in the ledger, so the count is limited to the transfer's
    // movement code 5.
    EXPECT_EQ(count("inventory", "transtype=5"), "0");
}

} // namespace
