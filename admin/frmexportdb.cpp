/*
 * Exports the company's changes between two moments to a file, shows what was written and can
 * empty the change log on the server. The constructor builds the widgets in code, and updatelang
 * finds the labels again by their object names. Export and clear both ask for the right 061003 and
 * turn exceptions into messages. The edits and ticks are kept in a state file, read back after the
 * defaults are set.
 */
#include "admin/frmexportdb.h"

#include "admin/consolidation.h"
#include "admin/consolidationview.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "kit/dialogs.h"
#include "kit/statfile.h"
#include "kit/widgets/dateedit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Creates the label without text; updatelang looks it up by this name and fills it in, so the
// names in both places must agree.
QLabel *label(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

tfrmexportdbfo::tfrmexportdbfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmexportdbfo"));
    setcaptionkey(QStringLiteral("cap_exportdata"));
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Takes the member pointers by reference and assigns the new widgets to them, so one helper
    // builds both rows.
    auto daterow = [this, form](kit::DateEdit *&d, QTimeEdit *&t, const char *dn, const char *tn, const char *dl,
                                const char *tl, QTime initial) {
        d = new kit::DateEdit(this);
        d->setObjectName(QString::fromLatin1(dn));
        t = new QTimeEdit(this);
        t->setObjectName(QString::fromLatin1(tn));
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        t->setTime(initial);
        auto *row = new QHBoxLayout;
        row->addWidget(d);
        row->addWidget(label(this, tl));
        row->addWidget(t);
        row->addStretch(1);
        form->addRow(label(this, dl), row);
    };
    // The initial times, 00:00:00 and 23:59:59, make the same date in both rows cover that whole
    // day.
    daterow(wdate1, wtime1, "wdate1", "wtime1", "lbldate1", "lbltime1", QTime(0, 0, 0));
    daterow(wdate2, wtime2, "wdate2", "wtime2", "lbldate2", "lbltime2", QTime(23, 59, 59));
    auto check = [this, form](QCheckBox *&b, const char *name) {
        b = new QCheckBox(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(true);
        form->addRow(b);
    };
    check(wmaster, "wmaster");
    check(wtransaction, "wtransaction");
    check(wignoreuser, "wignoreuser");
    wfilename = new QLineEdit(this);
    wfilename->setObjectName(QStringLiteral("wfilename"));
    QAction *browse = wfilename->addAction(QIcon(), QLineEdit::TrailingPosition);
    browse->setText(QStringLiteral("..."));
    // A cancelled dialog returns an empty name, and the name already in the edit then stays.
    connect(browse, &QAction::triggered, this, [this] {
        const QString f = kit::savefilename(QStringLiteral("Export ke file"),
                                            QStringLiteral("Zomrel binary export (*.zbe)"), QStringLiteral("zbe"), this);
        if (!f.isEmpty())
            wfilename->setText(f);
    });
    form->addRow(label(this, "lblfilename"), wfilename);
    lay->addLayout(form);
    auto *buttons = new QHBoxLayout;
    // The loop runs over the addresses of the members, so each new button is stored in its member
    // before updatelang and the connections use it.
    for (auto [b, name] : {std::pair{&btnexport, "btnexport"}, {&btnclear, "btnclear"}, {&btnclose, "btnclose"}}) {
        *b = new QPushButton(this);
        (*b)->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(*b);
    }
    buttons->addStretch(1);
    lay->addLayout(buttons);
    wbbar = new QProgressBar(this);
    wbbar->setObjectName(QStringLiteral("wbbar"));
    wbbar->setRange(0, 100);
    wbbar->setValue(0);
    wbbar->setFormat(QStringLiteral("%p%"));
    lay->addWidget(wbbar);
    view = new tconsolidationview(QStringLiteral("SQL Codes (long SQL text may be show as blank text)"), this);
    lay->addWidget(view, 1);

    connect(btnexport, &QPushButton::clicked, this, [this] { btnexport_onexecute(); });
    connect(btnclear, &QPushButton::clicked, this, [this] { btnclear_onexecute(); });
    // Uses clicked, which comes from the user and not from setChecked, so setting the box in code
    // does not touch wmaster.
    connect(wtransaction, &QCheckBox::clicked, this, [this] { wtransaction_ondataentered(); });
    bindactionbutton(btnclose, QStringLiteral("actclose"));
    connect(btnclose, &QPushButton::clicked, this, [this] { closeform(); });

    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/exportdb.sta"));
    tstatfile1->setCreatePath(true);
    tstatfile1->keep({this, wdate1, wtime1, wdate2, wtime2, wmaster, wtransaction, wignoreuser, wfilename});
    // The order matters here: labels first, then the default dates, then the saved state, which
    // would be overwritten if the defaults came after it.
    updatelang();
    frmexportdbfo_onloaded();
    tstatfile1->readStat();
    resize(760, 560);
}

tfrmexportdbfo::~tfrmexportdbfo() = default;

void tfrmexportdbfo::updatelang()
{
    tdockform::updatelang();
    const std::pair<const char *, const char *> labels[] = {{"lbldate1", "lbl_fromdate"}, {"lbldate2", "lbl_todate"},
                                                            {"lbltime1", "lbl_fromtime"}, {"lbltime2", "lbl_totime"},
                                                            {"lblfilename", "lbl_filenameexp"}};
    // The first name is the label's object name, the second the key of its text. A label that is
    // not found is skipped.
    for (const auto &[name, key] : labels)
        if (auto *l = findChild<QLabel *>(QString::fromLatin1(name)))
            l->setText(getlabel(QString::fromLatin1(key)));
    wmaster->setText(getlabel(QStringLiteral("lbl_expmaster")));
    wtransaction->setText(getlabel(QStringLiteral("lbl_exptransaction")));
    wignoreuser->setText(getlabel(QStringLiteral("lbl_ignoreuser")));
    btnexport->setText(getlabel(QStringLiteral("lbl_export")));
    btnclear->setText(getlabel(QStringLiteral("lbl_clearlog")));
    btnclose->setText(getlabel(QStringLiteral("lbl_close")));
    view->settitle(getstr(QStringLiteral("str_exporteddata")));
}

void tfrmexportdbfo::frmexportdbfo_onloaded()
{
    // Today is the default; the company's working date replaces it only for a user with the right
    // 001003 and when that date is valid.
    QDate d = QDate::currentDate();
    if (frmoptionsfo && frmoptionsfo->userright(QStringLiteral("001003")) && frmoptionsfo->companycurrentdate().isValid())
        d = frmoptionsfo->companycurrentdate();
    wdate1->setDate(d);
    wdate2->setDate(d);
}

void tfrmexportdbfo::wtransaction_ondataentered()
{
    // At least one of the two kinds is exported.
    if (!(wtransaction->isChecked() && wmaster->isChecked()))
        wmaster->setChecked(true);
}

void tfrmexportdbfo::btnexport_onexecute()
{
    if (!frmoptionsfo || !frmoptionsfo->userright(QStringLiteral("061003")))
        return;
    // A date being typed bounds the export (a refused one exports nothing).
    if (!wdate1->commit() || !wdate2->commit())
        return;
    if (wfilename->text().trimmed().isEmpty()) {
        showmessagesound(getstr(QStringLiteral("str_filenotempty")), {}, 1);
        wfilename->setFocus();
        return;
    }
    // Reset before the work starts, so a failed export does not leave the count and rows of the
    // one before on show.
    written_ = 0;
    view->clear();
    wbbar->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    texportresult r;
    try {
        r = exportconsolidation(frmoptionsfo->wmysql, QDateTime(wdate1->date(), wtime1->time()),
                                QDateTime(wdate2->date(), wtime2->time()),
                                {wmaster->isChecked(), wtransaction->isChecked(), wignoreuser->isChecked()},
                                wfilename->text(), [this](int read, int total) {
                                    // With 20 in total, 5 read shows 25. Totals of 0 and 1 go
                                    // straight to 100, which also avoids a division by zero.
                                    wbbar->setValue(total > 1 ? read * 100 / total : 100);
                                    wbbar->repaint();
                                });
    } catch (const std::exception &e) {
        // The override cursor is undone by hand on both ways out, here before the message so that
        // the box does not appear under a wait cursor. A new return between setting and restoring
        // it would leave it on.
        QApplication::restoreOverrideCursor();
        showmessagesound(consolidationerrortext(e), getcaption(QStringLiteral("cap_error")), 1);
        return;
    }
    QApplication::restoreOverrideCursor();
    // Without a file there is nothing to show; written_ stays 0 and the view empty.
    if (!r.file)
        return;
    wbbar->setValue(100);
    written_ = r.written;
    // Reads the name from the edit again, the same one the export was given.
    view->showfile(wfilename->text(), r.written);
}

void tfrmexportdbfo::btnclear_onexecute()
{
    if (!frmoptionsfo || !frmoptionsfo->userright(QStringLiteral("061003")))
        return;
    if (!askyesnosound(QStringLiteral("Setelah anda mengosongkan log SQL dari server, anda tidak dapat mengekspor ulang "
                                      "data-data anda yang lama!\nApakah anda yakin?"),
                       getcaption(QStringLiteral("cap_confirmation")), QMessageBox::No))
        return;
    try {
        // The clearing comes first and the log entry second in the same try block, so an entry is
        // written only after the change log was emptied. If writing the entry fails, the error is
        // shown although the log is already empty.
        clearchangelog(frmoptionsfo->wmysql);
        writeconsolidationlog(frmoptionsfo->wmysql, frmoptionsfo->currentuserid(), clearlogsummary());
    } catch (const std::exception &e) {
        showmessagesound(consolidationerrortext(e), getcaption(QStringLiteral("cap_error")), 1);
    }
}
