// The product-shipment file a clerk's send to the branch writes, read back
// with SQLite as the receiving company reads it: its version row, one
// incoming row per lot taken, in line order and first in first out, with
// the lot's supplier, value, reference and key, no expiry where the line
// has none, the day numbers of the save's moment, the product's name; the
// branch's two journal lines per inventory account, the lower account
// first; and a name given again replaces the file whole.
#include "app/langtexts.h"
#include "inventory/frminventorymoving.h"
#include "kit/db/field.h"
#include "kit/db/sqlite.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QFile>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QMessageBox>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class ShipmentFileWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        foodproduct("TEA7", "", "Jasmine tea", 1000);
        foodproduct("LAMP9", "", "Desk lamp", 50000);
        exec("update product set inventoryacc='13.002' where id='LAMP9'");
        lot("I/PI-S00001", "2026-02-01 09:00:00", "TEA7", 3, 1000, "V0001");
        lot("I/PI-S00002", "2026-02-02 09:00:00", "TEA7", 5, 1200, "V0002");
        lot("I/PI-S00003", "2026-02-03 09:00:00", "LAMP9", 2, 50000, "V0001");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    void lot(const char *id, const char *when, const char *product, int qty, int value, const char *supplier)
    {
        const std::string w(when);
        exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                         "invin,invout,invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) "
                         "values ('") +
             id + "','" + when + "','HO','WH','" + supplier + "','" + product + "',''," + std::to_string(qty) +
             ",0," + std::to_string(value) + ",'" + id + "','" + w.substr(0, 4) + w.substr(5, 2) + w.substr(8, 2) +
             "32400000',1,'',0,'x','')");
    }
    // The rows of a query on the file, "a|b|c" each, one after another.
    static std::string rows(const QString &file, const char *sql)
    {
        try {
            kit::SqliteDatabase db(file.toStdString(), kit::SqliteOpenMode::ReadOnly);
            kit::SqliteStatement st = db.prepare(sql);
            std::string out;
            while (st.step()) {
                if (!out.empty())
                    out += ' ';
                for (int c = 0; c < st.columnCount(); ++c)
                    out += (c ? "|" : "") + (st.isNull(c) ? std::string("NULL") : st.columnText(c));
            }
            return out;
        } catch (const std::exception &e) {
            return e.what();
        }
    }
    // F3 with the file's name typed into the save box that comes up; the
    // box's question whether to replace a file of that name answered Yes
    // (`replaced` tells whether it asked).
    bool send(tfrminventorymovingfo *w, const QString &file, bool *replaced = nullptr)
    {
        bool asked = false;
        QObject looking;
        onmodal([&](QWidget &box) {
            asked = savebox(box, file);
            // a file of that name there: the box waits for Save, which asks
            // whether to replace it
            if (asked && box.isVisible())
                if (auto *buttons = box.findChild<QDialogButtonBox *>())
                    if (QPushButton *take = buttons->button(QDialogButtonBox::Save))
                        QTest::mouseClick(take, Qt::LeftButton);
            return asked;
        }, 300);
        whenup(looking, [&] {
            auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!question)
                return;
            if (replaced)
                *replaced = true;
            if (QAbstractButton *yes = question->button(QMessageBox::Yes))
                QTest::mouseClick(yes, Qt::LeftButton);
        }, [] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); }, 600);
        messages.clear();
        barkey(w, Qt::Key_F3);
        settle();
        EXPECT_TRUE(asked) << "no save box";
        return w->lastsaveok() && !w->module().sqlinventorymoving->editing();
    }
    void typeline(tfrminventorymovingfo *w, int row, const char *product, const char *qty)
    {
        if (row == 0)
            firstline(w->wgrid);
        else
            newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, row, "productid", Q(product))) << product;
        ASSERT_TRUE(typecell(w->wgrid, row, "qty", Q(qty))) << product;
    }
    QString clerk;
};

// Six teas (three of the first lot at 1,000, three of the second at 1,200)
// and one lamp at 50,000 sent on 10 March 2026 at 10:00 from the head
// office to the branch's store, against cash.
TEST_F(ShipmentFileWalk, ASendToTheBranchWritesItsLotsAndTheBranchsJournalIntoTheFile)
{
    start();
    clerk = QStringLiteral("sfw") + QString::number(::getpid());
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, QStringLiteral("ship 11"), {});
    ASSERT_TRUE(relogin(clerk, QStringLiteral("ship 11"))) << s(messages.join(u'\n'));
    auto *w = qobject_cast<tfrminventorymovingfo *>(docwindow("general|synchronize|sendproduct", "frmsendproductfo"));
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlinventorymoving->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    pickrow(w->wdepartement, 0);
    key(w, Qt::Key_Tab);
    typedate(w, w->wdate, QDate(2026, 3, 10));
    typetab(w, w->wtime, "10:00:00");
    const std::string id = s(w->wtransid->text());
    pickrow(w->wtodivision, 0);
    key(w, Qt::Key_Tab);
    pickrow(w->wtodepartement, 0);
    key(w, Qt::Key_Tab);
    ASSERT_EQ(s(w->module().sqlinventorymoving->fieldByName(Q("todivision"))->asString()), "BR");
    typetab(w, w->waccountid, "11.001");
    typetab(w, w->wmemonew, "To the branch");
    typeline(w, 0, "TEA7", "6");
    typeline(w, 1, "LAMP9", "1");

    const QString file = appdir.filePath(Q("branch.zie"));
    {
        // a file of that name already there: replaced, never added to
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not a shipment");
    }
    bool replaced = false;
    ASSERT_TRUE(send(w, file, &replaced)) << s(messages.join(u'\n'));
    EXPECT_TRUE(replaced) << "the box did not ask to replace the file";
    EXPECT_EQ(rows(file, "select version,kind from version"), "4.5.23|2");
    EXPECT_EQ(rows(file, "select id,transid,division,departement,supplier,productid,productname,snproduct,"
                         "ifnull(expireddate,'NULL'),invin,invout,invvalue,reference,datereference,transtype,memo,"
                         "isempty,usercreate,useredit from inventory order by id"),
              "1|" + id + "|BR|BRS|V0001|TEA7|Jasmine tea||NULL|3.0|0.0|1000.0|I/PI-S00001|2026020132400000|5|"
              "To the branch|0|" + s(clerk) + "| "
              "2|" + id + "|BR|BRS|V0002|TEA7|Jasmine tea||NULL|3.0|0.0|1200.0|I/PI-S00002|2026020232400000|5|"
              "To the branch|0|" + s(clerk) + "| "
              "3|" + id + "|BR|BRS|V0001|LAMP9|Desk lamp||NULL|1.0|0.0|50000.0|I/PI-S00003|2026020332400000|5|"
              "To the branch|0|" + s(clerk) + "|");
    // 10 March 2026 is day 46,091 since 30 December 1899; 10:00 is 5/12
    // of it (the save's seconds and milliseconds on top)
    const double day = std::stod(rows(file, "select min(transdate) from inventory"));
    EXPECT_GE(day, 46091 + 10.0 / 24 - 1e-9);
    EXPECT_LT(day, 46091 + 10.0 / 24 + 1.0 / 24 / 60);
    EXPECT_EQ(rows(file, "select count(distinct transdate) from inventory"), "1");
    // the branch's side: the teas' 6,600 on 13.001, the lamp's 50,000 on
    // 13.002, the lower account first, cash credited then stock debited
    const std::string ref = s(getstr(Q("str_inventorymoving"))) + ": " + id;
    EXPECT_EQ(rows(file, "select id,jtid,accountid,debit,credit,division,reftransaction,memo,usercreate from "
                         "journaltrans order by id"),
              "1|" + id + "|11.001|0.0|6600.0|BR|" + ref + "|To the branch|" + s(clerk) + " "
              "2|" + id + "|13.001|6600.0|0.0|BR|" + ref + "|To the branch|" + s(clerk) + " "
              "3|" + id + "|11.001|0.0|50000.0|BR|" + ref + "|To the branch|" + s(clerk) + " "
              "4|" + id + "|13.002|50000.0|0.0|BR|" + ref + "|To the branch|" + s(clerk));
    EXPECT_EQ(rows(file, "select count(distinct jtdate) from journaltrans"), "1");
    EXPECT_EQ(rows(file, "select min(jtdate)=(select min(transdate) from inventory) from journaltrans"), "1");
}

} // namespace
