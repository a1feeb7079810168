#pragma once
// The analysis centre: eight tabs over the analysis data module (ratios,
// payables and receivables due, cheques out and in, product ranking, sales
// summary, customer visits), each computed on its first visit and again
// by its refresh button. It reads only.
#include "app/childform.h"
#include "reports/engine/analysis.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTimeEdit;
class tdmanalysismo;
namespace kelvo {
class TKelvoChart;
}
namespace kit {
class DataSet;
class DateEdit;
class DbGrid;
class StatFile;
} // namespace kit

class tfrmanalysiscenterfo;

// A tab: its page, caption key, the query whose being open marks it
// computed, and its process.
struct tanalysistab {
    const char *page, *captionkey, *query;
    void (tfrmanalysiscenterfo::*process)();
};
const std::array<tanalysistab, 8> &analysistabs();

// The chart and its four option boxes of one tab.
struct tchartbox {
    kelvo::TKelvoChart *chart = nullptr;
    QComboBox *type = nullptr;
    QCheckBox *value = nullptr, *real = nullptr, *percent = nullptr;
    // The chart-option rule on this tab's boxes.
    void apply();
};

struct tscheduletab {
    reports::tanalysisside side;
    QSpinBox *next = nullptr, *count = nullptr, *period = nullptr, *nextper = nullptr, *priorper = nullptr,
             *scale = nullptr;
    kit::DbGrid *grid = nullptr;
    QLabel *sumcount = nullptr, *sum = nullptr;
    tchartbox chart;
};

struct tsalestab {
    explicit tsalestab(bool r) : ranking(r) {}
    bool ranking;
    kit::DateEdit *date1 = nullptr, *date2 = nullptr;
    QTimeEdit *time1 = nullptr, *time2 = nullptr;
    QLineEdit *product = nullptr;
    QComboBox *sort = nullptr, *sortmode = nullptr, *groupby = nullptr;
    QSpinBox *limit = nullptr;
    std::vector<QCheckBox *> measures;
    kit::DbGrid *grid = nullptr;
    QLabel *sumcount = nullptr;
    std::vector<QLabel *> sums;
    tchartbox chart;
};

class tfrmanalysiscenterfo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmanalysiscenterfo(QWidget *parent = nullptr);
    ~tfrmanalysiscenterfo() override;

    void updatelang() override;
    void ttabwidget1_onactivepagechanged(int index);
    // Whether the tab's marking query is open.
    bool computed(int index) const;

    void analize();
    void payableprocess();
    void receivableprocess();
    void pdchequeoutprocess();
    void pdchequeinprocess();
    void productrankprocess();
    void salesgroupprocess();
    void customerprocess();
    // Sets the tab's report variables and runs its report (with the action
    // dialog unless `dialog` is false).
    bool printschedule(reports::tanalysisside side, bool dialog = true);
    bool printProductRank(bool dialog = true);
    bool printSalesGroup(bool dialog = true);
    bool printCustomer(bool dialog = true);

    // The divisions (departements) of the box as the user may see them.
    QStringList divisions() const;
    QStringList departements() const;
    tscheduletab &schedule(reports::tanalysisside side) { return schedules_[size_t(side)]; }

    // The working date the main window shows now (today without one): read
    // at each run, so a date moved while the window is open counts at the
    // next refresh.
    QDate workingdate() const;
    QLineEdit *wdivision = nullptr, *wdepartement = nullptr;
    QComboBox *wcurrency = nullptr;
    QTabWidget *ttabwidget1 = nullptr;
    std::vector<QLabel *> ratiovalues, ratiodescs, ratioforms;
    tsalestab productrank{true}, salessummary{false};
    kit::DateEdit *wcustdate1 = nullptr, *wcustdate2 = nullptr;
    QSpinBox *wrange = nullptr;
    QLabel *wnewcust = nullptr, *wactivecust = nullptr, *winactivecust = nullptr, *wsumcust = nullptr;
    kit::DbGrid *wgridcustomer = nullptr;
    tchartbox customerchart;
    std::unique_ptr<tdmanalysismo> module;
    kit::StatFile *tstatfile1 = nullptr;

protected:
    void onactivate() override;

private:
    QWidget *buildratios();
    QWidget *buildschedule(reports::tanalysisside side);
    QWidget *buildsales(tsalestab &t);
    QWidget *buildcustomers();
    void schedulerun(reports::tanalysisside side);
    reports::tsalesanalysis salesoptions(const tsalestab &t) const;
    void salesfooter(tsalestab &t, kit::DataSet *ds);
    std::array<tscheduletab, 4> schedules_;
    // The splitters that give their option panel the rightmost 350 pixels
    // until the window has a state file.
    std::vector<QSplitter *> splitters_;
    bool firstlayout_ = false;
};
