// The cashier's take-over of sales orders and delivery orders (the finders
// of Ctrl+O and Ctrl+D, or ids typed into the general data), and the reward
// goods and points worked out when the cashier reaches the payment box
// (those given anew shown in the reward grid with the focus on them).
#include "pos/frmsalespos.h"

#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfinddocument.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "pos/frmotherspos.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>

namespace {

// Runs a handler whenever the watched widget takes the focus.
class tfocuswatch : public QObject {
public:
    tfocuswatch(QObject *parent, std::function<void()> onfocus) : QObject(parent), onfocus_(std::move(onfocus)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && onfocus_)
            onfocus_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onfocus_;
};

} // namespace

void tfrmsalesposfo::buildtakeover()
{
    wpayment->installEventFilter(new tfocuswatch(wpayment, [this] { paymentfocused(); }));
}

void tfrmsalesposfo::paymentfocused()
{
    const tposstate s = state();
    if (s != tposstate::newsale && s != tposstate::editing)
        return;
    bool given = false;
    try {
        given = module_->rewardsatpayment();
    } catch (const std::exception &e) {
        // a rule that cannot be worked out: the sale keeps what it had
        message(QString::fromUtf8(e.what()));
    }
    module_->getsummary();
    wsalesnet->setText(shown(module_->totals().salesnet));
    showpoints();
    // the reward goods the rules left are shown, for the cashier to hand over or change
    if (given)
        showrewards();
}

void tfrmsalesposfo::showorder()
{
    const tposstate s = state();
    if (s != tposstate::newsale && s != tposstate::editing)
        return;
    kit::SqlQuery *h = module_->sqlsales;
    QString text = h->fieldByName(QStringLiteral("orderid"))->asString();
    if (!orderfinder_)
        orderfinder_ = new tfrmfinddocumentfo(tdocfind::salesorder, this);
    if (!orderfinder_->findseveral(text, h->fieldByName(QStringLiteral("division"))->asString()))
        return;
    takeorders(text, orderfinder_->wacumulated && orderfinder_->wacumulated->isChecked());
}

void tfrmsalesposfo::showdo()
{
    const tposstate s = state();
    if (s != tposstate::newsale && s != tposstate::editing)
        return;
    kit::SqlQuery *h = module_->sqlsales;
    QString text = h->fieldByName(QStringLiteral("deliveryorderid"))->asString();
    if (!dofinder_)
        dofinder_ = new tfrmfinddocumentfo(tdocfind::deliveryorder, this);
    if (!dofinder_->findseveral(text, h->fieldByName(QStringLiteral("division"))->asString()))
        return;
    takedeliveryorders(text);
}

bool tfrmsalesposfo::takeorders(const QString &ids, bool accumulated)
{
    const tposstate s = state();
    if (s != tposstate::newsale && s != tposstate::editing)
        return false;
    if (!aftertakeover(static_cast<int>(module_->takeorders(ids, accumulated))))
        return false;
    // orders the company closes at once are sold as they were ordered
    if (module_->context().locksalesorder) {
        makereadonlyproduct(true);
        wqty1->setReadOnly(true);
        wpayment->setFocus();
    }
    return true;
}

bool tfrmsalesposfo::takedeliveryorders(const QString &ids)
{
    const tposstate s = state();
    if (s != tposstate::newsale && s != tposstate::editing)
        return false;
    return aftertakeover(static_cast<int>(module_->takedeliveryorders(ids)));
}

bool tfrmsalesposfo::aftertakeover(int status)
{
    const auto st = static_cast<ttakeoverstatus>(status);
    if (st != ttakeoverstatus::done && !module_->message().isEmpty()) {
        QString text = getstr(module_->message());
        if (module_->message() == QLatin1String("str_notfound"))
            text = module_->error() + text; // "SO9 : not found."
        else if (!module_->error().isEmpty())
            text += QStringLiteral(" ") + module_->error();
        message(text);
    }
    showheader();
    module_->getsummary();
    wsalesnet->setText(shown(module_->totals().salesnet));
    if (frmothersposfo && frmothersposfo->changed)
        frmothersposfo->changed();
    return st == ttakeoverstatus::done;
}
