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
    // a line taken out no longer counts in the shared sales summaries the
    // rule formulas read (the module keeps them, sales/salesdelete.cpp)
    if (!frmoptionsfo)
        return;
    tsalescontext &c = module_->context();
    c.suppliersummary = frmoptionsfo->sqlsuppliersummary;
    c.factorysummary = frmoptionsfo->sqlFactorySummary;
    c.brandsummary = frmoptionsfo->sqlBrandSummary;
}
