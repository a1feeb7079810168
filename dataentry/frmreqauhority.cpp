#include "dataentry/frmreqauhority.h"

#include "app/langtexts.h"
#include "dataentry/dialogbuttons.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/widgets/dbeditors.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString labelor(const char *key, const QString &builtin)
{
    const QString t = getlabel(QString::fromLatin1(key));
    return t.isEmpty() ? builtin : t;
}

} // namespace

tfrmreqauhorityfo::tfrmreqauhorityfo(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                     QWidget *parent)
    : QDialog(parent),
      transaction_(transaction)
{
    setObjectName(QStringLiteral("frmreqauhorityfo"));
    setWindowTitle(QStringLiteral("Permintaan Otoritas"));
    setModal(true);

    sqlusers = new kit::SqlQuery(QStringLiteral("sqlusers"), connection, transaction, this);
    sqlusers->setSql(QStringLiteral("SELECT usersconfig.userid,users.name FROM usersconfig "
                                    "left join users on users.id=usersconfig.userid\n"
                                    "where (usersconfig.userconfigrulesid=:pid and "
                                    "usersconfig.configvalues=:pvalue)\n"
                                    "and (usersconfig.userid in (select userid from "
                                    "usersconfig where userconfigrulesid='002003' and "
                                    "usersconfig.configvalues='True'))\n"
                                    "group by usersconfig.userid"));
    sqlusers->setReadOnly(true);

    // Whether the approver of the request may approve it: not the requester,
    // and holding the right asked for with the value and the right to
    // approve.
    sqlapprover = new kit::SqlQuery(QStringLiteral("sqlapprover"), connection, transaction, this);
    sqlapprover->setSql(QStringLiteral("SELECT count(*) as total FROM usersconfig as a\n"
                                       "join usersconfig as b on b.userid=a.userid and "
                                       "b.userconfigrulesid='002003' and b.configvalues='True'\n"
                                       "where a.userid=:papprover and a.userconfigrulesid=:pid and "
                                       "a.configvalues=:pvalue and upper(trim(a.userid))<>upper(trim(:puserid))"));
    sqlapprover->setReadOnly(true);

    sqlauthority = new kit::SqlQuery(QStringLiteral("sqlauthority"), connection, transaction, this);
    sqlauthority->setSql(QStringLiteral("select * from authorityrequest\n"
                                        "where userid=:puserid and kind=:pkind and\n"
                                        "reference=:pref and done=0"));
    sqlauthority->setUpdateTable(QStringLiteral("authorityrequest"));
    sqlauthority->setKeyFields(QStringLiteral("id"));
    sqlauthority->setAutoApply(true);
    sqlauthority->setUpdateChangedOnly(true);
    sqlauthority->setAutoCommitRetaining(true);
    sqlauthority->AfterOpen = [this](kit::DataSet &) { sqlauthority_afteropen(); };
    sqlauthority->OnNewRecord = [this](kit::DataSet &) { startrequest(); };

    // The approver: only entries of the list, shown with id and name.
    lbltouserid_ = new QLabel(QStringLiteral("Minta ke"), this);
    wtouserid = new QComboBox(this);
    wtouserid->setObjectName(QStringLiteral("wtouserid"));
    wtouserid->setEditable(false);
    approvers_ = new QStandardItemModel(0, 2, this);
    auto *view = new QTableView(wtouserid);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    wtouserid->setModel(approvers_);
    wtouserid->setView(view);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->setMinimumWidth(260);
    touseridlink_ = std::make_unique<kit::FieldLink>(wtouserid);
    touseridlink_->refresh = [this] { refreshapprover(); };
    touseridlink_->bind(sqlauthority, QStringLiteral("touserid"));
    connect(wtouserid, &QComboBox::activated, this, [this](int row) {
        if (loadingapprover_ || row < 0)
            return;
        touseridlink_->write(approvers_->item(row, 0)->text(), true);
    });

    lblmemo_ = new QLabel(QStringLiteral("Memo"), this);
    wmemo = new kit::DbMemo(this);
    wmemo->setObjectName(QStringLiteral("wmemo"));
    wmemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    wmemo->setField(sqlauthority, QStringLiteral("memo"));

    btnsend = new QPushButton(QStringLiteral("Kirim"), this);
    btnsend->setObjectName(QStringLiteral("btnsend"));
    btndel = new QPushButton(QStringLiteral("Hapus"), this);
    btndel->setObjectName(QStringLiteral("btndel"));
    btncheck = new QPushButton(QStringLiteral("Cek"), this);
    btncheck->setObjectName(QStringLiteral("btncheck"));
    for (QPushButton *b : {btnsend, btndel, btncheck})
        b->setAutoDefault(false);
    connect(btnsend, &QPushButton::clicked, this, &tfrmreqauhorityfo::btnsend_onexecute);
    connect(btndel, &QPushButton::clicked, this, &tfrmreqauhorityfo::btndel_onexecute);
    connect(btncheck, &QPushButton::clicked, this, &tfrmreqauhorityfo::btncheck_onexecute);

    wapproved = new kit::DbCheckBox(this);
    wapproved->setObjectName(QStringLiteral("wapproved"));
    wapproved->setField(sqlauthority, QStringLiteral("approved"));
    // shows the approver's decision; the requester cannot change it
    wapproved->setAttribute(Qt::WA_TransparentForMouseEvents);
    wapproved->setFocusPolicy(Qt::NoFocus);
    wapprovedcaption = new QLabel(this);
    wapprovedcaption->setObjectName(QStringLiteral("wapprovedcaption"));
    QFont bold = wapprovedcaption->font();
    bold.setBold(true);
    wapprovedcaption->setFont(bold);
    connect(wapproved, &QCheckBox::toggled, this, &tfrmreqauhorityfo::wapproved_onchange);

    btnok = makeactionbutton(this, QStringLiteral("actok"), QStringLiteral("OK"), [this] { btnok_onexecute(); });
    btncancel =
        makeactionbutton(this, QStringLiteral("actclose"), QStringLiteral("Close"), [this] { btncancel_onexecute(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbltouserid_);
    layout->addWidget(wtouserid);
    layout->addWidget(lblmemo_);
    layout->addWidget(wmemo, 1);
    auto *requestrow = new QHBoxLayout;
    requestrow->addWidget(btnsend);
    requestrow->addWidget(btndel);
    requestrow->addWidget(btncheck);
    layout->addLayout(requestrow);
    layout->addWidget(wapproved, 0, Qt::AlignHCenter);
    layout->addWidget(wapprovedcaption, 0, Qt::AlignHCenter);
    auto *closerow = new QHBoxLayout;
    closerow->addStretch();
    closerow->addWidget(btnok);
    closerow->addWidget(btncancel);
    layout->addLayout(closerow);
    resize(320, 300);

    approved = false;
    updatelang();
    wapproved_onchange();
}

tfrmreqauhorityfo::~tfrmreqauhorityfo() = default;

void tfrmreqauhorityfo::updatelang()
{
    lbltouserid_->setText(labelor("lbl_requestto", lbltouserid_->text()));
    lblmemo_->setText(labelor("lbl_memo", lblmemo_->text()));
    btnsend->setText(labelor("lbl_send", btnsend->text()));
    btndel->setText(labelor("lbl_del", btndel->text()));
    btncheck->setText(labelor("lbl_check", btncheck->text()));
    wapproved_onchange();
}

void tfrmreqauhorityfo::setauthorityparams()
{
    sqlusers->close();
    sqlusers->setParam(QStringLiteral("pid"), kind);
    sqlusers->setParam(QStringLiteral("pvalue"), value);
    sqlusers->open();
    fillapprovers();
    sqlauthority->close();
    sqlauthority->setParam(QStringLiteral("puserid"), userid);
    sqlauthority->setParam(QStringLiteral("pref"), reference);
    sqlauthority->setParam(QStringLiteral("pkind"), kind);
    sqlauthority->open();
}

void tfrmreqauhorityfo::fillapprovers()
{
    loadingapprover_ = true;
    approvers_->removeRows(0, approvers_->rowCount());
    kit::Field *id = sqlusers->fieldByName(QStringLiteral("userid"));
    kit::Field *name = sqlusers->fieldByName(QStringLiteral("name"));
    for (sqlusers->first(); !sqlusers->eof(); sqlusers->next())
        approvers_->appendRow({new QStandardItem(id->asString()), new QStandardItem(name->asString())});
    sqlusers->first();
    loadingapprover_ = false;
    refreshapprover();
}

void tfrmreqauhorityfo::refreshapprover()
{
    loadingapprover_ = true;
    kit::Field *f = touseridlink_ ? touseridlink_->field() : nullptr;
    int row = -1;
    if (f)
        for (int r = 0; r < approvers_->rowCount(); ++r)
            if (approvers_->item(r, 0)->text() == f->asString())
                row = r;
    wtouserid->setCurrentIndex(row);
    wtouserid->setEnabled(f && !f->readOnly());
    loadingapprover_ = false;
}

void tfrmreqauhorityfo::sqlauthority_afteropen()
{
    // The requester writes the request and marks it done; the approval is
    // the approver's, and the request's writes leave it out.
    for (const char *f : {"approved", "dateapproved"})
        if (kit::Field *field = sqlauthority->findField(QString::fromLatin1(f)))
            field->setInUpdate(false);
    if (sqlauthority->isEmpty()) {
        sqlauthority->append(); // a new request (OnNewRecord)
        return;
    }
    setrequestsent(true);
}

void tfrmreqauhorityfo::startrequest()
{
    kit::DataSet &ds = *sqlauthority;
    setrequestsent(false);
    ds.fieldByName(QStringLiteral("approved"))->setAsInteger(0);
    ds.fieldByName(QStringLiteral("daterequest"))->setAsDateTime(QDateTime::currentDateTime());
    ds.fieldByName(QStringLiteral("userid"))->setAsString(userid);
    ds.fieldByName(QStringLiteral("touserid"))
        ->setAsString(sqlusers->active() && !sqlusers->isEmpty()
                          ? sqlusers->fieldByName(QStringLiteral("userid"))->asString()
                          : QString());
    ds.fieldByName(QStringLiteral("kind"))->setAsString(kind);
    ds.fieldByName(QStringLiteral("reference"))->setAsString(reference);
    ds.fieldByName(QStringLiteral("memo"))->setAsString(QString());
    ds.fieldByName(QStringLiteral("done"))->setAsInteger(0);
}

// A sent request shows what was sent; a started one can still be changed.
void tfrmreqauhorityfo::setrequestsent(bool sent)
{
    sqlauthority->fieldByName(QStringLiteral("touserid"))->setReadOnly(sent);
    sqlauthority->fieldByName(QStringLiteral("memo"))->setReadOnly(sent);
    wmemo->setReadOnly(sent);
    refreshapprover();
    btnsend->setEnabled(!sent);
    btndel->setEnabled(sent);
    btncheck->setEnabled(sent);
}

void tfrmreqauhorityfo::btnsend_onexecute()
{
    if (sqlauthority->state() != kit::DataSetState::Insert)
        return;
    // the note typed so far, also when the memo still has the focus
    kit::Field *m = sqlauthority->fieldByName(QStringLiteral("memo"));
    if (m->asString() != wmemo->toPlainText())
        m->setAsString(wmemo->toPlainText());
    sqlauthority->post(); // written and committed at once
    setrequestsent(true);
}

void tfrmreqauhorityfo::btndel_onexecute()
{
    if (sqlauthority->isEmpty() || sqlauthority->editing())
        return;
    sqlauthority->remove(); // removed from the table at once
    sqlauthority->append(); // and a new request started
}

void tfrmreqauhorityfo::btncheck_onexecute()
{
    if (sqlauthority->editing())
        return;
    // re-read: the approver's decision, or a fresh start when the request is gone
    sqlauthority->close();
    sqlauthority->open();
}

void tfrmreqauhorityfo::btnok_onexecute()
{
    kit::Field *f = sqlauthority->active() ? sqlauthority->findField(QStringLiteral("approved")) : nullptr;
    approved = f && !sqlauthority->isEmpty() && f->asInteger() != 0 && approvedbyapprover();
    accept();
}

bool tfrmreqauhorityfo::approvedbyapprover()
{
    // An approval counts only from someone who may give it: a row marked
    // approved by anyone else (or by the requester) grants nothing.
    kit::Field *to = sqlauthority->findField(QStringLiteral("touserid"));
    kit::Field *from = sqlauthority->findField(QStringLiteral("userid"));
    if (!to || !from || to->asString().trimmed().isEmpty())
        return false;
    sqlapprover->close();
    sqlapprover->setParam(QStringLiteral("papprover"), to->asString());
    sqlapprover->setParam(QStringLiteral("pid"), kind);
    sqlapprover->setParam(QStringLiteral("pvalue"), value);
    sqlapprover->setParam(QStringLiteral("puserid"), from->asString());
    sqlapprover->open();
    const bool ok = sqlapprover->fieldByName(QStringLiteral("total"))->asInteger() > 0;
    sqlapprover->close();
    return ok;
}

void tfrmreqauhorityfo::btncancel_onexecute()
{
    approved = false;
    reject();
}

void tfrmreqauhorityfo::wapproved_onchange()
{
    const bool on = wapproved->isChecked();
    wapprovedcaption->setText(on ? labelor("lbl_approved", QStringLiteral("Approved"))
                                 : labelor("lbl_notapproved", QStringLiteral("Not approved")));
    QPalette p = wapprovedcaption->palette();
    p.setColor(QPalette::WindowText, on ? QColor(Qt::darkCyan) : QColor(Qt::darkBlue));
    wapprovedcaption->setPalette(p);
}

void tfrmreqauhorityfo::showEvent(QShowEvent *e)
{
    approved = false;
    if (sqlauthority->state() == kit::DataSetState::Insert)
        sqlauthority->fieldByName(QStringLiteral("memo"))->setAsString(memo);
    QDialog::showEvent(e);
}

void tfrmreqauhorityfo::hideEvent(QHideEvent *e)
{
    memo.clear();
    QDialog::hideEvent(e);
}

// --- the calling side ----------------------------------------------------

tauthorityapproval::tauthorityapproval(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction)
    : connection_(connection),
      transaction_(transaction)
{}

tauthorityapproval::~tauthorityapproval() = default;

bool tauthorityapproval::askapproval(const QString &kind, const QString &reference, const QString &userid,
                                     const QString &memo)
{
    // An approval still pending for another right or document allowed an
    // action that has run (an edit approved, then cancelled under another
    // approval): it is done before the dialog takes the next request, else
    // it would stay open, approved, for the next time its right is asked on
    // the document. The same right asked again on the same document is the
    // action tried again (a delete or a print that failed): its approval
    // serves the retry.
    if (pending_ && (kind != pendingkind_ || reference != pendingreference_))
        actiondone();
    if (!dialog_)
        dialog_ = std::make_unique<tfrmreqauhorityfo>(connection_, transaction_);
    tfrmreqauhorityfo &d = *dialog_;
    d.kind = kind;
    d.value = QStringLiteral("True");
    d.reference = reference;
    d.userid = userid;
    d.memo = memo;
    d.setauthorityparams();
    runmodal(d);
    if (d.approved) {
        pending_ = true;
        pendingkind_ = kind;
        pendingreference_ = reference;
    }
    return d.approved;
}

void tauthorityapproval::actiondone(bool commitandchain)
{
    if (!pending_ || !dialog_)
        return;
    kit::SqlQuery &q = *dialog_->sqlauthority;
    q.edit();
    q.fieldByName(QStringLiteral("done"))->setAsInteger(1);
    q.post(); // written at once
    pending_ = false;
    if (commitandchain && transaction_)
        transaction_->commitRetaining();
}
