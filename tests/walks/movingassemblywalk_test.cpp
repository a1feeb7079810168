// A clerk's stock move and assembly, through the program's own login, by
// keys and mouse. The move's lines: a product found by its alias, the
// quantity held to what the source location holds at the document's own
// moment (a later row of another document not counted, the document's own
// rows left out when it is edited), a unit of six pieces, a service kept at
// any quantity, a product on two lines asked about, serials proposed and
// held to their own lots. The assembly: components out first in, first
// out, the finished product in at their cost, the journal between the
// inventory accounts, the cost price, the selling-price check, and a saved
// assembly changed and deleted only with the supervisor's approval.
#include "app/langtexts.h"
#include "dataentry/pricehistory.h"
#include "dataentry/qvdbbuttons.h"
#include "inventory/frminventorymoving.h"
#include "inventory/frmproductassemble.h"
#include "inventory/engine/inventorymoving.h"
#include "inventory/engine/productassemble.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "support/userlogin.h"
#include "tests/walks/approvalsteps.h"
#include "tests/walks/programwalk.h"

#include <QGroupBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class MovingAssemblyWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // soap counted in pieces, also sold by the pack of six
        exec("insert into units (unit,quantity,qtyfrom,description) values ('SIX',6,'PCS','Pack of six')");
        foodproduct("SOAP1", "8990009000071", "Bath soap", 4000);
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
        dropaccount(supervisor);
        for (const QString &o : others)
            dropaccount(o);
    }
    // A lot of `product` at HO/WH brought in by document `id` at `when`.
    void lot(const char *id, const char *when, const char *product, const char *sn, const char *expires,
             double qty, double value)
    {
        exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                         "expireddate,invin,invout,invvalue,reference,datereference,transtype,memo,isempty,usercreate,"
                         "useredit) values ('") + id + "','" + when + "','HO','WH','V0001','" + product + "','" + sn +
             "'," + (*expires ? "'" + std::string(expires) + "'" : std::string("null")) + "," +
             std::to_string(qty) + ",0," + std::to_string(value) + ",'" + id + "','" +
             std::string(when).substr(0, 4) + std::string(when).substr(5, 2) + std::string(when).substr(8, 2) +
             "32400000',1,'',0,'" + s(user) + "','')");
    }
    // The clerk (rights `clerkrights`) and his supervisor made by the
    // users window, the clerk logged in.
    void clerklogin(const QHash<QString, QString> &clerkrights, const QHash<QString, QString> &supervisorrights)
    {
        const QString pid = QString::number(::getpid());
        clerk = QStringLiteral("maw") + pid;
        supervisor = QStringLiteral("mas") + pid;
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, clerkrights);
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, supervisorpw, supervisorrights);
        ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    }
    std::string stock(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(departement,':',productid,':',0e0+invin,'-',0e0+invout,'@',"
                     "0e0+invvalue,'/',reference) order by id separator ' '),'') from inventory where transid='" +
                     id + "'");
    }
    std::string journal(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(division,':',accountid,':',0e0+debit,':',0e0+credit) order by "
                     "division,accountid,debit separator ' '),'') from journaltrans where jtid='" + id + "'");
    }
    // The workstation finds products by their alias codes too, as the
    // options window keeps it for the next start.
    void aliasoption()
    {
        QFile sta(appdir.filePath(QStringLiteral("config/config.sta")));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write("[wusealias]\nvalue=1\n");
    }
    std::string shown() { return s(messages.join(u'|')); }
    QString clerk, supervisor;
    QStringList others; // more clerks a walk made
    const QString clerkpw = QStringLiteral("moves 5"), supervisorpw = QStringLiteral("boss 8");
};

// The lines of a move from the head office store to the branch, dated
// 10 March 2026 at 10:00:00, typed by a clerk who may not change a saved
// move himself. Fifty soaps are there at that moment; seven more came a
// second later with another document and do not count.
TEST_F(MovingAssemblyWalk, AMovesLinesAreHeldToTheSourceStockAtTheDocumentsMoment)
{
    exec("update company set usesnproduct=0");
    exec("update product set aliasid='SOAPBAR' where id='SOAP1'");
    lot("I/PI-M00001", "2026-03-10 10:00:00", "SOAP1", "", "", 50, 4000);
    lot("I/PI-M00002", "2026-03-10 10:00:01", "SOAP1", "", "", 7, 4100);
    aliasoption();
    start();
    clerklogin({{Q("020009"), Q("False")}}, {{Q("020009"), Q("True")}, {Q("002003"), Q("True")}});
    auto *w = openmenu<tfrminventorymovingfo>("product|inventorymoving");
    ASSERT_NE(w, nullptr) << shown();
    activate(w);
    kit::SqlQuery *h = w->module().sqlinventorymoving;
    kit::SqlQuery *l = w->module().sqlinventorymovingdetail;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << shown();
    typetab(w, w->wdivision, "HO");
    const std::string id = s(w->wtransid->text());
    ASSERT_FALSE(id.empty());
    typetab(w, w->wdepartement, "WH");
    typedate(w, w->wdate, QDate(2026, 3, 10));
    typetab(w, w->wtime, "10:00:00");
    // the branch picked from the lists by its name
    for (QWidget *box : {static_cast<QWidget *>(w->wtodivision), static_cast<QWidget *>(w->wtodepartement)}) {
        activate(box);
        box->setFocus();
        QTest::keyClicks(box, Q("Branch"));
        key(w, Qt::Key_Tab);
    }
    typetab(w, w->waccountid, "11.001");
    ASSERT_EQ(s(h->fieldByName(Q("todepartement"))->asString()), "BRS");

    // the alias typed: the product's own code, its name, one piece
    firstline(w->wgrid);
    messages.clear();
    ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("SOAPBAR")));
    EXPECT_EQ(s(l->fieldByName(Q("productid"))->asString()), "SOAP1");
    EXPECT_EQ(s(l->fieldByName(Q("productname"))->asString()), "Bath soap");
    EXPECT_EQ(l->fieldByName(Q("qty"))->asFloat(), 1);
    EXPECT_EQ(s(l->fieldByName(Q("unit"))->asString()), "PCS");
    // sixty asked: the fifty there at 10:00:00
    messages.clear();
    ASSERT_TRUE(typecell(w->wgrid, 0, "qty", Q("60")));
    EXPECT_EQ(shown(), s(getstr(Q("str_qtyadjusted"))));
    EXPECT_EQ(l->fieldByName(Q("qty"))->asFloat(), 50);
    // Return went on to the unit's list: the pack of six picked by its
    // name; fifty packs are 300 pieces, lowered to 50 / 6 packs
    {
        QWidget *unit = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QComboBox *>(unit)) << (unit ? unit->metaObject()->className() : "none");
        messages.clear();
        QTest::keyClicks(unit, Q("SIX"));
        QTest::keyClick(unit, Qt::Key_Return);
        QApplication::processEvents();
    }
    EXPECT_EQ(s(l->fieldByName(Q("unit"))->asString()), "SIX");
    EXPECT_EQ(shown(), s(getstr(Q("str_qtyadjusted"))));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("qty"))->asFloat(), 50.0 / 6);
    // twelve packs typed are 72 pieces: 50 / 6 again
    messages.clear();
    ASSERT_TRUE(typecell(w->wgrid, 0, "qty", Q("12")));
    EXPECT_EQ(shown(), s(getstr(Q("str_qtyadjusted"))));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("qty"))->asFloat(), 50.0 / 6);
    // eight packs (48 pieces) are there: kept without a word
    messages.clear();
    ASSERT_TRUE(typecell(w->wgrid, 0, "qty", Q("8")));
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(l->fieldByName(Q("qty"))->asFloat(), 8);

    // the soap again on a second line: asked; No leaves the cell empty
    newline(w->wgrid);
    ASSERT_EQ(w->wgrid->model()->rowCount(), 2) << shown();
    answer = QMessageBox::No;
    messages.clear();
    typecell(w->wgrid, 1, "productid", Q("SOAP1"));
    answer = QMessageBox::Yes;
    EXPECT_EQ(shown(), s(getstr(Q("str_duplicateid"))));
    EXPECT_EQ(s(l->fieldByName(Q("productid"))->asString()), "");
    EXPECT_EQ(s(l->fieldByName(Q("productname"))->asString()), "");
    // Yes takes it
    messages.clear();
    ASSERT_TRUE(typecell(w->wgrid, 1, "productid", Q("SOAP1")));
    EXPECT_EQ(shown(), s(getstr(Q("str_duplicateid"))));
    EXPECT_EQ(s(l->fieldByName(Q("productname"))->asString()), "Bath soap");
    // a service keeps any quantity
    ASSERT_TRUE(typecell(w->wgrid, 1, "productid", Q("SV001")));
    messages.clear();
    ASSERT_TRUE(typecell(w->wgrid, 1, "qty", Q("1000")));
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(l->fieldByName(Q("qty"))->asFloat(), 1000);
    // a code nobody has is refused with its text, the line keeps its product
    messages.clear();
    typecell(w->wgrid, 1, "productid", Q("NOPE9"));
    // (the grid's button cell takes the typed code twice, the box with it)
    EXPECT_TRUE(messages.contains(Q("NOPE9") + getstr(Q("str_productnotfound")))) << shown();
    EXPECT_EQ(messages.removeDuplicates(), messages.size() - 1) << shown();
    EXPECT_EQ(s(l->fieldByName(Q("productid"))->asString()), "SV001");
    // the oil typed over it: its name, its unit and one piece again
    ASSERT_TRUE(typecell(w->wgrid, 1, "productid", Q("P0002")));
    EXPECT_EQ(s(l->fieldByName(Q("productname"))->asString()), "Cooking oil 2 l");
    EXPECT_EQ(s(l->fieldByName(Q("unit"))->asString()), "PCS");
    EXPECT_EQ(l->fieldByName(Q("qty"))->asFloat(), 1);
    key(w, Qt::Key_Down);
    // a third line: Return in its empty product cell opens the product
    // finder, the coffee picked there comes in; the line deleted again
    newline(w->wgrid);
    {
        auto picked = std::make_shared<bool>(false);
        pickfound(Q("P0005"), picked);
        ASSERT_TRUE(clickcell(w->wgrid, 2, 0));
        key(w, Qt::Key_F2);
        key(w, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return *picked; }, 5000));
        settle();
        EXPECT_EQ(s(l->fieldByName(Q("productid"))->asString()), "P0005") << s(gridrows(w->wgrid));
        EXPECT_EQ(s(l->fieldByName(Q("productname"))->asString()), "Coffee 200 g");
        ASSERT_TRUE(clickcell(w->wgrid, 2, 0));
        QTest::keyClick(w->wgrid, Qt::Key_Delete, Qt::ControlModifier);
        QApplication::processEvents();
        settle();
    }
    // a fourth line left without a product is not kept
    newline(w->wgrid);
    key(w, Qt::Key_Up);
    EXPECT_EQ(w->wgrid->model()->rowCount(), 2) << s(gridrows(w->wgrid));
    EXPECT_EQ(s(w->wamtitem->text()), "2");
    EXPECT_EQ(s(w->wsumqty->text()), "9");

    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << shown();
    // 48 soaps at 4,000 and an oil at 30,000 leave the store and come to
    // the branch in their own lots: 222,000 across the cross-entry account
    EXPECT_EQ(stock(id), "WH:SOAP1:0-48@4000/I/PI-M00001 BRS:SOAP1:48-0@4000/I/PI-M00001 "
                         "WH:P0002:0-1@30000/I/IN-000001 BRS:P0002:1-0@30000/I/IN-000001");
    EXPECT_EQ(journal(id), "BR:11.001:0:222000 BR:13.001:222000:0 HO:11.001:222000:0 HO:13.001:0:222000");
    // the lines carry the document's number and moment
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+qty,unit,'@',transdate) order by id) from "
                    "inventorymovingdetail where transid='" + id + "'"),
              "SOAP1:8SIX@2026-03-10 10:00:00,P0002:1PCS@2026-03-10 10:00:00");

    // the soap's stock per location from the grid's menu: nine left in
    // the store (57 - 48), 48 at the branch
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    QString frame, stockrows;
    script({[&](QWidget &modal) {
        auto *info = qobject_cast<tfrminventoryinfofo *>(&modal);
        if (!info)
            return false;
        frame = info->gridframe->title();
        QAbstractItemModel *m = info->gridstock->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            stockrows += cells.join(u':') + u' ';
        }
        QTest::mouseClick(info->btnok, Qt::LeftButton);
        return true;
    }});
    {
        QWidget *top = w->wgrid->window();
        QTest::mouseClick(top->windowHandle(), Qt::RightButton, {},
                          w->wgrid->viewport()->mapTo(top, QPoint(40, 10)));
        QApplication::processEvents();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_EQ(menu, w->tpopupmenu1);
        for (int i = 0; i < 6 && menu->activeAction() != w->inventorybal; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_EQ(menu->activeAction(), w->inventorybal);
        QTest::keyClick(menu, Qt::Key_Return);
        QApplication::processEvents();
    }
    settle();
    EXPECT_EQ(seen, QStringList{Q("tfrminventoryinfofo")}) << shown();
    EXPECT_EQ(s(frame), s(getstr(Q("str_balance")) + Q(" : SOAP1 - Bath soap (PCS)")));
    EXPECT_EQ(s(stockrows), "Branch store:Branch store:48.0 Head office:Main store:9.0 ");

    // opened again with the supervisor's approval: the move's own rows do
    // not count against it, so the fifty are there for it again
    script({ztest::approvedby(db, supervisor, supervisorpw, nullptr, nullptr)}, 200);
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << shown();
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    messages.clear();
    ASSERT_TRUE(typecell(w->wgrid, 0, "qty", Q("9")));
    EXPECT_EQ(shown(), s(getstr(Q("str_qtyadjusted"))));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("qty"))->asFloat(), 50.0 / 6);
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << shown();
    EXPECT_EQ(value("select 0e0+sum(invout) from inventory where transid='" + id + "' and productid='SOAP1'"), "50");
    EXPECT_EQ(value("select round(sum(invin-invout)) from inventory where productid='SOAP1' and departement='WH'"),
              "7");
}

// Lamps kept by serial number, each serial its own lot: L-A three at 100
// (expiring first), L-B two at 110, L-C and L-D one each at 120 and 130.
// Serials are proposed from the source's stock, one line's serial not
// again on another, a serial's quantity held to its own lot, and with the
// grid's batch input on each serial scanned posts its line and opens the
// next for the same lamp.
TEST_F(MovingAssemblyWalk, AMovesSerialsAreProposedHeldToTheirLotsAndScannedOneAfterAnother)
{
    exec("update company set usesnproduct=1, duplicatesn=1");
    foodproduct("LAMP1", "8990009000088", "Desk lamp", 100);
    lot("I/PI-M00003", "2026-03-01 09:00:00", "LAMP1", "L-A", "2027-05-31", 3, 100);
    lot("I/PI-M00003", "2026-03-01 09:00:00", "LAMP1", "L-B", "2027-06-30", 2, 110);
    lot("I/PI-M00003", "2026-03-01 09:00:00", "LAMP1", "L-C", "2027-07-31", 1, 120);
    lot("I/PI-M00003", "2026-03-01 09:00:00", "LAMP1", "L-D", "2027-08-31", 1, 130);
    start();
    clerklogin({}, {});
    auto *w = openmenu<tfrminventorymovingfo>("product|inventorymoving");
    ASSERT_NE(w, nullptr) << shown();
    activate(w);
    kit::SqlQuery *h = w->module().sqlinventorymoving;
    kit::SqlQuery *l = w->module().sqlinventorymovingdetail;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << shown();
    typetab(w, w->wdivision, "HO");
    const std::string id = s(w->wtransid->text());
    ASSERT_FALSE(id.empty());
    typetab(w, w->wdepartement, "WH");
    for (QWidget *box : {static_cast<QWidget *>(w->wtodivision), static_cast<QWidget *>(w->wtodepartement)}) {
        activate(box);
        box->setFocus();
        QTest::keyClicks(box, Q("Branch"));
        key(w, Qt::Key_Tab);
    }
    typetab(w, w->waccountid, "11.001");

    // the first serial to expire is proposed, with its expiry date
    firstline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("LAMP1")));
    EXPECT_EQ(s(l->fieldByName(Q("snproduct"))->asString()), "L-A");
    EXPECT_EQ(l->fieldByName(Q("expireddate"))->asDate(), QDate(2027, 5, 31));
    // five asked of a serial with three: three
    messages.clear();
    ASSERT_TRUE(typecell(w->wgrid, 0, "qty", Q("5")));
    EXPECT_EQ(shown(), s(getstr(Q("str_qtyadjusted"))));
    EXPECT_EQ(l->fieldByName(Q("qty"))->asFloat(), 3);
    // the three typed: all there, nothing said
    messages.clear();
    ASSERT_TRUE(typecell(w->wgrid, 0, "qty", Q("3")));
    EXPECT_EQ(shown(), "");
    // the lamp on a second line: L-A is held by the first, L-B proposed
    newline(w->wgrid);
    messages.clear();
    ASSERT_TRUE(typecell(w->wgrid, 1, "productid", Q("LAMP1")));
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(s(l->fieldByName(Q("snproduct"))->asString()), "L-B");
    EXPECT_EQ(l->fieldByName(Q("expireddate"))->asDate(), QDate(2027, 6, 30));
    // L-A typed there is refused
    messages.clear();
    typecell(w->wgrid, 1, "snproduct", Q("L-A"));
    EXPECT_TRUE(messages.contains(getstr(Q("str_duplicatesn")))) << shown();
    EXPECT_EQ(s(l->fieldByName(Q("snproduct"))->asString()), "L-B");
    key(w, Qt::Key_Escape);
    // a fan typed over the lamp: a fan's serial, not the lamp's; the lamp
    // again: L-B again
    ASSERT_TRUE(typecell(w->wgrid, 1, "productid", Q("P0007")));
    EXPECT_EQ(s(l->fieldByName(Q("snproduct"))->asString()), "FAN-0001");
    ASSERT_TRUE(typecell(w->wgrid, 1, "productid", Q("LAMP1")));
    EXPECT_EQ(s(l->fieldByName(Q("snproduct"))->asString()), "L-B");
    EXPECT_EQ(l->fieldByName(Q("expireddate"))->asDate(), QDate(2027, 6, 30));
    key(w, Qt::Key_Escape);
    // oil, kept without serials: held to the hundred in the store
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, 2, "productid", Q("P0002")));
    EXPECT_EQ(s(l->fieldByName(Q("snproduct"))->asString()), "");
    messages.clear();
    ASSERT_TRUE(typecell(w->wgrid, 2, "qty", Q("150")));
    EXPECT_EQ(shown(), s(getstr(Q("str_qtyadjusted"))));
    EXPECT_EQ(l->fieldByName(Q("qty"))->asFloat(), 100);
    ASSERT_TRUE(typecell(w->wgrid, 2, "qty", Q("2")));
    key(w, Qt::Key_Escape);
    // back on the first lamp line: the lamp is the product a scan goes on
    ASSERT_TRUE(clickcell(w->wgrid, 0));

    // batch input turned on from the grid's menu (right click, its entry)
    const auto menuentry = [&](QAction *entry) {
        activate(w->wgrid);
        QWidget *top = w->wgrid->window();
        QTest::mouseClick(top->windowHandle(), Qt::RightButton, {},
                          w->wgrid->viewport()->mapTo(top, QPoint(40, 10)));
        QApplication::processEvents();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_EQ(menu, w->tpopupmenu1);
        for (int i = 0; i < 6 && menu->activeAction() != entry; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_EQ(menu->activeAction(), entry);
        QTest::keyClick(menu, Qt::Key_Return);
        QApplication::processEvents();
    };
    menuentry(w->batchsn);
    ASSERT_TRUE(w->batchsn->isChecked());
    // L-C scanned into a new line: a lamp, posted, the next line open
    // on the serial column, where L-D is scanned
    newline(w->wgrid);
    ASSERT_EQ(w->wgrid->model()->rowCount(), 4) << s(gridrows(w->wgrid));
    ASSERT_TRUE(typecell(w->wgrid, 3, "snproduct", Q("L-C")));
    EXPECT_EQ(w->wgrid->model()->rowCount(), 5) << s(gridrows(w->wgrid));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return w->wgrid->column(w->wgrid->currentIndex().column()).field == QLatin1String("snproduct");
    }, 2000));
    EXPECT_EQ(w->wgrid->currentIndex().row(), 4);
    // the scanner types where the focus is
    for (const QChar c : Q("L-D")) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    const std::string rows = s(gridrows(w->wgrid));
    EXPECT_NE(rows.find("LAMP1:Desk lamp:L-C:"), std::string::npos) << rows;
    EXPECT_NE(rows.find("LAMP1:Desk lamp:L-D:"), std::string::npos) << rows;
    key(w, Qt::Key_Escape);
    // with batch input on, Return stays in the cell it ends; turned off,
    // it goes on to the next column again
    const auto column = [&] { return s(w->wgrid->column(w->wgrid->currentIndex().column()).field); };
    if (l->editing()) // the empty line the last scan opened dropped
        key(w, Qt::Key_Escape);
    ASSERT_EQ(w->wgrid->model()->rowCount(), 5) << s(gridrows(w->wgrid));
    ASSERT_TRUE(typecell(w->wgrid, 2, "qty", Q("2")));
    QApplication::processEvents();
    EXPECT_EQ(column(), "qty");
    key(w, Qt::Key_Escape);
    menuentry(w->batchsn);
    ASSERT_FALSE(w->batchsn->isChecked());
    ASSERT_TRUE(typecell(w->wgrid, 2, "qty", Q("2")));
    QApplication::processEvents();
    EXPECT_EQ(column(), "unit");
    key(w, Qt::Key_Escape);

    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << shown();
    // each serial out of its own lot at its own value: 3 x 100 + 110 + 120
    // + 130 = 660, with two oils at 30,000 60,660 across the cross-entry
    // account
    EXPECT_EQ(value("select group_concat(concat(snproduct,':',0e0+invout,'@',0e0+invvalue) order by snproduct) "
                    "from inventory where transid='" + id + "' and departement='WH'"),
              ":2@30000,L-A:3@100,L-B:1@110,L-C:1@120,L-D:1@130");
    EXPECT_EQ(value("select group_concat(concat(snproduct,':',0e0+invin,'@',ifnull(expireddate,'-')) order by "
                    "snproduct) from inventory where transid='" + id + "' and departement='BRS'"),
              ":2@-,L-A:3@2027-05-31,L-B:1@2027-06-30,L-C:1@2027-07-31,L-D:1@2027-08-31");
    EXPECT_EQ(journal(id), "BR:11.001:0:60660 BR:13.001:60660:0 HO:11.001:60660:0 HO:13.001:0:60660");
}

// A tool kit put together from six bolts and two hours of work. The
// bolts' lots: three at 10, then five at 12 (taken in that order); the
// work typed at 50 an hour. The bolts cost 3 x 10 + 3 x 12 = 66 (11 each),
// the work 100: four kits cost 166, 41.5 each, brought into stock at that
// and made the kit's cost price, the 166 posted from the goods' inventory
// account to the kit's. The selling-price check puts 6 x 1,000 + 2 x 500 =
// 7,000 against the kit's 3,000. The clerk changes and deletes the saved
// assembly only with his supervisor's approval.
TEST_F(MovingAssemblyWalk, AnAssemblyBringsTheKitInAtItsComponentsCostAndChangesOnlyWithTheSupervisor)
{
    foodproduct("BOLT1", "8990009000095", "Bolt", 10);
    foodproduct("WORK1", "", "Assembly work", 0, 1);
    foodproduct("KIT01", "", "Tool kit", 0, 0, 1, "V0002");
    exec("update product set salesprice1=1000 where id='BOLT1'");
    exec("update product set salesprice1=500 where id='WORK1'");
    exec("update product set salesprice1=3000, inventoryacc='13.002' where id='KIT01'");
    lot("I/PI-A00001", "2026-02-01 09:00:00", "BOLT1", "", "", 3, 10);
    lot("I/PI-A00002", "2026-02-02 09:00:00", "BOLT1", "", "", 5, 12);
    start();
    clerklogin({{Q("020014"), Q("False")}, {Q("008003"), Q("True")}},
               {{Q("020014"), Q("True")}, {Q("002003"), Q("True")}});
    auto *w = openmenu<tfrmproductassemblefo>("product|assembly");
    ASSERT_NE(w, nullptr) << shown();
    activate(w);
    w->askquantity = [](double &) { return false; };
    kit::SqlQuery *h = w->module().sqlproductassemble;
    kit::SqlQuery *l = w->module().sqlassembledetail;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << shown();
    // the division's inventory counter, shared with the other stock documents
    typetab(w, w->wdivision, "HO");
    const std::string id = s(w->wtransid->text());
    EXPECT_EQ(id, "I/IN-000002");
    EXPECT_EQ(value("select inventoryidno from division where id='HO'"), "2");
    EXPECT_EQ(s(h->fieldByName(Q("departement"))->asString()), "WH");
    // saved without a kit, then without a quantity: refused, each named
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(h->editing());
    EXPECT_TRUE(messages.contains(getstr(Q("str_productnotblank")))) << shown();
    typetab(w, w->wgroupid, "KIT01");
    EXPECT_EQ(s(w->wgroupname->text()), "Tool kit");
    EXPECT_EQ(s(w->wgroupunit->text()), "PCS");
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(h->editing());
    EXPECT_TRUE(messages.contains(getstr(Q("str_notzero")))) << shown();
    EXPECT_EQ(value("select count(*) from productassemble"), "0");
    typetab(w, w->wgroupqty, "4");

    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("BOLT1")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "qty", Q("6")));
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("WORK1")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "qty", Q("2")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "cogs", Q("50")));
    EXPECT_EQ(l->fieldByName(Q("subtotal"))->asFloat(), 100);

    // the selling price: 7,000 of components against the kit's 3,000 (in
    // the workstation's money format)
    activate(w);
    QTest::mouseClick(w->btncheck, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(s(w->wcurrprice->text()), "3,000.0");
    EXPECT_EQ(s(w->wassmprice->text()), "7,000.0");
    EXPECT_EQ(s(w->wdeltaprice->text()), "-4,000.0");
    EXPECT_EQ(s(w->wpricechange->text()), "7,000.0");
    // taken as the kit's price, asked first
    ASSERT_TRUE(w->btnupdate->isEnabled());
    messages.clear();
    QTest::mouseClick(w->btnupdate, Qt::LeftButton);
    EXPECT_EQ(shown(), s(getstr(Q("str_asksalesprice"))));

    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << shown();
    ASSERT_TRUE(w->lastsaveok()) << shown();
    EXPECT_EQ(stock(id), "WH:BOLT1:0-3@10/I/PI-A00001 WH:BOLT1:0-3@12/I/PI-A00002 WH:KIT01:4-0@41.5/" + id);
    EXPECT_EQ(value("select supplier from inventory where transid='" + id + "' and productid='KIT01'"), "V0002");
    EXPECT_EQ(journal(id), "HO:13.001:0:166 HO:13.002:166:0");
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+qty,'x',0e0+cogs,'=',0e0+subtotal) order by id) "
                    "from productassembledetail where transid='" + id + "'"),
              "BOLT1:6x11=66,WORK1:2x50=100");
    EXPECT_EQ(value("select 0e0+cogs from productassemble where id='" + id + "'"), "41.5");
    // no location row for the kit: the product's own purchase figures
    EXPECT_EQ(value("select concat_ws('/',0e0+costprice,0e0+purchasedisc,0e0+purchasetax,0e0+netpurchase,"
                    "0e0+salesprice1) from product where id='KIT01'"),
              "41.5/0/0/41.5/7000");

    // F2: the supervisor asked; refused, nothing changes
    QString right, reference;
    script({ztest::requestrefused(&right)});
    barkey(w, Qt::Key_F2);
    settle();
    EXPECT_EQ(s(right), "020014");
    EXPECT_FALSE(h->editing());
    EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=17"), "0");
    // approved at his own login: two kits of the same components, 83 each
    activate(w);
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << shown();
    EXPECT_EQ(s(reference), id);
    EXPECT_EQ(value("select summary from logtransactions where fromtransaction=17"),
              "EDIT TRANSACTION => ID:" + id + "GROUP ID => ID:KIT01; ITEM:2; QUANTITY:8; VALUE:" +
                  s(w->wsumcogs->text()));
    EXPECT_NE(s(w->wsumcogs->text()).find("166"), std::string::npos) << s(w->wsumcogs->text());
    typetab(w, w->wgroupqty, "2");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << shown();
    EXPECT_EQ(stock(id), "WH:BOLT1:0-3@10/I/PI-A00001 WH:BOLT1:0-3@12/I/PI-A00002 WH:KIT01:2-0@83/" + id);
    EXPECT_EQ(value("select 0e0+costprice from product where id='KIT01'"), "83");
    EXPECT_EQ(value("select concat_ws('|',kind,reference,approved,done) from authorityrequest where approved=1"),
              "020014|" + id + "|1|1");

    // F5: asked again, approved, the assembly goes with its rows
    activate(w);
    answer = QMessageBox::Yes;
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    barkey(w, Qt::Key_F5);
    settle();
    EXPECT_EQ(value("select count(*) from productassemble where id='" + id + "'"), "0") << shown();
    EXPECT_EQ(value("select count(*) from productassembledetail where transid='" + id + "'"), "0");
    EXPECT_EQ(stock(id), "");
    EXPECT_EQ(journal(id), "");
    EXPECT_EQ(value("select group_concat(substring_index(summary,' ',1) order by id) from logtransactions where "
                    "fromtransaction=17"),
              "EDIT,DELETE");
}

// The numbers and the list of the assembly window. A clerk numbering
// automatically: the number drawn from the head office's inventory counter
// goes back when he opens the division list while it is still the
// counter's last, and at a cancel only then. A clerk numbering by hand:
// an empty number and a number already used are refused. A clerk held to
// the head office and the branch sees only their assemblies.
TEST_F(MovingAssemblyWalk, AnAssemblysNumberGoesBackOnlyWhileItIsTheLastAndTheListKeepsToTheClerksDivisions)
{
    foodproduct("KIT01", "", "Tool kit", 0);
    foodproduct("BOLT1", "8990009000095", "Bolt", 10);
    lot("I/PI-A00001", "2026-02-01 09:00:00", "BOLT1", "", "", 5, 10);
    exec("insert into division (id,description,parent,isgroup,frminventoryid,inventoryidno,retainedearningacc,"
         "exchangerateacc) values ('WS','Workshop','',0,'W/IN-%0:6.6d',0,'31.002','42.004')");
    exec("insert into departement (id,name,description,division,isactive) values ('WSF','Workshop floor','','WS',1)");
    for (const char *row : {"('I/AS-HO0001','2026-02-03','09:00:00','HO','WH')",
                            "('B/AS-BR0001','2026-02-04','09:00:00','BR','BRS')",
                            "('W/AS-WS0001','2026-02-05','09:00:00','WS','WSF')"})
        exec(std::string("insert into productassemble (id,transdate,transtime,division,departement,productid,unit,"
                         "qty,cogs,memo,usercreate,useredit) values ") +
             std::string(row).substr(0, std::string(row).size() - 1) + ",'KIT01','PCS',1,10,'','" + s(user) +
             "','')");
    start();
    const QString pid = QString::number(::getpid());
    const std::string counter = "select inventoryidno from division where id='HO'";
    // the three clerks made first, by the administrator
    const QString auto_ = QStringLiteral("maa") + pid, byhand = QStringLiteral("mab") + pid,
                  held = QStringLiteral("mac") + pid;
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, auto_, clerkpw, {});
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, byhand, clerkpw,
                           {{Q("020010"), Q("False")}, {Q("008003"), Q("False")}});
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, held, clerkpw,
                           {{Q("003002"), Q("HO;BR")}, {Q("003003"), Q("True")}});
    others << auto_ << byhand << held;
    auto open = [&](const QString &who) {
        EXPECT_TRUE(relogin(who, clerkpw)) << shown();
        auto *w = openmenu<tfrmproductassemblefo>("product|assembly");
        if (w) {
            activate(w);
            w->askquantity = [](double &) { return false; };
        }
        return w;
    };

    // numbering automatically
    auto *w = open(auto_);
    ASSERT_NE(w, nullptr) << shown();
    kit::SqlQuery *h = w->module().sqlproductassemble;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << shown();
    typetab(w, w->wdivision, "HO");
    EXPECT_EQ(s(w->wtransid->text()), "I/IN-000002");
    EXPECT_EQ(value(counter), "2");
    // the division list opened: the number is still the last, it goes
    // back; the head office picked in it again draws it again
    activate(w->wdivision);
    QTest::mouseClick(w->wdivision, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(value(counter), "1");
    {
        QAbstractItemView *list = w->wdivision->view();
        ASSERT_TRUE(list && list->isVisible());
        QTest::keyClicks(list, Q("Head"));
        QTest::keyClick(list, Qt::Key_Return);
        QApplication::processEvents();
    }
    key(w, Qt::Key_Tab);
    EXPECT_EQ(s(w->wtransid->text()), "I/IN-000002");
    EXPECT_EQ(value(counter), "2");
    // another workstation draws the next: the cancel leaves the counter
    exec("update division set inventoryidno=3 where id='HO'");
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    ASSERT_FALSE(h->editing()) << shown();
    EXPECT_EQ(value(counter), "3"); // not the last: kept
    barkey(w, Qt::Key_F1);
    typetab(w, w->wdivision, "HO");
    EXPECT_EQ(s(w->wtransid->text()), "I/IN-000004");
    barkey(w, Qt::Key_F4);
    ASSERT_FALSE(h->editing()) << shown();
    EXPECT_EQ(value(counter), "3"); // the last: given back
    EXPECT_EQ(value("select count(*) from productassemble"), "3");

    // numbering by hand, without the right to set selling prices
    w = open(byhand);
    ASSERT_NE(w, nullptr) << shown();
    h = w->module().sqlproductassemble;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << shown();
    // his division preset and left as it is: no departement yet
    EXPECT_EQ(s(w->wdivision->currentText()), "Head office");
    EXPECT_EQ(s(w->wdepartement->currentText()), "");
    EXPECT_EQ(s(w->wtransid->text()), "");
    EXPECT_EQ(value(counter), "3");
    EXPECT_FALSE(w->btnupdate->isEnabled());
    typetab(w, w->wgroupid, "KIT01");
    typetab(w, w->wgroupqty, "1");
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(h->editing());
    EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_notblank")))) << shown();
    messages.clear();
    typetab(w, w->wtransid, "B/AS-BR0001");
    EXPECT_EQ(shown(), s(getstr(Q("str_transidexists"))));
    EXPECT_EQ(s(w->wtransid->text()), "");
    typetab(w, w->wtransid, "I/AS-HO0002");
    EXPECT_EQ(s(w->wtransid->text()), "I/AS-HO0002");
    kit::SqlQuery *l = w->module().sqlassembledetail;
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("BOLT1")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "qty", Q("2")));
    // saved without a departement: refused, nothing written
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(h->editing());
    EXPECT_TRUE(messages.contains(getstr(Q("str_departement")) + u' ' + getstr(Q("str_notblank")))) << shown();
    EXPECT_EQ(value("select count(*) from inventory where transid='I/AS-HO0002'"), "0");
    // the main store picked from its list: saved
    activate(w->wdepartement);
    QTest::mouseClick(w->wdepartement, Qt::LeftButton);
    QApplication::processEvents();
    if (QAbstractItemView *list = w->wdepartement->view(); list && list->isVisible()) {
        QTest::keyClicks(list, Q("Main"));
        QTest::keyClick(list, Qt::Key_Return);
        QApplication::processEvents();
    }
    EXPECT_EQ(s(h->fieldByName(Q("departement"))->asString()), "WH");
    // the bolts entered before the store was known were held to none on
    // hand: typed again
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(typecell(w->wgrid, 0, "qty", Q("2")));
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << shown();
    EXPECT_EQ(stock("I/AS-HO0002"), "WH:BOLT1:0-2@10/I/PI-A00001 WH:KIT01:1-0@20/I/AS-HO0002");
    EXPECT_EQ(value(counter), "3");

    // held to the head office and the branch: their assemblies alone
    w = open(held);
    ASSERT_NE(w, nullptr) << shown();
    QStringList listed;
    activate(w);
    QTest::mouseClick(w->wbuttonsdetail->button(dbb_first), Qt::LeftButton);
    for (int i = 0; i < 6; ++i) {
        listed << w->wtransid->text();
        QToolButton *next = w->wbuttonsdetail->button(dbb_next);
        if (!next->isEnabled())
            break;
        QTest::mouseClick(next, Qt::LeftButton);
        QApplication::processEvents();
        if (w->wtransid->text() == listed.last())
            break;
    }
    EXPECT_EQ(s(listed.join(u' ')), "I/AS-HO0001 B/AS-BR0001 I/AS-HO0002");
}

} // namespace
