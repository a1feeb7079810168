/*
 * Turns a filter on dates, users and kind into one bound query over the audit rows and shows the
 * result in a read-only master frame. The constructor sets a row of filter controls above the
 * frame's own splitter. The process button commits the typed dates, sets processed_ and calls
 * openrecordset, which builds the query from the controls; until then the definition's "where 1=0"
 * query keeps the list empty. The kind codes of logKinds feed both the grid's lookup and the
 * filter's combo box.
 */
#include "admin/frmlogtransaction.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/logtransactions.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "kit/widgets/dateedit.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

using K = tcolkind;

// The same five columns as the empty query in the definition below: the grid's columns are bound
// by field name, so the two lists have to change together.
const char *const columns = "select id,transtimestamp,userid,fromtransaction,summary from logtransactions";

// Fills the lookup by position: field 0 takes the code, field 1 its text in the current language.
void fillkinds(kit::DataSet &ds)
{
    for (const LogKind &k : logKinds()) {
        ds.append();
        ds.field(0)->setValue(k.code);
        ds.field(1)->setValue(logKindText(k.code, getstr));
        ds.post();
    }
}

tmastercolumn kindcolumn()
{
    // The row stores a numeric code. The list name has to equal the lookup name in the definition
    // below, or the code finds no text.
    tmastercolumn c{"fromtransaction", "str_fromtransaction", K::lookup};
    c.list = "sqlTransType";
    c.showtext = true;
    return c;
}

const tmasterdef logtransaction{"tfrmlogtransactionfo", "frmlogtransaction", "cap_logtransaction",
                                "report/LogTransaction", "printusers", "sqllogtransaction_AfterPost", nullptr, false,
                                true,
                                {"sqllogtransaction", "logtransactions", "id",
                                 "select id,transtimestamp,userid,fromtransaction,summary from logtransactions "
                                 "where 1=0",
                                 "str_logtransaction",
                                 {{"transtimestamp", "str_time", K::text},
                                  {"userid", "str_userid", K::text, 16},
                                  kindcolumn(),
                                  {"summary", "str_description", K::text, 200}}},
                                nullptr,
                                {},
                                {{"sqlTransType", {}, fillkinds}},
                                []() -> tmasterframefo * { return new tfrmlogtransactionfo; }};

} // namespace

tlogquery logtransactionquery(const tlogfilter &f)
{
    tlogquery q;
    // A range on the stored time (its index serves it) holding both days whole.
    q.sql = QString::fromLatin1(columns) + QStringLiteral(" where transtimestamp>=:pdate1 and transtimestamp<:pdate2");
    // From 1 March to 3 March gives ">= 1 March 00:00" and "< 4 March 00:00", so a row of the 3rd
    // at 23:59:59 is still in. A first day later than the last selects nothing.
    q.params << qMakePair(QStringLiteral("pdate1"), QVariant(f.from.startOfDay()))
             << qMakePair(QStringLiteral("pdate2"), QVariant(f.to.addDays(1).startOfDay()));
    // "ann; ;bob" gives ann and bob, hence "userid in (:puser0,:puser1)". Blank parts are dropped,
    // so a text of only ";" sets no condition instead of an empty "in ()", which is not valid SQL.
    QStringList ids;
    for (const QString &id : f.users.split(QLatin1Char(';')))
        if (!id.trimmed().isEmpty())
            ids << id.trimmed();
    if (!ids.isEmpty()) {
        QStringList names;
        for (int i = 0; i < ids.size(); ++i) {
            const QString name = QStringLiteral("puser%1").arg(i);
            names << QLatin1Char(':') + name;
            q.params << qMakePair(name, QVariant(ids.at(i)));
        }
        q.sql += QStringLiteral(" and userid in (") + names.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // 0 is the combo box's blank entry and adds no condition.
    if (f.kind > 0) {
        q.sql += QStringLiteral(" and fromtransaction=:pkind");
        q.params << qMakePair(QStringLiteral("pkind"), QVariant(f.kind));
    }
    // The id settles the order of rows that share the same time.
    q.sql += QStringLiteral(" order by transtimestamp,id");
    return q;
}

const tmasterdef &logtransactiondef() { return logtransaction; }

tfrmlogtransactionfo::tfrmlogtransactionfo(QWidget *parent) : tmasterframefo(logtransaction, parent)
{
    wdate1 = new kit::DateEdit(this);
    wdate1->setObjectName(QStringLiteral("wdate1"));
    wdate2 = new kit::DateEdit(this);
    wdate2->setObjectName(QStringLiteral("wdate2"));
    wusercreate = new QLineEdit(this);
    wusercreate->setObjectName(QStringLiteral("wusercreate"));
    QAction *pick = wusercreate->addAction(QIcon(), QLineEdit::TrailingPosition);
    pick->setText(QStringLiteral("..."));
    pick->setObjectName(QStringLiteral("wusercreatebutton"));
    connect(pick, &QAction::triggered, this, [this] { wusercreate_onexecute(); });
    // Lets Enter in the empty box open the user selection, see eventFilter.
    wusercreate->installEventFilter(this);
    wfromtransaction = new QComboBox(this);
    wfromtransaction->setObjectName(QStringLiteral("wfromtransaction"));
    btnprocess = new QPushButton(this);
    btnprocess->setObjectName(QStringLiteral("btnprocess"));
    connect(btnprocess, &QPushButton::clicked, this, [this] { btnprocess_onexecute(); });

    // The base frame has already placed its splitter. It is found by its object name, taken out of
    // the layout and put back below the filter row, so that name must exist in the base.
    QLayout *lay = layout();
    auto *split = findChild<QSplitter *>(QStringLiteral("wsplitter"));
    lay->removeWidget(split);
    auto *box = new QWidget(this);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    // The labels get a name but no text: updatelang finds them by that name.
    auto label = [this, row](const char *name, QWidget *w) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setBuddy(w);
        row->addWidget(l);
        row->addWidget(w);
    };
    label("lblfromdate", wdate1);
    label("lbltodate", wdate2);
    label("lblusercreate", wusercreate);
    label("lblfromtransaction", wfromtransaction);
    row->addWidget(btnprocess);
    row->addStretch(1);
    v->addLayout(row);
    v->addWidget(split, 1);
    lay->addWidget(box);
    // Of the filter only the users are kept between sessions; the dates and the kind start anew at
    // each load.
    tstatfile1->keep(wusercreate);

    wbuttonsdetail->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_print, dbb_find, dbb_filter,
                                       dbb_refresh, dbb_close});
}

void tfrmlogtransactionfo::preparewindow() { frmlogtransactionfo_onloaded(); }

void tfrmlogtransactionfo::updatelang()
{
    tmasterframefo::updatelang();
    const std::pair<const char *, const char *> labels[] = {{"lblfromdate", "lbl_fromdate"},
                                                            {"lbltodate", "lbl_todate"},
                                                            {"lblusercreate", "lbl_usercreate"},
                                                            {"lblfromtransaction", "lbl_fromtransaction"}};
    for (const auto &[name, key] : labels)
        if (auto *l = findChild<QLabel *>(QString::fromLatin1(name)))
            l->setText(getlabel(QString::fromLatin1(key)));
    btnprocess->setText(getlabel(QStringLiteral("lbl_process")));
    if (wfromtransaction)
        fillkinds();
}

// Refills the box in the current language and keeps the choice by its code, not its position. On
// the first run, or when the code is gone, findData gives 0 or -1 and the blank entry is chosen.
void tfrmlogtransactionfo::fillkinds()
{
    const int was = wfromtransaction->currentData().toInt();
    wfromtransaction->clear();
    wfromtransaction->addItem(QString(), 0);
    for (const LogKind &k : logKinds())
        wfromtransaction->addItem(logKindText(k.code, getstr), k.code);
    wfromtransaction->setCurrentIndex(std::max(0, wfromtransaction->findData(was)));
}

// Both dates start on today, or on the company's working date when that is valid and the user
// holds the right "001003".
void tfrmlogtransactionfo::frmlogtransactionfo_onloaded()
{
    QDate d = QDate::currentDate();
    if (frmoptionsfo && frmoptionsfo->userright(QStringLiteral("001003")) &&
        frmoptionsfo->companycurrentdate().isValid())
        d = frmoptionsfo->companycurrentdate();
    wdate1->setDate(d);
    wdate2->setDate(d);
    fillkinds();
}

tlogfilter tfrmlogtransactionfo::filter() const
{
    return {wdate1->date(), wdate2->date(), wusercreate->text(), wfromtransaction->currentData().toInt()};
}

void tfrmlogtransactionfo::openrecordset(tqvdbbutton &)
{
    kit::SqlQuery *q = detailquery();
    q->setReadOnly(true); // the audit log is only read
    if (!q->connection() || !q->connection()->connected())
        return;
    // Once a run was asked for, each further opening, a refresh included, reads the filter
    // controls again.
    if (processed_) {
        const tlogquery lq = logtransactionquery(filter());
        // Closed first, since the text changes with the number of users; the last line then opens
        // it anew instead of refreshing.
        q->close();
        q->setSql(lq.sql);
        for (const auto &[name, value] : lq.params)
            q->setParam(name, value);
    }
    q->active() ? q->refresh() : q->open();
}

void tfrmlogtransactionfo::btnprocess_onexecute()
{
    // The dates being typed are the filter's (a refused one stops the run).
    if (!wdate1->commit() || !wdate2->commit())
        return;
    // Set only after both dates are accepted; from here on openrecordset replaces the empty query.
    processed_ = true;
    openrecordset(*wbuttonsdetail);
}

void tfrmlogtransactionfo::wusercreate_onexecute()
{
    tfrmselectcommonfo *d = frmselectcommonfo();
    // Drops any restriction left in the dialog, so that every user can be chosen. A cancelled
    // dialog leaves the box as it was.
    d->allowedids.clear();
    d->kind = QStringLiteral("user");
    d->editable = true;
    d->wselected->setText(wusercreate->text());
    if (d->showmodal())
        wusercreate->setText(d->wselected->text());
}

bool tfrmlogtransactionfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == wusercreate && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && wusercreate->text().isEmpty()) {
            wusercreate_onexecute();
            // The key is consumed here; with text in the box, Enter goes on to the base frame.
            return true;
        }
    }
    return tmasterframefo::eventFilter(watched, event);
}
