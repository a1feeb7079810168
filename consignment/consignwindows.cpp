// The rows of the consignment windows: their editors, line columns and the
// handlers that run their modules' rules.
#include "consignment/frmconsign.h"
#include "consignment/consignforms.h"

#include "app/langtexts.h"
#include "app/main.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/widgets/dbgrid.h"

namespace {

// Turns the plain column names of the tables below into the QString that findField takes. Latin-1
// maps each byte to one character, so a name must stay within that set; a UTF-8 name with longer
// characters would not match its column.
QString L(const char *s) { return QString::fromLatin1(s); }

using F = tconsignfield;

// What the header of goods bought from a supplier or placed at a customer
// names in its own words: the number, date and time columns, the number's
// right, the party's editor, column, label, lock right and name box.
struct tgoodsheader {
    // Filled by position in documentheader and salesheader. All members are plain text pointers,
    // so two names in the wrong order compile without a word and bind an editor to the wrong
    // column. The number's right may be null, as the purchase documents leave it.
    const char *number, *numberright, *date, *time, *partyeditor, *party, *partylabel, *partyright, *partyname;
    // What a return names the document it draws on by: editor, column, label.
    const char *refeditor, *ref, *reflabel;
};

// The header fields of a goods document, in the window's order; a return's
// (`withreference`) with the document it draws on.
std::vector<tconsignfield> goodsheader(const tgoodsheader &n, bool withreference)
{
    // Each row gives editor, column, label, kind and right. A null column means the editor has no
    // field of the query behind it: the party's name is such a box, filled by the window and not
    // by the record.
    std::vector<tconsignfield> h{
        {"wdivision", "division", "lbl_division", F::division, "003003"},
        {"wtransid", n.number, "lbl_transid", F::text, n.numberright},
        {"wdate", n.date, "lbl_date", F::date, "001001"},
        {"wtime", n.time, "lbl_time", F::text, "001001"},
        {"wcurrency", "currtrans", "lbl_currency", F::currency, "005002"},
        {"wrateused", "rateused", "lbl_rateused", F::number, "005002"},
        {"wratedefault", "ratedefault", "lbl_ratedefault", F::number, "005002"},
        {n.partyeditor, n.party, n.partylabel, F::text, n.partyright},
        {n.partyname, nullptr, "lbl_name", F::readonly, nullptr},
        {"wmemonew", "memo", "lbl_memo", F::text, nullptr},
        {"wmemoedit", "memoedit", "lbl_memoedit", F::text, nullptr},
        {"wprinted", "printed", "lbl_printed", F::check, "000000"},
        {"wpaidinfull", "paidinfull", "lbl_paidinfull", F::check, "000000"},
    };
    // Thirteen rows serve the purchase and the sale; a return gets fifteen. Without a reference
    // the last three names of the struct are simply not read, so callers may pass them either way.
    if (withreference) {
        h.push_back({n.refeditor, n.ref, n.reflabel, F::text, nullptr});
        // The balance is worked out and not stored, hence no column; its text comes from the
        // function that ends the row of each return window.
        h.push_back({"winvoicebalance", nullptr, "str_invoicebalance", F::readonly, nullptr});
    }
    return h;
}

// One set of names does for both purchase documents because their mode rows read the same table:
// false gives the header of purchasewindow, true that of returnwindow.
std::vector<tconsignfield> documentheader(bool withreference)
{
    return goodsheader({"purchaseid", nullptr, "purchasedate", "purchasetime", "wsupplierid", "supplierid",
                        "lbl_supplier", "022003", "wsuppliername", "wpurchaseidref", "purchaseidref",
                        "lbl_returnedid"},
                       withreference);
}

// What entering a header field runs in every consignment document: the
// division (its number drawn), a typed number (refused when in use), the
// party, the currency and, `Rates`, the rates converting the amounts.
template <bool Rates, class Module>
void bindpartyfields(tfrmconsignfo &w, Module &m, kit::SqlQuery *header, kit::DataSet &ds, const char *number,
                     const char *party, tdocentry (Module::*enterparty)(const QString &))
{
    // Used only while the fields are being bound, so holding the data set by reference is enough.
    // It yields null for a column the query lacks, and each binding below tests for that. The
    // handlers themselves keep references to the window and the module, which must therefore
    // outlive them.
    auto on = [&ds](const char *name) { return ds.findField(L(name)); };
    if (kit::Field *f = on("division"))
        f->ondataentered = [&w, &m](kit::Field &fl) {
            // This handler has no way to turn the value down, unlike the number's below; a refusal
            // is only told, and the lists are refreshed after it as well.
            if (m.choosedivision(fl.asString()) == tdocentry::refused)
                w.tellresult();
            w.refreshlists();
        };
    if (kit::Field *f = on(number))
        f->onsetvalue = [&w, &m, header](kit::Field &, QVariant &v, bool &accept) {
            // The module is asked only while the header is being edited; a value set in another
            // state passes without a call to enternumber. Of its results only refused blocks the
            // value, and accept is otherwise left as it came.
            if (header->editing() && m.enternumber(v.toString()) == tdocentry::refused) {
                w.tellresult();
                accept = false;
            }
        };
    if (kit::Field *f = on(party))
        f->ondataentered = [&w, &m, enterparty](kit::Field &fl) {
            // The method comes in as a pointer because the goods documents enter their party with
            // enterparty and the payment with entersupplier. Only a party not found is told here;
            // the balance is shown again whatever the result, since it may belong to another party
            // now.
            if ((m.*enterparty)(fl.asString()) == tdocentry::notfound)
                w.tellresult();
            w.showbalance();
        };
    if (kit::Field *f = on("currtrans"))
        f->ondataentered = [&m](kit::Field &fl) { m.entercurrency(fl.asString()); };
    // Decided when the template is compiled: with false the call to convertcurrency is not even
    // instantiated, so the payment's module need not have such a method. Both rates lead to the
    // same conversion, and they use onchange, not the entry handler the currency uses.
    if constexpr (Rates)
        for (const char *rate : {"rateused", "ratedefault"})
            if (kit::Field *f = on(rate))
                f->onchange = [&m](kit::Field &) { m.convertcurrency(); };
}

// What entering a header field of a consignment document runs: the shared
// fields, then the kind's own (`more`).
void bindheader(tfrmconsignfo &w, kit::SqlQuery *header, const char *number, const char *party,
                std::function<void(kit::DataSet &)> more = {})
{
    // Takes the module by the base the goods documents share, so it serves the purchase, the sale
    // and both returns. A window whose module does not derive from tconsignheadermodule has to
    // bind its header itself, as the payment does.
    auto &m = w.modulekind<tconsignheadermodule>();
    // Runs at each opening of the header, long after this function has returned. The query
    // pointer, the names and the extra binder are therefore copied into it, while w and m refer to
    // the window and the module themselves.
    header->AfterOpen = [&w, &m, header, number, party, more](kit::DataSet &ds) {
        // The shared fields are bound before the kind's own, so a kind that assigns the same
        // handler of the same field replaces the shared one.
        bindpartyfields<true>(w, m, header, ds, number, party, &tconsignheadermodule::enterparty);
        if (more)
            more(ds);
    };
}

// The entries of a line's fields: a field the lines lack is passed over.
void onentered(kit::DataSet &ds, std::initializer_list<std::pair<const char *, std::function<void(kit::Field &)>>> rows)
{
    // Each handler is copied into its field, so the list may be a temporary of the call. If a name
    // stood in it twice, the later handler would win.
    for (const auto &[name, entered] : rows)
        if (kit::Field *f = ds.findField(L(name)))
            f->ondataentered = entered;
}

// The lines of goods bought or placed: a new line takes the module's
// defaults, a posted or browsed line notes its product as the last one,
// the quantity is held to what may be taken, and while lines are imported
// every product written is entered.
template <class Module, class Noting>
void bindgoodslines(tfrmconsignfo &w, Module &m, kit::SqlQuery *d, const char *qty, void (Noting::*notelast)(),
                    std::function<void(kit::DataSet &)> more)
{
    // Noting is a template type apart from Module because a pointer to an inherited method has the
    // type of the class that declares it. With a single type the call would not compile for a
    // method taken from a base class.
    d->AfterInsert = [&m](kit::DataSet &) { m.newline(); };
    d->AfterPost = [&w, &m, notelast](kit::DataSet &) {
        (m.*notelast)();
        w.showtotals();
    };
    // Removing a line changes the totals but leaves the last product noted as it was.
    d->AfterDelete = [&w](kit::DataSet &) { w.showtotals(); };
    // A line still being edited is skipped, so a half-entered product is not noted as the last
    // one; AfterPost notes it once the line is complete.
    d->AfterScroll = [&m, notelast](kit::DataSet &ds) {
        if (!ds.editing())
            (m.*notelast)();
    };
    d->AfterOpen = [&w, &m, qty, more](kit::DataSet &ds) {
        if (kit::Field *f = ds.findField(QStringLiteral("productid")))
            f->onchange = [&w, &m](kit::Field &fl) {
                // Entering a product may write the product field again, which would run this
                // handler from within itself. The flag is static so that it outlives the call and
                // the nested one sees it and returns.
                static bool entering = false;
                // Outside an import the product is entered by the handler that `more` binds to the
                // typed field, so acting here as well would enter it twice. A blank code is left
                // alone too.
                if (!w.importing() || entering || fl.asString().trimmed().isEmpty())
                    return;
                entering = true;
                // The result is not looked at: a code that cannot be entered during an import
                // brings no message from here.
                m.enterproduct(fl.asString());
                entering = false;
            };
        // The value is exchanged before it is stored, never refused: if limitqty answers 6 for a
        // typed 10, the field takes 6 and nothing is told.
        if (kit::Field *f = ds.findField(L(qty)))
            f->onsetvalue = [&m](kit::Field &, QVariant &v, bool &) { v = m.limitqty(v.toDouble()); };
        // The quantity column goes by the name the caller passed, purchaseqty or salesconsignqty.
        // Of these four entries only a refused unit is told to the user.
        onentered(ds, {{qty, [&m](kit::Field &fl) { m.enterqty(fl.asFloat()); }},
                       {"unit",
                        [&w, &m](kit::Field &fl) {
                            if (m.enterunit(fl.asString()) == tdocentry::refused)
                                w.tellresult();
                        }},
                       {"price", [&m](kit::Field &fl) { m.enterprice(fl.asFloat()); }},
                       {"snproduct", [&w](kit::Field &fl) { w.serialentered(fl.asString()); }}});
        if (more)
            more(ds);
        // Comes last so that the totals are also right for lines just opened, before any of them
        // is posted or deleted.
        w.showtotals();
    };
}

// The lines of a return: a new line takes the module's defaults; a posted
// or removed one shows the totals again; `more` binds the kind's fields.
template <class Module>
void bindreturnlines(tfrmconsignfo &w, Module &m, kit::SqlQuery *d, std::function<void(kit::DataSet &)> more)
{
    // Unlike the goods lines, a return's lines note no last product and get no quantity limit
    // here; what a kind needs of that it binds through `more`.
    d->AfterInsert = [&m](kit::DataSet &) { m.newline(); };
    d->AfterPost = [&w](kit::DataSet &) { w.showtotals(); };
    // Copies the handler set one line above, so it has to stay below it. Changing AfterPost later
    // does not change this copy.
    d->AfterDelete = d->AfterPost;
    d->AfterOpen = [&w, more](kit::DataSet &ds) {
        // Called without a test, unlike in bindgoodslines: an empty function would throw when the
        // lines open, so each caller must pass one.
        more(ds);
        w.showtotals();
    };
}

// The parts are the mode, the header, the line columns, the function binding the handlers and the
// one giving the balance text. Here the last is empty because this header has no balance box,
// though entering the supplier still calls showbalance. No handler is bound to a column marked
// true, in this window or the others.
tconsignwindow purchasewindow{
    &consignpurchasemode,
    documentheader(false),
    {
        {"departement", kit::GridColumnKind::Lookup, "str_departement"},
        {"productid", kit::GridColumnKind::Button, "str_id"},
        {"productname", kit::GridColumnKind::Text, "str_name", true},
        {"snproduct", kit::GridColumnKind::Text, "str_serialnumber"},
        {"expireddate", kit::GridColumnKind::Date, "str_expireddate"},
        {"purchaseqty", kit::GridColumnKind::Real, "str_quantity"},
        {"unit", kit::GridColumnKind::Lookup, "str_unit"},
        {"price", kit::GridColumnKind::Real, "str_price"},
        {"grossamount", kit::GridColumnKind::Real, "str_gross", true},
        {"taxid", kit::GridColumnKind::Lookup, "str_tax"},
        {"purchasetax", kit::GridColumnKind::Real, "str_tax", true},
        {"netamount", kit::GridColumnKind::Real, "str_net", true},
        {"memo", kit::GridColumnKind::Text, "str_memo"},
        {"salesprice", kit::GridColumnKind::Real, "str_salesprice"},
        {"salespercentdisc", kit::GridColumnKind::Real, "str_percentdisc"},
        {"salesvaluedisc", kit::GridColumnKind::Real, "str_valuedisc"},
    },
    [](tfrmconsignfo &w) {
        auto &m = w.modulekind<tconsignpurchasemodule>();
        bindheader(w, m.sqlpurchase, "purchaseid", "supplierid");
        bindgoodslines(w, m, m.sqlpurchasedetail, "purchaseqty", &tconsignpurchasemodule::notelastproduct,
                       [&m](kit::DataSet &ds) {
                           // A typed sales price or percentage leads to calcdisc, which gets no
                           // value and so has to work from the line itself. A typed discount value
                           // goes the other way: it is handed over to entermarginvalue.
                           onentered(ds, {{"productid", [&m](kit::Field &fl) { m.enterproduct(fl.asString()); }},
                                          {"taxid", [&m](kit::Field &fl) { m.entertax(fl.asInteger()); }},
                                          {"salesprice", [&m](kit::Field &) { m.calcdisc(); }},
                                          {"salespercentdisc", [&m](kit::Field &) { m.calcdisc(); }},
                                          {"salesvaluedisc",
                                           [&m](kit::Field &fl) { m.entermarginvalue(fl.asFloat()); }}});
                       });
    },
    {}};

// Unit and price are marked true here, while in purchasewindow they can be entered and have
// handlers; on a return the user enters product, quantity and tax.
tconsignwindow returnwindow{
    &consignreturnmode,
    documentheader(true),
    {
        {"departement", kit::GridColumnKind::Lookup, "str_departement"},
        {"productid", kit::GridColumnKind::Button, "str_id"},
        {"productname", kit::GridColumnKind::Text, "str_name", true},
        {"snproduct", kit::GridColumnKind::Text, "str_serialnumber"},
        {"expireddate", kit::GridColumnKind::Date, "str_expireddate"},
        {"returnqty", kit::GridColumnKind::Real, "str_quantity"},
        {"unit", kit::GridColumnKind::Text, "str_unit", true},
        {"price", kit::GridColumnKind::Real, "str_price", true},
        {"grossamount", kit::GridColumnKind::Real, "str_gross", true},
        {"taxid", kit::GridColumnKind::Lookup, "str_tax"},
        {"returntax", kit::GridColumnKind::Real, "str_tax", true},
        {"netamount", kit::GridColumnKind::Real, "str_net", true},
        {"memo", kit::GridColumnKind::Text, "str_memo"},
    },
    [](tfrmconsignfo &w) {
        auto &m = w.modulekind<tconsignreturnmodule>();
        bindheader(w, m.sqlpurchase, "purchaseid", "supplierid", [&w, &m](kit::DataSet &ds) {
            onentered(ds, {{"purchaseidref", [&w, &m](kit::Field &fl) {
                                // A blank reference means it was cleared: the purchase is not
                                // looked up and nothing is told, yet the balance is still shown
                                // again below. For any other text each result but ok is told. The
                                // autofill setting is read at the moment of entry, not when the
                                // handler is bound.
                                if (!fl.asString().trimmed().isEmpty() &&
                                    m.choosepurchase(fl.asString(), w.autofill) != tdocentry::ok)
                                    w.tellresult();
                                w.showbalance();
                            }}});
        });
        bindreturnlines(w, m, m.sqlpurchasedetail, [&m](kit::DataSet &ds) {
            onentered(ds, {{"productid", [&m](kit::Field &fl) { m.enterproduct(fl.asString()); }},
                           {"returnqty", [&m](kit::Field &fl) { m.enterqty(fl.asFloat()); }},
                           {"taxid", [&m](kit::Field &fl) { m.entertax(fl.asInteger()); }}});
        });
    },
    [](tfrmconsignfo &w) {
        // The pattern groups thousands and shows up to two decimals, dropping trailing zeros:
        // 1234.50 appears as 1,234.5 and 1500 as 1,500 where the comma groups.
        return kit::formatFloat(w.modulekind<tconsignreturnmodule>().invoicebalance(), QStringLiteral("#,##0.##"));
    }};

// Has a header of its own instead of goodsheader's. The column purchaseid holds the payment's own
// number, and the invoice being paid stands in purchaseidref. There are no lines, so the column
// list is empty and no line handlers are bound.
tconsignwindow paymentwindow{
    &consignpaymentmode,
    {
        {"wdivision", "division", "lbl_division", F::division, "003003"},
        {"wtransid", "purchaseid", "lbl_transid", F::text, "035013"},
        {"wdate", "transdate", "lbl_date", F::date, "001001"},
        {"wtime", "transtime", "lbl_time", F::text, "000000"},
        {"wcurrency", "currtrans", "lbl_currency", F::currency, "005002"},
        {"wrateused", "rateused", "lbl_rateused", F::number, "005002"},
        {"wratedefault", "ratedefault", "lbl_ratedefault", F::number, "005002"},
        {"wsupplierid", "supplierid", "lbl_supplier", F::text, "022003"},
        {"wsuppliername", nullptr, "lbl_name", F::readonly, nullptr},
        {"wpurchaseidref", "purchaseidref", "lbl_invoicepaid", F::text, nullptr},
        {"winvoicebalance", nullptr, "str_invoicebalance", F::readonly, nullptr},
        {"wpaymentid", "paymenttype", "lbl_payment", F::paymenttype, "009003"},
        {"wpayment", "paymentvalue", "lbl_amount", F::number, nullptr},
        {"wrefpayment", "refpayment", "lbl_paymentref", F::text, nullptr},
        {"wduedate", "duedate", "lbl_duedate", F::date, nullptr},
        {"waccepted", "accepted", "str_paymentsent", F::check, nullptr},
        {"wmemocreate", "memo", "lbl_memo", F::text, nullptr},
        {"wmemoedit", "memoedit", "lbl_memoedit", F::text, nullptr},
    },
    {},
    [](tfrmconsignfo &w) {
        auto &m = w.modulekind<tconsignpaymentmodule>();
        m.sqlPayablePayment->AfterOpen = [&w, &m](kit::DataSet &ds) {
            // With false the rates get no conversion from the shared binding. The module type is
            // deduced from both m and the method pointer, so entersupplier has to be declared in
            // tconsignpaymentmodule itself; moved to a base class, this call would no longer
            // compile.
            bindpartyfields<false>(w, m, m.sqlPayablePayment, ds, "purchaseid", "supplierid",
                                   &tconsignpaymentmodule::entersupplier);
            // the open balance is shown in the payment's currency
            if (kit::Field *f = ds.findField(QStringLiteral("currtrans")))
                f->ondataentered = [&w, &m](kit::Field &fl) {
                    // This handler replaces the one bindpartyfields has just set on the currency,
                    // so it must repeat the call to entercurrency. That call comes first, for the
                    // balance after it is to be in the new currency.
                    m.entercurrency(fl.asString());
                    w.showbalance();
                };
            // Only the rate used touches the balance shown; the default rate gets no handler in
            // this window.
            if (kit::Field *f = ds.findField(QStringLiteral("rateused")))
                f->ondataentered = [&w](kit::Field &) { w.showbalance(); };
            // Works like the quantity limit of the goods lines: an amount above what limitpayment
            // allows is replaced by its answer, without a message.
            if (kit::Field *f = ds.findField(QStringLiteral("paymentvalue")))
                f->onsetvalue = [&m](kit::Field &, QVariant &v, bool &) { v = m.limitpayment(v.toDouble()); };
            onentered(ds, {{"purchaseidref",
                            [&w, &m](kit::Field &fl) {
                                if (!fl.asString().trimmed().isEmpty() && m.choosepurchase(fl.asString()) != tdocentry::ok)
                                    w.tellresult();
                                w.showbalance();
                            }},
                           {"paymenttype",
                            [&w, &m](kit::Field &fl) {
                                // The module takes the new type before the window shows it, so
                                // that the window does not show the state of the previous type.
                                m.enterpaymenttype(fl.asInteger());
                                w.showpaymenttype();
                            }},
                           {"duedate", [&m](kit::Field &fl) { m.enterduedate(fl.asDate()); }}});
        };
    },
    [](tfrmconsignfo &w) {
        // No balance and a balance of zero are told apart: without a value the box stays empty,
        // while zero goes through the format and is shown as a number.
        const std::optional<double> b = w.modulekind<tconsignpaymentmodule>().balance();
        return b ? kit::formatFloat(*b, QStringLiteral("#,##0.##")) : QString();
    }};

// The flag works twice: it picks the right for the number, which differs between sale and return,
// and it adds the reference and balance rows. All other names are common to both.
std::vector<tconsignfield> salesheader(bool isreturn)
{
    return goodsheader({"salesid", isreturn ? "054014" : "053018", "salesdate", "salestime", "wcustomerid",
                        "customerid", "lbl_customer", "023003", "wcustomername", "wsalesidref", "salesidref",
                        "lbl_salesconsignid"},
                       isreturn);
}

std::vector<tdoclinecolumn> saleslines(bool isreturn)
{
    // For a return the flag changes two columns: the quantity becomes returnqty, and the unit
    // turns from a lookup into plain text marked true. The price stays open in both, unlike in the
    // purchase return, and both windows bind an entry handler to it.
    return {
        {"departement", kit::GridColumnKind::Lookup, "str_departement"},
        {"productid", kit::GridColumnKind::Button, "str_id"},
        {"productname", kit::GridColumnKind::Text, "str_name", true},
        {"snproduct", kit::GridColumnKind::Text, "str_serialnumber"},
        {"expireddate", kit::GridColumnKind::Date, "str_expireddate", true},
        {isreturn ? "returnqty" : "salesconsignqty", kit::GridColumnKind::Real, "str_quantity"},
        {"unit", isreturn ? kit::GridColumnKind::Text : kit::GridColumnKind::Lookup, "str_unit", isreturn},
        {"price", kit::GridColumnKind::Real, "str_price"},
        {"grossamount", kit::GridColumnKind::Real, "str_gross", true},
        {"memo", kit::GridColumnKind::Text, "str_memo"},
    };
}

// Like the purchase it draws on no earlier document, so it has neither reference nor balance text.
// Its binding function relies on makesales building a tconsignsalesmodule.
tconsignwindow saleswindow{
    &consignsalesmode,
    salesheader(false),
    saleslines(false),
    [](tfrmconsignfo &w) {
        auto &m = w.modulekind<tconsignsalesmodule>();
        bindheader(w, m.sqlsales, "salesid", "customerid");
        bindgoodslines(w, m, m.sqlsalesdetail, "salesconsignqty", &tconsignsalesmodule::notelastline,
                       [&w, &m](kit::DataSet &ds) {
                           onentered(ds, {{"productid", [&w, &m](kit::Field &fl) {
                                               // A typed product that does not come back ok is told
                                               // here, which the purchase window does not do; codes
                                               // written by an import pass through bindgoodslines
                                               // and stay silent.
                                               if (m.enterproduct(fl.asString()) != tdocentry::ok)
                                                   w.tellresult();
                                           }}});
                       });
    },
    {}};

tconsignwindow salesreturnwindow{
    &consignsalesreturnmode,
    salesheader(true),
    saleslines(true),
    [](tfrmconsignfo &w) {
        auto &m = w.modulekind<tconsignsalesreturnmodule>();
        bindheader(w, m.sqlsales, "salesid", "customerid", [&w, &m](kit::DataSet &ds) {
            onentered(ds, {{"salesidref", [&w, &m](kit::Field &fl) {
                                // Follows the purchase return: a cleared reference is not looked
                                // up, and any result but ok is told.
                                if (!fl.asString().trimmed().isEmpty() &&
                                    m.choosesale(fl.asString(), w.autofill) != tdocentry::ok)
                                    w.tellresult();
                                w.showbalance();
                            }}});
        });
        bindreturnlines(w, m, m.sqlsalesdetail, [&w, &m](kit::DataSet &ds) {
            if (kit::Field *f = ds.findField(QStringLiteral("productid")))
                // a typed code of no product, or of a service, is not taken
                f->onsetvalue = [&w, &m](kit::Field &, QVariant &v, bool &accept) {
                    // Asked before the value is stored, with the text as typed. Only notfound and
                    // refused keep it out; any other result lets the value through, and
                    // enterproduct below does the actual entry.
                    const tdocentry e = m.checkproduct(v.toString());
                    if (e == tdocentry::notfound || e == tdocentry::refused) {
                        w.tellresult();
                        accept = false;
                    }
                };
            // bindreturnlines sets no limit, so the return binds its own; enterqty below is then
            // given the quantity as the field holds it.
            if (kit::Field *f = ds.findField(QStringLiteral("returnqty")))
                f->onsetvalue = [&m](kit::Field &, QVariant &v, bool &) { v = m.limitqty(v.toDouble()); };
            onentered(ds, {{"productid", [&w, &m](kit::Field &fl) {
                                if (m.enterproduct(fl.asString()) != tdocentry::ok)
                                    w.tellresult();
                            }},
                           {"returnqty", [&m](kit::Field &fl) { m.enterqty(fl.asFloat()); }},
                           {"price", [&m](kit::Field &fl) { m.enterprice(fl.asFloat()); }}});
        });
    },
    [](tfrmconsignfo &w) {
        return kit::formatFloat(w.modulekind<tconsignsalesreturnmodule>().salebalance(), QStringLiteral("#,##0.##"));
    }};

} // namespace

// The rows point at the window objects above, which are built when the program starts. Calling
// this from another file's static initialiser could reach them before they are filled.
const std::vector<const tconsignwindow *> &consignwindows()
{
    // Built at the first call and kept, so the reference handed out stays valid. A window left out
    // of this list is registered neither as a form nor as a document mode.
    static const std::vector<const tconsignwindow *> rows{&purchasewindow, &returnwindow, &paymentwindow,
                                                          &saleswindow, &salesreturnwindow};
    return rows;
}

// Registration: each window class the menu names, opened by the main window.
void registerconsignmentforms()
{
    for (const tconsignwindow *w : consignwindows()) {
        // The factory keeps a copy of the pointer, not of the loop variable's place; it points at
        // a static row and so stays good for as long as the program opens windows. Each call makes
        // a new window from the same row.
        tmainfo::registerform(QLatin1String(w->mode->classname),
                              [w]() -> tdockform * { return new tfrmconsignfo(*w); });
        registerdocmode(*w->mode);
    }
    // The reports are registered along with the documents, so a caller of this function needs no
    // separate call for them.
    registerconsignmentreports();
}
