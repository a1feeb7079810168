/*
 * Edits the document that assembles a finished product from components, and works out a selling
 * price for that product. The window holds widgets, texts and questions, while module_ holds the
 * queries and the rules: field hooks pass each entry to it, then the totals are drawn again. The
 * base class tproductgroupframe builds the shared parts and is extended here through overrides,
 * some of which can run before the price box exists. A new selling price is handed to module_ and
 * takes effect only with the document's save.
 */
#include "inventory/frmproductassemble.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

const std::vector<tdoclinecolumn> linecolumns = {
    {"productid", kit::GridColumnKind::Button, "str_id"},
    {"productname", kit::GridColumnKind::Text, "str_name", true},
    {"snproduct", kit::GridColumnKind::Lookup, "str_serialnumber"},
    {"expireddate", kit::GridColumnKind::Date, "str_expireddate", true},
    {"qty", kit::GridColumnKind::Real, "str_quantity"},
    {"unit", kit::GridColumnKind::Text, "str_unit", true},
    {"cogs", kit::GridColumnKind::Real, "str_cogs"},
    {"subtotal", kit::GridColumnKind::Real, "str_subtotal", true},
    {"memo", kit::GridColumnKind::Text, "str_memo"},
};

} // namespace

tfrmproductassemblefo::tfrmproductassemblefo(QWidget *parent) : tproductgroupframe(parent)
{
    // module_ has to come first, since the body, the print sources and the field hooks below are
    // all built on its queries.
    module_ = std::make_unique<tproductassemblemodule>(connection(), transaction(), doccontext(true), this);
    setstockmodule(*module_, module_->sqlproductassemblecount);
    // The question sits in a replaceable member, so wgroupid_ondataentered does not depend on a
    // dialog. On cancel getDouble still returns its starting value 1, so only the returned bool
    // tells whether qty may be used.
    askquantity = [this](double &qty) {
        bool ok = false;
        qty = QInputDialog::getDouble(this, getcaption(QStringLiteral("cap_confirmation")),
                                      getlabel(QStringLiteral("lbl_quantity")), 1, 1, 9999999999.0, 5, &ok);
        return ok;
    };
    // components are stock items and services; selling packages take no part
    buildgroupbody(*module_, [this] { return buildheader(); }, linecolumns, {.services = true},
                   [this](double v) { return money(v); });
    gatelines(true, true);
    // Return after a component's code goes to its quantity, through its
    // serial only for goods kept by serial number.
    wgrid->nextcolumn = [this](int, int column) {
        // Columns are found by field name, so linecolumns can be reordered freely; a field renamed
        // there but not here gives -1.
        auto at = [this](const char *field) {
            for (int c = 0; c < wgrid->columnCountDefined(); ++c)
                if (wgrid->column(c).field == QLatin1String(field))
                    return c;
            return -1;
        };
        // A target is named only when leaving productid with a known component, that is with a
        // category of 0 or more.
        if (column != at("productid") || module_->componentcategory() < 0)
            return -1;
        return at(module_->componentbyserial() ? "snproduct" : "qty");
    };
    buildpopup();
    buildgroupprint("dsProductAssemble", "dsAssembleDetail", module_->sqlfindproduct2);
    bindheader();
    kit::SqlQuery *h = module_->sqlproductassemble;
    // e points at the event slots themselves, so the handler is stored in the query and not in a
    // copy. approvaldone thus runs after a post, a delete and a cancel alike.
    for (kit::DataSet::Event *e : {&h->AfterPost, &h->AfterDelete, &h->AfterCancel})
        *e = [this](kit::DataSet &) { approvaldone(); };
    bindlines();
    const tdocfamily &f = *productassemblemode.family;
    fieldtitles(module_->sqlproductassemble, {{f.idcolumn, "str_transid"},
                                              {"productid", "str_id"},
                                              {f.qtycolumn, "str_quantity"},
                                              {"unit", "str_unit"},
                                              {"cogs", "str_cogs"},
                                              {"memo", "str_memo"}});
    updatelang();
    applyframeoptions();
    // The window is read-only before any data is opened.
    makereadonly(true);
    // An empty or inactive header skips last, but showheader still runs, so the boxes match the
    // lack of a document.
    if (openstock()) {
        if (h->active() && !h->isEmpty())
            h->last();
        showheader();
    }
}

tfrmproductassemblefo::~tfrmproductassemblefo() { tstatfile1->writeBeforeDestroy(); }

// The format is read from the options at each call, so a changed format shows at the next redraw.
// Without the options window, or with its box empty, amounts get two decimals and grouped
// thousands.
QString tfrmproductassemblefo::money(double v) const
{
    QString format = QStringLiteral("#,##0.00");
    if (frmoptionsfo && frmoptionsfo->wformdispreal && !frmoptionsfo->wformdispreal->currentText().isEmpty())
        format = frmoptionsfo->wformdispreal->currentText();
    return kit::formatFloat(v, format);
}

QWidget *tfrmproductassemblefo::buildheader()
{
    // the finished product
    QHBoxLayout *top = nullptr;
    // top is set by this call and is the layout the price box joins below, so nothing may use it
    // earlier.
    QWidget *w = buildgroupheader(top, true, true, true);

    // the selling price
    tgroupbox2 = new QGroupBox(w);
    tgroupbox2->setObjectName(QStringLiteral("tgroupbox2"));
    auto *g2 = new QGridLayout(tgroupbox2);
    btncheck = new QPushButton(tgroupbox2);
    btncheck->setObjectName(QStringLiteral("btncheck"));
    wcurrprice = totalbox(tgroupbox2, "wcurrprice");
    wassmprice = totalbox(tgroupbox2, "wassmprice");
    wdeltaprice = totalbox(tgroupbox2, "wdeltaprice");
    wpricechange = new QLineEdit(tgroupbox2);
    wpricechange->setObjectName(QStringLiteral("wpricechange"));
    wpricechange->setAlignment(Qt::AlignRight);
    follow(wpricechange);
    btnupdate = new QPushButton(tgroupbox2);
    btnupdate->setObjectName(QStringLiteral("btnupdate"));
    g2->addWidget(btncheck, 0, 0, 1, 2);
    // The rows start at 1, under btncheck in row 0, and the returned number is the row that
    // btnupdate takes.
    const int r = formrows(g2, tgroupbox2,
                           {{"lblcurrprice", "str_oldprice", wcurrprice},
                            {"lblassmprice", "str_assemblyprice", wassmprice},
                            {"lbldeltaprice", "str_deltaprice", wdeltaprice},
                            {"lblpricechange", "str_pricechange", wpricechange}},
                           1);
    g2->addWidget(btnupdate, r, 0, 1, 2);
    top->addWidget(tgroupbox2);
    connect(btncheck, &QPushButton::clicked, this, &tfrmproductassemblefo::btncheck_onexecute);
    connect(btnupdate, &QPushButton::clicked, this, &tfrmproductassemblefo::btnupdate_onexecute);
    return w;
}

void tfrmproductassemblefo::bindheaderfields(kit::DataSet &header)
{
    tproductgroupframe::bindheaderfields(header);
    // A field that is not found simply gets no hooks. The base class binds first, so for the
    // quantity the hooks set here are the ones that stand.
    if (kit::Field *f = header.findField(L(productassemblemode.family->qtycolumn))) {
        f->onsetvalue = qtyrule("str_qtynotpositive");
        f->ondataentered = [this](kit::Field &) { refreshtotals(); };
    }
}

void tfrmproductassemblefo::bindlinefields(kit::DataSet &ds)
{
    bindlineproduct(
        ds, [this](QString &code) { return module_->checkcomponent(code); },
        [this](const QString &code) { return module_->entercomponent(code); }, false);
    auto on = [&ds](const char *name) { return ds.findField(L(name)); };
    if (kit::Field *f = on(productassemblemode.family->qtycolumn)) {
        // A component's quantity has a second test besides the number rule: module_ checks it
        // against the stock.
        f->onsetvalue = qtyrule("str_qtynegative", [this](double q) { return module_->checkstock(q); });
        f->ondataentered = [this](kit::Field &) {
            // The cost already in the line is entered again, the same route as typing it, so that
            // module_ can work with the new quantity. This must come before refreshtotals, which
            // would otherwise show figures from the old one.
            module_->entercogs(fieldnumber(module_->sqlassembledetail, "cogs"));
            refreshtotals();
        };
    }
    if (kit::Field *f = on("cogs"))
        f->ondataentered = [this](kit::Field &fl) {
            module_->entercogs(fl.asFloat());
            refreshtotals();
        };
    if (kit::Field *f = on("snproduct"))
        f->ondataentered = [this](kit::Field &fl) {
            module_->entersn(fl.asString());
            refreshtotals();
        };
}

// Runs once a product code stands in the header. An unknown code gives a message, clears the name
// and stops; a known one shows name, price and totals, and may then fill the component lines.
void tfrmproductassemblefo::wgroupid_ondataentered()
{
    kit::DataSet *h = module_->sqlproductassemble;
    const QString code = fieldtext(h, "productid");
    if (module_->enterfinished(code) == tdocentry::notfound) {
        message(code + getstr(QStringLiteral("str_notfound")));
        wgroupname->clear();
        return;
    }
    wgroupname->setText(module_->finishedname());
    // Read after enterfinished, when sqlfindproduct2 holds the product just entered.
    wcurrprice->setText(money(fieldnumber(module_->sqlfindproduct2, "salesprice1")));
    showtotals();
    if (!module_->canautofill())
        return;
    if (!askyesnosound(getstr(QStringLiteral("str_autofillassembly")), getcaption(QStringLiteral("cap_warning")),
                       QMessageBox::Yes))
        return;
    double qty = 1;
    // With no question set, or with the question cancelled, the component lines stay as they are.
    if (!askquantity || !askquantity(qty))
        return;
    module_->autofill(qty);
    // Needed a second time because autofill has changed the lines since the totals were last
    // shown.
    showtotals();
}

void tfrmproductassemblefo::clearprices()
{
    for (QLineEdit *e : {wcurrprice, wassmprice, wdeltaprice, wpricechange})
        e->clear();
}

// The price boxes hold the result of a calculation for the document shown before, so they are
// emptied until btncheck is pressed again.
void tfrmproductassemblefo::headershown()
{
    wgroupname->setText(module_->finishedname());
    clearprices();
}

// The protocol's own steps

void tfrmproductassemblefo::documentstarted()
{
    lbdepartement_->load();
    wgroupname->clear();
    clearprices();
    exim->setEnabled(true);
}

void tfrmproductassemblefo::documentdeleted() { showheader(); }

bool tfrmproductassemblefo::checkbeforesave()
{
    return tellgrouprefusal(module_->checkbeforesave(), nullptr);
}

QString tfrmproductassemblefo::saveerror() const
{
    // A refusal of the save names its reason before the detail.
    const QString &key = module_->message();
    // With no message key, or the general rollback key, the detail stands alone. Any other key
    // gives its text first, followed by the detail on a new line if there is one.
    if (key.isEmpty() || key == QLatin1String("str_rollbackmsg"))
        return module_->error();
    return getstr(key) + (module_->error().isEmpty() ? QString() : u'\n' + module_->error());
}

// The selling price

void tfrmproductassemblefo::btncheck_onexecute()
{
    // All four figures come from one calculation. The last box is editable and btnupdate reads its
    // text back, so an unedited price carries just the decimals that the display format shows.
    const tassembleprice p = module_->pricecheck();
    wcurrprice->setText(money(p.currprice));
    wassmprice->setText(money(p.assmprice));
    wdeltaprice->setText(money(p.deltaprice));
    wpricechange->setText(money(p.pricechange));
}

void tfrmproductassemblefo::btnupdate_onexecute()
{
    std::optional<double> parsed;
    try {
        parsed = kit::parseFloat(wpricechange->text());
    } catch (const std::exception &) {
        // not a number: nothing to take
    }
    // Text that is not a number becomes 0 and is treated like a zero or negative price: entering
    // abc moves the focus back to the box, and neither the question nor setpriceupdate is reached.
    const double price = parsed.value_or(0);
    if (price <= 0) {
        wpricechange->setFocus();
        return;
    }
    // Asked now, written with the document's save (and undone with it).
    if (askyesnosound(getstr(QStringLiteral("str_asksalesprice")), getcaption(QStringLiteral("cap_warning")),
                      QMessageBox::No, 0))
        module_->setpriceupdate(price);
}

// Texts and read-only state

void tfrmproductassemblefo::updatelang()
{
    tproductgroupframe::updatelang();
    // The base call may come before buildheader has made the price box; this test then leaves the
    // titles for a later call. All four widgets below exist once tgroupbox2 is finished.
    if (tgroupbox2) {
        tgroupbox1->setTitle(getstr(QStringLiteral("str_productassembled")));
        tgroupbox2->setTitle(getstr(QStringLiteral("str_recalcsalesprice")));
        btncheck->setText(getstr(QStringLiteral("str_calcsalesprice")));
        btnupdate->setText(getstr(QStringLiteral("str_updateprice")));
    }
}

// Calculating a price needs only an editable document, but btnupdate also needs the right named by
// the mode. A null productright disables the button, and the short circuit keeps it from being
// turned into a string.
void tfrmproductassemblefo::makereadonly(bool readonly)
{
    tproductgroupframe::makereadonly(readonly);
    // The base class may call this while the window is still being built. btnupdate is the last
    // button made in buildheader, so when it exists btncheck does too.
    if (!btnupdate)
        return;
    btncheck->setEnabled(!readonly);
    // the selling price is the products' own: their right
    btnupdate->setEnabled(!readonly && mode()->productright && userright(QLatin1String(mode()->productright)));
}
