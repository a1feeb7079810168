/*
 * Prints a fixed stack of rows once and always finishes on the first page. Both buildcontent and
 * paintcontent leave the stacking to stackrows with the same height limit, so the preview and the
 * printed page agree on which rows fit. They differ in the data: the build opens each row just
 * before printing it, while painting takes the rows as they stand.
 */
#include "reporting/engine/kelvoletterreport.h"

#include <algorithm>

namespace kelvo {

TxoLetterContent::TxoLetterContent(TxoLetterReport *owner) : m_rows(owner, false) {}

const ClassInfo &TxoLetterContent::staticinfo()
{
    using C = TxoLetterContent;
    // The list is published through the private wrappers rowcount, rowitem and setrowcount,
    // because the rows are a member here and not a base class.
    static const ClassInfo info = ClassBuilder<C>("TxoLetterContent", nullptr)
                                      .realm("HeightContent", &C::HeightContent, 0.0)
                                      .collection("LetterContent", &C::rowcount, &C::rowitem, &C::setrowcount)
                                      .build();
    return info;
}

TxoLetterReport::TxoLetterReport(PropertyObject *owner)
    : TxoReportTemplate(owner), m_content(std::make_unique<TxoLetterContent>(this))
{
}

const ClassInfo &TxoLetterReport::staticinfo()
{
    using C = TxoLetterReport;
    static const ClassInfo info = ClassBuilder<C>("TxoLetterReport", &TxoReportTemplate::staticinfo())
                                      .object("Report_Content", &C::Report_Content)
                                      .factory([](PropertyObject *owner) { return new TxoLetterReport(owner); })
                                      .build();
    return info;
}

// The block height is rescaled so that it covers the same pixels as before: 30 units at 10 pixels
// per unit become 15 at 20. The rows convert their own measures.
void TxoLetterReport::applycontentpixelperunit(double newppu, double oldppu)
{
    m_content->LetterContent().setpixelperunit(newppu);
    m_content->HeightContent *= oldppu / newppu;
}

// Rows without cells are passed over, and a dataset already in the list is not added again.
void TxoLetterReport::collectcontentdatasets(std::vector<kit::DataSet *> &list) const
{
    const TTabsCol &rows = m_content->LetterContent();
    for (int i = 0; i < rows.count(); ++i) {
        const TxoTabulators *row = rows.row(i);
        if (row->count() == 0)
            continue;
        if (kit::DataSet *ds = row->dataset())
            if (std::find(list.begin(), list.end(), ds) == list.end())
                list.push_back(ds);
    }
}

void TxoLetterReport::beforebuild()
{
    TTabsCol &rows = m_content->LetterContent();
    for (int i = 0; i < rows.count(); ++i)
        rows.row(i)->firstrecord();
}

void TxoLetterReport::resetcontent()
{
    TTabsCol &rows = m_content->LetterContent();
    for (int i = 0; i < rows.count(); ++i)
        rows.row(i)->bind();
}

// The limit is the smaller of the two heights in pixels: a block of 800 in an area of 600 stops at
// 600. The rows are placed relative to the block, so the area's top is added both when printing
// and in the returned position.
int TxoLetterReport::buildcontent(const RectI &c, bool &finished)
{
    // The block ends at HeightContent, and never below the content area:
    // a block set taller than the area would otherwise run into the page
    // footer.
    const int limit = std::min(px(m_content->HeightContent), c.cy);
    const int y = m_content->LetterContent().stackrows(limit, [&](TxoTabulators *row, int at, int h) {
        // Opened again although beforebuild has done so, so that each row is set up right before
        // its own cells print.
        row->firstrecord();
        row->printrow({c.x, c.y + at, c.cx, h}, false);
    });
    // Set whatever was printed: rows beyond the limit are dropped, not carried to a second page.
    finished = true;
    return c.y + y;
}

void TxoLetterReport::paintcontent(kit::Canvas &canvas, const RectI &c)
{
    // The rows of the block as the build places them, on the data the
    // rows stand on now.
    const int limit = std::min(px(m_content->HeightContent), c.cy);
    m_content->LetterContent().stackrows(limit, [&](TxoTabulators *row, int at, int h) {
        row->paintrow(canvas, {0, c.y + at, c.cx, h});
    });
}

// Only the row index is checked here; the column is left to cellvalue, whose result is passed on.
bool TxoLetterReport::lettervalue(int row, int col, rules::EvalValue &out) const
{
    const TTabsCol &rows = m_content->LetterContent();
    if (row < 0 || row >= rows.count())
        return false;
    return rows.row(row)->cellvalue(col, out);
}

}  // namespace kelvo
