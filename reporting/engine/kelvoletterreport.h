// The letter report: a one-page document of free layout. Its content is a
// fixed column of rows, each printed once inside a block of fixed height;
// every row shows the record its own dataset stands on when the row is
// opened, so the content is one page long whatever the data.
#pragma once

#include "reporting/engine/kelvoclasses.h"

namespace kelvo {

class TxoLetterReport;

class TxoLetterContent : public PropertyObject
{
public:
    explicit TxoLetterContent(TxoLetterReport *owner);
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    // Height of the letter block (report units); rows that would end below
    // it are not printed, so with 0 nothing is.
    double HeightContent = 0;
    // The rows, printed top to bottom in list order.
    TTabsCol &LetterContent() { return m_rows; }
    const TTabsCol &LetterContent() const { return m_rows; }

private:
    int rowcount() const { return m_rows.count(); }
    TTabsItem *rowitem(int i) const { return m_rows.item(i); }
    void setrowcount(int n) { m_rows.setcount(n); }

    TTabsCol m_rows;
};

class TxoLetterReport : public TxoReportTemplate
{
public:
    explicit TxoLetterReport(PropertyObject *owner);
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    TxoLetterContent *Report_Content() const { return m_content.get(); }

    void applycontentpixelperunit(double newppu, double oldppu) override;
    void collectcontentdatasets(std::vector<kit::DataSet *> &list) const override;
    int buildcontent(const RectI &content, bool &finished) override;
    void beforebuild() override;
    void resetcontent() override;
    void paintcontent(kit::Canvas &canvas, const RectI &content) override;

    // The current value of cell `col` of letter row `row`; false when
    // either index is out of range.
    bool lettervalue(int row, int col, rules::EvalValue &out) const;

private:
    std::unique_ptr<TxoLetterContent> m_content;
};

}  // namespace kelvo
