#pragma once
// The approval dialog as the walks take it: a clerk's request sent to a
// supervisor who approves it at his own workstation (his own login), or
// the request refused by Escape. Each is a step of ProgramWalk::script()
// or onmodal(): it takes the modal window when that is the request dialog.
#include "admin/userrights.h"
#include "dataentry/frmreqauhority.h"
#include "kit/widgets/dbeditors.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "admin/logincore.h"
#include "tests/support/userlogin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace ztest {

// The supervisor picked in the dialog's list by the keys, `note` typed,
// Send; he approves the newest request at his own workstation, Check shows
// the approval and Return takes it. The right and the document asked for
// go to `right` and `reference`.
inline std::function<bool(QWidget &)> approvedby(const QString &database, const QString &supervisor,
                                                 const QString &password, QString *right, QString *reference,
                                                 const QString &note = QStringLiteral("please"))
{
    return [=](QWidget &modal) {
        auto *d = qobject_cast<tfrmreqauhorityfo *>(&modal);
        if (!d)
            return false;
        QApplication::setActiveWindow(d);
        d->activateWindow();
        if (right)
            *right = d->kind;
        if (reference)
            *reference = d->reference;
        d->wtouserid->setFocus();
        QTest::keyClick(d->wtouserid, Qt::Key_Home);
        for (int i = 0; i < d->wtouserid->count() && d->wtouserid->currentText() != supervisor; ++i)
            QTest::keyClick(d->wtouserid, Qt::Key_Down);
        EXPECT_EQ(d->wtouserid->currentText(), supervisor);
        QTest::mouseClick(d->wmemo->viewport(), Qt::LeftButton);
        QTest::keyClicks(d->wmemo, note);
        QTest::mouseClick(d->btnsend, Qt::LeftButton);
        {
            kit::tmysqlconnection theirs;
            startsession(theirs, usersettings(database, supervisor, password));
            EXPECT_TRUE(theirs.connected());
            kit::SqlQuery newest(QStringLiteral("newest"), &theirs);
            newest.setSql(QStringLiteral("select max(id) as id from authorityrequest"));
            newest.open();
            approverequest(theirs, newest.fieldByName(QStringLiteral("id"))->asLargeInt(), true,
                           QDateTime::currentDateTime(), false);
            theirs.executeDirect(QStringLiteral("COMMIT"));
        }
        QTest::mouseClick(d->btncheck, Qt::LeftButton);
        EXPECT_TRUE(d->wapproved->isChecked());
        QWidget *at = QApplication::focusWidget();
        QTest::keyClick(at && d->isAncestorOf(at) && at != d->wmemo ? at : d->btncheck, Qt::Key_Return);
        return true;
    };
}

// The request dialog left by Escape: the request refused. The right it
// asked for goes to `right`.
inline std::function<bool(QWidget &)> requestrefused(QString *right = nullptr)
{
    return [=](QWidget &modal) {
        auto *d = qobject_cast<tfrmreqauhorityfo *>(&modal);
        if (!d)
            return false;
        if (right)
            *right = d->kind;
        QApplication::setActiveWindow(d);
        d->activateWindow();
        QTest::keyClick(d, Qt::Key_Escape);
        QApplication::processEvents();
        return true;
    };
}

} // namespace ztest
