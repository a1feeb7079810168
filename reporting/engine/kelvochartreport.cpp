/*
 * Connects a chart to the report system: it publishes the chart's settings as properties, resolves
 * a data source name to a dataset and places the chart on a page. The name is stored first and
 * turned into a dataset by rebind, which needs the owner's report to look it up. Painting and
 * building both reload the values from that dataset before using the chart. Painting draws the
 * live chart, while building hands the report a copy.
 */
#include "reporting/engine/kelvochartreport.h"

#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"

#include <algorithm>

namespace kelvo {

namespace {

// These lists follow the declaration order of their enums, so ctPie, with value 2, is the third
// name. Keep both in step when adding a kind.
const QStringList kChartType = {"ctBar", "ctLine", "ctPie"};
const QStringList kLegendPos = {"lpTop", "lpBottom", "lpLeft", "lpRight"};
const QStringList kValuePos = {"vpInside", "vpOutside"};
const QStringList kPercent = {"pvShowPercent", "pvShowPercentOnly"};

// Gives null for a null source and for a source of another class, which leaves the chart without a
// dataset.
kit::DataSet *kitdataset(rules::EvalDataSource *s)
{
    auto *k = dynamic_cast<tkelvodatasource *>(s);
    return k ? k->kitdataset() : nullptr;
}

}  // namespace

const ClassInfo &TxoChartContent::staticinfo()
{
    using C = TxoChartContent;
    // The defaults given here equal the initial values of the chart's fields, such as 200 for
    // Legend_Size; change them together.
    static const ClassInfo info =
        ClassBuilder<C>("TxoChartContent", nullptr)
            .text("DataSource", &C::DataSource, &C::setDataSource, QString())
            .enumm("ChartType", kChartType, &C::ChartType, ctBar)
            .object("X_ValueDB", &C::X_ValueDB)
            .collection("Y_ValuesDB", &C::ydbcount, &C::ydbitem, &C::setydbcount)
            .textm("X_AxisCaption", &C::X_AxisCaption)
            .boolean("X_LabelAsValue", &C::X_LabelAsValue, &C::setX_LabelAsValue, false)
            .textm("Y_AxisCaption", &C::Y_AxisCaption)
            .object("X_AxisLabel", &C::X_AxisLabel)
            .object("Y_AxisLabel", &C::Y_AxisLabel)
            .integerm("Shadow_Depth", &C::Shadow_Depth, 0)
            .within(-kMaxChartPixels, kMaxChartPixels)
            .colorm("Shadow_Color", &C::Shadow_Color, cl_gray)
            .booleanm("ShowValue", &C::ShowValue, true)
            .setm("ShowPercentValue", kPercent, &C::ShowPercentValue, 0u)
            .enumm("Legend_Position", kLegendPos, &C::Legend_Position, lpBottom)
            .booleanm("Legend_Show", &C::Legend_Show, true)
            .colorm("Legend_BackColor", &C::Legend_BackColor, cl_white)
            .colorm("Legend_LineColor", &C::Legend_LineColor, cl_black)
            .integerm("Legend_Size", &C::Legend_Size, 200)
            .within(-kMaxChartPixels, kMaxChartPixels)
            .enumm("ValuePosition", kValuePos, &C::ValuePosition, vpInside)
            .object("AxisCaption", &C::AxisCaption)
            .textm("ChartCaption", &C::ChartCaption)
            .object("ChartCaptionStyle", &C::ChartCaptionStyle)
            .build();
    return info;
}

void TxoChartContent::setDataSource(const QString &name)
{
    // The same name is looked up again while no source is bound, so an earlier failed lookup can
    // be retried.
    if (name == m_datasource && m_source)
        return;
    m_datasource = name;
    // While loading only the name is kept; the binding then waits for a later rebind, such as the
    // one in resetcontent.
    if (!loading())
        rebind();
}

void TxoChartContent::rebind()
{
    TKelvo *r = m_owner ? m_owner->report() : nullptr;
    // Without an owner, a report or a name the source becomes null, and the next line then drops
    // the old dataset too.
    m_source = r && !m_datasource.isEmpty() ? r->finddatasource(m_datasource) : nullptr;
    setChartDataSource(kitdataset(m_source));
}

TxoChartReport::TxoChartReport(PropertyObject *owner)
    : TxoReportTemplate(owner), m_chart(std::make_unique<TxoChartContent>(this))
{
}

const ClassInfo &TxoChartReport::staticinfo()
{
    using C = TxoChartReport;
    static const ClassInfo info = ClassBuilder<C>("TxoChartReport", &TxoReportTemplate::staticinfo())
                                      .object("Report_Chart", &C::Report_Chart)
                                      .factory([](PropertyObject *owner) { return new TxoChartReport(owner); })
                                      .build();
    return info;
}

void TxoChartReport::paintcontent(kit::Canvas &canvas, const RectI &content)
{
    m_chart->loaddata();
    m_chart->paintchart(canvas, content);
}

void TxoChartReport::collectcontentdatasets(std::vector<kit::DataSet *> &list) const
{
    if (loading())
        return;
    // A dataset already in the list is not added twice.
    if (kit::DataSet *ds = m_chart->ChartDataSource())
        if (std::find(list.begin(), list.end(), ds) == list.end())
            list.push_back(ds);
}

void TxoChartReport::beforebuild()
{
    if (kit::DataSet *ds = m_chart->ChartDataSource())
        if (ds->active())
            ds->first();
}

void TxoChartReport::resetcontent() { m_chart->rebind(); }

int TxoChartReport::buildcontent(const RectI &content, bool &finished)
{
    // With y 100, height 500 and an 80 pixel footer, the chart gets height 420 and the method
    // returns 520.
    RectI r = content;
    if (Report_Footer_RowValues.count() > 0)
        r.cy -= px(Report_Footer_Height);
    m_chart->loaddata();
    // The page gets its own clone, so a later loaddata on this chart does not change it.
    if (TKelvo *k = report())
        k->setpagechart(m_chart->clone(), r);
    // The chart is complete after one call, even when there is no report to take it.
    finished = true;
    return content.y + r.cy;
}

}  // namespace kelvo
