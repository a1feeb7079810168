// Journals that wait for a supervisor, as the office keeps them: a clerk
// whose journals need approval types two in the journal window from the
// main menu, both stored waiting with their lines; logged in again without
// that right (the list is not offered with it), the approval list shows
// them with the current one's lines and sums, one is ticked approved with a
// remark and saved from the list's bar, the other deleted from it. Then the
// journal, its lines and the audit in the database.
#include "app/langtexts.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/frmapprovejournal.h"
#include "finance/frmjournal.h"
#include "finance/journalassert.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "tests/walks/programwalk.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class JournalApprovalWalk : public ztest::ProgramWalk {
protected:
    std::string said() { return s(messages.join(u'\n')); }
    static void click(QAbstractButton *b)
    {
        ASSERT_NE(b, nullptr);
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // A journal typed in the journal window: F1, the memo, one line debiting
    // `debit` and one crediting `credit` with `amount`, F3 answered Yes. Its
    // number.
    std::string journal(tfrmjournalfo *w, const char *memo, const char *debit, const char *credit,
                        const char *amount)
    {
        messages.clear();
        barkey(w, Qt::Key_F1);
        kit::SqlQuery *h = w->module().sqljournal;
        EXPECT_TRUE(h->editing()) << said();
        typetab(w, w->wmemonew, memo);
        firstline(w->wgrid);
        EXPECT_TRUE(typecell(w->wgrid, 0, "accountid", Q(debit)));
        EXPECT_TRUE(typecell(w->wgrid, 0, "debit", Q(amount)));
        newline(w->wgrid);
        EXPECT_TRUE(typecell(w->wgrid, 1, "accountid", Q(credit)));
        EXPECT_TRUE(typecell(w->wgrid, 1, "credit", Q(amount)));
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F3);
        EXPECT_FALSE(h->editing()) << said();
        return s(h->fieldByName(Q("jtid"))->asString());
    }
    static int column(kit::DbGrid *g, const char *field)
    {
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == QLatin1String(field))
                return c;
        return -1;
    }
    // The list's row of journal `jtid` clicked.
    int pick(tfrmapprovejournalfo *a, const std::string &jtid)
    {
        EXPECT_TRUE(clickrow(a->wgrid, QString::fromStdString(jtid))) << s(gridrows(a->wgrid));
        QApplication::processEvents();
        return a->wgrid->currentIndex().row();
    }
};

// Two journals of 250,000 and 40,000, typed by a clerk who needs approval:
// both are stored waiting, lines too. In the approval list the first shows
// its two lines with 250,000 a side; ticked, remarked "checked" and saved,
// it and both its lines are approved by the user, and it leaves the list.
// The second is deleted from the list with its lines.
TEST_F(JournalApprovalWalk, ATypedJournalIsApprovedWithItsLinesAndAnotherDeletedWithThem)
{
    exec("update usersconfig set configvalues='True' where userconfigrulesid='100025' and userid='" + s(user) + "'");
    start();
    auto *w = openmenu<tfrmjournalfo>("accounting|journal");
    ASSERT_NE(w, nullptr) << said();
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    const std::string first = journal(w, "Owner's cash", "11.001", "31.001", "250000");
    const std::string second = journal(w, "Petty cash", "11.002", "11.001", "40000");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    for (const std::string &j : {first, second}) {
        SCOPED_TRACE(j);
        EXPECT_EQ(value("select concat(approved,'|',count(*)) from journaltrans where jtid='" + j + "' group by approved"),
                  "0|2");
        EXPECT_EQ(value("select approved from journal where jtid='" + j + "'"), "0");
    }

    // a user whose journals wait is not offered the list: the right taken
    // off, logged out and in again
    EXPECT_FALSE(main->mainmenu()->find(Q("accounting|mnuapprovejournal"))->isEnabled() &&
                 main->mainmenu()->find(Q("accounting|mnuapprovejournal"))->isVisible());
    exec("update usersconfig set configvalues='False' where userconfigrulesid='100025' and userid='" + s(user) + "'");
    ASSERT_TRUE(relogin(user, password)) << said();
    auto *a = openmenu<tfrmapprovejournalfo>("accounting|mnuapprovejournal");
    ASSERT_NE(a, nullptr) << said();
    const int row = pick(a, first);
    ASSERT_GE(row, 0);
    EXPECT_NE(s(gridrows(a->tdbwidgetgrid2)).find("31.001"), std::string::npos) << s(gridrows(a->tdbwidgetgrid2));
    EXPECT_EQ(a->tdbwidgetgrid2->model()->rowCount(), 2);
    EXPECT_EQ(s(a->wsumdebit->text()), "250,000.0"); // the options' real format
    EXPECT_EQ(s(a->wsumcredit->text()), "250,000.0");

    messages.clear();
    answer = QMessageBox::Yes;
    click(a->wbuttonsdetail->button(dbb_edit));
    ASSERT_TRUE(clickcell(a->wgrid, row, column(a->wgrid, "approved")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_TRUE(typecell(a->wgrid, row, "memoedit", Q("checked")));
    click(a->wbuttonsdetail->button(dbb_save));
    EXPECT_EQ(value("select concat(approved,'|',memoedit,'|',useredit) from journal where jtid='" + first + "'"),
              "1|checked|" + s(user))
        << said();
    EXPECT_EQ(value("select group_concat(concat(accountid,':',approved,':',useredit) order by accountid) from "
                    "journaltrans where jtid='" + first + "'"),
              "11.001:1:" + s(user) + ",31.001:1:" + s(user));
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, first));
    }
    EXPECT_FALSE(clickrow(a->wgrid, QString::fromStdString(first))) << "still waiting";

    // the second goes with its lines
    ASSERT_GE(pick(a, second), 0);
    messages.clear();
    click(a->wbuttonsdetail->button(dbb_delete));
    EXPECT_EQ(value("select concat((select count(*) from journal where jtid='" + second + "'),'|',"
                    "(select count(*) from journaltrans where jtid='" + second + "'))"),
              "0|0")
        << said();
    EXPECT_EQ(value("select count(*) from journal where jtid='" + first + "'"), "1");
}

} // namespace
