// The sales summary and the sales return summary: one row per document of
// the range with its amounts.
#include "reports/sales/summaryrows.h"

#include "kit/db/dataset.h"
#include "kit/db/field.h"

#include <QDate>
#include <QTime>

// Fills a local data set with summary rows and builds the window definitions around it. summarydef
// stores the fill function for its document kind in the definition; that function calls
// fillsummary, which reads text rows, drops those summarykeeps rejects and appends the rest.
// copyrowfields turns the text of one row into typed fields, matching by column name, and runs
// between append and post. The amounts are written after it, so they win over the copied text.
void copyrowfields(kit::DataSet &ds, const std::vector<std::pair<const char *, kit::FieldType>> &fields,
                   const QStringList &names, const QStringList &row)
{
    for (const auto &[fieldname, type] : fields) {
        const QString name = QString::fromLatin1(fieldname);
        const int i = names.indexOf(name);
        // A column not in the result and an empty text, which is also what value() returns for a
        // row that is too short, both leave the field as append made it.
        if (i < 0 || row.value(i).isEmpty())
            continue;
        const QString text = row.value(i);
        kit::Field *field = ds.fieldByName(name);
        switch (type) {
        case kit::FieldType::Date:
            // Cutting to ten characters lets a date with a time parse too: 2024-03-05 14:20:00
            // becomes 2024-03-05.
            field->setAsDate(QDate::fromString(text.left(10), Qt::ISODate));
            break;
        case kit::FieldType::DateTime:
            // The pattern has to match in full; a T between date and time, or fractional seconds,
            // gives an invalid value.
            field->setAsDateTime(QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            break;
        case kit::FieldType::Time:
            field->setValue(QTime::fromString(text, QStringLiteral("HH:mm:ss")));
            break;
        case kit::FieldType::Boolean:
            field->setAsBoolean(text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
            break;
        case kit::FieldType::Integer:
            // toInt returns 0 for text that is not a whole number, such as 12.5, or that does not
            // fit.
            field->setValue(text.toInt());
            break;
        case kit::FieldType::Float:
            field->setValue(text.toDouble());
            break;
        default:
            field->setAsString(text);
        }
    }
}

void fillsummary(reports::tsummarykind kind, treportrun &run, kit::DataSet &ds)
{
    const QStringList names = reports::docsummarycolumns(kind);
    // The seven amounts are read by offset from sumgross, so docsummarycolumns must keep them
    // adjacent in this order: with sumgross at 10, expenses are at 13 and rewardtax at 16.
    const int gross = names.indexOf(QStringLiteral("sumgross"));
    for (const QStringList &row : run.read(reports::docsummarysql(kind, run.request))) {
        reports::tsummaryamounts a;
        a.gross = row.value(gross).toDouble();
        a.discount = row.value(gross + 1).toDouble();
        a.tax = row.value(gross + 2).toDouble();
        a.expenses = row.value(gross + 3).toDouble();
        a.reward = row.value(gross + 4).toDouble();
        a.payment = row.value(gross + 5).toDouble();
        a.rewardtax = row.value(gross + 6).toDouble();
        // Testing before append means a rejected row leaves no half-made record. No column is read
        // into a.net, so the value written below is whatever a holds after this call.
        if (!reports::summarykeeps(run.request, a))
            continue;
        ds.append();
        std::vector<std::pair<const char *, kit::FieldType>> fields;
        for (const reports::tsummaryfield &f : reports::summaryfields(kind))
            fields.emplace_back(f.name, f.type);
        copyrowfields(ds, fields, names, row);
        ds.fieldByName(QStringLiteral("gross"))->setValue(a.gross);
        ds.fieldByName(QStringLiteral("discount"))->setValue(a.discount);
        ds.fieldByName(QStringLiteral("tax"))->setValue(a.tax);
        ds.fieldByName(QStringLiteral("reward"))->setValue(a.reward);
        ds.fieldByName(QStringLiteral("rewardtax"))->setValue(a.rewardtax);
        ds.fieldByName(QStringLiteral("expenses"))->setValue(a.expenses);
        ds.fieldByName(QStringLiteral("payment"))->setValue(a.payment);
        ds.fieldByName(QStringLiteral("net"))->setValue(a.net);
        ds.post();
    }
}

treportdef summarydef(reports::tsummarykind kind, const char *classname, const char *unit, const char *caption,
                      const char *reporttemplate, const char *localset, const char *datasource)
{
    using F = treportfilter;
    const reports::tsummaryside &side = reports::summaryside(kind);
    // Filters are listed in the order they are pushed. Sales gives twelve, from date1 and time1 to
    // useredit and sort; a sales return gives ten, without termofpayment and sort.
    std::vector<treportfilter> filters{F::date1};
    if (!side.purchase)
        filters.push_back(F::time1);
    filters.push_back(F::date2);
    if (!side.purchase)
        filters.push_back(F::time2);
    filters.insert(filters.end(), {F::division, F::currency});
    if (side.purchase)
        filters.push_back(F::supplier);
    else
        filters.insert(filters.end(), {F::customer, F::salesman});
    if (side.purchase)
        filters.push_back(F::purchaser);
    if (!side.returns)
        filters.push_back(F::termofpayment);
    filters.insert(filters.end(), {F::usercreate, F::useredit});
    if (!side.returns)
        filters.push_back(F::sort);
    std::array<const char *, reports::ck_count> conditions{};
    conditions[reports::ck_gross] = "lbl_gross";
    conditions[reports::ck_disc] = "lbl_discount";
    conditions[reports::ck_tax] = "lbl_tax";
    conditions[reports::ck_reward] = "lbl_reward";
    conditions[reports::ck_rewardtax] = "lbl_rewardtax";
    conditions[reports::ck_expenses] = "lbl_expenses";
    conditions[reports::ck_payment] = "lbl_payment";
    conditions[reports::ck_net] = "lbl_net";
    // No main query function is given; the rows come from the local set below.
    treportdef d{classname, unit, caption, reporttemplate, filters, conditions, nullptr, {}};
    std::vector<std::pair<const char *, kit::FieldType>> fields;
    for (const reports::tsummaryfield &f : reports::summaryfields(kind))
        fields.emplace_back(f.name, f.type);
    // A lambda that captured kind would not convert to a plain function pointer, so each kind has
    // its own. The array is indexed by int(kind), so its order must follow the values of
    // tsummarykind.
    void (*fills[])(treportrun &, kit::DataSet &) = {
        [](treportrun &run, kit::DataSet &ds) { fillsummary(reports::tsummarykind::sales, run, ds); },
        [](treportrun &run, kit::DataSet &ds) { fillsummary(reports::tsummarykind::salesreturn, run, ds); },
        [](treportrun &run, kit::DataSet &ds) { fillsummary(reports::tsummarykind::purchase, run, ds); },
        [](treportrun &run, kit::DataSet &ds) { fillsummary(reports::tsummarykind::purchasereturn, run, ds); },
    };
    d.locals = {{localset, datasource, fields, fills[int(kind)]}};
    d.localmain = true;
    d.mainquery = "sqlpayable";
    d.conditionorder = reports::summaryvariableorder();
    d.askonclose = true;
    if (side.purchase)
        d.sortlabel = "lbl_sortbysupplier";
    return d;
}

const treportdef &repsalessummarydef()
{
    static const treportdef def = summarydef(reports::tsummarykind::sales, "trepsalessummaryfo", "repsalessummary",
                                             "cap_salessummary", "report/SalesSummary", "sqlsales", "dssales");
    return def;
}

const treportdef &repsalesreturnsummarydef()
{
    static const treportdef def =
        summarydef(reports::tsummarykind::salesreturn, "trepsalesreturnsummaryfo", "repsalesreturnsummary",
                   "cap_salesreturnsummary", "report/SalesReturnSummary", "sqlSalesReturn", "dsSalesReturn");
    return def;
}
