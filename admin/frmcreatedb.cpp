/*
 * Leads through three pages to a new company database: connection, template, first user. Connect
 * checks the name, opens the shared connection and ticks wconnectstatus, which updatestatus reads
 * to open the way past the template page. Finish collects the edits again and leaves the work and
 * its checks to createdatabase, whose refusals come back as text keys. The results reach the login
 * window through the two signals, not through return values.
 */
#include "admin/frmcreatedb.h"
#include "ui_frmcreatedb.h"

#include "admin/createdb.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "kit/apppath.h"
#include "kit/db/mysqlconnection.h"
#include "kit/waitcursor.h"

#include <QApplication>
#include <QHeaderView>

namespace {


} // namespace

tfrmcreatedbfo::tfrmcreatedbfo(kit::tmysqlconnection &connection, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::tfrmcreatedbfo>()), wmysql(connection)
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmcreatedbfo"));
    ui_->wdatabase2->hide();
    ui_->wfilelist->horizontalHeader()->setStretchLastSection(true);
    ui_->wfilelist->setColumnWidth(0, 182);
    ui_->wfilelist->verticalHeader()->hide();
    // Only the first page can be reached at the start; btnnext_onexecute enables the others one by
    // one.
    ui_->ttabwidget1->setTabEnabled(1, false);
    ui_->ttabwidget1->setTabEnabled(2, false);
    connect(ui_->btnconnect, &QPushButton::clicked, this, &tfrmcreatedbfo::btnconnect_onexecute);
    connect(ui_->btnnext, &QPushButton::clicked, this, &tfrmcreatedbfo::btnnext_onexecute);
    connect(ui_->btnprev, &QPushButton::clicked, this, &tfrmcreatedbfo::btnprev_onexecute);
    connect(ui_->btnfinish, &QPushButton::clicked, this, &tfrmcreatedbfo::btnfinish_onexecute);
    connect(ui_->btnclose, &QPushButton::clicked, this, &QDialog::close);
    // These three signals cover what updatestatus reads: the current page, the connection tick and
    // the template list. A further condition there needs its own signal here.
    connect(ui_->ttabwidget1, &QTabWidget::currentChanged, this, &tfrmcreatedbfo::updatestatus);
    connect(ui_->wconnectstatus, &QCheckBox::toggled, this, &tfrmcreatedbfo::updatestatus);
    connect(ui_->wfilelist, &QTableWidget::itemSelectionChanged, this, &tfrmcreatedbfo::updatestatus);
    updatelang();
    // Ends in updatestatus, so the buttons are right before the window is first shown.
    frmcreatedbfo_onloaded();
}

tfrmcreatedbfo::~tfrmcreatedbfo() = default;

void tfrmcreatedbfo::updatelang()
{
    auto &u = *ui_;
    setWindowTitle(getcaption(QStringLiteral("cap_createdb")));
    u.ttabwidget1->setTabText(0, getlabel(QStringLiteral("lbl_connparam")));
    u.ttabwidget1->setTabText(1, getlabel(QStringLiteral("lbl_templates")));
    u.ttabwidget1->setTabText(2, getlabel(QStringLiteral("lbl_finish")));
    u.btnprev->setText(getlabel(QStringLiteral("lbl_previous")));
    u.btnnext->setText(getlabel(QStringLiteral("lbl_next")));
    u.btnfinish->setText(getlabel(QStringLiteral("lbl_process")));
    u.btnclose->setText(getlabel(QStringLiteral("lbl_close")));
    u.btnconnect->setText(getlabel(QStringLiteral("lbl_connect")));
    u.tlabel5->setText(getstr(QStringLiteral("str_connectdescription")));
    // The text follows the tick, so a change of language does not lose the connection state.
    u.wconnectstatus->setText(getstr(u.wconnectstatus->isChecked() ? QStringLiteral("str_dbconnected")
                                                                    : QStringLiteral("str_dbnotconnected")));
    u.tlabel6->setText(getstr(QStringLiteral("str_dbtemplatedescription")));
    u.tlabel7->setText(getstr(QStringLiteral("str_createdbdescription")));
    u.tgroupbox4->setTitle(getstr(QStringLiteral("str_createuserdb")));
    u.lbltemplatelist->setText(getlabel(QStringLiteral("lbl_templatelist")));
    u.lblserver->setText(getlabel(QStringLiteral("lbl_hostname")));
    u.lbluser->setText(getlabel(QStringLiteral("lbl_username")));
    u.lbldbuser->setText(getlabel(QStringLiteral("lbl_username")));
    u.lblpassword->setText(getlabel(QStringLiteral("lbl_password")));
    u.lbldbpassword->setText(getlabel(QStringLiteral("lbl_password")));
    u.lbldatabase->setText(getlabel(QStringLiteral("lbl_database")));
    u.wdatabase2->setToolTip(getlabel(QStringLiteral("lbl_dbfilename")));
    u.lblport->setText(getlabel(QStringLiteral("lbl_port")));
    u.lbldbverify->setText(getlabel(QStringLiteral("lbl_verifypassword")));
    u.wfilelist->setHorizontalHeaderLabels({getlabel(QStringLiteral("lbl_filename")),
                                            getlabel(QStringLiteral("lbl_description"))});
}

void tfrmcreatedbfo::frmcreatedbfo_onloaded()
{
    auto &u = *ui_;
    u.wserver->setEnabled(true);
    u.wuser->setEnabled(true);
    u.wpassword->setEnabled(true);
    u.wdatabase->show();
    u.wdatabase2->hide();
    u.whinthost->setText(getstr(QStringLiteral("str_defaulthost")));
    u.whintport->setText(getstr(QStringLiteral("str_defaultport")));
    u.whintuser->setText(getstr(QStringLiteral("str_defaultuser")));
    u.whintpassword->setText(getstr(QStringLiteral("str_defaultadminpassword")));
    const std::vector<tdbtemplate> templates = listdbtemplates();
    u.wfilelist->setRowCount(static_cast<int>(templates.size()));
    for (int i = 0; i < static_cast<int>(templates.size()); ++i) {
        // The table takes ownership of the items. Column 0 must hold the bare file name, because
        // btnfinish_onexecute builds the template path from it.
        u.wfilelist->setItem(i, 0, new QTableWidgetItem(templates[i].filename));
        u.wfilelist->setItem(i, 1, new QTableWidgetItem(templates[i].description));
    }
    // Preselecting the first template gives btnfinish_onexecute a current row even when the user
    // never touches the list.
    if (!templates.empty())
        u.wfilelist->selectRow(0);
    updatestatus();
}

void tfrmcreatedbfo::btnconnect_onexecute()
{
    auto &u = *ui_;
    const QString name = u.wdatabase->text();
    if (name.isEmpty()) {
        showmessagesound(getstr(QStringLiteral("str_dbempty")), {}, 1);
        u.wdatabase->setFocus();
        return;
    }
    // Cleared before the attempt, so a refused name, a failed connection or an existing database
    // leaves the wizard unconnected even after an earlier success.
    u.wconnectstatus->setChecked(false);
    u.wconnectstatus->setText(getstr(QStringLiteral("str_dbnotconnected")));
    try {
        // The name is checked before the server is contacted; a refusal costs no connection.
        checkdatabasename(name);
    } catch (const tcreatedbrefusal &r) {
        showmessagesound(getstr(r.key()) + r.detail(), {}, 1);
        return;
    }
    tnewdatabase p;
    p.server = u.wserver->text();
    p.port = static_cast<unsigned>(u.wport->value());
    p.adminuser = u.wuser->text();
    p.adminpassword = u.wpassword->text();
    bool exists = false;
    try {
        // The wait cursor lives inside the try block, so it is gone before a handler shows its
        // message.
        kit::WaitCursor wait;
        // Connects to the server's own mysql database, since the one to be created should not
        // exist yet.
        connectdbserver(wmysql, p, QStringLiteral("mysql"));
        exists = databaseexists(wmysql, name);
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 1);
        return;
    }
    if (exists) {
        showmessagesound(getstr(QStringLiteral("str_dbexists")) + name, {}, 1);
        return;
    }
    emit databaseaccepted(name);
    // Ticking the box fires toggled and so updatestatus; on the template page this enables Next.
    u.wconnectstatus->setChecked(true);
    u.wconnectstatus->setText(getstr(QStringLiteral("str_dbconnected")));
}

// Does nothing on the last page: with three pages, index 0 goes to 1 and 1 to 2, while 2 fails the
// test. A page once enabled stays so, and its tab can then be clicked directly.
void tfrmcreatedbfo::btnnext_onexecute()
{
    const int i = ui_->ttabwidget1->currentIndex();
    if (i < ui_->ttabwidget1->count() - 1) {
        ui_->ttabwidget1->setTabEnabled(i + 1, true);
        ui_->ttabwidget1->setCurrentIndex(i + 1);
    }
}

void tfrmcreatedbfo::btnprev_onexecute()
{
    const int i = ui_->ttabwidget1->currentIndex();
    if (i > 0) {
        ui_->ttabwidget1->setTabEnabled(i - 1, true);
        ui_->ttabwidget1->setCurrentIndex(i - 1);
    }
}

void tfrmcreatedbfo::updatestatus()
{
    auto &u = *ui_;
    switch (u.ttabwidget1->currentIndex()) {
    case 0:
        u.btnprev->setEnabled(false);
        u.btnnext->setEnabled(true);
        break;
    case 1:
        u.btnprev->setEnabled(true);
        // The template page is left forwards only with an accepted connection, so the last page is
        // first reached after Connect has succeeded.
        u.btnnext->setEnabled(u.wconnectstatus->isChecked());
        break;
    default:
        u.btnprev->setEnabled(true);
        // There is no page after this one: Next only tells that a template
        // can be chosen.
        u.btnnext->setEnabled(u.wfilelist->rowCount() > 0);
        break;
    }
}

void tfrmcreatedbfo::btnfinish_onexecute()
{
    auto &u = *ui_;
    // Filled afresh from the edits, which may have changed since Connect; createdatabase gets what
    // stands in them now.
    tnewdatabase p;
    p.server = u.wserver->text();
    p.port = static_cast<unsigned>(u.wport->value());
    p.adminuser = u.wuser->text();
    p.adminpassword = u.wpassword->text();
    p.database = u.wdatabase->text();
    p.dbuser = u.wdbuser->text();
    p.dbpassword = u.wdbpassword->text();
    p.dbverify = u.wdbverify->text();
    // The current row is -1 when nothing is chosen; templatefile then stays as tnewdatabase starts
    // it.
    const int row = u.wfilelist->currentRow();
    if (row >= 0 && u.wfilelist->item(row, 0))
        p.templatefile = kit::apppath() + QStringLiteral("db/template/") + u.wfilelist->item(row, 0)->text();
    u.tprogressbar1->setValue(0);
    try {
        kit::WaitCursor wait;
        createdatabase(wmysql, p, [&u](int index, int count) {
            // The index counts from 0, so with 4 steps the bar shows 25, 50, 75 and 100. A count
            // of 0 shows 0 instead of dividing by it.
            u.tprogressbar1->setValue(count > 0 ? (index + 1) * 100 / count : 0);
            // Painted at once, because the event loop does not run while createdatabase is
            // working.
            u.tprogressbar1->repaint();
        });
    } catch (const tcreatedbrefusal &r) {
        showmessagesound(getstr(r.key()) + r.detail(), {}, 1);
        // The key tells which edit the refusal is about, and the focus goes there. Other keys only
        // show their message. A new refusal about the user or password needs its key added here.
        if (r.key() == QLatin1String("str_shouldcreateuser") || r.key() == QLatin1String("str_userexists"))
            u.wdbuser->setFocus();
        else if (r.key() == QLatin1String("str_passwordnotempty") || r.key() == QLatin1String("str_passwordtoolong"))
            u.wdbpassword->setFocus();
        else if (r.key() == QLatin1String("str_passwordnotmatch"))
            u.wdbverify->setFocus();
        return;
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 1);
        return;
    }
    u.tprogressbar1->setValue(100);
    showmessagesound(getstr(QStringLiteral("str_createdbsuccess")), {}, 1);
    // Sent before accept, while the dialog is still open. It carries the new database user and
    // password, not the administrator's.
    emit databasecreated(p.server, static_cast<int>(p.port), p.dbuser, p.dbpassword);
    accept();
}
