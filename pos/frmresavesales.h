#pragma once
// The re-save tool: every point-of-sale sale of a range of dates posted
// again through the sales data module, posted or not; each sale's stock
// rows, journal lines and open giros are written afresh, its posted mark
// stays as it was. A sale that fails is told at the end, the run goes on.
#include "app/childform.h"
#include "pos/engine/postingrun.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
namespace kit {
class DateEdit;
}

class tfrmresavesalesfo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmresavesalesfo(QWidget *parent = nullptr);
    ~tfrmresavesalesfo() override;
    void updatelang() override;

    bool btnprocess_onexecute();
    void btnclose_onexecute();
    const tpostingresult &lastresult() const { return last_; }
    std::function<void(const QString &text)> tell; // tests: the message the run ended with

    QGroupBox *tgroupbox1 = nullptr;
    kit::DateEdit *wdate1 = nullptr, *wdate2 = nullptr;
    QCheckBox *wrecalc = nullptr;
    QProgressBar *tprogressbar1 = nullptr;
    QLabel *tlabel1 = nullptr;
    QPushButton *btnprocess = nullptr, *btnclose = nullptr;

private:
    void say(const QString &text);
    QLabel *lbldate1 = nullptr, *lbldate2 = nullptr;
    tpostingresult last_;
};
