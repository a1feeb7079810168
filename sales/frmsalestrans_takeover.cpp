// The sales window's take-over of earlier documents: the finders of the
// order and delivery-order fields and the copy into the document (the
// rules are the module's, sales/salestakeover.cpp).
#include "sales/frmsalestrans.h"

#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfinddocument.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QStyle>

// Puts the finder buttons on the id fields the mode has and hangs the take-over rules on the
// header query. Run it once per window: each further run would add a second button and wrap
// AfterOpen once more.
void tfrmsalestransfo::wiretakeover()
{
    kit::SqlQuery *h = module_->sqlsales;
    hooklinesummaries();
    auto button = [this](QLineEdit *edit, const char *name, void (tfrmsalestransfo::*pick)()) {
        QAction *a = edit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, pick);
        // Return in an empty field opens the finder too
        connect(edit, &QLineEdit::returnPressed, this, [this, edit, pick] {
            if (edit->text().trimmed().isEmpty())
                (this->*pick)();
        });
    };
    if (mode_.hasorderreference)
        button(worderid, "btnorderid", &tfrmsalestransfo::worderid_onexecute);
    if (mode_.hasdeliveryorder)
        button(wdoid, "btndoid", &tfrmsalestransfo::wdoid_onexecute);
    // an id typed into the field takes the header over (and the points)
    auto opened = h->AfterOpen;
    // The earlier handler is held by value in the new one and runs first, so its work at opening
    // is kept. The field rules are set again at each opening, and a column the query lacks is
    // passed over.
    h->AfterOpen = [this, opened](kit::DataSet &ds) {
        if (opened)
            opened(ds);
        if (kit::Field *f = ds.findField(QStringLiteral("orderid")))
            f->ondataentered = [this](kit::Field &) { worderid_ondataentered(); };
        if (kit::Field *f = ds.findField(QStringLiteral("deliveryorderid")))
            f->ondataentered = [this](kit::Field &) { wdoid_ondataentered(); };
    };
}

// Opens the finder that fits the mode, starting from what the field holds now, and passes the
// choice to takeoverdocuments. It does nothing unless the header is being edited, and a finder
// left without a choice changes nothing.
void tfrmsalestransfo::worderid_onexecute()
{
    kit::SqlQuery *h = module_->sqlsales;
    if (!h->active() || !h->editing())
        return;
    kit::Field *f = h->fieldByName(QStringLiteral("orderid"));
    QString text = f->asString();
    const QString division = h->fieldByName(QStringLiteral("division"))->asString();
    if (mode_.consignsold) {
        if (!consignfinder_) {
            consignfinder_ = new tfrmfinddocumentfo(tdocfind::salesconsign, this);
        }
        // The finder is kept between uses, so customer and division are set before each search;
        // the header may have changed since the last one.
        consignfinder_->customerid = h->fieldByName(QStringLiteral("customerid"))->asString();
        consignfinder_->divisionid = division;
        if (!consignfinder_->findone(text))
            return;
        takeoverdocuments(text, consignfinder_->wautofill && consignfinder_->wautofill->isChecked(), false);
    } else {
        const bool quotes = mode_.isorder;
        // The kind, quote or order, is read just when the finder is first made and then holds for
        // as long as that finder does.
        if (!orderfinder_)
            orderfinder_ = new tfrmfinddocumentfo(quotes ? tdocfind::salesquote : tdocfind::salesorder, this);
        if (!orderfinder_->findseveral(text, division))
            return;
        takeoverdocuments(text, true, orderfinder_->wacumulated && orderfinder_->wacumulated->isChecked());
    }
    worderid->setFocus();
}

void tfrmsalestransfo::wdoid_onexecute()
{
    kit::SqlQuery *h = module_->sqlsales;
    if (!h->active() || !h->editing() || !mode_.hasdeliveryorder)
        return;
    QString text = h->fieldByName(QStringLiteral("deliveryorderid"))->asString();
    if (!dofinder_)
        dofinder_ = new tfrmfinddocumentfo(tdocfind::deliveryorder, this);
    if (!dofinder_->findseveral(text, h->fieldByName(QStringLiteral("division"))->asString()))
        return;
    takeoverdeliveryorders(text);
    wdoid->setFocus();
}

// Enters ids into the order field for the finder. The field's event carries no arguments, so copy
// and accumulated travel in two members that worderid_ondataentered reads; they must be set before
// enterText.
void tfrmsalestransfo::takeoverdocuments(const QString &ids, bool copy, bool accumulated)
{
    kit::SqlQuery *h = module_->sqlsales;
    if (!h->active())
        return;
    if (!h->editing())
        h->edit();
    copymark_ = copy;
    accumulated_ = accumulated;
    // the finder's choice goes in as if typed: the field's rule takes over
    h->fieldByName(QStringLiteral("orderid"))->enterText(ids);
}

void tfrmsalestransfo::takeoverdeliveryorders(const QString &ids)
{
    kit::SqlQuery *h = module_->sqlsales;
    if (!h->active())
        return;
    if (!h->editing())
        h->edit();
    h->fieldByName(QStringLiteral("deliveryorderid"))->enterText(ids);
}

// Runs after a finder's choice and after an id typed by hand. A typed id finds both marks false,
// so the module is asked to take over without copying.
void tfrmsalestransfo::worderid_ondataentered()
{
    const bool copy = copymark_;
    const bool accumulated = accumulated_;
    // The marks count for one take-over. Left standing, they would make the next id typed by hand
    // copy as if the finder had chosen it.
    copymark_ = accumulated_ = false;
    const ttakeoverstatus s =
        mode_.consignsold ? module_->takeoverconsignment(copy) : module_->takeoverorders(copy, accumulated);
    aftertakeover(s);
    consignrows();
    // Customer, totals and consignment rows are shown again whatever the status; the locks below
    // follow just a completed take-over of orders or quotes.
    if (s != ttakeoverstatus::done || mode_.consignsold)
        return;
    if (mode_.chargesrent) {
        // a rental payment stays as the order made it unless the user may edit
        makereadonly(!userright(QStringLiteral("053003")));
        openrentalpayments();
    }
    // the company's switch locks the products of sales orders taken into a
    // sale; a quote taken into an order stays free to change
    if (mode_.isinvoice)
        if (module_->context().locksalesorder)
            makereadonlyproduct(true);
}

void tfrmsalestransfo::wdoid_ondataentered()
{
    aftertakeover(module_->takeoverdeliveryorders());
}

// The common end of both take-overs. Only notaccepted brings a warning, while the display is
// refreshed for each status; getsummary goes before showtotals so that the sums shown include what
// was taken over.
void tfrmsalestransfo::aftertakeover(ttakeoverstatus s)
{
    if (s == ttakeoverstatus::notaccepted)
        showmessagesound(getstr(QStringLiteral("str_dpnotaccepted")), getcaption(QStringLiteral("cap_warning")), 1);
    showcustomer();
    module_->getsummary();
    showtotals();
}

// The module's message is a text key, looked up before it is shown. The totals are shown again
// even when nothing was limited.
void tfrmsalestransfo::limitstock()
{
    if (module_->limitlinestock() && !module_->message().isEmpty())
        message(getstr(module_->message()));
    showtotals();
}
