// The quantity keypad of a document line, opened by F10 in an assembly's
// lines by a clerk, typed into by keys and clicked by the mouse: it starts
// from the line's quantity, counts a scan of the line's own code (not its
// alias, not another code) once a piece, works out what the keys typed,
// keeps its total through an expression it cannot read, and OK writes the
// total into the line (its cost following) while Cancel leaves the line
// as it was, the next opening starting again from the line.
#include "app/langtexts.h"
#include "inventory/frmproductassemble.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "sales/inputqtybarcode.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class KeypadWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    // What the keypad showed and did, seen from inside its modal run.
    struct tseen {
        bool shown = false;
        std::vector<std::string> steps; // "quantity|expression|scan box" after each step
    };
    static std::string state(tinputqtybarcodefo &k)
    {
        return s(k.wqty1->text()) + "|" + s(k.wexpression->text()) + "|" + s(k.wid->text());
    }
    // The next keypad to come up: `act` run on it (its steps noted in
    // `seen`), then OK by F10 or Cancel by Escape.
    static void onkeypad(tseen &seen, std::function<void(tinputqtybarcodefo &, tseen &)> act, bool ok)
    {
        onmodal([&seen, act = std::move(act), ok](QWidget &modal) {
            auto *k = qobject_cast<tinputqtybarcodefo *>(&modal);
            if (!k)
                return false;
            seen.shown = true;
            activate(k);
            seen.steps.push_back(state(*k));
            act(*k, seen);
            QWidget *at = QApplication::focusWidget();
            QTest::keyClick(at && k->isAncestorOf(at) ? at : k, ok ? Qt::Key_F10 : Qt::Key_Escape);
            QApplication::processEvents();
            return true;
        });
    }
    // A code scanned into the scan box: the code's keys and Return.
    static void scan(tinputqtybarcodefo &k, tseen &seen, const char *code)
    {
        k.wid->setFocus();
        QTest::keyClicks(k.wid, Q(code));
        QTest::keyClick(k.wid, Qt::Key_Return);
        QApplication::processEvents();
        seen.steps.push_back(state(k));
    }
    // Keypad keys clicked with the mouse.
    static void click(tinputqtybarcodefo &k, tseen &seen, std::initializer_list<QPushButton *> keys)
    {
        for (QPushButton *b : keys) {
            QTest::mouseClick(b, Qt::LeftButton);
            QApplication::processEvents();
        }
        seen.steps.push_back(state(k));
    }
    void openkeypad(tfrmproductassemblefo *w)
    {
        ASSERT_TRUE(clickcell(w->wgrid, 0, 0));
        activate(w->wgrid);
        QTest::keyClick(w->wgrid, Qt::Key_F10);
        QApplication::processEvents();
    }
    QString clerk;
};

TEST_F(KeypadWalk, TheKeypadCountsTheLinesOwnScansWorksOutTheKeysAndOnlyOkWritesTheLine)
{
    foodproduct("BOLT1", "8990009000095", "Bolt", 10);
    foodproduct("KIT01", "", "Tool kit", 0);
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) values ('I/PI-K00001',"
         "'2026-02-01 09:00:00','HO','WH','V0001','BOLT1','',50,0,10,'I/PI-K00001','2026020132400000',1,'',0,'x','')");
    start();
    clerk = QStringLiteral("kpw") + QString::number(::getpid());
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, QStringLiteral("count 7"), {});
    ASSERT_TRUE(relogin(clerk, QStringLiteral("count 7"))) << s(messages.join(u'\n'));
    auto *w = openmenu<tfrmproductassemblefo>("product|assembly");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *l = w->module().sqlassembledetail;
    barkey(w, Qt::Key_F1);
    typetab(w, w->wgroupid, "KIT01");
    typetab(w, w->wgroupqty, "1");
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("BOLT1")));
    ASSERT_TRUE(typecell(w->wgrid, 0, "qty", Q("2")));

    // scanned three times, then its alias and another code: 5, the two
    // codes left in the box; Cancel: the line keeps its 2
    tseen cancelled;
    onkeypad(cancelled, [](tinputqtybarcodefo &k, tseen &seen) {
        for (int i = 0; i < 3; ++i)
            scan(k, seen, "BOLT1");
        scan(k, seen, "8990009000095");
        k.wid->clear();
        scan(k, seen, "KIT01");
    }, false);
    openkeypad(w);
    ASSERT_TRUE(cancelled.shown) << "no keypad";
    EXPECT_EQ(cancelled.steps, (std::vector<std::string>{"2|2|", "3|3|", "4|4|", "5|5|", "5|5|8990009000095",
                                                         "5|5|KIT01"}));
    EXPECT_EQ(l->fieldByName(Q("qty"))->asFloat(), 2);

    // opened again from the line's 2: Back twice empties the expression
    // (once more keeps it empty), 1 2 x 3 + 4 and Enter make 40, a scan 41;
    // "41+" cannot be read: told, 41 and the expression kept; OK writes 41
    tseen taken;
    messages.clear();
    onkeypad(taken, [](tinputqtybarcodefo &k, tseen &seen) {
        click(k, seen, {k.btnback, k.btnback});
        click(k, seen, {k.btn[1], k.btn[2], k.btnmul, k.btn[3], k.btnplus, k.btn[4]});
        click(k, seen, {k.btnenter});
        scan(k, seen, "BOLT1");
        click(k, seen, {k.btnplus, k.btnenter});
    }, true);
    openkeypad(w);
    ASSERT_TRUE(taken.shown) << "no keypad";
    EXPECT_EQ(taken.steps, (std::vector<std::string>{"2|2|", "2||", "2|12*3+4|", "40|40|", "41|41|", "41|41+|"}));
    EXPECT_EQ(messages.size(), 1) << s(messages.join(u'|'));
    EXPECT_EQ(l->fieldByName(Q("qty"))->asFloat(), 41);
    EXPECT_EQ(l->fieldByName(Q("subtotal"))->asFloat(), 410);
}

} // namespace
