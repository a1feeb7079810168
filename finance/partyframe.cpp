/*
 * Builds and runs the header parts that finance documents of one party have in common. The make
 * functions create the editors, and bindheaderevents hooks them to the module's header data set.
 * From then on an entered value goes through a field event to the virtual functions a window
 * implements, and the result is shown in the read-only boxes. Lookups and editors have to exist
 * before the functions that bind or show them run. The module keeps the document's state; this
 * class keeps the party's column, the side and the titles to translate.
 */
#include "finance/partyframe.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/widgets/dbeditors.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

} // namespace

tfrmpartyframefo::tfrmpartyframefo(QWidget *parent) : tdocframefo(parent) {}

QString tfrmpartyframefo::text(kit::DataSet *ds, const char *field)
{
    // A data set that is being edited counts even when it reports itself empty, so the values of a
    // document not yet stored can be read. A null, closed or rowless set, an unknown field and a
    // null value all give an empty text.
    kit::Field *f = ds && ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

double tfrmpartyframefo::number(kit::DataSet *ds, const char *field)
{
    // The same guards as in text(), but the fallback is 0, so a caller cannot tell a missing value
    // from a stored zero.
    kit::Field *f = ds && ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asFloat() : 0;
}

QLineEdit *tfrmpartyframefo::infobox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(L(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QString tfrmpartyframefo::money(double v) const
{
    QString format = QStringLiteral("#,##0.00");
    // The display format chosen in the options wins; the two-decimal default serves while the
    // options window or its box does not exist, or the box is empty.
    if (frmoptionsfo && frmoptionsfo->wformdispreal && !frmoptionsfo->wformdispreal->currentText().isEmpty())
        format = frmoptionsfo->wformdispreal->currentText();
    return kit::formatFloat(v, format);
}

void tfrmpartyframefo::makelookups(kit::DataSet *divisions, kit::DataSet *currencies)
{
    // Must run before makedivision and makerates, which hand these buffers to their combos.
    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(divisions, {QStringLiteral("id"), QStringLiteral("description")});
    lbcurrency_ = new kit::LookupBuffer(QStringLiteral("lbcurrency"), this);
    lbcurrency_->setDataSet(currencies, {QStringLiteral("id"), QStringLiteral("name")});
}

void tfrmpartyframefo::makedivision(QWidget *box)
{
    wdivision = headereditor<kit::DbLookupCombo>(box, "wdivision", QStringLiteral("division"),
                                                 L(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
}

QWidget *tfrmpartyframefo::makerates(QWidget *box)
{
    wcurrency = headereditor<kit::DbLookupCombo>(box, "wcurrency", QStringLiteral("currtrans"), QStringLiteral("005002"));
    wcurrency->setLookup(lbcurrency_, QStringLiteral("id"), QStringLiteral("name"));
    wrateused = headereditor<kit::DbNumberEdit>(box, "wrateused", QStringLiteral("rateused"), QStringLiteral("005002"));
    wratedefault =
        headereditor<kit::DbNumberEdit>(box, "wratedefault", QStringLiteral("ratedefault"), QStringLiteral("005002"));
    tlabel3 = new QLabel(QStringLiteral("="), box);
    tlabel3->setObjectName(QStringLiteral("tlabel3"));
    tdblabel1 = new QLabel(box);
    tdblabel1->setObjectName(QStringLiteral("tdblabel1"));
    auto *rates = new QWidget(box);
    auto *rh = new QHBoxLayout(rates);
    rh->setContentsMargins(0, 0, 0, 0);
    rh->addWidget(wcurrency, 2);
    rh->addWidget(wrateused, 1);
    rh->addWidget(tlabel3);
    rh->addWidget(wratedefault, 1);
    rh->addWidget(tdblabel1);
    return rates;
}

QGroupBox *tfrmpartyframefo::makeparty(QWidget *box, bool customer, const char *partycolumn, const QString &lockright)
{
    // Side and column are kept because the finder, the field events and the check of an entered
    // code use them later; the column must therefore be set before the header opens.
    customer_ = customer;
    partycolumn_ = L(partycolumn);
    auto *party = new QGroupBox(box);
    party->setObjectName(customer ? QStringLiteral("wcustomer") : QStringLiteral("wsupplier"));
    labels(party, customer ? "lbl_customer" : "lbl_supplier");
    auto *idrow = new QWidget(party);
    auto *ih = new QHBoxLayout(idrow);
    ih->setContentsMargins(0, 0, 0, 0);
    ih->setSpacing(1);
    wpartyid = headereditor<kit::DbLineEdit>(idrow, customer ? "wcustomerid" : "wsupplierid", partycolumn_, lockright);
    btnparty = new QToolButton(idrow);
    btnparty->setObjectName(QStringLiteral("btnparty"));
    btnparty->setText(QStringLiteral("..."));
    btnparty->setFocusPolicy(Qt::NoFocus);
    ih->addWidget(wpartyid, 1);
    ih->addWidget(btnparty);
    wpartyname = infobox(party, customer ? "wcustomername" : "wsuppliername");
    wpartyaddress = infobox(party, customer ? "wcustomeraddress" : "wsupplieraddress");
    wsntaxid = infobox(party, "wsntaxid");
    return party;
}

void tfrmpartyframefo::placerows(QGridLayout *grid, QWidget *parent, std::initializer_list<trow> rows, int &r)
{
    for (const trow &row : rows) {
        // The label uses r before the editor's line advances it, so both land in one row. With r =
        // 2 and three rows, rows 2 to 4 are filled and r ends at 5.
        grid->addWidget(textlabel(parent, row.labelname, row.key), r, 0);
        grid->addWidget(row.editor, r++, 1);
    }
}

void tfrmpartyframefo::bindparty(kit::DataSet *party)
{
    connect(btnparty, &QToolButton::clicked, this, &tfrmpartyframefo::wpartyid_onexecute);
    connect(wpartyid, &QLineEdit::returnPressed, this, [this] {
        // Return opens the finder only on an empty box; with a code typed, this handler leaves the
        // key alone.
        if (wpartyid->text().isEmpty())
            wpartyid_onexecute();
    });
    addpicture(party, QStringLiteral("image"), false);
}

// Only records the widget and its key; the title appears when updatelang runs.
void tfrmpartyframefo::labels(QWidget *w, const char *key) { boxtitles_.emplace_back(w, L(key)); }

void tfrmpartyframefo::updatelang()
{
    tdocframefo::updatelang();
    for (const auto &[w, key] : boxtitles_) {
        // The list holds guarded pointers, so a widget destroyed in the meantime reads as null and
        // is passed over.
        if (!w)
            continue;
        // The prefix picks the text source: "lbl_customer" goes to getlabel, a key without "lbl_"
        // to getstr.
        const QString t = key.startsWith(QLatin1String("lbl_")) ? getlabel(key) : getstr(key);
        if (auto *b = qobject_cast<QGroupBox *>(w.data()))
            b->setTitle(t);
        else if (auto *c = qobject_cast<QAbstractButton *>(w.data()))
            c->setText(t);
    }
}

void tfrmpartyframefo::bindheaderevents(const char *idcolumn, std::function<void(kit::DataSet &)> more)
{
    kit::SqlQuery *h = docmodule()->header();
    // the number drawn for a new document goes back before another division is chosen
    wdivision->onbeforedropdown = [this] {
        tdocmodule *m = docmodule();
        // Only an unsaved new document with a drawn number gives one back; an existing document
        // keeps its number when the list drops down.
        if (m->header()->state() == kit::DataSetState::Insert && m->numberdrawn()) {
            try {
                m->givebacknumber();
            } catch (const std::exception &e) {
                // A failure is told but goes no further, and the list still opens.
                message(QString::fromUtf8(e.what()));
            }
        }
        return true;
    };
    h->AfterScroll = [this](kit::DataSet &) {
        // Moves made while searching or saving are not shown; after a save, aftersave shows the
        // header itself.
        if (!wbuttonsdetail->infind && !saving())
            showheader();
    };
    // The field handlers are attached each time the header opens, so this function has to run
    // before the opening for them to take effect.
    h->AfterOpen = [this, idcolumn, more](kit::DataSet &ds) {
        if (kit::Field *f = ds.findField(QStringLiteral("division")))
            f->ondataentered = [this](kit::Field &fl) {
                if (fl.asString().isEmpty())
                    return;
                // Only a refusal is told here; the division lookup is reloaded whatever the
                // outcome.
                if (choosedivision(fl.asString()) == tdocentry::refused)
                    tellrefusal();
                lbdivision_->load();
            };
        if (kit::Field *f = ds.findField(L(idcolumn)))
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &accept) {
                // a typed number that is used already is refused at once (the save checks again)
                const QString typed = v.toString().trimmed();
                // An empty number, the number the field already has and any document not being
                // inserted skip the check. Without the second test, re-entering a new document's
                // own number would query it needlessly.
                if (typed.isEmpty() || typed == fl.asString() ||
                    docmodule()->header()->state() != kit::DataSetState::Insert)
                    return;
                if (numberused(typed)) {
                    message(getstr(QStringLiteral("str_transidexists")));
                    accept = false;
                }
            };
        if (kit::Field *f = ds.findField(partycolumn_))
            f->ondataentered = [this](kit::Field &) { wpartyid_ondataentered(); };
        more(ds);
    };
}

void tfrmpartyframefo::wpartyid_onexecute()
{
    kit::SqlQuery *h = docmodule()->header();
    // The finder button stays clickable on a locked code, so the lock and the edit state are
    // tested here.
    if (wpartyid->isReadOnly() || !h->editing())
        return;
    tfrmfindmasterfo *f = customer_ ? frmfindcustomerfo() : frmfindsupplierfo();
    if (!f)
        return;
    QString id = wpartyid->text();
    if (f->findmaster(id)) {
        wpartyid->setFocus();
        // what was typed in the box gives way to the party picked, so that
        // leaving the box does not write the typed text back over it
        wpartyid->setModified(false);
        h->fieldByName(partycolumn_)->enterValue(id);
    }
}

void tfrmpartyframefo::wpartyid_ondataentered()
{
    kit::SqlQuery *h = docmodule()->header();
    if (!h->active() || !h->editing())
        return;
    // The window's module takes in the new party first, since showparty and partyfound below
    // depend on its answer.
    partyentered();
    showparty();
    const QString id = text(h, partycolumn_.toLatin1().constData());
    // an emptied box looks for nobody: nothing is said, whatever party
    // was shown before
    if (!id.isEmpty() && !partyfound()) {
        message(id + getstr(QStringLiteral("str_notfound"))); // the text begins with its own space
        wpartyid->setFocus();
    }
}

void tfrmpartyframefo::showpartyfacts(kit::DataSet *p)
{
    // When no party is found all three boxes are emptied, so the previous party's facts do not
    // stay beside a new code.
    const bool found = partyfound();
    wpartyname->setText(found ? text(p, "name") : QString());
    wpartyaddress->setText(found ? text(p, "address") : QString());
    wsntaxid->setText(found ? text(p, "taxid") : QString());
}

void tfrmpartyframefo::showrates()
{
    // the rates only for another currency than the company's
    const QString c = text(docmodule()->header(), "currtrans");
    // With EUR as the company's currency, a document in USD shows the rates, while one in EUR or
    // with no currency yet hides them.
    const bool foreign = !c.isEmpty() && c != defcurrency();
    for (QWidget *w : std::initializer_list<QWidget *>{wrateused, wratedefault, tlabel3, tdblabel1})
        w->setVisible(foreign);
    tdblabel1->setText(defcurrency());
}

void tfrmpartyframefo::tellrefusal()
{
    // Reads the module's current result, so call it straight after the refusal, before another
    // module call can replace it.
    const tdocresult &r = docmodule()->result();
    message(getstr(r.key()) + u'\n' + r.detail);
}

void tfrmpartyframefo::aftersave()
{
    // Locks the editors, then refreshes the header, which the scroll handler left alone during the
    // save.
    makereadonly(true);
    showheader();
}
