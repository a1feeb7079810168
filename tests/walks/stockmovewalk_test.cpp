// A clerk's stock moves, through the program's own login, by keys and
// mouse, and what each save leaves in the stock ledger and the books,
// worked by hand: the oldest lots first, each lot brought to the
// destination as it was, a line in dozens, the value moved booked in each
// division against the cross-entry account per inventory account; the
// move opened again by another clerk with the supervisor's approval and
// kept inside one division; deleted only with the approval; the checks
// before a save; a save refused when another document took the lots in
// the meantime; a send kept apart from the moves.
#include "app/langtexts.h"
#include "admin/receiveproduct.h"
#include "app/main.h"
#include "dataentry/qvdbbuttons.h"
#include "inventory/frminventorymoving.h"
#include "inventory/engine/inventorymoving.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "support/userlogin.h"
#include "tests/walks/approvalsteps.h"
#include "tests/walks/programwalk.h"

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>
#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class StockMoveWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // a back store at the head office, and tea bought twice
        exec("insert into departement (id,name,description,division,isactive) values ('WH2','Back store','','HO',1)");
        foodproduct("TEA7", "8990009000125", "Green tea", 1000);
        bought("I/PI-T00001", "2026-02-01 09:00:00", 4, 1000);
        bought("I/PI-T00002", "2026-02-02 09:00:00", 8, 1250);
        // lamps are kept on another inventory account
        exec("update product set inventoryacc='13.002' where id='P0006'");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        for (const QString &who : made)
            dropaccount(who);
    }
    // A row of another document at the head office's store: `in` or `out`
    // pieces of the lot brought in by `lot` (its entry moment `entered` as
    // the ledger keeps it: the day and the milliseconds of the day).
    void stockrow(const char *id, const char *when, const char *product, int in, int out, int value, const char *lot,
                  const std::string &entered, int code)
    {
        exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                         "invin,invout,invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) "
                         "values ('") +
             id + "','" + when + "','HO','WH','V0001','" + product + "',''," + std::to_string(in) + "," +
             std::to_string(out) + "," + std::to_string(value) + ",'" + lot + "','" + entered + "'," +
             std::to_string(code) + ",'',0,'" + s(user) + "','')");
    }
    // Goods (tea unless named) bought into the head office's store by
    // purchase `id` at `when`.
    void bought(const char *id, const char *when, int qty, int value, const char *product = "TEA7")
    {
        const std::string day = std::string(when).substr(0, 10);
        stockrow(id, when, product, qty, 0, value, id,
                 day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2) + "32400000", 1); // at nine
    }
    // Goods sold at another desk by invoice `id` at `when` out of the lot
    // of `lot` entered at `entered`.
    void soldelsewhere(const char *id, const char *when, const char *product, int qty, int value, const char *lot,
                       const char *entered)
    {
        stockrow(id, when, product, 0, qty, value, lot, entered, 3);
    }
    // Moves saved before, each "(id,date,time,from division,from
    // departement,to division,to departement,account,kind,maker)".
    void savedmoves(const std::string &rows)
    {
        exec("insert into inventorymoving (id,transdate,transtime,fromdivision,fromdepartement,todivision,"
             "todepartement,accountid,kind,usercreate) values " +
             rows);
    }
    // A third division, the workshop, with its floor.
    void workshop()
    {
        exec("insert into division (id,description,parent,isgroup,frminventoryid,inventoryidno,retainedearningacc,"
             "exchangerateacc) values ('WS','Workshop','',0,'W/IN-%0:6.6d',0,'31.002','42.004')");
        exec("insert into departement (id,name,description,division,isactive) values ('WSF','Workshop floor','',"
             "'WS',1)");
    }
    // A clerk made by the users window with `rights`; his name.
    QString clerk(const char *prefix, const QHash<QString, QString> &rights)
    {
        const QString id = Q(prefix) + QString::number(::getpid());
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, id, password_, rights);
        made << id;
        return id;
    }
    tfrminventorymovingfo *login(const QString &who, const char *menu = "product|inventorymoving")
    {
        EXPECT_TRUE(relogin(who, password_)) << shown();
        auto *w = openmenu<tfrminventorymovingfo>(menu);
        if (w)
            activate(w);
        return w;
    }
    // A new move from the head office's store at 10 March 2026, 10:00:00;
    // its number.
    std::string startmove(tfrminventorymovingfo *w)
    {
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(w->module().sqlinventorymoving->editing()) << shown();
        typetab(w, w->wdivision, "HO");
        pickrow(w->wdepartement, 0);
        key(w, Qt::Key_Tab);
        EXPECT_EQ(s(w->module().sqlinventorymoving->fieldByName(Q("fromdepartement"))->asString()), "WH");
        typedate(w, w->wdate, QDate(2026, 3, 10));
        typetab(w, w->wtime, "10:00:00");
        return s(w->wtransid->text());
    }
    // The destination picked from its lists by the keys: the division's
    // row, then the departement's (the lists are in the order of their ids).
    void destination(tfrminventorymovingfo *w, int division, int departement, const char *expected)
    {
        pickrow(w->wtodivision, division);
        key(w, Qt::Key_Tab);
        pickrow(w->wtodepartement, departement);
        key(w, Qt::Key_Tab);
        EXPECT_EQ(s(w->module().sqlinventorymoving->fieldByName(Q("todepartement"))->asString()), expected);
    }
    // A line typed: product, quantity and, unless empty, a unit from its list.
    void line(tfrminventorymovingfo *w, int row, const char *product, const char *qty, const char *unit = "")
    {
        if (row == 0 && w->wgrid->model()->rowCount() == 0)
            firstline(w->wgrid);
        else if (row >= w->wgrid->model()->rowCount())
            newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, row, "productid", Q(product))) << product;
        if (*unit)
            ASSERT_TRUE(typecell(w->wgrid, row, "unit", Q(unit))) << unit;
        ASSERT_TRUE(typecell(w->wgrid, row, "qty", Q(qty))) << product;
        EXPECT_EQ(s(w->module().sqlinventorymovingdetail->fieldByName(Q("productid"))->asString()), product);
    }
    // Saved with F3: whether the window went back to browsing.
    bool save(tfrminventorymovingfo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F3);
        settle();
        return !w->module().sqlinventorymoving->editing();
    }
    std::string stock(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(division,'/',departement,':',productid,':',0e0+invin,'-',"
                     "0e0+invout,'@',0e0+invvalue,'/',reference) order by id separator ' '),'') from inventory "
                     "where transid='" +
                     id + "'");
    }
    std::string books(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(division,':',accountid,':',0e0+debit,':',0e0+credit) order by "
                     "division,accountid,debit separator ' '),'') from journaltrans where jtid='" +
                     id + "'");
    }
    // The audit rows of the moves' window.
    std::string audit()
    {
        return value("select ifnull(group_concat(concat(userid,'|',summary) order by id separator ' / '),'') from "
                     "logtransactions where fromtransaction=14");
    }
    std::string shown() { return s(messages.join(u'|')); }
    std::string said(const char *key) { return s(getstr(Q(key))); }
    QStringList made;
    const QString password_ = QStringLiteral("moves 7");
};

// Ten teas, three dozen bottles of oil and two lamps from the head
// office's store to the branch's. Worked by hand:
// - tea: the 4 of I/PI-T00001 at 1,000 and 6 of the 8 of I/PI-T00002 at
//   1,250: 11,500;
// - oil: 3 dozen = 36 bottles of the opening lot at 30,000: 1,080,000;
// - lamps: 2 of the opening lot at 15,000: 30,000, on account 13.002;
// so the head office debits 11.001 and credits 13.001 by 1,091,500 and
// 13.002 by 30,000; the branch the other way round.
TEST_F(StockMoveWalk, AMoveTakesTheOldestLotsAndBooksEachDivisionPerInventoryAccount)
{
    start();
    const QString first = clerk("smf", {{Q("020009"), Q("False")}, {Q("020004"), Q("True")}, {Q("020005"), Q("True")}});
    const QString second = clerk("sms", {{Q("020009"), Q("False")}});
    const QString boss = clerk("smb", {{Q("020009"), Q("True")}, {Q("002003"), Q("True")}});
    tfrminventorymovingfo *w = login(first);
    ASSERT_NE(w, nullptr) << shown();
    kit::SqlQuery *h = w->module().sqlinventorymoving;
    const std::string id = startmove(w);
    ASSERT_EQ(id, "I/IN-000002");
    destination(w, 0, 0, "BRS");
    typetab(w, w->waccountid, "11.001");
    EXPECT_EQ(s(w->waccountname->text()), "Cash");
    typetab(w, w->wmemonew, "To the branch");
    line(w, 0, "TEA7", "10");
    line(w, 1, "P0002", "3", "DOZ");
    line(w, 2, "P0006", "2");
    ASSERT_TRUE(save(w)) << shown();
    EXPECT_EQ(s(w->wamtitem->text()), "3");
    EXPECT_EQ(s(w->wsumqty->text()), "15");

    EXPECT_EQ(stock(id), "HO/WH:TEA7:0-4@1000/I/PI-T00001 BR/BRS:TEA7:4-0@1000/I/PI-T00001 "
                         "HO/WH:TEA7:0-6@1250/I/PI-T00002 BR/BRS:TEA7:6-0@1250/I/PI-T00002 "
                         "HO/WH:P0002:0-36@30000/I/IN-000001 BR/BRS:P0002:36-0@30000/I/IN-000001 "
                         "HO/WH:P0006:0-2@15000/I/IN-000001 BR/BRS:P0006:2-0@15000/I/IN-000001");
    // every row a move's, at the document's moment, with its memo and clerk,
    // each lot's supplier and entry moment kept
    EXPECT_EQ(value("select group_concat(distinct concat(transtype,'|',isempty,'|',date_format(transdate,'%Y-%m-%d "
                    "%H:%i:%s'),'|',memo,'|',usercreate,'|',useredit)) from inventory where transid='" +
                    id + "'"),
              "5|0|2026-03-10 10:00:00|To the branch|" + s(first) + "|");
    EXPECT_EQ(value("select group_concat(distinct concat(supplier,'|',datereference) order by datereference) from "
                    "inventory where transid='" +
                    id + "' and productid='TEA7'"),
              "V0001|2026020132400000,V0001|2026020232400000");
    EXPECT_EQ(books(id), "BR:11.001:0:30000 BR:11.001:0:1091500 BR:13.001:1091500:0 BR:13.002:30000:0 "
                         "HO:11.001:30000:0 HO:11.001:1091500:0 HO:13.001:0:1091500 HO:13.002:0:30000");
    EXPECT_EQ(value("select group_concat(distinct concat(reftransaction,'|',memo,'|',date_format(jtdate,'%Y-%m-%d "
                    "%H:%i:%s'))) from journaltrans where jtid='" +
                    id + "'"),
              said("str_inventorymoving") + ": " + id + "|To the branch|2026-03-10 10:00:00");
    EXPECT_EQ(value("select concat(kind,'|',accountid,'|',usercreate,'|',useredit) from inventorymoving where id='" +
                    id + "'"),
              "0|11.001|" + s(first) + "|");
    EXPECT_EQ(audit(), "");
    // printed: both locations by their names, the lines, the dozens in pieces
    const QString printed = printtopdf(Q("walk-stockmove"), [&] { barkey(w, Qt::Key_F6); });
    for (const char *shown : {"Head office", "Main store", "Branch store", "I/IN-000002", "Green tea",
                              "Cooking oil 2 l", "36 Pieces", "LED lamp 10 W"})
        EXPECT_TRUE(printed.contains(Q(shown))) << shown << "\n" << s(printed);
    EXPECT_EQ(value("select count(*) from inventorymoving where id='" + id + "'"), "1");

    // opened again by another clerk with the supervisor's approval: the
    // goods go to the back store instead, inside the head office, and the
    // lamps not at all
    w = login(second);
    ASSERT_NE(w, nullptr) << shown();
    h = w->module().sqlinventorymoving;
    ASSERT_EQ(s(w->wtransid->text()), id);
    QString right, reference;
    // the supervisor refuses first: nothing opens, nothing is logged
    script({ztest::requestrefused(&right)}, 200);
    barkey(w, Qt::Key_F2);
    settle();
    EXPECT_FALSE(h->editing());
    EXPECT_EQ(s(right), "020009");
    EXPECT_EQ(audit(), "");
    right.clear();
    script({ztest::approvedby(db, boss, password_, &right, &reference)}, 200);
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << shown();
    EXPECT_EQ(s(right), "020009");
    EXPECT_EQ(s(reference), id);
    EXPECT_TRUE(w->wmemoedit->isEnabled());
    EXPECT_EQ(audit(), s(second) + "|EDIT TRANSACTION => ID:" + id + "; ITEM COUNT:3; QTY:15");
    EXPECT_EQ(value("select done from authorityrequest order by id desc limit 1"), "0");
    destination(w, 1, 1, "WH2");
    ASSERT_EQ(s(h->fieldByName(Q("todepartement"))->asString()), "WH2");
    // the lamps stay where they are: their line deleted
    ASSERT_TRUE(clickcell(w->wgrid, 2));
    QTest::keyClick(w->wgrid, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::processEvents();
    settle();
    ASSERT_EQ(w->wgrid->model()->rowCount(), 2) << s(gridrows(w->wgrid));
    typetab(w, w->wmemoedit, "Kept at home");
    ASSERT_TRUE(save(w)) << shown();
    // the approval used up with the save
    EXPECT_EQ(value("select done from authorityrequest order by id desc limit 1"), "1");
    // the same lots into the back store; no journal inside one division,
    // the former lines gone; the first clerk still the rows' maker
    EXPECT_EQ(stock(id), "HO/WH:TEA7:0-4@1000/I/PI-T00001 HO/WH2:TEA7:4-0@1000/I/PI-T00001 "
                         "HO/WH:TEA7:0-6@1250/I/PI-T00002 HO/WH2:TEA7:6-0@1250/I/PI-T00002 "
                         "HO/WH:P0002:0-36@30000/I/IN-000001 HO/WH2:P0002:36-0@30000/I/IN-000001");
    EXPECT_EQ(value("select count(*) from inventorymovingdetail where transid='" + id + "'"), "2");
    EXPECT_EQ(books(id), "");
    EXPECT_EQ(value("select group_concat(distinct concat(memo,'|',usercreate,'|',useredit)) from inventory where "
                    "transid='" +
                    id + "'"),
              "Kept at home|" + s(first) + "|" + s(second));
    EXPECT_EQ(value("select group_concat(distinct concat(usercreate,'|',useredit)) from inventorymovingdetail where "
                    "transid='" +
                    id + "'"),
              s(first) + "|" + s(second));
    EXPECT_EQ(value("select concat(memo,'|',memoedit,'|',usercreate,'|',useredit) from inventorymoving where id='" +
                    id + "'"),
              "To the branch|Kept at home|" + s(first) + "|" + s(second));
    EXPECT_EQ(value("select round(sum(invin-invout)) from inventory where productid='TEA7' and departement='WH'"), "2");

    // deleting asks the supervisor; refused, nothing goes
    script({ztest::requestrefused(&right)}, 200);
    answer = QMessageBox::Yes;
    messages.clear();
    barkey(w, Qt::Key_F5);
    settle();
    EXPECT_EQ(s(right), "020009");
    EXPECT_EQ(value("select count(*) from inventorymoving where id='" + id + "'"), "1") << shown();
    EXPECT_EQ(value("select count(*) from inventory where transid='" + id + "'"), "6");
    EXPECT_EQ(audit(), s(second) + "|EDIT TRANSACTION => ID:" + id + "; ITEM COUNT:3; QTY:15");
    // approved, the move and everything it wrote go, with an audit row
    script({ztest::approvedby(db, boss, password_, nullptr, nullptr)}, 200);
    messages.clear();
    barkey(w, Qt::Key_F5);
    settle();
    EXPECT_EQ(value("select count(*) from inventorymoving where id='" + id + "'"), "0") << shown();
    EXPECT_EQ(stock(id), "");
    EXPECT_EQ(value("select count(*) from inventorymovingdetail where transid='" + id + "'"), "0");
    EXPECT_EQ(audit(), s(second) + "|EDIT TRANSACTION => ID:" + id + "; ITEM COUNT:3; QTY:15 / " + s(second) +
                           "|DELETE TRANSACTION => ID:" + id + "; ITEM COUNT:2; QTY:13");
    EXPECT_EQ(value("select done from authorityrequest order by id desc limit 1"), "1");
    EXPECT_EQ(value("select round(sum(invin-invout)) from inventory where productid='TEA7'"), "12");
}

// A clerk who numbers his moves himself goes through every check before a
// save, in the order the window makes them, each refused with its message
// and the focus on what to correct, nothing written. Then, while he types,
// a sale at another workstation takes the four teas of the older lot: the
// twelve he asked for (what was there when he typed them) are four short,
// so the save is refused as a whole and the move stays in his hands; cut
// to eight, it takes the newer lot's eight at 1,250: 10,000 across.
TEST_F(StockMoveWalk, AMoveIsRefusedUntilItsNumberLinesLocationsAndLotsHoldTogether)
{
    savedmoves("('MV-OLD1','2026-03-01','09:00:00','HO','WH','HO','WH2','13.001',0,'x')");
    start();
    const QString typist = clerk("smt", {{Q("020010"), Q("False")}, {Q("020009"), Q("True")}});
    tfrminventorymovingfo *w = login(typist);
    ASSERT_NE(w, nullptr) << shown();
    kit::SqlQuery *h = w->module().sqlinventorymoving;
    ASSERT_EQ(startmove(w), "");
    const auto refused = [&](const std::string &text, QWidget *focus) {
        EXPECT_FALSE(save(w)) << text;
        EXPECT_TRUE(h->editing());
        EXPECT_TRUE(messages.contains(QString::fromStdString(text))) << text << " / " << shown();
        if (focus)
            EXPECT_EQ(QApplication::focusWidget(), focus) << text;
        EXPECT_EQ(value("select count(*) from inventorymoving"), "1");
        EXPECT_EQ(value("select count(*) from inventory where transtype=5"), "0");
    };
    // to the same store: said when the lines are clicked, no line started
    destination(w, 1, 0, "WH");
    messages.clear();
    QTest::mouseClick(w->wgrid->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QApplication::processEvents();
    EXPECT_EQ(shown(), said("str_departementnotsame"));
    EXPECT_EQ(QApplication::focusWidget(), w->wtodepartement);
    EXPECT_EQ(w->wgrid->model()->rowCount(), 0);
    // no number
    refused(said("str_transid") + " " + said("str_notblank"), w->wtransid);
    // a number another move has is not taken
    messages.clear();
    typetab(w, w->wtransid, "MV-OLD1");
    EXPECT_EQ(shown(), said("str_transidexists"));
    EXPECT_EQ(s(h->fieldByName(Q("id"))->asString()), "");
    typetab(w, w->wtransid, "MV-T1");
    EXPECT_EQ(s(h->fieldByName(Q("id"))->asString()), "MV-T1");
    // no lines
    refused(said("str_transaction") + " " + said("str_notblank"), nullptr);
    // to the branch without an account
    destination(w, 0, 0, "BRS");
    line(w, 0, "TEA7", "12");
    refused(said("str_crossentryempty"), w->waccountid);
    // back to the same store, the lines typed: refused at save
    destination(w, 1, 0, "WH");
    refused(said("str_departementnotsame"), w->wtodepartement);
    destination(w, 0, 0, "BRS");
    // accounts nobody has: said at entry and at save
    for (const char *typed : {"99.999", "ab-1"}) {
        messages.clear();
        typetab(w, w->waccountid, typed);
        EXPECT_EQ(shown(), typed + said("str_notfound"));
        EXPECT_EQ(s(w->waccountname->text()), "");
        refused(typed + said("str_notfound"), w->waccountid);
    }
    // the account picked in the finder, opened by the field's button and by
    // Return in the emptied field
    for (const bool button : {true, false}) {
        activate(w->waccountid);
        w->waccountid->setFocus();
        QTest::keyClick(w->waccountid, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->waccountid, Qt::Key_Backspace);
        key(w, Qt::Key_Tab);
        ASSERT_EQ(s(h->fieldByName(Q("accountid"))->asString()), "");
        auto picked = std::make_shared<bool>(false);
        pickfound(Q("11.001"), picked);
        if (button) {
            QTest::mouseClick(w->btnaccount, Qt::LeftButton);
        } else {
            activate(w->waccountid);
            w->waccountid->setFocus();
            QTest::keyClick(w->waccountid, Qt::Key_Return);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return *picked; }, 5000)) << (button ? "button" : "Return");
        settle();
        EXPECT_EQ(s(h->fieldByName(Q("accountid"))->asString()), "11.001") << (button ? "button" : "Return");
        EXPECT_EQ(s(w->waccountname->text()), "Cash");
    }

    // the sale at another workstation at nine takes the older lot
    soldelsewhere("I/SA-X00001", "2026-03-10 09:00:00", "TEA7", 4, 1000, "I/PI-T00001", "2026020132400000");
    refused(said("str_rollbackmsg") + "\n" + said("str_stockshortage") + " TEA7: 4 PCS", nullptr);
    EXPECT_EQ(s(w->wtransid->text()), "MV-T1");
    EXPECT_EQ(value("select count(*) from inventorymovingdetail"), "0");
    // what is there now is what the line may take
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    messages.clear();
    ASSERT_TRUE(typecell(w->wgrid, 0, "qty", Q("12")));
    EXPECT_EQ(shown(), said("str_qtyadjusted"));
    EXPECT_EQ(w->module().sqlinventorymovingdetail->fieldByName(Q("qty"))->asFloat(), 8);
    // a service is no stock to move: the save refuses it by its code
    line(w, 1, "SV001", "5");
    refused(said("str_rollbackmsg") + "\n" + said("str_productnotinstock") + " SV001", nullptr);
    // oil at nought instead: kept as a line, moving nothing
    line(w, 1, "P0002", "0");
    ASSERT_TRUE(save(w)) << shown();
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+qty) order by id) from inventorymovingdetail where "
                    "transid='MV-T1'"),
              "TEA7:8,P0002:0");
    EXPECT_EQ(stock("MV-T1"), "HO/WH:TEA7:0-8@1250/I/PI-T00002 BR/BRS:TEA7:8-0@1250/I/PI-T00002");
    EXPECT_EQ(books("MV-T1"), "BR:11.001:0:10000 BR:13.001:10000:0 HO:11.001:10000:0 HO:13.001:0:10000");
    EXPECT_EQ(value("select concat(kind,'|',fromdepartement,'|',todivision,'|',todepartement,'|',accountid) from "
                    "inventorymoving where id='MV-T1'"),
              "0|WH|BR|BRS|11.001");

    // opened again and numbered anew: everything it wrote goes with it
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << shown();
    typetab(w, w->wtransid, "MV-T2");
    ASSERT_TRUE(save(w)) << shown();
    EXPECT_EQ(stock("MV-T1") + books("MV-T1"), "");
    EXPECT_EQ(stock("MV-T2"), "HO/WH:TEA7:0-8@1250/I/PI-T00002 BR/BRS:TEA7:8-0@1250/I/PI-T00002");
    EXPECT_EQ(books("MV-T2"), "BR:11.001:0:10000 BR:13.001:10000:0 HO:11.001:10000:0 HO:13.001:0:10000");
    EXPECT_EQ(value("select group_concat(distinct transid) from inventorymovingdetail"), "MV-T2");
    EXPECT_EQ(value("select group_concat(id order by id) from inventorymoving"), "MV-OLD1,MV-T2");
    EXPECT_EQ(value("select concat(usercreate,'|',useredit) from inventorymoving where id='MV-T2'"),
              s(typist) + "|" + s(typist));

    // letters or nothing in the time: refused, the time kept
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << shown();
    for (const char *typed : {"ab:cd:ef", ""}) {
        messages.clear();
        typetab(w, w->wtime, typed);
        EXPECT_EQ(h->fieldByName(Q("transtime"))->asTime(), QTime(10, 0)) << typed;
        EXPECT_EQ(s(w->wtime->text()), "10:00:00") << typed;
        if (*typed)
            EXPECT_FALSE(messages.isEmpty()) << "letters in the time taken without a word";
    }
    // a number and a memo too long for the books: the save is refused with
    // the database's word, the move kept as it was saved
    typetab(w, w->wtransid, "MV-1234567890123456789012345678901234");
    typetab(w, w->wmemoedit, std::string(300, 'm').c_str());
    EXPECT_FALSE(save(w));
    EXPECT_TRUE(h->editing());
    EXPECT_NE(shown().find(said("str_rollbackmsg")), std::string::npos) << shown();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    settle();
    EXPECT_FALSE(h->editing()) << shown();
    EXPECT_EQ(value("select group_concat(concat(id,':',memoedit) order by id) from inventorymoving"),
              "MV-OLD1:,MV-T2:");
    EXPECT_EQ(stock("MV-T2"), "HO/WH:TEA7:0-8@1250/I/PI-T00002 BR/BRS:TEA7:8-0@1250/I/PI-T00002");
}

// The number a new move draws from the head office's counter (the one
// moves, counts and assemblies share) goes back when the move is left
// while it is still the last one drawn: left at once; left after another
// workstation drew the next one (it stays used); left after a save that
// failed; left by closing the window.
TEST_F(StockMoveWalk, AMovesNumberGoesBackOnlyWhileItIsTheLastOneDrawn)
{
    start();
    tfrminventorymovingfo *w = login(clerk("smn", {}));
    ASSERT_NE(w, nullptr) << shown();
    kit::SqlQuery *h = w->module().sqlinventorymoving;
    const std::string counter = "select inventoryidno from division where id='HO'";
    const auto leave = [&] {
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F4);
        settle();
        EXPECT_FALSE(h->editing()) << shown();
    };
    EXPECT_EQ(startmove(w), "I/IN-000002");
    EXPECT_EQ(value(counter), "2");
    leave();
    EXPECT_EQ(value(counter), "1");
    EXPECT_EQ(startmove(w), "I/IN-000002");
    exec("update division set inventoryidno=inventoryidno+1 where id='HO'"); // a count at another desk
    leave();
    EXPECT_EQ(value(counter), "3");
    // a save that fails keeps the number while the move is corrected;
    // left then, the number goes back and the list shows what is saved
    EXPECT_EQ(startmove(w), "I/IN-000004");
    destination(w, 0, 0, "BRS");
    line(w, 0, "TEA7", "12");
    typetab(w, w->waccountid, "11.001");
    soldelsewhere("I/SA-X00002", "2026-03-10 09:30:00", "TEA7", 1, 1000, "I/PI-T00001", "2026020132400000");
    EXPECT_FALSE(save(w));
    EXPECT_TRUE(h->editing());
    EXPECT_EQ(s(w->wtransid->text()), "I/IN-000004");
    EXPECT_EQ(value(counter), "4");
    leave();
    EXPECT_EQ(value(counter), "3");
    EXPECT_EQ(value("select count(*) from inventorymoving"), "0");
    EXPECT_EQ(s(w->wtransid->text()), "");
    EXPECT_EQ(w->wgrid->model()->rowCount(), 0);
    // the window closed over a new move: asked, the move left, its number back
    EXPECT_EQ(startmove(w), "I/IN-000004");
    line(w, 0, "TEA7", "1");
    answer = QMessageBox::Yes;
    messages.clear();
    QPointer<tfrminventorymovingfo> open(w);
    QTest::mouseClick(w->wbuttonsdetail->button(dbb_close), Qt::LeftButton);
    settle();
    EXPECT_TRUE(messages.contains(getstr(Q("str_closeform")))) << shown();
    EXPECT_TRUE(!open || !open->isVisible());
    EXPECT_EQ(value(counter), "3");
    EXPECT_EQ(value("select count(*) from inventorymoving"), "0");
}

// Two moves and a send saved before: each window lists its own kind. A
// send inside the head office (three teas to the back store) books
// nothing here nor in its file; a send to the branch of two bottles of
// oil is refused, leaving no file, when another desk sold all but one;
// cut to that one at 30,000 it books the head office's half here and
// leaves the branch's half to its file. Closing the send's window takes
// its entry off the Window menu, the moves' stays.
TEST_F(StockMoveWalk, ASendIsListedApartAndBooksOnlyTheSendersHalfHere)
{
    savedmoves("('MV-A','2026-03-01','09:00:00','HO','WH','HO','WH2','13.001',0,'x'),"
               "('MV-B','2026-03-02','09:00:00','HO','WH','HO','WH2','13.001',0,'x'),"
               "('SP-A','2026-03-03','09:00:00','HO','WH','HO','WH2','13.001',1,'x')");
    start();
    const QString sender = clerk("smp", {});
    ASSERT_TRUE(relogin(sender, password_)) << shown();
    auto *moves = qobject_cast<tfrminventorymovingfo *>(docwindow("product|inventorymoving"));
    ASSERT_NE(moves, nullptr) << shown();
    EXPECT_EQ(moves->module().sqlinventorymoving->recordCount(), 2);
    EXPECT_EQ(s(moves->wtransid->text()), "MV-B");
    auto *w = qobject_cast<tfrminventorymovingfo *>(docwindow("general|synchronize|sendproduct", "frmsendproductfo"));
    ASSERT_NE(w, nullptr) << shown();
    ASSERT_NE(w, moves);
    activate(w);
    kit::SqlQuery *h = w->module().sqlinventorymoving;
    EXPECT_EQ(h->recordCount(), 1);
    EXPECT_EQ(s(w->wtransid->text()), "SP-A");
    EXPECT_EQ(s(w->windowTitle()), s(getcaption(Q("cap_sendproduct"))));
    EXPECT_EQ(s(moves->windowTitle()), s(getcaption(Q("cap_inventorymoving"))));
    EXPECT_TRUE(main->windowTitle().endsWith(Q(" - [") + getcaption(Q("cap_sendproduct")) + u']'))
        << s(main->windowTitle());
    const auto send = [&](const char *name) {
        const QString file = appdir.filePath(Q(name));
        bool asked = false;
        onmodal([&](QWidget &box) { return asked = savebox(box, file); }, 300);
        EXPECT_TRUE(save(w)) << shown();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(QFile::exists(file)) << name;
        return readshipment(file);
    };

    const std::string within = startmove(w);
    destination(w, 1, 1, "WH2");
    line(w, 0, "TEA7", "3");
    // the file's box left without a name: nothing saved, the send still open
    bool closed = false;
    onmodal(
        [&](QWidget &box) {
            auto *files = qobject_cast<QFileDialog *>(&box);
            if (files) {
                modalkey(box, Qt::Key_Escape);
                closed = !files->isVisible();
            }
            return files != nullptr;
        },
        300);
    EXPECT_FALSE(save(w));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(h->editing());
    EXPECT_EQ(stock(within), "");
    const tshipment kept = send("within.zie");
    EXPECT_EQ(stock(within), "HO/WH:TEA7:0-3@1000/I/PI-T00001");
    EXPECT_EQ(books(within), "");
    ASSERT_EQ(kept.stock.size(), 1u);
    EXPECT_EQ(s(kept.stock.front().division + u'/' + kept.stock.front().departement), "HO/WH2");
    EXPECT_EQ(kept.stock.front().invin, 3);
    EXPECT_TRUE(kept.journal.empty());
    EXPECT_EQ(value("select kind from inventorymoving where id='" + within + "'"), "1");

    const std::string across = startmove(w);
    destination(w, 0, 0, "BRS");
    line(w, 0, "P0002", "2");
    typetab(w, w->waccountid, "11.001");
    // another desk sells 99 of the 100 bottles first: the send is refused
    // and leaves no file to import
    soldelsewhere("I/SA-X00003", "2026-03-10 09:00:00", "P0002", 99, 30000, "I/IN-000001", "2026010128800000");
    {
        const QString file = appdir.filePath(Q("across.zie"));
        onmodal([&](QWidget &box) { return savebox(box, file); }, 300);
        EXPECT_FALSE(save(w));
        EXPECT_TRUE(h->editing());
        EXPECT_NE(shown().find(said("str_stockshortage")), std::string::npos) << shown();
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(stock(across), "");
    }
    ASSERT_TRUE(typecell(w->wgrid, 0, "qty", Q("1")));
    typetab(w, w->wmemonew, "One left");
    const tshipment sent = send("across.zie");
    EXPECT_EQ(stock(across), "HO/WH:P0002:0-1@30000/I/IN-000001");
    EXPECT_EQ(books(across), "HO:11.001:30000:0 HO:13.001:0:30000");
    QStringList theirs;
    for (const tshipmentjournal &j : sent.journal)
        theirs << QStringLiteral("%1:%2:%3:%4").arg(j.division, j.accountid).arg(j.debit).arg(j.credit);
    EXPECT_EQ(s(theirs.join(u' ')), "BR:11.001:0:30000 BR:13.001:30000:0");
    EXPECT_EQ(h->recordCount(), 3);

    // the send's window closed: its entry goes, the moves' stays
    const auto entries = [&] {
        QStringList names;
        for (QAction *a : main->windowmenu->actions())
            if (const QString n = a->property("zomrelwindowname").toString();
                n == Q("frminventorymovingfo") || n == Q("frmsendproductfo"))
                names << n;
        return s(names.join(u' '));
    };
    EXPECT_EQ(entries(), "frminventorymovingfo frmsendproductfo");
    answer = QMessageBox::Yes;
    messages.clear();
    QTest::mouseClick(w->wbuttonsdetail->button(dbb_close), Qt::LeftButton);
    settle();
    EXPECT_EQ(shown(), s(getstr(Q("str_closeform"))));
    EXPECT_EQ(entries(), "frminventorymovingfo");
    EXPECT_EQ(moves->module().sqlinventorymoving->recordCount(), 2);
}

// Goods without an inventory account moved inside one division: the move
// cannot name an account of its goods, so it is refused naming them, not
// asking for the cross-entry account whose field is closed there; nothing
// is written.
TEST_F(StockMoveWalk, AMoveInsideOneDivisionOfGoodsWithoutAnInventoryAccountNamesThem)
{
    foodproduct("MOP01", "", "Floor mop", 7000);
    exec("update product set inventoryacc='' where id='MOP01'");
    bought("I/PI-T00003", "2026-02-03 09:00:00", 5, 7000, "MOP01");
    start();
    tfrminventorymovingfo *w = login(clerk("smo", {}));
    ASSERT_NE(w, nullptr) << shown();
    const std::string id = startmove(w);
    destination(w, 1, 1, "WH2");
    EXPECT_FALSE(w->waccountid->isEnabled());
    line(w, 0, "MOP01", "2");
    EXPECT_FALSE(save(w));
    EXPECT_EQ(s(messages.value(1)), said("str_rollbackmsg") + "\n" + said("str_noinventoryaccount") + " MOP01")
        << shown();
    EXPECT_TRUE(w->module().sqlinventorymoving->editing());
    EXPECT_EQ(stock(id), "");
    EXPECT_EQ(value("select count(*) from inventorymoving"), "0");
}

// A clerk fixed to the head office and the branch: his list holds the moves
// between those two only, his source division is the head office and
// closed, his moves take the company's working date and may not change
// it, and the number his move draws comes with the save, since no
// division was chosen to draw it.
TEST_F(StockMoveWalk, AClerkFixedToTwoDivisionsListsTheirMovesAndMovesFromHisOwn)
{
    workshop();
    savedmoves("('MV-HB','2026-03-01','09:00:00','HO','WH','BR','BRS','11.001',0,'x'),"
               "('MV-HW','2026-03-02','09:00:00','HO','WH','WS','WSF','11.001',0,'x'),"
               "('MV-WH','2026-03-03','09:00:00','WS','WSF','HO','WH','11.001',0,'x'),"
               "('MV-BH','2026-03-04','09:00:00','BR','BRS','HO','WH','11.001',0,'x')");
    start();
    exec("update company set currentdate='2026-03-15'");
    tfrminventorymovingfo *w = login(clerk(
        "smh",
        {{Q("003002"), Q("HO;BR")}, {Q("003003"), Q("True")}, {Q("001003"), Q("True")}, {Q("001001"), Q("True")}}));
    ASSERT_NE(w, nullptr) << shown();
    kit::SqlQuery *h = w->module().sqlinventorymoving;
    EXPECT_EQ(h->recordCount(), 2);
    QStringList listed;
    for (h->first(); !h->eof(); h->next())
        listed << h->fieldByName(Q("id"))->asString();
    EXPECT_EQ(s(listed.join(u' ')), "MV-HB MV-BH");

    EXPECT_FALSE(w->exim->isEnabled());
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << shown();
    EXPECT_TRUE(w->exim->isEnabled());
    EXPECT_EQ(s(h->fieldByName(Q("fromdivision"))->asString()), "HO");
    EXPECT_EQ(s(h->fieldByName(Q("todivision"))->asString()), "HO");
    EXPECT_EQ(QApplication::focusWidget(), w->wdepartement);
    EXPECT_EQ(w->wdivision->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(w->wmemoedit->isEnabled());
    EXPECT_EQ(s(w->wtransid->text()), "");
    // the company's working date, fixed with its time
    EXPECT_EQ(h->fieldByName(Q("transdate"))->asDate(), QDate(2026, 3, 15));
    EXPECT_EQ(w->wdate->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(w->wtime->isReadOnly());
    pickrow(w->wdepartement, 0);
    key(w, Qt::Key_Tab);
    destination(w, 0, 0, "BRS");
    line(w, 0, "TEA7", "1");
    typetab(w, w->waccountid, "11.001");
    ASSERT_TRUE(save(w)) << shown();
    EXPECT_EQ(s(w->wtransid->text()), "I/IN-000002");
    EXPECT_FALSE(w->exim->isEnabled());
    EXPECT_EQ(value("select inventoryidno from division where id='HO'"), "2");
    EXPECT_EQ(stock("I/IN-000002"), "HO/WH:TEA7:0-1@1000/I/PI-T00001 BR/BRS:TEA7:1-0@1000/I/PI-T00001");
    EXPECT_EQ(value("select group_concat(distinct date(transdate)) from inventory where transid='I/IN-000002'"),
              "2026-03-15");
}

// 250 moves at a hundred rows a page: the window opens again on the third
// page, its fifty rows ending with the latest move.
TEST_F(StockMoveWalk, AListOfMovesOpensOnItsLastPage)
{
    std::string rows;
    for (int i = 1; i <= 250; ++i) {
        char row[160];
        std::snprintf(row, sizeof row, "%s('MV-%03d','2026-01-01','%02d:%02d:00','HO','WH','HO','WH2','13.001',0,'x')",
                      i > 1 ? "," : "", i, 8 + i / 60, i % 60);
        rows += row;
    }
    savedmoves(rows);
    start();
    const QString reader = clerk("sml", {});
    tfrminventorymovingfo *w = login(reader);
    ASSERT_NE(w, nullptr) << shown();
    tqvdbbutton *bar = w->wbuttonsdetail;
    ASSERT_NE(bar->rowperpagebox(), nullptr);
    typetab(w, bar->rowperpagebox(), "100");
    EXPECT_EQ(bar->pagecount(), 3);
    answer = QMessageBox::Yes;
    QTest::mouseClick(bar->button(dbb_close), Qt::LeftButton);
    settle();
    w = login(reader);
    ASSERT_NE(w, nullptr) << shown();
    kit::SqlQuery *h = w->module().sqlinventorymoving;
    EXPECT_EQ(w->wbuttonsdetail->pagecount(), 3);
    EXPECT_EQ(w->wbuttonsdetail->page(), 3);
    EXPECT_EQ(h->recordCount(), 50);
    EXPECT_EQ(s(h->displayValue(0, h->fieldByName(Q("id"))->index()).toString()), "MV-201");
    EXPECT_EQ(s(w->wtransid->text()), "MV-250");
}

// A clerk held to the head office's main store: his divisions and
// departements offered are those his rights list, and with both his
// division and his departement locked the move starts from his store, so
// that he can move anything at all; the branch gets three teas.
TEST_F(StockMoveWalk, AClerkLockedToHisStoreMovesFromIt)
{
    workshop();
    start();
    tfrminventorymovingfo *w = login(clerk("smz", {{Q("003002"), Q("HO")},
                                                   {Q("003003"), Q("True")},
                                                   {Q("004003"), Q("True")},
                                                   {Q("003001"), Q("HO;BR")},
                                                   {Q("004001"), Q("WH;BRS")}}));
    ASSERT_NE(w, nullptr) << shown();
    kit::SqlQuery *h = w->module().sqlinventorymoving;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << shown();
    EXPECT_EQ(s(h->fieldByName(Q("fromdivision"))->asString()), "HO");
    EXPECT_EQ(s(h->fieldByName(Q("fromdepartement"))->asString()), "WH");
    EXPECT_EQ(s(w->wdepartement->currentText()), "Main store");
    EXPECT_EQ(w->wdepartement->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(w->wtodivision->count(), 2);    // not the workshop's
    EXPECT_EQ(w->wtodepartement->count(), 1); // not the back store
    destination(w, 0, 0, "BRS");
    line(w, 0, "TEA7", "3");
    typetab(w, w->waccountid, "11.001");
    ASSERT_TRUE(save(w)) << shown();
    EXPECT_EQ(stock(s(w->wtransid->text())), "HO/WH:TEA7:0-3@1000/I/PI-T00001 BR/BRS:TEA7:3-0@1000/I/PI-T00001");
}

} // namespace
