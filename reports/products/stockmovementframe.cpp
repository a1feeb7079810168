/*
 * Turns a report row and a tstockwindow into a working report window. The constructor adds the
 * edits the tstockwindow asks for, takes over the kept state, applies the departement preset and
 * prepares the static queries. On processing, the edits are gathered into one request, which feeds
 * the statement, or the document list and the lines of its first document. The variables hook then
 * gets that same request, and the report runs last. The list of rows at the end ties these windows
 * to the stock balance and purchase ones.
 */
#include "reports/products/stockmovementframe.h"
#include "reports/products/stockmovementrows.h"

#include "app/frmoptions.h"
#include "dataentry/frmselectcommon.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "reporting/engine/kelvoreport.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

QString righttext(const char *id)
{
    return frmoptionsfo ? frmoptionsfo->getuserconfig(L(id)).toString() : QString();
}

// Gives an empty text for a null, closed or empty set and for an unknown field, so callers need no
// checks of their own.
QString currenttext(kit::DataSet *d, const char *field)
{
    if (!d || !d->active() || d->isEmpty())
        return {};
    kit::Field *f = d->findField(L(field));
    return f ? f->asString() : QString();
}

} // namespace

// w is kept by reference, not copied, so it must live as long as the window.
tstockmovementfo::tstockmovementfo(const treportdef &def, const tstockwindow &w, QWidget *parent)
    : tstockreportfo(def, parent), w_(w)
{
    // The places stand after the dates (and times), before the product.
    if (w.movingplaces) {
        wfromdivision = addplace("wfromdivision", "lbl_fromdivision", true);
        wfromdepartement = addplace("wfromdepartement", "lbl_fromdepartement", false);
        wtodivision = addplace("wtodivision", "lbl_todivision", true);
        wtodepartement = addplace("wtodepartement", "lbl_todepartement", false);
    }
    if (w.transtypes) {
        // The kinds stand before the product.
        int row = -1;
        // The edit may sit inside a container, so the walk goes up through its parents until the
        // form layout knows one of them. getWidgetPosition sets row to -1 for a widget it does not
        // hold, which keeps the loop going.
        for (QWidget *p = listedit(treportfilter::product); p && p != this && row < 0; p = p->parentWidget()) {
            QFormLayout::ItemRole role;
            filterlayout()->getWidgetPosition(p, &row, &role);
        }
        wfilter = addlist("wfilter", "lbl_filtertrans", [this](QLineEdit *) { wfilter_onexecute(); }, true, row);
    }
    if (w.memo)
        wmemo = addtext("wmemo", "lbl_memo", false);
    if (w.cardconditions) {
        addcondition(wqtyin, "wqtyin", "lbl_productqty", false, 0, " (IN)");
        addcondition(wqtyout, "wqtyout", "lbl_productqty", false, 0, " (OUT)");
        addcondition(wend, "wend", "lbl_inventorybalance", false, 0);
        for (tcond *c : {&wqtyin, &wqtyout, &wend})
            connect(c->op, &QComboBox::currentIndexChanged, c->value,
                    [c] { c->value->setVisible(!c->op->currentData().toString().isEmpty()); });
    }
    // The edits have to exist before this call, and the preset has to follow it, or the kept text
    // would replace the user's default.
    readownstate();
    if (QLineEdit *e = listedit(treportfilter::departement); e && w.departementpreset) {
        e->setText(righttext("004002"));
        e->setReadOnly(frmoptionsfo && frmoptionsfo->userright(QStringLiteral("004003")));
    }
    // The signal above fires only when the index changes, so the first visibility is set by hand.
    // Windows without card conditions have a null op here.
    for (tcond *c : {&wqtyin, &wqtyout, &wend})
        if (c->op)
            c->value->setVisible(!c->op->currentData().toString().isEmpty());
    // The text is set once; later runs change only its "pid" parameter.
    if (w.linesql)
        mainquery()->setSql(w.linesql());
    if (w.placelists) {
        kit::SqlQuery *main = mainquery();
        auto list = [this, main](const char *name, const char *source, const char *sql) {
            auto *q = new kit::SqlQuery(L(name), main->connection(), main->transaction(), this);
            q->setSql(L(sql));
            adddatasource(L(source), q);
            // The lists are read at this point only; btnprocess_onexecute does not reopen them.
            if (main->connection() && main->connection()->connected())
                q->open();
        };
        list("sqldivision", "dsDivision", "select id,description from division where isgroup=0 order by id");
        list("sqlDepartement", "dsDepartement", "select id,name from departement where isactive=1 order by id");
    }
}

QLineEdit *tstockmovementfo::addplace(const char *name, const char *labelkey, bool division)
{
    // Before the product filter: the dates (and times) stand above.
    int row = 0;
    for (QWidget *dateedit : {static_cast<QWidget *>(wdate1), static_cast<QWidget *>(wdate2),
                              static_cast<QWidget *>(wtime1), static_cast<QWidget *>(wtime2)})
        if (dateedit)
            ++row;
    // Counts the places already made, so the constructor has to assign each one before adding the
    // next. With two date edits and no times, the four places get rows 2, 3, 4 and 5.
    row += (wfromdivision ? 1 : 0) + (wfromdepartement ? 1 : 0) + (wtodivision ? 1 : 0);
    QLineEdit *e = addlist(
        name, labelkey,
        [division](QLineEdit *edit) {
            tfrmselectcommonfo *d = frmselectcommonfo();
            d->kind = division ? QStringLiteral("division") : QStringLiteral("departement");
            d->allowedids = righttext(division ? "003001" : "004001");
            d->editable = true;
            d->wselected->setText(edit->text());
            if (d->showmodal())
                edit->setText(d->wselected->text());
        },
        true, row);
    // Typed divisions: only those the user may see remain.
    if (division)
        connect(e, &QLineEdit::editingFinished, this, [e] {
            if (e->text().isEmpty())
                return;
            tfrmselectcommonfo *d = frmselectcommonfo();
            d->kind = QStringLiteral("division");
            d->allowedids = righttext("003001");
            const QString kept = d->getallselect(e->text());
            // setText does not emit editingFinished, so this handler does not call itself again.
            if (kept != e->text())
                e->setText(kept);
        });
    return e;
}

reports::tstockrequest tstockmovementfo::movementrequest() const
{
    reports::tstockrequest r = stockrequest();
    if (w_.movingplaces) {
        r.base.division = wfromdivision->text();
        r.base.departement = wfromdepartement->text();
        r.todivision = wtodivision->text();
        r.todepartement = wtodepartement->text();
    }
    // op is null unless the window has card conditions; endbalance then stays as stockrequest left
    // it.
    if (wend.op) {
        r.endbalance.op = wend.op->currentData().toString();
        if (auto *d = qobject_cast<QDoubleSpinBox *>(wend.value))
            r.endbalance.value = d->value();
    }
    return r;
}

void tstockmovementfo::btnprocess_onexecute(bool run)
{
    const reports::tstockrequest r = movementrequest();
    if (kit::SqlQuery *master = masterquery(); master && w_.mastersql) {
        openstatement(master, w_.mastersql(r));
        master->first();
        // The lines of the first document; the template binds each in turn.
        mainquery()->close();
        // Without any document, currenttext gives an empty "pid" and the line query is still
        // opened.
        mainquery()->setParam(QStringLiteral("pid"), currenttext(master, "id"));
        mainquery()->open();
    } else {
        openstatement(mainquery(), w_.sql(r));
    }
    sqlmain_afterscroll();
    if (w_.variables)
        w_.variables(*this, r);
    // With run false, the queries are open and the variables set, but no report is executed.
    if (run)
        TKelvo1->executereport(true);
}

const std::vector<const treportdef *> &stockmovementreportdefs()
{
    static const std::vector<const treportdef *> v{
        &repinventory3def(),         &repinventorylocationdef(), &repglobalinventorydef(),
        &repinventorydetaildef(),    &repinventorymovingdef(),   &repinventorymovingpertransdef(),
        &repinventoryoutdef(),       &repinventoryadjustdef(),   &repminreorderdef(),
        &reppurchasebyproductgroupdef(), &reppurchasebyproductbranddef(), &reppurchanalysbyproductdef(),
    };
    return v;
}
