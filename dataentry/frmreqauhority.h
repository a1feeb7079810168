#pragma once
// Asking a supervisor for a missing right. The request is a row of table
// authorityrequest addressed to one approver; the approver ticks it in his
// approval list on his own workstation, and the requester sees the decision
// by checking (re-reading the row). An approved request covers one
// execution of the action: the calling window marks it done afterwards, and
// the next need starts a new request.
//
// Calling windows use tauthorityapproval:
//   if (!userright(kind)) {
//       if (!approval.askapproval(kind, documentid, currentuserid))
//           return abort;          // refused: the action does not run
//   }
//   ... the action ...
//   approval.actiondone();         // after it completed
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
namespace kit {
class DbCheckBox;
class DbMemo;
class FieldLink;
class SqlQuery;
class SqlTransaction;
class tmysqlconnection;
} // namespace kit

class tfrmreqauhorityfo : public QDialog {
    Q_OBJECT
public:
    tfrmreqauhorityfo(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, QWidget *parent = nullptr);
    ~tfrmreqauhorityfo() override;

    // Set by the caller before setauthorityparams.
    QString kind;      // the six-digit right id
    QString value;     // the value an approver must hold for it ("True")
    QString userid;    // the requesting user
    QString reference; // the document id
    QString memo;      // preset note; cleared whenever the dialog is hidden
    // The outcome, read after the dialog closed.
    bool approved = false;

    // Reads the possible approvers and this user's open request for the
    // right and reference (or starts a new one).
    void setauthorityparams();
    void updatelang();

    // The request row (one open request of the user, right and reference).
    kit::SqlQuery *sqlauthority = nullptr;
    // The users who may approve: they hold the right with the value and the
    // right to open the approval list.
    kit::SqlQuery *sqlusers = nullptr;
    // Whether the request's approver may approve it (approvedbyapprover).
    kit::SqlQuery *sqlapprover = nullptr;

    QComboBox *wtouserid = nullptr;
    kit::DbMemo *wmemo = nullptr;
    QPushButton *btnsend = nullptr;
    QPushButton *btndel = nullptr;
    QPushButton *btncheck = nullptr;
    kit::DbCheckBox *wapproved = nullptr;
    QLabel *wapprovedcaption = nullptr;
    QPushButton *btnok = nullptr;
    QPushButton *btncancel = nullptr;

    void btnsend_onexecute();
    void btndel_onexecute();
    void btncheck_onexecute();
    void btnok_onexecute();
    void btncancel_onexecute();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void sqlauthority_afteropen();
    void startrequest();
    void setrequestsent(bool sent);
    void wapproved_onchange();
    void refreshapprover();
    void fillapprovers();
    bool approvedbyapprover();

    kit::SqlTransaction *transaction_;
    QLabel *lbltouserid_ = nullptr;
    QLabel *lblmemo_ = nullptr;
    QStandardItemModel *approvers_ = nullptr;
    std::unique_ptr<kit::FieldLink> touseridlink_;
    bool loadingapprover_ = false;
};

// The calling side of the approval: one dialog per window, created on first
// need; a pending approval is marked done once the action has run.
class tauthorityapproval {
public:
    tauthorityapproval(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction);
    ~tauthorityapproval();

    // Shows the request dialog for the right and document; true when an
    // approved request allows the action (it is then pending).
    bool askapproval(const QString &kind, const QString &reference, const QString &userid, const QString &memo = {});
    // After the approved action completed: the request is marked done, so
    // it is never used again; with commitandchain the work is committed.
    void actiondone(bool commitandchain = false);
    bool pending() const { return pending_; }
    tfrmreqauhorityfo *dialog() const { return dialog_.get(); }

    // Shows the dialog modally; tests replace it.
    std::function<int(tfrmreqauhorityfo &)> runmodal = [](tfrmreqauhorityfo &d) { return d.exec(); };

private:
    kit::tmysqlconnection *connection_;
    kit::SqlTransaction *transaction_;
    std::unique_ptr<tfrmreqauhorityfo> dialog_;
    bool pending_ = false;
    QString pendingkind_, pendingreference_; // what the pending approval allows
};
