#include "masterdata/masterframe.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/gridrotate.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

kit::GridColumnKind gridkind(tcolkind k)
{
    switch (k) {
    case tcolkind::text: return kit::GridColumnKind::Text;
    case tcolkind::integer: return kit::GridColumnKind::Integer;
    case tcolkind::real: return kit::GridColumnKind::Real;
    case tcolkind::check: return kit::GridColumnKind::Check;
    case tcolkind::date: return kit::GridColumnKind::Date;
    case tcolkind::lookup: return kit::GridColumnKind::Lookup;
    case tcolkind::accountpicker: return kit::GridColumnKind::Button;
    }
    return kit::GridColumnKind::Text;
}

} // namespace

tmasterframefo::tmasterframefo(const tmasterdef &def, QWidget *parent) : tdockform(parent), def_(def)
{
    setObjectName(QString::fromLatin1(def.unit) + QStringLiteral("fo"));
    setcaptionkey(QString::fromLatin1(def.captionkey));

    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    sqldetail_ = new kit::SqlQuery(QString::fromLatin1(def.detail.query), conn, trans, this);
    sqldetail_->setSql(QString::fromLatin1(def.detail.sql));
    sqldetail_->setUpdateTable(QString::fromLatin1(def.detail.table));
    sqldetail_->setKeyFields(QString::fromLatin1(def.detail.key));
    sqldetail_->setAutoApply(true);
    sqldetail_->setAutoCommitRetaining(true);
    if (def.headersort)
        for (const tmastercolumn &c : def.detail.columns)
            sqldetail_->addIndex({QString::fromLatin1(c.field), {QString::fromLatin1(c.field)}, false});
    sqldetail_->BeforePost = [this](kit::DataSet &ds) { beforepost(ds); };
    sqldetail_->AfterPost = [this](kit::DataSet &ds) {
        afterpost(ds);
        if (newrow_ == 1)
            wgrid->focusFirstColumn();
    };
    sqldetail_->AfterInsert = [this](kit::DataSet &ds) { newdetaildefaults(ds); };
    sqldetail_->AfterOpen = [this](kit::DataSet &) { updatelang(); };

    wbuttonsdetail = new tqvdbbutton(this);
    wbuttonsdetail->setObjectName(QStringLiteral("wbuttonsdetail"));
    if (frmoptionsfo)
        wbuttonsdetail->setsharedactions(frmoptionsfo->actions());
    wbuttonsdetail->setorientation(dbtVertical);
    wbuttonsdetail->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_save,
                                       dbb_cancel, dbb_delete, dbb_print, dbb_find, dbb_filter, dbb_refresh,
                                       dbb_exportimport, dbb_close});
    wbuttonsdetail->setrowperpage(0);
    wbuttonsdetail->setdatasource(sqldetail_);
    wbuttonsdetail->sethandler(this);

    wgrid = new kit::DbGrid(this);
    wgrid->setObjectName(QStringLiteral("wgrid"));
    std::vector<kit::GridColumn> cols;
    int index = 0;
    for (const tmastercolumn &c : def.detail.columns) {
        kit::GridColumn g;
        g.field = QString::fromLatin1(c.field);
        g.kind = gridkind(c.kind);
        g.maxlength = c.maxlength;
        g.minvalue = c.minvalue;
        g.maxvalue = c.maxvalue;
        g.localindex = def.headersort ? index : -1;
        if (c.kind == tcolkind::accountpicker)
            g.onbutton = [](QString &value, bool &accepted) {
                if (tfrmfindmasterfo *f = frmfindaccountfo())
                    accepted = f->findmaster(value);
            };
        cols.push_back(g);
        ++index;
    }
    wgrid->setDataSet(sqldetail_, std::move(cols));
    wgrid->horizontalHeader()->setStretchLastSection(true);
    connect(wgrid, &kit::DbGrid::dataCellDoubleClicked, this, [this](int, int) {
        if (editallowed_)
            wbuttonsdetail->doedit();
    });
    connect(wgrid, &kit::DbGrid::entryRefused, this, [](const QString &m) { showmessagesound(m, {}, 1); });

    wgridtitle = new QLabel(this);
    wgridtitle->setObjectName(QStringLiteral("wgridtitle"));
    wgridtitle->setAlignment(Qt::AlignCenter);
    auto *right = new QWidget(this);
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(wgridtitle);
    rl->addWidget(wgrid, 1);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("wsplitter"));
    split->addWidget(wbuttonsdetail);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    auto *top = new QHBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    top->addWidget(split);

    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/") + QString::fromLatin1(def.unit) +
                                             QStringLiteral(".sta"));
    tstatfile1->setCreatePath(true);
    tstatfile1->keep({this, split});
    resize(760, 480);
}

tmasterframefo::~tmasterframefo() = default;

void tmasterframefo::create()
{
    updatelang();
    preparewindow();
    tstatfile1->readStat();
    applyoptions();
    wbuttonsdetail->doopenrecordset();
}

void tmasterframefo::applyoptions()
{
    if (frmoptionsfo) {
        dbbuttonsoptionsty o = wbuttonsdetail->dbbuttonoptions();
        auto set = [&o](dbbuttonsoptionty bit, bool on) {
            if (on)
                o |= dbo(bit);
            else
                o &= ~dbo(bit);
        };
        set(dbo_confirmupdate, frmoptionsfo->wconfirmsave && frmoptionsfo->wconfirmsave->isChecked());
        set(dbo_confirmdelete, frmoptionsfo->wconfirmdelete && frmoptionsfo->wconfirmdelete->isChecked());
        set(dbo_confirmedit, frmoptionsfo->wconfirmedit && frmoptionsfo->wconfirmedit->isChecked());
        if (frmoptionsfo->wappendrecord && frmoptionsfo->wappendrecord->isChecked())
            set(dbo_append, true);
        else if (frmoptionsfo->winsertrecord && frmoptionsfo->winsertrecord->isChecked())
            set(dbo_append, false);
        wbuttonsdetail->setdbbuttonoptions(o);
        editallowed_ = !def_.editright || frmoptionsfo->userright(QString::fromLatin1(def_.editright));
    }
    wgrid->setEditable(editallowed_);
    sqldetail_->setReadOnly(!editallowed_);
    setrotatecol(wgrid, optionrotatecol());
}

void tmasterframefo::updatelang()
{
    tdockform::updatelang();
    wgridtitle->setText(getstr(QString::fromLatin1(def_.detail.listkey)));
    int i = 0;
    for (const tmastercolumn &c : def_.detail.columns) {
        if (kit::Field *f = sqldetail_->findField(QString::fromLatin1(c.field)))
            f->setDisplayLabel(c.fixedtitle ? QString::fromUtf8(c.fixedtitle)
                                            : getstr(QString::fromLatin1(c.titlekey)));
        ++i;
    }
    emit wgrid->gridmodel().headerDataChanged(Qt::Horizontal, 0, std::max(0, i - 1));
}

void tmasterframefo::beforepost(kit::DataSet &ds)
{
    if (def_.keycheck) {
        kit::Field *key = ds.findField(QStringLiteral("id"));
        if (key && (key->isNull() || key->asString().isEmpty()))
            kit::abortAction();
    }
    checkbeforepost(ds);
    const QString user = frmoptionsfo ? frmoptionsfo->currentuserid() : QString();
    kit::Field *create = ds.findField(QStringLiteral("usercreate"));
    kit::Field *edit = ds.findField(QStringLiteral("useredit"));
    if (ds.state() == kit::DataSetState::Edit) {
        if (edit)
            edit->setValue(user);
        newrow_ = 0;
    } else {
        if (create)
            create->setValue(user);
        if (edit)
            edit->setValue(QString());
        newrow_ = 1;
    }
}

void tmasterframefo::newrecord(tqvdbbutton &) { wgrid->focusFirstColumn(); }

void tmasterframefo::editrecord(tqvdbbutton &) { wgrid->focusFirstColumn(); }

void tmasterframefo::recordbeforedelete(tqvdbbutton &bar)
{
    bar.abortaction = !editallowed_;
}

void tmasterframefo::openrecordset(tqvdbbutton &)
{
    if (sqldetail_->connection() && sqldetail_->connection()->connected())
        sqldetail_->active() ? sqldetail_->refresh() : sqldetail_->open();
}

void tmasterframefo::onclose()
{
    // No pending edit survives the window's close.
    if (sqldetail_->editing())
        sqldetail_->cancel();
    tdockform::onclose();
}
