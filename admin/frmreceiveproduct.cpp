#include "admin/frmreceiveproduct.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/dataset.h"
#include "kit/statfile.h"
#include "kit/widgets/dbgrid.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

tfrmreceiveproductfo::tfrmreceiveproductfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmreceiveproductfo"));
    setcaptionkey(QStringLiteral("cap_receiveproduct"));
    auto *lay = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *lf = new QLabel(this);
    lf->setObjectName(QStringLiteral("lblfilename"));
    wfilename = new QLineEdit(this);
    wfilename->setObjectName(QStringLiteral("wfilename"));
    QAction *browse = wfilename->addAction(QIcon(), QLineEdit::TrailingPosition);
    browse->setText(QStringLiteral("..."));
    connect(browse, &QAction::triggered, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Pilih file"), wfilename->text(),
                                                       QStringLiteral("Zomrel inventory export (*.zie)"));
        if (!f.isEmpty())
            wfilename->setText(f);
    });
    row->addWidget(lf);
    row->addWidget(wfilename, 1);
    lay->addLayout(row);
    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](QPushButton *&b, const char *name) {
        b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(btncheck, "btncheck");
    button(btnimport, "btnimport");
    button(btncommit, "btncommit");
    button(btnrollback, "btnrollback");
    button(btnclose, "btnclose");
    buttons->addStretch(1);
    lay->addLayout(buttons);
    wbbar = new QProgressBar(this);
    wbbar->setObjectName(QStringLiteral("wbbar"));
    wbbar->setRange(0, 100);
    wbbar->setValue(0);
    lay->addWidget(wbbar);
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("lblimported"));
    title->setAlignment(Qt::AlignCenter);
    lay->addWidget(title);

    sqldata = new kit::DataSet(QStringLiteral("sqldata"), this);
    const std::pair<const char *, const char *> cols[] = {{"division", "Divisi"},       {"departement", "Departemen"},
                                                          {"productid", "Kode Produk"}, {"productname", "Nama Produk"},
                                                          {"snproduct", "Serial Number"}, {"invin", "Jumlah"},
                                                          {"memo", "Keterangan"}};
    std::vector<kit::GridColumn> gc;
    for (const auto &[field, caption] : cols) {
        kit::Field *f = sqldata->addField(QString::fromLatin1(field),
                                          QLatin1String(field) == QLatin1String("invin") ? kit::FieldType::Float
                                                                                         : kit::FieldType::String,
                                          QLatin1String(field) == QLatin1String("invin") ? 0 : 200);
        f->setDisplayLabel(QString::fromLatin1(caption));
        kit::GridColumn g;
        g.field = QString::fromLatin1(field);
        gc.push_back(g);
    }
    sqldata->setReadOnly(true);
    tdbwidgetgrid1 = new kit::DbGrid(this);
    tdbwidgetgrid1->setObjectName(QStringLiteral("tdbwidgetgrid1"));
    tdbwidgetgrid1->setDataSet(sqldata, std::move(gc));
    tdbwidgetgrid1->horizontalHeader()->setStretchLastSection(true);
    tqvdbbutton1 = new tqvdbbutton(this);
    tqvdbbutton1->setObjectName(QStringLiteral("tqvdbbutton1"));
    if (frmoptionsfo)
        tqvdbbutton1->setsharedactions(frmoptionsfo->actions());
    tqvdbbutton1->setorientation(dbtVertical);
    tqvdbbutton1->setvisiblebuttons(
        {dbb_first, dbb_prev, dbb_next, dbb_last, dbb_find, dbb_filter, dbb_exportimport});
    tqvdbbutton1->setpagevisible(true);
    tqvdbbutton1->setrowperpage(500);
    tqvdbbutton1->setdatasource(sqldata);
    tqvdbbutton1->sethandler(this);
    auto *gridrow = new QHBoxLayout;
    gridrow->addWidget(tqvdbbutton1);
    gridrow->addWidget(tdbwidgetgrid1, 1);
    lay->addLayout(gridrow, 1);

    connect(btncheck, &QPushButton::clicked, this, [this] { btncheck_onexecute(); });
    connect(btnimport, &QPushButton::clicked, this, [this] { btnimport_onexecute(); });
    connect(btncommit, &QPushButton::clicked, this, [this] { btncommit_onexecute(); });
    connect(btnrollback, &QPushButton::clicked, this, [this] { btnrollback_onexecute(); });
    bindactionbutton(btnclose, QStringLiteral("actclose"));
    connect(btnclose, &QPushButton::clicked, this, [this] { tdockform::closeform(); });
    btnimport->setEnabled(false);
    btncommit->setEnabled(false);
    btnrollback->setEnabled(false);

    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/receiveproduct.sta"));
    tstatfile1->setCreatePath(true);
    tstatfile1->keep({this, wfilename});
    updatelang();
    tstatfile1->readStat();
    resize(720, 480);
}

// A receipt still waiting when the window goes is undone with its connection.
tfrmreceiveproductfo::~tfrmreceiveproductfo() = default;

void tfrmreceiveproductfo::updatelang()
{
    tdockform::updatelang();
    btncheck->setText(getlabel(QStringLiteral("lbl_openfile")));
    btnimport->setText(getlabel(QStringLiteral("lbl_importdata")));
    btncommit->setText(getlabel(QStringLiteral("lbl_applychanges")));
    btnrollback->setText(getlabel(QStringLiteral("lbl_rollback")));
    btnclose->setText(getlabel(QStringLiteral("lbl_close")));
    if (auto *l = findChild<QLabel *>(QStringLiteral("lblfilename")))
        l->setText(getlabel(QStringLiteral("lbl_filenameimp")));
    if (auto *l = findChild<QLabel *>(QStringLiteral("lblimported")))
        l->setText(getstr(QStringLiteral("str_importeddata")));
}

void tfrmreceiveproductfo::btncheck_onexecute()
{
    opened_ = false;
    btnimport->setEnabled(false);
    sqldata->close();
    sqldata->open();
    try {
        shipment_ = readshipment(wfilename->text());
    } catch (const tshipmentrefusal &e) {
        showmessagesound(e.message(), {}, 1);
        wfilename->setFocus();
        return;
    }
    openrecordset(*tqvdbbutton1);
    opened_ = true;
    btnimport->setEnabled(!shipment_.stock.empty());
}

void tfrmreceiveproductfo::openrecordset(tqvdbbutton &bar)
{
    const int pages = std::max(1, dbpagecount(qint64(shipment_.stock.size()), bar.rowperpage()));
    bar.setpagecount(pages);
    if (bar.page() != pages)
        bar.setpage(pages); // shows it through changelimit
    else
        showpage();
}

void tfrmreceiveproductfo::changelimit(tqvdbbutton &bar)
{
    const int pages = std::max(1, dbpagecount(qint64(shipment_.stock.size()), bar.rowperpage()));
    bar.setpagecount(pages);
    if (bar.page() > pages) {
        bar.setpage(pages);
        return;
    }
    showpage();
}

// The rows of the bar's page, numbered from 1 on every page.
void tfrmreceiveproductfo::showpage()
{
    const tdblimits l = dblimitsforpage(tqvdbbutton1->page(), tqvdbbutton1->rowperpage());
    const qint64 total = qint64(shipment_.stock.size());
    const qint64 end = std::min(total, l.plimitstart + l.plimitend);
    sqldata->disableControls();
    sqldata->close();
    sqldata->open();
    sqldata->setReadOnly(false);
    for (qint64 i = l.plimitstart; i < end; ++i) {
        const tshipmentstock &r = shipment_.stock[size_t(i)];
        sqldata->append();
        sqldata->fieldByName(QStringLiteral("division"))->setValue(r.division);
        sqldata->fieldByName(QStringLiteral("departement"))->setValue(r.departement);
        sqldata->fieldByName(QStringLiteral("productid"))->setValue(r.productid);
        sqldata->fieldByName(QStringLiteral("productname"))->setValue(r.productname);
        sqldata->fieldByName(QStringLiteral("snproduct"))->setValue(r.snproduct);
        sqldata->fieldByName(QStringLiteral("invin"))->setValue(r.invin);
        sqldata->fieldByName(QStringLiteral("memo"))->setValue(r.memo);
        sqldata->post();
    }
    sqldata->setReadOnly(true);
    sqldata->first();
    sqldata->enableControls();
}

void tfrmreceiveproductfo::btnimport_onexecute()
{
    if (!opened_ || !frmoptionsfo || !frmoptionsfo->userright(QStringLiteral("061002")))
        return;
    if (receipt_ && receipt_->pending()) {
        showmessagesound(getstr(QStringLiteral("str_duplicateimport")), {}, 1);
        return;
    }
    wbbar->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        receipt_ = std::make_unique<tshipmentreceipt>(frmoptionsfo->wmysql);
        receipt_->receive(shipment_, getstr(QStringLiteral("str_duplicateimport")), [this](int done, int total) {
            wbbar->setValue(total > 0 ? done * 100 / total : 100);
            wbbar->repaint();
        });
    } catch (const tshipmentrefusal &e) {
        QApplication::restoreOverrideCursor();
        receipt_.reset();
        showmessagesound(e.message(), {}, 1);
        return;
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        receipt_.reset();
        showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 1);
        return;
    }
    QApplication::restoreOverrideCursor();
    wbbar->setValue(100);
    btncommit->setEnabled(true);
    btnrollback->setEnabled(true);
}

void tfrmreceiveproductfo::btncommit_onexecute()
{
    if (!receipt_ || !receipt_->pending())
        return;
    if (!askyesnosound(QStringLiteral("Setelah data di-commit maka data akan tersimpan ke database dan tidak dapat "
                                      "dibatalkan!\nApakah anda yakin?"),
                       getcaption(QStringLiteral("cap_confirmation")), QMessageBox::No))
        return;
    try {
        receipt_->commit();
    } catch (const std::exception &e) {
        receipt_->rollback();
        showmessagesound(getstr(QStringLiteral("str_rollbackmsg")) + QLatin1Char('\n') + QString::fromUtf8(e.what()),
                         getcaption(QStringLiteral("cap_error")), 1);
    }
    btncommit->setEnabled(false);
    btnrollback->setEnabled(false);
}

void tfrmreceiveproductfo::btnrollback_onexecute()
{
    if (!receipt_ || !receipt_->pending())
        return;
    if (!askyesnosound(QStringLiteral("Setelah data di-rollback maka data yang sudah tersimpan di database akan "
                                      "dibatalkan!\nApakah anda yakin?"),
                       getcaption(QStringLiteral("cap_confirmation")), QMessageBox::No))
        return;
    receipt_->rollback();
    btncommit->setEnabled(false);
    btnrollback->setEnabled(false);
}
