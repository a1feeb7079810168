#pragma once
// The analysis centre without windows: the statement of each tab as a pure
// function of its options, the one period scheme of the due and cheque
// tabs, the ratio table and the chart-option rule. Every id, date and text
// a user chose is a bound parameter.
#include "reports/engine/reportsql.h"

#include <QDate>
#include <QStringList>

#include <vector>

namespace reports {

// ---- Period scheme (receivables, payables, cheques out and in)

struct tanalysisperiods {
    int length = 7; // days of one period; below 1 refused
    int prior = 3;  // periods before the working date (below 0 counts as 0)
    int next = 3;   // periods after it
};
bool analysisperiodsvalid(const tanalysisperiods &p);

// One document of a schedule: its due date and its amount in the company's
// currency (what the chart and the total add up).
struct tdueitem {
    QDate duedate;
    double amount = 0;
};
struct tperiodrow {
    QString label;
    double value = 0;
};
struct tschedule {
    std::vector<tperiodrow> rows; // previous, -B*P ... -P, 0, P ... A*P, next
    double total = 0;             // unscaled
    int count = 0;
};
// The row of a due date: previous when more than `prior` periods before the
// working date, next when more than `next` after, else the period the
// day count truncated toward zero falls in. Requires a valid scheme.
int analysisperiodrow(const tanalysisperiods &p, const QDate &workingdate, const QDate &duedate);
// The period rows of the items (only "previous" when there is none), each
// value divided by the scale when the scale is above 1.
tschedule analysisschedule(const std::vector<tdueitem> &items, const QDate &workingdate, const tanalysisperiods &p,
                           int scale, const QString &previous, const QString &next);
// "Receivable (in 1000)" when the scale is above 1, else the text alone.
QString analysisscaledcaption(const QString &text, const QString &in, int scale);

// ---- Currency factors of a document

// Company amount -> the document's currency: rateused / ratedefault, 1
// when ratedefault is not above 0.
double analysisreversefactor(double rateused, double ratedefault);
// The document's amount -> the company's currency: ratedefault / rateused,
// 1 when rateused is not above 0.
double analysiscompanyfactor(double ratedefault, double rateused);

// ---- Due schedules and cheques

enum class tanalysisside { receivable, payable, chequeout, chequein };
// The open invoices (kind 0 or 2, not paid in full) of the divisions due up
// to today plus `daysahead`, earliest due first, at most `count` (0: all);
// or the open giros of the divisions (`accepted` 0) due up to the same day.
tsqlandparams analysisduesql(tanalysisside side, const QStringList &divisions, const QDate &today, int daysahead,
                             int count);

// ---- Financial ratios

struct tratiosum {
    bool debit; // sum(debit-credit), else sum(credit-debit)
    std::vector<int> types;
};
struct tratiodef {
    const char *framekey, *valuebox, *descbox, *desckey;
    tratiosum numerator, denominator;
    const char *numeratortextkey, *denominatortextkey;
};
// The seven ratios in the order they are computed and shown.
const std::vector<tratiodef> &analysisratios();
// The sum of approved journal lines of the account types up to the cut-off,
// of the divisions (always applied: no division, no line).
tsqlandparams analysisratiosql(const tratiosum &sum, const QStringList &divisions, const QDate &cutoff);
// numerator / denominator when the denominator is above 0, else 0.
double analysisratio(double numerator, double denominator);

// ---- Sales analyses

struct tsalesanalysis {
    QDate date1, date2;
    QTime time1{0, 0, 0}, time2{23, 59, 59};
    QString product; // ids or "GROUP=" group ids
    QString currency;
    QStringList divisions, departements; // as the select dialog resolved them
    bool divisionsrestricted = false;    // the right lists allowed divisions
    bool departementsrestricted = false;
    QString sortkey; // "0" .. "6"
    int sortmode = 1; // 0 ascending
    int limit = 0;
    int groupby = 0; // sales summary: 0 division .. 5 user
};
// The ranking column of a sort key ("sumqty" for an empty or unknown one).
QString analysisrankcolumn(const QString &key);
// The label key of a sort key's measure ("str_qty" likewise).
QString analysisrankkey(const QString &key);
tsqlandparams analysisproductranksql(const tsalesanalysis &a);

struct tgroupbydef {
    const char *axiskey, *column, *table, *namecolumn, *captionkey;
};
// The six group-by choices of the sales summary.
const std::vector<tgroupbydef> &analysisgroupbys();
tsqlandparams analysissalesgroupsql(const tsalesanalysis &a);

// Customers per range of visits in the period: ranges of width
// `range` + 1 ("0-2", "3-5" with 2), ascending.
tsqlandparams analysisvisitsql(const QDate &date1, const QDate &date2, int range);
// Customers registered in the period.
tsqlandparams analysisnewcustomersql(const QDate &date1, const QDate &date2);
// Customers with a sale of the divisions in the period.
tsqlandparams analysisactivecustomersql(const QStringList &divisions, const QDate &date1, const QDate &date2);
QString analysisallcustomersql();

// ---- Chart options (one rule for every tab)

enum : unsigned { chartpercent = 1, chartpercentonly = 2 }; // the chart's percent flags
struct tchartoptions {
    bool othersenabled = true; // the real-value and percent boxes
    bool showvalue = true;
    unsigned percent = 0;
};
tchartoptions analysischartoptions(bool showvalue, bool showrealvalue, bool showpercent);

} // namespace reports
