/*
 * Prints one label per record of a single driving row, page by page, and keeps its place between
 * pages in the dataset itself. beforebuild opens the rows and zeroes the label count, then each
 * buildcontent call fills one sheet from the record the driver stands on and reports through
 * finished whether another sheet is needed. Only the driver is advanced, after a whole label has
 * been placed, so the rows of one label share a position. paintcontent draws the same grid but
 * moves no record and counts nothing.
 */
#include "reporting/engine/kelvolabelreport.h"

#include <algorithm>

namespace kelvo {

TxoLabelPaper::TxoLabelPaper(TxoLabelReport *owner) : TTabsCol(owner, false) {}

const ClassInfo &TxoLabelPaper::staticinfo()
{
    using C = TxoLabelPaper;
    // The rows are published under the name items through the TTabsCol base, so the paper is both
    // the property object and the list that holds its rows.
    static const ClassInfo info = ClassBuilder<C>("TxoLabelPaper", nullptr)
                                      .collection("items", &TTabsCol::count, &TTabsCol::item, &TTabsCol::setcount)
                                      .realm("PaperHeight", &C::PaperHeight, 0.0)
                                      .realm("PaperWidth", &C::PaperWidth, 0.0)
                                      .build();
    return info;
}

TxoLabelContent::TxoLabelContent(TxoLabelReport *owner) : m_labels(std::make_unique<TxoLabelPaper>(owner)) {}

const ClassInfo &TxoLabelContent::staticinfo()
{
    using C = TxoLabelContent;
    // The defaults given here, 2 and 1, match the initial values of m_colums and m_rows; change
    // them together. Values go in through the setters, which raise anything below 1 to 1, so a
    // negative count inside the range ends up as 1.
    static const ClassInfo info = ClassBuilder<C>("TxoLabelContent", nullptr)
                                      .realm("HorizontalMargin", &C::HorizontalMargin, 0.0)
                                      .realm("VerticalMargin", &C::VerticalMargin, 0.0)
                                      .integer("Colums", &C::Colums, &C::setColums, 2)
                                      .within(-kMaxLabelGrid, kMaxLabelGrid)
                                      .integer("Rows", &C::Rows, &C::setRows, 1)
                                      .within(-kMaxLabelGrid, kMaxLabelGrid)
                                      .object("Labels", &C::Labels)
                                      .build();
    return info;
}

TxoLabelReport::TxoLabelReport(PropertyObject *owner)
    : TxoReportTemplate(owner), m_content(std::make_unique<TxoLabelContent>(this))
{
}

const ClassInfo &TxoLabelReport::staticinfo()
{
    using C = TxoLabelReport;
    static const ClassInfo info = ClassBuilder<C>("TxoLabelReport", &TxoReportTemplate::staticinfo())
                                      .object("Report_Content", &C::Report_Content)
                                      .factory([](PropertyObject *owner) { return new TxoLabelReport(owner); })
                                      .build();
    return info;
}

// Lengths are stored in report units, so they scale by old over new to cover the same pixels: 50
// units at 10 pixels per unit become 25 units at 20, still 500 pixels. The rows convert their own
// measures in setpixelperunit; only the margins and the paper size are handled here.
void TxoLabelReport::applycontentpixelperunit(double newppu, double oldppu)
{
    TxoLabelContent &ct = *m_content;
    const double f = oldppu / newppu;
    ct.Labels()->setpixelperunit(newppu);
    ct.HorizontalMargin *= f;
    ct.VerticalMargin *= f;
    // The label keeps its size on the paper like every other length.
    ct.Labels()->PaperWidth *= f;
    ct.Labels()->PaperHeight *= f;
}

// Adds the datasets of rows that have at least one cell. The list may already hold entries from
// the caller, and a dataset shared by several rows goes in once.
void TxoLabelReport::collectcontentdatasets(std::vector<kit::DataSet *> &list) const
{
    const TxoLabelPaper &rows = *m_content->Labels();
    for (int i = 0; i < rows.count(); ++i) {
        const TxoTabulators *row = rows.row(i);
        if (row->count() == 0)
            continue;
        if (kit::DataSet *ds = row->dataset())
            if (std::find(list.begin(), list.end(), ds) == list.end())
                list.push_back(ds);
    }
}

// Must run before the first sheet: buildcontent never goes back to the first record, it carries on
// from wherever the rows stand.
void TxoLabelReport::beforebuild()
{
    m_labelcount = 0;
    TxoLabelPaper &rows = *m_content->Labels();
    for (int i = 0; i < rows.count(); ++i) {
        TxoTabulators *row = rows.row(i);
        row->role = TxoTabulators::DataRole;
        row->firstrecord();
    }
}

void TxoLabelReport::resetcontent()
{
    TxoLabelPaper &rows = *m_content->Labels();
    for (int i = 0; i < rows.count(); ++i)
        rows.row(i)->bind();
}

TxoTabulators *TxoLabelReport::drivingrow() const
{
    const TxoLabelPaper &rows = *m_content->Labels();
    for (int i = 0; i < rows.count(); ++i)
        if (!rows.row(i)->DataSource().isEmpty())
            return rows.row(i);
    return rows.count() > 0 ? rows.row(0) : nullptr;
}

// Counts the records left including the current one, with recNo starting at 1. With 10 records and
// 2 columns, record 9 gives 10 - 9 + 1 = 2, so this label row takes the last record; record 7
// gives 4, so it does not. A closed or missing dataset counts as the last row, which makes
// buildcontent reserve the footer room.
bool TxoLabelReport::lastlabelrow(TxoTabulators *driver) const
{
    kit::DataSet *ds = driver->dataset();
    if (!ds || !ds->active())
        return true;
    if (ds->eof())
        return true;
    return ds->recordCount() - ds->recNo() + 1 <= m_content->Colums();
}

// One bound row at its end is enough to stop the labels, even if the driver still has records.
bool TxoLabelReport::labelsatend() const
{
    // A row without a data source holds fixed texts and never runs out of
    // records.
    const TxoLabelPaper &rows = *m_content->Labels();
    for (int i = 0; i < rows.count(); ++i) {
        const TxoTabulators *row = rows.row(i);
        if (!row->DataSource().isEmpty() && row->rowateof())
            return true;
    }
    return false;
}

// No row is advanced here, so every label of the sheet shows the same record.
void TxoLabelReport::paintcontent(kit::Canvas &canvas, const RectI &c)
{
    // The whole grid of one sheet, every label with all its rows, on the
    // records the rows stand on now.
    TxoLabelContent &ct = *m_content;
    TxoLabelPaper &paper = *ct.Labels();
    const int W = px(ct.HorizontalMargin + paper.PaperWidth);
    const int H = px(ct.VerticalMargin + paper.PaperHeight);
    const int pw = px(paper.PaperWidth);
    int top = c.y;
    for (qint64 r = 0; r < ct.Rows(); ++r, top += H) {
        int left = c.x;
        for (qint64 col = 0; col < ct.Colums(); ++col, left += W) {
            int y = top;
            for (int i = 0; i < paper.count(); ++i) {
                TxoTabulators *row = paper.row(i);
                const int h = row->rowheightpixels();
                row->paintrow(canvas, {left, y, pw, h});
                y += h;
            }
        }
    }
}

// Returns the page position just below the rows of the last label printed, or the top of the area
// when nothing was placed. finished stays false while records remain, and the next call then
// continues with the current record on a new sheet.
int TxoLabelReport::buildcontent(const RectI &c, bool &finished)
{
    TxoLabelContent &ct = *m_content;
    TxoLabelPaper &paper = *ct.Labels();
    const int RF = Report_Footer_RowValues.count() > 0 ? px(Report_Footer_Height) : 0;
    TxoTabulators *driver = drivingrow();
    if (!driver) {
        finished = true;
        return c.y;
    }
    // A label of fixed texts only has no records to run out of: it fills
    // one sheet.
    const bool fixed = driver->DataSource().isEmpty();
    const int W = px(ct.HorizontalMargin + paper.PaperWidth);
    const int H = px(ct.VerticalMargin + paper.PaperHeight);
    const int pw = px(paper.PaperWidth);
    // Room a label takes down the page: its paper, or its rows when they
    // are taller.
    const int labelheight = std::max(px(paper.PaperHeight), paper.totalheight());
    const int rows = int(ct.Rows()), cols = int(ct.Colums());

    int top = 0;     // top of the label row, from the area top
    int bottom = 0;  // bottom of the rows of the last label printed
    for (int r = 0; r < rows; ++r, top += H) {
        // Tested before the room check, so that running out of records ends the report instead of
        // asking for another sheet.
        if (labelsatend()) {
            finished = true;
            return c.y + bottom;
        }
        // With the report footer on the last page only, its room is kept
        // free under the label row that takes the last record.
        int available = c.cy;
        // With an area of 1000, a footer of 100, labels 300 high and a step of 320, the third
        // label row ends at 640 + 300 = 940. It fits on an ordinary sheet, but not within the 900
        // left when it takes the last record, so it moves to the next sheet with the footer.
        if (Report_Footer_Show == frs_EveryPage || lastlabelrow(driver))
            available -= RF;
        if (top + labelheight > available) {
            // Fixed labels end here even if the grid is not full; with no records to use up, they
            // would otherwise ask for sheets without end.
            finished = fixed;
            return c.y + bottom;
        }
        int left = 0;
        for (int col = 0; col < cols; ++col, left += W) {
            // Each label may have used the last record, so the end is tested again per column; 5
            // records in 2 columns leave the third row half filled.
            if (labelsatend()) {
                finished = true;
                return c.y + bottom;
            }
            int y = top;
            for (int i = 0; i < paper.count(); ++i) {
                TxoTabulators *row = paper.row(i);
                const int h = row->rowheightpixels();
                row->printrow({c.x + left, c.y + y, pw, h}, false);
                y += h;
            }
            // Measured to the end of the rows, not of the paper, so the gap under the last label
            // is not part of the returned position.
            bottom = y;
            ++m_labelcount;
            // Advanced only after all rows of the label are printed; moving earlier would split
            // one label over two records.
            driver->nextrecord();
        }
    }
    // Asking the driver here avoids an extra empty sheet when the records fill the grid exactly,
    // such as 6 records on 2 by 3 labels.
    finished = fixed || driver->rowateof();
    return c.y + bottom;
}

}  // namespace kelvo
