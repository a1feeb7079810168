/*
 * Prints a report that puts one master row above the detail records belonging to it, and paints a
 * one-record sample of the same layout. buildcontent() fills one page per call: it prints a master
 * row, has requerydetail() hand the master's key to the detail dataset, then prints detail rows
 * until the page is full or the details end. What is still to be printed is kept in flags on the
 * content object, so a group can break across pages. beforebuild() has to set those flags before
 * the first page. A detail dataset that is not a query is narrowed by a record filter instead of a
 * parameter.
 */
#include "reporting/engine/kelvomasterdetailreport.h"

#include "kit/db/sqlquery.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"

namespace kelvo {

void requerydataset(kit::DataSet *ds, const QString &param, const QVariant &value)
{
    // A null dataset is ignored, so a caller without a detail dataset needs no test of its own.
    if (!ds)
        return;
    auto *q = qobject_cast<kit::SqlQuery *>(ds);
    if (!q) {
        // A set of the window's own holds the details of every master
        // record: those whose field of the parameter's name holds the key.
        kit::Field *f = ds->findField(param);
        if (!f || !ds->active())
            throw kit::DataSetError(ds->name() + QStringLiteral(": parameter '%1' not found").arg(param));
        // The filter holds the field pointer and its own copy of the value. It stays in force
        // after this call, so the field has to live as long as the filter is set. A later key
        // replaces the function, and refilter() then applies it to a dataset whose filter is
        // already on.
        ds->OnFilterRecord = [f, value](kit::DataSet &, bool &accept) { accept = f->value() == value; };
        if (ds->filtered())
            ds->refilter();
        else
            ds->setFiltered(true);
        ds->first();
        return;
    }
    // The parameter is set between close and open, so that the records read by open() are those of
    // the new value.
    ds->close();
    q->setParam(param, value);
    ds->open();
}

// ------------------------------------------------------------------ rows

const ClassInfo &TMasterTabs::staticinfo()
{
    static const ClassInfo info = ClassBuilder<TMasterTabs>("TMasterTabs", &TNormalTabs::staticinfo())
                                      .textm("KeyField", &TMasterTabs::KeyField)
                                      .build();
    return info;
}

// Copies the shared row settings through the base class, then the one member this class adds. A
// new member has to be added here as well as in staticinfo().
void TMasterTabs::assign(const TMasterTabs &other)
{
    TxoTabulators::assign(other);
    KeyField = other.KeyField;
}

const ClassInfo &TDetailTabs::staticinfo()
{
    static const ClassInfo info = ClassBuilder<TDetailTabs>("TDetailTabs", &TNormalTabs::staticinfo())
                                      .textm("Param", &TDetailTabs::Param)
                                      .build();
    return info;
}

void TDetailTabs::assign(const TDetailTabs &other)
{
    TxoTabulators::assign(other);
    Param = other.Param;
}

// --------------------------------------------------------------- content

TxoMasterDetailContent::TxoMasterDetailContent(TxoMasterDetailReport *owner)
    : m_master(std::make_unique<TMasterTabs>(owner)), m_header(std::make_unique<TNormalTabs>(owner)),
      m_footer(std::make_unique<TSummaryTabs>(owner)), m_data(std::make_unique<TDetailTabs>(owner))
{
    // The master and the detail row step through records, so they get the data role; header and
    // footer are bands around them. The rows are created while the report's own m_content is still
    // unset, so their constructors can not reach the content through the owner.
    m_master->role = TxoTabulators::DataRole;
    m_header->role = TxoTabulators::BandRole;
    m_footer->role = TxoTabulators::BandRole;
    m_data->role = TxoTabulators::DataRole;
}

const ClassInfo &TxoMasterDetailContent::staticinfo()
{
    using C = TxoMasterDetailContent;
    static const ClassInfo info = ClassBuilder<C>("TxoMasterDetailContent", nullptr)
                                      .object("Master", &C::Master)
                                      .object("Detail_Header", &C::Detail_Header)
                                      .object("Detail_Footer", &C::Detail_Footer)
                                      .object("Detail_Data", &C::Detail_Data)
                                      .build();
    return info;
}

// ---------------------------------------------------------------- report

TxoMasterDetailReport::TxoMasterDetailReport(PropertyObject *owner)
    : TxoReportTemplate(owner), m_content(std::make_unique<TxoMasterDetailContent>(this))
{
}

TxoMasterDetailReport::~TxoMasterDetailReport() = default;

const ClassInfo &TxoMasterDetailReport::staticinfo()
{
    using C = TxoMasterDetailReport;
    static const ClassInfo info = ClassBuilder<C>("TxoMasterDetailReport", &TxoReportTemplate::staticinfo())
                                      .object("Report_Content", &C::Report_Content)
                                      .factory([](PropertyObject *owner) { return new TxoMasterDetailReport(owner); })
                                      .build();
    return info;
}

// The four rows in one list, for work that treats them alike. The order is neither the print
// order, where the footer comes after the data, nor the numbering of contentvalue().
std::vector<TxoTabulators *> TxoMasterDetailReport::rows() const
{
    return {m_content->Master(), m_content->Detail_Header(), m_content->Detail_Footer(), m_content->Detail_Data()};
}

void TxoMasterDetailReport::applycontentpixelperunit(double newppu, double oldppu)
{
    Q_UNUSED(oldppu);
    // Every row follows the page's unit, the master row too: a row left at
    // its old scale would read its lengths in the wrong unit once the
    // template is saved and read again.
    for (TxoTabulators *row : rows())
        row->setpixelperunit(newppu);
}

// Rows without cells are passed over, and a dataset shared by several rows is listed once. The
// search covers what the caller already put into the list too.
void TxoMasterDetailReport::collectcontentdatasets(std::vector<kit::DataSet *> &list) const
{
    for (TxoTabulators *row : rows()) {
        if (row->count() == 0)
            continue;
        if (kit::DataSet *ds = row->dataset())
            if (std::find(list.begin(), list.end(), ds) == list.end())
                list.push_back(ds);
    }
}

// Puts the page-to-page state back to the start of a report. The flags outlive each buildcontent()
// call, so without this a second build would go on from where the last one stopped, for example
// with a carried footer.
void TxoMasterDetailReport::beforebuild()
{
    TxoMasterDetailContent &ct = *m_content;
    ct.DetailHeaderPending = true;
    ct.MasterRowPending = true;
    ct.DetailFooterCarried = false;
    ct.DetailRecordNumber = 1;
    ct.MasterRecordNumber = 1;
    m_progress = 0;
    for (TxoTabulators *row : rows())
        if (row->count() > 0)
            row->firstrecord();
}

void TxoMasterDetailReport::resetcontent()
{
    for (TxoTabulators *row : rows())
        if (row->count() > 0)
            row->bind();
}

// Rows 0 and 1 are the detail header and footer; every other number reads the detail data row.
bool TxoMasterDetailReport::contentvalue(int row, int cell, rules::EvalValue &out) const
{
    const TxoTabulators *r = row == 0   ? static_cast<const TxoTabulators *>(m_content->Detail_Header())
                             : row == 1 ? static_cast<const TxoTabulators *>(m_content->Detail_Footer())
                                        : static_cast<const TxoTabulators *>(m_content->Detail_Data());
    return r->cellvalue(cell, out);
}

// Runs once for each printed master row, and from the sample when the key has changed. It does
// nothing without both datasets or while the master's is closed. Errors about the key field or the
// parameter pass through to the caller.
void TxoMasterDetailReport::requerydetail()
{
    TMasterTabs *master = m_content->Master();
    TDetailTabs *data = m_content->Detail_Data();
    kit::DataSet *mds = master->dataset();
    kit::DataSet *dds = data->dataset();
    if (!mds || !dds || !mds->active())
        return;
    requerydataset(dds, data->Param, mds->fieldByName(master->KeyField)->value());
    // The dataset was read again or filtered anew, so the detail row has to be set to its first
    // record before rowateof() is asked.
    data->firstrecord();
}

void TxoMasterDetailReport::paintcontent(kit::Canvas &canvas, const RectI &c)
{
    TxoMasterDetailContent &ct = *m_content;
    TMasterTabs *master = ct.Master();
    TNormalTabs *header = ct.Detail_Header();
    TSummaryTabs *footer = ct.Detail_Footer();
    TDetailTabs *data = ct.Detail_Data();
    // RecordNumber() and MasterNumber() return these, so number cells of the sample show 1.
    ct.DetailRecordNumber = 1;
    ct.MasterRecordNumber = 1;
    int y = c.y;
    auto paint = [&](TxoTabulators *row) {
        const int h = row->rowheightpixels();
        row->paintrow(canvas, {0, y, c.cx, h});
        y += h;
    };
    if (master->count() > 0)
        paint(master);
    if (header->count() > 0)
        paint(header);
    // Without detail cells there is no row to draw column lines with, so the footer follows
    // directly.
    if (data->count() == 0) {
        if (footer->count() > 0)
            paint(footer);
        return;
    }
    // The sample shows the details of the master record in view.
    kit::DataSet *mds = master->dataset();
    // The cast limits the re-reading to queries: painting the sample puts no filter on other
    // datasets.
    auto *query = qobject_cast<kit::SqlQuery *>(data->dataset());
    if (!master->KeyField.isEmpty() && !data->Param.isEmpty() && mds && mds->active() && !mds->eof() && query) {
        try {
            const QVariant key = mds->fieldByName(master->KeyField)->value();
            // The query is read again only when the key differs from the one it holds; otherwise
            // each repaint would run it.
            if (query->paramValue(data->Param) != key)
                requerydetail();
        } catch (const kit::DataSetError &) {
            // A key field or parameter that does not exist (yet) shows the
            // detail row as it stands; the build reports it.
        }
    }
    const int dh = data->rowheightpixels();
    data->paintrow(canvas, {0, y, c.cx, dh});
    y += dh;
    // The column lines run down to the content's end, under the footer.
    const int bottom = c.y + c.cy;
    // y is not moved past the empty space, so the footer is painted directly below the detail row,
    // over the column lines.
    if (bottom > y)
        data->paintemptyrow(canvas, {0, y, c.cx, bottom - y}, false, false, true, true);
    if (footer->count() > 0)
        paint(footer);
}

// y counts from the top of the content area and is moved on by the row's height. With c.y = 100, y
// = 40 and a row of 20, the row is printed at 140 and y becomes 60. The progress count rises with
// each printed row.
void TxoMasterDetailReport::printat(TxoTabulators *row, const RectI &c, int &y)
{
    const int h = row->rowheightpixels();
    row->printrow({c.x, c.y + y, c.cx, h}, false);
    y += h;
    ++m_progress;
}

// Fills one page and returns the bottom of what was printed, in page coordinates. When a master
// row, header or footer finds no room, finished is left as it came in, so the caller has to pass
// it as false.
int TxoMasterDetailReport::buildcontent(const RectI &c, bool &finished)
{
    TxoMasterDetailContent &ct = *m_content;
    TMasterTabs *master = ct.Master();
    TNormalTabs *header = ct.Detail_Header();
    TSummaryTabs *footer = ct.Detail_Footer();
    TDetailTabs *data = ct.Detail_Data();
    const int RF = Report_Footer_RowValues.count() > 0 ? px(Report_Footer_Height) : 0;
    int y = 0;
    if (master->count() == 0) {
        finished = true;
        return c.y;
    }
    auto detailrecords = [data] { return data->rowrecordcount() > 0; };
    auto accumulatereportfooters = [this](rules::EvalDataSource *src) {
        for (int i = 0; i < Report_Footer_RowValues.count(); ++i) {
            TxoTabulators *row = Report_Footer_RowValues.row(i);
            if (row->source())
                row->accumulaterow(src);
        }
    };
    bool pageend = false;
    while (!pageend) {
        // Also reached on a page of its own, when the last master record was done but the report
        // footer did not fit under it. Nothing is printed then, and the report is finished.
        if (master->rowateof()) {
            // A detail footer that was carried over is still printed on
            // this last page before the report ends.
            if (footer->count() > 0 && ct.DetailFooterCarried) {
                // No test for room is needed: a carried footer ended the previous page, so y is
                // still 0 here.
                printat(footer, c, y);
                footer->resetsummaries(false);
                ct.DetailFooterCarried = false;
            }
            finished = true;
            break;
        }
        // Room for the report footer.
        int avail = c.cy;
        if (Report_Footer_Show == frs_EveryPage) {
            avail = c.cy - RF;
        } else {
            kit::DataSet *mds = master->dataset();
            kit::DataSet *dds = data->dataset();
            // A report footer that is not on every page needs room only below the last records.
            // With c.cy = 500, RF = 60 and a master row of 20, y = 400 lowers avail to 440. At y =
            // 430 the sum 450 is over 440, so the full 500 stays usable and the footer has to go
            // to another page.
            const bool lastmaster = mds && mds->recNo() == mds->recordCount();
            const bool lastdetail = !dds || !dds->active() || dds->recNo() == dds->recordCount();
            if (lastmaster && lastdetail && c.cy - RF >= master->rowheightpixels() + y)
                avail = c.cy - RF;
        }
        // 1. the footer left over from the previous page
        if (footer->count() > 0 && ct.DetailFooterCarried) {
            // Has to come before the master row: requerydetail() then replaces the detail records
            // this footer belongs to. The reset lets the next group's totals start afresh.
            printat(footer, c, y);
            footer->resetsummaries(false);
            ct.DetailFooterCarried = false;
        }
        // 2. the master row
        if (ct.MasterRowPending) {
            if (avail < master->rowheightpixels() + y) {
                pageend = true;
            } else {
                printat(master, c, y);
                // Printed once: a detail header that does not fit any more
                // continues on the next page without a second master row.
                ct.MasterRowPending = false;
                requerydetail();
                // Raised after printing, so the first master row shows 1.
                ++ct.MasterRecordNumber;
            }
        }
        // 3. the detail header
        if (!pageend && header->count() > 0 && detailrecords() && ct.DetailHeaderPending) {
            // The flag stays set when the header does not fit, and the next page starts with the
            // header. A master without details gets no header.
            if (avail < header->rowheightpixels() + y) {
                pageend = true;
            } else {
                printat(header, c, y);
                ct.DetailHeaderPending = false;
            }
        }
        // 4. one detail row
        if (!pageend && detailrecords() && !data->rowateof()) {
            if (avail < data->rowheightpixels() + y) {
                pageend = true;
                finished = false;
                ct.DetailHeaderPending = false;
                ct.MasterRowPending = false;
            } else {
                // The order matters: the row is printed under its current number, its values are
                // added to the totals, and only then does the record move on. After nextrecord()
                // the totals would take the wrong record.
                printat(data, c, y);
                ++ct.DetailRecordNumber;
                rules::EvalDataSource *src = data->source();
                if (footer->count() > 0 && footer->source())
                    footer->accumulaterow(src);
                accumulatereportfooters(src);
                data->nextrecord();
                ct.DetailHeaderPending = false;
                ct.MasterRowPending = false;
            }
        }
        // 5. the end of the master record's details
        if (!pageend && data->rowateof()) {
            // A master record without details comes here directly and gets no footer.
            if (footer->count() > 0 && detailrecords()) {
                if (avail >= footer->rowheightpixels() + y) {
                    printat(footer, c, y);
                    footer->resetsummaries(false);
                } else {
                    // The footer waits for the next page while the master still moves on below.
                    // With avail = 500, y = 490 and a footer of 20, 510 does not fit, so it is
                    // carried. Its totals are kept, as the reset comes only after printing.
                    ct.DetailFooterCarried = true;
                    pageend = true;
                }
            }
            // Report footers take the master's own values once per master record, before it moves
            // on.
            accumulatereportfooters(master->source());
            master->nextrecord();
            ++m_progress;
            ct.DetailRecordNumber = 1;
            ct.DetailHeaderPending = true;
            ct.MasterRowPending = true;
            // The last master record is done: the report ends on this page
            // when nothing is carried over and the report footer still fits
            // under the content.
            if (master->rowateof() && !ct.DetailFooterCarried) {
                // With c.cy = 500 and RF = 60 the report ends here up to y = 440. At 450 finished
                // is not set, and the next call ends the report on a new page.
                if (Report_Footer_Show == frs_EveryPage || RF == 0 || y <= c.cy - RF)
                    finished = true;
                break;
            }
        }
        if (master->rowateof())
            break;
    }
    return c.y + y;
}

}  // namespace kelvo
