// The chart report: one chart of a dataset of the host window filling the
// content area of its page, between the template's headers and footers.
// The bound chart reads the dataset; the page store gets a frozen copy.
#pragma once

#include "reporting/engine/kelvochart.h"
#include "reporting/engine/kelvoclasses.h"

namespace kelvo {

class TxoChartReport;

// The data-bound chart of a chart report; DataSource names one of the
// report component's data sources.
class TxoChartContent : public TxodbCustomChart
{
public:
    explicit TxoChartContent(TxoChartReport *owner) : m_owner(owner) {}
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    const QString &DataSource() const { return m_datasource; }
    void setDataSource(const QString &name);
    // Looks the stored name up again and binds the chart to what it finds.
    void rebind();
    rules::EvalDataSource *source() const { return m_source; }

private:
    TxoChartReport *m_owner;
    QString m_datasource;
    rules::EvalDataSource *m_source = nullptr;
};

class TxoChartReport : public TxoReportTemplate
{
public:
    explicit TxoChartReport(PropertyObject *owner);
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    TxoChartContent *Report_Chart() const { return m_chart.get(); }

    // Draws the chart with fresh data into a content rectangle (design view).
    void paintcontent(kit::Canvas &canvas, const RectI &content) override;
    void collectcontentdatasets(std::vector<kit::DataSet *> &list) const override;
    int buildcontent(const RectI &content, bool &finished) override;
    void beforebuild() override;
    void resetcontent() override;

private:
    std::unique_ptr<TxoChartContent> m_chart;
};

}  // namespace kelvo
