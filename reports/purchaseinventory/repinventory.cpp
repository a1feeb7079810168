// The stock on hand as of one day: the builder the three members of the
// balance family share, and the member with serial numbers and cost.
#include "reports/purchaseinventory/stockreportframe.h"
#include "reports/purchaseinventory/stockrows.h"

#include "app/frmoptions.h"
#include "dataentry/frmselectcommon.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "reporting/engine/kelvoreport.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

bool userright(const char *id) { return frmoptionsfo && frmoptionsfo->userright(L(id)); }

// A list filter picked in the common dialog of its kind, without limits.
std::function<void(QLineEdit *)> commonpicker(const char *kind)
{
    // The lambda keeps the pointer, not a copy of the text, so kind has to be a string literal or
    // live as long as the edit. If the dialog is not confirmed, the edit keeps its text.
    return [kind](QLineEdit *e) {
        tfrmselectcommonfo *d = frmselectcommonfo();
        d->kind = L(kind);
        d->allowedids.clear();
        d->editable = true;
        d->wselected->setText(e->text());
        if (d->showmodal())
            e->setText(d->wselected->text());
    };
}

// Answers false as well when the company record is not open, is empty or has no such field, so
// serial numbers count as not kept until the record says otherwise.
bool companyusessn()
{
    if (!frmoptionsfo || !frmoptionsfo->sqlcompany || !frmoptionsfo->sqlcompany->active() ||
        frmoptionsfo->sqlcompany->isEmpty())
        return false;
    kit::Field *f = frmoptionsfo->sqlcompany->findField(QStringLiteral("usesnproduct"));
    return f && f->asInteger() != 0;
}

} // namespace

// The member decides through inventoryoffers which edits are made; those it does not offer are not
// created here, which is why wsn is tested before use. All edits are added before readownstate,
// and the visibility and enabled states are settled after it.
trepinventoryfo::trepinventoryfo(const treportdef &def, reports::tinventorymember member, QWidget *parent)
    : tstockreportfo(def, parent), member_(member)
{
    using M = reports::tinventorymember;
    using O = reports::tinventoryoffer;
    wbrand = addlist("wbrand", "lbl_brand", commonpicker("brand"), true);
    if (reports::inventoryoffers(member, O::factoryauthor)) {
        wfactory = addlist("wfactory", "lbl_factory", commonpicker("factory"), true);
        wauthor = addlist("wauthor", "lbl_author", commonpicker("author"), true);
    }
    if (reports::inventoryoffers(member, O::serials))
        wsn = addlist("wsn", nullptr, [this](QLineEdit *) { wsn_onexecute(); }, true);
    wfilter = addlist("wfilter", "lbl_filtertrans", [this](QLineEdit *) { wfilter_onexecute(); }, true);
    addcondition(wamtstock, "wamtstock", "lbl_inventorybalance", false, 6);
    addcondition(wexpired, "wexpired", "lbl_expiredin", true, 0);
    addcondition(wage, "wage", "lbl_itemaging", true, 0);
    wgroupby = addlist("wgroupby", "lbl_groupby", reports::inventorygroupkeys(member));
    // Leaves no group key chosen at first; readownstate runs later and can still change that.
    wgroupby->setCurrentIndex(-1);
    if (reports::inventoryoffers(member, O::sort)) {
        QStringList sorts;
        // Only the keys go into the list; the column paired with each is not shown to the user.
        for (const auto &[key, column] : reports::inventorysortrows())
            sorts << L(key);
        worderby = addlist("worderby", "lbl_orderby", sorts);
        wsortmode = addlist("wsortmode", "lbl_sortmode", reports::inventorysortmodekeys());
    }
    // The number boxes follow their operators.
    for (tcond *c : {&wamtstock, &wexpired, &wage})
        connect(c->op, &QComboBox::currentIndexChanged, c->value,
                [c] { c->value->setVisible(!c->op->currentData().toString().isEmpty()); });
    readownstate();
    // The connections above react to changes only, so the starting state needs this pass. An
    // operator with empty data means no condition, and its number box is hidden. The three
    // conditions are made for every member, so op needs no null test.
    for (tcond *c : {&wamtstock, &wexpired, &wage})
        c->value->setVisible(!c->op->currentData().toString().isEmpty());
    // Serial numbers where the company keeps them; the members without cost
    // offer them always.
    if (wsn)
        wsn->setEnabled(member == M::nocogs || member == M::perdivision || companyusessn());
}

void trepinventoryfo::btnprocess_onexecute(bool run)
{
    // One request feeds both the statement and the variables below, so the report's header shows
    // the same filters the rows were read with.
    const reports::tstockrequest r = stockrequest();
    kit::SqlQuery *q = mainquery();
    openstatement(q, reports::inventorysql(r, member_));
    sqlmain_afterscroll();
    // The balance in the line's own default unit, on both sides.
    unitvariables([q]() -> std::tuple<QString, QString, double> {
        // The lambda reads the row q stands on when it is called, not the one current now. With
        // defunit "pcs" and a balance of 12 it gives "pcs", "pcs" and 12; with no row it gives two
        // empty units and 0.
        if (!q->active() || q->isEmpty())
            return {};
        const QString unit = q->fieldByName(QStringLiteral("defunit"))->asString();
        return {unit, unit, q->fieldByName(QStringLiteral("inventorybalance"))->asFloat()};
    });
    setvar(QStringLiteral("AsOfDate"), r.base.asof);
    // This asks inventoryoffers, while the filters shown come from the places flag of
    // inventoryrow. A member that gains or loses its places needs both changed.
    if (reports::inventoryoffers(member_, reports::tinventoryoffer::places)) {
        setvar(QStringLiteral("Division"), r.base.division);
        setvar(QStringLiteral("Departement"), r.base.departement);
    }
    setvar(QStringLiteral("Product"), r.base.product);
    setvar(QStringLiteral("Supplier"), r.base.supplier);
    setvar(QStringLiteral("Balance"), r.balance.op);
    setvar(QStringLiteral("BalanceValue"), r.balance.value);
    setvar(QStringLiteral("Filter"), r.transtypes);
    setvar(QStringLiteral("Expired"), r.expired.op);
    // The cast drops a fraction, so 30.5 reaches the template as 30; the balance value above is
    // passed without a cast.
    setvar(QStringLiteral("ExpiredValue"), int(r.expired.value));
    setvar(QStringLiteral("ItemAging"), r.age.op);
    setvar(QStringLiteral("ItemAgingValue"), int(r.age.value));
    if (run)
        TKelvo1->executereport(true);
}

// The rows of the three members differ in their class, texts, template
// and member; the rest is the builder's.
treportdef inventoryrow(const char *classname, const char *unit, const char *caption, const char *templ,
                        treportframefo *(*create)(const treportdef &), bool places)
{
    using F = treportfilter;
    // With places the row has five filters, without it three, as for the global member, which
    // passes false. The statement slot is null because btnprocess_onexecute builds the statement
    // from the member.
    treportdef d{classname,
                 unit,
                 caption,
                 templ,
                 places ? std::vector<F>{F::asof, F::division, F::departement, F::supplier, F::product}
                        : std::vector<F>{F::asof, F::supplier, F::product},
                 {},
                 nullptr,
                 {{"sqlproduct", "dsProduct", "productid", reportproductsql}}};
    d.mainquery = "sqlInventory";
    d.maindatasource = "dsInventory";
    d.followalways = true;
    d.lockedparties = {F::supplier};
    d.closepreviews = true;
    d.create = create;
    return d;
}

const treportdef &repinventorydef()
{
    // Built on the first call and kept until the program ends, so the returned reference and the
    // pointers in stockreportdefs stay valid.
    static const treportdef def =
        inventoryrow("trepinventoryfo", "repinventory", "cap_inventorybalance", "report/Inventory",
                     [](const treportdef &d) -> treportframefo * {
                         return new trepinventoryfo(d, reports::tinventorymember::full);
                     });
    return def;
}

const std::vector<const treportdef *> &stockreportdefs()
{
    // Taking these addresses calls each function, so the first call builds all the listed rows. A
    // new row has to be added here to be part of the list.
    static const std::vector<const treportdef *> v{
        &repinventorydef(),       &repinventory1def(),          &repinventory2def(),
        &repproducthistoriesdef(), &reppurchaseanalysdef(),      &repproductassembledef(),
        &repproductdisassembledef(), &reprewardoutdef(),
    };
    return v;
}
