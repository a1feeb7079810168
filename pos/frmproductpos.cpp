/*
 * Enters one product line of the sale through a dialog. What is typed as id, quantity or serial
 * number is handed on Return to a tposidbox, which works on the module's sale lines, while the
 * other editors are bound to those same lines and show the outcome. After each step refresh copies
 * the box's state back into the plain edits and tells the window through `changed`. The four
 * switches live in `options_`, go to the box with each id entered and are kept in a state file
 * between uses. The button bar's events lead new, save, cancel and delete through the module, so
 * its line rules hold here too.
 */
#include "pos/frmproductpos.h"

#include "app/langtexts.h"
#include "app/messages.h"
#include "app/texthelpers.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statdata.h"
#include "kit/widgets/dbeditors.h"
#include "pos/engine/posmode.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
QString L(const char *s) { return QString::fromLatin1(s); }
} // namespace

tfrmproductposfo::tfrmproductposfo(tsalesposmodule &module, tidboxhost host, QWidget *parent)
    : QDialog(parent), module_(module)
{
    setObjectName(QStringLiteral("frmproductposfo"));
    setModal(true);
    // Focus requests from the box have to land in this dialog, so the host's own focus step is
    // replaced before the box receives it.
    host.focus = [this](tposfocus f) { gofocus(f); };
    // These two are copied out for the button bar before the host is moved into the box; after the
    // move they could no longer be read from it.
    maydeleteline_ = host.maydeleteline;
    message_ = host.message;
    box_ = std::make_unique<tposidbox>(module, std::move(host));

    auto *g = new QGridLayout(this);
    // Plain edits are tied to no field: their text means nothing to the line until Return hands it
    // over.
    auto plain = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(L(name));
        return e;
    };
    // Bound edits only display the line: they are locked and take no focus, so Tab passes them by.
    auto bound = [this, &module](const char *name, const char *field) {
        auto *e = new kit::DbLineEdit(this);
        e->setObjectName(L(name));
        e->setField(module.sqlsalesdetail, L(field));
        e->link().setLocked(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    // typed by the cashier: the window's line steps run on the field
    auto typed = [this, &module](kit::DbLineEdit *e, const char *name, const char *field) {
        // The editor was created without a parent; from here on the dialog owns it.
        e->setParent(this);
        e->setObjectName(L(name));
        e->setField(module.sqlsalesdetail, L(field));
        return e;
    };
    auto chosen = [this, &module](const char *name, const char *field) {
        auto *c = new kit::DbLookupCombo(this);
        c->setObjectName(L(name));
        c->setField(module.sqlsalesdetail, L(field));
        return c;
    };
    wid = plain("wid");
    QFont big = wid->font();
    big.setPointSize(big.pointSize() + 6);
    wid->setFont(big);
    wname = bound("wname", "productname");
    wqty = plain("wqty");
    wunit = chosen("wunit", "unit");
    wsn1 = plain("wsn1");
    wexpdate = bound("wexpdate", "expireddate");
    wprice = typed(new kit::DbNumberEdit, "wprice", "price");
    wpercentdisc = typed(new kit::DbLineEdit, "wpercentdisc", "percentdisc");
    wvaluedisc = typed(new kit::DbNumberEdit, "wvaluedisc", "valuedisc");
    wtaxid = chosen("wtaxid", "taxid");
    lbtaxes_ = new kit::LookupBuffer(QStringLiteral("lbtaxes"), this);
    lbtaxes_->setDataSet(module.sqltaxes, {QStringLiteral("id"), QStringLiteral("name1")});
    // The tax list is read only if its dataset is open at this moment; a closed one leaves the
    // buffer unfilled here.
    if (module.sqltaxes->active())
        lbtaxes_->load();
    wtaxid->setLookup(lbtaxes_, QStringLiteral("id"), QStringLiteral("name1"));
    wbrutto2 = bound("wbrutto2", "grossamount");
    wtaxvalue = typed(new kit::DbNumberEdit, "wtaxvalue", "salestax");
    wnetto = bound("wnetto", "netamount");
    // The order fixes both the place in the grid and the caption: updatelang goes through its text
    // arrays by the same index, so an editor added or moved here must be matched there.
    QWidget *editors[] = {wid,          wname,      wqty,     wunit,     wsn1,      wexpdate, wprice,
                          wpercentdisc, wvaluedisc, wtaxid,   wbrutto2,  wtaxvalue, wnetto};
    int i = 0;
    for (QWidget *e : editors) {
        labels_[i] = new QLabel(this);
        labels_[i]->setObjectName(QStringLiteral("lbl") + e->objectName());
        // Two editors stand side by side, each with its label above. Index 5 gives row 4, column
        // 1, with the editor in row 5. The last index, 12, fills rows 12 and 13, which is why the
        // switches start at row 14.
        const int row = (i / 2) * 2, col = i % 2;
        g->addWidget(labels_[i], row, col);
        g->addWidget(e, row + 1, col);
        ++i;
    }
    auto check = [this](const char *name) {
        auto *c = new QCheckBox(this);
        c->setObjectName(L(name));
        return c;
    };
    wconvert = check("wconvert");
    wauto1 = check("wauto1");
    wautosave = check("wautosave");
    wsninput = check("wsninput");
    const std::pair<QCheckBox *, tidboxoptions::tswitch> switches[] = {
        {wconvert, tidboxoptions::convertswitch},
        {wauto1, tidboxoptions::auto1switch},
        {wautosave, tidboxoptions::autosaveswitch},
        {wsninput, tidboxoptions::sninputswitch}};
    // The shortcuts run parallel to `switches`: the first key belongs to the first box, and so on.
    const char *keys[] = {"Ctrl+B", "Ctrl+1", "Ctrl+S", "Ctrl+N"};
    int k = 0;
    for (const auto &[c, which] : switches) {
        g->addWidget(c, 14 + k / 2, k % 2);
        // `clicked` comes from the user and not from setChecked, so showing the switches again
        // does not call back into setswitch.
        connect(c, &QCheckBox::clicked, this, [this, which = which](bool on) { setswitch(which, on); });
        auto *a = new QAction(this);
        a->setObjectName(QStringLiteral("taction%1").arg(k + 1));
        a->setShortcut(QKeySequence(L(keys[k])));
        a->setShortcutContext(Qt::WindowShortcut);
        // The shortcut flips the stored option rather than the check box; setswitch then brings
        // the box into line.
        connect(a, &QAction::triggered, this, [this, which = which] { setswitch(which, !options_.get(which)); });
        addAction(a);
        ++k;
    }
    buildbar();
    g->addWidget(wbuttonsdetail, 16, 0, 1, 2);
    // The line's editors begin locked and stay so until setlinereadonly is called with other
    // values.
    setlinereadonly(true, true, true);
    connect(wid, &QLineEdit::returnPressed, this, &tfrmproductposfo::identered);
    connect(wqty, &QLineEdit::returnPressed, this, &tfrmproductposfo::qtyentered);
    connect(wsn1, &QLineEdit::returnPressed, this, &tfrmproductposfo::snentered);
    // The check boxes must exist by now, because reading the state shows it in them.
    readstate();
    updatelang();
}

tfrmproductposfo::~tfrmproductposfo()
{
    // An exception must not leave a destructor, as that would end the program; a state that cannot
    // be saved is just logged.
    try {
        writestate();
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    }
}

QString tfrmproductposfo::statefile() const { return kit::apppath() + QStringLiteral("config/frmproductpos.sta"); }

void tfrmproductposfo::readstate()
{
    kit::StatData data;
    data.load(statefile());
    options_.read(data);
    showswitches();
}

void tfrmproductposfo::writestate()
{
    kit::StatData data;
    // The file is loaded before the options are written, so other entries it holds are carried
    // over into the saved one.
    data.load(statefile());
    options_.write(data);
    // The folder may not exist yet on a first save.
    QDir().mkpath(QFileInfo(statefile()).absolutePath());
    data.save(statefile());
}

// `readonly` locks everything here; the other two flags lock the price or both discounts on a line
// that is otherwise open. With (false, true, false) the price stays locked while discounts, tax
// amount, unit and tax can be changed. A locked edit also gives up its focus, so Tab goes past it.
void tfrmproductposfo::setlinereadonly(bool readonly, bool pricefixed, bool discfixed)
{
    const std::pair<kit::DbLineEdit *, bool> edits[] = {
        {wprice, pricefixed}, {wpercentdisc, discfixed}, {wvaluedisc, discfixed}, {wtaxvalue, false}};
    for (const auto &[e, fixed] : edits) {
        e->link().setLocked(readonly || fixed);
        e->setFocusPolicy(readonly || fixed ? Qt::NoFocus : Qt::StrongFocus);
    }
    for (kit::DbLookupCombo *c : {wunit, wtaxid}) {
        c->link().setLocked(readonly);
        c->setEnabled(!readonly);
    }
}

// The bar works the window's current line: a new one takes the sale's line
// defaults, a save goes through the sale's line checks (refused, the line
// stays as typed), a line is taken out only with the cashier's right or a
// supervisor's approval, and close leaves the dialog with the line as it is.
void tfrmproductposfo::buildbar()
{
    wbuttonsdetail = new tqvdbbutton(this);
    tqvdbbutton *bar = wbuttonsdetail;
    bar->setObjectName(QStringLiteral("wbuttonsdetail"));
    bar->setvisiblebuttons({dbb_new, dbb_edit, dbb_cancel, dbb_save, dbb_delete, dbb_close});
    bar->setbuttonheight(48);
    bar->setorientation(dbtHorizontal);
    bar->setimagepos(ip_topcenter);
    bar->setdbbuttonoptions(dbo(dbo_confirmdelete) | dbo(dbo_append) | dbo(dbo_confirmcancel));
    kit::SqlQuery *d = module_.sqlsalesdetail;
    bar->setdatasource(d);
    // The box is emptied before refresh, which copies the box into the edits; the other way round
    // the old text would stay on screen.
    auto fresh = [this] {
        box_->text.clear();
        box_->qty1 = 0;
        refresh();
        wid->setFocus();
    };
    // The module sets the new line's defaults first, so the refresh in `fresh` already shows that
    // line.
    bar->events_new_onafterexecute = [this, fresh](tqvdbbutton &) {
        module_.newline();
        fresh();
    };
    bar->events_save_onbeforeexecute = [this, d](tqvdbbutton &b) {
        // With no line in entry there is nothing to check, and the bar goes on by itself.
        if (!d->active() || !d->editing())
            return;
        if (!module_.postline()) {
            if (!module_.message().isEmpty() && message_)
                message_(module_.message(), {});
            // Stops the bar's own save, so the refused line remains in entry. A reason is shown
            // only if the module gives one and the host supplied a way to show it.
            b.abortaction = true;
        }
    };
    bar->events_save_onafterexecute = [this](tqvdbbutton &) { refresh(); };
    bar->events_cancel_onafterexecute = [this, fresh](tqvdbbutton &) {
        // The cancelled line no longer counts, so the summary is made again before the window is
        // told.
        module_.getsummary();
        fresh();
    };
    // The callback gets the line's product id and name, so it must run while the line still
    // exists; its refusal stops the deletion.
    bar->events_delete_onbeforeexecute = [this, d](tqvdbbutton &b) {
        if (maydeleteline_ && !maydeleteline_(d->fieldByName(QStringLiteral("productid"))->asString(),
                                              d->fieldByName(QStringLiteral("productname"))->asString()))
            b.abortaction = true;
    };
    bar->events_delete_onafterexecute = [this](tqvdbbutton &) {
        module_.getsummary();
        refresh();
    };
    bar->events_close_onafterexecute = [this](tqvdbbutton &) { reject(); };
}

// Asks the caller for an action by name for each of the six buttons. The cancel button goes by
// "actcancelsave", not by the name pattern of the others.
void tfrmproductposfo::bindbaractions(const std::function<QAction *(const char *name)> &action)
{
    const std::pair<dbbuttonty, const char *> kinds[] = {{dbb_new, "actnew"},       {dbb_edit, "actedit"},
                                                         {dbb_cancel, "actcancelsave"}, {dbb_save, "actsave"},
                                                         {dbb_delete, "actdelete"}, {dbb_close, "actclose"}};
    for (const auto &[kind, name] : kinds)
        wbuttonsdetail->setbuttonaction(kind, action(name));
}

// Mouse and shortcut both end here, so option and check box cannot drift apart.
void tfrmproductposfo::setswitch(tidboxoptions::tswitch which, bool on)
{
    options_.set(which, on);
    showswitches();
}

void tfrmproductposfo::showswitches()
{
    wconvert->setChecked(options_.convert);
    wauto1->setChecked(options_.auto1);
    wautosave->setChecked(options_.autosave);
    wsninput->setChecked(options_.sninput);
}

void tfrmproductposfo::updatelang()
{
    setWindowTitle(getcaption(QStringLiteral("cap_inputproduct")));
    const char *keys[] = {"lbl_idbarcode", "str_name",      "lbl_quantity", "lbl_unit", "lbl_serialnumber",
                          "lbl_expireddate", "lbl_salesprice", "lbl_discount", "lbl_discount", "lbl_tax",
                          "lbl_gross",     "lbl_tax",       "lbl_net"};
    // These endings tell equal captions apart: indexes 7 and 8 are both the discount, shown with "
    // (%)" and " (-)".
    const char *after[] = {"", "", "", "", "", "", "", " (%)", " (-)", "", "", " (+)", ""};
    for (int i = 0; i < 13; ++i) {
        // The key's prefix selects the text table: "str_" goes to getstr, the others to getlabel.
        const QString key = L(keys[i]);
        labels_[i]->setText((key.startsWith(QLatin1String("str_")) ? getstr(key) : getlabel(key)) + L(after[i]));
    }
    wconvert->setText(getlabel(QStringLiteral("lbl_barcodedecoder")) + QStringLiteral(" (C+B)"));
    wconvert->setToolTip(gethint(QStringLiteral("hint_barcodedecoder")));
    wauto1->setText(getlabel(QStringLiteral("lbl_autoqty1")) + QStringLiteral(" (C+1)"));
    wautosave->setText(getlabel(QStringLiteral("lbl_autosaveadd")) + QStringLiteral(" (C+S)"));
    wsninput->setText(getlabel(QStringLiteral("lbl_inputsn")) + QStringLiteral(" (C+N)"));
}

// The dialog can be shown again for another line, so each showing takes over the box's present
// state and starts at the id.
void tfrmproductposfo::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    refresh();
    wid->setFocus();
}

void tfrmproductposfo::gofocus(tposfocus f)
{
    switch (f) {
    case tposfocus::qty:
        wqty->setFocus();
        // The old quantity is selected so that the next digit typed replaces it.
        wqty->selectAll();
        break;
    case tposfocus::serial:
        wsn1->setFocus();
        break;
    // Any other request goes to the id box, where the entry of a line begins.
    default:
        wid->setFocus();
        break;
    }
}

// Overwrites the id and quantity edits from the box, so typed text must be handed to the box
// before this is called or it is lost.
void tfrmproductposfo::refresh()
{
    wid->setText(box_->text);
    wqty->setText(floatToText(box_->qty1));
    // the serial of the line being entered, as scanned or proposed: Return
    // in the box takes the line with it
    kit::SqlQuery *d = module_.sqlsalesdetail;
    wsn1->setText(d->active() && d->editing() ? d->fieldByName(QStringLiteral("snproduct"))->asString() : QString());
    if (changed)
        changed();
}

void tfrmproductposfo::identered()
{
    // Works on a copy: the mask is asked for at each entry and never gets into `options_`, whose
    // contents are saved with the state.
    tidboxoptions o = options_;
    if (mask)
        o.mask = mask();
    box_->options = o;
    box_->text = wid->text().trimmed();
    box_->enterdialog();
    refresh();
}

void tfrmproductposfo::qtyentered()
{
    double q = 0;
    try {
        q = strtofloatsafe(wqty->text().trimmed());
    } catch (const std::exception &) {
        showmessagesound(getstr(QStringLiteral("str_invalidnumber")), {}, 1);
        return; // the box keeps the text, the line its product
    }
    // The box must have the quantity before typeqty or enterqty is called, and refresh shows it
    // from there.
    box_->qty1 = q;
    if (q <= 0) {
        // a quantity of 0: the line keeps its product and waits for one
        box_->typeqty();
        refresh();
        // Selecting comes after refresh because setting the text drops a selection. Negative
        // quantities take this way too.
        wqty->setFocus();
        wqty->selectAll();
        return;
    }
    // With autosave on, Return on the quantity goes to enterqty. Otherwise typeqty is used and, if
    // serial numbers are listed, the focus moves on to their box.
    if (options_.autosave) {
        box_->enterqty();
    } else {
        box_->typeqty();
        if (module_.sqlSerialNumber->active() && !module_.sqlSerialNumber->isEmpty())
            wsn1->setFocus();
    }
    refresh();
}

void tfrmproductposfo::snentered()
{
    // The serial goes to the box before the edit is emptied; refresh then shows the serial of a
    // line still in entry, or leaves the edit blank.
    box_->enterserial(wsn1->text().trimmed());
    wsn1->clear();
    refresh();
}
