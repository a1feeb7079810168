// The sales window's delete: rights or a supervisor's approval, the later
// transactions the user agrees to delete with it, then the module's
// delete of the whole document (sales/salesdelete.cpp), all or nothing.
#include "sales/frmsalestrans.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <QMessageBox>
#include <QTabWidget>

QString tfrmsalestransfo::linkedtransactiontext(const tlinkedtransactions &l)
{
    QString text;
    auto block = [&text](const QStringList &ids, const char *key) {
        if (ids.isEmpty())
            return;
        text += getstr(QStringLiteral("str_transaction")) + u' ' + getstr(QString::fromLatin1(key)) +
                QStringLiteral(":\n");
        for (const QString &id : ids)
            text += id + QStringLiteral(", ");
        text += u'\n';
    };
    block(l.returns, "str_salesreturn");
    block(l.payments, "str_receivablepayment");
    block(l.expenses, "str_expenses");
    return text;
}

void tfrmsalestransfo::recordbeforedelete(tqvdbbutton &bar)
{
    bar.abortaction = false;
    kit::SqlQuery *h = module_->sqlsales;
    if (!h->active() || h->isEmpty()) {
        bar.abortaction = true;
        return;
    }
    const QString id = h->fieldByName(QStringLiteral("salesid"))->asString();
    const QString right = module_->deleterightneeded();
    if (!right.isEmpty() && !needright(right, id)) {
        bar.abortaction = true;
        return;
    }
    const QString linked = linkedtransactiontext(module_->linkedtransactions());
    if (!linked.isEmpty() &&
        !askyesnosound(getstr(QStringLiteral("str_confirmlinkedtrans")) + u'\n' + linked + u'\n' +
                           getstr(QStringLiteral("str_continueprocess")),
                       getcaption(QStringLiteral("cap_confirmation")), QMessageBox::Yes, 0)) {
        bar.abortaction = true;
        return;
    }
    // the whole document goes in one step; the bar has nothing left to remove
    bar.abortaction = true;
    if (!module_->deletedocument(salesnettext())) {
        if (!module_->error().isEmpty())
            showmessagesound(getstr(QStringLiteral("str_rollbackmsg")) + u'\n' + module_->error(),
                             getcaption(QStringLiteral("cap_error")), 1);
        return;
    }
    approvaldone();
    ttabwidget1->setCurrentIndex(0);
    headerscrolled();
    showtotals();
}

void tfrmsalestransfo::hooklinesummaries()
{
    // a line taken out no longer counts in the sales summaries the rule
    // formulas read (by supplier, factory and brand of its product)
    kit::SqlQuery *d = module_->sqlsalesdetail;
    auto audit = d->BeforeDelete;
    d->BeforeDelete = [this, audit](kit::DataSet &ds) {
        if (audit)
            audit(ds);
        if (!frmoptionsfo)
            return;
        kit::SqlQuery p(QStringLiteral("sqlsummaryproduct"), connection(), transaction());
        p.setSql(QStringLiteral("select supplier,factory,brand from product where id=:pid"));
        p.setParam(QStringLiteral("pid"), ds.fieldByName(QStringLiteral("productid"))->asString());
        p.open();
        if (p.isEmpty())
            return;
        const double net = ds.fieldByName(QStringLiteral("netamount"))->asFloat();
        const std::pair<kit::DataSet *, std::pair<const char *, const char *>> summaries[] = {
            {frmoptionsfo->sqlsuppliersummary, {"SupplierID", "supplier"}},
            {frmoptionsfo->sqlFactorySummary, {"FactoryID", "factory"}},
            {frmoptionsfo->sqlBrandSummary, {"BrandID", "brand"}}};
        for (const auto &[summary, keys] : summaries) {
            if (!summary || !summary->active() ||
                !summary->locate(QString::fromLatin1(keys.first),
                                 p.fieldByName(QString::fromLatin1(keys.second))->asString()))
                continue; // a summary row not found is left alone
            summary->edit();
            kit::Field *total = summary->fieldByName(QStringLiteral("SalesTotal"));
            total->setAsFloat(total->asFloat() - net);
            summary->post();
        }
    };
}
