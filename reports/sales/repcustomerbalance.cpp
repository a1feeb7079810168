// The customer balance, the bill-to summary and the supplier balance: the
// documents open on a day with what is left of each.
#include "reports/sales/summaryrows.h"

#include "reports/engine/openbalance.h"

#include "kit/db/dataset.h"
#include "kit/db/field.h"

#include <QDateTime>

namespace {

using F = treportfilter;

// Reads the rows of one balance kind, works out what is left of each and appends those that pass
// the balance condition. The values used for filtering are then added to the run's variables.
void fillbalance(reports::tbalancekind kind, treportrun &run, kit::DataSet &ds)
{
    const QStringList names = reports::openbalancecolumns(kind);
    // The four amounts must stand side by side in the column list, starting at sumsold: sold,
    // returned, others, paid. They are read by offset, so reordering those columns would swap
    // amounts without any error.
    const int sold = names.indexOf(QStringLiteral("sumsold"));
    std::vector<std::pair<const char *, kit::FieldType>> fields;
    for (const reports::tbalancefield &f : reports::openbalancefields(kind))
        fields.emplace_back(f.name, f.type);
    const bool supplier = kind == reports::tbalancekind::supplier;
    for (const QStringList &row : run.read(reports::openbalancesql(kind, run.request))) {
        const double in = row.value(sold).toDouble(), back = row.value(sold + 1).toDouble();
        const double others = row.value(sold + 2).toDouble(), paid = row.value(sold + 3).toDouble();
        // An amount of 1000 with 100 returned, 50 in others and 400 paid leaves 1000 - 100 + 50 -
        // 400 = 550. Empty text converts to 0.
        const double balance = in - back + others - paid;
        // The balance exists only after this sum, so the condition is tested here, before
        // append(), and a rejected row leaves no record behind.
        if (!reports::balancekeeps(run.request, balance))
            continue;
        ds.append();
        copyrowfields(ds, fields, names, row);
        ds.fieldByName(supplier ? QStringLiteral("purchase") : QStringLiteral("sales"))->setValue(in);
        ds.fieldByName(supplier ? QStringLiteral("purchasereturn") : QStringLiteral("salesreturn"))->setValue(back);
        ds.fieldByName(QStringLiteral("others"))->setValue(others);
        ds.fieldByName(QStringLiteral("payment"))->setValue(paid);
        ds.fieldByName(QStringLiteral("balance"))->setValue(balance);
        ds.post();
    }
    const reports::tcondition &c = run.request.conditions[reports::ck_total];
    run.variables.emplace_back(QStringLiteral("Balance"), c.op);
    run.variables.emplace_back(QStringLiteral("BalanceValue"), c.value);
    // Only the supplier balance passes on its due date condition; the date is turned into a date
    // and time at midnight.
    if (supplier) {
        run.variables.emplace_back(QStringLiteral("DueDate"), run.request.dateop);
        run.variables.emplace_back(QStringLiteral("DueDateValue"), QDateTime(run.request.datevalue, QTime(0, 0)));
    }
}

// Builds the definition of all three reports. The kind picks the filters, and its integer value
// indexes the name tables, so customer, billto and supplier must keep the values 0, 1 and 2.
treportdef balancedef(reports::tbalancekind kind)
{
    const bool supplier = kind == reports::tbalancekind::supplier;
    // The braces set every entry to null, so only the total gets a condition label.
    std::array<const char *, reports::ck_count> conditions{};
    conditions[reports::ck_total] = supplier ? "lbl_payable" : "lbl_receivable";
    std::vector<treportfilter> filters{F::asof, F::division};
    if (supplier)
        filters.insert(filters.end(), {F::supplier, F::purchaser});
    else
        filters.insert(filters.end(), {F::customer, F::salesman, F::billto});
    filters.push_back(F::datecondition);
    if (kind == reports::tbalancekind::customer)
        filters.push_back(F::groupby);
    static const char *const classes[] = {"trepcustomerbalancefo", "trepcustomerbalancefo", "trepsupplierbalancefo"};
    static const char *const units[] = {"repcustomerbalance", "repbilltosummary", "repsupplierbalance"};
    static const char *const captions[] = {"cap_repcustomerbalance", "cap_repbilltosummary", "cap_repsupplierbalance"};
    static const char *const templates[] = {"report/CustomerBalance", "report/BillToSummary", "report/SupplierBalance"};
    const int k = int(kind);
    // The statement slot is null because the rows come from the local dataset that fillbalance()
    // fills.
    treportdef d{classes[k], units[k], captions[k], templates[k], filters, conditions, nullptr, {}};
    std::vector<std::pair<const char *, kit::FieldType>> fields;
    for (const reports::tbalancefield &f : reports::openbalancefields(kind))
        fields.emplace_back(f.name, f.type);
    // The table holds plain function pointers, to which only lambdas without captures convert.
    // Each entry therefore names its kind instead of capturing it, in the same order as the name
    // tables.
    void (*fills[])(treportrun &, kit::DataSet &) = {
        [](treportrun &run, kit::DataSet &ds) { fillbalance(reports::tbalancekind::customer, run, ds); },
        [](treportrun &run, kit::DataSet &ds) { fillbalance(reports::tbalancekind::billto, run, ds); },
        [](treportrun &run, kit::DataSet &ds) { fillbalance(reports::tbalancekind::supplier, run, ds); },
    };
    static const char *const sets[] = {"sqlcustomerBalance", "sqlcustomerBalance", "sqlSupplierBalance"};
    static const char *const sources[] = {"dscustomerBalance", "dscustomerBalance", "dsSupplierBalance"};
    // The field list comes from openbalancefields(), as in fillbalance(), so the dataset and the
    // copied fields agree.
    d.locals = {{sets[k], sources[k], fields, fills[k]}};
    d.localmain = true;
    d.mainquery = "sqlpayable";
    // Only the customer balance can be grouped, and its grouping key also selects the template:
    // str_customer leads to report/CustomerBalance2.
    if (kind == reports::tbalancekind::customer) {
        d.groupbykeys = {"str_salesman", "str_customer"};
        d.templatechoices = {{"str_salesman", "report/CustomerBalance"}, {"str_customer", "report/CustomerBalance2"}};
        d.groupbytemplates = true;
    }
    d.lockedparties = supplier ? std::vector<treportfilter>{F::supplier, F::purchaser}
                               : std::vector<treportfilter>{F::customer, F::salesman};
    d.datewidget = "wduedate";
    d.datelabel = "lbl_duedate";
    d.askonclose = true;
    return d;
}

} // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const treportdef &repcustomerbalancedef()
{
    static const treportdef def = balancedef(reports::tbalancekind::customer);
    return def;
}

const treportdef &repbilltosummarydef()
{
    static const treportdef def = balancedef(reports::tbalancekind::billto);
    return def;
}

const treportdef &repsupplierbalancedef()
{
    static const treportdef def = balancedef(reports::tbalancekind::supplier);
    return def;
}
