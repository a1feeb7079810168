/*
 * Hooks the cells of the sale lines to the module's line rules and runs the tools that change a
 * price or discount. A value typed into a hooked cell goes to the module, which recalculates the
 * line, and the window then hears of it through the callbacks. The tools take the same module
 * calls but also open the line for edit and post it. Refusals travel as text keys, mostly taken
 * from the module's last message, so that message has to be read before another module call can
 * replace it.
 */
#include "pos/engine/poslinetools.h"

#include "app/helpers.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "pos/engine/posmode.h"
#include "sales/engine/fieldvalues.h"

using salesfields::L;
using salesfields::str;

namespace {

// An empty set still has a line while a first one is being inserted, hence the test on editing.
bool hasline(kit::DataSet *d) { return d->active() && !(d->isEmpty() && !d->editing()); }

// The current line with a product, in edit.
bool editline(kit::DataSet *d)
{
    if (!hasline(d) || d->readOnly() || str(d, "productid").isEmpty())
        return false;
    // A line already in entry keeps its typed values; the state is read back afterwards, so a set
    // that did not go into edit counts as a failure.
    if (!d->editing())
        d->edit();
    return d->editing();
}

bool readsasdiscount(const QString &text)
{
    // A trial run on the fixed figures 100 and 1: the amount is thrown away, only whether the text
    // throws matters.
    try {
        getdiscountvalue(text, 100, 1);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

tlinetoolresult refused(const QString &key, int lines = 0) { return {false, lines, key}; }

} // namespace

void hooklinecells(tsalesposmodule &m, tposcellhooks hooks)
{
    kit::SqlQuery *d = m.sqlsalesdetail;
    auto opened = d->AfterOpen;
    // The binding happens inside the open event, so lines already open get their steps at the next
    // open. The module is held by reference and must outlive this handler; the handler set earlier
    // is kept and runs first.
    d->AfterOpen = [&m, hooks = std::move(hooks), opened](kit::DataSet &ds) {
        if (opened)
            opened(ds);
        auto say = [hooks](const QString &key) {
            if (hooks.message && !key.isEmpty())
                hooks.message(key);
        };
        auto done = [hooks](bool qtyorprice) {
            if (qtyorprice && hooks.qtyorprice)
                hooks.qtyorprice();
            if (hooks.changed)
                hooks.changed();
        };
        // the quantity the stock allows, with what the cut says
        auto limit = [&m, say] {
            if (m.limitlinestock())
                say(m.message());
        };
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        if (kit::Field *f = on("salesqty"))
            f->ondataentered = [&m, limit, done](kit::Field &fl) {
                // The order matters: the quantity is entered, then cut to the stock, and the
                // window is told last so that it shows the cut figure.
                m.enterqty(fl.asFloat(), true);
                limit();
                done(true);
            };
        if (kit::Field *f = on("unit"))
            f->ondataentered = [&m, limit, done](kit::Field &fl) {
                m.enterunit(fl.asString());
                limit();
                done(false);
            };
        if (kit::Field *f = on("price")) {
            f->onsetvalue = [&m, say](kit::Field &, QVariant &v, bool &accept) {
                // A price equal to the bound passes; only one below it is turned down.
                if (v.toDouble() < m.pricelowerbound()) {
                    say(QStringLiteral("str_belowcostprice"));
                    accept = false; // below the level-1 price without the right
                }
            };
            f->ondataentered = [&m, done](kit::Field &fl) {
                m.enterprice(fl.asFloat());
                done(true);
            };
        }
        if (kit::Field *f = on("percentdisc")) {
            f->onsetvalue = [say](kit::Field &, QVariant &v, bool &accept) {
                if (!readsasdiscount(v.toString())) {
                    say(QStringLiteral("str_invaliddiscount"));
                    accept = false;
                }
            };
            f->ondataentered = [&m, done](kit::Field &fl) {
                m.enterdiscounttext(fl.asString());
                done(false);
            };
        }
        if (kit::Field *f = on("valuedisc")) {
            f->onsetvalue = [](kit::Field &, QVariant &v, bool &accept) {
                // Null and 0 are accepted; a negative amount is turned down without a message.
                accept = v.isNull() || v.toDouble() >= 0; // a discount is never a surcharge
            };
            f->ondataentered = [&m, done](kit::Field &fl) {
                // Fixed notation keeps large amounts readable as plain digits: 1250000 becomes
                // "1250000.000000", where the default format would give "1.25e+06".
                m.typediscountvalue(QString::number(fl.asFloat(), 'f', 6));
                done(false);
            };
        }
        if (kit::Field *f = on("taxid"))
            f->ondataentered = [&m, done](kit::Field &fl) {
                m.entertaxid(static_cast<int>(fl.asInteger()));
                done(false);
            };
        if (kit::Field *f = on("salestax"))
            f->ondataentered = [&m, done](kit::Field &fl) {
                m.entertaxvalue(fl.asFloat());
                done(false);
            };
        if (kit::Field *f = on("departement"))
            f->ondataentered = [&m, say, done](kit::Field &) {
                // the serial numbers and the stock of the new place (checked
                // on a sale from delivery orders too)
                if (!str(m.sqlsalesdetail, "productid").isEmpty()) {
                    m.showsnlist();
                    if (m.limitdepartementstock())
                        say(m.message());
                }
                done(false);
            };
    };
}

tlinetoolresult massdiscount(tsalesposmodule &m, const QString &text)
{
    const QString t = text.trimmed();
    kit::SqlQuery *d = m.sqlsalesdetail;
    if (t.isEmpty() || !d->active())
        return {};
    // The text is tested once before any line is touched, so a bad one cannot leave the sale half
    // discounted.
    if (!readsasdiscount(t))
        return refused(QStringLiteral("str_invaliddiscount"));
    // The walk below moves the cursor, so the line in entry has to be settled first. If its post
    // is refused, the whole tool stops here.
    if (d->editing()) {
        // the line in entry counts with the others; one without product or
        // quantity is dropped
        if (str(d, "productid").isEmpty() || d->fieldByName(QStringLiteral("salesqty"))->asFloat() == 0)
            m.cancelline();
        else if (!m.postline())
            return refused(m.message());
    }
    tlinetoolresult r;
    for (int row = 0; row < d->displayRowCount(); ++row) {
        if (d->isInsertRow(row))
            continue;
        d->moveToDisplayRow(row);
        if (!editline(d))
            continue;
        m.enterdiscounttext(t);
        if (!m.postline()) {
            // this line stays as it was; the others take the discount
            const QString key = m.message();
            m.cancelline();
            r.ok = false;
            if (r.key.isEmpty())
                r.key = key;
            continue;
        }
        ++r.lines;
    }
    // The totals are recalculated even when some lines were refused, since the others have
    // changed.
    m.getsummary();
    return r;
}

tlinetoolresult roundline(tsalesposmodule &m, double price, const QString &disctext, bool setdiscvalue,
                          double discvalue)
{
    kit::SqlQuery *d = m.sqlsalesdetail;
    // Remembers whether the line was already in entry: a refused price cancels only an edit opened
    // here and never throws away what the cashier had typed.
    const bool wasediting = d->editing();
    if (!editline(d))
        return refused({});
    if (!m.enterprice(price)) {
        if (!wasediting)
            m.cancelline(); // nothing changed
        return refused(QStringLiteral("str_belowcostprice"));
    }
    m.enterdiscounttext(disctext);
    // The discount step reports through the message. On a refusal the line stays in entry with the
    // new price already in it.
    if (!m.message().isEmpty())
        return refused(m.message());
    // Entered after the discount text, so the exact amount has the last word before the post.
    if (setdiscvalue)
        m.typediscountvalue(QString::number(discvalue, 'f', 6));
    if (!m.postline())
        return refused(m.message());
    return {true, 1, {}};
}

// Works like roundline() but enters no discount. A refused post leaves the line in entry.
tlinetoolresult takelineprice(tsalesposmodule &m, double price)
{
    kit::SqlQuery *d = m.sqlsalesdetail;
    const bool wasediting = d->editing();
    if (!editline(d))
        return refused({});
    if (!m.enterprice(price)) {
        if (!wasediting)
            m.cancelline(); // nothing changed
        return refused(QStringLiteral("str_belowcostprice"));
    }
    if (!m.postline())
        return refused(m.message());
    return {true, 1, {}};
}
