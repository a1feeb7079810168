// Charts: the chart object (X values, value series, their styles and every
// chart setting), its binding to a dataset, its drawing onto a canvas
// (bar, line and pie charts with title, legend, axes and captions) and the
// chart widget of the windows. The chart report kind and the page painter
// draw the same object.
#pragma once

#include "kit/canvas.h"
#include "kit/db/dataset.h"
#include "reporting/engine/kelvoclasses.h"
#include "reporting/engine/kelvoglob.h"
#include "reporting/engine/kelvoproperties.h"
#include "reporting/rules/evalvalue.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace kelvo {

enum chartty { ctBar, ctLine, ctPie };
enum legendposty { lpTop, lpBottom, lpLeft, lpRight };
enum valueposty { vpInside, vpOutside };
enum percentvalue : uint { pvShowPercent = 1, pvShowPercentOnly = 2 };
enum stockbitmapty {
    stb_none, stb_dens0, stb_dens10, stb_dens25, stb_dens50, stb_dens75, stb_dens90, stb_dens100, stb_block2,
    stb_block3, stb_block4, stb_hatchup3, stb_hatchup4, stb_hatchup5, stb_hatchdown3, stb_hatchdown4,
    stb_hatchdown5, stb_crosshatch3, stb_crosshatch4, stb_crosshatch5, stb_crosshatch6
};

// The hatch picture of a stock pattern (dark pixels are drawn); null for
// stb_none.
QImage stockbitmap(stockbitmapty pattern);
// The colour of the n-th drawn pie slice and the hatch of the n-th slice
// of a hatched pie (both cycle).
colorty slicecolor(int n);
stockbitmapty slicepattern(int n);
// Drawn and skipped lengths of a chart line style.
QVector<double> chartdashes(linestylety style);

class TChartItemsX;
class TxoCustomChart;

// One value and its display text.
class TChartItem
{
public:
    explicit TChartItem(TChartItemsX *owner) : m_owner(owner) {}
    TChartItemsX *owner() const { return m_owner; }
    const rules::EvalValue &Value() const { return m_value; }
    // Stores the value and, when it changed, renders Text with the owning
    // list's Format.
    void setValue(const rules::EvalValue &v);
    const QString &Text() const { return m_text; }
    // Copies value and text as they are.
    void assign(const TChartItem &other);
    // The value as a number (Null, empty and non-numbers count 0).
    double number() const;

private:
    TChartItemsX *m_owner;
    rules::EvalValue m_value = rules::EvalValue::null();
    QString m_text;
};

// A text style: font, alignment and Format (plus a stored picture).
class TChartItems : public PropertyObject
{
public:
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    bool Font_Bold = false;
    bool Font_Italic = false;
    bool Font_UnderLine = false;
    bool Font_StrikeOut = false;
    QString Font_Name = QStringLiteral("Arial");
    qint64 Font_Size = 10;
    colorty Font_Color = cl_black;
    halignty Alignment_Horizontal = ha_Left;
    valignty Alignment_Vertical = va_Center;
    ellipsety Ellipse = el_None;
    uint TextOptions = 0;
    const QString &Format() const { return m_format; }
    void setformat(const QString &f) { m_format = f; }
    QByteArray Bitmap;

    // Copies the style of another style (not its items).
    virtual void assign(const TChartItems &other);
    // Canvas text flags of the alignment.
    unsigned textflags() const;
    // The canvas font at a scale.
    kit::FontInfo font(double scale) const;

private:
    QString m_format;
};

class TChartAxis : public TChartItems
{
public:
    TChartAxis() = default;
    TChartAxis(halignty h, qint64 size) { Alignment_Horizontal = h; Font_Size = size; }
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }
};

// The X values (categories): an ordered list of items.
class TChartItemsX : public TChartItems
{
public:
    ~TChartItemsX() override;
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    int count() const { return int(m_items.size()); }
    TChartItem *item(int i) const { return m_items[size_t(i)].get(); }
    // Appends n new items (Null values, empty texts).
    void setcount(int n);
    void clearitems() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TChartItem>> m_items;
};

// One value series and its drawing style.
class TChartItemsY : public TChartItemsX
{
public:
    explicit TChartItemsY(TxoCustomChart *chart = nullptr) : m_chart(chart) {}
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }
    TxoCustomChart *chart() const { return m_chart; }

    colorty BackColor = cl_white;
    colorty LineColor = cl_black;
    capstylety LineCap = cs_butt;
    kit::joinstylety LineJoin = kit::js_miter;
    linestylety LineStyle = ls_Solid;
    double LineWidth = 0;
    stockbitmapty FillPattern = stb_none;
    colorty FillColor = cl_ltgray;
    QString LabelLegend;
    bool Visible = true;

    void assign(const TChartItems &other) override;

private:
    TxoCustomChart *m_chart;
};

class TChartYColItem : public PropertyObject
{
public:
    explicit TChartYColItem(TxoCustomChart *chart) : m_values(std::make_unique<TChartItemsY>(chart)) {}
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }
    TChartItemsY *Values() const { return m_values.get(); }
    void assign(const TChartYColItem &other) { m_values->assign(*other.m_values); }

private:
    std::unique_ptr<TChartItemsY> m_values;
};

// The series list of a plain chart.
class TChartYCol
{
public:
    explicit TChartYCol(TxoCustomChart *chart) : m_chart(chart) {}
    int count() const { return int(m_items.size()); }
    TChartYColItem *getitems(int i) const { return m_items[size_t(i)].get(); }
    TChartItemsY *series(int i) const { return getitems(i)->Values(); }
    void setcount(int n);
    TChartItemsY *add();

private:
    TxoCustomChart *m_chart;
    std::vector<std::unique_ptr<TChartYColItem>> m_items;
};

// X values bound to one field of the chart's dataset.
class TdbChartItemsX : public TChartItemsX
{
public:
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }
    QString DataField;
};

// A series bound to one numeric field.
class TdbChartItemsY : public TChartItemsY
{
public:
    explicit TdbChartItemsY(TxoCustomChart *chart = nullptr) : TChartItemsY(chart) {}
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }
    QString DataField;
    void assign(const TChartItems &other) override;
};

class TdbChartYColItem : public PropertyObject
{
public:
    explicit TdbChartYColItem(TxoCustomChart *chart) : m_values(std::make_unique<TdbChartItemsY>(chart)) {}
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }
    TdbChartItemsY *Values() const { return m_values.get(); }
    void assign(const TdbChartYColItem &other) { m_values->assign(*other.m_values); }

private:
    std::unique_ptr<TdbChartItemsY> m_values;
};

// The bound series list (Y_ValuesDB).
class TdbChartYCol
{
public:
    explicit TdbChartYCol(TxoCustomChart *chart) : m_chart(chart) {}
    int count() const { return int(m_items.size()); }
    TdbChartYColItem *getitems(int i) const { return m_items[size_t(i)].get(); }
    TdbChartItemsY *series(int i) const { return getitems(i)->Values(); }
    void setcount(int n);
    TdbChartItemsY *add();

private:
    TxoCustomChart *m_chart;
    std::vector<std::unique_ptr<TdbChartYColItem>> m_items;
};

// The chart: settings, X values and series, drawn by paintchart.
class TxoCustomChart : public PropertyObject
{
public:
    TxoCustomChart();
    ~TxoCustomChart() override;
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    chartty ChartType = ctBar;
    TChartItemsX *xvalues() const { return m_x.get(); }
    TChartYCol &series() { return m_series; }
    const TChartYCol &series() const { return m_series; }

    qint64 Shadow_Depth = 0;
    colorty Shadow_Color = cl_gray;
    bool ShowValue = true;
    bool Legend_Show = true;
    valueposty ValuePosition = vpInside;
    legendposty Legend_Position = lpBottom;
    QString X_AxisCaption = QStringLiteral("Axis X");
    QString Y_AxisCaption = QStringLiteral("Axis Y");
    QString ChartCaption = QStringLiteral("Chart Title");
    TChartAxis *X_AxisLabel() const { return m_xlabel.get(); }
    TChartAxis *Y_AxisLabel() const { return m_ylabel.get(); }
    TChartAxis *AxisCaption() const { return m_axiscaption.get(); }
    TChartAxis *ChartCaptionStyle() const { return m_captionstyle.get(); }
    qint64 Legend_Size = 200;
    colorty Legend_BackColor = cl_white;
    colorty Legend_LineColor = cl_black;
    bool X_LabelAsValue() const { return m_labelasvalue; }
    virtual void setX_LabelAsValue(bool on) { m_labelasvalue = on; }
    double scale = 1.0;
    uint ShowPercentValue = 0;

    // The value label of item i of a series (empty without ShowValue).
    QString valuetext(const TChartItemsY &series, int i) const;
    // Draws the whole chart into the rectangle; restores the canvas state.
    void paintchart(kit::Canvas &canvas, const RectI &rect);
    // A frozen copy: every setting, the X values and series with their items.
    std::unique_ptr<TxoCustomChart> clone() const;

protected:
    bool m_labelasvalue = false;

private:
    std::unique_ptr<TChartItemsX> m_x;
    TChartYCol m_series;
    std::unique_ptr<TChartAxis> m_xlabel, m_ylabel, m_axiscaption, m_captionstyle;
};

// The chart bound to a dataset: X_ValueDB and Y_ValuesDB name the fields,
// loaddata reads the whole dataset into the X values and series.
class TxodbCustomChart : public TxoCustomChart
{
public:
    TxodbCustomChart();
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    TdbChartItemsX *X_ValueDB() const { return m_xdb.get(); }
    TdbChartYCol &Y_ValuesDB() { return m_ydb; }
    const TdbChartYCol &Y_ValuesDB() const { return m_ydb; }
    kit::DataSet *ChartDataSource() const { return m_source.data(); }
    void setChartDataSource(kit::DataSet *ds) { m_source = ds; }
    // Y_ValuesDB as the property system's collection.
    int ydbcount() const { return m_ydb.count(); }
    PropertyObject *ydbitem(int i) const { return m_ydb.getitems(i); }
    void setydbcount(int n) { m_ydb.setcount(n); }

    void setX_LabelAsValue(bool on) override;
    void loaddata();
    void cleardata();

private:
    kit::Field *xfield() const;
    std::unique_ptr<TdbChartItemsX> m_xdb;
    TdbChartYCol m_ydb;
    QPointer<kit::DataSet> m_source;
};

// The class templates and forms store: publishes every setting.
class TxoCustomChartWidget : public TxodbCustomChart
{
public:
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }
};

// True for the field kinds a series (or X values to scale) may take.
bool chartnumericfield(kit::FieldType type);

// The chart widget of the windows: paints its chart, a click switches
// bar -> line -> pie -> bar, refreshdata reloads the values.
class TKelvoChart : public QWidget
{
    Q_OBJECT
public:
    explicit TKelvoChart(QWidget *parent = nullptr);
    ~TKelvoChart() override;
    TxoCustomChartWidget *Chart() const { return m_chart.get(); }
    void refreshdata();
    // In design state clicks do not switch the chart kind.
    bool designing = false;

signals:
    // A click turned the chart to another kind (0 bar, 1 line, 2 pie).
    void charttypeclicked(int type);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::unique_ptr<TxoCustomChartWidget> m_chart;
};

}  // namespace kelvo
