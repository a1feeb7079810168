/*
 * Prints a list of tables one below the other, each with its own header, data and footer rows, and
 * paints a sample of them with one record each. buildcontent() walks through the tables, and
 * buildtable() prints as many records of one as the page holds. The current table index, the
 * datasets' positions and the record counters outlive a page, so the next call goes on where the
 * last one stopped. The remaining code describes the tables to the property system, converts their
 * lengths when the page unit changes, answers cell and record number requests, and moves header
 * and footer borders in the designer.
 */
#include "reporting/engine/kelvomultitablereport.h"

#include "reporting/engine/kelvoreport.h"

namespace kelvo {

namespace {

// A PropInfo for a row list member of a class.
template <class C>
PropInfo rowlist(const char *name, TTabsCol C::*member)
{
    // The closures hold only the member pointer and cast the object they are given to C without a
    // check. The result may therefore be used only with objects of that class.
    PropInfo p;
    p.name = QString::fromLatin1(name);
    p.kind = PropKind::Collection;
    p.count = [member](const PropertyObject &o) { return (static_cast<const C &>(o).*member).count(); };
    p.item = [member](const PropertyObject &o, int i) -> PropertyObject * {
        return (static_cast<const C &>(o).*member).item(i);
    };
    p.setcount = [member](PropertyObject &o, int n) { (static_cast<C &>(o).*member).setcount(n); };
    return p;
}

// The target gets the same number of rows first, so that every index of the source has a row to be
// copied into. An empty source empties the target.
void copyrows(TTabsCol &to, const TTabsCol &from)
{
    to.setcount(from.count());
    for (int i = 0; i < from.count(); ++i)
        to.row(i)->assign(*from.row(i));
}

}  // namespace

// ================================================================== table

TxoTable::TxoTable(TxoMultiTableReport *owner)
    : Header_RowValues(owner, false), Footer_RowValues(owner, true), Data_RowValues(owner, false), m_owner(owner)
{
    // Heights are kept in the unit of the page, not in pixels, so the 21 pixels are divided by the
    // scale: at 4 pixels per unit the height is 5.25. A table without a report takes the default
    // scale.
    const double ppu = owner ? owner->pixelperunit() : kDefaultPixelPerUnit;
    Header_Height = 21 / ppu;
    Footer_Height = 21 / ppu;
}

const ClassInfo &TxoTable::staticinfo()
{
    using C = TxoTable;
    // Built once, on first use. The row lists are made by rowlist() and pushed by hand, so the
    // list is put together in pieces to keep each row list next to the height and settings of its
    // band.
    static const ClassInfo info = [] {
        ClassInfo ci = ClassBuilder<C>("TxoTable", nullptr)
                           .booleanm("PrintIfEmpty", &C::PrintIfEmpty, true)
                           .realm("TableHeight", &C::TableHeight, 0.0)
                           .build();
        // Takes over the properties of a partial builder result. Only its property list is used,
        // so the empty class name given to those builders has no effect.
        auto more = [&ci](ClassInfo &&part) {
            for (auto &p : part.ownprops)
                ci.ownprops.push_back(std::move(p));
        };
        ci.ownprops.push_back(rowlist("Header_RowValues", &C::Header_RowValues));
        more(ClassBuilder<C>("", nullptr)
                 .realm("Header_Height", &C::Header_Height)
                 .enumm("Header_Show", QStringList{"hmbs_FirstRowOnly", "hmbs_EveryTopOfPage"}, &C::Header_Show,
                        hmbs_EveryTopOfPage)
                 .build());
        ci.ownprops.push_back(rowlist("Footer_RowValues", &C::Footer_RowValues));
        more(ClassBuilder<C>("", nullptr)
                 .realm("Footer_Height", &C::Footer_Height)
                 .enumm("Footer_Show", QStringList{"fmbs_LastRowOnly", "fmbs_EveryBottomOfPage"}, &C::Footer_Show,
                        fmbs_EveryBottomOfPage)
                 .setm("Footer_Options", QStringList{"fmbo_PrintOnBottomPage", "fmbo_ResetEveryPage"},
                       &C::Footer_Options, uint(fmbo_PrintOnBottomPage | fmbo_ResetEveryPage))
                 .build());
        ci.ownprops.push_back(rowlist("Data_RowValues", &C::Data_RowValues));
        more(ClassBuilder<C>("", nullptr).textm("Data_PrintCondition", &C::Data_PrintCondition, QString()).build());
        return ci;
    }();
    return info;
}

// Copies the settings and rows but neither the owner nor the record counter: the copy stays with
// its own report and keeps its own count. A new property has to be added here as well as in
// staticinfo().
void TxoTable::assign(const TxoTable &o)
{
    PrintIfEmpty = o.PrintIfEmpty;
    TableHeight = o.TableHeight;
    copyrows(Header_RowValues, o.Header_RowValues);
    Header_Height = o.Header_Height;
    Header_Show = o.Header_Show;
    copyrows(Footer_RowValues, o.Footer_RowValues);
    Footer_Height = o.Footer_Height;
    Footer_Show = o.Footer_Show;
    Footer_Options = o.Footer_Options;
    copyrows(Data_RowValues, o.Data_RowValues);
    Data_PrintCondition = o.Data_PrintCondition;
}

// Header, data and footer rows in the order they appear on the page. The pointers still belong to
// the table, and changing a row count can make them invalid.
std::vector<TxoTabulators *> TxoTable::rows() const
{
    std::vector<TxoTabulators *> out;
    for (const TTabsCol *c : {&Header_RowValues, &Data_RowValues, &Footer_RowValues})
        for (int i = 0; i < c->count(); ++i)
            out.push_back(c->row(i));
    return out;
}

const ClassInfo &TMultiTableItem::staticinfo()
{
    static const ClassInfo info =
        ClassBuilder<TMultiTableItem>("TMultiTableItem", nullptr).object("Table", &TMultiTableItem::Table).build();
    return info;
}

// ================================================================= report

TxoMultiTableReport::TxoMultiTableReport(PropertyObject *owner) : TxoReportTemplate(owner) {}

const ClassInfo &TxoMultiTableReport::staticinfo()
{
    using C = TxoMultiTableReport;
    static const ClassInfo info =
        ClassBuilder<C>("TxoMultiTableReport", &TxoReportTemplate::staticinfo())
            .collection("Report_MultiTable", &C::tablecount, &C::tableitem, &C::settablecount)
            .factory([](PropertyObject *owner) { return new TxoMultiTableReport(owner); })
            .build();
    return info;
}

// The report owns the new table. Each item is allocated on its own, so the returned pointer stays
// valid while the list grows, until settablecount() removes the table.
TxoTable *TxoMultiTableReport::addtable()
{
    m_tables.push_back(std::make_unique<TMultiTableItem>(this));
    return m_tables.back()->Table();
}

// Tables are added and removed at the end, so the first ones keep their content: going from 3 to 1
// drops the tables at index 2 and 1. A negative count is taken as 0.
void TxoMultiTableReport::settablecount(int n)
{
    n = std::max(0, n);
    while (tablecount() > n)
        m_tables.pop_back();
    while (tablecount() < n)
        addtable();
}

void TxoMultiTableReport::applycontentpixelperunit(double newppu, double oldppu)
{
    // Lengths times pixels per unit must stay the same. Going from 4 to 8 pixels per unit gives
    // 0.5, so a height of 6 units becomes 3, and both are 24 pixels. newppu must not be zero.
    const double f = oldppu / newppu;
    for (auto &item : m_tables) {
        TxoTable &t = *item->Table();
        for (TxoTabulators *row : t.rows())
            row->setpixelperunit(newppu);
        t.Header_Height *= f;
        t.Footer_Height *= f;
        // A fixed table height keeps its size on the page like every other
        // length of the report.
        t.TableHeight *= f;
    }
}

// A dataset used by several rows or tables is listed once, at the place where it is first met.
void TxoMultiTableReport::collectcontentdatasets(std::vector<kit::DataSet *> &list) const
{
    for (const auto &item : m_tables)
        for (TxoTabulators *row : item->Table()->rows())
            if (kit::DataSet *ds = row->dataset())
                if (std::find(list.begin(), list.end(), ds) == list.end())
                    list.push_back(ds);
}

// Sets every row of every table to its first record before the first page.
void TxoMultiTableReport::beforebuild()
{
    for (auto &item : m_tables) {
        TxoTable &t = *item->Table();
        for (int i = 0; i < t.Header_RowValues.count(); ++i)
            t.Header_RowValues.row(i)->firstrecord();
        for (int i = 0; i < t.Data_RowValues.count(); ++i) {
            TxoTabulators *row = t.Data_RowValues.row(i);
            // The role is set before firstrecord(), so that the row is already a data row when it
            // is opened.
            row->role = TxoTabulators::DataRole;
            row->firstrecord();
        }
        for (int i = 0; i < t.Footer_RowValues.count(); ++i)
            t.Footer_RowValues.row(i)->firstrecord();
    }
}

void TxoMultiTableReport::resetcontent()
{
    for (auto &item : m_tables)
        for (TxoTabulators *row : item->Table()->rows())
            row->bind();
}

// The position in the dataset of the table being built or painted, taken from its first data row.
// The result is 0 when there is no current table, and -1 when that table has no data row or no
// open dataset.
int TxoMultiTableReport::RecordNumber() const
{
    if (currenttable < 0 || currenttable >= tablecount())
        return 0;
    const TxoTabulators *first = table(currenttable)->firstdatarow();
    kit::DataSet *ds = first ? first->dataset() : nullptr;
    return ds && ds->active() ? ds->recNo() : -1;
}

// Counts the records printed so far, not the position in the dataset. If two of the first five
// records were skipped by the print condition, this gives 3 while RecordNumber() gives 5.
int TxoMultiTableReport::DataNumber() const
{
    if (currenttable < 0 || currenttable >= tablecount())
        return -1;
    return table(currenttable)->recordcounter;
}

// A table or row index out of range gives false and leaves out untouched; the cell index is passed
// on to cellvalue().
bool TxoMultiTableReport::tableheadervalue(int t, int r, int c, rules::EvalValue &out) const
{
    if (t < 0 || t >= tablecount())
        return false;
    const TTabsCol &rows = table(t)->Header_RowValues;
    return r >= 0 && r < rows.count() && rows.row(r)->cellvalue(c, out);
}

bool TxoMultiTableReport::tablefootervalue(int t, int r, int c, rules::EvalValue &out) const
{
    if (t < 0 || t >= tablecount())
        return false;
    const TTabsCol &rows = table(t)->Footer_RowValues;
    return r >= 0 && r < rows.count() && rows.row(r)->cellvalue(c, out);
}

// Decides whether the current record is printed, so it has to be asked before the record moves on.
// No condition, or no report to evaluate it with, means yes. The expression is set on the report's
// own evaluator and replaces the one it held.
bool TxoMultiTableReport::printcondition(const TxoTable &t) const
{
    if (t.Data_PrintCondition.isEmpty())
        return true;
    TKelvo *r = report();
    if (!r)
        return true;
    try {
        rules::tkelvoevaluator *ev = r->evaluator();
        ev->setexpression(t.Data_PrintCondition);
        ev->evaluate();
        // A condition that can not be evaluated is not met.
        return !ev->evalfailed() && ev->evalresult().toBool();
    } catch (const std::exception &) {
        return false;
    }
}

// Tells whether the current record is the last one, for which buildtable() keeps room for the
// closing footers. The position is compared with the count only after another record was handled
// in the same call; before that, only a single-record row counts as last. A table without a data
// source also gives true.
bool TxoMultiTableReport::lastrecordtest(const TxoTable &t, bool handled) const
{
    const TxoTabulators *first = t.firstdatarow();
    if (!first || !first->source())
        return true;
    kit::DataSet *ds = first->dataset();
    const int n = first->rowrecordcount();
    if (handled && ds && ds->active() && n == ds->recNo())
        return true;
    return n == 1;
}

// Prints one table into the area a, from the record it stands on, and moves offset past it. True
// means that the table is complete; false means that the area is full and the same table goes on
// with the next page.
bool TxoMultiTableReport::buildtable(TxoTable &t, const RectI &a, int &offset)
{
    int used = 0;
    TxoTabulators *first = t.firstdatarow();
    // An empty table that is not to be printed leaves offset alone, so the next table takes its
    // place without a gap.
    if (!t.PrintIfEmpty && (!first || first->rowrecordcount() <= 0)) {
        t.recordcounter = 0;
        return true;
    }
    // A table of fixed height reserves nothing for the report footer, as its area is its own
    // height and not the rest of the page.
    const int RF = Report_Footer_RowValues.count() > 0 && t.TableHeight <= 0 ? px(Report_Footer_Height) : 0;
    const int CF = t.Footer_RowValues.count() > 0 ? px(t.Footer_Height) : 0;

    if (t.Header_RowValues.count() > 0
        && (t.Header_Show == hmbs_EveryTopOfPage || (page() && page()->pagecount == 1))) {
        const int limit = px(t.Header_Height);
        const int top = used;
        used += t.Header_RowValues.stackrows(limit, [&](TxoTabulators *row, int at, int h) {
            row->printrow({a.x, a.y + top + at, a.cx, h}, false);
        });
        // The header takes at least its set height: rows of 15 pixels under a limit of 21 still
        // move the data down by 21.
        used = std::max(used, limit);
    }

    bool done = false;
    // A table without data rows is done at once and can still print its footer.
    if (!first) {
        done = true;
    } else {
        bool handled = false;
        // The data rows of one record stay together, so their total height is tested. The loop
        // reads, tests and advances the first data row only.
        const int datah = t.Data_RowValues.totalheight();
        rules::EvalDataSource *src = first->source();
        for (;;) {
            if (first->rowateof()) {
                done = true;
                break;
            }
            const bool print = printcondition(t);
            const bool last = lastrecordtest(t, handled);
            // Footers printed on every page always take their room, the others only below the last
            // record. With a.cy = 600, RF = 40 for the last page and CF = 30 for every page, the
            // limit is 570, and 530 for the last record.
            const int L = a.cy - ((Report_Footer_Show == frs_EveryPage || last) ? RF : 0)
                          - ((t.Footer_Show == fmbs_EveryBottomOfPage || last) ? CF : 0);
            handled = false;
            // The record has not been moved on, so the next page starts with it.
            if (used + datah > L)
                break;  // the page is full
            if (print) {
                // Raised before printing, so cells that show DataNumber() start with 1.
                ++t.recordcounter;
                ++m_progress;
                for (int i = 0; i < t.Data_RowValues.count(); ++i) {
                    TxoTabulators *row = t.Data_RowValues.row(i);
                    const int h = row->rowheightpixels();
                    row->printrow({a.x, a.y + used, a.cx, h}, false);
                    used += h;
                }
                // Totals are added while the source still stands on the printed record. Skipped
                // records do not reach them.
                for (int i = 0; i < t.Footer_RowValues.count(); ++i) {
                    TxoTabulators *row = t.Footer_RowValues.row(i);
                    if (row->source())
                        row->accumulaterow(src);
                }
                for (int i = 0; i < Report_Footer_RowValues.count(); ++i) {
                    TxoTabulators *row = Report_Footer_RowValues.row(i);
                    if (row->source())
                        row->accumulaterow(src);
                }
            } else {
                ++m_progress;  // a skipped record moves the table on too
            }
            handled = true;
            first->nextrecord();
            // Tested right after the move, so that a footer meant for the last record still comes
            // on this page.
            if (first->rowateof()) {
                done = true;
                break;
            }
        }
    }

    const int footh = t.Footer_RowValues.totalheight();
    // Only the set footer height was kept free above, so footer rows that are higher in total are
    // not printed: 36 pixels of rows in a footer of 30 are left out.
    if (t.Footer_RowValues.count() > 0 && (t.Footer_Show == fmbs_EveryBottomOfPage || done)
        && footh <= px(t.Footer_Height)) {
        if (t.TableHeight > 0) {
            // The last data row's empty form fills the space, which puts the footer at the bottom
            // of the fixed area. With a.cy = 300, used = 200 and a footer of 30, the gap is 70 and
            // the footer starts at 270.
            const int gap = a.cy - used - footh;
            if (gap > 0 && t.Data_RowValues.count() > 0) {
                t.Data_RowValues.row(t.Data_RowValues.count() - 1)
                    ->printemptyrow({a.x, a.y + used, a.cx, gap}, false, false, true, true);
                used += gap;
            }
        }
        for (int i = 0; i < t.Footer_RowValues.count(); ++i) {
            TxoTabulators *row = t.Footer_RowValues.row(i);
            const int h = row->rowheightpixels();
            row->printrow({a.x, a.y + used, a.cx, h}, false);
            used += h;
        }
        if (first) {
            // Read once before the loop, because firstrecord() on the first row would change the
            // answer for the rows after it.
            const bool ateof = first->rowateof();
            for (int i = 0; i < t.Data_RowValues.count(); ++i) {
                if (ateof)
                    t.Data_RowValues.row(i)->firstrecord();
                else
                    t.Data_RowValues.row(i)->zeroonpagestart();
            }
        }
    }

    // A fixed height is taken in full, however little of it was printed.
    offset += t.TableHeight > 0 ? px(t.TableHeight) : used;
    // A table is done only when its records are: a table whose page ran
    // full before its only record still prints that record on the next page.
    if (done)
        t.recordcounter = 0;
    return done;
}

// Places tables until one fills the page or none is left. currenttable is kept between calls, so a
// broken table is continued first. When the page is full, finished is left as it came in, so the
// caller has to pass it as false.
int TxoMultiTableReport::buildcontent(const RectI &c, bool &finished)
{
    int O = 0;
    for (;;) {
        if (currenttable < 0 || currenttable >= tablecount()) {
            finished = true;  // no (more) tables
            break;
        }
        TxoTable &t = *table(currenttable);
        // Without a fixed height a table gets the rest of the page: with c.cy = 800 and 300
        // already used, 500 is left. The area is worked out before buildtable() changes the
        // offset.
        const RectI area{c.x, c.y + O, c.cx, t.TableHeight > 0 ? px(t.TableHeight) : c.cy - O};
        if (!buildtable(t, area, O))
            break;
        ++currenttable;
        ++m_progress;
        if (currenttable >= tablecount()) {
            finished = true;
            break;
        }
    }
    return c.y + O;
}

// ------------------------------------------------------------- designer

void TxoMultiTableReport::paintcontent(kit::Canvas &canvas, const RectI &c)
{
    // Each table in turn, as the build places it: its header rows, one
    // record of its data rows when the table's dataset has one, and its
    // footer rows. Cells read the table being painted; the build's table
    // index and record counters are left as they were.
    const int keeptable = currenttable;
    int offset = 0;
    for (int ti = 0; ti < tablecount(); ++ti) {
        TxoTable &t = *table(ti);
        currenttable = ti;
        const int keepcounter = t.recordcounter;
        // The content area already ends above the report footer, so only
        // the table's own footer is kept free under the sample record.
        const RectI a{0, c.y + offset, c.cx, t.TableHeight > 0 ? px(t.TableHeight) : c.cy - offset};
        const int CF = t.Footer_RowValues.count() > 0 ? px(t.Footer_Height) : 0;
        int used = 0;
        // The header shows whatever its print setting, so that it can be
        // edited.
        if (t.Header_RowValues.count() > 0) {
            const int limit = px(t.Header_Height);
            const int top = used;
            used += t.Header_RowValues.stackrows(limit, [&](TxoTabulators *row, int at, int h) {
                row->paintrow(canvas, {a.x, a.y + top + at, a.cx, h});
            });
            used = std::max(used, limit);
        }
        TxoTabulators *first = t.firstdatarow();
        // A record that just fills the space above the footer is still shown. At the end of the
        // dataset, only header and footer appear.
        if (first && !first->rowateof() && used + t.Data_RowValues.totalheight() <= a.cy - CF) {
            // Raised as in the build, so that number cells count this record; the kept value is
            // put back below.
            ++t.recordcounter;
            for (int i = 0; i < t.Data_RowValues.count(); ++i) {
                TxoTabulators *row = t.Data_RowValues.row(i);
                const int h = row->rowheightpixels();
                row->paintrow(canvas, {a.x, a.y + used, a.cx, h});
                used += h;
            }
        }
        const int footh = t.Footer_RowValues.totalheight();
        // The same height test as in buildtable(), so a footer that would not print does not show
        // here either.
        if (t.Footer_RowValues.count() > 0 && footh <= px(t.Footer_Height)) {
            if (t.TableHeight > 0) {
                const int gap = a.cy - used - footh;
                if (gap > 0 && t.Data_RowValues.count() > 0) {
                    t.Data_RowValues.row(t.Data_RowValues.count() - 1)
                        ->paintemptyrow(canvas, {a.x, a.y + used, a.cx, gap}, false, false, true, true);
                    used += gap;
                }
            }
            for (int i = 0; i < t.Footer_RowValues.count(); ++i) {
                TxoTabulators *row = t.Footer_RowValues.row(i);
                const int h = row->rowheightpixels();
                row->paintrow(canvas, {a.x, a.y + used, a.cx, h});
                used += h;
            }
        }
        offset += t.TableHeight > 0 ? px(t.TableHeight) : used;
        t.recordcounter = keepcounter;
    }
    currenttable = keeptable;
}

// Offers header and footer rows, not data rows. The row code, row number and table number given
// here are what movecontentborder() uses to find the row again.
void TxoMultiTableReport::pickcontentborders(const PointI &pos, std::vector<borderpick> &hits)
{
    for (int ti = 0; ti < tablecount(); ++ti) {
        const TxoTable &t = *table(ti);
        for (int i = 0; i < t.Header_RowValues.count(); ++i)
            pickrow(t.Header_RowValues.row(i), pos, rc_tableheader, i, ti, hits);
        for (int i = 0; i < t.Footer_RowValues.count(); ++i)
            pickrow(t.Footer_RowValues.row(i), pos, rc_tablefooter, i, ti, hits);
    }
}

// Table and row are checked again, so a pick whose table or row has been removed since does
// nothing. Codes other than the two table codes are ignored.
void TxoMultiTableReport::movecontentborder(const borderpick &pick, int dx)
{
    if (pick.index < 0 || pick.index >= tablecount())
        return;
    TxoTable &t = *table(pick.index);
    const TTabsCol *rows = pick.code == rc_tableheader   ? &t.Header_RowValues
                           : pick.code == rc_tablefooter ? &t.Footer_RowValues
                                                         : nullptr;
    if (rows && pick.row >= 0 && pick.row < rows->count())
        rows->row(pick.row)->moveborder(pick.cell, dx);
}

}  // namespace kelvo
