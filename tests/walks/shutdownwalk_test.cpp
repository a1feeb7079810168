// Logging out and closing the program, through the main menu with the
// program's own question boxes shown and answered by a click or Escape:
// the backup offer taken leaves the program open with the maintenance
// window in front; declined with No to closing, the program stays open
// with its windows closed and nothing logged; the logout asked and
// declined keeps the session, taken it logs "LOGOUT" and brings the login
// back; closing then asks again and logs nothing, the connection gone.
#include "app/langtexts.h"
#include "admin/frmmaintenance.h"
#include "kit/widgets/dockform.h"
#include "sales/frmsalestrans.h"
#include "tests/walks/programwalk.h"

#include <QTimer>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class ShutdownWalk : public ztest::ProgramWalk {
protected:
    std::string logouts()
    {
        return value("select count(*) from logtransactions where fromtransaction=32 and summary='LOGOUT' and "
                     "userid='" + s(user) + "'");
    }
    // A main-menu entry chosen, the questions it asks answered in turn.
    void choose(const char *path, std::deque<std::function<bool(QWidget &)>> answers)
    {
        asked.clear();
        script(std::move(answers));
        QAction *entry = main->mainmenu()->find(QString::fromLatin1(path));
        ASSERT_TRUE(entry && entry->isVisible() && entry->isEnabled()) << path;
        entry->trigger();
        QApplication::processEvents();
        settle();
    }
    template <class W> bool docked()
    {
        for (QWidget *f : main->findChildren<QWidget *>())
            if (qobject_cast<W *>(f) && f->isVisible())
                return true;
        return false;
    }
};

TEST_F(ShutdownWalk, TheBackupOfferTheCloseQuestionAndTheLogoutDoWhatTheirAnswersSay)
{
    start();
    realboxes(true);
    QTimer watchdog;
    watchstuck(watchdog);
    const QString backup = getstr(QStringLiteral("str_askbackupdb"));
    const QString closeapp = getstr(QStringLiteral("str_closeapp"));
    const QString logout = getstr(QStringLiteral("str_logout"));
    ASSERT_FALSE(backup.isEmpty());
    auto *sales = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(sales, nullptr);
    QPointer<QWidget> salesalive(sales);

    // the backup offer taken: the program stays, the maintenance window comes
    choose("general|exit", {question(true)});
    EXPECT_EQ(asked, QStringList{backup});
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(docked<tfrmmaintenancefo>());
    EXPECT_TRUE(salesalive) << "the sales window stays open behind";
    EXPECT_EQ(logouts(), "0");
    shot("walk-shutdown-backup");

    // declined, and No to closing: the windows are closed, the program stays
    choose("general|exit", {question(false), question(false)});
    EXPECT_EQ(asked, (QStringList{backup, closeapp}));
    EXPECT_TRUE(main->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_FALSE(salesalive) << "the sales window is closed";
    EXPECT_FALSE(docked<tfrmmaintenancefo>());
    EXPECT_EQ(logouts(), "0");

    // Return on each question takes its default, No: the program stays
    choose("general|exit", {press("QMessageBox", Qt::Key_Return), press("QMessageBox", Qt::Key_Return)});
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(seen.mid(seen.size() - 2), (QStringList{"QMessageBox", "QMessageBox"}));
    EXPECT_FALSE(docked<tfrmmaintenancefo>()) << "Return took the backup offer";
    EXPECT_EQ(logouts(), "0");
    choose("general|logout", {press("QMessageBox", Qt::Key_Return)});
    EXPECT_TRUE(frmoptionsfo->isconnected());

    // the logout declined: still logged in
    choose("general|logout", {question(false)});
    EXPECT_EQ(asked, QStringList{logout});
    EXPECT_TRUE(frmoptionsfo->isconnected());
    EXPECT_EQ(logouts(), "0");
    EXPECT_FALSE(frmloginfo && frmloginfo->isVisible());

    // taken: one row, the login back, the connection closed
    choose("general|logout", {question(true)});
    EXPECT_EQ(asked, QStringList{logout});
    EXPECT_EQ(logouts(), "1");
    EXPECT_FALSE(frmoptionsfo->isconnected());
    EXPECT_TRUE(frmloginfo && frmloginfo->isVisible());
    shot("walk-shutdown-loggedout");

    // closing now: asked to close (the rights went with the session, so no
    // backup offer), and nothing logged
    choose("general|exit", {question(true)});
    EXPECT_EQ(asked, QStringList{closeapp});
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(logouts(), "1");
}

// A sales document still being entered when the program is closed: its
// window asks whether to cancel the entry; No keeps the entry and the
// program open, and the close question is not asked. Closing again with
// Yes to the cancel closes the window, nothing of the entry stored.
TEST_F(ShutdownWalk, AWindowThatKeepsItsEntryKeepsTheProgramOpen)
{
    start();
    realboxes(true);
    QTimer watchdog;
    watchstuck(watchdog);
    const QString backup = getstr(QStringLiteral("str_askbackupdb"));
    const QString closeapp = getstr(QStringLiteral("str_closeapp"));
    auto *sales = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(sales, nullptr);
    QPointer<tfrmsalestransfo> salesalive(sales);
    barkey(sales, Qt::Key_F1);
    ASSERT_TRUE(sales->module().sqlsales->editing());
    typetab(sales, sales->wdivision, "HO");
    typetab(sales, sales->wcustomerid, "C0002");
    const std::string id = s(sales->module().sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    ASSERT_FALSE(id.empty());

    // No to the backup, No to cancelling the entry: nothing more is asked
    choose("general|exit", {question(false), question(false)});
    ASSERT_EQ(asked.size(), 2) << s(asked.join(u'|'));
    EXPECT_EQ(asked.front(), backup);
    EXPECT_NE(asked.back(), closeapp);
    EXPECT_TRUE(main->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_TRUE(salesalive && salesalive->isVisible()) << "the window that kept its entry was closed";
    EXPECT_TRUE(sales->module().sqlsales->editing());
    EXPECT_EQ(s(sales->wcustomerid->text()), "C0002");
    EXPECT_EQ(logouts(), "0");

    // again, the cancel taken: the window goes and the close question comes
    choose("general|exit", {question(false), question(true), question(false)});
    ASSERT_EQ(asked.size(), 3) << s(asked.join(u'|'));
    EXPECT_EQ(asked.back(), closeapp);
    EXPECT_TRUE(main->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_FALSE(salesalive && salesalive->isVisible());
    EXPECT_EQ(value("select count(*) from sales where salesid='" + id + "'"), "0");
    EXPECT_EQ(logouts(), "0");
}

} // namespace
