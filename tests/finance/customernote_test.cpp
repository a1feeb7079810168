// Customer notes on a company database: the paged list opening on its last
// page, a note's history up to its moment, the save and the type ids the
// notes follow.
#include "app/companyconnection.h"
#include "finance/engine/opening/customernote.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "support/templatedb.h"

#include <memory>

namespace {

// Converts to std::string so that a failed comparison prints readable text.
std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromUtf8(t); }

// Sets up two customers and a notes object with its own connection and transaction. Tests look at
// the stored rows through raw(), apart from what the object's datasets show.
class CustomerNotes : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        // Lets the customers go in without the rows they refer to. The setting belongs to the
        // raw() session alone, so the connection under test keeps its checks.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,customergroup,isactive) values ('C1','Ann','GENERAL',1),"
                   "('C2','Bob','GENERAL',1)");
        // Must be on again before the tests run: the one on saving expects this same session to
        // refuse the deletion of a type that is in use.
        raw().exec("set foreign_key_checks=1");
        tdoccontext c;
        c.userid = Q("tester");
        // Answers one right with HO and the others with an empty value. HO turns up again as the
        // division of a saved note.
        c.right = [](const QString &id) { return id == QLatin1String("003002") ? QVariant(Q("HO")) : QVariant(); };
        notes = std::make_unique<tcustomernotes>(&conn, trans.get(), c);
    }
    void TearDown() override
    {
        // The notes object holds pointers to the transaction and the connection, and the
        // transaction points to the connection, so they go in the reverse order of their making.
        notes.reset();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    // `n` notes of C1, a day apart from 1 Jan 2024, the texts numbered.
    void fill(int n, const char *customer = "C1", int from = 1)
    {
        // Reads the numbers from a MariaDB sequence table, such as seq_11_to_13 for three notes
        // from 11. The number sets the day as well as the text, so note 8 is dated 8 January and a
        // higher number is a later note.
        raw().exec(std::string("insert into customernote (transdate,transtime,customerid,customernoteid,notes,"
                               "division) select '2024-01-01' + interval (seq-1) day,'10:00:00','") +
                   customer + "','001',concat('note ',seq),'HO' from seq_" + std::to_string(from) + "_to_" +
                   std::to_string(from + n - 1));
    }
    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tcustomernotes> notes;
};

TEST_F(CustomerNotes, PagesCountUpAndTheListOpensOnTheLastPage)
{
    // Page 0 asks for the last page, and a page past the end falls back to it: 250 rows at 100 a
    // page make 3 pages, so page 9 becomes 3 and starts at row 200. An empty list still has one
    // page.
    struct Case {
        qint64 total;
        int page, count, at;
        qint64 start;
    } cases[] = {{0, 0, 1, 1, 0}, {100, 0, 1, 1, 0}, {101, 0, 2, 2, 100}, {250, 0, 3, 3, 200}, {250, 2, 3, 2, 100},
                 {250, 9, 3, 3, 200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total);
        const tnotepage p = notepage(c.total, 100, c.page);
        EXPECT_EQ(p.pagecount, c.count);
        EXPECT_EQ(p.page, c.at);
        EXPECT_EQ(p.limitstart, c.start);
        // limitend is the number of rows to fetch, not the last position: it stays 100 when the
        // page starts at 200.
        EXPECT_EQ(p.limitend, 100);
    }
    // Zero rows per page turns paging off, with a limit far above the 250 rows.
    EXPECT_EQ(notepage(250, 0).limitend, 1073741823);

    fill(250);
    notes->openrecordset();
    EXPECT_EQ(notes->page().page, 3);
    // The third page holds what is left after two full pages of 100: notes 201 to 250.
    EXPECT_EQ(notes->sqlcustomernote->recordCount(), 50);
    notes->sqlcustomernote->first();
    EXPECT_EQ(s(notes->sqlcustomernote->fieldByName(Q("notes"))->asString()), "note 201");
    notes->sqlcustomernote->last();
    EXPECT_EQ(s(notes->sqlcustomernote->fieldByName(Q("notes"))->asString()), "note 250");
    notes->changelimit(1);
    notes->sqlcustomernote->first();
    EXPECT_EQ(s(notes->sqlcustomernote->fieldByName(Q("notes"))->asString()), "note 1");
}

TEST_F(CustomerNotes, TheHistoryListsTheNewestNotesUpToTheNoteNewestFirst)
{
    fill(10);
    fill(3, "C2", 11); // another customer's
    // Without paging the list holds the notes of both customers, so note 8 can be located whatever
    // page it would fall on.
    notes->rowperpage = 0;
    notes->openrecordset();
    ASSERT_TRUE(notes->sqlcustomernote->locate(Q("notes"), Q("note 8")));
    // The history starts from the current record of the list, so the note has to be located first.
    // Five notes back from note 8 ends at note 4.
    ASSERT_TRUE(notes->showhistory(5));
    std::string seen;
    for (notes->sqlhistory->first(); !notes->sqlhistory->eof(); notes->sqlhistory->next())
        seen += s(notes->sqlhistory->fieldByName(Q("notes"))->asString()) + ",";
    EXPECT_EQ(seen, "note 8,note 7,note 6,note 5,note 4,"); // note 9 and 10 come later
    EXPECT_EQ(s(notes->sqlhistory->fieldByName(Q("customernotename"))->asString()), "General");
    // Zero lifts the limit on the count but not the one on the moment: notes 1 to 8 are listed, 9
    // and 10 are not.
    ASSERT_TRUE(notes->showhistory(0));
    EXPECT_EQ(notes->sqlhistory->recordCount(), 8);
    // a customer outside the groups the user keeps to is not found
    notes->setcustomerquery(true, {Q("VIP"), Q("")});
    EXPECT_FALSE(notes->showhistory(0));
    notes->setcustomerquery(false, {Q("VIP"), Q("GENERAL")});
    EXPECT_TRUE(notes->showhistory(0));
    EXPECT_EQ(notes->sqlcustomer->findField(Q("image")), nullptr);
}

TEST_F(CustomerNotes, ANoteIsSavedWithItsStampsAndAWithoutACustomerIsRefused)
{
    notes->openrecordset();
    notes->newnote();
    notes->sqlcustomernote->fieldByName(Q("notes"))->setValue(Q("called back"));
    EXPECT_FALSE(notes->save());
    // The keys name the field first and then what is wrong with it.
    EXPECT_EQ(s(notes->result().keys.join(u',')), "str_customer,str_notblank");
    // an unknown customer: told, nothing written, the note kept
    notes->sqlcustomernote->edit();
    notes->sqlcustomernote->fieldByName(Q("customerid"))->setValue(Q("NOSUCH"));
    EXPECT_FALSE(notes->save());
    EXPECT_EQ(s(notes->result().keys.join(u',')), "str_customer,str_notfound");
    EXPECT_EQ(s(notes->result().detail), "NOSUCH");
    EXPECT_EQ(raw().value("select count(*) from customernote"), "0");
    EXPECT_EQ(s(notes->sqlcustomernote->fieldByName(Q("notes"))->asString()), "called back");
    // With a valid customer in place, the division below is the one thing left to fail.
    notes->sqlcustomernote->fieldByName(Q("customerid"))->setValue(Q("C1"));
    // a division the database does not know: refused with its text, nothing stored
    notes->sqlcustomernote->fieldByName(Q("division"))->setValue(Q("NODIV"));
    EXPECT_FALSE(notes->save());
    EXPECT_EQ(s(notes->result().keys.join(u',')), "str_rollbackmsg");
    // The detail carries the server's own text, which shows that the refusal came from the
    // database and not from a check before the write.
    EXPECT_NE(notes->result().detail.indexOf(Q("foreign key")), -1) << s(notes->result().detail);
    EXPECT_EQ(raw().value("select count(*) from customernote"), "0");
    // Drops the refused note, which the dataset still holds, so that the next save writes the new
    // one alone.
    notes->sqlcustomernote->cancelUpdates();
    notes->openrecordset();
    notes->newnote();
    notes->sqlcustomernote->fieldByName(Q("notes"))->setValue(Q("called back"));
    notes->sqlcustomernote->fieldByName(Q("customerid"))->setValue(Q("C1"));
    ASSERT_TRUE(notes->save()) << s(notes->result().detail);
    // The test set the customer and the text; the type, the division and the user were filled in
    // by newnote or save.
    EXPECT_EQ(raw().value("select concat(customerid,'|',customernoteid,'|',division,'|',usercreate,'|',notes) from "
                          "customernote"),
              "C1|001|HO|tester|called back");
    // a type renamed: the notes follow it; a type in use is not deleted
    raw().exec("update customernotes set id='GEN' where id='001'");
    EXPECT_EQ(raw().value("select customernoteid from customernote"), "GEN");
    // The saved note still refers to GEN, so the server refuses to delete the type.
    EXPECT_THROW(raw().exec("delete from customernotes where id='GEN'"), std::exception);
    // The type was renamed behind the dataset's back, so the list is read again before its current
    // note is deleted.
    notes->openrecordset();
    ASSERT_TRUE(notes->deletenote());
    EXPECT_EQ(raw().value("select count(*) from customernote"), "0");
}

} // namespace
