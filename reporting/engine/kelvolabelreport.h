// The label report: sheets of labels, one label per record, laid out as a
// grid of Colums x Rows labels on each page, filled across first, then
// down. Every label is the same small stack of rows drawn at the label's
// place; the records come from the dataset of the label's driving row.
#pragma once

#include "reporting/engine/kelvoclasses.h"

namespace kelvo {

class TxoLabelReport;

// The label: its rows and its size in report units.
class TxoLabelPaper : public PropertyObject, public TTabsCol
{
public:
    explicit TxoLabelPaper(TxoLabelReport *owner);
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    double PaperHeight = 0;
    double PaperWidth = 0;  // every row of the label is drawn this wide
};

// Labels across and down a sheet, at most: a grid of fixed labels (no
// records to run out of) is printed whole on its page. (A count below 1
// is taken as 1.)
constexpr int kMaxLabelGrid = 1000;

class TxoLabelContent : public PropertyObject
{
public:
    explicit TxoLabelContent(TxoLabelReport *owner);
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    double HorizontalMargin = 0;  // gap between two labels side by side
    double VerticalMargin = 0;    // gap between two rows of labels
    // Labels across and down a page; at least 1 (a grid without columns or
    // rows could never place a label).
    qint64 Colums() const { return m_colums; }
    void setColums(qint64 n) { m_colums = std::max<qint64>(1, n); }
    qint64 Rows() const { return m_rows; }
    void setRows(qint64 n) { m_rows = std::max<qint64>(1, n); }
    TxoLabelPaper *Labels() const { return m_labels.get(); }

private:
    qint64 m_colums = 2;
    qint64 m_rows = 1;
    std::unique_ptr<TxoLabelPaper> m_labels;
};

class TxoLabelReport : public TxoReportTemplate
{
public:
    explicit TxoLabelReport(PropertyObject *owner);
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    TxoLabelContent *Report_Content() const { return m_content.get(); }

    void applycontentpixelperunit(double newppu, double oldppu) override;
    void collectcontentdatasets(std::vector<kit::DataSet *> &list) const override;
    int buildcontent(const RectI &content, bool &finished) override;
    void beforebuild() override;
    void resetcontent() override;
    void paintcontent(kit::Canvas &canvas, const RectI &content) override;
    qint64 contentprogress() const override { return m_labelcount; }

    // The row whose dataset gives one record per label and is the only one
    // advanced: the first row of the label bound to a data source, else
    // the first row; none for a label without rows.
    TxoTabulators *drivingrow() const;

private:
    // Whether the label row starting at the driving row's current record
    // will hold the last record.
    bool lastlabelrow(TxoTabulators *driver) const;
    // Whether a row bound to a data source has run out of records.
    bool labelsatend() const;

    std::unique_ptr<TxoLabelContent> m_content;
    qint64 m_labelcount = 0;  // labels printed in this run
};

}  // namespace kelvo
