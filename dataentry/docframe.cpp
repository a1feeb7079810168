#include "dataentry/docframe.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/dbpagedlist.h"
#include "dataentry/dbsave.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/statfile.h"
#include "reporting/engine/kelvoreport.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSplitter>

tdocframefo::tdocframefo(QWidget *parent) : tdockform(parent)
{
    wbuttonsdetail = new tqvdbbutton(this);
    wbuttonsdetail->setObjectName(QStringLiteral("wbuttonsdetail"));
    if (frmoptionsfo)
        wbuttonsdetail->setsharedactions(frmoptionsfo->actions());
    wbuttonsdetail->setorientation(dbtVertical);
    wbuttonsdetail->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_cancel,
                                       dbb_save, dbb_delete, dbb_print, dbb_find, dbb_filter, dbb_refresh,
                                       dbb_close});
    wbuttonsdetail->setpagevisible(true);
    wbuttonsdetail->setrowperpage(100);
    wbuttonsdetail->sethandler(this);

    wclient = new QWidget(this);
    wclient->setObjectName(QStringLiteral("wclient"));
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("tsplitter2"));
    // The bar on the left, with room below it for a window's picture.
    leftpanel = new QSplitter(Qt::Vertical, split);
    leftpanel->setObjectName(QStringLiteral("tsplitter5"));
    leftpanel->addWidget(wbuttonsdetail);
    leftpanel->setCollapsible(0, false);
    split->addWidget(leftpanel);
    split->addWidget(wclient);
    split->setStretchFactor(1, 1);
    split->setCollapsible(1, false);
    auto *top = new QHBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    top->addWidget(split);

    tstatfile1 = new kit::StatFile(this);
    tstatfile1->setObjectName(QStringLiteral("tstatfile1"));
    tstatfile1->setCreatePath(true);
    resize(1000, 640);
}

tdocframefo::~tdocframefo() = default;

QLineEdit *tdocframefo::totalbox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

kit::DbImage *tdocframefo::addpicture(kit::DataSet *source, const QString &field, bool keepwhenoff)
{
    auto on = [](const char *column) {
        return frmoptionsfo && frmoptionsfo->companyvalue(QString::fromLatin1(column)).toInt() != 0;
    };
    const bool shown = on("showpicturetransaction");
    if (!shown && !keepwhenoff)
        return nullptr;
    auto *wpicture = new kit::DbImage(leftpanel);
    wpicture->setObjectName(QStringLiteral("wpicture"));
    wpicture->setMinimumSize(60, 60);
    wpicture->setStretched(on("picturestretched"));
    wpicture->setGrayed(on("picturegrayed"));
    leftpanel->addWidget(wpicture);
    leftpanel->setStretchFactor(0, 1);
    leftpanel->setStretchFactor(1, 0);
    if (shown)
        wpicture->setField(source, field);
    else
        wpicture->hide(); // a hidden part of the splitter takes no room
    return wpicture;
}

kit::tmysqlconnection *tdocframefo::connection() const { return frmoptionsfo ? &frmoptionsfo->wmysql : nullptr; }
kit::SqlTransaction *tdocframefo::transaction() const { return frmoptionsfo ? frmoptionsfo->wtrans : nullptr; }
QString tdocframefo::userid() const { return frmoptionsfo ? frmoptionsfo->currentuserid() : QString(); }

QVariant tdocframefo::userconfig(const QString &id) const
{
    return frmoptionsfo ? frmoptionsfo->getuserconfig(id) : QVariant();
}

void tdocframefo::setkind(const tdockind &kind)
{
    kind_ = kind;
    setObjectName(!kind.objectname.isEmpty() ? kind.objectname
                                             : kind.statefile.section(u'/', -1).section(u'.', 0, 0) +
                                                   QStringLiteral("fo"));
    setcaptionkey(kind.captionkey);
    tstatfile1->setFileName(kind.statefile);
    tstatfile1->keep(this);
    tstatfile1->keep(findChild<QSplitter *>(QStringLiteral("tsplitter2")));
}

void tdocframefo::setmode(const tdocmode &mode)
{
    mode_ = &mode;
    tdockind k;
    k.statefile = QLatin1String(mode.statefile);
    k.captionkey = QLatin1String(mode.captionkey);
    k.logcode = mode.logcode;
    k.logwindow = QLatin1String(mode.logwindow);
    k.objectname = QLatin1String(mode.objectname);
    setkind(k);
}

bool tdocframefo::moderight(const char *item) const { return mode_ && userright(docmoderight(*mode_, item)); }

uint tdocframefo::reportaction() const
{
    if (!mode_)
        return kelvo::ra_all;
    const tdocrights &r = mode_->rights;
    return kelvo::reportactionfromrights(moderight(r.redesign), moderight(r.preview), moderight(r.print),
                                         moderight(r.exportfile));
}

void tdocframefo::setheader(kit::SqlQuery *countquery, kit::SqlQuery *headerquery)
{
    list_ = std::make_unique<tdbpagedlist>(*countquery, *headerquery);
    wbuttonsdetail->setdatasource(headerquery);
}

void tdocframefo::applyframeoptions()
{
    tstatfile1->readStat();
    wbuttonsdetail->setrowperpage(100); // documents page by 100 whatever a state file held
    if (!frmoptionsfo)
        return;
    dbbuttonsoptionsty o = wbuttonsdetail->dbbuttonoptions();
    auto set = [&o](dbbuttonsoptionty bit, bool on) {
        if (on)
            o |= dbo(bit);
        else
            o &= ~dbo(bit);
    };
    auto checked = [](QAbstractButton *box) { return box && box->isChecked(); };
    set(dbo_confirmupdate, checked(frmoptionsfo->wconfirmsave));
    set(dbo_confirmdelete, checked(frmoptionsfo->wconfirmdelete));
    set(dbo_confirmcancel, checked(frmoptionsfo->wconfirmcancel));
    if (checked(frmoptionsfo->wappendrecord))
        set(dbo_append, true);
    else if (checked(frmoptionsfo->winsertrecord))
        set(dbo_append, false);
    wbuttonsdetail->setdbbuttonoptions(o);
}

void tdocframefo::makereadonly(bool readonly) { readonly_ = readonly; }

tauthorityapproval &tdocframefo::approval()
{
    if (!approval_)
        approval_ = std::make_unique<tauthorityapproval>(connection(), transaction());
    return *approval_;
}

bool tdocframefo::needright(const QString &right, const QString &reference)
{
    if (userright(right))
        return true;
    return approval().askapproval(right, reference, userid());
}

bool tdocframefo::approvalgranted() const { return approval_ && approval_->pending(); }

void tdocframefo::approvaldone()
{
    if (approvalgranted())
        approval_->actiondone(true);
}

void tdocframefo::openrecordset(tqvdbbutton &bar)
{
    if (!list_ || !connection() || !connection()->connected())
        return;
    const tlisttexts t = listtexts();
    const QVariantMap binds = t.binds;
    list_->open(bar, t.countsql, t.headersql, [binds](kit::SqlQuery &q) {
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q.setParam(it.key(), it.value());
    });
    listopened();
}

void tdocframefo::changelimit(tqvdbbutton &bar)
{
    if (!list_)
        return;
    list_->changelimit(bar);
    listopened();
}

void tdocframefo::recordbeforesave(tqvdbbutton &bar)
{
    if (!checkbeforesave())
        bar.abortaction = true;
}

void tdocframefo::recordsave(tqvdbbutton &bar)
{
    lastsaveok_ = false;
    if (!transaction())
        return;
    // A new document's number is its own: when the connection goes during
    // the commit, its header being there afterwards tells that the commit
    // went through (of an edit nothing tells: the save counts as failed).
    kit::DataSet *header = wbuttonsdetail ? wbuttonsdetail->datasource() : nullptr;
    const char *idcolumn = mode_ && mode_->family ? mode_->family->idcolumn : nullptr;
    const QString id = header && idcolumn && header->active() ? header->fieldByName(QLatin1String(idcolumn))->asString()
                                                                : QString();
    auto exists = [this, idcolumn, id] {
        kit::SqlQuery q(QStringLiteral("sqlcheckid"), connection());
        q.setSql(QStringLiteral("select ") + QLatin1String(idcolumn) + QStringLiteral(" from ") +
                 QLatin1String(mode_->family->headertable) + QStringLiteral(" where ") + QLatin1String(idcolumn) +
                 QStringLiteral("=:pid"));
        q.setParam(QStringLiteral("pid"), id);
        q.open();
        return !q.isEmpty();
    };
    bool isnew = false;
    try {
        isnew = !id.isEmpty() && !exists();
    } catch (const kit::DatabaseError &) {
        // the server is away: the save tells it
    }
    bool savedbutlost = false;
    std::function<bool()> witness;
    if (isnew)
        witness = [&] { return savedbutlost = exists(); };
    lastsaveok_ = dbapplychanges(
        bar, *transaction(), {},
        [this] {
            if (!savedocument())
                throw kit::DatabaseError(saveerror());
        },
        tdbsavefailure::edit, witness);
    if (lastsaveok_) {
        approvaldone();
        aftersave();
    }
    if (savedbutlost && wbuttonsdetail) {
        // read again as the server has it, so that a second save cannot write it twice
        wbuttonsdetail->doopenrecordset();
        if (kit::DataSet *h = wbuttonsdetail->datasource(); h && h->active())
            h->locate(QLatin1String(idcolumn), id);
    }
}

bool tdocframefo::closequery(kit::ModalResult &result)
{
    kit::DataSet *header = wbuttonsdetail->datasource();
    if (header && header->active() && header->editing()) {
        if (!mayclosewhileediting())
            return false;
        wbuttonsdetail->docancel();
        if (header->editing())
            return false;
    }
    return tdockform::closequery(result);
}

tqvdbbutton *tdocframefo::makelinebar(const QString &name)
{
    auto *bar = new tqvdbbutton(this);
    bar->setObjectName(name);
    if (frmoptionsfo)
        bar->setsharedactions(frmoptionsfo->actions(), true);
    return bar;
}

void tdocframefo::saycellrefusals(kit::DbGrid *grid)
{
    connect(grid, &kit::DbGrid::entryRefused, this, [grid](const QString &text) {
        const QModelIndex at = grid->currentIndex();
        const bool numeric = at.isValid() && at.column() < grid->columnCountDefined() &&
                             (grid->column(at.column()).kind == kit::GridColumnKind::Real ||
                              grid->column(at.column()).kind == kit::GridColumnKind::Integer);
        showmessagesound(numeric ? getstr(QStringLiteral("str_invalidnumber")) : text, {}, 1);
    });
}

void tdocframefo::followlock(QWidget *editor, bool readonly, const QString &lockright)
{
    const bool locked = !lockright.isEmpty() && userright(lockright);
    const bool ro = readonly || locked;
    // A data-aware editor keeps the lock when its dataset changes state or row.
    if (auto *link = editor->findChild<kit::FieldLink *>(QString(), Qt::FindDirectChildrenOnly))
        link->setLocked(locked);
    if (auto *e = qobject_cast<QLineEdit *>(editor))
        e->setReadOnly(ro);
    else
        editor->setEnabled(!ro);
    editor->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
}
