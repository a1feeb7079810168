#include "admin/frmimportdb.h"

#include "admin/consolidationview.h"
#include "admin/frmlogin.h"
#include "admin/userrights.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "kit/statfile.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

tfrmimportdbfo::tfrmimportdbfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmimportdbfo"));
    setcaptionkey(QStringLiteral("cap_importdata"));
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
                                                       QStringLiteral("Zomrel binary export (*.zbe)"));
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
    wbbar->setFormat(QStringLiteral("%p%"));
    lay->addWidget(wbbar);
    view = new tconsolidationview(QStringLiteral("SQL Codes"), this);
    lay->addWidget(view, 1);

    connect(btncheck, &QPushButton::clicked, this, [this] { btncheck_onexecute(); });
    connect(btnimport, &QPushButton::clicked, this, [this] { btnimport_onexecute(); });
    connect(btncommit, &QPushButton::clicked, this, [this] { btncommit_onexecute(); });
    connect(btnrollback, &QPushButton::clicked, this, [this] { btnrollback_onexecute(); });
    bindactionbutton(btnclose, QStringLiteral("actclose"));
    connect(btnclose, &QPushButton::clicked, this, [this] { closeform(); });
    btnimport->setEnabled(false);
    btncommit->setEnabled(false);
    btnrollback->setEnabled(false);

    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/importdb.sta"));
    tstatfile1->setCreatePath(true);
    tstatfile1->keep({this, wfilename});
    updatelang();
    tstatfile1->readStat();
    resize(760, 520);
}

tfrmimportdbfo::~tfrmimportdbfo() = default;

void tfrmimportdbfo::updatelang()
{
    tdockform::updatelang();
    btncheck->setText(getlabel(QStringLiteral("lbl_openfile")));
    btnimport->setText(getlabel(QStringLiteral("lbl_importdata")));
    btncommit->setText(getlabel(QStringLiteral("lbl_applychanges")));
    btnrollback->setText(getlabel(QStringLiteral("lbl_rollback")));
    btnclose->setText(getlabel(QStringLiteral("lbl_close")));
    if (auto *l = findChild<QLabel *>(QStringLiteral("lblfilename")))
        l->setText(getlabel(QStringLiteral("lbl_filenameimp")));
    view->settitle(getstr(QStringLiteral("str_importeddata")));
}

void tfrmimportdbfo::btncheck_onexecute()
{
    opened_.clear();
    btnimport->setEnabled(false);
    view->clear();
    tconsolidationfile f;
    try {
        if (!frmoptionsfo)
            return;
        f = readconsolidationfile(wfilename->text(), consolidationcompany(frmoptionsfo->wmysql));
    } catch (const std::exception &e) {
        showmessagesound(consolidationerrortext(e), {}, 1);
        wfilename->setFocus();
        return;
    }
    opened_ = wfilename->text();
    view->showfile(opened_, f.count);
    btnimport->setEnabled(f.count > 0);
}

void tfrmimportdbfo::btnimport_onexecute()
{
    if (opened_.isEmpty() || !frmoptionsfo || !frmoptionsfo->userright(QStringLiteral("061004")))
        return;
    if (pendingimport()) {
        showmessagesound(getstr(QStringLiteral("str_importpending")), {}, 1);
        return;
    }
    wbbar->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        import_ = std::make_unique<tconsolidationimport>(frmoptionsfo->wmysql);
        // Users and their rights come in only for a user who may administer
        // them, through the routines the users window uses.
        import_->setuserstatements(frmoptionsfo->userright(QStringLiteral("002002")), hostedconnection);
        import_->run(opened_, [this](int done, int total) {
            wbbar->setValue(total > 0 ? done * 100 / total : 100);
            wbbar->repaint();
        });
    } catch (const tconsolidationrefusal &e) {
        QApplication::restoreOverrideCursor();
        import_.reset();
        showmessagesound(consolidationerrortext(e), {}, 1);
        return;
    } catch (const tuserrefusal &e) {
        QApplication::restoreOverrideCursor();
        import_.reset();
        showmessagesound(getstr(QStringLiteral("str_rollbackmsg")) + QLatin1Char('\n') + getstr(e.key()) + e.detail(),
                         getcaption(QStringLiteral("cap_error")), 1);
        return;
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        import_.reset();
        showmessagesound(getstr(QStringLiteral("str_rollbackmsg")) + QLatin1Char('\n') + QString::fromUtf8(e.what()),
                         getcaption(QStringLiteral("cap_error")), 1);
        return;
    }
    QApplication::restoreOverrideCursor();
    wbbar->setValue(100);
    btncommit->setEnabled(true);
    btnrollback->setEnabled(true);
    if (import_->skippeduserstatements() > 0)
        showmessagesound(getstr(QStringLiteral("str_importuserskipped")) + QLatin1Char(' ') +
                             QString::number(import_->skippeduserstatements()),
                         {}, 1);
}

void tfrmimportdbfo::btncommit_onexecute()
{
    if (!pendingimport())
        return;
    if (!askyesnosound(QStringLiteral("Setelah data di-commit maka data akan tersimpan ke database dan tidak dapat "
                                      "dibatalkan!\nApakah anda yakin?"),
                       getcaption(QStringLiteral("cap_confirmation")), QMessageBox::No))
        return;
    try {
        import_->commit();
    } catch (const std::exception &e) {
        import_->rollback();
        showmessagesound(getstr(QStringLiteral("str_rollbackmsg")) + QLatin1Char('\n') + QString::fromUtf8(e.what()),
                         getcaption(QStringLiteral("cap_error")), 1);
        btncommit->setEnabled(false);
        btnrollback->setEnabled(false);
        return;
    }
    btncommit->setEnabled(false);
    btnrollback->setEnabled(false);
    // Accounts the routines refused (a new user among them was taken out).
    QStringList refused;
    for (const auto &[key, detail] : import_->accountrefusals())
        refused << (key.isEmpty() ? detail : getstr(key) + detail);
    if (!refused.isEmpty())
        showmessagesound(refused.join(QLatin1Char('\n')), getcaption(QStringLiteral("cap_error")), 1);
    try {
        writeconsolidationlog(frmoptionsfo->wmysql, frmoptionsfo->currentuserid(), importlogsummary(opened_));
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 1);
    }
}

void tfrmimportdbfo::btnrollback_onexecute()
{
    if (!pendingimport())
        return;
    if (!askyesnosound(QStringLiteral("Setelah data di-rollback maka data yang sudah tersimpan di database akan "
                                      "dibatalkan!\nApakah anda yakin?"),
                       getcaption(QStringLiteral("cap_confirmation")), QMessageBox::No))
        return;
    import_->rollback();
    btncommit->setEnabled(false);
    btnrollback->setEnabled(false);
}
