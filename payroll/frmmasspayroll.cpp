/*
 * Lists what employees are owed as of a date and pays the ticked ones in one go. Processing fills
 * list_, and the grid is a picture of it: row r of one is row r of the other, and the ticks that
 * count are those in the list. filling_ is raised while code writes to the grid, so that those
 * writes are not taken for the user's. Saving hands the ticked rows to the module of the payment
 * window, which does the paying and keeps the reason for a refusal.
 */
#include "payroll/frmmasspayroll.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/masspayparts.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/statfile.h"
#include "kit/widgets/dateedit.h"
#include "payroll/engine/salaryrun.h"
#include "payroll/frmpaysalary.h"
#include "payroll/payrollforms.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvodatasources.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Shows the payment window inside the main window and returns it. The result is null without a
// main window, or when the window variable holds no window of that type.
tfrmpaysalaryfo *mainpaywindow()
{
    if (!mainfo)
        return nullptr;
    twindowvar &var = windowvariable(QStringLiteral("frmpaysalaryfo"));
    mainfo->showmdichild(tmainfo::formfactory(QStringLiteral("tfrmpaysalaryfo")), var);
    return qobject_cast<tfrmpaysalaryfo *>(var.data());
}

} // namespace

tmasspayrollfo::tmasspayrollfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("masspayrollfo"));
    setcaptionkey(QStringLiteral("cap_masspayroll"));
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    list_ = std::make_unique<tmasspayroll>(conn, trans, this);
    // Each query made here is a child of this window, is read only and shares the options'
    // connection and transaction; its SQL is set separately.
    auto query = [&](const char *name) {
        auto *q = new kit::SqlQuery(L(name), conn, trans, this);
        q->setReadOnly(true);
        return q;
    };
    sqldivision = query("sqldivision");
    sqlsalarytype = query("sqlsalarytype");
    sqlpayments = query("sqlpayments");
    sqlsalarytype->setSql(QStringLiteral("select * from salaries where kind=0 order by id"));
    // The window is fetched through a replaceable function, so btnsave_onexecute() does not depend
    // on the main window directly.
    paywindow = mainpaywindow;

    auto *top = new QGridLayout;
    // Puts a label in the given column and its widget in the next. The label is named "lbl" plus
    // the widget's name, so wdate gets lblwdate, and updatelang() finds it by that name; a renamed
    // widget needs the change there too.
    auto labelled = [&](QWidget *w, const char *name, int row, int column) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("lbl") + L(name));
        w->setObjectName(L(name));
        top->addWidget(l, row, column);
        top->addWidget(w, row, column + 1);
    };
    wdate = new kit::DateEdit(this);
    wdivision = new QComboBox(this);
    auto *groups = new QWidget(this);
    auto *gh = new QHBoxLayout(groups);
    gh->setContentsMargins(0, 0, 0, 0);
    gh->setSpacing(1);
    wemployee = new QLineEdit(groups);
    wemployee->setObjectName(QStringLiteral("wemployee"));
    btnemployee = new QToolButton(groups);
    btnemployee->setObjectName(QStringLiteral("btnemployee"));
    btnemployee->setText(QStringLiteral("..."));
    gh->addWidget(wemployee, 1);
    gh->addWidget(btnemployee);
    labelled(wdate, "wdate", 0, 0);
    labelled(wdivision, "wdivision", 1, 0);
    labelled(groups, "wemployeegroups", 2, 0);

    QGroupBox *pay = masspaybox(this);
    wsalarytype = new QComboBox(pay);
    wpaymentid = new QComboBox(pay);
    wrefpayment = new QLineEdit(pay);
    wpayment = new QLineEdit(pay);
    wpayment->setReadOnly(true);
    wpayment->setAlignment(Qt::AlignRight);
    masspayrow(pay, wsalarytype, "wsalarytype", 0);
    masspayrow(pay, wpaymentid, "wpaymentid", 1);
    masspayrow(pay, wrefpayment, "wrefpayment", 2);
    masspayrow(pay, wpayment, "wpayment", 3);
    top->addWidget(pay, 0, 2, 4, 2);
    // The parts are kept as a whole because updatelang() passes them on to masspaytexts().
    parts_ = masspaylayout(this, top);
    const tmasspayparts &parts = parts_;
    btnprocess = parts.btnprocess;
    btnprint = parts.btnprint;
    btnsave = parts.btnsave;
    btncancel = parts.btncancel;
    btncheckall = parts.btncheckall;
    btnuncheckall = parts.btnuncheckall;
    wgrid = parts.wgrid;
    wcount = parts.wcount;
    wsumbalance = parts.wsumbalance;
    // This stops the typing of text into cells; a tick box still answers to a click, since that
    // depends on the item's flags.
    wgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wgrid->horizontalHeader()->setStretchLastSection(true);

    connect(btnprocess, &QPushButton::clicked, this, [this] { btnprocess_onexecute(); });
    connect(btnsave, &QPushButton::clicked, this, [this] { btnsave_onexecute(); });
    connect(btnprint, &QPushButton::clicked, this, [this] { btnprint_onexecute(); });
    connect(btncheckall, &QPushButton::clicked, this, [this] { btncheckall_onexecute(); });
    connect(btnuncheckall, &QPushButton::clicked, this, [this] { btnuncheckall_onexecute(); });
    connect(btncancel, &QPushButton::clicked, this, [this] { closeform(); });
    connect(btnemployee, &QToolButton::clicked, this, [this] { wemployee_onexecute(); });
    // the tick is the user's: the list keeps it, the sum follows
    connect(wgrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // itemChanged also comes for changes made by code, so it is ignored while filling_ is set.
        // Only column 0 holds ticks.
        if (filling_ || !item || item->column() != 0)
            return;
        list_->settick(item->row(), item->checkState() == Qt::Checked);
        showsums();
    });
    connect(list_.get(), &tmasspayroll::tickschanged, this, [this] {
        if (filling_)
            return;
        // Each setCheckState() below would otherwise come back through itemChanged as a tick by
        // the user. The sums are shown once, after all rows are done.
        filling_ = true;
        for (int r = 0; r < wgrid->rowCount(); ++r)
            if (QTableWidgetItem *it = wgrid->item(r, 0))
                it->setCheckState(list_->ticked(r) ? Qt::Checked : Qt::Unchecked);
        filling_ = false;
        showsums();
    });

    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/masspayroll.sta"));
    tstatfile1->setCreatePath(true);
    // Of the inputs, only the payment reference is kept between openings of the window.
    tstatfile1->keep({wrefpayment});
    updatelang();
    resize(900, 600);
    if (frmoptionsfo && frmoptionsfo->wmysql.connected())
        masspayrollfo_onloaded();
}

tmasspayrollfo::~tmasspayrollfo()
{
    tstatfile1->writeBeforeDestroy();
    // The report is deleted here because, as a child, it would otherwise outlive reportsources_
    // and list_, whose data it uses: members are destroyed before the base class deletes the
    // children.
    delete TKelvo1;
    TKelvo1 = nullptr;
}

// Without options the result is an invalid value, which reads as false, 0 or an empty string.
QVariant tmasspayrollfo::right(const char *id) const
{
    return frmoptionsfo ? frmoptionsfo->getuserconfig(L(id)) : QVariant();
}

void tmasspayrollfo::updatelang()
{
    tdockform::updatelang();
    auto label = [this](const char *name, const QString &text) {
        if (auto *l = findChild<QLabel *>(L(name)))
            l->setText(text);
    };
    label("lblwdate", getlabel(L("lbl_asof")));
    label("lblwdivision", getlabel(L("lbl_division")));
    label("lblwemployeegroups", getlabel(L("lbl_employeegroup")));
    label("lblwsalarytype", getlabel(L("lbl_listofsalaries")));
    masspaytexts(this, parts_);
    // The five titles follow the column order that fillgrid() uses.
    wgrid->setHorizontalHeaderLabels({getstr(L("str_select")), getstr(L("str_employeeid")),
                                      getstr(L("str_employeename")), getstr(L("str_address")),
                                      getstr(L("str_salary"))});
}

void tmasspayrollfo::masspayrollfo_onloaded()
{
    const QDate working = frmoptionsfo ? frmoptionsfo->companycurrentdate() : QDate();
    // The company's working date is taken only if the right asks for it and the date is valid;
    // otherwise today is used.
    wdate->setDate(right("001003").toBool() && working.isValid() ? working : QDate::currentDate());
    // The condition begins with "and", so the SQL before it must already have a where clause. The
    // values are bound after setSql(), because the parameters belong to the new text.
    const tidbinding ids = bindidlist(L("id"), right("003001").toString(), L("pdiv"));
    sqldivision->close();
    sqldivision->setSql(QStringLiteral("select id,description,frmpayrollid,payrollidno from division where isgroup=0") +
                        ids.condition + QStringLiteral(" order by id"));
    setbindings(*sqldivision, ids);
    sqldivision->open();
    fillchoices(wdivision, sqldivision, "id", "description");
    // Only the first id of the right is preselected: "D2;D5" selects D2.
    choosedata(wdivision, right("003002").toString().section(u';', 0, 0).trimmed());
    wdivision->setEnabled(!right("003003").toBool());
    sqlsalarytype->close();
    sqlsalarytype->open();
    fillchoices(wsalarytype, sqlsalarytype, "id", "name");
    // the employee groups the user may pay
    const QString allowed = right("024001").toString();
    // The list gets the allowed groups even when they are blank, but the box is prefilled only
    // when there are some.
    list_->setallowedgroups(allowed);
    if (!allowed.trimmed().isEmpty())
        wemployee->setText(allowed);
    const tidbinding types = bindidlist(L("id"), right("009001").toString(), L("ppay"));
    sqlpayments->close();
    sqlpayments->setSql(QStringLiteral("select id,name,paymentacc,cashdiscacc,kind from paymenttype where kind in "
                                       "(0,1,2)") +
                        types.condition + QStringLiteral(" order by id"));
    setbindings(*sqlpayments, types);
    sqlpayments->open();
    fillchoices(wpaymentid, sqlpayments, "id", "name");
    choosedata(wpaymentid, right("009002").toInt());
    wpaymentid->setEnabled(!right("009003").toBool());
}

void tmasspayrollfo::fillgrid()
{
    // Writing items emits itemChanged, and the flag keeps those signals from reaching settick().
    filling_ = true;
    wgrid->setRowCount(list_->count());
    kit::SqlQuery *q = list_->sqlemployeebalance;
    // The column positions are looked up once, not for each row. The query must be open by then,
    // so this method runs after list() has succeeded.
    const int name = q->fieldByName(L("name"))->index(), address = q->fieldByName(L("address"))->index();
    for (int r = 0; r < list_->count(); ++r) {
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tick->setCheckState(list_->ticked(r) ? Qt::Checked : Qt::Unchecked);
        // The table owns its items and deletes the one it replaces, so filling it again leaks
        // nothing. Rows must stay in the list's order, because a tick is passed on by row number.
        wgrid->setItem(r, 0, tick);
        wgrid->setItem(r, 1, new QTableWidgetItem(list_->employeeid(r)));
        wgrid->setItem(r, 2, new QTableWidgetItem(q->displayValue(r, name).toString()));
        wgrid->setItem(r, 3, new QTableWidgetItem(q->displayValue(r, address).toString()));
        auto *b = new QTableWidgetItem(payrollmoney(list_->balance(r)));
        b->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        wgrid->setItem(r, 4, b);
    }
    filling_ = false;
}

void tmasspayrollfo::showsums()
{
    wcount->setText(QString::number(list_->count()));
    wsumbalance->setText(payrollmoney(list_->sumbalance()));
    wpayment->setText(payrollmoney(list_->tickedtotal()));
}

void tmasspayrollfo::btnprocess_onexecute()
{
    // The date being typed is the list's (a refused one lists nothing).
    if (!wdate->commit())
        return;
    try {
        list_->list(wdate->date(), wemployee->text());
    } catch (const std::exception &e) {
        // When listing fails, the method returns before the grid, the sums and the two buttons are
        // touched.
        showmessagesound(QString::fromUtf8(e.what()), {}, 1);
        return;
    }
    fillgrid();
    showsums();
    btnprint->setEnabled(true);
    btnsave->setEnabled(true);
}

// The boxes and sums are not refreshed here but by the tickschanged handler set in the
// constructor. The cell is moved only if there are rows.
void tmasspayrollfo::btncheckall_onexecute()
{
    list_->tickall(true);
    if (wgrid->rowCount() > 0)
        wgrid->setCurrentCell(0, 0);
}

void tmasspayrollfo::btnuncheckall_onexecute()
{
    list_->tickall(false);
    if (wgrid->rowCount() > 0)
        wgrid->setCurrentCell(0, 0);
}

// Returns whether the payments were made. Without a payment window nothing is paid and the result
// is false.
bool tmasspayrollfo::btnsave_onexecute()
{
    tfrmpaysalaryfo *pay = paywindow ? paywindow() : nullptr;
    if (!pay)
        return false;
    // the payment window shows a refusal itself
    const bool ok = list_->pay(pay->module(), wdivision->currentData().toString(), wsalarytype->currentData().toUInt(),
                               wpaymentid->currentData().toUInt(), wrefpayment->text());
    pay->wbuttonsdetail->doopenrecordset(); // the newest payments
    // the payments are saved: the window shows the newest read only, as
    // after a payment saved by hand
    pay->makereadonly(true);
    if (!ok) {
        // The refusal's keys are translated and joined with spaces, and the detail is added only
        // if there is one: texts "A" and "B" with detail "x" give "A B x", and without it "A B",
        // with no space left at the end.
        const tdocresult &r = pay->module().result();
        QStringList texts;
        for (const QString &key : r.keys)
            texts << getstr(key);
        showmessagesound(texts.join(u' ') + (r.detail.isEmpty() ? QString() : QStringLiteral(" ") + r.detail), {}, 1);
    }
    showsums();
    return ok;
}

void tmasspayrollfo::btnprint_onexecute()
{
    // The report and its data sources are made at the first print and used again later.
    // reportsources_ owns the sources, while the report's collection gets plain pointers, so they
    // must live as long as the report.
    if (!TKelvo1) {
        TKelvo1 = new kelvo::TKelvo(this);
        TKelvo1->setObjectName(QStringLiteral("TKelvo1"));
        auto *sources = new rules::tkelvodatasources(TKelvo1);
        reportsources_.push_back(
            std::make_unique<kelvo::tkelvodatasource>(QStringLiteral("dsEmployeeBalance"), list_->sqlemployeebalance));
        sources->adddatasource(reportsources_.back().get());
        if (frmoptionsfo && frmoptionsfo->sqlcompany) {
            reportsources_.push_back(
                std::make_unique<kelvo::tkelvodatasource>(QStringLiteral("dsCompany"), frmoptionsfo->sqlcompany));
            sources->adddatasource(reportsources_.back().get());
        }
        TKelvo1->setDataSources(sources);
    }
    TKelvo1->ReportAction = frmoptionsfo ? frmoptionsfo->reportactions() : kelvo::ra_showdialog;
    TKelvo1->setreportfilename(kit::apppath() + getreportfile(QStringLiteral("report/Masspayroll")));
    // The report takes a date as the number of days since 30 December 1899, so 1 January 1900 is 2
    // and 1 January 2000 is 36526. The variables are set at every print, because the inputs may
    // have changed since the last one.
    TKelvo1->setreportvariable(L("AsOfDate"), rules::EvalValue::date(QDate(1899, 12, 30).daysTo(wdate->date())));
    TKelvo1->setreportvariable(L("Division"), rules::EvalValue::wideText(wdivision->currentData().toString()));
    TKelvo1->setreportvariable(L("Employee"), rules::EvalValue::wideText(wemployee->text()));
    TKelvo1->setreportvariable(L("PaymentType"), rules::EvalValue::wideText(wpaymentid->currentText()));
    try {
        TKelvo1->executereport(true);
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), {}, 1);
    }
}

// The dialog is set up before each showing with the allowed groups and the present text.
// Cancelling leaves the box as it was, and a new choice affects the list only at the next
// processing.
void tmasspayrollfo::wemployee_onexecute()
{
    tfrmselectcommonfo *d = frmselectcommonfo();
    d->kind = QStringLiteral("employeegroup");
    d->allowedids = list_->allowedgroups();
    d->editable = true;
    d->wselected->setText(wemployee->text());
    if (d->showmodal())
        wemployee->setText(d->wselected->text());
}
