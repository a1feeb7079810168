/*
 * Drives the create-database wizard through its own widgets against a live MySQL server, from
 * refused names through the choice of a template to the finished database. The fixture swaps
 * message boxes for a hook that records their text and answers Ok, so the number of messages tells
 * whether a click was refused. One window serves the whole test: each step relies on the page and
 * fields the step before it left. What the wizard reports is checked at the end against the server
 * itself, over a separate connection.
 */
#include "admin/frmcreatedb.h"
#include "app/langfile.h"

#include "kit/db/mysqlconnection.h"
#include "kit/dialogs.h"
#include "kit/sound.h"
#include "support/qtprint.h"
#include "support/screenshot.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class CreateDbWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::SoundPlayer::instance().setenabled(false);
        changelanguage("english-standard");
        // The hook is process-wide and captures this fixture, so TearDown has to take it out again
        // before the fixture is destroyed.
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            messages << text;
            return QMessageBox::Ok;
        });
        // The process id keeps runs side by side on one server apart: process 1234 works on
        // ztwizard1234 and the account ztw1234.
        db = QStringLiteral("ztwizard%1").arg(::getpid());
        user = QStringLiteral("ztw%1").arg(::getpid());
    }
    void TearDown() override
    {
        kit::setdialoghook({});
        ztest::RawConnection raw;
        // "if exists" lets the clean-up pass when the test stopped before the wizard had made
        // anything.
        raw.exec("drop database if exists `" + db.toStdString() + "`");
        // MySQL knows an account by user and host together, so one user name can stand for three
        // accounts here, and each is dropped by itself.
        for (const char *h : {"localhost", "127.0.0.1", "%"})
            raw.exec("drop user if exists '" + user.toStdString() + "'@'" + h + "'");
    }
    // The wizard's widgets by their names, as a user finds them.
    struct twidgets {
        explicit twidgets(QWidget &w)
        {
            // The widget class is taken from the pointer passed in: for a QSpinBox* the search is
            // for a QSpinBox. A widget of the right name but another class therefore counts as not
            // found.
            auto get = [&w](auto *&p, const char *name) {
                p = w.findChild<std::remove_reference_t<decltype(*p)> *>(QString::fromLatin1(name));
                EXPECT_NE(p, nullptr) << name;
            };
            get(wserver, "wserver");
            get(wport, "wport");
            get(wuser, "wuser");
            get(wpassword, "wpassword");
            get(wdatabase, "wdatabase");
            get(wdbuser, "wdbuser");
            get(wdbpassword, "wdbpassword");
            get(wdbverify, "wdbverify");
            get(btnconnect, "btnconnect");
            get(btnnext, "btnnext");
            get(btnprev, "btnprev");
            get(btnfinish, "btnfinish");
            get(wconnectstatus, "wconnectstatus");
            get(ttabwidget1, "ttabwidget1");
            get(wfilelist, "wfilelist");
            get(tprogressbar1, "tprogressbar1");
        }
        QLineEdit *wserver, *wuser, *wpassword, *wdatabase, *wdbuser, *wdbpassword, *wdbverify;
        QSpinBox *wport;
        QPushButton *btnconnect, *btnnext, *btnprev, *btnfinish;
        QCheckBox *wconnectstatus;
        QTabWidget *ttabwidget1;
        QTableWidget *wfilelist;
        QProgressBar *tprogressbar1;
    };
    // Leaves wdatabase alone: the first click on connect needs it empty.
    void fillserver(twidgets &u)
    {
        const auto &sp = ztest::serverParams();
        u.wserver->setText(QString::fromStdString(sp.host));
        u.wport->setValue(static_cast<int>(sp.port));
        u.wuser->setText(QString::fromStdString(sp.user));
        u.wpassword->setText(QString::fromStdString(sp.password));
    }
    QStringList messages;
    QString db, user;
    kit::tmysqlconnection c;
};

TEST_F(CreateDbWizard, AUserDrivesItFromConnectionToFinish)
{
    tfrmcreatedbfo w(c);
    twidgets u(w);
    QString accepted, createduser;
    QObject::connect(&w, &tfrmcreatedbfo::databaseaccepted, [&](const QString &n) { accepted = n; });
    QObject::connect(&w, &tfrmcreatedbfo::databasecreated,
                     [&](const QString &, int, const QString &u2, const QString &) { createduser = u2; });
    EXPECT_FALSE(u.btnprev->isEnabled());
    EXPECT_FALSE(u.ttabwidget1->isTabEnabled(1));

    // Refused names first.
    fillserver(u);
    u.btnconnect->click();
    // Stops the test when no message came, since messages.last() below needs a list that is not
    // empty.
    ASSERT_EQ(messages.size(), 1); // empty name
    // The server's own schema in capitals: the refusal must not depend on case, and the message
    // ends with the name as it was typed.
    u.wdatabase->setText("MYSQL");
    u.btnconnect->click();
    EXPECT_TRUE(messages.last().endsWith("MYSQL"));
    EXPECT_FALSE(u.wconnectstatus->isChecked());

    u.wdatabase->setText(db);
    u.btnconnect->click();
    ztest::screenshot(&w, "createdb-connection");
    EXPECT_TRUE(u.wconnectstatus->isChecked());
    EXPECT_EQ(accepted, db);

    u.btnnext->click();
    EXPECT_EQ(u.ttabwidget1->currentIndex(), 1);
    EXPECT_TRUE(u.btnnext->isEnabled());
    ASSERT_GE(u.wfilelist->rowCount(), 2);
    // The row is found by file name, so more templates or another order do not disturb the test.
    // It stays -1 when there is no such file, and item(-1, 1) would give a null pointer.
    int empty = -1;
    for (int r = 0; r < u.wfilelist->rowCount(); ++r)
        if (u.wfilelist->item(r, 0)->text() == "empty.sql")
            empty = r;
    ASSERT_GE(empty, 0);
    EXPECT_EQ(u.wfilelist->item(empty, 1)->text(), " Empty company ");
    u.wfilelist->selectRow(empty);
    ztest::screenshot(&w, "createdb-templates");
    u.btnnext->click();
    EXPECT_EQ(u.ttabwidget1->currentIndex(), 2);
    // The last page: Next stays enabled while the template list has rows
    // (there is no page after it to move to).
    EXPECT_TRUE(u.btnnext->isEnabled());
    u.btnnext->click();
    EXPECT_EQ(u.ttabwidget1->currentIndex(), 2);

    u.wdbuser->setText(user);
    u.wdbpassword->setText("pw");
    u.wdbverify->setText("other");
    // Drops the earlier refusals, so the count below belongs to this click on finish.
    messages.clear();
    u.btnfinish->click();
    EXPECT_EQ(messages.size(), 1); // the repetition differs
    u.wdbverify->setText("pw");
    u.btnfinish->click();
    EXPECT_EQ(createduser, user);
    EXPECT_EQ(u.tprogressbar1->value(), 100);
    // A connection of its own sees what the server holds, not what the wizard's connection
    // believes.
    ztest::RawConnection raw(db.toStdString());
    EXPECT_EQ(raw.value("select version from version"), "4.5.23");
}

} // namespace
