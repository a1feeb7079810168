/*
 * Shows the authority requests addressed to the logged-in user and lets them be ticked as
 * approved. The constructor extends the master window with a refresh time, a count query and a
 * pager, and the pager runs count and list with the same user parameter. An opening ends in
 * afteropen, which locks columns and compares the number of requests with the last one seen; the
 * timer asks the pager for the current page again. A tick goes through setapprovaltime first and,
 * at the save, through checkbeforepost, so the time is stamped before the company's routine is
 * asked.
 */
#include "admin/frmapprovement.h"

#include "admin/frmlogin.h"
#include "admin/userrights.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using K = tcolkind;

// The left joins keep a request in the list when its rule or its user is not found. Sorting by
// approved first puts open requests (0) ahead of approved ones (1).
const char *const listsql = "SELECT a.id,a.approved,a.done,a.userid,c.name,a.daterequest,b.section,b.description,"
                            "a.reference,a.memo,a.dateapproved\n"
                            "FROM (authorityrequest as a left join userconfigrules as b on b.id=a.kind) \n"
                            "left join users as c on c.id=a.userid\n"
                            "where a.touserid=:puserid order by a.approved,a.daterequest,a.userid";
// Must keep the where clause of listsql: the pager works with both, and afteropen takes a changed
// total as a changed list.
const char *const countsql = "SELECT count(*) as total FROM authorityrequest where touserid=:puserid";

// Each column name has to match a field of listsql. The id is selected there without getting a
// column, because the update and delete statements bind it as :id.
const tmasterdef approvement{"tfrmapprovementfo", "frmapproval", "cap_listofapproval", "report/ListOfApproval",
                             "printauthority", "sqlauthority_AfterPost", "002003", false, true,
                             {"sqlauthority", "authorityrequest", "id", listsql, "str_listofapproval",
                              {{"approved", "str_approved", K::check},
                               {"done", "str_done", K::check},
                               {"userid", "str_user", K::text, 16},
                               {"name", "str_username", K::text, 10},
                               {"daterequest", "str_daterequest", K::text},
                               {"section", "str_section", K::text, 50},
                               {"description", "str_description", K::text, 300},
                               {"reference", "str_reference", K::text, 30},
                               {"memo", "str_memo", K::text, 50},
                               {"dateapproved", "str_dateapproved", K::text}}},
                             nullptr,
                             {},
                             {},
                             []() -> tmasterframefo * { return new tfrmapprovementfo; }};

QString currentuser() { return frmoptionsfo ? frmoptionsfo->currentuserid() : QString(); }

} // namespace

// Minutes are widened before the multiplication: 5 gives 300000, while 35792 would give
// 2147520000, past the range of a 32-bit int. Zero and negative minutes give 0, which
// wrefreshtime_onchange takes as no timer.
qint64 approvalrefreshms(int minutes) { return minutes > 0 ? static_cast<qint64>(minutes) * 60000 : 0; }

// A null tick counts as unticked. Unticking writes a null time, so a withdrawn approval does not
// keep its old stamp.
void setapprovaltime(kit::DataSet &ds, const QDateTime &now)
{
    kit::Field *a = ds.fieldByName(QStringLiteral("approved"));
    kit::Field *d = ds.fieldByName(QStringLiteral("dateapproved"));
    const bool ticked = !a->isNull() && a->asInteger() != 0;
    d->setValue(ticked ? QVariant(now) : QVariant());
}

const tmasterdef &approvementdef() { return approvement; }

tfrmapprovementfo::tfrmapprovementfo(QWidget *parent) : tmasterframefo(approvement, parent), playsound(playsoundalias)
{
    wrefreshtime = new QSpinBox(this);
    wrefreshtime->setObjectName(QStringLiteral("wrefreshtime"));
    wrefreshtime->setRange(0, approvalrefreshmax);
    // Set before valueChanged is connected, so this starts no timer; the call at the end of the
    // constructor does.
    wrefreshtime->setValue(5);
    tlabel1 = new QLabel(this);
    tlabel1->setObjectName(QStringLiteral("tlabel1"));
    auto *caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("lblcountfreq"));
    ttimer1 = new QTimer(this);
    ttimer1->setObjectName(QStringLiteral("ttimer1"));

    // The splitter comes from the base window. It is taken out of the layout without being deleted
    // and put below the new row in one box, which then goes into the layout instead.
    QLayout *lay = layout();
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
    v->addWidget(split, 1);
    lay->addWidget(box);
    tstatfile1->keep(wrefreshtime);

    wbuttonsdetail->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_edit, dbb_save,
                                       dbb_cancel, dbb_delete, dbb_print, dbb_find, dbb_filter, dbb_refresh,
                                       dbb_close});
    wbuttonsdetail->setrowperpage(100);
    wbuttonsdetail->setpagevisible(true);

    kit::SqlQuery *q = detailquery();
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    // Counting has a query of its own, so it leaves the rows of the detail query alone. The member
    // is declared before list_ and so destroyed after it, which keeps it valid for the pager built
    // on it.
    sqlcount_ = std::make_unique<kit::SqlQuery>(QStringLiteral("sqlcount"), conn,
                                                frmoptionsfo ? frmoptionsfo->wtrans : nullptr);
    list_ = std::make_unique<tdbpagedlist>(*sqlcount_, *q);
    // The approval is the company's routine's: it takes only the requests
    // to this user, and only from a user who may approve.
    routine_ = conn && !hostedconnection && companyroutine(*conn, QStringLiteral("approverequest"));
    // Both forms bind id, approved and dateapproved, so the save needs the same fields with or
    // without the routine.
    if (routine_)
        q->setUpdateSql(QStringLiteral("call approverequest(:id, :approved, :dateapproved)"));
    else
        q->setUpdateSql(QStringLiteral("update authorityrequest\nset approved=:approved,\ndateapproved=:dateapproved\n"
                                       "where id=:id"));
    q->setDeleteSql(QStringLiteral("delete FROM authorityrequest \nwhere id=:id"));
    // The handler already set is kept and run first; assigning AfterOpen without it would drop
    // what it does on opening.
    kit::DataSet::Event opened = q->AfterOpen;
    q->AfterOpen = [this, opened](kit::DataSet &ds) {
        if (opened)
            opened(ds);
        afteropen();
    };
    connect(ttimer1, &QTimer::timeout, this, [this] { ttimer1_ontimer(); });
    connect(wrefreshtime, &QSpinBox::valueChanged, this, [this] { wrefreshtime_onchange(); });
    // The list refreshes itself from the start, every refresh time (a time
    // read from the state file later restarts it through the change).
    wrefreshtime_onchange();
}

tfrmapprovementfo::~tfrmapprovementfo() = default;

void tfrmapprovementfo::preparewindow()
{
    kit::SqlQuery *q = detailquery();
    // The tick stamps the approval time as soon as it changes.
    connect(q, &kit::DataSet::fieldValueChanged, this, [q](kit::Field *f) {
        // The name test also keeps setapprovaltime's own write to dateapproved from being taken
        // for a tick.
        if (f && f->name() == QLatin1String("approved") && q->editing())
            setapprovaltime(*q, QDateTime::currentDateTime());
    });
}

// Does nothing without the routine, where the plain update does the work alone. Only a
// tuserrefusal becomes a message here; other exceptions go on to the caller.
void tfrmapprovementfo::checkbeforepost(kit::DataSet &ds)
{
    if (!routine_ || !frmoptionsfo)
        return;
    // The routine's refusal (a request to someone else, a user who may not
    // approve) is told in the window's own words and the row stays in
    // editing; an accepted approval is written again, the same, by the save.
    try {
        approverequest(frmoptionsfo->wmysql, ds.fieldByName(QStringLiteral("id"))->asLargeInt(),
                       ds.fieldByName(QStringLiteral("approved"))->asInteger() != 0,
                       ds.fieldByName(QStringLiteral("dateapproved"))->asDateTime(), false);
    } catch (const tuserrefusal &r) {
        showmessagesound(getstr(r.key()), {}, 1);
        kit::abortAction();
    }
}

void tfrmapprovementfo::updatelang()
{
    tmasterframefo::updatelang();
    if (auto *l = findChild<QLabel *>(QStringLiteral("lblcountfreq")))
        l->setText(getlabel(QStringLiteral("lbl_countfreq")));
    tlabel1->setText(getstr(QStringLiteral("str_infocountfreq")));
}

void tfrmapprovementfo::openrecordset(tqvdbbutton &bar)
{
    if (!frmoptionsfo || !frmoptionsfo->wmysql.connected())
        return;
    const QString user = currentuser();
    list_->open(bar, QString::fromLatin1(countsql), QString::fromLatin1(listsql),
                [user](kit::SqlQuery &q) { q.setParam(QStringLiteral("puserid"), user); });
}

void tfrmapprovementfo::changelimit(tqvdbbutton &bar)
{
    if (frmoptionsfo && frmoptionsfo->wmysql.connected())
        list_->changelimit(bar);
}

void tfrmapprovementfo::afteropen()
{
    kit::SqlQuery *q = detailquery();
    // The marks are set on the fields of the query just opened. Besides the tick, dateapproved
    // stays writable because the stamp is written through it.
    for (kit::Field *f : q->fields())
        if (f->name() != QLatin1String("approved") && f->name() != QLatin1String("dateapproved"))
            f->setReadOnly(true);
    // The number of requests, over all pages.
    const int rows = static_cast<int>(list_->total());
    // As seen_ starts at 0, a first opening with 4 requests plays the sound, 4 again is silent and
    // 3 plays it once more. One request gone and another added leaves the total equal and makes no
    // sound.
    if (rows != seen_) {
        seen_ = rows;
        if (playsound)
            playsound(3);
    }
}

void tfrmapprovementfo::ttimer1_ontimer()
{
    kit::SqlQuery *q = detailquery();
    if (q->editing() || !q->active())
        return; // a row being approved is not thrown away
    list_->changelimit(*wbuttonsdetail); // counts again, same page
}

void tfrmapprovementfo::wrefreshtime_onchange()
{
    const qint64 ms = approvalrefreshms(wrefreshtime->value());
    if (ms == 0) {
        ttimer1->stop();
        return;
    }
    // Starting a running timer restarts it, so a new refresh time counts from the change and not
    // from the last refresh.
    ttimer1->start(std::chrono::milliseconds(ms));
}
