/*
 * Prints a grouped report page by page and keeps the state that lets a group run across pages. The
 * data row holds the group levels, outermost first, and each level compares the key of the record
 * just left with that of the record reached. beforebuild() puts the rows on their first records;
 * buildcontent() then runs per page, opening groups with header rows, printing data rows and
 * closing groups with footer rows. Footers without room wait for the next page in fields of the
 * content object, so pages must be built in order. The remaining methods declare properties,
 * answer value queries, and paint and edit the rows in the designer.
 */
#include "reporting/engine/kelvogroupreport.h"

#include "kit/db/field.h"
#include "reporting/engine/kelvoreport.h"

namespace kelvo {

// ============================================================ group level

const ClassInfo &TGroupItem::staticinfo()
{
    using C = TGroupItem;
    static const ClassInfo info = ClassBuilder<C>("TGroupItem", nullptr)
                                      .textm("GroupField", &C::GroupField, QString())
                                      .integerm("GroupHeaderIndex", &C::GroupHeaderIndex, 0)
                                      .integerm("GroupFooterIndex", &C::GroupFooterIndex, 0)
                                      .build();
    return info;
}

// Copies the level's three settings only; the row it belongs to, its stored keys and its group
// number stay as they are.
void TGroupItem::assign(const TGroupItem &o)
{
    GroupField = o.GroupField;
    GroupHeaderIndex = o.GroupHeaderIndex;
    GroupFooterIndex = o.GroupFooterIndex;
}

// Looks the field up on each call, so no pointer outlives a reopened data set. Null means no row,
// no active data set, no field name or no such field.
kit::Field *TGroupItem::field() const
{
    kit::DataSet *ds = m_row ? m_row->dataset() : nullptr;
    if (!ds || !ds->active() || GroupField.isEmpty())
        return nullptr;
    return ds->findField(GroupField);
}

// Fills only the current key; the previous one is moved by currenttoprevious(), which has to run
// first. Without a field both the key and its kind stay unchanged. The slot of the other kind is
// cleared, so a text key leaves the integer at -1.
void TGroupItem::readcurrent()
{
    kit::Field *f = field();
    if (!f)
        return;
    m_text = f->type() == kit::FieldType::String || f->type() == kit::FieldType::Memo;
    if (m_text) {
        m_curtext = f->asString();
        m_curinteger = -1;
    } else {
        // Floating-point keys are rounded (1.2 and 1.4 fall into one group);
        // a field that can not be read as an integer raises the kit's error.
        m_curinteger = f->asLargeInt();
        m_curtext.clear();
    }
}

// Tells whether the two stored keys differ, without touching the data set. A previous integer of
// -1 stands for no key, so it reports no change: 7 then 8 is a change, -1 then 8 is not. Text keys
// have no such marker.
bool TGroupItem::changed() const
{
    if (!valid())
        return false;
    if (m_text)
        return m_prevtext != m_curtext;
    return m_previnteger != -1 && m_previnteger != m_curinteger;
}

// =============================================================== data row

const ClassInfo &TxoGroupTabulators::staticinfo()
{
    using C = TxoGroupTabulators;
    // Built once, on the first call, and chained to the base row's table. DataSource goes through
    // a getter and setter and the two collections through count, item and resize methods, while
    // the zebra values are bound straight to their fields.
    static const ClassInfo info = ClassBuilder<C>("TxoGroupTabulators", &TxoTabulators::staticinfo())
                                      .collection("GroupFields", &C::levelcount, &C::level, &C::setlevelcount)
                                      .text("DataSource", &C::DataSource, &C::setDataSource)
                                      .colorm("Zebra_Color", &C::Zebra_Color, cl_ltgray)
                                      .integerm("Zebra_Start", &C::Zebra_Start, 0)
                                      .integerm("Zebra_Height", &C::Zebra_Height, 0)
                                      .integerm("Zebra_Step", &C::Zebra_Step, 2)
                                      .setm("Zebra_Options", QStringList{"zo_ResetOnPageStart", "zo_ResetParent"},
                                            &C::Zebra_Options, 0u)
                                      .collection("items", &C::count, &C::cell, &C::setcount)
                                      .build();
    return info;
}

// The row owns the level. The returned pointer stays valid while more levels are added, since each
// level is its own heap object, and dies when setlevelcount() drops the level.
TGroupItem *TxoGroupTabulators::addlevel()
{
    m_levels.push_back(std::make_unique<TGroupItem>(this));
    return m_levels.back().get();
}

// Shrinks and grows at the inner end, so the outer levels keep their settings: going from 3 to 1
// destroys levels 2 and 1 and leaves level 0. A negative count is taken as 0.
void TxoGroupTabulators::setlevelcount(int n)
{
    n = std::max(0, n);
    while (levelcount() > n)
        m_levels.pop_back();
    while (levelcount() < n)
        addlevel();
}

// The move to the first record has to come first, because the levels take their starting keys from
// the record the row stands on.
void TxoGroupTabulators::opengroups()
{
    firstrecord();
    for (auto &l : m_levels)
        if (l->valid())
            l->setboth();
}

// Keeps the old keys before the move and reads the new ones after it. In any other order changed()
// would compare a record with itself and no group would close.
void TxoGroupTabulators::advance()
{
    for (auto &l : m_levels)
        if (l->valid())
            l->currenttoprevious();
    nextrecord();  // the row's own summaries, then the move
    for (auto &l : m_levels)
        if (l->valid())
            l->readcurrent();
}

// Goes back one record and swaps the roles of the keys: the previous key is now that of the later
// record. A level that went from A to B now holds B and A, which still counts as changed, so
// footers can test it on the next page. A following advance() restores A and B.
void TxoGroupTabulators::stepback()
{
    kit::DataSet *ds = dataset();
    if (ds && ds->active())
        ds->prior();
    for (auto &l : m_levels)
        if (l->valid()) {
            l->currenttoprevious();
            l->readcurrent();
        }
}

// ================================================================ content

TxoGroupContent::TxoGroupContent(TxoGroupReport *owner)
    : GroupHeader(owner, false), GroupFooter(owner, true), m_data(std::make_unique<TxoGroupTabulators>(owner)),
      m_dataheader(std::make_unique<TNormalTabs>(owner))
{
    // The column header takes the data role as well, although it is a row object of its own.
    m_data->role = TxoTabulators::DataRole;
    m_dataheader->role = TxoTabulators::DataRole;
}

const ClassInfo &TxoGroupContent::staticinfo()
{
    using C = TxoGroupContent;
    static const ClassInfo info = [] {
        ClassInfo ci = ClassBuilder<C>("TxoGroupContent", nullptr).build();
        // Describes a row collection that is held by value. The lambdas capture the pointer to the
        // member, so one helper serves both the header and the footer rows and always reaches the
        // object passed in.
        auto addcol = [&ci](const char *name, TTabsCol C::*member) {
            PropInfo p;
            p.name = QString::fromLatin1(name);
            p.kind = PropKind::Collection;
            p.count = [member](const PropertyObject &o) { return (static_cast<const C &>(o).*member).count(); };
            p.item = [member](const PropertyObject &o, int i) -> PropertyObject * {
                return (static_cast<const C &>(o).*member).item(i);
            };
            p.setcount = [member](PropertyObject &o, int n) { (static_cast<C &>(o).*member).setcount(n); };
            ci.ownprops.push_back(std::move(p));
        };
        addcol("GroupHeader", &C::GroupHeader);
        addcol("GroupFooter", &C::GroupFooter);
        // A nameless helper table, used only to describe the two single rows; its entries are
        // moved behind the collections, which fixes the property order as headers, footers, data
        // row, column header.
        ClassInfo rows = ClassBuilder<C>("", nullptr)
                             .object("GroupData_Data", &C::GroupData_Data)
                             .object("GroupData_DataHeader", &C::GroupData_DataHeader)
                             .build();
        for (auto &p : rows.ownprops)
            ci.ownprops.push_back(std::move(p));
        return ci;
    }();
    return info;
}

// Null for an index outside the list, so -1 means a level without a header. The index is narrowed
// to int only after the range check, so a huge stored value can not wrap into a valid row.
TxoTabulators *TxoGroupContent::headerrow(const TGroupItem &level) const
{
    const qint64 i = level.GroupHeaderIndex;
    return i >= 0 && i < GroupHeader.count() ? GroupHeader.row(int(i)) : nullptr;
}

// Unlike headerrow(), this also gives null for a row without cells, so an empty footer takes no
// room and never causes a step back.
TxoTabulators *TxoGroupContent::footerrow(const TGroupItem &level) const
{
    const qint64 i = level.GroupFooterIndex;
    if (i < 0 || i >= GroupFooter.count())
        return nullptr;
    TxoTabulators *row = GroupFooter.row(int(i));
    return row->count() > 0 ? row : nullptr;
}

// ================================================================= report

TxoGroupReport::TxoGroupReport(PropertyObject *owner)
    : TxoReportTemplate(owner), m_content(std::make_unique<TxoGroupContent>(this))
{
}

const ClassInfo &TxoGroupReport::staticinfo()
{
    using C = TxoGroupReport;
    static const ClassInfo info = ClassBuilder<C>("TxoGroupReport", &TxoReportTemplate::staticinfo())
                                      .object("Report_Content", &C::Report_Content)
                                      .factory([](PropertyObject *owner) { return new TxoGroupReport(owner); })
                                      .build();
    return info;
}

void TxoGroupReport::applycontentpixelperunit(double newppu, double oldppu)
{
    Q_UNUSED(oldppu);
    TxoGroupContent &ct = *m_content;
    ct.GroupHeader.setpixelperunit(newppu);
    ct.GroupData_DataHeader()->setpixelperunit(newppu);
    ct.GroupData_Data()->setpixelperunit(newppu);
    ct.GroupFooter.setpixelperunit(newppu);
}

// Adds each data set once, however many rows share it, and passes over rows without cells. Entries
// already in the list are kept and count as duplicates too.
void TxoGroupReport::collectcontentdatasets(std::vector<kit::DataSet *> &list) const
{
    const TxoGroupContent &ct = *m_content;
    auto add = [&list](const TxoTabulators *row) {
        if (row->count() == 0)
            return;
        if (kit::DataSet *ds = row->dataset())
            if (std::find(list.begin(), list.end(), ds) == list.end())
                list.push_back(ds);
    };
    for (int i = 0; i < ct.GroupHeader.count(); ++i)
        add(ct.GroupHeader.row(i));
    for (int i = 0; i < ct.GroupFooter.count(); ++i)
        add(ct.GroupFooter.row(i));
    add(ct.GroupData_DataHeader());
    add(ct.GroupData_Data());
}

// Runs before the first page. The group numbers start at 0 because buildcontent() raises them as
// it opens a group, so the first group of a level gets number 1.
void TxoGroupReport::beforebuild()
{
    TxoGroupContent &ct = *m_content;
    for (int i = 0; i < ct.GroupHeader.count(); ++i)
        ct.GroupHeader.row(i)->firstrecord();
    if (ct.GroupData_DataHeader()->count() > 0)
        ct.GroupData_DataHeader()->firstrecord();
    TxoGroupTabulators *data = ct.GroupData_Data();
    if (data->count() > 0)
        data->opengroups();
    for (int i = 0; i < data->levelcount(); ++i)
        data->level(i)->groupnumber = 0;
    for (int i = 0; i < ct.GroupFooter.count(); ++i)
        ct.GroupFooter.row(i)->firstrecord();
}

void TxoGroupReport::resetcontent()
{
    TxoGroupContent &ct = *m_content;
    for (int i = 0; i < ct.GroupHeader.count(); ++i)
        ct.GroupHeader.row(i)->bind();
    if (ct.GroupData_DataHeader()->count() > 0)
        ct.GroupData_DataHeader()->bind();
    if (ct.GroupData_Data()->count() > 0)
        ct.GroupData_Data()->bind();
    for (int i = 0; i < ct.GroupFooter.count(); ++i)
        ct.GroupFooter.row(i)->bind();
}

int TxoGroupReport::RecordNumber() const
{
    kit::DataSet *ds = m_content->GroupData_Data()->dataset();
    return ds && ds->active() ? ds->recNo() : 0;
}

// Gives -1 for a level that does not exist; 0 means that the level has no open group yet.
int TxoGroupReport::groupnumber(int level) const
{
    const TxoGroupTabulators *data = m_content->GroupData_Data();
    return level < 0 || level >= data->levelcount() ? -1 : data->level(level)->groupnumber;
}

bool TxoGroupReport::groupheadervalue(int row, int cell, rules::EvalValue &out) const
{
    const TTabsCol &c = m_content->GroupHeader;
    return row >= 0 && row < c.count() && c.row(row)->cellvalue(cell, out);
}

bool TxoGroupReport::groupfootervalue(int row, int cell, rules::EvalValue &out) const
{
    const TTabsCol &c = m_content->GroupFooter;
    return row >= 0 && row < c.count() && c.row(row)->cellvalue(cell, out);
}

bool TxoGroupReport::groupdatavalue(int cell, rules::EvalValue &out) const
{
    return m_content->GroupData_Data()->cellvalue(cell, out);
}

bool TxoGroupReport::lastrecord() const
{
    kit::DataSet *ds = m_content->GroupData_Data()->dataset();
    return ds && ds->active() && ds->recordCount() == ds->recNo();
}

// True on record 1 and also after the outermost footer has been printed, when opennext asks for
// every level to open again. buildcontent() clears that flag once the headers are done.
bool TxoGroupReport::isfirstrecord() const
{
    kit::DataSet *ds = m_content->GroupData_Data()->dataset();
    return m_content->opennext || (ds && ds->active() && ds->recNo() == 1);
}

// Prints a row under what the page already holds and moves the fill height on. It does not check
// for room; the caller has to. Only footers carried over from an earlier page are printed with
// markreset set.
void TxoGroupReport::place(TxoTabulators *row, const RectI &c, int &used, bool markreset)
{
    const int h = row->rowheightpixels();
    row->printrow({c.x, c.y + used, c.cx, h}, markreset);
    used += h;
    ++m_content->printed;
}

int TxoGroupReport::buildcontent(const RectI &c, bool &finished)
{
    TxoGroupContent &ct = *m_content;
    TxoGroupTabulators *data = ct.GroupData_Data();
    TNormalTabs *dataheader = ct.GroupData_DataHeader();
    const int levels = data->levelcount();
    // Index of the innermost level, or -1 without levels; the loops over headers and footers then
    // do nothing and the report is a plain list.
    const int inner = levels - 1;
    const int h = c.cy;
    const int RF = Report_Footer_RowValues.count() > 0 ? px(Report_Footer_Height) : 0;
    const int datah = data->rowheightpixels();
    int used = 0;
    int L = h;
    bool stop = false;
    bool steppedback = false;
    bool complete = false;
    int hits = 0;
    // References into the content object, so the waiting footer level and the outermost changed
    // level survive from page to page. The other locals start afresh on every page.
    int &P = ct.pendingfooter;
    int &C = ct.firstchanged;

    // A data row without cells ends the report at once, with no headers or footers printed.
    if (data->count() == 0) {
        finished = true;
        return c.y;
    }

    // Counts how often the row was found on the last record. The closing loop uses the count to
    // tell a row that has just reached the last record from one that has already printed it.
    auto lasttest = [&] {
        const bool last = lastrecord();
        if (last)
            ++hits;
        return last;
    };

    while (!stop) {
        // Reached on a new page when the last record was printed but some footers had no room.
        // There is no record to return to, so these footers are printed without a key test.
        if (data->rowateof()) {
            // Footers left over from the last page close the report.
            if (P >= 0 && C >= 0)
                for (int u = std::min(P, inner); u >= C; --u)
                    if (TxoTabulators *f = ct.footerrow(*data->level(u)))
                        place(f, c, used, true);
            P = -1;
            complete = true;
            break;
        }

        // Footers that did not fit on the last page come first; the data
        // row stood on the closed group's last record for them.
        if (P >= 0 && C >= 0) {
            // Starts at the footer that had no room and works outwards; the more inner ones were
            // printed on the page before.
            for (int u = std::min(P, inner); u >= C; --u) {
                if (u + 1 <= inner)
                    data->level(u + 1)->groupnumber = 0;
                if (data->level(u)->changed())
                    if (TxoTabulators *f = ct.footerrow(*data->level(u)))
                        place(f, c, used, true);
            }
            // Leaves the closed group's last record for the first record of the new group. The
            // keys then differ again, which is what opens the new headers below.
            data->advance();
            // Printed once: a later stop on this page must not print them
            // again nor move the data row a second time.
            P = -1;
            steppedback = false;
        }

        // Room for the record: the headers of the groups it opens, the
        // column header under them and the data row.
        const bool first = isfirstrecord();
        // Height that must fit as one block, so that a header never stands alone at the foot of a
        // page. With group headers of 30 and 20, a column header of 18 and a data row of 16, N is
        // 84; at 600 used of 660 the record moves to the next page. Footers are not part of it.
        int N = datah;
        if (C >= 0 && C < levels) {
            int from = -1;
            for (int i = C; i <= inner && from < 0; ++i)
                if (first || data->level(i)->changed())
                    from = i;
            if (from >= 0) {
                for (int i = from; i <= inner; ++i)
                    if (TxoTabulators *hr = ct.headerrow(*data->level(i)))
                        N += hr->rowheightpixels();
                if (dataheader->count() > 0)
                    N += dataheader->rowheightpixels();
            }
        }

        // The limit. The last record reserves the report footer, also when
        // that footer prints on every page, so that the last groups close.
        const bool last = lasttest();
        // With h 700 and RF 40, L is 660 in every case but one: a last record that does not fit
        // gets 700, but stop is set with it, so nothing more is printed on this page.
        if (Report_Footer_Show == frs_EveryPage) {
            L = h - RF;
            if (last)
                complete = true;
        } else if (last) {
            if (used + N <= h - RF) {
                L = h - RF;
                complete = true;
            } else {
                L = h;
                stop = true;  // the record waits for the next page
            }
        } else {
            L = h - RF;
        }

        if (used + N > L || stop) {
            stop = true;
            complete = false;
            break;
        }

        // Headers of the groups this record opens.
        bool opened = false;
        if (C >= 0) {
            for (int i = C; i <= inner; ++i) {
                TGroupItem &lv = *data->level(i);
                // Once one level opens, every level inside it opens too, even if its own key
                // stayed the same: town 5 in a new region is a new group.
                if (lv.changed() || first || opened) {
                    opened = true;
                    ++lv.groupnumber;
                    if (TxoTabulators *hr = ct.headerrow(lv)) {
                        place(hr, c, used, false);
                        // Clears the sums of this level's footer row and of all rows after it in
                        // the list, before the record is added to them. This depends on the level
                        // having a header row, which may be one without cells.
                        if (lv.GroupFooterIndex >= 0)
                            for (qint64 k = lv.GroupFooterIndex; k < ct.GroupFooter.count(); ++k)
                                ct.GroupFooter.row(int(k))->resetsummaries(false);
                    }
                }
            }
        }
        ct.opennext = false;
        if (opened) {
            if (dataheader->count() > 0)
                place(dataheader, c, used, false);
            ct.datanumber = 0;
        } else if (used == 0 && dataheader->count() > 0) {
            // The page goes on inside an open group, so the column header is printed without its
            // contents. The fill height is not moved, so the data row starts at the same top edge.
            dataheader->printemptyrow({c.x, c.y, c.cx, dataheader->rowheightpixels()}, false, true, false, false);
        }

        ++ct.datanumber;
        place(data, c, used, false);

        // The sums must take in the record before advance() leaves it. Rows without a source of
        // their own are passed over.
        rules::EvalDataSource *src = data->source();
        for (int i = 0; i < ct.GroupFooter.count(); ++i) {
            TxoTabulators *f = ct.GroupFooter.row(i);
            if (f->count() > 0 && f->source())
                f->accumulaterow(src);
        }
        for (int i = 0; i < Report_Footer_RowValues.count(); ++i) {
            TxoTabulators *row = Report_Footer_RowValues.row(i);
            if (row->source())
                row->accumulaterow(src);
        }

        data->advance();

        steppedback = false;
        P = -1;
        C = -1;
        // Finds the outermost level whose key changed; it and all levels inside it close. With
        // region 0 and town 1, a new town gives 1 and a new region gives 0.
        for (int i = 0; i < levels && C < 0; ++i)
            if (data->level(i)->changed())
                C = i;
        // After the last record there is no next key to differ, so all levels are closed from the
        // outermost on.
        if (C < 0 && complete)
            C = 0;

        if (C >= 0) {
            for (int u = inner; u >= C; --u) {
                // Closing a level restarts the numbering of the level inside it, so towns count
                // from 1 again in each region.
                if (u + 1 <= inner)
                    data->level(u + 1)->groupnumber = 0;
                TxoTabulators *f = ct.footerrow(*data->level(u));
                if (!f)
                    continue;
                // Called for its count alone; the result is not needed here.
                lasttest();
                // Steps back at most once per closing, however many footers follow. Take records 1
                // and 2 in group A and 3 in B: after record 2 the row stands on 3, the first hit,
                // and goes back to 2 for A's footer. Once record 3 is printed the count is past 1,
                // and the row stays where it is.
                if (!steppedback && hits <= 1) {
                    data->stepback();  // the footers read the group's last record
                    steppedback = true;
                }
                // The row is left on the group's last record if it was stepped back, so that the
                // next page prints this footer and the outer ones with the right values.
                if (used + f->rowheightpixels() > L) {
                    P = u;
                    stop = true;
                    complete = false;
                    break;
                }
                place(f, c, used, false);
                if (u == 0) {
                    // Every level opens anew with the next record, whatever
                    // its key (an integer key alone would not show a change).
                    ct.opennext = true;
                    C = 0;
                }
            }
        }
        // All footers had room, so the row returns to the new group's first record. Without this
        // move the loop would print the closed group's last record again.
        if (steppedback && P == -1) {
            data->advance();
        }
        if (data->rowateof())
            stop = true;
    }

    // Draws the innermost footer row empty over the last datah pixels filled, adding no height:
    // with 500 used and a data row of 16 it covers 484 to 500. An empty page gets none.
    if ((!steppedback && stop) || (P >= 0 && steppedback)) {
        if (levels > 0 && used > 0)
            if (TxoTabulators *f = ct.footerrow(*data->level(inner)))
                f->printemptyrow({c.x, c.y + used - datah, c.cx, datah}, true, false, false, false);
    }
    if (complete)
        finished = true;
    return c.y + used;
}

// ------------------------------------------------------------- designer

void TxoGroupReport::paintcontent(kit::Canvas &canvas, const RectI &c)
{
    // Every row once, stacked: the group headers, the column header, the
    // data row and the group footers innermost first; a row that does not
    // fit is left out while later, lower rows may still fit.
    TxoGroupContent &ct = *m_content;
    int used = 0;
    auto paint = [&](TxoTabulators *row) {
        const int h = row->rowheightpixels();
        // A left-out row adds no height. In an area 100 high, rows of 40, 70 and 30 give the first
        // at 0 and the third at 40, with the second missing.
        if (used + h > c.cy)
            return;
        row->paintrow(canvas, {0, c.y + used, c.cx, h});
        used += h;
    };
    for (int i = 0; i < ct.GroupHeader.count(); ++i)
        paint(ct.GroupHeader.row(i));
    if (ct.GroupData_DataHeader()->count() > 0)
        paint(ct.GroupData_DataHeader());
    if (ct.GroupData_Data()->count() > 0)
        paint(ct.GroupData_Data());
    for (int i = ct.GroupFooter.count() - 1; i >= 0; --i)
        paint(ct.GroupFooter.row(i));
}

// Appends hits in the order in which paintcontent() stacks the rows. Header and footer hits carry
// their row index, the two single rows -1; movecontentborder() finds the row again from code and
// index.
void TxoGroupReport::pickcontentborders(const PointI &pos, std::vector<borderpick> &hits)
{
    TxoGroupContent &ct = *m_content;
    for (int i = 0; i < ct.GroupHeader.count(); ++i)
        pickrow(ct.GroupHeader.row(i), pos, rc_groupheader, i, -1, hits);
    pickrow(ct.GroupData_DataHeader(), pos, rc_groupdataheader, -1, -1, hits);
    pickrow(ct.GroupData_Data(), pos, rc_groupdata, -1, -1, hits);
    for (int i = ct.GroupFooter.count() - 1; i >= 0; --i)
        pickrow(ct.GroupFooter.row(i), pos, rc_groupfooter, i, -1, hits);
}

// The index is checked again, since the lists may have shrunk after the pick. A code that belongs
// to none of these rows changes nothing.
void TxoGroupReport::movecontentborder(const borderpick &pick, int dx)
{
    TxoGroupContent &ct = *m_content;
    TxoTabulators *row = nullptr;
    if (pick.code == rc_groupheader && pick.row >= 0 && pick.row < ct.GroupHeader.count())
        row = ct.GroupHeader.row(pick.row);
    else if (pick.code == rc_groupdataheader)
        row = ct.GroupData_DataHeader();
    else if (pick.code == rc_groupdata)
        row = ct.GroupData_Data();
    else if (pick.code == rc_groupfooter && pick.row >= 0 && pick.row < ct.GroupFooter.count())
        row = ct.GroupFooter.row(pick.row);
    if (row)
        row->moveborder(pick.cell, dx);
}

}  // namespace kelvo
