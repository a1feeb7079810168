// The sales window's checks before a save (the rules are the module's,
// sales/stockcheck.cpp): a refusal says why and shows where.
#include "sales/frmsalestrans.h"

#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"

#include <QMessageBox>
#include <QTabWidget>

bool tfrmsalestransfo::saveaccepted()
{
    const bool visible = isVisible() && !hidden_;
    if (!mode_.startsrent && visible)
        wbuttonsdetail->setFocus();
    const tsaverefusal r = module_->savecheck();
    if (r.refused()) {
        QString text;
        for (const QString &key : r.keys)
            text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + getstr(key);
        message(text);
        if (r.paytab) {
            // the page that holds the payment grid with its real payment
            if (QWidget *page = findChild<QWidget *>(QStringLiteral("wpaytab")); visible && page)
                ttabwidget1->setCurrentWidget(page);
        } else if (visible) {
            if (QWidget *w = findChild<QWidget *>(r.focus))
                w->setFocus();
        }
        return false;
    }
    QString billto;
    if (module_->preparepaid(&billto) && !hidden_) {
        if (!askyesnosound(getstr(QStringLiteral("str_switchreceivablesto")) + billto + QStringLiteral("?"),
                           getcaption(QStringLiteral("cap_confirmation")), QMessageBox::Yes, 0)) {
            if (QWidget *top = findChild<QWidget *>(QStringLiteral("wtop")))
                ttabwidget1->setCurrentWidget(top);
            if (visible)
                wbillto->setFocus(); // the bill-to to put right
            return false;
        }
    }
    return true;
}
