#pragma once
// The posting window: the stored point-of-sale sales of one division and a
// range of dates posted one after the other, after a stock check that
// refuses the whole run and prepares a stock adjustment of what is short.
// The run itself is the widget-free posting run (pos/engine/postingrun.h);
// the window shows its progress and, at its end, what was posted and what
// was not, with each sale's number and reason.
#include "app/childform.h"
#include "pos/engine/postingrun.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
namespace kit {
class DateEdit;
}

class tfrmpostingposfo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmpostingposfo(QWidget *parent = nullptr);
    ~tfrmpostingposfo() override;
    void updatelang() override;

    // The run; false when it was refused (range, division, stock) or found
    // no sale to post.
    bool btnprocess_onexecute();
    void btnclose_onexecute();
    // The last run's result (for the summary and tests).
    const tpostingresult &lastresult() const { return last_; }
    const tstockcheck &lastcheck() const { return check_; }
    // Tests: the message the run ended with.
    std::function<void(const QString &text)> tell;

    kit::DateEdit *wdate1 = nullptr, *wdate2 = nullptr;
    QComboBox *wdivision = nullptr;
    QProgressBar *tprogressbar1 = nullptr;
    QLabel *tlabel1 = nullptr, *tlabel2 = nullptr;
    QPushButton *btnprocess = nullptr, *btnclose = nullptr;

private:
    void frmpostingposfo_onloaded();
    void say(const QString &text);
    QLabel *lbldate1 = nullptr, *lbldate2 = nullptr, *lbldivision = nullptr;
    tpostingresult last_;
    tstockcheck check_;
};

// What the posting and the re-save windows share: the context of a run (the
// program's, without questions or messages in between), a date box showing
// today, and the progress bar of a run.
tsalescontext postingcontext();
kit::DateEdit *rundateedit(QWidget *parent, const char *name);
QProgressBar *runprogressbar(QWidget *parent);

// The lines a run's end shows: how many were posted, then each sale not
// posted with its reason (the texts of its keys and what it concerns).
QString postingsummary(const tpostingresult &result, const std::function<QString(const QString &)> &text);
