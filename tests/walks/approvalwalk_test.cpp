// A cashier asks a supervisor for a right it lacks, through the program:
// the first user makes a cashier who may not take a line out of a sale, a
// supervisor who may and may approve, and a senior who may take lines out
// but not approve; the cashier logs in with its own password, rings up a
// sale and takes a line out with "-": the request dialog comes up, the
// supervisor is picked in its list by the keys, a note typed, the request
// sent with its button and the dialog closed with Close (the line stays);
// asked again, the dialog shows the request sent; the supervisor approves
// it meanwhile on his own workstation (his own login, the approval as his
// approval list saves it), Check shows the approval, and Escape still
// refuses. Asked once more, the dialog shows the approval and Return takes
// it: the line goes, the request is marked used, and the sale is saved
// without the line.
#include "admin/logincore.h"
#include "admin/userrights.h"
#include "dataentry/frmreqauhority.h"
#include "finance/journalassert.h"
#include "kit/db/mysqlconnection.h"
#include "kit/widgets/dbeditors.h"
#include "support/userlogin.h"
#include "tests/pos/cashierdriver.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class ApprovalWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        const QString pid = QString::number(::getpid());
        cashier = QStringLiteral("kas") + pid;
        supervisor = QStringLiteral("spv") + pid;
        senior = QStringLiteral("snr") + pid;
        ztest::RawConnection raw(db.toStdString());
        ztest::stockkettles(raw);
        // the till of the head office, no receipt printed by itself
        QFile sta(appdir.filePath(QStringLiteral("config/frmoptionspos.sta")));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write("[frmoptionsposfo.wautosave]\nvalue=0\n[frmoptionsposfo.wautoprint]\nvalue=0\n"
                  "[frmoptionsposfo.wautonew]\nvalue=0\n[frmoptionsposfo.wdivision]\nvalue=HO\n");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        for (const QString &p : {cashier, supervisor, senior})
            dropaccount(p);
    }
    // The request dialog once it shows: `act` runs on it, and what it
    // found is kept; the dialog is left as `act` leaves it.
    void ondialog(std::function<void(tfrmreqauhorityfo &)> act)
    {
        onmodal([this, act = std::move(act)](QWidget &modal) {
            auto *d = qobject_cast<tfrmreqauhorityfo *>(&modal);
            shown << (d ? "tfrmreqauhorityfo" : modal.metaObject()->className());
            if (!d)
                return false;
            activate(d);
            act(*d);
            QApplication::processEvents();
            closed = !d->isVisible();
            return true;
        });
    }
    // "-" and the shampoo: its line taken out, or the right asked for
    // (what a refusal left in the box cleared first).
    void takeout(tfrmsalesposfo *pos)
    {
        activate(pos);
        pos->wid->setFocus();
        QTest::keyClick(pos->wid, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pos->wid, Qt::Key_Backspace);
        closed = false;
        ztest::scan(*pos, "-");
        ztest::scan(*pos, "P2");
    }
    std::string request(const char *fields)
    {
        return value(std::string("select concat_ws('|',") + fields + ") from authorityrequest where userid='" +
                     s(cashier) + "'");
    }

    QString cashier, supervisor, senior;
    const QString cashierpw = QStringLiteral("till 7"), supervisorpw = QStringLiteral("boss 8"),
                  seniorpw = QStringLiteral("senior 9");
    QStringList shown;
    bool closed = false;
};

TEST_F(ApprovalWalk, ACashierAsksASupervisorToTakeALineOutAndTheApprovalIsUsedOnce)
{
    start();
    if (HasFatalFailure())
        return;
    // the people, saved as the users window saves them
    const QString no = QStringLiteral("False"), yes = QStringLiteral("True");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, cashier, cashierpw,
                           {{QStringLiteral("053007"), no}, {QStringLiteral("023002"), QStringLiteral("C0001")}});
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, supervisorpw,
                           {{QStringLiteral("053007"), yes}, {QStringLiteral("002003"), yes}});
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, senior, seniorpw,
                           {{QStringLiteral("053007"), yes}, {QStringLiteral("002003"), no}});
    ASSERT_TRUE(relogin(cashier, cashierpw)) << s(messages.join(u'\n'));
    ASSERT_EQ(s(frmoptionsfo->wmysql.UserName), s(cashier));

    auto *pos = openmenu<tfrmsalesposfo>("sales|salespos");
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    activate(pos);
    pos->wid->setFocus();
    key(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const QString sale = pos->wtransid->text();
    for (const char *code : {"P40", "P2"})
        ztest::scan(*pos, code);
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1"})) << s(messages.join(u'\n'));

    // The dialog: the approvers are those who hold the right and may
    // approve (the senior may not); the supervisor picked by the keys, a
    // note typed, Send, then Close: the request is stored, the line stays.
    QStringList approvers;
    QString picked, stored;
    ondialog([&](tfrmreqauhorityfo &d) {
        for (int i = 0; i < d.wtouserid->count(); ++i)
            approvers << d.wtouserid->itemText(i);
        d.wtouserid->setFocus();
        QTest::keyClick(d.wtouserid, Qt::Key_Home);
        for (int i = 0; i < d.wtouserid->count() && d.wtouserid->currentText() != supervisor; ++i)
            QTest::keyClick(d.wtouserid, Qt::Key_Down);
        picked = d.wtouserid->currentText();
        QTest::mouseClick(d.wmemo->viewport(), Qt::LeftButton);
        QTest::keyClicks(d.wmemo, QStringLiteral("customer's wrong shampoo"));
        ztest::screenshot(&d, QStringLiteral("walk-approval-request"));
        QTest::mouseClick(d.btnsend, Qt::LeftButton);
        stored = QString::fromStdString(request("touserid,memo,approved,done"));
        EXPECT_FALSE(d.btnsend->isEnabled());
        EXPECT_TRUE(d.btncheck->isEnabled());
        QTest::mouseClick(d.btncancel, Qt::LeftButton);
    });
    takeout(pos);
    EXPECT_EQ(shown, QStringList{QStringLiteral("tfrmreqauhorityfo")}) << s(messages.join(u'\n'));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(approvers.contains(supervisor)) << s(approvers.join(u' '));
    EXPECT_FALSE(approvers.contains(senior)) << s(approvers.join(u' '));
    EXPECT_FALSE(approvers.contains(cashier)) << s(approvers.join(u' '));
    EXPECT_EQ(picked, supervisor);
    EXPECT_EQ(s(stored), s(supervisor) + "|customer's wrong shampoo|0|0");
    EXPECT_EQ(request("kind,reference"), "053007|" + s(sale));
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1"}));

    // The supervisor at his own workstation: logged in with his own
    // password, the request ticked in his list as its saving approves it.
    const auto approve = [&] {
        kit::tmysqlconnection theirs;
        startsession(theirs, ztest::usersettings(db, supervisor, supervisorpw));
        ASSERT_TRUE(theirs.connected());
        const qint64 id = std::stoll(value("select id from authorityrequest"));
        approverequest(theirs, id, true, QDateTime::currentDateTime(), false);
        theirs.executeDirect(QStringLiteral("COMMIT"));
    };

    // Asked again: the request sent is shown, not approved; the supervisor
    // approves it while the dialog is open, Check shows it; Escape still
    // refuses, and the line stays.
    shown.clear();
    QString caption, checked;
    bool ticked = true;
    ondialog([&](tfrmreqauhorityfo &d) {
        ticked = d.wapproved->isChecked();
        caption = d.wapprovedcaption->text();
        EXPECT_EQ(d.wtouserid->currentText(), supervisor);
        EXPECT_TRUE(d.wmemo->isReadOnly());
        approve();
        EXPECT_FALSE(d.wapproved->isChecked()); // seen by Check
        QTest::mouseClick(d.btncheck, Qt::LeftButton);
        EXPECT_TRUE(d.wapproved->isChecked());
        checked = d.wapprovedcaption->text();
        ztest::screenshot(&d, QStringLiteral("walk-approval-approved"));
        QTest::keyClick(d.btncheck, Qt::Key_Escape);
    });
    takeout(pos);
    EXPECT_EQ(shown, QStringList{QStringLiteral("tfrmreqauhorityfo")});
    EXPECT_TRUE(closed) << "the request dialog stays open after Escape";
    EXPECT_FALSE(ticked);
    EXPECT_EQ(s(caption), "Not approved");
    EXPECT_EQ(s(checked), "Approved");
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1"}));
    EXPECT_EQ(value("select count(*) from authorityrequest"), "1");
    EXPECT_EQ(request("approved,done,dateapproved is not null"), "1|0|1");

    // Asked once more: the approval shown at once, Return takes it, the
    // line goes and the request is used.
    shown.clear();
    ticked = false;
    ondialog([&](tfrmreqauhorityfo &d) {
        ticked = d.wapproved->isChecked();
        QWidget *at = QApplication::focusWidget();
        QTest::keyClick(at && d.isAncestorOf(at) && at != d.wmemo ? at : d.btncheck, Qt::Key_Return);
    });
    takeout(pos);
    EXPECT_EQ(shown, QStringList{QStringLiteral("tfrmreqauhorityfo")});
    EXPECT_TRUE(closed) << "the request dialog stays open after Return";
    EXPECT_TRUE(ticked);
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1"})) << s(messages.join(u'\n'));
    EXPECT_EQ(request("approved,done"), "1|1");

    // The approval is used: the next line taken out asks anew (closed).
    ztest::scan(*pos, "P2");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1"}));
    shown.clear();
    ondialog([](tfrmreqauhorityfo &d) {
        EXPECT_TRUE(d.btnsend->isEnabled()); // a new request
        EXPECT_FALSE(d.wapproved->isChecked());
        QTest::mouseClick(d.btncancel, Qt::LeftButton);
    });
    takeout(pos);
    EXPECT_EQ(shown, QStringList{QStringLiteral("tfrmreqauhorityfo")});
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1"}));
    EXPECT_EQ(value("select count(*) from authorityrequest"), "1"); // the new one was not sent

    // the sale paid and saved as it stands
    activate(pos);
    pos->wid->setFocus();
    QTest::keyClick(pos->wid, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pos->wid, Qt::Key_Backspace);
    ztest::scan(*pos, "");
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment) << s(messages.join(u'\n'));
    ztest::scan(*pos, "50000");
    messages.clear();
    key(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select usercreate from sales where salesid='" + s(sale) + "'"), s(cashier));
    EXPECT_EQ(value("select round(sum(debit)) from salespayments where salesid='" + s(sale) + "'"), "42500");
}

} // namespace
