// The sales window's header: the button bar's handlers (new, edit, cancel,
// save, the list) and the header fields' entry rules.
#include "sales/frmsalestrans.h"
#include "sales/engine/currencychange.h"
#include "sales/returnfinder.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

QString text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds->active() ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

double number(kit::DataSet *ds, const char *field)
{
    // the row shown, or the new one of an empty list
    kit::Field *f = ds->active() && (ds->editing() || !ds->isEmpty()) ? ds->findField(L(field)) : nullptr;
    return f ? f->asFloat() : 0;
}

} // namespace

void tfrmsalestransfo::message(const QString &text) { showmessagesound(text, {}, 1); }

void tfrmsalestransfo::bindheader()
{
    kit::SqlQuery *h = module_->sqlsales;
    wdivision->setField(h, QStringLiteral("division"));
    wtransid->setField(h, QStringLiteral("salesid"));
    wdate->setField(h, QStringLiteral("salesdate"));
    wtime->setField(h, QStringLiteral("salestime"));
    wcustomerid->setField(h, QStringLiteral("customerid"));
    wsalesmanid->setField(h, QStringLiteral("salesmanid"));
    wcurrency->setField(h, QStringLiteral("currtrans"));
    wrateused->setField(h, QStringLiteral("rateused"));
    wratedefault->setField(h, QStringLiteral("ratedefault"));
    wmemo->setField(h, QStringLiteral("memo"));
    wmemoedit->setField(h, QStringLiteral("memoedit"));
    wprinted->setField(h, QStringLiteral("printed"));
    wearlydiscdays->setField(h, QStringLiteral("earlydiscdays"));
    wearlydiscvalue->setField(h, QStringLiteral("earlydiscvalue"));
    wduedays->setField(h, QStringLiteral("duedays"));
    wpercentdisc2->setField(h, QStringLiteral("salespercentdisc"));
    wvaluedisc2->setField(h, QStringLiteral("salesvaluedisc"));
    if (mode_.hasorderreference) {
        worderid->setField(h, QStringLiteral("orderid"));
        wshipto->setField(h, QStringLiteral("shipto"));
        wpaidinfull->setField(h, QStringLiteral("paidinfull"));
        wtaxprint->setField(h, QStringLiteral("taxprint"));
        wtaxprintid->setField(h, QStringLiteral("taxprintid"));
    }
    if (mode_.hasdeliveryorder)
        wdoid->setField(h, QStringLiteral("deliveryorderid"));
    if (mode_.hasorderreference)
        wbillto->setField(h, QStringLiteral("billto"));
    waccepted->setField(h, QStringLiteral("accepted"));
    if (mode_.hastaxprinted)
        wtaxprinted->setField(h, QStringLiteral("taxprinted"));

    // The terms' dates give their days, counted from the document date.
    auto daysfrom = [this](kit::DateEdit *edit, const char *field) {
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
            kit::DataSet *hd = module_->sqlsales;
            if (!hd->editing() || wdate->date().isNull())
                return;
            const qint64 days = wdate->date().daysTo(edit->date());
            if (kit::Field *f = hd->findField(L(field)); f && f->asInteger() != days)
                f->enterValue(days);
        });
    };
    daysfrom(wdate1, "earlydiscdays");
    daysfrom(wdate2, "duedays");

    // The terms choice writes the header's payment kind.
    connect(wterms, &QComboBox::activated, this, [this](int index) {
        if (kit::Field *f = module_->sqlsales->findField(QStringLiteral("salestype")))
            f->enterValue(index);
    });
    connect(h, &kit::DataSet::fieldValueChanged, this, [this](kit::Field *f) {
        if (f && f->name() == QLatin1String("salestype"))
            wterms->setCurrentIndex(f->asInteger());
        if (f && f->name() == QLatin1String("currtrans"))
            ratevisibility();
        if (f && (f->name() == QLatin1String("salestype") || f->name() == QLatin1String("earlydiscdays") ||
                  f->name() == QLatin1String("earlydiscvalue") || f->name() == QLatin1String("duedays") ||
                  f->name() == QLatin1String("salesdate")))
            showterms();
    });

    auto pick = [this](tfrmfindmasterfo *finder, const char *field) {
        if (!finder || !module_->sqlsales->editing())
            return;
        kit::Field *f = module_->sqlsales->fieldByName(L(field));
        QString id = f->asString();
        if (finder->findmaster(id))
            f->enterText(id);
    };
    connect(btncustomer, &QToolButton::clicked, this, [pick] { pick(frmfindcustomerfo(), "customerid"); });
    connect(btnsalesman, &QToolButton::clicked, this, [pick] { pick(frmfindsalesmanfo(), "salesmanid"); });
    connect(btnbillto, &QToolButton::clicked, this, [pick] { pick(frmfindcustomerfo(), "billto"); });
    new treturnfinder(wcustomerid, [pick] { pick(frmfindcustomerfo(), "customerid"); });
    new treturnfinder(wsalesmanid, [pick] { pick(frmfindsalesmanfo(), "salesmanid"); });
    new treturnfinder(wbillto, [pick] { pick(frmfindcustomerfo(), "billto"); });

    // The preset division left without a choice counts as chosen.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (old == wdivision && now && now != wdivision && isAncestorOf(now))
            keeppresetdivision();
    });

    h->AfterScroll = [this](kit::DataSet &) { headerscrolled(); };
    h->AfterCancel = [this](kit::DataSet &) { approvaldone(); };
    h->AfterOpen = [this](kit::DataSet &ds) {
        // The entry rules of the header fields (the fields live as long as
        // the query; set once they exist).
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        if (kit::Field *f = on("division"))
            f->ondataentered = [this](kit::Field &fl) {
                if (module_->choosedivision(fl.asString()) == tentry::refused)
                    message(module_->message());
                lbdivision_->load();
            };
        if (kit::Field *f = on("salesid"))
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &accept) {
                const QString typed = v.toString().trimmed();
                if (!typed.isEmpty() && typed != fl.asString() && module_->numberexists(typed)) {
                    message(getstr(QStringLiteral("str_transidexists")));
                    accept = false;
                }
            };
        if (kit::Field *f = on("salesid"))
            f->ondataentered = [this](kit::Field &) { module_->entertransid(); };
        if (kit::Field *f = on("customerid"))
            f->ondataentered = [this](kit::Field &) { customerentered(false); };
        if (kit::Field *f = on("salesmanid"))
            f->ondataentered = [this](kit::Field &) { salesmanentered(); };
        if (kit::Field *f = on("billto"))
            f->ondataentered = [this](kit::Field &) { billtoentered(false); };
        if (kit::Field *f = on("currtrans")) {
            // the lines keep the currency they were priced in
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                if (!maychangecurrency(*module_, v.toString())) {
                    message(getstr(QStringLiteral("str_currencywithlines")));
                    accept = false;
                }
            };
            f->ondataentered = [this](kit::Field &) { currencyentered(); };
        }
        for (const char *rate : {"rateused", "ratedefault"})
            if (kit::Field *f = on(rate)) {
                refusenegativerate(*f); // and the customer's limit with the prices
                f->ondataentered = [this](kit::Field &) { ratesentered(); };
            }
        for (const char *when : {"salesdate", "salestime"})
            if (kit::Field *f = on(when))
                f->ondataentered = [this](kit::Field &) { module_->datechanged(); };
        if (kit::Field *f = on("salespercentdisc"))
            f->ondataentered = [this](kit::Field &fl) {
                module_->enterdocumentdiscountpercent(fl.asFloat());
                showtotals();
            };
        if (kit::Field *f = on("salesvaluedisc"))
            f->ondataentered = [this](kit::Field &fl) {
                module_->typedocumentdiscount(fl.asFloat());
                showtotals();
            };
        if (kit::Field *f = on("taxprint"))
            f->ondataentered = [this](kit::Field &) {
                // The next tax-invoice number is shown, not drawn: printing draws it.
                if (mode_.taxprintideditable && module_->sqlsales->editing())
                    module_->sqlsales->fieldByName(QStringLiteral("taxprintid"))->setAsString(module_->nexttaxnumber());
            };
    };
}

bool tfrmsalestransfo::keeppresetdivision()
{
    // one fixed document (the rental window) draws no number
    if (!fixedsalesid_.isEmpty() || !module_->sqlsales->active() || !module_->sqlsales->editing())
        return true;
    const bool had = module_->numberdrawn();
    if (module_->keeppresetdivision() == tentry::refused) {
        message(module_->message());
        return false;
    }
    if (!had && module_->numberdrawn())
        lbdivision_->load(); // the division's counters as they are now
    return true;
}

void tfrmsalestransfo::showcustomer()
{
    kit::DataSet *c = module_->sqlcustomer;
    const bool found = c->active() && !c->isEmpty() && !text(module_->sqlsales, "customerid").isEmpty();
    wcustomername->setText(found ? text(c, "name") : QString());
    wcustomeraddress->setText(found ? text(c, "address") : QString());
    wsntaxid->setText(found ? text(c, "taxid") : QString());
    wcreditlimit->setText(displayreal(found ? module_->creditlimit() : 0));
    wbalance->setText(displayreal(found ? module_->balance() : 0));
    lblbalance->setText(getlabel(QStringLiteral("lbl_balance")) +
                        (found && module_->openinvoices() > 0 ? QStringLiteral(" (%1)").arg(module_->openinvoices())
                                                              : QString()));
}

void tfrmsalestransfo::customerentered(bool byscroll)
{
    const QString id = text(module_->sqlsales, "customerid");
    const tentry e = module_->entercustomer(byscroll);
    showcustomer();
    if (!byscroll && module_->sqlsales->editing()) {
        salesmanentered(); // the customer's own salesman
        billtoentered(true); // the customer bills itself
    }
    // A customer who takes no tax invoices leaves the tax-invoice box
    // closed while the document is entered.
    if (!byscroll && module_->sqlsales->editing() && module_->sqlsales->findField(QStringLiteral("taxprint")))
        wtaxprint->link().setLocked(e == tentry::ok && module_->sqlcustomer->active() &&
                                    !module_->sqlcustomer->isEmpty() &&
                                    module_->sqlcustomer->fieldByName(QStringLiteral("taxable"))->asInteger() == 0);
    showtotals();
    showpoints(); // the customer's points before this document
    switch (e) {
    case tentry::notfound:
        if (!byscroll) {
            message(id + getstr(QStringLiteral("str_notfound")));
            // the id is typed again where it was wrong
            if (!wcustomerid->isReadOnly())
                wcustomerid->setFocus();
        }
        break;
    case tentry::expired: {
        message(getstr(QStringLiteral("str_customerexpired")));
        if (tfrmfindmasterfo *finder = frmfindcustomerfo()) {
            QString chosen;
            if (finder->findmaster(chosen) && module_->sqlsales->editing())
                module_->sqlsales->fieldByName(QStringLiteral("customerid"))->enterText(chosen);
        }
        break;
    }
    case tentry::overcreditlimit:
        // At the open-invoice limit the entry is not taken: the bar's cancel
        // undoes it (and may ask first). A preset customer is only left out,
        // so that the new document waits for another one.
        message(getstr(QStringLiteral("str_overcreditlimit")));
        if (presetting_) {
            module_->sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QString());
            module_->sqlcustomer->close();
            showcustomer();
        } else {
            wbuttonsdetail->docancel();
        }
        break;
    default:
        break;
    }
}

void tfrmsalestransfo::salesmanentered()
{
    kit::SqlQuery *q = module_->sqlsalesman;
    const QString id = text(module_->sqlsales, "salesmanid");
    const tentry e = module_->entersalesman();
    const bool found = e == tentry::ok;
    wsalesmanname->setText(found ? text(q, "name") : QString());
    wsalesmanaddress->setText(found ? text(q, "address") : QString());
    if (e == tentry::notfound && !scrolling_) {
        message(id + getstr(QStringLiteral("str_notfound")));
        wsalesmanid->setFocus();
    }
}

void tfrmsalestransfo::billtoentered(bool byscroll)
{
    kit::SqlQuery *q = module_->sqlBillTo;
    const QString id = text(module_->sqlsales, "billto");
    const tentry e = module_->enterbillto();
    const bool found = e == tentry::ok && q->active() && !q->isEmpty();
    wbilltoname->setText(found ? text(q, "name") : QString());
    wbilltoaddress->setText(found ? text(q, "address") : QString());
    if (e == tentry::notfound && !byscroll && !scrolling_) {
        message(id + getstr(QStringLiteral("str_notfound")));
        wbillto->setFocus();
    }
}

void tfrmsalestransfo::showterms()
{
    kit::DataSet *h = module_->sqlsales;
    // the row shown, or the new one of an empty list
    const bool row = h->active() && (h->editing() || !h->isEmpty());
    auto value = [h, row](const char *field) {
        kit::Field *f = row ? h->findField(L(field)) : nullptr;
        return f ? f->asFloat() : 0.0;
    };
    const bool onterms = value("salestype") == 2;
    wframetop->setEnabled(onterms);
    wbilltoframe->setEnabled(onterms);
    const QDate date = row ? h->fieldByName(QStringLiteral("salesdate"))->asDate() : QDate();
    const int discdays = static_cast<int>(value("earlydiscdays"));
    const int duedays = static_cast<int>(value("duedays"));
    for (kit::DateEdit *d : {wdate1, wdate2}) { // as the document date shows
        d->setPictureFormat(wdate->pictureFormat());
        d->setEditPictureFormat(wdate->editPictureFormat());
    }
    wdate1->setDate(date.isValid() ? date.addDays(discdays) : QDate::currentDate());
    wdate2->setDate(date.isValid() ? date.addDays(duedays) : QDate::currentDate());
    wtopstring->setText(row ? formatpaymentterms(value("earlydiscvalue"), discdays, duedays) : QString());
}

void tfrmsalestransfo::ratevisibility()
{
    const QString cur = text(module_->sqlsales, "currtrans");
    const bool other = !cur.isEmpty() && cur != module_->context().defcurrency;
    for (QWidget *w : std::initializer_list<QWidget *>{wrateused, wratedefault, lblrateused, lblratedefault})
        w->setVisible(other);
}

void tfrmsalestransfo::currencyentered()
{
    module_->entercurrency();
    ratevisibility();
    customerentered(false); // the credit limit and balance in the new currency
}

void tfrmsalestransfo::ratesentered()
{
    module_->enterrates();
    customerentered(false);
}

void tfrmsalestransfo::headerscrolled()
{
    kit::SqlQuery *h = module_->sqlsales;
    if (scrolling_ || saving() || !h->active() || h->editing() || wbuttonsdetail->infind)
        return;
    scrolling_ = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{scrolling_};
    if (h->isEmpty()) {
        module_->sqlcustomer->close();
        module_->sqlsalesman->close();
        module_->sqlBillTo->close();
        wsalesmanname->clear();
        wsalesmanaddress->clear();
        wbilltoname->clear();
        wbilltoaddress->clear();
    } else {
        // A saved document is shown as it is: its customer's state, never a
        // refusal of the entry.
        customerentered(true);
        salesmanentered();
        billtoentered(true);
        module_->setrates(number(h, "ratedefault"), number(h, "rateused"));
        const QString division = text(h, "division");
        module_->sqldepartement->close();
        module_->sqldepartement->setParam(QStringLiteral("pdivision"), division);
        module_->sqldepartement->open();
    }
    module_->showdetail(); // an empty list shows empty lines (and the grid its columns)
    showcustomer();
    showtotals();
    wterms->setCurrentIndex(static_cast<int>(number(h, "salestype")));
    showterms();
    ratevisibility();
    showmemoedit(!h->isEmpty());
}

// The list

void tfrmsalestransfo::openrecordset(tqvdbbutton &bar)
{
    if (fixedsalesid_.isEmpty()) {
        tdocframefo::openrecordset(bar);
        return;
    }
    // One document, whatever the rights and the page.
    kit::SqlQuery *h = module_->sqlsales;
    h->close();
    h->setSql(L(mode_.listsql) + QStringLiteral(" where salesid=:pfixedid"));
    h->setParam(QStringLiteral("pfixedid"), fixedsalesid_);
    h->open();
    headerscrolled();
}

void tfrmsalestransfo::changelimit(tqvdbbutton &bar)
{
    // The one document stays the list whatever page is picked.
    if (fixedsalesid_.isEmpty())
        tdocframefo::changelimit(bar);
}

// The frame's protocol: what the sales window adds to its steps

void tfrmsalestransfo::showheader() { headerscrolled(); }

void tfrmsalestransfo::documentstarted()
{
    wsalesmanname->clear();
    wsalesmanaddress->clear();
    wbilltoname->clear();
    wbilltoaddress->clear();
    // A preset customer is taken as one typed: its name, address, limit and
    // balance show and it prices the lines; the preset salesman shows too.
    if (!text(module_->sqlsales, "customerid").isEmpty()) {
        presetting_ = true;
        customerentered(false);
        presetting_ = false;
    } else {
        showcustomer();
    }
    if (!text(module_->sqlsales, "salesmanid").isEmpty() && wsalesmanname->text().isEmpty())
        salesmanentered();
    showterms();
    ttabwidget1->setCurrentIndex(0);
    showmemoedit(false);
    ratevisibility();
}

void tfrmsalestransfo::editstarted()
{
    showmemoedit(true);
    // A save the database refused goes on in the entry from its customer.
    if (module_->savefailed() && module_->result().key() == QLatin1String("str_rollbackmsg") && isVisible())
        wcustomerid->setFocus();
}

void tfrmsalestransfo::beforecancelrecord(tqvdbbutton &bar)
{
    // The kind's cancel right; a cancel it allowed gives the number back.
    bar.abortaction = false;
    if (!needright(salesright(mode_, "007"), text(module_->sqlsales, "salesid"))) {
        bar.abortaction = true;
        return;
    }
    module_->beforecancel();
}

bool tfrmsalestransfo::preparesave()
{
    kit::SqlQuery *d = module_->sqlsalesdetail;
    if (d->active() && d->editing()) {
        // The line being typed is part of the document, or keeps the save
        // from going on.
        const bool blank = text(d, "productid").isEmpty() && number(d, "salesqty") == 0;
        if (blank && d->state() == kit::DataSetState::Insert)
            d->cancel();
        else if (!module_->postline())
            return false; // the line's check has told the user why
    }
    module_->getsummary();
    showtotals();
    return true;
}

bool tfrmsalestransfo::checkbeforesave()
{
    // A new document still on its preset division takes that division's number.
    if (!keeppresetdivision())
        return false;
    module_->getsummary();
    if (calcreward)
        calcreward(*this);
    showtotals();
    return saveaccepted();
}

QString tfrmsalestransfo::saveerror() const
{
    // A refusal of the save names its reason before the detail.
    const QString &key = module_->message();
    if (key.isEmpty() || key == QLatin1String("str_rollbackmsg"))
        return module_->error();
    return getstr(key) + QLatin1Char('\n') + module_->error();
}

void tfrmsalestransfo::aftersave()
{
    makereadonly(true);
    module_->getsummary();
    showtotals();
    showmemoedit(true);
}

QString tfrmsalestransfo::salesnettext() const { return wsalesnet->text(); }

void tfrmsalestransfo::showmemoedit(bool on)
{
    wmemoedit->setVisible(on);
    if (auto *l = findChild<QLabel *>(QStringLiteral("lblmemoedit")))
        l->setVisible(on);
}
