/*
 * Lists the journals waiting for approval and passes each save or delete on to tjournalapprovals,
 * which does the writing. The constructor wraps the inherited list in a larger layout and hooks
 * the list query, so that opening or scrolling it leads to showlines(), and opening the lines in
 * turn computes their sums. Saves arrive in afterpost() and deletes in recordbeforedelete(); both
 * finish with reload(), and only then is a failure reported. The timer rereads the same page, but
 * stands back while a row is being edited.
 */
#include "finance/frmapprovejournal.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/dbpagedlist.h"
#include "dataentry/docframe.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dbgrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using K = tcolkind;

// A column shown, never typed into.
tmastercolumn ro(const char *field, const char *title, tcolkind kind, int maxlength = 0)
{
    return {.field = field, .titlekey = title, .kind = kind, .maxlength = maxlength, .readonly = true};
}

// The longest refresh time offered, in minutes (one day).
constexpr int refreshmax = 1440;

// Only approved and memoedit are declared without ro(), so they are the two columns a user can
// change. afteropen() exempts the same two names when it locks the fields, so a new editable
// column has to be added in both places.
const tmasterdef approvejournallist{"tfrmapprovejournalfo", "frmjournalapproval", "cap_listofapproval",
                                "report/ListOfJournalApproval", "printauthority", "sqlauthority_AfterPost", nullptr,
                                false, true,
                                {"sqlauthority", "journal", "jtid", "", "str_listofapproval",
                                 {{"approved", "str_approved", K::check},
                                  ro("printed", "str_printed", K::check),
                                  ro("usercreate", "str_user", K::text, 16),
                                  ro("creatorname", "str_username", K::text),
                                  ro("jtdate", "str_date", K::date),
                                  ro("jttime", "str_time", K::text),
                                  ro("jtid", "str_transid", K::text, 30),
                                  ro("memo", "str_memo", K::text, 100),
                                  {"memoedit", "str_memoedit", K::text, 100}}},
                                nullptr,
                                {},
                                {},
                                []() -> tmasterframefo * { return new tfrmapprovejournalfo; }};

// A missing field and a null value both give an empty string, so callers cannot tell the two
// apart.
QString text(kit::DataSet &ds, const char *field)
{
    kit::Field *f = ds.findField(QString::fromLatin1(field));
    return f && !f->isNull() ? f->asString() : QString();
}

// Null counts as not ticked and any nonzero number as ticked, so an old value of null and one of 0
// compare alike in afterpost().
bool ticked(const QVariant &v) { return v.isValid() && !v.isNull() && v.toInt() != 0; }

// The number format chosen in the options window wins; the built-in one serves when that window,
// its box or its text is missing.
QString money(double v)
{
    QString format = QStringLiteral("#,##0.00");
    if (frmoptionsfo && frmoptionsfo->wformdispreal && !frmoptionsfo->wformdispreal->currentText().isEmpty())
        format = frmoptionsfo->wformdispreal->currentText();
    return kit::formatFloat(v, format);
}

} // namespace

// The definition has static storage, so the returned reference stays valid while the program runs.
const tmasterdef &approvejournaldef() { return approvejournallist; }

tfrmapprovejournalfo::tfrmapprovejournalfo(QWidget *parent)
    : tmasterframefo(approvejournallist, parent), playsound(playsoundalias)
{
    // Without the options window both pointers are null; the window can still be constructed, and
    // openrecordset() then returns before touching the list.
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    approvals_ = std::make_unique<tjournalapprovals>(conn, trans, tdocframefo::doccontext(false));

    wrefreshtime = new QSpinBox(this);
    wrefreshtime->setObjectName(QStringLiteral("wrefreshtime"));
    // Zero is allowed because wrefreshtime_onchange() takes it as the order to stop the timer.
    wrefreshtime->setRange(0, refreshmax);
    wrefreshtime->setValue(5);
    tlabel1 = new QLabel(this);
    tlabel1->setObjectName(QStringLiteral("tlabel1"));
    auto *caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("lblcountfreq"));
    ttimer1 = new QTimer(this);
    ttimer1->setObjectName(QStringLiteral("ttimer1"));

    // The lines of the current journal, read only, with their sums.
    tdbwidgetgrid2 = new kit::DbGrid(this);
    tdbwidgetgrid2->setObjectName(QStringLiteral("tdbwidgetgrid2"));
    std::vector<kit::GridColumn> cols;
    // The order of these fields is binding: linetitles() assigns its headings to the columns by
    // position.
    for (const char *f : {"accountid", "accountname", "debit", "credit", "memo"}) {
        kit::GridColumn c;
        c.field = QString::fromLatin1(f);
        if (c.field == QLatin1String("debit") || c.field == QLatin1String("credit"))
            c.kind = kit::GridColumnKind::Real;
        cols.push_back(c);
    }
    tdbwidgetgrid2->setDataSet(approvals_->sqljournaldetail, std::move(cols));
    tdbwidgetgrid2->setEditable(false);
    tdbwidgetgrid2->horizontalHeader()->setStretchLastSection(true);
    approvals_->sqljournaldetail->setReadOnly(true);
    for (const char *f : {"accountid", "accountname", "debit", "credit", "memo"})
        approvals_->sqljournaldetail->addIndex({QString::fromLatin1(f), {QString::fromLatin1(f)}, false});
    wsumdebit = new QLineEdit(this);
    wsumdebit->setObjectName(QStringLiteral("wsumdebit"));
    wsumcredit = new QLineEdit(this);
    wsumcredit->setObjectName(QStringLiteral("wsumcredit"));
    for (QLineEdit *e : {wsumdebit, wsumcredit}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
    }
    // The sums start at zero on each opening, so a journal without lines shows zero twice. Lines
    // with debits 100 and 50 and one with credit 150 give 150 in both boxes. The titles are set
    // again because linetitles() can label only fields that exist at that moment.
    approvals_->sqljournaldetail->AfterOpen = [this](kit::DataSet &ds) {
        double debit = 0, credit = 0;
        for (int row = 0; row < ds.displayRowCount(); ++row) {
            debit += ds.displayValue(row, ds.fieldByName(QStringLiteral("debit"))->index()).toDouble();
            credit += ds.displayValue(row, ds.fieldByName(QStringLiteral("credit"))->index()).toDouble();
        }
        wsumdebit->setText(money(debit));
        wsumcredit->setText(money(credit));
        linetitles();
    };

    QLayout *lay = layout();
    // The inherited splitter is found by its object name, taken out of the frame's layout and made
    // the upper pane of the new vertical splitter. The frame's layout then holds a single box with
    // the refresh row above and both panes below.
    auto *split = findChild<QSplitter *>(QStringLiteral("wsplitter"));
    lay->removeWidget(split);
    auto *box = new QWidget(this);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(wrefreshtime);
    row->addWidget(tlabel1, 1);
    v->addLayout(row);
    auto *body = new QSplitter(Qt::Vertical, box);
    body->setObjectName(QStringLiteral("tsplitter1"));
    body->addWidget(split);
    auto *lines = new QWidget(body);
    auto *lv = new QVBoxLayout(lines);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(tdbwidgetgrid2, 1);
    auto *sums = new QHBoxLayout;
    sums->addStretch(1);
    sums->addWidget(wsumdebit);
    sums->addWidget(wsumcredit);
    lv->addLayout(sums);
    body->addWidget(lines);
    body->setStretchFactor(0, 2);
    body->setStretchFactor(1, 1);
    v->addWidget(body, 1);
    lay->addWidget(box);
    // The refresh time is kept along with the layout, so the 5 minutes set above hold only until a
    // stored value replaces them.
    tstatfile1->keep(wrefreshtime);
    tstatfile1->keep(body);
    tstatfile1->keep(tdbwidgetgrid2);

    // There is no button for a new record here: journals are approved or deleted in this list, not
    // entered.
    wbuttonsdetail->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_edit, dbb_save, dbb_cancel,
                                       dbb_delete, dbb_print, dbb_find, dbb_filter, dbb_refresh, dbb_close});
    wbuttonsdetail->setrowperpage(100);
    wbuttonsdetail->setpagevisible(true);

    kit::SqlQuery *q = detailquery();
    // list_ works on both queries. It is declared after sqlcount_ in the class and is therefore
    // destroyed before it, an order to keep when members are moved.
    sqlcount_ = std::make_unique<kit::SqlQuery>(QStringLiteral("sqlcount"), conn, trans);
    list_ = std::make_unique<tdbpagedlist>(*sqlcount_, *q);
    // The journal module writes the approval and the delete, not the list.
    q->setAutoApply(false);
    // The handler already installed is copied first and called before afteropen(); assigning
    // without the copy would drop the frame's own work on opening.
    kit::DataSet::Event opened = q->AfterOpen;
    q->AfterOpen = [this, opened](kit::DataSet &ds) {
        if (opened)
            opened(ds);
        afteropen();
    };
    // Chained in the same way. The state test keeps the lines from being read again by scroll
    // events that come while a row is being edited or inserted.
    kit::DataSet::Event scrolled = q->AfterScroll;
    q->AfterScroll = [this, scrolled](kit::DataSet &ds) {
        if (scrolled)
            scrolled(ds);
        if (ds.state() == kit::DataSetState::Browse)
            showlines();
    };
    connect(ttimer1, &QTimer::timeout, this, [this] { ttimer1_ontimer(); });
    connect(wrefreshtime, &QSpinBox::valueChanged, this, [this] { wrefreshtime_onchange(); });
    // The list refreshes itself from the start (a time read from the state
    // file restarts the timer through the change).
    wrefreshtime_onchange();
}

tfrmapprovejournalfo::~tfrmapprovejournalfo() = default;

kit::SqlQuery *tfrmapprovejournalfo::sqljournaldetail() const { return approvals_->sqljournaldetail; }

// Created on first use. recordbeforedelete() tests the pointer itself where it must not bring the
// object into being.
tauthorityapproval &tfrmapprovejournalfo::approval()
{
    if (!approval_)
        approval_ = std::make_unique<tauthorityapproval>(frmoptionsfo ? &frmoptionsfo->wmysql : nullptr,
                                                         frmoptionsfo ? frmoptionsfo->wtrans : nullptr);
    return *approval_;
}

// Replaces the inherited step with nothing; the extra parts of this window are made in the
// constructor.
void tfrmapprovejournalfo::preparewindow() {}

void tfrmapprovejournalfo::updatelang()
{
    tmasterframefo::updatelang();
    if (auto *l = findChild<QLabel *>(QStringLiteral("lblcountfreq")))
        l->setText(getlabel(QStringLiteral("lbl_countfreq")));
    tlabel1->setText(getstr(QStringLiteral("str_infocountfreq")));
    linetitles();
}

// Pairs keys with grid columns by position, so str_debit, the third key, lands on column 2, the
// debit field. The heading is set on the column in any case, the display label only when the
// dataset has the field.
void tfrmapprovejournalfo::linetitles()
{
    if (!tdbwidgetgrid2)
        return;
    kit::DataSet *ds = approvals_->sqljournaldetail;
    int c = 0;
    for (const char *key : {"str_id", "str_name", "str_debit", "str_credit", "str_memo"}) {
        const QString title = getstr(QString::fromLatin1(key));
        if (kit::Field *f = ds->findField(tdbwidgetgrid2->column(c).field))
            f->setDisplayLabel(title);
        tdbwidgetgrid2->setColumnHeader(c++, title);
    }
}

// Without a live connection the list is left as it is, and no message appears.
void tfrmapprovejournalfo::openrecordset(tqvdbbutton &bar)
{
    if (!frmoptionsfo || !frmoptionsfo->wmysql.connected())
        return;
    list_->open(bar, tjournalapprovals::countsql(), tjournalapprovals::listsql());
}

void tfrmapprovejournalfo::changelimit(tqvdbbutton &bar)
{
    if (frmoptionsfo && frmoptionsfo->wmysql.connected())
        list_->changelimit(bar);
}

// Runs after each opening of the list, paging and timer refreshes included, so the field locks are
// renewed each time.
void tfrmapprovejournalfo::afteropen()
{
    kit::SqlQuery *q = detailquery();
    for (kit::Field *f : q->fields())
        if (f->name() != QLatin1String("approved") && f->name() != QLatin1String("memoedit"))
            f->setReadOnly(true);
    showlines();
    // The number of waiting journals, over all pages.
    const int rows = static_cast<int>(list_->total());
    // Any difference counts, up or down: 12 to 13 sounds and so does 12 to 11, while one journal
    // leaving as another arrives stays silent. As seen_ starts at 0, the first opening sounds if
    // anything is waiting.
    if (rows != seen_) {
        seen_ = rows;
        if (playsound)
            playsound(3);
    }
}

// An empty id stands for no current journal, so a closed or empty list does not leave the last
// journal's id in use.
void tfrmapprovejournalfo::showlines()
{
    kit::SqlQuery *q = detailquery();
    if (!approvals_->sqljournaldetail->connection() || !approvals_->sqljournaldetail->connection()->connected())
        return;
    approvals_->showlines(q->active() && !q->isEmpty() ? text(*q, "jtid") : QString());
}

void tfrmapprovejournalfo::reload(const QString &jtid)
{
    kit::SqlQuery *q = detailquery();
    // Automatic applying is off, so the row's changes are still pending here; they are dropped
    // before the page is read again. The result of locate() is not needed, since an approved
    // journal may have left the list.
    q->cancelUpdates();
    list_->changelimit(*wbuttonsdetail);
    if (!jtid.isEmpty() && q->active())
        q->locate(QStringLiteral("jtid"), jtid);
    showlines();
}

// A result without a key falls back to the general rollback text; any detail follows on a line of
// its own.
void tfrmapprovejournalfo::tell(const tdocresult &r)
{
    QString m = getstr(r.key().isEmpty() ? QStringLiteral("str_rollbackmsg") : r.key());
    if (!r.detail.isEmpty())
        m += u'\n' + r.detail;
    showmessagesound(m, {}, 1);
}

void tfrmapprovejournalfo::afterpost(kit::DataSet &ds)
{
    // Id, ticks and remark are taken from the row before reload() discards it. The old value goes
    // along as what this user saw when the list was read, which lets approve() compare it with the
    // stored state.
    const QString jtid = text(ds, "jtid");
    kit::Field *a = ds.fieldByName(QStringLiteral("approved"));
    const bool approved = ticked(a->value());
    const bool seen = ticked(a->oldValue());
    const bool ok = approvals_->journals().approve(jtid, approved, text(ds, "memoedit"), seen);
    // The list shows what the database holds now.
    reload(jtid);
    if (!ok)
        tell(approvals_->result());
}

void tfrmapprovejournalfo::recordbeforedelete(tqvdbbutton &bar)
{
    bar.abortaction = true; // the journal module deletes; the list is read again
    kit::SqlQuery *q = detailquery();
    if (!q->active() || q->isEmpty())
        return;
    const QString jtid = text(*q, "jtid");
    // the journal window's right: deleting one's own journal or another's
    const QString user = frmoptionsfo ? frmoptionsfo->currentuserid() : QString();
    // The creator decides the right: if usercreate equals the current user id, deleteown is
    // needed, otherwise deleteothers.
    const QString right = QString::fromLatin1(text(*q, "usercreate") == user ? journalright::deleteown
                                                                              : journalright::deleteothers);
    // Approval by someone else is asked for only when the user lacks the right, and a refusal
    // leaves the journal and the list untouched.
    if (!approvals_->journals().righton(right) && !approval().askapproval(right, jtid, user))
        return;
    const bool ok = approvals_->deletejournal(jtid);
    // Testing approval_ instead of calling approval() avoids creating the object when the user's
    // own right was enough.
    if (approval_ && approval_->pending())
        approval_->actiondone(true);
    reload();
    if (!ok)
        tell(approvals_->result());
}

// The current id is remembered before the reread and looked up afterwards, so the user stays on
// the same journal if it is still on the page.
void tfrmapprovejournalfo::ttimer1_ontimer()
{
    kit::SqlQuery *q = detailquery();
    if (q->editing() || !q->active())
        return; // a journal being approved is not thrown away
    const QString jtid = q->isEmpty() ? QString() : text(*q, "jtid");
    list_->changelimit(*wbuttonsdetail); // counts again, same page
    if (!jtid.isEmpty())
        q->locate(QStringLiteral("jtid"), jtid);
    showlines();
}

void tfrmapprovejournalfo::wrefreshtime_onchange()
{
    const int minutes = wrefreshtime->value();
    if (minutes <= 0) {
        ttimer1->stop();
        return;
    }
    // Minutes become milliseconds: 5 gives 300000, and the maximum of 1440 gives 86400000.
    // Starting a running timer begins the wait anew, so a change takes effect from now.
    ttimer1->start(std::chrono::milliseconds(static_cast<qint64>(minutes) * 60000));
}

void tfrmapprovejournalfo::addreportsources(
    const std::function<void(const QString &name, kit::DataSet *dataset)> &add, kelvo::tkelvolookupbuffers &)
{
    // Reports get the list query alone, under this name; the lines of the current journal are not
    // offered.
    add(QStringLiteral("dsauthority"), detailquery());
}
