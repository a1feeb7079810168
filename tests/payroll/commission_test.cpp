// Commission periods of salesmen and service doers on a company database:
// the ten tables as the program needs them, new periods with their numbers
// and custom variables, the sales and the receivable pass with targets,
// switches and rules, the hand-over to payroll with its journal, deletes,
// every action whole or not at all, and two stations adding periods.
#include "app/companyconnection.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "payroll/engine/commission.h"
#include "reporting/rules/kelvoevaluator.h"
#include "support/failtriggers.h"
#include "support/templatedb.h"

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <thread>

namespace {

using ztest::balancedentry;
std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromUtf8(t); }

// ---- without a database ----

TEST(CommissionRules, ARuleIdCountsAsAWholeIdOfTheList)
{
    // The list is separated by semicolons and blanks around an id do not count. An id must match
    // an entry as a whole: 1 is found in "2; 1" but not in "11;12", "21" or "1_a". An empty id is
    // in no list, and an empty list holds no id.
    struct tcase {
        const char *item, *list;
        bool in;
    } const cases[] = {
        {"1", "1;2", true},    {"1", "2; 1", true}, {"1", "11;12", false}, {"1", "x1", false},   {"1", "1_a", false},
        {"12", "11;12", true}, {"2", "", false},    {"", "1;2", false},    {"3", "1;2;3", true}, {"1", "21", false},
    };
    for (const tcase &c : cases)
        EXPECT_EQ(commissionruleinlist(Q(c.item), Q(c.list)), c.in) << c.item << " in " << c.list;
}

// The three switches are paid, accepted and product paid, in that order. With accepted alone the
// ratio is 200 / 300, so the transaction commission of 3 shrinks to 2 while 11 and 45 are paid in
// full: 58. The product switch puts the same ratio on the 11 as well. The receivable part of 45 is
// never reduced.
TEST(CommissionRules, PaidRatioAndCommissionPaid)
{
    tcommperson r;
    r.salesreal = 300;
    r.salespaid = 300;
    r.salespaymentaccepted = 200;
    r.commission = 3;
    r.productcommission = 11;
    r.receivablecommission = 45;
    struct tcase {
        const char *name;
        tpaidswitches sw;
        double ratio, paid;
    } const cases[] = {
        {"none", {}, 1, 59},
        {"accepted", {false, true, false}, 2.0 / 3, 58},
        {"paid", {true, false, false}, 1, 59},
        {"product paid", {false, false, true}, 1, 59},
        {"accepted and product", {true, true, true}, 2.0 / 3, 2 + 11 * 2.0 / 3 + 45},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(paidratio(c.sw, r.salespaid, r.salespaymentaccepted, r.salesreal), c.ratio, 1e-9);
        EXPECT_NEAR(commissionpaid(c.sw, r), c.paid, 1e-9);
    }
    // nothing sold: nothing of the sales part is paid
    tcommperson none;
    none.productcommission = 10;
    none.receivablecommission = 4;
    // With no sales the ratio is 0 and not a division by zero, so the product commission of 10 is
    // held back and the receivable 4 remains.
    EXPECT_DOUBLE_EQ(commissionpaid({false, false, true}, none), 4);
    EXPECT_DOUBLE_EQ(paidratio({true, false, false}, 0, 0, 100), 0);
    EXPECT_DOUBLE_EQ(paidratio({true, false, false}, 1, 0, 4), 0.25); // 1 paid of 4 sold
    EXPECT_DOUBLE_EQ(paidratio({false, false, true}, 50, 0, 0), 0);     // paid, nothing sold
    EXPECT_DOUBLE_EQ(paidratio({true, false, false}, 0.5, 0, 1), 0.5);  // half of one
}

// Percentages are worked out from the summed columns, not averaged over the rows. Here 24 + 5 = 29
// pieces against a target of 20 give 145, and 220 + 100 = 320 against 200 give 160. A row without
// a target still adds its sales to the total.
TEST(CommissionRules, FootersOverTheRows)
{
    EXPECT_EQ(detailfooter({}).count, 0);
    EXPECT_DOUBLE_EQ(detailfooter({}).percentqty, 0);
    EXPECT_DOUBLE_EQ(detailfooter({}).percentvalue, 0);
    tcommdetail a, b;
    a.targetqty = 20, a.realqty = 24, a.targetvalue = 200, a.realvalue = 220, a.profit = 70, a.commission = 11;
    b.realqty = 5, b.realvalue = 100, b.profit = 40;
    const tdetailfooter f = detailfooter({a, b});
    EXPECT_EQ(f.count, 2);
    EXPECT_DOUBLE_EQ(f.realqty, 29);
    EXPECT_DOUBLE_EQ(f.percentqty, 145);
    EXPECT_DOUBLE_EQ(f.percentvalue, 160);
    EXPECT_DOUBLE_EQ(f.profit, 110);
    EXPECT_DOUBLE_EQ(f.commission, 11);
    tcommdetail neg;
    neg.realvalue = -5, neg.targetvalue = 10;
    // A total below zero against a target reads as 100, not as -50.
    EXPECT_DOUBLE_EQ(detailfooter({neg}).percentvalue, 100);

    // No rows give 100 percent here but 0 in the detail footer, so the two footers cannot share
    // one rule for the empty case.
    EXPECT_DOUBLE_EQ(personfooter({}).percent, 100);
    tcommperson p, q;
    p.salestarget = 250, p.salesreal = 300, p.commissionpaid = 58, p.totalcommission = 59;
    q.salesreal = 100, q.commissionpaid = 2;
    p.receivablecommission = 45, q.receivablecommission = 5;
    // 300 + 100 = 400 sold against the one target of 250 give 160. The second person has no total
    // commission set, so that sum stays at 59 while the paid sum reaches 60.
    const tpersonfooter g = personfooter({p, q});
    EXPECT_DOUBLE_EQ(g.receivablecommission, 50);
    EXPECT_EQ(g.count, 2);
    EXPECT_DOUBLE_EQ(g.percent, 160);
    EXPECT_DOUBLE_EQ(g.commissionpaid, 60);
    EXPECT_DOUBLE_EQ(g.totalcommission, 59);
    // The real figure comes first and the target second: 0 of 10 is 0, while 5 with no target
    // counts as fully reached.
    EXPECT_DOUBLE_EQ(achievement(0, 10), 0);
    EXPECT_DOUBLE_EQ(achievement(5, 0), 100);
}

// ---- on a company database ----

class Commission : public ztest::CompanyDbTest {
protected:
    // Lays down one March and one February invoice whose figures the later tests trace. The module
    // gets a connection of its own, conn, while the test data goes in through raw(). A change to
    // any amount here moves the expected texts in many of the tests below.
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        // With the key checks off, the order of the inserts and the empty customer of the invoices
        // do not matter. The checks are on again before the test body runs.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into division (id,description,parent,isgroup,frmpayrollid) values "
                   "('BR','Branch','',0,'B/PY-%0:6.6d')");
        raw().exec("insert into departement (id,name,division,isactive) values ('D1','One','HO',1),"
                   "('D2','Two','HO',1),('D3','Other','BR',1)");
        // Category 0 rules are worked out for a product row, category 1 rules for a person's
        // transactions as a whole. Rule 6 holds nothing but a blank and rule 9 does not parse;
        // both are there for tests of their own.
        raw().exec("insert into salesmancommrules (id,description,category,formula) values "
                   "(1,'p5',0,'v.SalesReal*0.05'),(2,'t1',1,'v.SalesReal*0.01'),(3,'p8',0,'v.SalesReal*0.08'),"
                   "(4,'four',0,'4'),(5,'six',0,'6'),(6,'empty',1,' '),(9,'broken',1,'1+*')");
        // S0 is active but has no rules, so a calculation must not make a record for him.
        raw().exec("insert into salesman (id,name,salesmangroup,isactive,commisionrules) values "
                   "('S1','Sam','GENERAL',1,'1;2;3'),('S0','Idle','GENERAL',1,'')");
        // A product rule counts when its id is on the person's list and on the product's list. P1
        // earns 5 percent by rule 1 and P3 8 percent by rule 3. P2 lists no rule, so its sales
        // count but earn nothing by themselves.
        raw().exec("insert into product (id,name,productgroup,defunit,isactive,salesmancommrules,"
                   "servicedoercommrules) values ('P1','One','GENERAL','PCS',1,'1','1'),"
                   "('P2','Two','GENERAL','PCS',1,'',''),('P3','Three','GENERAL','PCS',1,'3','1'),"
                   "('P4','Four','GENERAL','PCS',1,'4;5','')");
        raw().exec("insert into employee (id,name,employeegroup,isactive) values ('E1','Ann','GENERAL',1),"
                   "('E2','Bob','GENERAL',1)");
        // S1 is tied to two employees through two logins. The hand-over test expects one salary
        // row for him, under E1.
        raw().exec("insert into groupid (id,name,salesmanid,employeeid) values ('L1','Sam','S1','E1'),"
                   "('L2','Sam too','S1','E2')");
        // invoice A in March: P1 2 BOX, P2 5 PCS, a header discount, 300 paid of which 200 accepted
        invoice("A", "2026-03-05", 0, 20);
        // The amounts belong to the whole line: 240 - 20 = 220 is its value and 220 - 150 = 70 its
        // profit. P2 adds 100 and 40. Less the invoice's own discount of 20, A is worth 300.
        line("A", "P1", 2, "BOX", 240, 20, 150);
        line("A", "P2", 5, "PCS", 100, 0, 60);
        raw().exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,kind) values "
                   "('A','A','2026-03-05 10:00:00',200,1,0),('A','A','2026-03-05 10:00:00',100,0,0)");
        // invoice B in February, due 10 March, paid 500 on 10 March
        invoice("B", "2026-02-20", 18, 0);
        // Worth 1100 - 100 = 1000 with a profit of 400. The payment of 500 therefore covers half
        // of the invoice.
        line("B", "P3", 1, "PCS", 1100, 100, 600);
        pay("B", "2026-03-10 09:00:00", 500);
        raw().exec("set foreign_key_checks=1");
        rights[Q("003002")] = Q("HO");
        rights[Q("005001")] = Q("IDR");
    }
    void TearDown() override
    {
        // The modules point to the transaction and the connection, and the transaction points to
        // the connection, so they go in this order before the base class tears down.
        mods.clear();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    // The invoice is due duedays after its date: 20 February plus 18 days is 10 March 2026. Kind 1
    // makes the document a return.
    void invoice(const char *id, const char *date, int duedays, double disc, const char *salesman = "S1", int kind = 0)
    {
        raw().exec(std::string("insert into sales (salesid,salesidref,kind,salesmanid,salesdate,salestime,duedays,"
                               "division,currtrans,salesvaluedisc,customerid) values ('") +
                   id + "','" + id + "'," + std::to_string(kind) + ",'" + salesman + "','" + date + "','10:00:00'," +
                   std::to_string(duedays) + ",'HO','IDR'," + std::to_string(disc) + ",'')");
    }
    // gross is the amount before the line discount, and disc and cogs are totals of the line, not
    // prices per piece. The date is passed separately from the invoice's, so a line of an invoice
    // with another date has to repeat it where the day matters.
    void line(const char *id, const char *product, double qty, const char *unit, double gross, double disc, double cogs,
              const char *servicedoer = "", const char *dept = "D1", const char *date = "2026-03-05")
    {
        raw().exec(std::string("insert into salesdetail (salesid,salesidref,transdate,productid,salesqty,unit,"
                               "grossamount,valuedisc,cogs,servicedoerid,departement) values ('") +
                   id + "','" + id + "','" + date + " 10:00:00','" + product + "'," + std::to_string(qty) + ",'" +
                   unit + "'," + std::to_string(gross) + "," + std::to_string(disc) + "," + std::to_string(cogs) +
                   ",'" + servicedoer + "','" + dept + "')");
    }
    // The payment is a document of its own, PAY, of kind 1, and names its invoice through
    // salesidref. The payments of A made in SetUp have kind 0 and carry the same id in both
    // columns.
    void pay(const char *invoice, const char *when, double amount, int accepted = 1)
    {
        raw().exec(std::string("insert into salespayments (salesid,salesidref,transdate,debit,accepted,kind) "
                               "values ('PAY','") +
                   invoice + "','" + when + "'," + std::to_string(amount) + "," + std::to_string(accepted) + ",1)");
    }
    // The callbacks read rights and answer when they are called, so a test can change both after
    // the module has been made. A right that is not set comes back as an invalid QVariant. Texts
    // come back as their key, which lets results be compared by key and not by wording.
    tdoccontext context()
    {
        tdoccontext c;
        c.userid = Q("tester");
        c.right = [this](const QString &id) { return rights.count(id) ? rights.at(id) : QVariant(); };
        c.ask = [this](const QString &key) {
            asked.push_back(s(key));
            return answer;
        };
        c.text = [](const QString &key) { return key; };
        return c;
    }
    // The module is owned by mods until TearDown. Since the vector holds pointers, a reference
    // returned earlier stays valid when further modules are made. The lookup lists are opened
    // before the list of periods.
    tcommissionmodule &make(const tcommissiontables &side = salesmancommtables, kit::tmysqlconnection *c = nullptr,
                            kit::SqlTransaction *t = nullptr)
    {
        auto m = std::make_unique<tcommissionmodule>(side, c ? c : &conn, t ? t : trans.get(), context());
        tcommissionmodule &r = *m;
        mods.push_back(std::move(m));
        r.openlists();
        r.openlist();
        return r;
    }
    // Opens an edit if there is none, writes the field and leaves the record unposted. The value
    // is then in the same state as one typed on screen; it reaches the table when an action of the
    // module stores it.
    static void set(kit::DataSet *ds, const char *f, const QVariant &v)
    {
        if (!ds->editing())
            ds->edit();
        ds->fieldByName(Q(f))->setValue(v);
    }
    // A March period with S1's target 250 and P1's 20 and 200.
    tcommissionmodule &march(const tcommissiontables &side = salesmancommtables)
    {
        tcommissionmodule &m = make(side);
        EXPECT_TRUE(m.newperiod()) << why(m);
        set(m.sqlperiod, "fromdate", QDate(2026, 3, 1));
        set(m.sqlperiod, "todate", QDate(2026, 3, 31));
        set(m.sqlperiod, "postdate", QDate(2026, 3, 31));
        if (side.salesside) {
            // newperiod has already stored the period row, so the foreign keys accept these
            // targets although the dates set above are still unposted. The service-doer side has
            // tables of its own and starts without targets.
            const std::string p = s(m.sqlperiod->fieldByName(Q("id"))->asString());
            raw().exec("insert into salesmanrecords (periodid,salesmanid,salestarget) values (" + p + ",'S1',250)");
            raw().exec("insert into salesmanrecorddetail (periodid,salesmanid,productid,salestargetqty,"
                       "salestargetvalue,kind) values (" +
                       p + ",'S1','P1',20,200,0)");
        }
        return m;
    }
    static std::string why(const tdocmodule &m) { return s(m.result().keys.join(u',') + u' ' + m.result().detail); }
    std::string value(const std::string &sql) { return raw().value(sql); }
    // "qty value profit pq pv comm" of a product row
    std::string row(const char *product, int kind = 0, const char *table = "salesmanrecorddetail",
                    const char *kindcond = "kind=")
    {
        // Adding 0e0 turns the rounded number into a double, which drops trailing zeros: 24 and
        // not 24.0000. The service-doer table has no kind column, so its callers pass an empty
        // kindcond to leave that condition out.
        return value(
            std::string(
                "select concat_ws(' ',0e0+round(salesrealqty,4),0e0+round(salesrealvalue,4),0e0+round(profit,4),"
                "0e0+round(percentqty,4),0e0+round(percentvalue,4),0e0+round(commission,4)) from ") +
            table + " where productid='" + product + "'" +
            (kindcond[0] ? std::string(" and ") + kindcond + std::to_string(kind) : std::string()));
    }
    // columns has to start with a comma, because it is placed directly behind the separator
    // argument of concat_ws.
    std::string person(const char *columns, const char *id = "S1")
    {
        return value(std::string("select concat_ws(' '") + columns + ") from salesmanrecords where salesmanid='" + id +
                     "'");
    }
    // The lines are joined in account order, so the expected text does not depend on the order in
    // which they were posted.
    std::string journal(const QString &ref)
    {
        return value("select group_concat(concat(accountid,' D',0e0+round(debit,2),' C',0e0+round(credit,2)) order by "
                     "accountid separator ', ') from journaltrans where jtid='" +
                     s(ref) + "'");
    }
    static QString ref(const tcommissionmodule &m) { return m.sqlperiod->fieldByName(Q("refid"))->asString(); }

    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    // The tests use 003002 for the user's own divisions, 003001 for those he is allowed and 003003
    // for whether the list is bound to his own.
    std::map<QString, QVariant> rights;
    std::vector<std::unique_ptr<tcommissionmodule>> mods;
    std::vector<std::string> asked;
    // Questions are answered No unless a test says otherwise, so an action that asks without the
    // test expecting it is refused.
    bool answer = false;
};

// Works from information_schema, so it checks the tables as the server built them. A column needed
// by the module but created with another type, default or key rule fails here by name and not
// later as a wrong sum.
TEST_F(Commission, TheTenTablesHoldTheirColumnsKeysAndDefaults)
{
    // column: type, nullable, default
    struct tcol {
        const char *table, *column, *type, *nullable, *def;
    } const cols[] = {
        {"salesmancommperiod", "id", "bigint(20)", "NO", "0"},
        {"salesmancommperiod", "minsalesretur", "tinyint(1)", "NO", "1"},
        {"salesmancommperiod", "onlypaidsales", "tinyint(1)", "NO", "0"},
        {"salesmancommperiod", "onlyacceptedpaid", "tinyint(1)", "NO", "1"},
        {"salesmancommperiod", "includereceivable", "tinyint(1)", "NO", "1"},
        {"salesmancommperiod", "mintransdisc", "tinyint(1)", "NO", "1"},
        {"salesmancommperiod", "minproductdisc", "tinyint(1)", "NO", "1"},
        {"salesmancommperiod", "notlatereceivables", "tinyint(1)", "NO", "0"},
        {"salesmancommperiod", "currtrans", "char(3)", "NO", "''"},
        {"salesmancommperiod", "division", "char(10)", "NO", "''"},
        {"salesmancommperiod", "formula", "text", "YES", "NULL"},
        {"salesmancommperiod", "refid", "char(30)", "NO", "''"},
        {"salesmancommperiod", "salaryid", "int(10) unsigned", "NO", "0"},
        {"salesmancommperiod", "groups", "varchar(100)", "NO", "''"},
        {"servicedoercommperiod", "minsalesretur", "tinyint(1)", "NO", "1"},
        {"servicedoercommperiod", "refid", "char(30)", "NO", "''"},
        {"salesmanrecords", "salesmanid", "char(30)", "YES", ""},
        {"salesmanrecords", "commissionpaid", "double", "NO", "0"},
        {"salesmanrecords", "receivablecommission", "double", "NO", "0"},
        {"servicedoerrecords", "totalcommission", "double", "NO", "0"},
        {"salesmanrecorddetail", "kind", "int(11)", "NO", "0"},
        {"salesmanrecorddetail", "salestargetvalue", "double", "NO", "0"},
        {"servicedoerrecorddetail", "salestargetqty", "double", "NO", "0"},
        {"salesmancommvar", "varname", "char(10)", "NO", "''"},
        {"servicedoercommvar", "description", "varchar(50)", "NO", "''"},
        {"salesmancommvarrecords", "varvalue", "double", "NO", "0"},
        {"servicedoercommvarrecords", "varname", "char(10)", "NO", "''"},
    };
    // Type, nullability and default are compared as one text, such as "tinyint(1)|NO|1". A default
    // of two quotes is how the server reports an empty string. An entry whose expected default is
    // left empty is checked for its type alone.
    for (const tcol &c : cols) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const std::string got =
            value(std::string("select concat_ws('|',column_type,is_nullable,coalesce(column_default,"
                              "'NULL')) from information_schema.columns where table_schema="
                              "database() and table_name='") +
                  c.table + "' and column_name='" + c.column + "'");
        if (c.def[0])
            EXPECT_EQ(got, std::string(c.type) + "|" + c.nullable + "|" + c.def);
        else
            EXPECT_EQ(got.substr(0, std::string(c.type).size()), c.type);
    }
    // the service-doer period lacks the salesman's paid and receivable switches
    for (const char *gone : {"onlypaidsales", "onlyproductpaid", "onlyacceptedpaid", "includereceivable",
                             "mintransdisc", "onlypaidinfull", "notlatereceivables"})
        EXPECT_EQ(value(std::string("select count(*) from information_schema.columns where table_schema=database() "
                                    "and table_name='servicedoercommperiod' and column_name='") +
                        gone + "'"),
                  "0")
            << gone;
    // The kind column tells sales rows from receivable rows. Service doers have no receivable
    // switch, so their product rows do without it.
    EXPECT_EQ(value("select count(*) from information_schema.columns where table_schema=database() and "
                    "table_name='servicedoerrecorddetail' and column_name='kind'"),
              "0");
    // every key points where it should, cascades on update and restricts on delete
    struct tkey {
        const char *table, *column, *refers;
    } const keys[] = {
        {"salesmancommperiod", "division", "division"},
        {"salesmancommperiod", "salaryid", "salaries"},
        {"servicedoercommperiod", "division", "division"},
        {"servicedoercommperiod", "salaryid", "salaries"},
        {"salesmanrecords", "periodid", "salesmancommperiod"},
        {"salesmanrecords", "salesmanid", "salesman"},
        {"servicedoerrecords", "periodid", "servicedoercommperiod"},
        {"servicedoerrecords", "servicedoerid", "servicedoer"},
        {"salesmanrecorddetail", "periodid", "salesmancommperiod"},
        {"salesmanrecorddetail", "productid", "product"},
        {"salesmanrecorddetail", "salesmanid", "salesman"},
        {"servicedoerrecorddetail", "periodid", "servicedoercommperiod"},
        {"servicedoerrecorddetail", "productid", "product"},
        {"servicedoerrecorddetail", "servicedoerid", "servicedoer"},
        {"salesmancommvarrecords", "periodid", "salesmancommperiod"},
        {"servicedoercommvarrecords", "periodid", "servicedoercommperiod"},
    };
    // The two views are joined over the constraint name to get the target and both rules in one
    // text, such as "division|CASCADE|RESTRICT". A column without a key finds no such row and
    // fails the comparison.
    for (const tkey &k : keys)
        EXPECT_EQ(value(std::string("select concat(k.referenced_table_name,'|',r.update_rule,'|',r.delete_rule) from "
                                    "information_schema.key_column_usage k join "
                                    "information_schema.referential_constraints r on "
                                    "r.constraint_schema=k.constraint_schema and r.constraint_name=k.constraint_name "
                                    "where k.table_schema=database() and k.table_name='") +
                        k.table + "' and k.column_name='" + k.column + "'"),
                  std::string(k.refers) + "|CASCADE|RESTRICT")
            << k.table << "." << k.column;
    // the looked-up columns have an index
    for (const auto &[t, c] :
         std::vector<std::pair<const char *, const char *>>{{"salesmanrecords", "salesmanid"},
                                                            {"salesmanrecords", "periodid"},
                                                            {"salesmanrecorddetail", "periodid"},
                                                            {"servicedoerrecorddetail", "periodid"},
                                                            {"salariesrecord", "refid"},
                                                            {"journaltrans", "jtid"}})
        EXPECT_NE(value(std::string("select count(*) from information_schema.statistics where table_schema=database() "
                                    "and table_name='") +
                        t + "' and column_name='" + c + "' and seq_in_index=1"),
                  "0")
            << t << "." << c;
}

TEST_F(Commission, NewPeriodsAreNumberedAndCarryTheCustomVariables)
{
    // The counter holds the last number used. Set to 11, it makes the first period I/PY-000012,
    // formatted by the division's own pattern.
    raw().exec("update division set payrollidno=11 where id='HO'");
    raw().exec("insert into salesmancommvar (varname,varvalue,description) values ('bonus',5,'Bonus')");
    tcommissionmodule &m = make();
    ASSERT_TRUE(m.newperiod()) << why(m);
    EXPECT_EQ(s(ref(m)), "I/PY-000012");
    EXPECT_TRUE(m.sqlperiod->editing());
    // The period is already stored although the record is still in edit. The brackets make the
    // single blank in formula visible: an unused formula is a blank, not an empty or missing
    // value.
    EXPECT_EQ(value("select concat_ws('|',id,division,currtrans,concat('[',formula,']'),fromtime,totime,"
                    "onlypaidinfull,onlyacceptedpaid,minsalesretur,posted,salaryid) from salesmancommperiod"),
              "1|HO|IDR|[ ]|00:00:00|23:59:59|0|1|1|0|2");
    // The variable's name and description are copied into the period, but its value starts at 0
    // and not at the 5 of the master row.
    EXPECT_EQ(value("select concat(varname,'=',varvalue,'|',description) from salesmancommvarrecords"),
              "bonus=0|Bonus");
    // the period's value is what formulas read
    raw().exec("update salesmancommvarrecords set varvalue=7");
    // The value was changed behind the module's back, so the list is reopened before the evaluator
    // can see the 7.
    m.openlist();
    m.payrollevaluator()->setexpression(Q("v.bonus"));
    m.payrollevaluator()->evaluate();
    EXPECT_DOUBLE_EQ(m.payrollevaluator()->evalresult().toDouble(), 7);
    // a later period without the variable reads it as 0
    raw().exec("delete from salesmancommvar");
    ASSERT_TRUE(m.newperiod()) << why(m);
    ASSERT_TRUE(m.newperiod()) << why(m);
    // Both evaluators held bonus for the first period. Moving to a period without it must neither
    // keep the 7 nor fail on an unknown name.
    for (rules::tkelvoevaluator *e : {m.payrollevaluator(), m.ruleevaluator()}) {
        e->setexpression(Q("v.bonus"));
        e->evaluate();
        EXPECT_DOUBLE_EQ(e->evalresult().toDouble(), 0);
    }
    EXPECT_EQ(value("select group_concat(id order by id) from salesmancommperiod"), "1,2,3");
    // Three periods took the numbers 12, 13 and 14.
    EXPECT_EQ(value("select payrollidno from division where id='HO'"), "14");
    // the highest number plus one, also after one in between went
    m.sqlperiod->cancel();
    // Period 2 is deleted to leave a gap. The next id is 3 + 1 = 4: counting the rows would give 3
    // again, and filling the gap would give 2. The reference counter does not step back either, so
    // the three references left stay distinct.
    ASSERT_TRUE(m.sqlperiod->locate(Q("id"), 2));
    m.showdetail();
    ASSERT_TRUE(m.deletedocument({})) << why(m);
    ASSERT_TRUE(m.newperiod()) << why(m);
    EXPECT_EQ(value("select group_concat(id order by id) from salesmancommperiod"), "1,3,4");
    EXPECT_EQ(value("select count(distinct refid) from salesmancommperiod"), "3");
}

// A period belongs to exactly one division. It comes from the user's own right if that names a
// single one, or from the choice passed in, which must exist and be among the allowed ones.
TEST_F(Commission, ANewPeriodNeedsOneDivision)
{
    struct tcase {
        const char *name, *mine, *allowed, *chosen;
        bool ok;
        const char *division;
    } const cases[] = {
        {"the user's", "HO", "", "", true, "HO"},
        {"a list is not one", "HO;BR", "", "", false, ""},
        {"none", "", "", "", false, ""},
        {"picked", "HO;BR", "", "BR", true, "BR"},
        {"not allowed", "", "HO", "BR", false, ""},
        {"unknown", "", "", "XX", false, ""},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the periods of the last case are removed. The variable
        // rows go first because their key to the period restricts deletes.
        raw().exec("delete from salesmancommvarrecords");
        raw().exec("delete from salesmancommperiod");
        rights[Q("003002")] = Q(c.mine);
        rights[Q("003001")] = Q(c.allowed);
        tcommissionmodule &m = make();
        // Read before the attempt and compared after a refusal: a period that is not created must
        // not use up a reference number.
        const std::string counter = value("select concat(payrollidno) from division where id='HO'");
        EXPECT_EQ(m.newperiod(Q(c.chosen)), c.ok) << why(m);
        if (c.ok) {
            EXPECT_EQ(value("select division from salesmancommperiod"), c.division);
            continue;
        }
        EXPECT_EQ(s(m.result().key()), "str_division");
        EXPECT_EQ(value("select count(*) from salesmancommperiod"), "0");
        EXPECT_EQ(value("select concat(payrollidno) from division where id='HO'"), counter);
    }
}

// The main worked example. Other tests start from these figures and change one thing, so a failure
// here usually explains failures further down.
TEST_F(Commission, TheSalesAndTheReceivablePassOfAMarchPeriod)
{
    tcommissionmodule &m = march();
    ASSERT_TRUE(m.calculate()) << why(m);
    // 2 BOX of 12 are 24 pieces, worth 240 - 20 = 220, with a profit of 220 - 150 = 70. Against
    // the targets of 20 and 200 that is 120 and 110 percent, and rule 1 gives 5 percent of 220 =
    // 11.
    EXPECT_EQ(row("P1"), "24 220 70 120 110 11");
    // P2 has no target, which counts as 100 percent reached, and no rule, so its commission is 0.
    EXPECT_EQ(row("P2"), "5 100 40 100 100 0");
    // 220 + 100 less the invoice discount of 20 is 300, which is 120 percent of 250. Rule 2 gives
    // 1 percent = 3, the product rows add up to 11, and 200 of the 300 paid are accepted.
    EXPECT_EQ(person(",salestarget,salesreal,percent,commission,productcommission,salespaid,salespaymentaccepted"),
              "250 300 120 3 11 300 200");
    EXPECT_EQ(person(",profit"), "110"); // P1's 70 and P2's 40
    // B's payment of 500 on its 1000 of lines: 40 of the 80, and 5 of the transaction rule
    EXPECT_EQ(row("P3", 1), "1 1000 400 100 100 80");
    // 3 + 11 + 45 = 59 earned. By default only accepted payments count, so the 3 shrinks by 200 /
    // 300 to 2 and 58 is paid out.
    EXPECT_EQ(person(",receivable,receivablecommission,totalcommission,0e0+round(commissionpaid,6)"), "500 45 59 58");
    EXPECT_EQ(value("select count(*) from salesmanrecords"), "1"); // S0 has no rules
    EXPECT_TRUE(m.sqlperiod->editing());
    const tpersonfooter f = personfooter(m.people());
    EXPECT_EQ(f.count, 1);
    EXPECT_DOUBLE_EQ(f.totalcommission, 59);
    // Kind 0 picks the sales rows alone; the 80 on P3's receivable row is not in this sum.
    EXPECT_DOUBLE_EQ(detailfooter(m.productrows(Q("S1"), 0)).commission, 11);

    // product commission paid by the paid share alone
    set(m.sqlperiod, "onlyacceptedpaid", false);
    set(m.sqlperiod, "onlyproductpaid", true);
    ASSERT_TRUE(m.calculate()) << why(m);
    // All 300 are paid, accepted or not, so the ratio is 1 and nothing is held back.
    EXPECT_EQ(person(",0e0+round(commissionpaid,6)"), "59");
    // without receivables
    set(m.sqlperiod, "includereceivable", false);
    ASSERT_TRUE(m.calculate()) << why(m);
    // With the pass switched off, its earlier results are cleared and not left over: 3 + 11 = 14.
    EXPECT_EQ(person(",receivable,receivablecommission,totalcommission"), "0 0 14");
    // the settings on screen were stored with the run; the targets stay
    EXPECT_EQ(value("select concat(onlyacceptedpaid,onlyproductpaid,includereceivable) from salesmancommperiod"),
              "010");
    EXPECT_EQ(person(",salestarget"), "250");
}

// The sales of a person's products summed by supplier, factory and brand
// into the shared summaries the formulas read: P1 (220) and P2 (100) of
// one supplier and brand, two factories.
TEST_F(Commission, ThePersonsSalesAreSummedBySupplierFactoryAndBrand)
{
    // The supplier, factories and brand have no master rows of their own, so the keys are off
    // while the products take them.
    raw().exec("set foreign_key_checks=0");
    raw().exec("update product set supplier='SUP1',factory='F1',brand='B1' where id='P1'");
    raw().exec("update product set supplier='SUP1',factory='F2',brand='B1' where id='P2'");
    raw().exec("set foreign_key_checks=1");
    // One in-memory table for each grouping. It needs the id as its first field, which content
    // reads by position, and a SalesTotal.
    std::vector<std::unique_ptr<kit::DataSet>> sums;
    for (const char *key : {"SupplierID", "FactoryID", "BrandID"}) {
        auto d = std::make_unique<kit::DataSet>(Q(key));
        d->addField(key, kit::FieldType::String, 30);
        d->addField("SalesTotal", kit::FieldType::Float);
        d->open();
        sums.push_back(std::move(d));
    }
    tcommissionmodule &m = march();
    // The summaries have to be handed over before the calculation, which fills them.
    m.setsummaries(sums[0].get(), sums[1].get(), sums[2].get());
    set(m.sqlperiod, "includereceivable", false); // the sales pass alone
    ASSERT_TRUE(m.calculate()) << why(m);
    const auto content = [](kit::DataSet &d) {
        std::string out;
        for (d.first(); !d.eof(); d.next())
            out += (out.empty() ? "" : " ") + s(d.fields().front()->asString()) + ":" +
                   s(QString::number(d.fieldByName(Q("SalesTotal"))->asFloat()));
        return out;
    };
    // 220 + 100 = 320. The invoice discount of 20 belongs to no product, so these sums lie above
    // the person's 300.
    EXPECT_EQ(content(*sums[0]), "SUP1:320");
    EXPECT_EQ(content(*sums[1]), "F1:220 F2:100");
    EXPECT_EQ(content(*sums[2]), "B1:320");
}

// A product target with nothing sold against it in March: P3 (sold only in
// February) with a target of 4 pieces and 50 keeps "0 of 4" as met (100, as
// with no target) and "0 of 50" as missed (0); its 8% of nothing is 0.
TEST_F(Commission, ATargetWithNothingSoldAgainstIt)
{
    tcommissionmodule &m = march();
    const std::string p = s(m.sqlperiod->fieldByName(Q("id"))->asString());
    // The target row is all the period knows of P3 in March, so the row must survive the run
    // although no sale feeds it.
    raw().exec("insert into salesmanrecorddetail (periodid,salesmanid,productid,salestargetqty,salestargetvalue,"
               "kind) values (" + p + ",'S1','P3',4,50,0)");
    ASSERT_TRUE(m.calculate()) << why(m);
    EXPECT_EQ(row("P3"), "0 0 0 100 0 0");
    EXPECT_EQ(row("P1"), "24 220 70 120 110 11");
}

// A return of a product not sold in the period: its row starts at the
// return, below zero (P4: 1 piece of 10 back, cost 4, so profit -6); the
// rules see the product's measures (P4 weighs 2.5: 25 by rule 7) and a
// transaction rule sees no product target quantity (rule 8: 0, not P1's
// 20 pieces).
TEST_F(Commission, AReturnOfAProductNotSoldAndTheVariablesTheRulesSee)
{
    raw().exec("insert into salesmancommrules (id,description,category,formula) values "
               "(7,'weight',0,'v.ProductWeight*10'),(8,'target qty',1,'v.SalesTargetQty')");
    raw().exec("update product set weight=2.5,salesmancommrules='7' where id='P4'");
    // The person needs rules 7 and 8 on his list as well; being on the product alone would not
    // make rule 7 count.
    raw().exec("update salesman set commisionrules='1;2;7;8' where id='S1'");
    raw().exec("set foreign_key_checks=0");
    // R is a return document of its own, and its line points back to invoice A. The quantity goes
    // into returnqty and the amounts are positive; the calculation turns the sign.
    invoice("R", "2026-03-07", 0, 0, "S1", 1);
    raw().exec("insert into salesdetail (salesid,salesidref,transdate,productid,returnqty,unit,grossamount,valuedisc,"
               "cogs,departement) values ('R','A','2026-03-07 10:00:00','P4',1,'PCS',10,0,4,'D1')");
    raw().exec("set foreign_key_checks=1");
    tcommissionmodule &m = march();
    set(m.sqlperiod, "includereceivable", false);
    ASSERT_TRUE(m.calculate()) << why(m);
    // Value -10 and profit -(10 - 4) = -6. There is no target, so both percentages are 100, and
    // rule 7 gives 2.5 * 10 = 25 whatever the sign of the sales.
    EXPECT_EQ(row("P4"), "-1 -10 -6 100 100 25");
    EXPECT_EQ(value("select count(*) from salesmanrecorddetail where productid='P4' and kind=1"), "0");
    // Rule 2 would give 1 percent of 300 - 10 = 2.90, but without accumulation the result of the
    // later rule 8 takes its place, and that is 0. The profit is 70 + 40 - 6 = 104.
    EXPECT_EQ(person(",0e0+commission,0e0+profit"), "0 104");
}

// Handing over with no period at all is refused as nothing found.
TEST_F(Commission, HandingOverWithoutAPeriod)
{
    tcommissionmodule &m = make();
    // Makes sure the refusals below come from the missing period and not from the state of one
    // left in the list.
    ASSERT_TRUE(m.sqlperiod->isEmpty());
    EXPECT_FALSE(m.prepare());
    EXPECT_EQ(s(m.result().keys.join(u',')), "str_notfound");
    EXPECT_FALSE(m.savetopayroll());
    EXPECT_EQ(s(m.result().keys.join(u',')), "str_notfound");
    EXPECT_FALSE(m.takeback());
    EXPECT_EQ(s(m.result().keys.join(u',')), "str_notfound");
    EXPECT_EQ(value("select count(*) from journaltrans"), "0");
}

// Both ends are included to the second, and a time belongs to its own date. From 5 March 10:00 to
// 10 March 09:00 is one stretch that holds the sale and the payment, although the end time is
// earlier than the start time. Moving both ends inwards by one second loses both.
TEST_F(Commission, TheMomentsOfThePeriodBoundItsSales)
{
    // A is dated 5 March 10:00; B's payment 10 March 09:00
    struct tcase {
        const char *name;
        QDate from, to;
        QTime fromtime, totime;
        const char *salesreal, *receivable;
    } const cases[] = {
        {"the whole month", {2026, 3, 1}, {2026, 3, 31}, {0, 0}, {23, 59, 59}, "300", "500"},
        {"from its moment", {2026, 3, 5}, {2026, 3, 10}, {10, 0}, {9, 0}, "300", "500"},
        {"a second later", {2026, 3, 5}, {2026, 3, 10}, {10, 0, 1}, {8, 59, 59}, "0", "0"},
        {"the last day before", {2026, 3, 1}, {2026, 3, 5}, {0, 0}, {9, 59, 59}, "0", "0"},
        {"one day", {2026, 3, 5}, {2026, 3, 5}, {0, 0}, {23, 59, 59}, "300", "0"},
    };
    tcommissionmodule &m = march();
    // All cases use the same period, so each run must also clear what the one before it had found.
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        set(m.sqlperiod, "fromdate", c.from);
        set(m.sqlperiod, "todate", c.to);
        set(m.sqlperiod, "fromtime", c.fromtime);
        set(m.sqlperiod, "totime", c.totime);
        ASSERT_TRUE(m.calculate()) << why(m);
        EXPECT_EQ(person(",0e0+salesreal"), c.salesreal);
        EXPECT_EQ(person(",0e0+receivable"), c.receivable);
    }
}

TEST_F(Commission, ARerunCountsWhatIsThereNow)
{
    // two extra-tax rows on A multiply none of its lines
    raw().exec("insert into salesextratax (salesid,productid,salestax) values ('A','P1',5),('A','P2',7)");
    tcommissionmodule &m = march();
    ASSERT_TRUE(m.calculate()) << why(m);
    EXPECT_EQ(row("P1"), "24 220 70 120 110 11");
    EXPECT_EQ(row("P2"), "5 100 40 100 100 0");
    // P2's line goes and S1 loses the rules: the next run keeps nothing of this one
    raw().exec("delete from salesdetail where productid='P2'");
    ASSERT_TRUE(m.calculate()) << why(m);
    // P2's row stays but is set to zero. Its percentages are 100, since without a target nothing
    // was missed.
    EXPECT_EQ(row("P2"), "0 0 0 100 100 0");
    raw().exec("update salesman set commisionrules='' where id='S1'");
    ASSERT_TRUE(m.calculate()) << why(m);
    EXPECT_EQ(person(",salesreal,commission,receivable,receivablecommission,commissionpaid"), "0 0 0 0 0");
    // Without rules S1 is left out of the calculation, so even the percentages of P1 are cleared
    // to 0 and not worked out again. The targets checked below are typed input and stay.
    EXPECT_EQ(row("P1"), "0 0 0 0 0 0");
    EXPECT_EQ(value("select concat(salestargetqty,' ',salestargetvalue) from salesmanrecorddetail where "
                    "productid='P1' and kind=0"),
              "20 200");
}

TEST_F(Commission, AProductSoldInSeveralUnitsCountsInItsDefaultUnit)
{
    // beside A's 2 boxes of 12: 6 pieces typed in lower case and 1 of a unit
    // the company does not know (counted as 1)
    line("A", "P1", 6, "pcs", 60, 0, 30);
    line("A", "P1", 1, "XX", 10, 0, 5);
    tcommissionmodule &m = march();
    ASSERT_TRUE(m.calculate()) << why(m);
    // 24 + 6 + 1 = 31 pieces, worth 220 + 60 + 10 = 290, with a profit of 70 + 30 + 5 = 105. That
    // is 155 percent of 20 and 145 percent of 200, and 5 percent gives 14.5. The lower-case unit
    // must be recognised, or the 6 pieces would be lost or converted wrongly.
    EXPECT_EQ(row("P1"), "31 290 105 155 145 14.5");
    EXPECT_EQ(row("P2"), "5 100 40 100 100 0");
}

// The sum of the product targets is taken over when the period is in edit, the person's own target
// is not above 0 and the sum itself is above 0. The call returns whether it took anything.
TEST_F(Commission, APersonWithoutTargetTakesHisProductsTargetsAndTheyKeepTheirs)
{
    struct tcase {
        const char *name;
        double persontarget, p2target;
        bool editing, takes;
        double expected; // the person's target afterwards
    } const cases[] = {
        {"no target", 0, 100, true, true, 400},
        {"a negative one", -5, 100, true, true, 400},
        {"his own target", 250, 100, true, false, 250},
        {"the products' add up to nothing", 0, -300, true, false, 0},
        {"the period not edited", 0, 100, false, false, 0},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        // Child tables come before the period itself, whose keys restrict deletes.
        for (const char *t : {"salesmanrecorddetail", "salesmanrecords", "salesmancommvarrecords", "salesmancommperiod"})
            raw().exec(std::string("delete from ") + t);
        tcommissionmodule &m = march();
        const std::string p = s(m.sqlperiod->fieldByName(Q("id"))->asString());
        raw().exec("update salesmanrecords set salestarget=" + std::to_string(c.persontarget));
        // P3's row has kind 1. Its 900 must stay out of the sum, so the expected target is 300 +
        // 100 = 400 and not 1300.
        raw().exec("insert into salesmanrecorddetail (periodid,salesmanid,productid,salestargetqty,salestargetvalue,"
                   "kind) values (" + p + ",'S1','P2',5," + std::to_string(c.p2target) + ",0),(" + p +
                   ",'S1','P3',1,900,1)");
        m.showdetail();
        m.showperson();
        ASSERT_EQ(m.shownproductrows(0).size(), 2u);
        // P1's target typed, not yet stored: the rows as the grid holds them
        ASSERT_TRUE(m.sqldetail1->locate(Q("productid"), Q("P1")));
        set(m.sqldetail1, "salestargetvalue", 300);
        // The rows come from the open dataset, so the 300 counts before it is posted; the table
        // still holds 200.
        EXPECT_DOUBLE_EQ(detailfooter(m.shownproductrows(0)).targetvalue, 300 + c.p2target);
        EXPECT_DOUBLE_EQ(detailfooter(m.shownproductrows(1)).targetvalue, 900);
        m.sqldetail1->post();
        if (!c.editing)
            m.sqlperiod->cancel();
        EXPECT_EQ(m.takeproducttargets(), c.takes);
        EXPECT_DOUBLE_EQ(m.sqlrecords->fieldByName(Q("salestarget"))->asFloat(), c.expected);
        // A second call must change nothing: the target is now either above 0 or still blocked by
        // the condition that stopped the first call.
        EXPECT_FALSE(m.takeproducttargets()); // once
        // the product rows keep their own targets
        std::vector<double> targets;
        for (const tcommdetail &r : m.shownproductrows(0))
            targets.push_back(r.targetvalue);
        EXPECT_EQ(targets, (std::vector<double>{300, c.p2target}));
        if (!c.editing)
            continue;
        // stored with the calculation, beside the typed product target
        ASSERT_TRUE(m.calculate()) << why(m);
        EXPECT_EQ(value("select 0e0+salestarget from salesmanrecords"), QString::number(c.expected).toStdString());
        // Sorted by kind first, the two sales targets come before the receivable 900. The run
        // stored the typed 300 and kept the others.
        EXPECT_EQ(value("select group_concat(0e0+salestargetvalue order by kind,productid) from salesmanrecorddetail"),
                  "300," + QString::number(c.p2target).toStdString() + ",900");
    }
}

// For P4 the rules 4 and 5 both apply. Without accumulation the later result stands, 6; with it
// the results add up, 4 + 6 = 10. P1 has only rule 1 in common with S1, so its 11 is the same
// either way.
TEST_F(Commission, RuleListsAndAccumulation)
{
    line("A", "P4", 1, "PCS", 10, 0, 0);
    struct tcase {
        const char *name, *rules;
        bool accumulate;
        const char *p1, *p4;
    } const cases[] = {
        {"whole ids", "1;2;4;5", false, "11", "6"},
        {"accumulated", "1;2;4;5", true, "11", "10"},
        {"not 11;12", "11;12;4", false, "0", "4"},
        {"not x1", "x1;5", false, "0", "6"},
        {"an empty formula is no result", "1;6", false, "11", "0"},
    };
    tcommissionmodule &m = march();
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        // The list is changed in the table without reopening the module, so each calculation has
        // to read the person's rules afresh.
        raw().exec(std::string("update salesman set commisionrules='") + c.rules + "' where id='S1'");
        set(m.sqlperiod, "accumrules", c.accumulate);
        ASSERT_TRUE(m.calculate()) << why(m);
        EXPECT_EQ(value("select 0e0+round(commission,4) from salesmanrecorddetail where kind=0 and productid='P1'"),
                  c.p1);
        EXPECT_EQ(value("select 0e0+round(commission,4) from salesmanrecorddetail where kind=0 and productid='P4'"),
                  c.p4);
    }
    EXPECT_EQ(person(",commission"), "0"); // rule 6 is empty, rule 2 not listed
}

// The cases build on one another: a change made by one stays in the database for the next. B is
// due on 10 March. The payment moved to the 11th is late in the second case and is still on the
// 11th in the third, where the switch is off.
TEST_F(Commission, ReceivablePaymentsOfEarlierInvoices)
{
    tcommissionmodule &m = march();
    struct tcase {
        const char *name;
        std::function<void()> change;
        bool notlate;
        const char *receivable, *p3;
    } const cases[] = {
        {"paid on the due day", [] {}, true, "500", "1 1000"},
        {"paid the day after",
         [this] { raw().exec("update salespayments set transdate='2026-03-11 09:00:00' where kind=1"); }, true, "0",
         ""},
        {"late counts without the switch", [] {}, false, "500", "1 1000"},
        {"two payments, lines once",
         [this] {
             raw().exec("update salespayments set transdate='2026-03-10 09:00:00',debit=300 where kind=1");
             // Two payments give 300 + 200 = 500 received, but B's line must enter once. Counting
             // it per payment would show 2 pieces and 2000.
             pay("B", "2026-03-12 09:00:00", 200);
         },
         false, "500", "1 1000"},
        {"not accepted", [this] { raw().exec("update salespayments set accepted=0 where kind=1"); }, false, "0", ""},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        set(m.sqlperiod, "notlatereceivables", c.notlate);
        ASSERT_TRUE(m.calculate()) << why(m);
        EXPECT_EQ(person(",receivable"), c.receivable);
        // An empty expected text means the product row is not looked at, since nothing was
        // received for it.
        if (c.p3[0])
            EXPECT_EQ(value("select concat_ws(' ',0e0+round(salesrealqty,4),0e0+round(salesrealvalue,4)) from "
                            "salesmanrecorddetail where kind=1 and productid='P3'"),
                      c.p3);
    }
    // the line discount is left on without the switch
    raw().exec("update salespayments set accepted=1 where kind=1");
    set(m.sqlperiod, "minproductdisc", false);
    ASSERT_TRUE(m.calculate()) << why(m);
    // The value rises to the full 1100 and 8 percent of it is 88. The profit of 400 is still
    // worked out after the line discount.
    EXPECT_EQ(row("P3", 1), "1 1100 400 100 100 88");
    // the paid invoice's extra tax on its line counts in the value as well
    raw().exec("insert into salesextratax (salesid,salesidref,productid,salestax) values ('B','B','P3',50)");
    ASSERT_TRUE(m.calculate()) << why(m);
    // 1100 + 50 = 1150, of which 8 percent is 92, while the profit stays at 400. This tax row
    // names the invoice in salesidref as well, unlike the rows in the rerun test.
    EXPECT_EQ(row("P3", 1), "1 1150 400 100 100 92");
}

TEST_F(Commission, ManyPaidInvoicesAllCount)
{
    raw().exec("set foreign_key_checks=0");
    for (int i = 0; i < 120; ++i) {
        // Each id is 20 characters long, 2400 for all 120. Should the ids be joined into one text
        // of limited length, the sums below would come out too small.
        const std::string id = "INV-LONG-NUMBER-" + std::to_string(1000 + i);
        invoice(id.c_str(), "2026-02-10", 0, 0);
        line(id.c_str(), "P3", 1, "PCS", 10, 0, 4);
        pay(id.c_str(), "2026-03-15 09:00:00", 10);
    }
    raw().exec("set foreign_key_checks=1");
    tcommissionmodule &m = march();
    set(m.sqlperiod, "onlyacceptedpaid", false);
    ASSERT_TRUE(m.calculate()) << why(m);
    // 120 payments of 10 and B's 500 make 1700. The lines give 120 * 10 + 1000 = 2200 on 121
    // pieces. The new invoices are paid after their due day, which counts because late payments
    // are not excluded by default.
    EXPECT_EQ(person(",receivable"), "1700");
    EXPECT_EQ(
        value("select concat_ws(' ',0e0+round(salesrealqty,4),0e0+round(salesrealvalue,4)) from salesmanrecorddetail "
              "where kind=1 and productid='P3'"),
        "121 2200");
}

TEST_F(Commission, ServiceDoersCountTheirOwnLinesOfTheDivision)
{
    raw().exec("set foreign_key_checks=0");
    // Service doers have a rule table of their own, so id 1 is 10 percent here and not the
    // salesman's 5.
    raw().exec("insert into servicedoercommrules (id,description,category,formula) values (1,'p',0,'v.SalesReal*0.1'),"
               "(2,'t',1,'1')");
    raw().exec("insert into servicedoer (id,name,servicedoergroup,isactive,commisionrules) values "
               "('V1','Vic','GENERAL',1,'1;2')");
    // The invoice has no salesman: the person comes from the lines, and the division from the
    // department of the line.
    invoice("C", "2026-03-06", 0, 0, "");
    line("C", "P1", 1, "PCS", 100, 10, 40, "V1", "D1", "2026-03-06");
    line("C", "P3", 1, "PCS", 1000, 0, 40, "V1", "D3", "2026-03-06"); // another division
    line("C", "P2", 1, "PCS", 1000, 0, 40, "V1", "D1", "2026-03-06"); // a product without rules
    invoice("CR", "2026-03-07", 0, 0, "", 1);
    // The return is booked in D2 and the sale in D1. Both departments belong to HO, so they meet
    // in one product row.
    raw().exec("insert into salesdetail (salesid,salesidref,transdate,productid,returnqty,unit,grossamount,valuedisc,"
               "returntax,servicedoerid,departement) values ('CR','C','2026-03-07 10:00:00','P1',1,'PCS',50,5,0,"
               "'V1','D2')");
    raw().exec("set foreign_key_checks=1");
    tcommissionmodule &m = march(servicedoercommtables);
    ASSERT_TRUE(m.calculate()) << why(m);
    // 90 sold, 45 back with the discount taken off once
    EXPECT_EQ(row("P1", 0, "servicedoerrecorddetail", ""), "0 45 5 100 100 4.5");
    // Neither the line of the other division nor the product without rules leaves a row, not even
    // one of zeros.
    EXPECT_EQ(value("select count(*) from servicedoerrecorddetail"), "1");
    // 100 - 10 = 90 sold less 45 returned is 45. Rule 1 gives 4.5 on the product and rule 2 a flat
    // 1 on the transactions, 5.5 together.
    EXPECT_EQ(value("select concat_ws(' ',salesreal,productcommission,commission,totalcommission) from "
                    "servicedoerrecords"),
              "45 4.5 1 5.5");
    // the line discounts left on: 100 sold, 50 back (its 45 and the 5 off)
    set(m.sqlperiod, "minproductdisc", false);
    ASSERT_TRUE(m.calculate()) << why(m);
    EXPECT_EQ(value("select concat_ws(' ',salesreal,productcommission) from servicedoerrecords"), "50 5");
}

TEST_F(Commission, TheGroupFilterAndTheDivisionList)
{
    raw().exec("insert into salesmangroup (id,description,parent,isgroup) values ('G2','Two','',0)");
    raw().exec("insert into salesman (id,name,salesmangroup,isactive,commisionrules) values ('S3','Sue','G2',1,'2')");
    invoice("F", "2026-03-09", 0, 0, "S3");
    raw().exec("set foreign_key_checks=0");
    line("F", "P2", 1, "PCS", 50, 0, 10);
    raw().exec("set foreign_key_checks=1");
    tcommissionmodule &m = march();
    set(m.sqlperiod, "groups", Q("G2"));
    set(m.sqlperiod, "includereceivable", false);
    ASSERT_TRUE(m.calculate()) << why(m);
    // S3 sold 50 in March and rule 2 gives 1 percent of it, 0.5.
    EXPECT_EQ(person(",0e0+salesreal,0e0+commission", "S3"), "50 0.5");
    // S1 keeps his record because it carries his target, but his figures are set to 0.
    EXPECT_EQ(person(",0e0+salesreal", "S1"), "0"); // not of the group: nothing of its sales
    set(m.sqlperiod, "groups", Q("GENERAL;G2"));
    ASSERT_TRUE(m.calculate()) << why(m);
    EXPECT_EQ(person(",0e0+salesreal", "S1"), "300");

    // the list shows the user's divisions while he is bound to them
    rights[Q("003002")] = Q("BR");
    ASSERT_TRUE(m.newperiod()) << why(m);
    struct tcase {
        const char *mine;
        bool locked;
        int count;
    } const cases[] = {{"HO", true, 1}, {"BR", true, 1}, {"HO;BR", true, 2}, {"BR", false, 2}};
    for (const tcase &c : cases) {
        rights[Q("003002")] = Q(c.mine);
        rights[Q("003003")] = c.locked;
        // A new module is made for each case, so the list is opened with the rights just set.
        // Bound to BR, the user sees one period; with the binding off, he sees both although BR is
        // still his own division.
        tcommissionmodule &l = make();
        EXPECT_EQ(l.sqlperiod->recordCount(), c.count) << c.mine << " " << c.locked;
    }
}

// One person's failing formula must undo the whole run, including the results of people who could
// be calculated.
TEST_F(Commission, ABadRuleLeavesNothingOfTheRun)
{
    tcommissionmodule &m = march();
    ASSERT_TRUE(m.calculate()) << why(m);
    raw().exec("insert into salesman (id,name,salesmangroup,isactive,commisionrules) values ('S2','Sue','GENERAL',1,"
               "'9')");
    invoice("E", "2026-03-08", 0, 0, "S2");
    line("E", "P1", 1, "PCS", 10, 0, 0);
    // Without this change a rerun would write the same figures for S1 as before, and a half-stored
    // run would not show. Now S1 would rise from 300 to 320.
    raw().exec("update sales set salesvaluedisc=0 where salesid='A'");
    const std::initializer_list<const char *> tables{"salesmanrecords", "salesmanrecorddetail"};
    const std::string before = ztest::tablesnapshot(raw(), tables);
    EXPECT_FALSE(m.calculate());
    EXPECT_EQ(s(m.result().key()), "str_formula");
    // The message names the person and the rule, so the user knows which formula to correct.
    EXPECT_NE(m.result().detail.indexOf(Q("S2")), -1) << why(m);
    EXPECT_NE(m.result().detail.indexOf(Q(" 9")), -1) << why(m);
    EXPECT_EQ(ztest::tablesnapshot(raw(), tables), before);
}

TEST_F(Commission, TheHandOverToPayroll)
{
    tcommissionmodule &m = march();
    ASSERT_TRUE(m.calculate()) << why(m);
    const QString r = ref(m);
    ASSERT_TRUE(m.prepare()) << why(m);
    // The salary rows of this period as "employee:type:amount", picked by the period's reference
    // and listed in the order they were made.
    auto ledger = [&] {
        return value(
            "select group_concat(concat(employeeid,':',salaryid,':',0e0+round(debit,4)) order by transid) from "
            "salariesrecord where refid='" +
            s(r) + "'");
    };
    EXPECT_EQ(ledger(), "E1:2:58");
    set(m.sqlperiod, "formula", Q(" dsSalesmanRecords.commissionpaid*0.5 "));
    ASSERT_TRUE(m.prepare()) << why(m);
    // 58 * 0.5 = 29 takes the place of the 58. Preparing again rewrites the row of the employee
    // and does not add a second one.
    EXPECT_EQ(ledger(), "E1:2:29");
    set(m.sqlperiod, "formula", Q(" "));
    ASSERT_TRUE(m.prepare()) << why(m);
    // With a blank formula the commission to be paid is handed over as it is.
    EXPECT_DOUBLE_EQ(m.payrolltotal(), 58);
    ASSERT_TRUE(m.savetopayroll()) << why(m);
    // The debit goes to the account of the period's salary type, the credit to the salary payable
    // account. Both are the payroll total, so the entry balances.
    EXPECT_EQ(journal(r), "21.001 D0 C58, 514.001 D58 C0");
    EXPECT_TRUE(balancedentry(raw(), s(r)));
    EXPECT_EQ(value("select posted from salesmancommperiod"), "1");
    EXPECT_EQ(value("select concat(memo,'|',usercreate,'|',division) from journaltrans limit 1"),
              "str_salesmancommision: 1|tester|HO");
    ASSERT_TRUE(m.savetopayroll()) << why(m);
    // Saving a second time replaces the entry: still one debit and one credit line.
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + s(r) + "'"), "2");
    // posted: no edit, no calculation
    EXPECT_FALSE(m.beginedit());
    // Editing a posted period asks first, and the fixture's No refuses it.
    EXPECT_EQ(s(m.result().key()), "str_confirmeditcomm");
    EXPECT_FALSE(m.calculate());
    ASSERT_TRUE(m.takeback()) << why(m);
    EXPECT_EQ(value("select count(*) from journaltrans"), "0");
    EXPECT_EQ(value("select posted from salesmancommperiod"), "0");
    // Taking back removes the journal and the posted mark but leaves the salary row, so the period
    // can be saved again without a new calculation.
    EXPECT_EQ(ledger(), "E1:2:58");
    // a person now at 0 owes nothing: the row stays at 0
    raw().exec("update salesmanrecords set commissionpaid=0");
    ASSERT_TRUE(m.beginedit()) << why(m);
    ASSERT_TRUE(m.prepare()) << why(m);
    EXPECT_EQ(ledger(), "E1:2:0");
    // a total of 0 is posted without lines
    ASSERT_TRUE(m.savetopayroll()) << why(m);
    // The posted mark, not the presence of journal lines, tells whether a period has been handed
    // over.
    EXPECT_EQ(value("select count(*) from journaltrans"), "0");
    EXPECT_EQ(value("select posted from salesmancommperiod"), "1");
}

TEST_F(Commission, TheDebitIsThePeriodsOwnType)
{
    // A second type of kind 2 with another account. The debit must follow the type chosen in the
    // period and not the first commission type found.
    raw().exec("insert into salaries (id,name,account,kind) values (8,'Bonus commission','52.001',2)");
    tcommissionmodule &m = march();
    ASSERT_TRUE(m.calculate()) << why(m);
    set(m.sqlperiod, "salaryid", 8);
    ASSERT_TRUE(m.prepare()) << why(m);
    ASSERT_TRUE(m.savetopayroll()) << why(m);
    EXPECT_EQ(journal(ref(m)), "21.001 D0 C58, 52.001 D58 C0");
    EXPECT_EQ(value("select salaryid from salariesrecord"), "8");
}

TEST_F(Commission, BadInputIsRefusedAndNothingIsKept)
{
    tcommissionmodule &m = march();
    ASSERT_TRUE(m.calculate()) << why(m);
    ASSERT_TRUE(m.prepare()) << why(m);
    ASSERT_TRUE(m.savetopayroll()) << why(m);
    // Saving and taking back leaves the state the cases start from: a prepared salary row of 58,
    // no journal and an open period.
    ASSERT_TRUE(m.takeback()) << why(m);
    const std::initializer_list<const char *> tables{"salesmancommperiod", "salariesrecord", "journaltrans"};
    // the period's type is no commission type: nothing posted, nothing removed
    raw().exec("update salesmancommperiod set salaryid=1");
    const std::string typed = ztest::tablesnapshot(raw(), tables);
    // The type was changed in the table directly, so the list is reopened for the module to see
    // it.
    m.openlist();
    EXPECT_FALSE(m.savetopayroll());
    EXPECT_EQ(s(m.result().key()), "str_salarytypecreate");
    EXPECT_FALSE(m.prepare());
    EXPECT_EQ(s(m.result().key()), "str_salarytypecreate");
    EXPECT_EQ(ztest::tablesnapshot(raw(), tables), typed);
    raw().exec("update salesmancommperiod set salaryid=2");
    // no salary-payable type
    raw().exec("set foreign_key_checks=0");
    // The payable account is found through the type of kind 0. Moving that type to kind 9 hides
    // it, and moving it back restores it for the checks that follow.
    raw().exec("update salaries set kind=9 where kind=0");
    m.openlist();
    EXPECT_FALSE(m.savetopayroll());
    EXPECT_EQ(s(m.result().key()), "str_salarytypecreate");
    raw().exec("update salaries set kind=0 where kind=9");
    raw().exec("set foreign_key_checks=1");
    EXPECT_EQ(value("select count(*) from journaltrans"), "0");
    // a formula that does not parse
    ASSERT_TRUE(m.beginedit());
    set(m.sqlperiod, "formula", Q("1+*"));
    EXPECT_FALSE(m.prepare());
    EXPECT_EQ(s(m.result().key()), "str_formula");
    EXPECT_NE(m.result().detail.indexOf(Q("S1")), -1);
    // The failed preparation leaves the salary row of the earlier one as it was.
    EXPECT_EQ(value("select group_concat(0e0+round(debit,2)) from salariesrecord"), "58");
}

TEST_F(Commission, DeletingAPeriod)
{
    tcommissionmodule &m = march();
    ASSERT_TRUE(m.calculate()) << why(m);
    ASSERT_TRUE(m.prepare()) << why(m);
    ASSERT_TRUE(m.savetopayroll()) << why(m);
    // Two salary rows that do not belong to the period, one of them with an empty reference.
    // Neither may be deleted with it.
    raw().exec("insert into salariesrecord (refid,salaryid,employeeid,debit,transdate) values "
               "('',1,'E2',10,'2026-03-01'),('OTHER',1,'E2',10,'2026-03-01')");
    // posted: asked first, No keeps it
    answer = false;
    EXPECT_FALSE(m.deletedocument({}));
    // The question is asked once, and the refusal leaves the period as it was.
    EXPECT_EQ(asked, std::vector<std::string>{"str_confirmdelcomm"});
    EXPECT_EQ(value("select count(*) from salesmancommperiod"), "1");
    answer = true;
    ASSERT_TRUE(m.deletedocument({})) << why(m);
    for (const char *t :
         {"salesmancommperiod", "salesmanrecords", "salesmanrecorddetail", "salesmancommvarrecords", "journaltrans"})
        EXPECT_EQ(value(std::string("select count(*) from ") + t), "0") << t;
    // An empty reference and OTHER, joined by a comma: both unrelated rows are still there, and
    // the period's own row is gone.
    EXPECT_EQ(value("select group_concat(refid order by refid) from salariesrecord"), ",OTHER");
    // a period without reference takes no salary row or line of another with it
    ASSERT_TRUE(m.newperiod()) << why(m);
    raw().exec("update salesmancommperiod set refid=''");
    m.openlist();
    ASSERT_TRUE(m.deletedocument({})) << why(m);
    EXPECT_EQ(value("select group_concat(refid order by refid) from salariesrecord"), ",OTHER");
}

// Makes each action fail at its first write, then at its second and so on, until it gets through.
// After each failure the tables must be as they were. The actions run in this order because each
// needs the state the last one left: prepared rows to post, a posted period to take back, an open
// one to delete without a question.
TEST_F(Commission, EveryActionIsWholeOrNone)
{
    const std::initializer_list<const char *> tables{"salesmancommperiod",   "salesmanrecords",
                                                     "salesmanrecorddetail", "salesmancommvarrecords",
                                                     "salariesrecord",       "journaltrans"};
    tcommissionmodule &m = march();
    ASSERT_TRUE(m.calculate()) << why(m);
    ASSERT_TRUE(m.prepare()) << why(m);
    ztest::addfailtriggers(raw(), tables);
    struct taction {
        const char *name;
        std::function<bool()> run;
        int atleast;
    } const actions[] = {
        {"calculate", [&] { return m.calculate(); }, 6},           {"prepare", [&] { return m.prepare(); }, 1},
        {"save to payroll", [&] { return m.savetopayroll(); }, 3}, {"take back", [&] { return m.takeback(); }, 3},
        {"delete", [&] { return m.deletedocument({}); }, 6},
    };
    for (const taction &a : actions) {
        SCOPED_TRACE(a.name);
        // Moves the paid commission off its last value, so that these two actions have a real
        // difference to store and a partly stored run would show in the snapshot.
        if (std::string(a.name) == "calculate" || std::string(a.name) == "prepare")
            raw().exec("update salesmanrecords set commissionpaid=1");
        const std::string before = ztest::tablesnapshot(raw(), tables);
        int failat = 1;
        for (;; ++failat) {
            SCOPED_TRACE(failat);
            // Ends the loop should the action never succeed.
            ASSERT_LT(failat, 200);
            // Set through conn because user variables belong to one session: the module's writes
            // must see them, and the raw statements of the test run in another session.
            conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
            m.openlist();
            // Reopening the list dropped the edit, and these two actions work on a period being
            // edited.
            if (std::string(a.name) == "calculate" || std::string(a.name) == "prepare")
                m.sqlperiod->edit();
            if (a.run())
                break;
            // A failed write must be reported as rolled back, not as a wrong formula or a missing
            // period.
            EXPECT_EQ(s(m.result().key()), "str_rollbackmsg") << why(m);
            EXPECT_EQ(ztest::tablesnapshot(raw(), tables), before);
        }
        // The loop ends at the first number the action gets past. More than atleast means that at
        // least so many writes were really made to fail, so an action that stops failing early
        // does not pass unnoticed.
        EXPECT_GT(failat, a.atleast);
        // Turns the failing off between actions; the triggers themselves stay on the tables.
        conn.executeDirect(QStringLiteral("set @zfailat=0"));
    }
    for (const char *t : {"salesmancommperiod", "salesmanrecords", "salariesrecord", "journaltrans"})
        EXPECT_EQ(value(std::string("select count(*) from ") + t), "0") << t;
}

// Both stations take ids and reference numbers from the same tables at the same time. A number
// read by one and used by both would show up as a failed call or a duplicate.
TEST_F(Commission, TwoStationsAddingPeriods)
{
    kit::tmysqlconnection other;
    ztest::opencompany(other, dbname());
    kit::SqlTransaction othertrans(&other);
    tcommissionmodule &a = make();
    // The second module has its own connection and transaction, because a connection cannot be
    // shared between threads at work. The thread touches b alone and the main thread a alone until
    // the join.
    tcommissionmodule &b = make(salesmancommtables, &other, &othertrans);
    // Failures are counted in an atomic, since both threads add to it, and are checked after the
    // join on the main thread.
    std::atomic<int> failed{0};
    std::thread t([&] {
        for (int i = 0; i < 100; ++i)
            if (!b.newperiod())
                ++failed;
    });
    for (int i = 0; i < 100; ++i)
        if (!a.newperiod())
            ++failed;
    t.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(value("select count(distinct id) from salesmancommperiod"), "200");
    EXPECT_EQ(value("select count(distinct refid) from salesmancommperiod"), "200");
    // 200 distinct ids with a highest of 200 leave no gap: each of the 200 calls took the next
    // number.
    EXPECT_EQ(value("select max(id) from salesmancommperiod"), "200");
}

} // namespace
