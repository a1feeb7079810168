#pragma once
// A company database with the shared data module logged in as the template
// user, the English texts loaded, and every message box answered Yes and
// remembered. The login is the program's own, on the user's own server
// accounts: what the user may do is what its rights give its accounts.
// A fixture whose cases do the server administrator's work sets
// `serveradministrator` in its constructor and is connected as the test
// server's administrator instead.
#include "admin/frmlogin.h"
#include "admin/logincore.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "kit/apppath.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/dialogs.h"
#include "support/templatedb.h"
#include "support/testpaths.h"
#include "support/userlogin.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

namespace ztest {

class MasterDbTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        QFile english(zomreltest::sourcePath("/app/lang/english-standard.txt"));
        ASSERT_TRUE(english.open(QIODevice::ReadOnly));
        tlangtexts::instance().loadsource(QString::fromUtf8(english.readAll()));
        tlangtexts::instance().settextlanguage(QStringLiteral("en"));
        kit::setapppath(appdir.path() + QStringLiteral("/"));
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            messages << text;
            return answer;
        });
        options = std::make_unique<tfrmoptionsfo>();
        frmoptionsfo = options.get();
        const QString user = QString::fromLatin1(ztest::templateUser());
        if (serveradministrator) {
            ztest::connectserveradministrator(options->wmysql, dbname());
            options->opensessiondatasets(user);
            options->setcurrentuserid(user);
            loadrights();
            return;
        }
        ztest::grantuseraccounts(dbname(), user);
        session = ztest::programlogin(options->wmysql, QString::fromStdString(dbname()), user,
                                      QString::fromLatin1(ztest::templateTypedPassword()));
        applysession(*options, session);
    }
    // The user's rights as the login loads them (after a change in usersconfig too).
    void loadrights()
    {
        QHash<QString, std::pair<tfrmoptionsfo::rightkind, QString>> rights;
        for (const std::string &row :
             raw().column("select concat(c.userconfigrulesid,char(9),r.valuetype,char(9),c.configvalues) "
                          "from usersconfig c join userconfigrules r on r.id=c.userconfigrulesid "
                          "where c.userid='" + std::string(ztest::templateUser()) + "'")) {
            const QStringList f = QString::fromStdString(row).split(QLatin1Char('\t'));
            rights.insert(f.at(0), {static_cast<tfrmoptionsfo::rightkind>(f.at(1).toInt()), f.value(2)});
        }
        options->setuserrights(rights);
    }
    void setright(const char *id, const char *value)
    {
        raw().exec("update usersconfig set configvalues=" + ztest::sqlLiteral(raw(), value) +
                   " where userconfigrulesid='" + id + "' and userid='" + ztest::templateUser() + "'");
        loadrights();
    }
    // Table -> CHECKSUM TABLE of every table of the database, read in the
    // session (its own changes not yet committed count); a table the
    // session's account may not read (and so not write) on the test
    // server's administrator's connection.
    std::map<std::string, std::string> sessionchecksums()
    {
        std::map<std::string, std::string> sums;
        kit::tmysqlconnection administrator;
        kit::SqlQuery q(QStringLiteral("sqlchecksum"), &options->wmysql, options->wtrans);
        for (const std::string &t : raw().column("show tables")) {
            q.close();
            q.setSql(QStringLiteral("checksum table `") + QString::fromStdString(t) + QLatin1Char('`'));
            try {
                q.open();
            } catch (const kit::DatabaseError &) {
                constexpr int tableaccessdenied = 1142; // ER_TABLEACCESS_DENIED_ERROR
                if (options->wmysql.lasterror() != tableaccessdenied)
                    throw;
                if (!administrator.connected())
                    ztest::connectserveradministrator(administrator, dbname());
                kit::SqlQuery a(QStringLiteral("sqladminchecksum"), &administrator);
                a.setSql(q.sql());
                a.open();
                sums[t] = a.field(1)->asString().toStdString();
                continue;
            }
            sums[t] = q.field(1)->asString().toStdString();
        }
        return sums;
    }
    void TearDown() override
    {
        options.reset();
        frmoptionsfo = nullptr;
        kit::setdialoghook({});
        kit::setapppath({});
        CompanyDbTest::TearDown();
    }
    // Set by a fixture whose cases do the server administrator's work
    // (accounts, restores, new databases): its session is the test server's
    // administrator's, not the login of the template user.
    bool serveradministrator = false;
    tloginsession session; // the login's (none for the server administrator)
    QTemporaryDir appdir;
    QStringList messages; // every box the code under test showed
    QMessageBox::StandardButton answer = QMessageBox::Yes; // to every question
    std::unique_ptr<tfrmoptionsfo> options;
};


} // namespace ztest
