// The sales window's line grid: its columns and the cell rules, each of
// which hands the entered value to the document module's line rule; the
// module sets the cells that follow (price, gross, discount, tax, net).
#include "sales/frmsalestrans.h"

#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QHeaderView>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

struct tlinecolumn {
    const char *field;
    kit::GridColumnKind kind;
    bool hidden;   // hidden until the user shows it
    bool readonly; // filled by the rules only
};

const tlinecolumn linecolumns[] = {
    {"departement", kit::GridColumnKind::Lookup, true, false},
    {"productid", kit::GridColumnKind::Button, false, false},
    {"productname", kit::GridColumnKind::Text, false, true},
    {"snproduct", kit::GridColumnKind::Text, true, false},
    {"expireddate", kit::GridColumnKind::Date, true, true},
    {"salesqty", kit::GridColumnKind::Real, false, false},
    {"unit", kit::GridColumnKind::Lookup, false, false},
    {"price", kit::GridColumnKind::Real, false, false},
    {"grossamount", kit::GridColumnKind::Real, false, true},
    {"percentdisc", kit::GridColumnKind::Text, false, false},
    {"valuedisc", kit::GridColumnKind::Real, false, false},
    {"taxid", kit::GridColumnKind::Lookup, false, false},
    {"salestax", kit::GridColumnKind::Real, false, true},
    {"netamount", kit::GridColumnKind::Real, false, true},
    {"servicedoerid", kit::GridColumnKind::Text, true, false},
    {"servicedoername", kit::GridColumnKind::Text, true, true},
    {"memo", kit::GridColumnKind::Text, true, false},
};

} // namespace

void tfrmsalestransfo::buildlines()
{
    wgrid = new kit::DbGrid(this);
    wgrid->setObjectName(QStringLiteral("wgrid"));
    // A line is typed cell after cell: Return goes on to the next one.
    wgrid->setReturnMovesNext(true);
    std::vector<kit::GridColumn> cols;
    int index = 0;
    for (const tlinecolumn &c : linecolumns) {
        kit::GridColumn g;
        g.field = L(c.field);
        g.kind = c.kind;
        // Only the first eight columns sort (departement to price); a title
        // click on the others leaves the lines as they are.
        g.sortable = index < 8;
        if (index < 8)
            g.localindex = module_->sqlsalesdetail->addIndex({g.field, {g.field}, false});
        if (g.field == QLatin1String("departement"))
            g.lookup = module_->sqldepartement;
        else if (g.field == QLatin1String("unit")) {
            g.lookup = sqlunits_;
            g.onbeforedropdown = [this] { fillunits(sqlunits_, module_->sqlfindproduct); };
        } else if (g.field == QLatin1String("taxid")) {
            // "12.5" and not "12." : the list the module reads its percents from.
            g.lookup = module_->sqltaxes;
            g.showlookuptext = true;
        } else if (g.field == QLatin1String("productid")) {
            g.returnpicks = true;
            g.onbutton = [](QString &value, bool &accepted) {
                if (tfrmfindmasterfo *f = frmfindproductfo())
                    accepted = f->findmaster(value);
            };
        }
        cols.push_back(g);
        ++index;
    }
    wgrid->setDataSet(module_->sqlsalesdetail, std::move(cols));
    // a line's cell rules run when the cell's value changes: Return on a
    // cell as it stands keeps what was typed (a hand price, a discount text)
    wgrid->gridmodel().setProperty("rulesonchange", true);
    wgrid->horizontalHeader()->setStretchLastSection(false);
    wgrid->setColumnWidth(2, 220);
    saycellrefusals(wgrid);
}

bool tfrmsalestransfo::cellfocused(const char *field) const
{
    const QModelIndex at = wgrid->currentIndex();
    QWidget *focus = QApplication::focusWidget();
    return at.isValid() && at.column() < wgrid->columnCountDefined() &&
           wgrid->column(at.column()).field == QLatin1String(field) &&
           (focus == wgrid || wgrid->isAncestorOf(focus));
}

void tfrmsalestransfo::nextbatchline()
{
    kit::SqlQuery *d = module_->sqlsalesdetail;
    if (!module_->sqlsales->active() || !module_->sqlsales->editing() || !d->active() || !d->editing() ||
        d->readOnly())
        return;
    if (!module_->postline())
        return; // the line's check has told the user why
    d->append();
    int column = -1;
    for (int c = 0; c < wgrid->columnCountDefined(); ++c)
        if (wgrid->column(c).field == QLatin1String("snproduct"))
            column = c;
    if (column >= 0)
        wgrid->setCurrentIndex(wgrid->gridmodel().index(d->currentDisplayRow(), column));
}

void tfrmsalestransfo::fillunits(kit::DataSet *units, kit::SqlQuery *p)
{
    // The units of the product's family.
    units->close();
    units->open();
    if (!p->active() || p->isEmpty())
        return;
    const QString family = p->fieldByName(QStringLiteral("groupunit"))->asString();
    const QString defunit = p->fieldByName(QStringLiteral("defunit"))->asString();
    for (const UnitOfMeasure &u : module_->context().units) {
        if (u.qtyfrom != family && u.unit != defunit)
            continue;
        units->append();
        units->field(0)->setValue(u.unit);
        units->field(1)->setValue(u.description);
        units->post();
    }
    units->first();
}

void tfrmsalestransfo::bindlines()
{
    kit::SqlQuery *d = module_->sqlsalesdetail;
    // A line appended by the grid takes the module's defaults.
    // (after the module's own steps: the sales summaries, the extra-tax data)
    bindlinerows(wgrid, d);
    auto posted = d->AfterPost;
    d->AfterPost = [this, posted](kit::DataSet &ds) {
        if (posted)
            posted(ds);
        module_->lineposted();
        showtotals();
    };
    d->AfterDelete = [this](kit::DataSet &) {
        module_->getsummary();
        showtotals();
    };
    // The module refuses a line below cost: the user is told why.
    auto check = d->BeforePost;
    d->BeforePost = [this, check](kit::DataSet &ds) {
        try {
            if (check)
                check(ds);
        } catch (const kit::SilentAbort &) {
            if (module_->message() == QLatin1String("str_belowcostprice"))
                message(getstr(module_->message()));
            throw;
        }
    };
    d->AfterOpen = [this](kit::DataSet &ds) {
        if (!lineshooked_) {
            // The columns shown at first (the state file keeps the user's choice).
            lineshooked_ = true;
            for (int c = 0; c < wgrid->columnCountDefined(); ++c)
                wgrid->setColumnHidden(c, linecolumns[c].hidden);
        }
        for (const tlinecolumn &c : linecolumns)
            if (c.readonly)
                if (kit::Field *f = ds.findField(L(c.field)))
                    f->setReadOnly(true);
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        // The cell rules in the order of a line: product, quantity, unit,
        // price, discount text and amount, tax, serial number.
        if (kit::Field *f = on("productid")) {
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                QString code = v.toString().trimmed();
                const tentry e = module_->checkproduct(code);
                if (e == tentry::notfound) {
                    message(code + getstr(QStringLiteral("str_productnotfound")));
                    accept = false;
                } else if (e == tentry::refused) {
                    accept = false;
                } else
                    v = code;
            };
            f->ondataentered = [this](kit::Field &fl) { module_->enterproduct(fl.asString()); };
        }
        if (kit::Field *f = on("salesqty"))
            f->ondataentered = [this](kit::Field &fl) {
                module_->enterqty(fl.asFloat(), true);
                limitstock();
            };
        if (kit::Field *f = on("unit"))
            f->ondataentered = [this](kit::Field &fl) {
                module_->enterunit(fl.asString());
                limitstock();
            };
        if (kit::Field *f = on("departement"))
            f->ondataentered = [this](kit::Field &) {
                module_->showsnlist(); // the serials of the new place
                limitstock();
            };
        if (kit::Field *f = on("snproduct"))
            f->ondataentered = [this](kit::Field &) {
                module_->serialentered();
                limitstock();
                // Batch entry: the serial typed posts its line and the next
                // line waits in the serial column.
                if (batchsn->isChecked() && cellfocused("snproduct"))
                    QTimer::singleShot(0, wgrid, [this] { nextbatchline(); });
            };
        if (kit::Field *f = on("price")) {
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                if (v.toDouble() < module_->pricelowerbound()) {
                    // below the level-1 price without the right: the user
                    // is told the lowest price he may type
                    message(getstr(QStringLiteral("str_belowpricelevel1")) + QStringLiteral(" ") +
                            displayreal(module_->pricelowerbound()));
                    accept = false;
                }
            };
            f->ondataentered = [this](kit::Field &fl) { module_->enterprice(fl.asFloat()); };
        }
        if (kit::Field *f = on("percentdisc")) {
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &accept) {
                kit::DataSet *line = fl.dataSet();
                try {
                    getdiscountvalue(v.toString(), line->fieldByName(QStringLiteral("price"))->asFloat(),
                                     line->fieldByName(QStringLiteral("salesqty"))->asFloat());
                } catch (const std::exception &) {
                    message(getstr(QStringLiteral("str_invaliddiscount")));
                    accept = false;
                }
            };
            f->ondataentered = [this](kit::Field &fl) { module_->enterdiscounttext(fl.asString()); };
        }
        if (kit::Field *f = on("valuedisc"))
            f->ondataentered = [this](kit::Field &fl) { module_->typediscountvalue(fl.asString()); };
        if (kit::Field *f = on("taxid"))
            f->ondataentered = [this](kit::Field &fl) { module_->entertaxid(fl.asInteger()); };
        if (kit::Field *f = on("servicedoerid"))
            f->ondataentered = [this](kit::Field &) { module_->processsalesprice2(); };
        if (kit::Field *f = on("snproduct"))
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                const tentry e = module_->entersn(v.toString());
                if (e == tentry::refused) {
                    message(getstr(module_->message()));
                    accept = false;
                } else if (e == tentry::empty) {
                    v = QString(); // an expired serial the user did not take
                }
            };
        module_->getsummary();
        showtotals();
    };
}
