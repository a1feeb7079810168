#pragma once
// The approval list: the authority requests addressed to the logged-in
// user, paged (every page reachable through the bar's page box), opened on
// the last page, refreshed every few minutes with a sound when the number of
// requests changed. Ticking "approved" stamps the approval time; each post
// is written and committed at once, so the requester sees it on the next
// check.
#include "dataentry/dbpagedlist.h"
#include "masterdata/masterframe.h"

#include <QDateTime>

#include <functional>
#include <memory>

class QLabel;
class QSpinBox;
class QTimer;

// The timer interval in milliseconds for a refresh time in minutes; 0 for
// none (manual refresh). Kept wide, so long refresh times do not overflow.
qint64 approvalrefreshms(int minutes);
// The longest refresh time the window offers, in minutes (one day).
inline constexpr int approvalrefreshmax = 1440;

// Sets a request's approval time by its tick: now when ticked, empty when not.
void setapprovaltime(kit::DataSet &ds, const QDateTime &now);

const tmasterdef &approvementdef();

class tfrmapprovementfo : public tmasterframefo {
    Q_OBJECT
public:
    explicit tfrmapprovementfo(QWidget *parent = nullptr);
    ~tfrmapprovementfo() override;

    void updatelang() override;
    void openrecordset(tqvdbbutton &bar) override;
    void changelimit(tqvdbbutton &bar) override;
    void ttimer1_ontimer();
    void wrefreshtime_onchange();

    QSpinBox *wrefreshtime = nullptr;
    QLabel *tlabel1 = nullptr;
    QTimer *ttimer1 = nullptr;
    // The sound a changed number of requests plays (replaceable by tests).
    std::function<void(int)> playsound;
    // The number of requests seen at the last opening.
    int rowsseen() const { return seen_; }

protected:
    void preparewindow() override;
    void checkbeforepost(kit::DataSet &ds) override;

private:
    void afteropen();
    std::unique_ptr<kit::SqlQuery> sqlcount_;
    std::unique_ptr<tdbpagedlist> list_;
    int seen_ = 0;
    bool routine_ = false; // approvals go through the company's routine
};
