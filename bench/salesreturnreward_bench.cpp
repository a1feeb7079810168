// The reward recalculation of a sales return. Needs the test server: run
// through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/salesreturnreward_bench
// A 200-line return whose every product and customer name 10 product reward
// rules: the module's recalculation (the lines' products and places read,
// the rules worked out over the returned quantities, the reward lines
// replaced at cost and held to what the invoice gave) beside the same
// formulas evaluated bare over the same variables; the last line prints
// the ratio (aim: below 3).
#include "app/companyconnection.h"
#include "app/rulevariables.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "reporting/rules/kelvoevaluator.h"
#include "sales/engine/salesdocmodule.h"
#include "sales/engine/salesruletools.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kLines = 200;
constexpr int kRules = 10;

// The same texts go into the rule table for the module and through evaluateformula() in bare(), so
// a change here alters both sides alike. env() puts each text between single quotes in its insert,
// so a formula must hold no apostrophe. With the values of bare() the third one gives 10000 /
// 100000 = 0.1.
const char *const kFormulas[kRules] = {
    "v.ProductQuantity / 5",
    "iif(v.ProductQuantity > 3, 1, 0)",
    "v.ProductBrutto / 100000",
    "iif(v.ProductNetto > 5000, v.ProductQuantity / 10, 0)",
    "v.ProductQuantity * v.ProductCostPrice / 100000",
    "iif(v.ProductSalesPrice >= 1000, 1, 0)",
    "v.ProductQuantity / 20",
    "iif(v.ProductDiscount > 0, 1, 0)",
    "v.ProductBrutto / 50000",
    "v.ProductQuantity / 8",
};

// The modules are given plain pointers to the connection and the transaction. These members stand
// in the order they are built, so reverse destruction takes the modules down first.
struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    // Indexed by the numeric value of truleset, so the order of the names in env() must follow
    // that enum.
    std::array<std::unique_ptr<rules::tkelvoevaluator>, 4> evaluators;
    std::unique_ptr<tsalesdocmodule> sale, back;
};

Env &env();

// Callbacks come here while env() is still building the documents. That works because env() fills
// the evaluators first and sets db before it creates a module: the inner env() call sees db and
// returns at once instead of starting the setup again.
rules::tkelvoevaluator &evaluator(truleset set) { return *env().evaluators[static_cast<size_t>(set)]; }

tsalescontext context()
{
    tsalescontext c;
    c.userid = QStringLiteral("bench");
    // Three rights are granted; for other ids the answer is an empty QVariant, not false.
    c.right = [](const QString &id) {
        return id == QStringLiteral("053018") || id == QStringLiteral("054013") || id == QStringLiteral("053022")
                   ? QVariant(true)
                   : QVariant();
    };
    c.ask = [](const QString &) { return true; };
    c.defcurrency = QStringLiteral("IDR");
    c.units = {{QStringLiteral("PCS"), 1, {}, {}}};
    // A variable set without naming a rule set is written to three evaluators. setrulevariable
    // below writes to the named one alone, which is how the fourth evaluator can get values.
    c.setvariable = [](const QString &name, const QVariant &v) {
        for (truleset set : {truleset::salesdisc, truleset::productreward, truleset::pointreward})
            setformulavariable(evaluator(set), name, v);
    };
    c.setrulevariable = [](truleset set, const QString &name, const QVariant &v) {
        setformulavariable(evaluator(set), name, v);
    };
    c.evaluate = [](truleset set, const QString &formula) { return evaluateformula(evaluator(set), formula); };
    return c;
}

Env &env()
{
    static Env e;
    if (e.db)
        return e;
    const char *names[] = {"wsalesdiscrules", "wpaymentdiscrules", "wsalesproductrewardrules",
                           "wsalespointrewardrules"};
    for (size_t i = 0; i < e.evaluators.size(); ++i) {
        e.evaluators[i] = std::make_unique<rules::tkelvoevaluator>();
        declarerulevariables(*e.evaluators[i], QString::fromLatin1(names[i]));
    }
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    std::string list;
    for (int k = 1; k <= kRules; ++k)
        list += (k > 1 ? ";" : "") + std::to_string(k);
    // With the checks off the rows go in without their referenced rows being looked up. The
    // setting belongs to this connection, and turning it on again does not recheck rows already
    // stored.
    e.raw->exec("set foreign_key_checks=0");
    e.raw->exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,pricelevel,receivableacc,"
                "salesdiscacc,rewardacc,salesproductrewardrules) values ('C1','Toko Maju',1,0,0,1,1,'12.001',"
                "'41.004','52.001','" + list + "')");
    // the sold goods, each naming the ten rules, and five reward goods
    e.raw->exec("insert into product (id,name,defunit,isactive,category,salesprice1,netpurchase,costprice,taxtype,"
                "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,salesreturnacc,salesproductrewardrules) select "
                "concat('P',seq),concat('Product ',seq),'PCS',1,0,1000,600,600,1,'13.001','51.001','41.001',"
                "'41.003','21.002','41.006','" + list + "' from seq_0_to_" + std::to_string(kLines - 1));
    e.raw->exec("insert into product (id,name,defunit,isactive,category,salesprice1,netpurchase,costprice,taxtype,"
                "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,salesreturnacc) select concat('R',seq),"
                "concat('Reward ',seq),'PCS',1,0,100,40,40,0,'13.001','51.001','41.001','41.003','21.002','41.006' "
                "from seq_0_to_4");
    e.raw->exec("insert into inventory (transid,transdate,division,departement,productid,invin,invvalue,reference,"
                "datereference,transtype) select 'OPEN','2026-01-01','HO','WH',id,100000,costprice,'OPEN',"
                "'2026010100000000',99 from product where id like 'P%' or id like 'R%'");
    // k % 5 spreads ten rules over five goods: rules 1 and 6 give R1, rules 5 and 10 give R0.
    // recalc() relies on this when it expects five reward lines.
    for (int k = 1; k <= kRules; ++k)
        e.raw->exec("insert into salesproductrewardrules (id,description,category,formula,productid,unit,departement) "
                    "values (" + std::to_string(k) + ",'rule',0,'" + kFormulas[k - 1] + "','R" +
                    std::to_string(k % 5) + "','PCS','WH')");
    e.raw->exec("set foreign_key_checks=1");
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    // the invoice: 200 lines of 10 pieces with the reward goods its rules give
    e.sale = std::make_unique<tsalesdocmodule>(*salestransmode(1), e.conn.get(), e.trans.get(), context());
    e.sale->openlists();
    e.sale->openlist();
    tsalesdocmodule &d = *e.sale;
    d.newdocument();
    d.choosedivision(QStringLiteral("HO"));
    d.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C1"));
    d.entercustomer();
    for (int i = 0; i < kLines; ++i) {
        d.newline();
        QString code = QStringLiteral("P%1").arg(i);
        d.checkproduct(code);
        d.enterproduct(code);
        d.enterqty(10, true);
        if (!d.postline())
            throw std::runtime_error("line refused");
    }
    // Must come before save(): the return is held to the rewards the invoice gave, so they have to
    // be part of the saved document.
    d.calcreward();
    if (!d.save())
        throw std::runtime_error("the invoice was not saved: " + d.error().toStdString());
    // the return, taking the invoice over
    e.back = std::make_unique<tsalesdocmodule>(salesreturnmode(), e.conn.get(), e.trans.get(), context());
    e.back->openlists();
    // limit 0 keeps the columns of the header query but returns no rows, so stored documents are
    // not loaded when the list opens.
    e.back->sqlsales->setSql(e.back->sqlsales->sql() + QStringLiteral(" limit 0"));
    e.back->openlist();
    tsalesdocmodule &r = *e.back;
    r.newdocument();
    r.choosedivision(QStringLiteral("HO"));
    // The invoice number has to be in salesidref before takeoverinvoice(), which is given no
    // number itself.
    r.sqlsales->fieldByName(QStringLiteral("salesidref"))->setAsString(d.sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    // Stops the run unless all 200 lines and at least one reward line came over; a shorter return
    // would make the recalculation look faster than it is.
    if (r.takeoverinvoice(true) != tentry::ok || r.sqlsalesdetail->recordCount() != kLines ||
        r.sqlRewardDetail->recordCount() == 0)
        throw std::runtime_error("the invoice was not taken over: " + r.message().toStdString());
    return e;
}

void recalc()
{
    // The return is not saved and its lines stay as taken over, so each call repeats the same work
    // on the same document.
    env().back->calcreward();
    if (env().back->sqlRewardDetail->recordCount() != 5)
        throw std::runtime_error("the rules gave other reward lines");
}

// The same formulas over the same lines' variables on the evaluator alone.
double bare()
{
    // The module's product reward formulas run on this evaluator too, so both sides use the same
    // engine. The variables are written again for each line, so values left by recalc() do not
    // count.
    rules::tkelvoevaluator &e = evaluator(truleset::productreward);
    double total = 0;
    for (int i = 0; i < kLines; ++i) {
        const double q = 10;
        setformulavariable(e, QStringLiteral("ProductQuantity"), q);
        setformulavariable(e, QStringLiteral("ProductPercentDiscount"), 0.0);
        setformulavariable(e, QStringLiteral("ProductCostPrice"), 600.0);
        setformulavariable(e, QStringLiteral("ProductPurchaseDisc"), 0.0);
        setformulavariable(e, QStringLiteral("ProductPurchaseTax"), 0.0);
        setformulavariable(e, QStringLiteral("ProductPurchaseNet"), 600.0);
        setformulavariable(e, QStringLiteral("ProductSalesPrice"), 1000.0);
        setformulavariable(e, QStringLiteral("ProductDiscount"), 0.0);
        setformulavariable(e, QStringLiteral("ProductGroup"), QString());
        setformulavariable(e, QStringLiteral("ProductSupplier"), QString());
        setformulavariable(e, QStringLiteral("ProductFactory"), QString());
        setformulavariable(e, QStringLiteral("ProductAuthor"), QString());
        // 10 pieces at 1000 make 10000 here and 11000 in the next line, which puts the fourth
        // formula on its first branch: 11000 > 5000 gives 10 / 10 = 1.
        setformulavariable(e, QStringLiteral("ProductBrutto"), q * 1000);
        setformulavariable(e, QStringLiteral("ProductNetto"), q * 1100);
        // 200 lines with ten formulas each make 2000 evaluations a call. Adding up the results
        // gives the benchmark a value to hold on to.
        for (const char *f : kFormulas)
            total += evaluateformula(e, QString::fromLatin1(f)).toDouble();
    }
    return total;
}

void BM_CalcReward200Lines(benchmark::State &state)
{
    env();
    for (auto _ : state)
        recalc();
}
BENCHMARK(BM_CalcReward200Lines)->Unit(benchmark::kMillisecond);

void BM_BareFormulas200Lines(benchmark::State &state)
{
    env();
    for (auto _ : state)
        benchmark::DoNotOptimize(bare());
}
BENCHMARK(BM_BareFormulas200Lines)->Unit(benchmark::kMillisecond);

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Without this call the first timed round would carry the whole setup.
    env();
    // the two sides alternately, so a busy machine weighs on both alike
    const int rounds = 20;
    double module = 0, formulas = 0;
    for (int k = 0; k < rounds; ++k)
        for (int side = 0; side < 2; ++side) {
            // Swaps the order by round: in round 0 side 0 is the recalculation, in round 1 side 0
            // is the bare run. Each round times both once.
            const bool calc = (side == 0) == (k % 2 == 0);
            const double t0 = wallNow();
            calc ? recalc() : (void)bare();
            (calc ? module : formulas) += wallNow() - t0;
        }
    std::printf("%d lines x %d rules: recalculation %.2f ms, bare formulas %.2f ms; ratio %.2f (aim below 3)%s\n",
                kLines, kRules, module / rounds * 1e3, formulas / rounds * 1e3, module / formulas,
                module / formulas < 3 ? "" : "  OVER THE AIM");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The fixture is static and would outlive app, which ends with main, so it is taken down here
    // by hand: the modules first, then the transaction and connection they use, the database last.
    env().back.reset();
    env().sale.reset();
    env().trans.reset();
    env().conn.reset();
    env().raw.reset();
    env().db.reset();
    return 0;
}
