/*
 * Connects the editors of a disassembly document to the rules of the tproductdisassemblemodule it
 * owns. The constructor creates the module, builds the header and grid around it, then binds field
 * handlers to its datasets. A value entered in a bound field goes through a handler to the module,
 * a refusal is told to the user, and the totals are shown again. The product name, the total and
 * the offered serials are read from the module when they are needed.
 */
#include "inventory/frmproductdisassemble.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// The three Real columns are the ones whose typed values bindlinefields sends through a module
// rule, so a field renamed here has to be renamed there too.
const std::vector<tdoclinecolumn> linecolumns = {
    {"productid", kit::GridColumnKind::Button, "str_id"},
    {"productname", kit::GridColumnKind::Text, "str_name", true},
    {"snproduct", kit::GridColumnKind::Text, "str_serialnumber"},
    {"expireddate", kit::GridColumnKind::Date, "str_expireddate"},
    {"qty", kit::GridColumnKind::Real, "str_quantity"},
    {"unit", kit::GridColumnKind::Text, "str_unit", true},
    {"cogs", kit::GridColumnKind::Real, "str_cogs"},
    {"subtotal", kit::GridColumnKind::Real, "str_subtotal"},
    {"memo", kit::GridColumnKind::Text, "str_memo"},
};

} // namespace

tfrmproductdisassemblefo::tfrmproductdisassemblefo(QWidget *parent) : tproductgroupframe(parent)
{
    // The module has to exist before the calls below, which hand out references to it and to its
    // queries.
    module_ = std::make_unique<tproductdisassemblemodule>(connection(), transaction(), doccontext(true), this);
    setstockmodule(*module_, module_->sqlproductdisassemblecount);
    // the components of stocked products only: no services, no packages
    buildgroupbody(*module_, [this] { return buildheader(); }, linecolumns, {}, [this](double v) { return money(v); });
    // the grid starts the first line itself
    gatelines(false, false);
    buildpopup();
    buildgroupprint("dsProductDisassemble", "dsDisassembleDetail", module_->sqlfindproduct2);
    bindheader();
    bindlines();
    // the serials of the lots in stock of the product taken apart, the
    // first to expire first, offered in its serial box
    wgroupsn->setoffered([this] {
        QStringList serials;
        module_->showsnlist();
        kit::DataSet *lots = module_->sqlSerialNumber;
        if (lots->active())
            for (lots->first(); !lots->eof(); lots->next()) {
                const QString sn = lots->fieldByName(QStringLiteral("snproduct"))->asString();
                // Several lots can carry the same serial. The first occurrence is kept and later
                // ones are dropped, which preserves the order of the query: lots with serials A,
                // B, A are offered as A, B.
                if (!serials.contains(sn))
                    serials << sn;
            }
        return serials;
    });
    const tdocfamily &f = *productdisassemblemode.family;
    fieldtitles(module_->sqlproductdisassemble, {{f.idcolumn, "str_transid"},
                                                 {f.datecolumn, "str_transdate"},
                                                 {"division", "str_division"},
                                                 {"departement", "str_departement"},
                                                 {"productid", "str_productid"},
                                                 {"snproduct", "str_serialnumber"},
                                                 {"expireddate", "str_expireddate"},
                                                 {"unit", "str_unit"},
                                                 {"qty", "str_quantity"},
                                                 {"cogs", "str_cogs"},
                                                 {"memo", "str_memo"}});
    updatelang();
    applyframeoptions();
    makereadonly(true);
    openstock();
}

tfrmproductdisassemblefo::~tfrmproductdisassemblefo() { tstatfile1->writeBeforeDestroy(); }

// The module's last refusal as the user reads it.
void tfrmproductdisassemblefo::tellresult()
{
    // The message is a text key and is translated, while the error is appended as it stands after
    // a space. With an empty key nothing is shown, even if there is an error text.
    if (!module_->message().isEmpty())
        message(getstr(module_->message()) +
                (module_->error().isEmpty() ? QString() : u' ' + module_->error()));
}

QString tfrmproductdisassemblefo::money(double v) const
{
    // A formatter set in the module's context wins. Without one the fixed pattern applies, with
    // grouped thousands and two decimals, so 1234.5 reads 1,234.50 where comma and point are the
    // separators.
    const auto &format = module_->context().formatreal;
    return format ? format(v) : kit::formatFloat(v, QStringLiteral("#,##0.00"));
}

// The product taken apart, with its total value.
QWidget *tfrmproductdisassemblefo::buildheader()
{
    QHBoxLayout *top = nullptr;
    return buildgroupheader(top, false, false, false, [this](QWidget *box) -> std::vector<tformrow> {
        // The total is given as a function, not as a figure, so that its text can be made again
        // from the module's current value.
        wtotal = addtotal(box, {"wtotal", [this] { return money(module_->total()); }});
        return {{"lbltotalvalue", "str_total", wtotal}};
    });
}

void tfrmproductdisassemblefo::bindheaderfields(kit::DataSet &header)
{
    tproductgroupframe::bindheaderfields(header);
    auto on = [&header](const char *name) { return header.findField(L(name)); };
    if (kit::Field *f = on("snproduct"))
        f->ondataentered = [this](kit::Field &fl) {
            module_->entergroupsn(fl.asString());
            showtotals();
        };
    if (kit::Field *f = on("qty")) {
        // The quantity is handled in two stages: checkgroupqty judges the value before it is
        // stored, and entergroupqty works on the stored one afterwards.
        f->onsetvalue = qtyrule("str_qtynotpositive", [this](double q) { return module_->checkgroupqty(q); });
        f->ondataentered = [this](kit::Field &fl) {
            module_->entergroupqty(fl.asFloat());
            showtotals();
        };
    }
}

void tfrmproductdisassemblefo::bindlinefields(kit::DataSet &ds)
{
    bindlineproduct(
        ds, [this](QString &code) { return module_->checkcomponent(code); },
        [this](const QString &code) { return module_->entercomponent(code); }, true);
    // quantity and unit cost make the sub-total; a typed sub-total the unit cost
    auto numberrule = [this](bool (tproductdisassemblemodule::*rule)(double)) {
        // The handler is stored in the field and outlives this method, so it copies the rule
        // pointer. One body serves three fields this way, with the member function as the only
        // difference.
        return [this, rule](kit::Field &, QVariant &v, bool &accept) {
            bool ok = false;
            const double x = v.toDouble(&ok);
            // A value that is no number, an empty text included, never reaches the rule. With
            // quantity 4, a unit cost of 2.5 makes a sub-total of 10, and a sub-total typed as 12
            // makes the unit cost 3.
            if (!ok || !(module_.get()->*rule)(x)) {
                if (!ok)
                    message(getstr(QStringLiteral("str_invalidnumber")));
                else
                    tellresult();
                accept = false;
                return;
            }
            showtotals(); // stored with what follows from it; the value stays as typed
        };
    };
    auto on = [&ds](const char *name) { return ds.findField(L(name)); };
    if (kit::Field *f = on("qty"))
        f->onsetvalue = numberrule(&tproductdisassemblemodule::enterqty);
    if (kit::Field *f = on("cogs"))
        f->onsetvalue = numberrule(&tproductdisassemblemodule::entercogs);
    if (kit::Field *f = on("subtotal"))
        f->onsetvalue = numberrule(&tproductdisassemblemodule::entersubtotal);
}

void tfrmproductdisassemblefo::wgroupid_ondataentered()
{
    kit::DataSet *h = module_->sqlproductdisassemble;
    const QString code = fieldtext(h, "productid");
    // An unknown code ends here with the name cleared, so the name of the previous product does
    // not stay beside it.
    if (module_->entergroup(code) != tdocentry::ok) {
        message(code + getstr(QStringLiteral("str_notfound")));
        wgroupname->clear();
        showtotals();
        return;
    }
    wgroupname->setText(module_->groupname());
    showtotals();
    if (module_->autofillsource().isEmpty())
        return;
    if (askyesnosound(getstr(QStringLiteral("str_autofilldisassembly")), getcaption(QStringLiteral("cap_warning")),
                      QMessageBox::Yes))
        module_->autofill();
    // The totals are shown a second time because autofill may have changed the lines since the
    // first.
    showtotals();
}

// The name box is set by hand from the module, so it has to be filled again when another header is
// shown.
void tfrmproductdisassemblefo::headershown() { wgroupname->setText(module_->groupname()); }

// The protocol's own steps

void tfrmproductdisassemblefo::documentstarted()
{
    tproductgroupframe::documentstarted();
    wgroupname->clear();
}

bool tfrmproductdisassemblefo::checkbeforesave() { return tellgrouprefusal(module_->checkbeforesave(), wgrid); }

// Texts

void tfrmproductdisassemblefo::updatelang()
{
    tproductgroupframe::updatelang();
    if (tgroupbox1)
        tgroupbox1->setTitle(getstr(QStringLiteral("str_productdisassembled")));
}
