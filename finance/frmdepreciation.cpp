#include "finance/frmdepreciation.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/engine/idlist.h"
#include "finance/frmfixedasset.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString right(const char *id)
{
    return frmoptionsfo ? frmoptionsfo->getuserconfig(QLatin1String(id)).toString() : QString();
}

const char *const columnkeys[] = {"str_id",
                                  "str_name",
                                  "str_description",
                                  "str_acquisitiondate",
                                  "str_costprice",
                                  "str_usefullife",
                                  "str_deprrate",
                                  "str_salvagevalue",
                                  "str_recordedvalue",
                                  "str_deprecmethod",
                                  "str_currentassetvalue",
                                  "str_thisdepreciation"};

} // namespace

tfrmdepreciationfo::tfrmdepreciationfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmdepreciationfo"));
    setcaptionkey(QStringLiteral("cap_deprecasset"));
    wdivision = new QComboBox(this);
    wdivision->setObjectName(QStringLiteral("wdivision"));
    wdate = new QDateEdit(QDate::currentDate(), this);
    wdate->setObjectName(QStringLiteral("wdate"));
    wdate->setCalendarPopup(true);
    wjtid = new QLineEdit(this);
    wjtid->setObjectName(QStringLiteral("wjtid"));
    wjtid->setMaxLength(30);
    wmemo = new QLineEdit(this);
    wmemo->setObjectName(QStringLiteral("wmemo"));
    wmemo->setMaxLength(100);
    wgrid = new QTableWidget(this);
    wgrid->setObjectName(QStringLiteral("wgrid"));
    wgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wgrid->setColumnCount(static_cast<int>(std::size(columnkeys)));
    brnprocess = new QPushButton(this);
    brnprocess->setObjectName(QStringLiteral("brnprocess"));
    btnsave = new QPushButton(this);
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btnclose = new QPushButton(this);
    btnclose->setObjectName(QStringLiteral("btnclose"));
    btnsave->setEnabled(false);

    auto *form = new QFormLayout;
    form->addRow(getlabel(QStringLiteral("lbl_division")), wdivision);
    form->addRow(getlabel(QStringLiteral("lbl_date")), wdate);
    form->addRow(getlabel(QStringLiteral("lbl_transid")), wjtid);
    form->addRow(getlabel(QStringLiteral("lbl_memo")), wmemo);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(brnprocess);
    buttons->addWidget(btnsave);
    buttons->addStretch();
    buttons->addWidget(btnclose);
    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(wgrid, 1);
    all->addLayout(buttons);
    connect(brnprocess, &QPushButton::clicked, this, [this] { btnprocess_execute(); });
    connect(btnsave, &QPushButton::clicked, this, [this] { btnsave_execute(); });
    connect(btnclose, &QPushButton::clicked, this, [this] { closeform(); });
    updatelang();
}

tfrmdepreciationfo::~tfrmdepreciationfo() = default;

tfixedassets &tfrmdepreciationfo::engine()
{
    if (!engine_) {
        tfacontext ctx;
        ctx.userid = frmoptionsfo->currentuserid();
        ctx.text = [](const QString &key) { return getstr(key); };
        engine_ = std::make_unique<tfixedassets>(&frmoptionsfo->wmysql, frmoptionsfo->wtrans, ctx);
    }
    return *engine_;
}

void tfrmdepreciationfo::updatelang()
{
    tdockform::updatelang();
    if (!wgrid)
        return;
    QStringList titles;
    for (const char *k : columnkeys)
        titles << getstr(QLatin1String(k));
    wgrid->setHorizontalHeaderLabels(titles);
    brnprocess->setText(getlabel(QStringLiteral("lbl_process")));
    btnsave->setText(getlabel(QStringLiteral("lbl_save")));
    btnclose->setText(getlabel(QStringLiteral("lbl_close")));
}

void tfrmdepreciationfo::form_onload()
{
    if (!frmoptionsfo || !frmoptionsfo->wmysql.connected())
        return;
    QVariantMap binds;
    const QString allowed = right("003001");
    QString sql = QStringLiteral("select id,description from division where isgroup=0");
    if (!splitidlist(allowed).isEmpty())
        sql += QStringLiteral(" and ") + idlistcondition(QStringLiteral("id"), allowed, QStringLiteral("pd"), binds);
    kit::SqlQuery q(QStringLiteral("sqldivision"), &frmoptionsfo->wmysql);
    q.setSql(sql + QStringLiteral(" order by id"));
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    wdivision->clear();
    for (q.first(); !q.eof(); q.next())
        wdivision->addItem(q.fieldByName(QStringLiteral("id"))->asString() + QStringLiteral(" - ") +
                               q.fieldByName(QStringLiteral("description"))->asString(),
                           q.fieldByName(QStringLiteral("id"))->asString());
    const int at = wdivision->findData(right("003002"));
    if (at >= 0)
        wdivision->setCurrentIndex(at);
    if (frmoptionsfo->userright(QStringLiteral("001003")) && frmoptionsfo->companycurrentdate().isValid())
        wdate->setDate(frmoptionsfo->companycurrentdate());
}

void tfrmdepreciationfo::showrows()
{
    wgrid->setRowCount(static_cast<int>(rows_.size()));
    const QLocale l;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const tdeprecrow &r = rows_[static_cast<size_t>(i)];
        const QStringList cells{r.id,
                                r.name,
                                r.description,
                                r.acquisitiondate.toString(Qt::ISODate),
                                l.toString(r.cost, 'f', 2),
                                l.toString(r.usefullife, 'f', 2),
                                l.toString(r.depreciationrate, 'f', 4),
                                l.toString(r.salvagevalue, 'f', 2),
                                l.toString(r.currentvalue, 'f', 2),
                                getstr(QLatin1String(depmethodkey(r.method))),
                                l.toString(r.currassetvalue, 'f', 2),
                                l.toString(r.depreciation, 'f', 2)};
        for (int c = 0; c < cells.size(); ++c)
            wgrid->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
}

void tfrmdepreciationfo::btnprocess_execute()
{
    const QString division = wdivision->currentData().toString();
    if (!engine().computerun(division, wdate->date(), rows_)) {
        tfrmfixedassetfo::tell(engine().result());
        return;
    }
    computeddivision_ = division;
    computeddate_ = wdate->date();
    showrows();
    btnsave->setEnabled(true);
}

void tfrmdepreciationfo::btnsave_execute()
{
    if (frmoptionsfo->userright(QStringLiteral("100013"))) {
        const tdrawnnumber n = engine().drawnumber(computeddivision_);
        if (n.number.isEmpty()) {
            tfrmfixedassetfo::tell(engine().result());
            return;
        }
        wjtid->setText(n.number);
    }
    if (!askyesnosound(getstr(QStringLiteral("str_askdeprec")), getcaption(QStringLiteral("cap_confirmation")),
                       QMessageBox::Yes))
        return;
    if (!engine().saverun(computeddivision_, computeddate_, wjtid->text(), wmemo->text(), rows_)) {
        tfrmfixedassetfo::tell(engine().result());
        return;
    }
    btnsave->setEnabled(false);
}
