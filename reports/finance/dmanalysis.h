#pragma once
// The analysis data module: no window, owning the datasets, chart rows and
// report components of the analysis centre, and running each tab's
// analysis from its options. Everything reads; nothing is written.
#include "reports/engine/analysis.h"

#include <QObject>

#include <memory>
#include <vector>

namespace kelvo {
class TKelvo;
class tkelvodatasource;
} // namespace kelvo
namespace rules {
class tkelvodatasources;
}
namespace kit {
class DataSet;
class SqlQuery;
class SqlTransaction;
class StatFile;
class tmysqlconnection;
} // namespace kit

// The options of a due or cheque tab.
struct tdueoptions {
    int daysahead = 30, count = 0;
    reports::tanalysisperiods periods;
    int scale = 1;
};

struct tduesummary {
    int count = 0;
    double total = 0; // in the company's currency, unscaled
};

struct tcustomersummary {
    qint64 newcustomers = 0, active = 0, inactive = 0, total = 0;
};

class tdmanalysismo : public QObject {
    Q_OBJECT
public:
    // On the shared connection and transaction unless others are given.
    explicit tdmanalysismo(QObject *parent = nullptr, kit::tmysqlconnection *connection = nullptr,
                           kit::SqlTransaction *transaction = nullptr);
    ~tdmanalysismo() override;

    // The templates of the report components, in the current language.
    void dmanalysismo_onloaded();

    // Seven ratios, in the table's order; sqlanalys stays open.
    std::vector<double> analize(const QStringList &divisions, const QDate &cutoff);
    // A due schedule (receivable or payable) or a cheque tab: the list, its
    // period rows and the totals. The working date places the periods,
    // today the horizon and the balances.
    tduesummary schedule(reports::tanalysisside side, const tdueoptions &o, const QStringList &divisions,
                         const QDate &workingdate, const QDate &today);
    void productrank(const reports::tsalesanalysis &a);
    void salesgroup(const reports::tsalesanalysis &a);
    tcustomersummary customers(const QStringList &divisions, const QDate &date1, const QDate &date2, int range);

    // The query whose being open marks each side's tab computed, its list
    // of rows and its chart rows.
    kit::SqlQuery *query(reports::tanalysisside side) const;
    kit::DataSet *rows(reports::tanalysisside side) const;
    kit::DataSet *chart(reports::tanalysisside side) const;
    kelvo::TKelvo *report(reports::tanalysisside side) const;

    kit::SqlQuery *sqlcurrency, *sqlanalys, *sqlreceivable, *sqlPayable, *sqlpdchequein, *sqlpdchequeout;
    kit::SqlQuery *sqlproductrank, *sqlsalesgroup, *sqlcustomerbuy, *sqlcustomer;
    kit::DataSet *sqlreceivable2, *sqlpayable2;
    kit::DataSet *sqlreceivableChart, *sqlPayableChart, *sqlpdchequeinChart, *sqlpdchequeoutChart;
    kelvo::TKelvo *repreceivable, *reppayable, *reppdchequeout, *reppdchequein, *repProductRank, *repSalesGroup,
        *repCustomer, *TKelvo1;
    kit::StatFile *tstatfile1;

private:
    kelvo::TKelvo *makereport(const char *name, const std::vector<std::pair<const char *, kit::DataSet *>> &sources);
    std::vector<std::unique_ptr<kelvo::tkelvodatasource>> sources_;
};

// The one instance while the analysis centre is open.
extern tdmanalysismo *dmanalysismo;
