// The assembly documents of a range with their component lines; the
// disassembly twin is the same window over its own tables.
#include "reports/purchaseinventory/stockreportframe.h"
#include "reports/purchaseinventory/stockrows.h"
#include "reports/productanalysis/analysisrows.h"

#include "dataentry/frmselectmaster.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "reporting/engine/kelvoreport.h"

#include <QLineEdit>

namespace {

// Reads a field of the current row as text. A null or closed dataset, one without rows, or one
// lacking the field gives an empty string, so callers need no tests of their own.
QString currenttext(kit::DataSet *d, const char *field)
{
    if (!d || !d->active() || d->isEmpty())
        return {};
    kit::Field *f = d->findField(QString::fromLatin1(field));
    return f ? f->asString() : QString();
}

// A lookup re-opened only for a new key.
void follow(kit::SqlQuery *q, const QString &key)
{
    // A lookup without a statement is left alone. Headers with divisions A, A, B open the division
    // lookup twice, not three times; a closed lookup is opened even when its key is unchanged.
    if (q->sql().isEmpty() || (q->active() && q->paramValue(QStringLiteral("pid")).toString() == key))
        return;
    q->close();
    q->setParam(QStringLiteral("pid"), key);
    q->open();
}

} // namespace

// wproduct2 has to exist before readownstate(), which sets its caption and restores its kept text.
// The three lookups have to be assigned before the scroll handler can run, because follow() uses
// them without a null test.
trepproductassemblyfo::trepproductassemblyfo(const treportdef &def, bool disassembly, QWidget *parent)
    : tstockreportfo(def, parent), disassembly_(disassembly)
{
    // The header's product stands before the lines' product.
    int row = 4;
    wproduct2 = addlist("wproduct2", disassembly ? "str_productdisassembled" : "str_productassembled",
                        [](QLineEdit *e) {
                            QString text = e->text();
                            // The selection works on a copy, so leaving it without a choice keeps
                            // the field as it was.
                            if (selectmaster(tselectkind::product)->selectids(text))
                                e->setText(text);
                        },
                        true, row);
    readownstate();
    kit::SqlQuery *main = mainquery();
    // The lookups share the main query's connection and transaction and belong to the window. They
    // get their statement here but stay closed until a header row supplies the key.
    auto make = [this, main](const char *name, const char *source, const QString &sql) {
        auto *q = new kit::SqlQuery(QString::fromLatin1(name), main->connection(), main->transaction(), this);
        q->setSql(sql);
        adddatasource(QString::fromLatin1(source), q);
        return q;
    };
    sqldivision = make("sqldivision", "dsDivision", analysisrows::divisionsql());
    sqlDepartement = make("sqlDepartement", "dsDepartement", analysisrows::departementsql());
    sqlProduct = make("sqlProduct", "dsProduct", reportproductsql());
    // The lookups follow the document being printed.
    masterquery()->AfterScroll = [this](kit::DataSet &d) {
        follow(sqldivision, currenttext(&d, "division"));
        follow(sqlDepartement, currenttext(&d, "departement"));
        follow(sqlProduct, currenttext(&d, "productid"));
    };
}

// The header documents are opened first, since both the lookups and the component lines take their
// keys from the current header row. With run false the data and variables are prepared but the
// report is not executed.
void trepproductassemblyfo::btnprocess_onexecute(bool run)
{
    const reports::tstockrequest r = stockrequest();
    kit::SqlQuery *header = masterquery();
    openstatement(header, reports::assemblyheadersql(r, disassembly_));
    header->first();
    // Called directly so that the lookups stand on the first document whether or not first() has
    // run the handler; a second call costs little, as follow() skips a key already open.
    if (header->AfterScroll)
        header->AfterScroll(*header);
    // The lines of the first document; the template binds each in turn.
    openstatement(mainquery(), reports::assemblylinesql(r, disassembly_), false);
    // The statement was set without opening because pid is still unbound there. With no header
    // rows pid becomes an empty string.
    mainquery()->setParam(QStringLiteral("pid"), currenttext(header, "id"));
    mainquery()->open();
    // The header's quantity, counted in its unit, through the chain of the
    // assembled product's default unit.
    kit::SqlQuery *product = sqlProduct;
    // The function reads both queries when it is called, not now, so it gives the figures of the
    // header row current at that moment: base unit, counted unit, quantity.
    unitvariables([header, product]() -> std::tuple<QString, QString, double> {
        if (!header->active() || header->isEmpty())
            return {};
        return {currenttext(product, "defunit"), currenttext(header, "unit"),
                header->fieldByName(QStringLiteral("qty"))->asFloat()};
    });
    // The variables come from the same request as the statements, so the filters shown match the
    // rows read.
    setvar(QStringLiteral("FromDate"), r.base.date1);
    setvar(QStringLiteral("ToDate"), r.base.date2);
    setvar(QStringLiteral("Division"), r.base.division);
    setvar(QStringLiteral("Departement"), r.base.departement);
    setvar(QStringLiteral("UserCreate"), r.base.usercreate);
    setvar(QStringLiteral("UserEdit"), r.base.useredit);
    if (run)
        TKelvo1->executereport(true);
}

// Has external linkage because repproductdisassemble.cpp declares it again and calls it with true;
// a change of the signature must be made there too.
treportdef assemblyrow(bool disassembly)
{
    using F = treportfilter;
    treportdef d{disassembly ? "trepproductdisassemblefo" : "trepproductassemblefo",
                 disassembly ? "repproductdisassemble" : "repproductassemble",
                 disassembly ? "cap_productdisassemble" : "cap_productassemble",
                 disassembly ? "report/ProductDisassemble" : "report/ProductAssemble",
                 {F::date1, F::date2, F::division, F::departement, F::product, F::usercreate, F::useredit},
                 {},
                 nullptr,
                 {}};
    d.masterquery = disassembly ? "sqlproductdisassemble" : "sqlproductassemble";
    d.masterdatasource = disassembly ? "dsproductdisassemble" : "dsProductAssemble";
    d.mainquery = "sqlProductDetail";
    d.maindatasource = "dsProductDetail";
    d.closepreviews = true;
    // The plus turns each lambda into a plain function pointer; without it the two branches would
    // have unrelated closure types and the conditional would not compile.
    d.create = disassembly
                   ? +[](const treportdef &row) -> treportframefo * { return new trepproductassemblyfo(row, true); }
                   : +[](const treportdef &row) -> treportframefo * { return new trepproductassemblyfo(row, false); };
    return d;
}

const treportdef &repproductassembledef()
{
    static const treportdef def = assemblyrow(false);
    return def;
}
