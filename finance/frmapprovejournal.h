#pragma once
// The journal approval list: the journals still waiting for approval, paged
// by the bar (opened on the last page), the lines of the current one with
// their sums, refreshed every few minutes with a sound when the number of
// waiting journals changed. Ticking a journal (with a remark) and saving
// approves its header and every line through the journal module, in one
// transaction; deleting removes it as the journal window does (its delete
// right, its audit row). A journal changed or deleted meanwhile is refused
// with a message.
#include "finance/engine/journal/journaldoc.h"
#include "masterdata/masterframe.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QSpinBox;
class QTimer;
class tauthorityapproval;
class tdbpagedlist;

const tmasterdef &approvejournaldef();

class tfrmapprovejournalfo : public tmasterframefo {
    Q_OBJECT
public:
    explicit tfrmapprovejournalfo(QWidget *parent = nullptr);
    ~tfrmapprovejournalfo() override;

    void updatelang() override;
    void openrecordset(tqvdbbutton &bar) override;
    void changelimit(tqvdbbutton &bar) override;
    void recordbeforedelete(tqvdbbutton &bar) override;
    void ttimer1_ontimer();
    void wrefreshtime_onchange();

    tjournalapprovals &approvals() { return *approvals_; }
    tauthorityapproval &approval();
    kit::SqlQuery *sqljournaldetail() const;

    QSpinBox *wrefreshtime = nullptr;
    QLabel *tlabel1 = nullptr;
    QTimer *ttimer1 = nullptr;
    kit::DbGrid *tdbwidgetgrid2 = nullptr; // the current journal's lines
    QLineEdit *wsumdebit = nullptr, *wsumcredit = nullptr;
    // The sound a changed number of journals plays (replaceable by tests).
    std::function<void(int)> playsound;
    int rowsseen() const { return seen_; }

protected:
    void preparewindow() override;
    void afterpost(kit::DataSet &ds) override;
    void addreportsources(const std::function<void(const QString &name, kit::DataSet *dataset)> &add,
                          kelvo::tkelvolookupbuffers &) override;

private:
    void afteropen();
    void showlines();
    void linetitles();
    // Reads the list again on the bar's page, staying on `jtid` when it is there.
    void reload(const QString &jtid = {});
    void tell(const tdocresult &r);

    std::unique_ptr<tjournalapprovals> approvals_;
    std::unique_ptr<tauthorityapproval> approval_;
    std::unique_ptr<kit::SqlQuery> sqlcount_;
    std::unique_ptr<tdbpagedlist> list_;
    int seen_ = 0;
};
