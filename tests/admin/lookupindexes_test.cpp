// The lookup indexes of the growing tables: the statements that bring a
// database's indexes to the list, and the login's step that runs them on a
// database made by an earlier version, idempotent and without touching the
// stored version.
#include "admin/schemaupgrade.h"
#include "admin/upgradesteps.h"
#include "kit/db/mysqlconnection.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using Existing = std::map<QString, std::map<QString, QString>>;

// The existing indexes of the listed tables, as the step reads them (of
// every table with all).
Existing indexesof(ztest::RawConnection &raw, bool all = false)
{
    // Indexing with [] creates an empty entry for each listed table, which the filter below relies
    // on. A table without indexes thus stays in the map, which means something else than a table
    // that is absent: for an absent one the statements test expects no statement at all.
    Existing e;
    for (const zadmin::LookupIndex &x : zadmin::lookupindexes())
        e[QString::fromLatin1(x.table)];
    // Each row is one index as table, index name and columns, parted by tabs, for example sales,
    // kinddate and "kind,salesdate,salestime". The columns are joined by commas in index order,
    // the form the list uses, so the two can be compared as text.
    for (const std::string &row : raw.column(
             "select concat(table_name,char(9),index_name,char(9),group_concat(column_name order by seq_in_index)) "
             "from information_schema.statistics where table_schema=database() group by table_name,index_name")) {
        const QStringList f = QString::fromStdString(row).split(QLatin1Char('\t'));
        if (all || e.count(f.at(0)))
            e[f.at(0)][f.at(1)] = f.at(2);
    }
    return e;
}

// Needs no server: each case changes a copy of a complete index map and compares the exact
// statements, their order included.
TEST(LookupIndexes, StatementsAddReplaceOrLeaveEachIndex)
{
    // every table of the list as a new database has it
    Existing current;
    for (const zadmin::LookupIndex &x : zadmin::lookupindexes())
        current[QString::fromLatin1(x.table)][QString::fromLatin1(x.name)] = QString::fromLatin1(x.columns);
    // change turns the complete map into the state a database is found in; statements is what must
    // then be run, empty when nothing is to be done.
    struct Case {
        const char *name;
        std::function<void(Existing &)> change;
        QStringList statements;
    } cases[] = {
        {"current", [](Existing &) {}, {}},
        {"names in capitals", [](Existing &e) { e[QStringLiteral("sales")][QStringLiteral("billto")] = "BILLTO"; }, {}},
        {"table missing", [](Existing &e) { e.erase(QStringLiteral("productdisassemble")); }, {}},
        {"index missing",
         [](Existing &e) { e[QStringLiteral("sales")].erase(QStringLiteral("kinddate")); },
         {QStringLiteral("ALTER TABLE `sales` ADD INDEX `kinddate` (kind,salesdate,salestime)")}},
        {"older columns, two of one table",
         [](Existing &e) {
             // The salesorder changes are made first, yet the inventory statement is expected
             // first, so the order does not follow the changes. Both salesorder changes share one
             // ALTER TABLE, and an index with other columns is dropped and added again within the
             // same statement.
             e[QStringLiteral("salesorder")][QStringLiteral("salesdate")] = "salesdate";
             e[QStringLiteral("salesorder")].erase(QStringLiteral("billto"));
             e[QStringLiteral("inventory")][QStringLiteral("productid")] = "productid";
         },
         {QStringLiteral("ALTER TABLE `inventory` DROP INDEX `productid`, ADD INDEX `productid` "
                         "(productid,division,departement,isempty,transdate)"),
          QStringLiteral("ALTER TABLE `salesorder` DROP INDEX `salesdate`, ADD INDEX `salesdate` "
                         "(salesdate,salestime), ADD INDEX `billto` (billto)")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that one case's changes do not reach the next.
        Existing e = current;
        c.change(e);
        EXPECT_EQ(zadmin::lookupindexstatements(e), c.statements);
    }
}

class LookupIndexesDb : public ztest::CompanyDbTest {
protected:
    // Opens the program's own connection class on the fixture's database. The steps under test run
    // through it, while raw() prepares and inspects the tables from a session of its own.
    std::unique_ptr<kit::tmysqlconnection> connect()
    {
        const auto &p = ztest::serverParams();
        auto c = std::make_unique<kit::tmysqlconnection>();
        c->HostName = QString::fromStdString(p.host);
        c->port = p.port;
        c->UserName = QString::fromStdString(p.user);
        c->Password = QString::fromStdString(p.password);
        c->DatabaseName = QString::fromStdString(dbname());
        c->open();
        return c;
    }
};

TEST_F(LookupIndexesDb, ANewDatabaseHasThemAndAnEarlierOneGetsThemAtLoginOnce)
{
    // the templates have every index of the list
    EXPECT_EQ(zadmin::lookupindexstatements(indexesof(raw())), QStringList());
    // as an earlier version made them
    raw().exec("alter table inventory drop index productid, add index productid (productid)");
    raw().exec("alter table sales drop index kinddate, drop index salesdate, add index salesdate (salesdate)");
    raw().exec("alter table journaltrans drop index accountid, add index accountid (accountid)");
    raw().exec("alter table salesorder drop index billto");
    raw().exec("alter table purchase drop index paidinfull");
    raw().exec("alter table product drop index taxtype");
    // Read before the step runs, to be compared afterwards: adding indexes must leave the stored
    // version as it was.
    const std::string version = raw().value("select version from version");
    // Seven indexes were changed above but six statements are due, because the two of sales,
    // kinddate and salesdate, go into one ALTER TABLE. A list that no longer covers one of the
    // changed tables stops the test here.
    ASSERT_EQ(zadmin::lookupindexstatements(indexesof(raw())).size(), 6);
    auto c = connect();
    zadmin::addlookupindexes(*c);
    EXPECT_EQ(zadmin::lookupindexstatements(indexesof(raw())), QStringList());
    // The check above relies on the list itself; this one spells out the columns the server now
    // holds, in index order.
    EXPECT_EQ(raw().value("select group_concat(column_name order by seq_in_index) from information_schema.statistics "
                          "where table_schema=database() and table_name='inventory' and index_name='productid'"),
              "productid,division,departement,isempty,transdate");
    EXPECT_EQ(raw().value("select version from version"), version);
    // again: nothing to do, nothing changes
    zadmin::addlookupindexes(*c);
    EXPECT_EQ(zadmin::lookupindexstatements(indexesof(raw())), QStringList());
    // the login's version gate runs it on a current database
    raw().exec("alter table sales drop index billto");
    zadmin::UpgradeContext ctx;
    ctx.userid = QString::fromLatin1(ztest::templateUser());
    // The same repair reached through the login: the database already has the current version, and
    // the gate must still add the index dropped above.
    zadmin::versiongate(*c, ctx);
    EXPECT_EQ(zadmin::lookupindexstatements(indexesof(raw())), QStringList());
}

TEST_F(LookupIndexesDb, ATableMadeLikeAListedOneIsListedForEveryIndexItTookOver)
{
    // Orders and quotes are made like their documents and so take over their
    // indexes; one the list widens for the document must be widened for its
    // copies too, or an upgraded company keeps the old form where a new one
    // has the new.
    const std::pair<const char *, const char *> copies[] = {
        {"sales", "salesorder"}, {"sales", "salesquote"}, {"purchase", "purchaseorder"}};
    // Reads the indexes of all tables, because a copy has to be examined even when the list does
    // not name it.
    const Existing e = indexesof(raw(), true);
    // Keyed by table and index name, so that the entry of a copy can be looked up under the name
    // its original uses.
    std::map<std::pair<QString, QString>, QString> listed;
    for (const zadmin::LookupIndex &x : zadmin::lookupindexes())
        listed[{QString::fromLatin1(x.table), QString::fromLatin1(x.name)}] = QString::fromLatin1(x.columns);
    for (const auto &[from, copy] : copies) {
        for (const auto &[key, columns] : listed) {
            // Skips the entries of other tables and the indexes the copy does not have. For sales
            // and salesquote, what remains are the listed sales indexes whose names salesquote
            // bears too.
            if (key.first != QLatin1String(from) || !e.at(QString::fromLatin1(copy)).count(key.second))
                continue;
            SCOPED_TRACE((QString::fromLatin1(copy) + QLatin1Char('.') + key.second).toStdString());
            // The copy's index needs an entry of its own, and that entry must name the columns a
            // new database really has. Otherwise an upgraded database and a new one would end up
            // with different indexes.
            const auto l = listed.find({QString::fromLatin1(copy), key.second});
            if (l == listed.end())
                ADD_FAILURE() << "not listed";
            else
                EXPECT_EQ(l->second, e.at(QString::fromLatin1(copy)).at(key.second));
        }
    }
}

TEST_F(LookupIndexesDb, ADatabaseAtThisVersionWithoutTheLaterColumnsGetsThemAtLogin)
{
    // Takes three later columns away while the stored version stays current, so a step chosen by
    // version number alone would not bring them back.
    raw().exec("alter table deliveryorder drop column salesmanid");
    raw().exec("alter table deliveryorderdetail drop column servicedoerid");
    raw().exec("alter table inventoryadjust drop column contraaccount");
    const std::string version = raw().value("select version from version");
    auto c = connect();
    zadmin::UpgradeContext ctx;
    ctx.userid = QString::fromLatin1(ztest::templateUser());
    zadmin::versiongate(*c, ctx);
    // The expected text holds the quotes because MariaDB reports a literal default as it is
    // written, so an empty text reads as ''. A column without any default gives NULL here,
    // concat() then gives NULL too, and group_concat() leaves it out, so the comparison fails for
    // a wrong default as well as for an absent column.
    EXPECT_EQ(raw().value("select group_concat(concat(table_name,'.',column_name,'=',column_default) order by "
                          "table_name) from information_schema.columns where table_schema=database() and "
                          "((table_name='deliveryorder' and column_name='salesmanid') or "
                          "(table_name='deliveryorderdetail' and column_name='servicedoerid') or "
                          "(table_name='inventoryadjust' and column_name='contraaccount'))"),
              "deliveryorder.salesmanid='',deliveryorderdetail.servicedoerid='',inventoryadjust.contraaccount=''");
    EXPECT_EQ(raw().value("select version from version"), version);
    // There is no expectation after this call: the second run passes by not throwing on columns
    // that are already there.
    zadmin::addmissingcolumns(*c); // again: nothing to do
}

} // namespace

namespace {

// The account is replaced just in the first case, where 21.003 stands under the shipped name with
// no editor recorded: it becomes 11.001. Another name, a recorded editor or another account each
// keep the row as it is.
TEST_F(LookupIndexesDb, TheShippedDownPaymentTypeHoldingTheCustomersAccountGetsCashAtLoginUnlessSomeoneChangedIt)
{
    struct Case {
        const char *name;
        const char *row; // the set clause of type 5 before the login
        const char *after;
    } cases[] = {
        {"as once shipped", "paymentacc='21.003'", "11.001"},
        {"edited by a user", "paymentacc='21.003',useredit='boss'", "21.003"},
        {"renamed", "paymentacc='21.003',name='Advance'", "21.003"},
        {"already on a bank", "paymentacc='11.002'", "11.002"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases work on the same row, so the name and both user fields are put back first.
        // Without this the editor 'boss' of the second case would still stand in the third, and
        // the name 'Advance' in the fourth.
        raw().exec("update paymenttype set name='Down payment',usercreate='',useredit='' where id=5");
        raw().exec(std::string("update paymenttype set ") + c.row + " where id=5");
        auto conn = connect();
        zadmin::UpgradeContext ctx;
        ctx.userid = QString::fromLatin1(ztest::templateUser());
        zadmin::versiongate(*conn, ctx);
        EXPECT_EQ(raw().value("select paymentacc from paymenttype where id=5"), c.after);
    }
}

// Two rights a company made earlier names after others in the users
// window: the login names them by what they do, unless someone renamed them.
TEST_F(LookupIndexesDb, TheTillsOptionsAndTheTaxInvoicesReprintRightsGetTheirOwnNamesAtLogin)
{
    // A new database has the new names from the start. Ordering by id puts 053017 before 053019,
    // which fixes the order of the names in the expected text.
    EXPECT_EQ(raw().value("select group_concat(description order by id) from userconfigrules where id in "
                          "('053017','053019')"),
              "Reprint tax invoice,Point of sale options");
    struct Case {
        const char *name;
        const char *before17, *before19;
        const char *after;
    } cases[] = {
        {"as once shipped", "Show used documents", "Enable to sell below cost price",
         "Reprint tax invoice,Point of sale options"},
        {"renamed by the company", "Tax copies", "Till setup", "Tax copies,Till setup"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case writes the older names over the new ones to stand for an earlier company.
        // The second writes names of the company's own, which the login must leave alone.
        raw().exec(std::string("update userconfigrules set description='") + c.before17 + "' where id='053017'");
        raw().exec(std::string("update userconfigrules set description='") + c.before19 + "' where id='053019'");
        auto conn = connect();
        zadmin::UpgradeContext ctx;
        ctx.userid = QString::fromLatin1(ztest::templateUser());
        zadmin::versiongate(*conn, ctx);
        EXPECT_EQ(raw().value("select group_concat(description order by id) from userconfigrules where id in "
                              "('053017','053019')"),
                  c.after);
    }
}

} // namespace
