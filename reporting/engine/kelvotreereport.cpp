/*
 * Lays out a tree: a node dataset, read parent before children, gives indented node rows, and a
 * detail dataset requeried with the current node's key gives the rows beneath them. After
 * beforebuild has set up the first band, buildcontent fills one page per call through BuildBand,
 * which closes finished levels, lets CheckNodeContent decide whether a node prints, prints it and
 * hands over to PrintDetails. Progress is kept in m_content, the node row's Path and the band's
 * LevelFooters, so a page can end before a row that does not fit and the next call resumes there.
 * Path must be current before EnsureLevelFooters runs, because one footer row is made per path
 * entry. The designer's sample uses the same datasets and is therefore skipped during a build.
 */
#include "reporting/engine/kelvotreereport.h"

#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvomasterdetailreport.h"
#include "reporting/engine/kelvoreport.h"

namespace kelvo {

namespace {

const QStringList kZebraOptionNames = {"zo_ResetOnPageStart", "zo_ResetParent"};

// Chooses how tree keys are compared: string and memo fields as text, other types as 64-bit
// integers.
bool istextfield(const kit::Field *f)
{
    return f && (f->type() == kit::FieldType::String || f->type() == kit::FieldType::Memo);
}

bool hasrecords(const TxoTabulators *row) { return row->rowrecordcount() > 0; }

// A missing or closed dataset counts as being at its last record, so a band without open details
// can still be recognised as ending the report.
bool atlastrecord(kit::DataSet *ds) { return !ds || !ds->active() || ds->recNo() == ds->recordCount(); }

}  // namespace

// ================================================================ node row

const ClassInfo &TxoTreeTabulators::staticinfo()
{
    using C = TxoTreeTabulators;
    using B = TxoTabulators;
    // Built once, on the first call. The DataSource, zebra and items entries point at members of
    // the base row, which is why assign leaves them to the base class and copies just the three
    // tree properties itself.
    static const ClassInfo info = ClassBuilder<C>("TxoTreeTabulators", &TxoTabulators::staticinfo())
                                      .textm("Tree_KeyField", &C::Tree_KeyField)
                                      .textm("Tree_ParentField", &C::Tree_ParentField)
                                      .booleanm("PrintIfNoChild", &C::PrintIfNoChild, true)
                                      .text("DataSource", &B::DataSource, &B::setDataSource)
                                      .colorm("Zebra_Color", &B::Zebra_Color, cl_ltgray)
                                      .integerm("Zebra_Start", &B::Zebra_Start, 0)
                                      .integerm("Zebra_Height", &B::Zebra_Height, 0)
                                      .integerm("Zebra_Step", &B::Zebra_Step, 2)
                                      .setm("Zebra_Options", kZebraOptionNames, &B::Zebra_Options, 0u)
                                      .collection("items", &B::count, &B::cell, &B::setcount)
                                      .build();
    return info;
}

// Level starts at -1 so that the first ComputeLevel, finding an empty Path, raises it to 0, the
// root level.
void TxoTreeTabulators::firstrecord()
{
    TxoTabulators::firstrecord();
    Path.clear();
    Level = -1;
}

// Path and Level are reading state, not settings, and are not copied; firstrecord sets them up for
// the copy.
void TxoTreeTabulators::assign(const TxoTreeTabulators &other)
{
    TxoTabulators::assign(other);
    Tree_KeyField = other.Tree_KeyField;
    Tree_ParentField = other.Tree_ParentField;
    PrintIfNoChild = other.PrintIfNoChild;
}

bool TxoTreeTabulators::keyactive() const
{
    kit::DataSet *ds = dataset();
    return ds && ds->active() && !Tree_KeyField.isEmpty() && ds->findField(Tree_KeyField);
}

// Finds the depth of the current record by comparing its parent value with those of the nodes on
// Path. This works when the records come depth first, a parent directly followed by its subtree,
// and when StoreNode has kept Path up to date for the records before.
void TxoTreeTabulators::ComputeLevel()
{
    if (!keyactive()) {
        // Without a key every record is a root.
        Level = std::max(Level, 0);
        return;
    }
    const kit::Field *pf = dataset()->fieldByName(Tree_ParentField);
    const bool text = istextfield(pf);
    const QString ptext = text ? pf->asString() : QString();
    const qint64 pint = text ? 0 : pf->asLargeInt();
    // An equal parent value means the record is a sibling of that path entry and shares its level.
    // With parents 0 and 1 stored for levels 0 and 1, a record with parent 0 returns to level 0.
    for (const PathEntry &e : Path) {
        if (text ? e.parenttext == ptext : e.parentint == pint) {
            Level = e.level;
            return;
        }
    }
    // An unknown parent value means a child of the record read before: -1 becomes 0, 1 becomes 2.
    // Because of this step a second call for the same record, without StoreNode in between, would
    // count one level too many.
    ++Level;
}

// Records the current node as the path entry of its level. A negative level is ignored.
void TxoTreeTabulators::StoreNode(int level)
{
    if (level < 0)
        return;
    // Cutting the path here drops the entries of the subtree just left; if they stayed,
    // ComputeLevel could match a later record against a branch that is already over.
    Path.resize(size_t(level) + 1);
    PathEntry &e = Path[size_t(level)];
    e = PathEntry();
    e.level = level;
    if (!keyactive())
        return;
    kit::DataSet *ds = dataset();
    const kit::Field *kf = ds->fieldByName(Tree_KeyField);
    const kit::Field *pf = ds->fieldByName(Tree_ParentField);
    // The type of the parent field decides for both values, in step with the comparison in
    // ComputeLevel, which reads the parent field's type too.
    if (istextfield(pf)) {
        e.keytext = kf->asString();
        e.parenttext = pf->asString();
    } else {
        e.keyint = kf->asLargeInt();
        e.parentint = pf->asLargeInt();
    }
}

// ==================================================================== band

TxoTreeBand::TxoTreeBand(TxoTreeReport *owner)
    : TreeFooter(owner, true), m_detail(std::make_unique<TNormalTabs>(owner)),
      m_footer(std::make_unique<TSummaryTabs>(owner)), m_headerdetail(std::make_unique<TNormalTabs>(owner)),
      m_masterfooter(std::make_unique<TSummaryTabs>(owner)), m_masterheader(std::make_unique<TxoTreeTabulators>(owner))
{
    m_detail->role = TxoTabulators::DataRole;
    m_footer->role = TxoTabulators::DataRole;
    m_headerdetail->role = TxoTabulators::BandRole;
    m_masterfooter->role = TxoTabulators::DataRole;
    m_masterheader->role = TxoTabulators::DataRole;
    // TreeGap is held in report units: 21 pixels divided by the pixels per unit, so the indent of
    // one level looks the same in whichever unit the report uses. Without an owner the default
    // scale is used.
    TreeGap = 21 / (owner ? owner->pixelperunit() : kDefaultPixelPerUnit);
}

TxoTreeBand::~TxoTreeBand() = default;

const ClassInfo &TxoTreeBand::staticinfo()
{
    using C = TxoTreeBand;
    static const ClassInfo info =
        ClassBuilder<C>("TxoTreeBand", nullptr)
            .object("Detail", &C::Detail)
            .textm("DetailParams", &C::DetailParams)
            .object("Footer", &C::Footer)
            .object("HeaderDetail", &C::HeaderDetail)
            .textm("KeyFieldHeader", &C::KeyFieldHeader)
            .object("MasterFooter", &C::MasterFooter)
            .object("MasterHeader", &C::MasterHeader)
            .collection("TreeFooter", &C::treefootercount, &C::treefooteritem, &C::settreefootercount)
            .booleanm("PrintDetail", &C::PrintDetail, true)
            .integerm("TreeColIndex", &C::TreeColIndex, 0)
            .realm("TreeGap", &C::TreeGap)
            .build();
    return info;
}

// Copies the settings and the rows of the template. LevelFooters are left out, since they are
// generated from MasterFooter while a report is built or painted.
void TxoTreeBand::assign(const TxoTreeBand &o)
{
    TreeColIndex = o.TreeColIndex;
    TreeGap = o.TreeGap;
    PrintDetail = o.PrintDetail;
    KeyFieldHeader = o.KeyFieldHeader;
    DetailParams = o.DetailParams;
    m_detail->assign(*o.m_detail);
    m_footer->assign(*o.m_footer);
    m_headerdetail->assign(*o.m_headerdetail);
    m_masterfooter->assign(*o.m_masterfooter);
    m_masterheader->assign(*o.m_masterheader);
    // The row count has to match first, so that row(i) exists for each row copied below.
    TreeFooter.setcount(o.TreeFooter.count());
    for (int i = 0; i < o.TreeFooter.count(); ++i)
        TreeFooter.row(i)->assign(*o.TreeFooter.row(i));
}

// ================================================================== report

TxoTreeReport::TxoTreeReport(PropertyObject *owner) : TxoReportTemplate(owner) {}

TxoTreeReport::~TxoTreeReport() = default;

const ClassInfo &TxoTreeReport::staticinfo()
{
    using C = TxoTreeReport;
    static const ClassInfo info = ClassBuilder<C>("TxoTreeReport", &TxoReportTemplate::staticinfo())
                                      .collection("Report_Tree", &C::bandcount, &C::banditem, &C::setbandcount)
                                      .factory([](PropertyObject *owner) { return new TxoTreeReport(owner); })
                                      .build();
    return info;
}

// Negative counts are treated as zero. Surplus bands go from the end and are destroyed with their
// rows, so pointers to them must not be kept across this call.
void TxoTreeReport::setbandcount(int n)
{
    n = std::max(0, n);
    while (bandcount() > n)
        m_content.bands.pop_back();
    while (bandcount() < n)
        addband();
}

// The report owns the band. The returned pointer stays valid when further bands are added, because
// the list holds pointers and not the bands themselves.
TxoTreeBand *TxoTreeReport::addband()
{
    m_content.bands.push_back(std::make_unique<TxoTreeBand>(this));
    return m_content.bands.back().get();
}

// The template rows of a band, used where all of them need the same treatment. Generated level
// footers are not among them; they take their scale from MasterFooter when they are made.
std::vector<TxoTabulators *> TxoTreeReport::bandrows(const TxoTreeBand &b) const
{
    std::vector<TxoTabulators *> out = {b.MasterHeader(), b.MasterFooter(), b.Footer(), b.Detail(), b.HeaderDetail()};
    for (int i = 0; i < b.TreeFooter.count(); ++i)
        out.push_back(b.TreeFooter.row(i));
    return out;
}

void TxoTreeReport::applycontentpixelperunit(double newppu, double oldppu)
{
    // Every row and the gap follow the page's unit, so that the pixel sizes
    // stay and the template reads back the same after saving.
    for (const auto &b : m_content.bands) {
        for (TxoTabulators *row : bandrows(*b))
            row->setpixelperunit(newppu);
        // A gap of 2.1 units at 10 pixels per unit is 21 pixels; at 20 pixels per unit it becomes
        // 1.05 units, which is 21 pixels again.
        b->TreeGap *= oldppu / newppu;
    }
}

// Frees the generated level footers and lowers Building, which lets paintcontent draw the sample
// again.
void TxoTreeReport::afterbuild()
{
    for (const auto &b : m_content.bands)
        b->LevelFooters.clear();
    m_content.Building = false;
}

// Adds the datasets behind the band's rows to the caller's list. Rows without cells are skipped,
// and a dataset already in the list, from another row or from the caller, is not added twice.
// HeaderDetail is not consulted.
void TxoTreeReport::collectcontentdatasets(std::vector<kit::DataSet *> &list) const
{
    for (const auto &b : m_content.bands) {
        std::vector<TxoTabulators *> rows = {b->MasterHeader(), b->MasterFooter(), b->Footer(), b->Detail()};
        for (int i = 0; i < b->TreeFooter.count(); ++i)
            rows.push_back(b->TreeFooter.row(i));
        for (TxoTabulators *row : rows) {
            if (row->count() == 0)
                continue;
            if (kit::DataSet *ds = row->dataset())
                if (std::find(list.begin(), list.end(), ds) == list.end())
                    list.push_back(ds);
        }
    }
}

void TxoTreeReport::resetcontent()
{
    for (const auto &b : m_content.bands)
        for (TxoTabulators *row : bandrows(*b))
            row->bind();
}

// Must run before the first buildcontent of a build. With no bands PrepareBand(0) takes its
// out-of-range branch and buildcontent then finishes at once.
void TxoTreeReport::beforebuild()
{
    m_progress = 0;
    m_finishpending = false;
    CurrentBand = 0;
    PrepareBand(0);
    ContinueOnPage = true;
    BandY = 0;
}

// Runs the detail query for the node under the cursor, passing the value of its KeyFieldHeader
// field for DetailParams. Since this replaces the detail records, it has to be repeated whenever
// the node cursor has moved and details are needed.
void TxoTreeReport::requerynode(TxoTreeBand &b)
{
    kit::DataSet *nodes = b.MasterHeader()->dataset();
    kit::DataSet *details = b.Detail()->dataset();
    if (!nodes || !details || !nodes->active())
        return;
    requerydataset(details, b.DetailParams, nodes->fieldByName(b.KeyFieldHeader)->value());
}

// Puts band i at its start; an index outside the list just marks that no tree is active.
void TxoTreeReport::PrepareBand(int i)
{
    TxoTreeContent &ct = m_content;
    if (i >= 0 && i < bandcount()) {
        TxoTreeBand &b = *bandat(i);
        b.LevelFooters.clear();
        // The node row goes to its first record before the detail query runs, and the detail row
        // after it, so that the details belong to the first node.
        b.MasterHeader()->firstrecord();
        kit::DataSet *nodes = b.MasterHeader()->dataset();
        kit::DataSet *details = b.Detail()->dataset();
        if (nodes && nodes->active() && details && details->active())
            requerynode(b);
        b.Footer()->firstrecord();
        b.MasterFooter()->firstrecord();
        b.Detail()->firstrecord();
        for (int r = 0; r < b.TreeFooter.count(); ++r)
            b.TreeFooter.row(r)->firstrecord();
        ct.FooterPending = b.Footer()->count() > 0;
        // The tree footers print from the last row down to row 0, and this index remembers the
        // next one across page breaks.
        ct.NextTreeFooter = b.TreeFooter.count() - 1;
        ct.ActiveTreeIndex = i;
    } else {
        ct.ActiveTreeIndex = -1;
    }
    ct.DetailNumber = 0;
    ct.FooterResumeLevel = -1;
    ct.ScanRecNo = -1;
    ct.ScanLevel = -1;
    // With DetailsDone set, BuildBand begins by fetching a node instead of continuing with
    // details.
    ct.DetailsDone = true;
    ct.NodeHasContent = false;
    ct.MasterRowPending = false;
    // Each band closes its own levels; nothing of the previous band's
    // footer runs is carried into this one.
    ct.LastFooterLevel = -1;
    // Forgets the cached level. Record numbers start over in the next band, and a number equal to
    // the last one seen would otherwise bring back a level of the previous band.
    m_levelrecno = -1;
    m_levelfor = -1;
}

// Adds the level footers that are still lacking for the nodes on Path. Existing ones stay
// untouched, because those of open ancestors already hold sums.
void TxoTreeReport::EnsureLevelFooters(TxoTreeBand &b)
{
    TxoTreeTabulators *mh = b.MasterHeader();
    TSummaryTabs *mf = b.MasterFooter();
    if (int(b.LevelFooters.size()) >= mh->Level + 1)
        return;
    const double gap = b.TreeGap;
    while (b.LevelFooters.size() < mh->Path.size()) {
        const int L = int(b.LevelFooters.size());
        auto row = std::make_unique<TSummaryTabs>(this);
        row->setpixelperunit(mf->pixelperunit());
        for (int c = 0; c < mf->count(); ++c) {
            TxoTabulatorItem *cell = row->addcell();
            cell->assign(*mf->cell(c));
            if (c == b.TreeColIndex) {
                // The tree cell moves right by one gap per level and loses the same width, so its
                // right edge and the columns after it stay in place. With a gap of 5, a cell at 10
                // with width 60 sits at 20 with width 50 on level 2.
                cell->setPosition(mf->cell(c)->Position() + L * gap);
                cell->setWidth(mf->cell(c)->Width() - L * gap);
            }
        }
        row->setDataSource(mf->DataSource());
        row->Height = mf->Height;
        row->BackColor = mf->BackColor;
        row->RAW_EmptyLinesBelow = mf->RAW_EmptyLinesBelow;
        row->role = TxoTabulators::BandRole;
        // A new footer starts closed and without a key; BuildBand opens it when a node of its
        // level is printed.
        b.LevelFooters.push_back({std::move(row), rules::EvalValue(), false});
    }
}

void TxoTreeReport::TrimLevelFooters(TxoTreeBand &b)
{
    while (b.LevelFooters.size() > b.MasterHeader()->Path.size())
        b.LevelFooters.pop_back();
}

// Tells whether the current node prints: either its own detail query returns records, or that of a
// node further down its subtree does. The search reads ahead in the node dataset. On success the
// cursor is back on the node; when a scan fails it stays on the last record of the empty subtree,
// or at the end of the data, so the caller's nextrecord passes the whole subtree in one step.
bool TxoTreeReport::CheckNodeContent(TxoTreeBand &b)
{
    TxoTreeContent &ct = m_content;
    TxoTreeTabulators *mh = b.MasterHeader();
    kit::DataSet *nodes = mh->dataset();
    kit::DataSet *details = b.Detail()->dataset();
    if (!nodes || !details)
        return false;  // no detail query: no node has anything to show
    auto detailrecords = [details] { return details->active() && details->recordCount() > 0; };
    const int S = nodes->recNo();
    requerynode(b);
    if (detailrecords()) {
        // Remembers the furthest node known to have details, against which later nodes are
        // compared.
        ct.ScanRecNo = S;
        ct.ScanLevel = mh->Level;
        return true;
    }
    const int L = mh->Level;
    // Stores the node unless Path reaches deeper than this level, because StoreNode would cut
    // those deeper entries off.
    auto storeifneeded = [mh](int level) {
        if (int(mh->Path.size()) <= level + 1)
            mh->StoreNode(level);
    };
    // LevelRecNo holds, per level, the record last met on the way to the found one. Take records 1
    // (level 0), 2 and 3 (both level 1), where just 3 has details: the scan from 1 leaves {1, 3}.
    // Record 2 then fails, as level 1 names 3, and needs no scan of its own.
    if (S < ct.ScanRecNo) {
        // Before a record an earlier scan found: only its ancestors print.
        const bool result = L < int(mh->LevelRecNo.size()) && mh->LevelRecNo[size_t(L)] == S;
        if (!result)
            details->close();
        storeifneeded(L);
        return result;
    }
    if (int(mh->LevelRecNo.size()) < L + 1)
        mh->LevelRecNo.resize(size_t(L) + 1, 0);
    if (S > ct.ScanRecNo)
        mh->LevelRecNo[size_t(L)] = S;
    storeifneeded(L);
    // The scan overwrites Path while it descends, so the node's own entry is kept to be put back
    // afterwards.
    const TxoTreeTabulators::PathEntry saved = mh->Path[size_t(L)];
    bool result = false;
    for (;;) {
        mh->nextrecord();
        if (nodes->eof()) {
            details->close();
            ct.ScanRecNo = ct.ScanLevel = -1;
            mh->LevelRecNo.clear();
            return false;
        }
        // The query has to follow the cursor: the test further down asks whether this record has
        // details, not the node the scan began with.
        requerynode(b);
        const int P = mh->Level;
        mh->ComputeLevel();
        const int C = mh->Level;
        const int rn = nodes->recNo();
        if (C == L) {  // the next sibling: nothing below this node has details
            // One step back, so that the caller's nextrecord arrives at this sibling. If node 4
            // has the empty children 5 and 6 and sibling 7, the cursor returns to 6 and the next
            // node read is 7.
            nodes->prior();
            details->close();
            return false;
        }
        // Going back up discards the record numbers of the levels left: from level 3 to level 1
        // the last two entries go. The entry of level C itself is replaced below.
        if (C <= P)
            mh->LevelRecNo.resize(size_t(std::max(0, int(mh->LevelRecNo.size()) - (P - C))));
        if (int(mh->Path.size()) <= C + 1 || C > P)
            mh->StoreNode(C);
        if (int(mh->LevelRecNo.size()) < C + 1)
            mh->LevelRecNo.resize(size_t(C) + 1, 0);
        if (rn > ct.ScanRecNo)
            mh->LevelRecNo[size_t(C)] = rn;
        if (C < L || (C > ct.ScanLevel && rn < ct.ScanRecNo)
            || (C == ct.ScanLevel && ct.ScanRecNo >= 0 && rn < ct.ScanRecNo)) {
            details->close();
            // The subtree ended at a node above the starting level. As with a sibling, the cursor
            // steps back so that this node is not skipped.
            if (C < L) {
                nodes->prior();
                return false;
            }
            result = false;
            break;
        }
        if (detailrecords()) {
            ct.ScanLevel = C;
            ct.ScanRecNo = rn;
            result = true;
            // Returns to the starting node. The details just found belong to the descendant, so
            // they are closed; otherwise they would be printed under the ancestor as well.
            nodes->setRecNo(S);
            details->close();
            break;
        }
    }
    // Brings Level, Path and the footer list back to the starting node's depth. The footers cut
    // off here are not open, since CloseLevels has already dealt with this level and those below
    // it.
    if (mh->Level != L) {
        mh->Level = L;
        mh->StoreNode(L);
        TrimLevelFooters(b);
    }
    if (result)
        mh->Path[size_t(L)] = saved;
    else if (ct.ScanRecNo < nodes->recNo()) {
        ct.ScanRecNo = ct.ScanLevel = -1;
        mh->LevelRecNo.clear();
    }
    return result;
}

// The height rows may use, measured from the top of the area, for a row of height h that would
// start at y. A report footer shown on every page has its room taken off in each case.
int TxoTreeReport::availableheight(TxoTreeBand &b, const RectI &area, int h, int y)
{
    const int RF = Report_Footer_RowValues.count() > 0 ? px(Report_Footer_Height) : 0;
    if (Report_Footer_Show == frs_EveryPage)
        return area.cy - RF;
    const bool last = atlastrecord(b.Detail()->dataset()) && atlastrecord(b.MasterHeader()->dataset())
                      && CurrentBand == bandcount() - 1;
    // The last record keeps the report footer's room free when it fits
    // there; the report ends once the closing rows are printed too.
    if (last && area.cy - RF >= h + y)
        return area.cy - RF;
    return area.cy;
}

// Prints a row with its tree cell shifted to the tree depth, then restores the cell. A node row
// sets the indent from its level; a detail or detail header row sits one gap deeper than the node
// printed last, so the node has to come first. With a canvas the row is painted there instead of
// going to the page store.
void TxoTreeReport::printindented(TxoTabulators *row, TxoTreeBand &b, const RectI &area, int y, bool node,
                                  kit::Canvas *canvas)
{
    TxoTreeContent &ct = m_content;
    // Measured before the cell is narrowed, which keeps it equal to the height by which the
    // callers advance y.
    const int h = row->rowheightpixels();
    const int idx = int(b.TreeColIndex);
    auto out = [&] {
        if (canvas) {
            row->paintrow(*canvas, {area.x, area.y + y, area.cx, h});
        } else {
            row->printrow({area.x, area.y + y, area.cx, h}, false);
            ++m_progress;
        }
    };
    // A TreeColIndex that names no cell prints the row unindented and leaves the remembered indent
    // alone.
    if (idx < 0 || idx >= row->count()) {
        out();
        return;
    }
    TxoTabulatorItem *c = row->cell(idx);
    const double pos = c->Position(), width = c->Width();
    const qint64 rawpos = c->RAW_PosInChar, rawwidth = c->RAW_WidthInChar;
    if (node) {
        // With level 2, a gap of 5 and a cell at 10 with width 60, the node's cell goes to 20 with
        // width 50, and a detail cell of the same layout to 25 with width 45. Both end at 70.
        ct.TreeIndent = b.MasterHeader()->Level * b.TreeGap;
        ct.TreeLeft = pos + ct.TreeIndent;
        c->setPosition(ct.TreeLeft);
        c->setWidth(width - ct.TreeIndent);
    } else {
        c->setPosition(ct.TreeLeft + b.TreeGap);
        c->setWidth(width - ct.TreeIndent - b.TreeGap);
    }
    out();
    c->setPosition(pos);
    c->setWidth(width);
    // The character measures are written back after the two setters, so that nothing the setters
    // do to them outlasts this row.
    c->RAW_PosInChar = rawpos;
    c->RAW_WidthInChar = rawwidth;
}

// Adds the current detail record to the sums; it must run once per record and before the cursor
// moves on. The level footers are all fed, so an ancestor's footer includes the details of its
// descendants. Footers deeper than the current node collect too, but BuildBand resets them when a
// node opens their level.
void TxoTreeReport::accumulatedetail(TxoTreeBand &b)
{
    rules::EvalDataSource *src = b.Detail()->source();
    b.Footer()->accumulaterow(src);
    for (int i = 0; i < b.TreeFooter.count(); ++i) {
        TxoTabulators *row = b.TreeFooter.row(i);
        if (row->count() > 0 && row->source())
            row->accumulaterow(src);
    }
    for (int i = 0; i < Report_Footer_RowValues.count(); ++i) {
        TxoTabulators *row = Report_Footer_RowValues.row(i);
        if (row->source())
            row->accumulaterow(src);
    }
    for (auto &lf : b.LevelFooters)
        lf.row->accumulaterow(src);
}

// Prints the current node's details from where the last page stopped. Returns false when the page
// is full, with the cursor still on the record that did not fit. The detail header is printed on
// each call, so it appears again on a continuation page.
bool TxoTreeReport::PrintDetails(TxoTreeBand &b, const RectI &area, int &y, bool &finished)
{
    Q_UNUSED(finished);
    TxoTreeContent &ct = m_content;
    TNormalTabs *header = b.HeaderDetail();
    TNormalTabs *detail = b.Detail();
    if (b.PrintDetail && header->count() > 0) {
        const int hh = header->rowheightpixels();
        m_avail = availableheight(b, area, hh, y);
        if (m_avail - hh < y) {
            // No detail rows without their header: all of them go to the
            // next page.
            m_pagefull = true;
            ContinueOnPage = false;
            return false;
        }
        printindented(header, b, area, y, false);
        y += hh;
    }
    // Only the first pass goes to the first record. If the header alone did not fit, the flag is
    // still set and the next page starts the details from the beginning.
    if (ct.FirstDetailPass) {
        detail->dataset()->first();
        ct.DetailNumber = 1;
    }
    for (;;) {
        const int h = detail->rowheightpixels();
        m_avail = availableheight(b, area, h, y);
        // The test comes before the record is summed or passed, so a record moved to the next page
        // is counted once.
        if (m_avail - h < y) {
            ct.FirstDetailPass = false;
            ContinueOnPage = false;
            m_pagefull = true;
            return false;
        }
        if (b.PrintDetail) {
            printindented(detail, b, area, y, false);
            y += h;
        }
        // Summing does not depend on PrintDetail: with it off, the footers still show totals for
        // rows that are not printed.
        accumulatedetail(b);
        detail->nextrecord();
        ++ct.DetailNumber;
        ++m_progress;
        if (detail->rowateof()) {
            ct.DetailsDone = true;
            return true;
        }
    }
}

// Prints the footers of the open levels from the deepest up to level `to`. Returns false when the
// page is full; the footers printed so far are closed by then, so repeating the call on the next
// page goes on with the one that did not fit.
bool TxoTreeReport::CloseLevels(TxoTreeBand &b, int to, int &y)
{
    TxoTreeContent &ct = m_content;
    TSummaryTabs *mf = b.MasterFooter();
    const int footerh = b.Footer()->count() > 0 ? b.Footer()->rowheightpixels() : 0;
    for (int L = int(b.LevelFooters.size()) - 1; L >= std::max(0, to); --L) {
        TxoTreeBand::LevelFooter &lf = b.LevelFooters[size_t(L)];
        if (!lf.open)
            continue;
        if (mf->count() == 0) {
            lf.open = false;
            continue;
        }
        const int h = lf.row->rowheightpixels();
        // Room for the band's footer is kept below a level footer: with 1000 available, a band
        // footer of 50 and a level footer of 30, it may start at 920 at the latest.
        if (m_avail - footerh - h < y) {
            ct.FooterResumeLevel = L;
            ContinueOnPage = false;
            m_pagefull = true;
            return false;
        }
        // Set before printing, so that an expression in the row that asks for footertreekey gets
        // the key of the level being closed.
        ct.ActiveFooterKey = lf.key;
        lf.row->printrow({m_area.x, m_area.y + y, m_area.cx, h}, false);
        ++m_progress;
        y += h;
        lf.row->resetsummaries(false);
        lf.open = false;
        ct.LastFooterLevel = L;
    }
    return true;
}

// Prints the current band from y until the page is full or the band ends, and returns the position
// reached in page coordinates, while y itself counts from the top of the area. ContinueOnPage is
// left true when the next band can start on the same page.
int TxoTreeReport::BuildBand(const RectI &area, int y, bool &finished)
{
    TxoTreeContent &ct = m_content;
    TxoTreeBand &b = *bandat(CurrentBand);
    TxoTreeTabulators *mh = b.MasterHeader();
    TNormalTabs *detail = b.Detail();
    m_area = area;
    ct.Building = true;
    m_avail = area.cy;
    m_pagefull = false;
    while (!m_pagefull) {
        if (ct.MasterRowPending || ct.DetailsDone || detail->rowateof()) {
            // A node row that did not fit comes back as it was: its level
            // is known and the levels before it are closed already.
            if (!ct.MasterRowPending) {
                const bool endofdata = mh->rowateof();
                int to = 0;
                if (!endofdata) {
                    const int recno = mh->dataset()->recNo();
                    // When CloseLevels fills the page, the same record comes back on the next one.
                    // Its level is then taken from the cache, since a second ComputeLevel could
                    // raise it once more.
                    if (recno != m_levelrecno) {
                        mh->ComputeLevel();
                        m_levelrecno = recno;
                        m_levelfor = mh->Level;
                    } else {
                        mh->Level = m_levelfor;
                    }
                    to = mh->Level;
                }
                // Every level at or below the record's level is over: its
                // footer prints, deepest first (all of them at the end).
                if (!CloseLevels(b, to, y))
                    break;
                ct.FooterResumeLevel = -1;
                if (endofdata) {
                    if (ct.FooterPending) {
                        const int h = b.Footer()->rowheightpixels();
                        if (m_avail - h < y) {
                            m_pagefull = true;
                            ContinueOnPage = false;
                            break;
                        }
                        b.Footer()->printrow({area.x, area.y + y, area.cx, h}, false);
                        ++m_progress;
                        y += h;
                        // Cleared after printing, so a footer that did not fit is tried again on
                        // the next page and one that did is not repeated.
                        ct.FooterPending = false;
                    }
                    while (ct.NextTreeFooter >= 0) {
                        TxoTabulators *row = b.TreeFooter.row(ct.NextTreeFooter);
                        const int h = row->rowheightpixels();
                        if (m_avail - h < y) {
                            m_pagefull = true;
                            ContinueOnPage = false;
                            break;
                        }
                        row->printrow({area.x, area.y + y, area.cx, h}, false);
                        ++m_progress;
                        y += h;
                        --ct.NextTreeFooter;
                    }
                    // The break above leaves just the tree footer loop; this one ends the page.
                    if (m_pagefull)
                        break;
                    if (CurrentBand + 1 < bandcount()) {
                        ++CurrentBand;
                        PrepareBand(CurrentBand);
                        ContinueOnPage = true;
                        BandY = y;
                        return area.y + y;
                    }
                    ContinueOnPage = false;
                    const int RF = Report_Footer_RowValues.count() > 0 ? px(Report_Footer_Height) : 0;
                    // With an area of 1000 and a footer of 100, content ending at 950 reaches into
                    // the footer's room. The pending flag makes the next buildcontent finish
                    // without printing content.
                    if (Report_Footer_Show == frs_LastPageOnly && RF > 0 && y > area.cy - RF) {
                        // The report footer goes to a page of its own.
                        m_finishpending = true;
                        return area.y + y;
                    }
                    finished = true;
                    ct.Building = false;
                    return area.y + y;
                }
                ct.NodeHasContent = CheckNodeContent(b);
                ++m_progress;
                if (ct.NodeHasContent) {
                    // StoreNode comes first because EnsureLevelFooters makes footers up to the
                    // length of Path.
                    mh->StoreNode(mh->Level);
                    EnsureLevelFooters(b);
                }
            }
            if (ct.NodeHasContent) {
                kit::DataSet *nodes = mh->dataset();
                kit::Field *kf = nodes ? nodes->findField(mh->Tree_KeyField) : nullptr;
                if (!kf && nodes)
                    kf = nodes->findField(b.KeyFieldHeader);
                if (mh->count() > 0) {
                    const int h = mh->rowheightpixels();
                    if (m_avail - h < y) {
                        ContinueOnPage = false;
                        // NodeHasContent keeps its value as well, so the next page prints this row
                        // without closing levels or scanning the subtree again.
                        ct.MasterRowPending = true;
                        m_pagefull = true;
                        break;
                    }
                    // Set before printing, so that expressions in the node row can read it through
                    // headertreekey. The key comes from Tree_KeyField, or from KeyFieldHeader when
                    // that field is not found.
                    ct.ActiveHeaderKey = kf ? fieldtoevalvalue(*kf) : rules::EvalValue();
                    printindented(mh, b, area, y, true);
                    y += h;
                }
                // The node opens its level: its footer sums from here on.
                const int L = std::max(0, mh->Level);
                EnsureLevelFooters(b);
                // Clears this level and the deeper ones, which may hold sums from earlier
                // branches. Opening a level 1 node leaves the level 0 footer adding up across its
                // children.
                for (size_t i = size_t(L); i < b.LevelFooters.size(); ++i) {
                    b.LevelFooters[i].row->resetsummaries(false);
                    b.LevelFooters[i].open = false;
                }
                if (size_t(L) < b.LevelFooters.size()) {
                    b.LevelFooters[size_t(L)].key = ct.ActiveHeaderKey;
                    b.LevelFooters[size_t(L)].open = true;
                }
                ct.MasterRowPending = false;
                ct.DetailsDone = false;
                ct.FirstDetailPass = true;
            }
        }
        // A node that prints just because of a descendant has had its details closed and gets no
        // detail rows.
        if (ct.NodeHasContent && hasrecords(detail) && !detail->rowateof())
            PrintDetails(b, area, y, finished);
        if (m_pagefull)
            break;
        if (detail->rowateof()) {
            mh->nextrecord();
            ++m_progress;
        }
    }
    return area.y + y;
}

// Fills one page and sets finished once nothing is left. The loop lets several bands share a page:
// BuildBand leaves the next band's start in BandY, while a new page starts again at 0.
int TxoTreeReport::buildcontent(const RectI &area, bool &finished)
{
    if (m_finishpending || m_content.bands.empty()) {
        finished = true;
        m_content.Building = false;
        return area.y;
    }
    int result = area.y;
    do {
        if (CurrentBand >= bandcount()) {
            finished = true;
            return result;
        }
        if (!ContinueOnPage)
            BandY = 0;
        result = BuildBand(area, BandY, finished);
    } while (ContinueOnPage);
    return result;
}

// ------------------------------------------------------- report elements

rules::EvalValue TxoTreeReport::headertreekey() const
{
    // Outside the range of bands the key is an empty value, so expressions can ask for it before
    // or after the tree.
    return CurrentBand >= 0 && CurrentBand < bandcount() ? m_content.ActiveHeaderKey : rules::EvalValue();
}

rules::EvalValue TxoTreeReport::footertreekey() const
{
    return CurrentBand >= 0 && CurrentBand < bandcount() ? m_content.ActiveFooterKey : rules::EvalValue();
}

int TxoTreeReport::treeindex() const
{
    return CurrentBand >= 0 && CurrentBand < bandcount() ? m_content.ActiveTreeIndex : -1;
}

// Reads a cell of a footer: kind 0 takes row as the tree level, kind 1 as the index of a tree
// footer, and other kinds read the band's footer and ignore row. False means the band or row does
// not exist or the cell gave no value; level footers exist just for levels reached so far.
bool TxoTreeReport::treefootervalue(int kind, int row, int cell, int tree, rules::EvalValue &out) const
{
    if (tree < 0 || tree >= bandcount())
        return false;
    const TxoTreeBand &b = *bandat(tree);
    switch (kind) {
    case 0:
        if (row < 0 || row >= int(b.LevelFooters.size()))
            return false;
        return b.LevelFooters[size_t(row)].row->cellvalue(cell, out);
    case 1:
        if (row < 0 || row >= b.TreeFooter.count())
            return false;
        return b.TreeFooter.row(row)->cellvalue(cell, out);
    default: return b.Footer()->cellvalue(cell, out);
    }
}

// ------------------------------------------------------------- designer

void TxoTreeReport::paintband(kit::Canvas &canvas, TxoTreeBand &b, const RectI &area, int &y)
{
    TxoTreeTabulators *mh = b.MasterHeader();
    auto fits = [&](const TxoTabulators *row) { return y + row->rowheightpixels() <= area.cy; };
    auto paint = [&](TxoTabulators *row) {
        if (row->count() == 0 || !fits(row))
            return;
        row->paintrow(canvas, {area.x, area.y + y, area.cx, row->rowheightpixels()});
        y += row->rowheightpixels();
    };
    mh->firstrecord();
    // The first node is a root by definition here. The loop skips ComputeLevel for it, which would
    // otherwise raise the level to 1.
    mh->Level = 0;
    kit::DataSet *nodes = mh->dataset();
    if (nodes && nodes->active() && !nodes->eof() && !b.KeyFieldHeader.isEmpty()) {
        // The tree as it starts: node rows down to the first node with
        // details, that node's detail header and first detail, the level
        // footers closing it and its ancestors, and the band's footer.
        b.LevelFooters.clear();
        const bool detailsource = b.Detail()->source() != nullptr;
        try {
            bool firstnode = true;
            while (!mh->rowateof()) {
                requerynode(b);
                if (!firstnode)
                    mh->ComputeLevel();
                firstnode = false;
                if (mh->count() > 0) {
                    if (!fits(mh))
                        break;
                    printindented(mh, b, area, y, true, &canvas);
                    y += mh->rowheightpixels();
                }
                mh->StoreNode(mh->Level);
                EnsureLevelFooters(b);
                kit::DataSet *details = b.Detail()->dataset();
                const bool hasdetails = details && details->active() && details->recordCount() > 0;
                // Without a detail source no node can have details, so the sample stops at the
                // first node instead of running through the whole tree.
                if (hasdetails || !detailsource) {
                    if (hasdetails) {
                        details->first();
                        for (TxoTabulators *row : {static_cast<TxoTabulators *>(b.HeaderDetail()),
                                                   static_cast<TxoTabulators *>(b.Detail())}) {
                            if (b.PrintDetail && row->count() > 0 && fits(row)) {
                                printindented(row, b, area, y, false, &canvas);
                                y += row->rowheightpixels();
                            }
                        }
                        // Feeds the one sample record into the footers before they are painted, so
                        // that their sums show a value.
                        accumulatedetail(b);
                    }
                    for (int L = std::min(mh->Level, int(b.LevelFooters.size()) - 1); L >= 0; --L) {
                        TxoTabulators *row = b.LevelFooters[size_t(L)].row.get();
                        // Stops at the first footer that does not fit, as an ancestor's footer
                        // must not appear without the deeper ones before it.
                        if (b.MasterFooter()->count() == 0 || !fits(row))
                            break;
                        const RectI r{area.x, area.y + y, area.cx, row->rowheightpixels()};
                        row->paintrow(canvas, r);
                        // Dragging a level footer's border moves the pattern
                        // every level footer is made from.
                        b.MasterFooter()->markpainted(r);
                        y += r.cy;
                    }
                    paint(b.Footer());
                    break;
                }
                mh->nextrecord();
            }
        } catch (const kit::DataSetError &) {
            // A key field or detail parameter that does not exist (yet):
            // the sample ends here; the build reports it.
        }
        // The sample's footers and their sums are dropped here, also after an error, so that none
        // of them stay behind in the band.
        b.LevelFooters.clear();
    } else {
        // Without node data every row of the band shows once.
        for (TxoTabulators *row :
             {static_cast<TxoTabulators *>(mh), static_cast<TxoTabulators *>(b.HeaderDetail()),
              static_cast<TxoTabulators *>(b.Detail()), static_cast<TxoTabulators *>(b.MasterFooter()),
              static_cast<TxoTabulators *>(b.Footer())})
            paint(row);
    }
    // Last row first, the same order in which BuildBand prints them.
    for (int i = b.TreeFooter.count() - 1; i >= 0; --i) {
        TxoTabulators *row = b.TreeFooter.row(i);
        if (fits(row)) {
            row->paintrow(canvas, {area.x, area.y + y, area.cx, row->rowheightpixels()});
            y += row->rowheightpixels();
        }
    }
}

void TxoTreeReport::paintcontent(kit::Canvas &canvas, const RectI &c)
{
    // Painting moves the node and detail cursors and clears LevelFooters, which would upset a
    // build in progress.
    if (m_content.Building)
        return;
    // y runs on through the bands, so each one is painted below the one before it.
    int y = 0;
    for (int i = 0; i < bandcount(); ++i)
        paintband(canvas, *bandat(i), c, y);
}

// Offers the column borders of four rows per band. The band number travels in the pick, and
// movecontentborder uses it with the row code to find the row again.
void TxoTreeReport::pickcontentborders(const PointI &pos, std::vector<borderpick> &hits)
{
    for (int i = 0; i < bandcount(); ++i) {
        const TxoTreeBand &b = *bandat(i);
        pickrow(b.MasterHeader(), pos, rc_treemasterheader, -1, i, hits);
        pickrow(b.HeaderDetail(), pos, rc_treeheaderdetail, -1, i, hits);
        pickrow(b.Detail(), pos, rc_treedetail, -1, i, hits);
        pickrow(b.MasterFooter(), pos, rc_treemasterfooter, -1, i, hits);
    }
}

void TxoTreeReport::movecontentborder(const borderpick &pick, int dx)
{
    // The band may have been removed since the pick was made, so the index is checked before use.
    // A code that belongs to none of the four rows moves nothing.
    if (pick.index < 0 || pick.index >= bandcount())
        return;
    const TxoTreeBand &b = *bandat(pick.index);
    TxoTabulators *row = pick.code == rc_treemasterheader   ? static_cast<TxoTabulators *>(b.MasterHeader())
                         : pick.code == rc_treeheaderdetail ? static_cast<TxoTabulators *>(b.HeaderDetail())
                         : pick.code == rc_treedetail       ? static_cast<TxoTabulators *>(b.Detail())
                         : pick.code == rc_treemasterfooter ? static_cast<TxoTabulators *>(b.MasterFooter())
                                                            : nullptr;
    if (row)
        row->moveborder(pick.cell, dx);
}

}  // namespace kelvo
