// A cashier's server account holds the company's data without the right to
// read the stored passwords, which takes reading rights table by table:
// the invoice save (numbering, stock lots, journal, audit) runs on such an
// account as it does on the administrator's.
#include "admin/logincore.h"
#include "admin/sessiontools.h"
#include "admin/userrights.h"
#include "finance/journalassert.h"
#include "salesfixture.h"

#include "app/companyconnection.h"
#include "kit/db/mysqlconnection.h"
#include "support/userlogin.h"

#include <unistd.h>

namespace {

using ztest::balancedentry;
using ztest::s;

// MySQL tells accounts apart by user and host together, so the same name is created, and later
// dropped, once for each of these hosts.
const char *const hosts[] = {"localhost", "127.0.0.1", "%"};

// Prepares one lot of P1, the posting accounts a sale needs, and a server account named by
// cashier. raw() writes and checks the data, conn hands out the grants, and the connection passed
// to sell is the one whose rights are being tested.
class CashierSave : public ztest::SalesDbTest {
protected:
    void SetUp() override
    {
        ztest::SalesDbTest::SetUp();
        // The account codes are then accepted without a look at their parent rows. The setting
        // lasts for the session, so it is switched back on before the inserts below.
        raw().exec("set foreign_key_checks=0");
        raw().exec("update product set costprice=600,inventoryacc='13.001',cogsacc='51.001',salesacc='41.001',"
                   "salesdiscacc='41.003',taxacc='21.002',consignrevenueacc='41.005'");
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',downpaymentacc='21.003',"
                   "rewardacc='52.001',creditlimit=1000000000,creditlimittype=0 where id='C1'");
        raw().exec("set foreign_key_checks=1");
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                   "invin,invout,invvalue,reference,datereference,transtype) values ('PUR1',now()-interval 2 day,"
                   "'HO','WH','','P1','',40,0,24000,'PUR1','2026010100000001',1)");
        // Server accounts are shared by all databases of the server, so the process id keeps two
        // test runs at the same time from creating the same name.
        cashier = "ztcs" + std::to_string(::getpid());
        // The cashier exists twice: as this row in users and as the server accounts created below.
        // The connection in the test logs in with the server account's password, not with the
        // value of this row.
        raw().exec("insert into users (id,userpassword,name,isactive) values ('" + cashier + "','70','Kasir',1)");
        for (const char *h : hosts)
            raw().exec("create user '" + cashier + "'@'" + h + "' identified by 'pw'");
        // Runs last because the grants need accounts that already exist.
        grantaccounts(conn, QString::fromStdString(cashier), useraccounthosts(), false);
    }
    // An invoice of `qty` of P1 to C1 saved on `c`: its number, empty when
    // the save failed.
    static std::string sell(kit::tmysqlconnection &c, const tsalescontext &ctx, double qty)
    {
        // Both the transaction and the module work on c, so the statements of the sale go to the
        // server under the account c logged in with.
        kit::SqlTransaction t(&c);
        tsalesdocmodule m(*salestransmode(1), &c, &t, ctx);
        m.openlists();
        m.openlist();
        m.newdocument();
        m.choosedivision(QStringLiteral("HO"));
        // entercustomer takes no argument, so the customer id has to be in the field before it is
        // called.
        m.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C1"));
        m.entercustomer();
        m.newline();
        QString code = QStringLiteral("P1");
        EXPECT_EQ(m.checkproduct(code), tentry::ok);
        m.enterproduct(code);
        m.enterqty(qty, true);
        // EXPECT is used here because gtest's ASSERT macros cannot return from a function with a
        // result. The caller learns of a failed save from the empty string.
        EXPECT_TRUE(m.postline()) << s(m.message());
        const bool saved = m.save();
        EXPECT_TRUE(saved) << s(m.message());
        return saved ? s(m.sqlsales->fieldByName(QStringLiteral("salesid"))->asString()) : std::string();
    }
    // Accounts outlive the test database, so they are dropped by name on a connection of their
    // own. "if exists" lets this run even when SetUp stopped before creating them.
    void TearDown() override
    {
        ztest::RawConnection root;
        for (const char *h : hosts)
            root.exec("drop user if exists '" + cashier + "'@'" + h + "'");
        ztest::SalesDbTest::TearDown();
    }
    std::string cashier;
};

TEST_F(CashierSave, AnInvoiceIsSavedOnACashiersAccount)
{
    tsalescontext ctx = open(1, false,
                             {{QStringLiteral("053018"), true}, {QStringLiteral("051018"), true},
                              {QStringLiteral("050018"), true}, {QStringLiteral("053024"), true}})
                            .context();
    // ctx is a copy of the opened module's context. With both callbacks null, the save in sell has
    // to get by without asking anything.
    ctx.ask = nullptr;
    ctx.setvariable = nullptr;
    // The save writes this id into usercreate, which is compared with the cashier below.
    ctx.userid = QString::fromStdString(cashier);

    kit::tmysqlconnection c;
    const auto &sp = ztest::serverParams();
    c.HostName = QString::fromStdString(sp.host);
    c.port = sp.port;
    c.UserName = QString::fromStdString(cashier);
    c.Password = QStringLiteral("pw");
    c.DatabaseName = QString::fromStdString(dbname());
    c.open();
    c.executeDirect(QStringLiteral("SET NAMES utf8mb4"));
    // Proves the restriction first: if this account could read the column, a successful sale would
    // say nothing about table-by-table rights.
    EXPECT_THROW(c.execute("select userpassword from users"), kit::DatabaseError);

    const std::string id = sell(c, ctx, 3);
    ASSERT_FALSE(id.empty());
    c.close();

    // Read through raw() after c is closed, so only what the sale committed is seen.
    EXPECT_EQ(raw().value("select usercreate from sales where salesid='" + id + "'"), cashier);
    EXPECT_EQ(raw().value("select round(sum(invout),4) from inventory where transid='" + id + "'"), "3.0000");
    ASSERT_TRUE(balancedentry(raw(), id));
}

} // namespace

namespace {

// A user made by a user administrator in the users window's way (through
// the company's routines) logs in with its own password, sells on its own
// account and changes its own password.
TEST_F(CashierSave, ANewUserOfAnAdministratorLogsInSellsAndChangesItsPassword)
{
    const std::string pid = std::to_string(::getpid());
    const QString admin = QString::fromStdString("ztca" + pid), clerk = QString::fromStdString("ztcn" + pid);
    // TearDown knows only the cashier, so this destructor drops the other users, also when an
    // ASSERT leaves the test early. Being declared before the connections, it is destroyed after
    // them.
    struct tcleanup {
        std::vector<std::string> users;
        std::string db;
        ~tcleanup()
        {
            ztest::RawConnection root;
            for (const std::string &u : users)
                for (const char *h : hosts)
                    root.exec("drop user if exists '" + u + "'@'" + h + "'");
            root.exec("drop user if exists 'zomrel_routines_" + db + "'@'localhost'");
        }
    } cleanup{{s(admin), s(clerk)}, dbname()};
    installaccountroutines(conn);
    const std::vector<trightrule> rules = readrightrules(conn);
    // Starts from the rights a new user gets under the rules; the administrator differs from the
    // clerk only by the one right added here.
    auto made = [&rules](const QString &id, const QString &editor, bool administrator) {
        tusersave u;
        u.id = id;
        u.name = QStringLiteral("Kim");
        u.password = QStringLiteral("pw");
        u.rights = newuserrights(rules);
        if (administrator)
            u.rights[QStringLiteral("002002")] = QStringLiteral("True");
        u.editor = editor;
        return u;
    };
    // The first administrator is saved on conn and committed, so that the login on another
    // connection can find it.
    saveuser(conn, made(admin, QString::fromStdString(ztest::templateUser()), true));
    conn.executeDirect(QStringLiteral("COMMIT"));
    auto settings = [this](const QString &user, const char *password) {
        const auto &sp = ztest::serverParams();
        tloginsettings t;
        t.server = QString::fromStdString(sp.host);
        t.port = static_cast<int>(sp.port);
        t.user = user;
        t.password = QString::fromLatin1(password);
        t.database = QString::fromStdString(dbname());
        return t;
    };
    const ztest::ProgramLogin programlogin; // the logins run the program's gate
    {
        // The block ends the administrator's connection before the clerk logs in. The clerk is
        // saved over a, hence with the administrator's own server account.
        kit::tmysqlconnection a;
        startsession(a, settings(admin, "pw"));
        saveuser(a, made(clerk, admin, false));
    }

    tsalescontext ctx = open(1, false,
                             {{QStringLiteral("053018"), true}, {QStringLiteral("051018"), true},
                              {QStringLiteral("050018"), true}, {QStringLiteral("053024"), true}})
                            .context();
    ctx.ask = nullptr;
    ctx.setvariable = nullptr;
    ctx.userid = clerk;
    kit::tmysqlconnection c;
    const tloginsession session = startsession(c, settings(clerk, "pw"));
    EXPECT_EQ(session.userid, clerk);
    c.executeDirect(QStringLiteral("SET NAMES utf8mb4"));
    const std::string id = sell(c, ctx, 2);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(raw().value("select usercreate from sales where salesid='" + id + "'"), s(clerk));
    ASSERT_TRUE(balancedentry(raw(), id));

    changepassword(c, clerk, QStringLiteral("n3w"));
    c.close();
    kit::tmysqlconnection again;
    // The old password has to fail and the new one to work on the same connection object, so a
    // refused login must leave it usable.
    EXPECT_THROW(startsession(again, settings(clerk, "pw")), std::exception);
    EXPECT_NO_THROW(startsession(again, settings(clerk, "n3w")));
}

} // namespace
