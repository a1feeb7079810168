// The rows of the consignment windows: their editors, line columns and the
// handlers that run their modules' rules.
#include "consignment/frmconsign.h"
#include "consignment/consignforms.h"

#include "app/langtexts.h"
#include "app/main.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/format.h"
#include "kit/widgets/dbgrid.h"

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

using F = tconsignfield;

// The header fields both consignment documents share, in the window's order.
std::vector<tconsignfield> documentheader(bool withreference)
{
    std::vector<tconsignfield> h{
        {"wdivision", "division", "lbl_division", F::division, "003003"},
        {"wtransid", "purchaseid", "lbl_transid", F::text, nullptr},
        {"wdate", "purchasedate", "lbl_date", F::date, "001001"},
        {"wtime", "purchasetime", "lbl_time", F::text, "001001"},
        {"wcurrency", "currtrans", "lbl_currency", F::currency, "005002"},
        {"wrateused", "rateused", "lbl_rateused", F::number, "005002"},
        {"wratedefault", "ratedefault", "lbl_ratedefault", F::number, "005002"},
        {"wsupplierid", "supplierid", "lbl_supplier", F::text, "022003"},
        {"wsuppliername", nullptr, "lbl_name", F::readonly, nullptr},
        {"wmemonew", "memo", "lbl_memo", F::text, nullptr},
        {"wmemoedit", "memoedit", "lbl_memoedit", F::text, nullptr},
        {"wprinted", "printed", "lbl_printed", F::check, "000000"},
        {"wpaidinfull", "paidinfull", "lbl_paidinfull", F::check, "000000"},
    };
    if (withreference) {
        h.push_back({"wpurchaseidref", "purchaseidref", "lbl_returnedid", F::text, nullptr});
        h.push_back({"winvoicebalance", nullptr, "str_invoicebalance", F::readonly, nullptr});
    }
    return h;
}

// What entering a header field of a consignment document runs.
void bindheader(tfrmconsignfo &w, std::function<void(kit::DataSet &)> more = {})
{
    auto &m = w.modulekind<tconsigndocmodule>();
    m.sqlpurchase->AfterOpen = [&w, &m, more](kit::DataSet &ds) {
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        if (kit::Field *f = on("division"))
            f->ondataentered = [&w, &m](kit::Field &fl) {
                if (m.choosedivision(fl.asString()) == tdocentry::refused)
                    w.tellresult();
                w.refreshlists();
            };
        if (kit::Field *f = on("purchaseid"))
            f->onsetvalue = [&w, &m](kit::Field &, QVariant &v, bool &accept) {
                if (m.sqlpurchase->editing() && m.enternumber(v.toString()) == tdocentry::refused) {
                    w.tellresult();
                    accept = false;
                }
            };
        if (kit::Field *f = on("supplierid"))
            f->ondataentered = [&w, &m](kit::Field &fl) {
                if (m.entersupplier(fl.asString()) == tdocentry::notfound)
                    w.tellresult();
                w.showbalance();
            };
        if (kit::Field *f = on("currtrans"))
            f->ondataentered = [&m](kit::Field &fl) { m.entercurrency(fl.asString()); };
        for (const char *rate : {"rateused", "ratedefault"})
            if (kit::Field *f = on(rate))
                f->onchange = [&m](kit::Field &) { m.convertcurrency(); };
        if (more)
            more(ds);
    };
}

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
        bindheader(w);
        auto &m = w.modulekind<tconsignpurchasemodule>();
        kit::SqlQuery *d = m.sqlpurchasedetail;
        d->AfterInsert = [&m](kit::DataSet &) { m.newline(); };
        d->AfterPost = [&w, &m](kit::DataSet &) {
            m.notelastproduct();
            w.showtotals();
        };
        d->AfterDelete = [&w](kit::DataSet &) { w.showtotals(); };
        d->AfterScroll = [&m](kit::DataSet &ds) {
            if (!ds.editing())
                m.notelastproduct();
        };
        d->AfterOpen = [&w, &m](kit::DataSet &ds) {
            auto on = [&ds](const char *name) { return ds.findField(L(name)); };
            if (kit::Field *f = on("productid")) {
                f->ondataentered = [&m](kit::Field &fl) { m.enterproduct(fl.asString()); };
                // while lines are imported, every product written is entered
                f->onchange = [&w, &m](kit::Field &fl) {
                    static bool entering = false;
                    if (!w.importing() || entering || fl.asString().trimmed().isEmpty())
                        return;
                    entering = true;
                    m.enterproduct(fl.asString());
                    entering = false;
                };
            }
            if (kit::Field *f = on("snproduct"))
                f->ondataentered = [&w](kit::Field &fl) { w.serialentered(fl.asString()); };
            if (kit::Field *f = on("purchaseqty"))
                f->onsetvalue = [&m](kit::Field &, QVariant &v, bool &) { v = m.limitqty(v.toDouble()); };
            if (kit::Field *f = on("purchaseqty"))
                f->ondataentered = [&m](kit::Field &fl) { m.enterqty(fl.asFloat()); };
            if (kit::Field *f = on("unit"))
                f->ondataentered = [&w, &m](kit::Field &fl) {
                    if (m.enterunit(fl.asString()) == tdocentry::refused)
                        w.tellresult();
                };
            if (kit::Field *f = on("price"))
                f->ondataentered = [&m](kit::Field &fl) { m.enterprice(fl.asFloat()); };
            if (kit::Field *f = on("taxid"))
                f->ondataentered = [&m](kit::Field &fl) { m.entertax(fl.asInteger()); };
            for (const char *c : {"salesprice", "salespercentdisc"})
                if (kit::Field *f = on(c))
                    f->ondataentered = [&m](kit::Field &) { m.calcdisc(); };
            if (kit::Field *f = on("salesvaluedisc"))
                f->ondataentered = [&m](kit::Field &fl) { m.entermarginvalue(fl.asFloat()); };
            w.showtotals();
        };
    },
    {}};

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
        bindheader(w, [&w, &m](kit::DataSet &ds) {
            if (kit::Field *f = ds.findField(QStringLiteral("purchaseidref")))
                f->ondataentered = [&w, &m](kit::Field &fl) {
                    if (!fl.asString().trimmed().isEmpty() && m.choosepurchase(fl.asString(), w.autofill) != tdocentry::ok)
                        w.tellresult();
                    w.showbalance();
                };
        });
        kit::SqlQuery *d = m.sqlpurchasedetail;
        d->AfterInsert = [&m](kit::DataSet &) { m.newline(); };
        d->AfterPost = [&w](kit::DataSet &) { w.showtotals(); };
        d->AfterDelete = d->AfterPost;
        d->AfterOpen = [&w, &m](kit::DataSet &ds) {
            auto on = [&ds](const char *name) { return ds.findField(L(name)); };
            if (kit::Field *f = on("productid"))
                f->ondataentered = [&m](kit::Field &fl) { m.enterproduct(fl.asString()); };
            if (kit::Field *f = on("returnqty"))
                f->ondataentered = [&m](kit::Field &fl) { m.enterqty(fl.asFloat()); };
            if (kit::Field *f = on("taxid"))
                f->ondataentered = [&m](kit::Field &fl) { m.entertax(fl.asInteger()); };
            w.showtotals();
        };
    },
    [](tfrmconsignfo &w) {
        return kit::formatFloat(w.modulekind<tconsignreturnmodule>().invoicebalance(), QStringLiteral("#,##0.##"));
    }};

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
            auto on = [&ds](const char *name) { return ds.findField(L(name)); };
            if (kit::Field *f = on("division"))
                f->ondataentered = [&w, &m](kit::Field &fl) {
                    if (m.choosedivision(fl.asString()) == tdocentry::refused)
                        w.tellresult();
                    w.refreshlists();
                };
            if (kit::Field *f = on("purchaseid"))
                f->onsetvalue = [&w, &m](kit::Field &, QVariant &v, bool &accept) {
                    if (m.sqlPayablePayment->editing() && m.enternumber(v.toString()) == tdocentry::refused) {
                        w.tellresult();
                        accept = false;
                    }
                };
            if (kit::Field *f = on("supplierid"))
                f->ondataentered = [&w, &m](kit::Field &fl) {
                    if (m.entersupplier(fl.asString()) == tdocentry::notfound)
                        w.tellresult();
                    w.showbalance();
                };
            if (kit::Field *f = on("currtrans"))
                f->ondataentered = [&m](kit::Field &fl) { m.entercurrency(fl.asString()); };
            if (kit::Field *f = on("purchaseidref"))
                f->ondataentered = [&w, &m](kit::Field &fl) {
                    if (!fl.asString().trimmed().isEmpty() && m.choosepurchase(fl.asString()) != tdocentry::ok)
                        w.tellresult();
                    w.showbalance();
                };
            if (kit::Field *f = on("paymenttype"))
                f->ondataentered = [&w, &m](kit::Field &fl) {
                    m.enterpaymenttype(fl.asInteger());
                    w.showpaymenttype();
                };
            if (kit::Field *f = on("duedate"))
                f->ondataentered = [&m](kit::Field &fl) { m.enterduedate(fl.asDate()); };
            if (kit::Field *f = on("paymentvalue"))
                f->onsetvalue = [&m](kit::Field &, QVariant &v, bool &) { v = m.limitpayment(v.toDouble()); };
        };
    },
    [](tfrmconsignfo &w) {
        const std::optional<double> b = w.modulekind<tconsignpaymentmodule>().balance();
        return b ? kit::formatFloat(*b, QStringLiteral("#,##0.##")) : QString();
    }};

// The header fields of goods placed at a customer, in the window's order.
std::vector<tconsignfield> salesheader(bool isreturn)
{
    std::vector<tconsignfield> h{
        {"wdivision", "division", "lbl_division", F::division, "003003"},
        {"wtransid", "salesid", "lbl_transid", F::text, isreturn ? "054014" : "053018"},
        {"wdate", "salesdate", "lbl_date", F::date, "001001"},
        {"wtime", "salestime", "lbl_time", F::text, "001001"},
        {"wcurrency", "currtrans", "lbl_currency", F::currency, "005002"},
        {"wrateused", "rateused", "lbl_rateused", F::number, "005002"},
        {"wratedefault", "ratedefault", "lbl_ratedefault", F::number, "005002"},
        {"wcustomerid", "customerid", "lbl_customer", F::text, "023003"},
        {"wcustomername", nullptr, "lbl_name", F::readonly, nullptr},
        {"wmemonew", "memo", "lbl_memo", F::text, nullptr},
        {"wmemoedit", "memoedit", "lbl_memoedit", F::text, nullptr},
        {"wprinted", "printed", "lbl_printed", F::check, "000000"},
        {"wpaidinfull", "paidinfull", "lbl_paidinfull", F::check, "000000"},
    };
    if (isreturn) {
        h.push_back({"wsalesidref", "salesidref", "lbl_salesconsignid", F::text, nullptr});
        h.push_back({"winvoicebalance", nullptr, "str_invoicebalance", F::readonly, nullptr});
    }
    return h;
}

std::vector<tdoclinecolumn> saleslines(bool isreturn)
{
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

// What entering a header field of goods placed at a customer runs.
void bindsalesheader(tfrmconsignfo &w, std::function<void(kit::DataSet &)> more = {})
{
    auto &m = w.modulekind<tconsignsalesdocmodule>();
    m.sqlsales->AfterOpen = [&w, &m, more](kit::DataSet &ds) {
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        if (kit::Field *f = on("division"))
            f->ondataentered = [&w, &m](kit::Field &fl) {
                if (m.choosedivision(fl.asString()) == tdocentry::refused)
                    w.tellresult();
                w.refreshlists();
            };
        if (kit::Field *f = on("salesid"))
            f->onsetvalue = [&w, &m](kit::Field &, QVariant &v, bool &accept) {
                if (m.sqlsales->editing() && m.enternumber(v.toString()) == tdocentry::refused) {
                    w.tellresult();
                    accept = false;
                }
            };
        if (kit::Field *f = on("customerid"))
            f->ondataentered = [&w, &m](kit::Field &fl) {
                if (m.entercustomer(fl.asString()) == tdocentry::notfound)
                    w.tellresult();
                w.showbalance();
            };
        if (kit::Field *f = on("currtrans"))
            f->ondataentered = [&m](kit::Field &fl) { m.entercurrency(fl.asString()); };
        for (const char *rate : {"rateused", "ratedefault"})
            if (kit::Field *f = on(rate))
                f->onchange = [&m](kit::Field &) { m.convertcurrency(); };
        if (more)
            more(ds);
    };
}

tconsignwindow saleswindow{
    &consignsalesmode,
    salesheader(false),
    saleslines(false),
    [](tfrmconsignfo &w) {
        bindsalesheader(w);
        auto &m = w.modulekind<tconsignsalesmodule>();
        kit::SqlQuery *d = m.sqlsalesdetail;
        d->AfterInsert = [&m](kit::DataSet &) { m.newline(); };
        d->AfterPost = [&w, &m](kit::DataSet &) {
            m.notelastline();
            w.showtotals();
        };
        d->AfterDelete = [&w](kit::DataSet &) { w.showtotals(); };
        d->AfterScroll = [&m](kit::DataSet &ds) {
            if (!ds.editing())
                m.notelastline();
        };
        d->AfterOpen = [&w, &m](kit::DataSet &ds) {
            auto on = [&ds](const char *name) { return ds.findField(L(name)); };
            if (kit::Field *f = on("productid")) {
                f->ondataentered = [&w, &m](kit::Field &fl) {
                    if (m.enterproduct(fl.asString()) != tdocentry::ok)
                        w.tellresult();
                };
                // while lines are imported, every product written is entered
                f->onchange = [&w, &m](kit::Field &fl) {
                    static bool entering = false;
                    if (!w.importing() || entering || fl.asString().trimmed().isEmpty())
                        return;
                    entering = true;
                    m.enterproduct(fl.asString());
                    entering = false;
                };
            }
            if (kit::Field *f = on("salesconsignqty"))
                f->onsetvalue = [&m](kit::Field &, QVariant &v, bool &) { v = m.limitqty(v.toDouble()); };
            if (kit::Field *f = on("salesconsignqty"))
                f->ondataentered = [&m](kit::Field &fl) { m.enterqty(fl.asFloat()); };
            if (kit::Field *f = on("unit"))
                f->ondataentered = [&w, &m](kit::Field &fl) {
                    if (m.enterunit(fl.asString()) == tdocentry::refused)
                        w.tellresult();
                };
            if (kit::Field *f = on("price"))
                f->ondataentered = [&m](kit::Field &fl) { m.enterprice(fl.asFloat()); };
            if (kit::Field *f = on("snproduct"))
                f->ondataentered = [&w](kit::Field &fl) { w.serialentered(fl.asString()); };
            w.showtotals();
        };
    },
    {}};

tconsignwindow salesreturnwindow{
    &consignsalesreturnmode,
    salesheader(true),
    saleslines(true),
    [](tfrmconsignfo &w) {
        auto &m = w.modulekind<tconsignsalesreturnmodule>();
        bindsalesheader(w, [&w, &m](kit::DataSet &ds) {
            if (kit::Field *f = ds.findField(QStringLiteral("salesidref")))
                f->ondataentered = [&w, &m](kit::Field &fl) {
                    if (!fl.asString().trimmed().isEmpty() && m.choosesale(fl.asString(), w.autofill) != tdocentry::ok)
                        w.tellresult();
                    w.showbalance();
                };
        });
        kit::SqlQuery *d = m.sqlsalesdetail;
        d->AfterInsert = [&m](kit::DataSet &) { m.newline(); };
        d->AfterPost = [&w](kit::DataSet &) { w.showtotals(); };
        d->AfterDelete = d->AfterPost;
        d->AfterOpen = [&w, &m](kit::DataSet &ds) {
            auto on = [&ds](const char *name) { return ds.findField(L(name)); };
            if (kit::Field *f = on("productid")) {
                // a typed code of no product, or of a service, is not taken
                f->onsetvalue = [&w, &m](kit::Field &, QVariant &v, bool &accept) {
                    const tdocentry e = m.checkproduct(v.toString());
                    if (e == tdocentry::notfound || e == tdocentry::refused) {
                        w.tellresult();
                        accept = false;
                    }
                };
                f->ondataentered = [&w, &m](kit::Field &fl) {
                    if (m.enterproduct(fl.asString()) != tdocentry::ok)
                        w.tellresult();
                };
            }
            if (kit::Field *f = on("returnqty"))
                f->onsetvalue = [&m](kit::Field &, QVariant &v, bool &) { v = m.limitqty(v.toDouble()); };
            if (kit::Field *f = on("returnqty"))
                f->ondataentered = [&m](kit::Field &fl) { m.enterqty(fl.asFloat()); };
            if (kit::Field *f = on("price"))
                f->ondataentered = [&m](kit::Field &fl) { m.enterprice(fl.asFloat()); };
            w.showtotals();
        };
    },
    [](tfrmconsignfo &w) {
        return kit::formatFloat(w.modulekind<tconsignsalesreturnmodule>().salebalance(), QStringLiteral("#,##0.##"));
    }};

} // namespace

const std::vector<const tconsignwindow *> &consignwindows()
{
    static const std::vector<const tconsignwindow *> rows{&purchasewindow, &returnwindow, &paymentwindow,
                                                          &saleswindow, &salesreturnwindow};
    return rows;
}

// Registration: each window class the menu names, opened by the main window.
void registerconsignmentforms()
{
    for (const tconsignwindow *w : consignwindows()) {
        tmainfo::registerform(QLatin1String(w->mode->classname),
                              [w]() -> tdockform * { return new tfrmconsignfo(*w); });
        registerdocmode(*w->mode);
    }
    registerconsignmentreports();
}
