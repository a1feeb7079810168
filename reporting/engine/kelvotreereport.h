// The tree report: a hierarchy held in one flat node dataset (every record
// names its key and its parent's key, in tree order) printed as indented
// node rows, each followed by its records of a parameterised detail query,
// with a footer row closing every level that sums the details below it.
// A report holds one or more such trees (bands) one after the other.
#pragma once

#include "reporting/engine/kelvoclasses.h"

namespace kelvo {

class TxoTreeReport;

// The node row; keeps the key and parent fields and the path of ancestors
// of the current node.
class TxoTreeTabulators : public TxoTabulators
{
public:
    explicit TxoTreeTabulators(TxoReportTemplate *owner) : TxoTabulators(owner, false) {}
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    QString Tree_KeyField;
    QString Tree_ParentField;
    bool PrintIfNoChild = true;

    struct PathEntry {
        QString keytext;
        qint64 keyint = 0;
        QString parenttext;
        qint64 parentint = 0;
        int level = 0;
    };
    std::vector<PathEntry> Path;
    int Level = -1;
    std::vector<int> LevelRecNo;

    void firstrecord();
    void assign(const TxoTreeTabulators &other);
    // The level of the current record from its parent and the path.
    void ComputeLevel();
    void StoreNode(int level);
    bool keyactive() const;
};

class TxoTreeBand : public PropertyObject
{
public:
    explicit TxoTreeBand(TxoTreeReport *owner);
    ~TxoTreeBand() override;
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    TNormalTabs *Detail() const { return m_detail.get(); }
    QString DetailParams;
    TSummaryTabs *Footer() const { return m_footer.get(); }
    TNormalTabs *HeaderDetail() const { return m_headerdetail.get(); }
    QString KeyFieldHeader;
    TSummaryTabs *MasterFooter() const { return m_masterfooter.get(); }
    TxoTreeTabulators *MasterHeader() const { return m_masterheader.get(); }
    TTabsCol TreeFooter;
    bool PrintDetail = true;
    qint64 TreeColIndex = 0;
    double TreeGap = 0;

    int treefootercount() const { return TreeFooter.count(); }
    PropertyObject *treefooteritem(int i) const { return TreeFooter.item(i); }
    void settreefootercount(int n) { TreeFooter.setcount(n); }

    void assign(const TxoTreeBand &other);

    // One footer row per level reached, with the key of the node that
    // opened the level; `open` while that node's footer is still due.
    struct LevelFooter {
        std::unique_ptr<TSummaryTabs> row;
        rules::EvalValue key;
        bool open = false;
    };
    std::vector<LevelFooter> LevelFooters;

private:
    std::unique_ptr<TNormalTabs> m_detail;
    std::unique_ptr<TSummaryTabs> m_footer;
    std::unique_ptr<TNormalTabs> m_headerdetail;
    std::unique_ptr<TSummaryTabs> m_masterfooter;
    std::unique_ptr<TxoTreeTabulators> m_masterheader;
};

// The bands and the run-time state of a build.
struct TxoTreeContent {
    std::vector<std::unique_ptr<TxoTreeBand>> bands;
    bool Building = false;
    bool DetailsDone = false;
    bool FirstDetailPass = true;
    bool MasterRowPending = false;
    bool FooterPending = false;
    bool NodeHasContent = false;
    int FooterResumeLevel = -1;
    int LastFooterLevel = -1;
    int NextTreeFooter = -1;
    int ScanRecNo = 0;
    int ScanLevel = 0;
    double TreeIndent = 0;
    double TreeLeft = 0;
    int DetailNumber = 0;
    rules::EvalValue ActiveHeaderKey;
    rules::EvalValue ActiveFooterKey;
    int ActiveTreeIndex = -1;
};

class TxoTreeReport : public TxoReportTemplate
{
public:
    explicit TxoTreeReport(PropertyObject *owner);
    ~TxoTreeReport() override;
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    TxoTreeContent &content() { return m_content; }
    const TxoTreeContent &content() const { return m_content; }
    int bandcount() const { return int(m_content.bands.size()); }
    TxoTreeBand *bandat(int i) const { return m_content.bands[size_t(i)].get(); }
    PropertyObject *banditem(int i) const { return bandat(i); }
    void setbandcount(int n);
    TxoTreeBand *addband();

    void applycontentpixelperunit(double newppu, double oldppu) override;
    void afterbuild() override;
    void collectcontentdatasets(std::vector<kit::DataSet *> &list) const override;
    int buildcontent(const RectI &content, bool &finished) override;
    void beforebuild() override;
    void resetcontent() override;
    int RecordNumber() const override { return m_content.DetailNumber; }
    int DataNumber() const override { return m_content.DetailNumber; }
    qint64 contentprogress() const override { return m_progress; }
    void paintcontent(kit::Canvas &canvas, const RectI &content) override;
    void pickcontentborders(const PointI &pos, std::vector<borderpick> &hits) override;
    void movecontentborder(const borderpick &pick, int dx) override;

    // Values for the report-element functions.
    rules::EvalValue headertreekey() const;
    rules::EvalValue footertreekey() const;
    int treeindex() const;
    // 0: level footer of level `row`, 1: tree footer row `row`, 2: the
    // band's footer; false for indexes out of range.
    bool treefootervalue(int kind, int row, int cell, int tree, rules::EvalValue &out) const;

    int CurrentBand = 0;
    int BandY = 0;
    bool ContinueOnPage = true;

private:
    void PrepareBand(int i);
    int BuildBand(const RectI &area, int y, bool &finished);
    bool CheckNodeContent(TxoTreeBand &b);
    void requerynode(TxoTreeBand &b);
    void EnsureLevelFooters(TxoTreeBand &b);
    void TrimLevelFooters(TxoTreeBand &b);
    // Prints the open level footers from the deepest down to level `to`;
    // false when the page ended before the run was complete.
    bool CloseLevels(TxoTreeBand &b, int to, int &y);
    bool PrintDetails(TxoTreeBand &b, const RectI &area, int &y, bool &finished);
    int availableheight(TxoTreeBand &b, const RectI &area, int h, int y);
    // Prints the row with its tree cell indented (into the page store, or
    // onto the canvas when one is given).
    void printindented(TxoTabulators *row, TxoTreeBand &b, const RectI &area, int y, bool node,
                       kit::Canvas *canvas = nullptr);
    // The designer sample of one band from y; y grows by what it painted.
    void paintband(kit::Canvas &canvas, TxoTreeBand &b, const RectI &area, int &y);
    void accumulatedetail(TxoTreeBand &b);
    std::vector<TxoTabulators *> bandrows(const TxoTreeBand &b) const;

    TxoTreeContent m_content;
    RectI m_area;
    int m_avail = 0;
    bool m_pagefull = false;
    bool m_finishpending = false;
    int m_levelrecno = -1;  // record whose level was last computed
    int m_levelfor = -1;
    qint64 m_progress = 0;
};

}  // namespace kelvo
