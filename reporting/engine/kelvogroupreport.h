// The group report: one dataset, sorted by the caller, printed as nested
// groups. Each group level is keyed by one field of the data row's dataset;
// when a level's key changes between two records, the groups of that level
// and of every deeper level close with their footer rows and new groups
// open with their header rows. A page that runs full carries the footers
// that did not fit to the top of the next page.
#pragma once

#include "reporting/engine/kelvoclasses.h"

namespace kelvo {

class TxoGroupReport;
class TxoGroupTabulators;

// One group level.
class TGroupItem : public PropertyObject
{
public:
    explicit TGroupItem(TxoGroupTabulators *row) : m_row(row) {}
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    QString GroupField;
    qint64 GroupHeaderIndex = 0;
    qint64 GroupFooterIndex = 0;

    void assign(const TGroupItem &other);

    // Run-time state.
    int groupnumber = 0;
    // The level's field of the data row's dataset while that dataset is
    // open; none otherwise (the level is not valid then).
    kit::Field *field() const;
    bool valid() const { return field() != nullptr; }
    // Reads the key at the dataset's position into the current key.
    void readcurrent();
    void currenttoprevious() { m_prevtext = m_curtext; m_previnteger = m_curinteger; }
    void setboth() { readcurrent(); currenttoprevious(); }
    bool changed() const;
    const QString &currenttext() const { return m_curtext; }
    qint64 currentinteger() const { return m_curinteger; }

private:
    TxoGroupTabulators *m_row;
    bool m_text = false;
    QString m_curtext, m_prevtext;
    qint64 m_curinteger = -1, m_previnteger = -1;
};

// The data row of a group report; it also holds the group levels.
class TxoGroupTabulators : public TxoTabulators
{
public:
    explicit TxoGroupTabulators(TxoReportTemplate *owner) : TxoTabulators(owner, false) {}
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    int levelcount() const { return int(m_levels.size()); }
    TGroupItem *level(int i) const { return m_levels[size_t(i)].get(); }
    TGroupItem *addlevel();
    void setlevelcount(int n);

    // Opens the row (first record) and takes every level's key as both the
    // current and the previous one.
    void opengroups();
    // The previous keys take the current ones, the row's own summaries take
    // the record, the dataset moves on and the current keys are read anew.
    void advance();
    // Back to the prior record: the previous keys take the current ones and
    // the current keys are read at the prior record.
    void stepback();

private:
    std::vector<std::unique_ptr<TGroupItem>> m_levels;
};

class TxoGroupContent : public PropertyObject
{
public:
    explicit TxoGroupContent(TxoGroupReport *owner);
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    TTabsCol GroupHeader;
    TTabsCol GroupFooter;
    TxoGroupTabulators *GroupData_Data() const { return m_data.get(); }
    TNormalTabs *GroupData_DataHeader() const { return m_dataheader.get(); }

    // Run-time state of the build.
    int pendingfooter = -1;  // the level whose footer did not fit on the last page
    int firstchanged = 0;    // the outermost level whose key changed at the last move
    int datanumber = -1;     // number of the current record within its group
    bool opennext = false;   // the next record opens new groups at every level
    qint64 printed = 0;      // rows placed so far (the page builder's progress test)

    // The level's header or footer row, or none.
    TxoTabulators *headerrow(const TGroupItem &level) const;
    TxoTabulators *footerrow(const TGroupItem &level) const;

private:
    std::unique_ptr<TxoGroupTabulators> m_data;
    std::unique_ptr<TNormalTabs> m_dataheader;
};

class TxoGroupReport : public TxoReportTemplate
{
public:
    explicit TxoGroupReport(PropertyObject *owner);
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    TxoGroupContent *Report_Content() const { return m_content.get(); }

    void applycontentpixelperunit(double newppu, double oldppu) override;
    void collectcontentdatasets(std::vector<kit::DataSet *> &list) const override;
    int buildcontent(const RectI &content, bool &finished) override;
    void beforebuild() override;
    void resetcontent() override;
    int RecordNumber() const override;
    int DataNumber() const override { return m_content->datanumber; }
    qint64 contentprogress() const override { return m_content->printed; }
    void paintcontent(kit::Canvas &canvas, const RectI &content) override;
    void pickcontentborders(const PointI &pos, std::vector<borderpick> &hits) override;
    void movecontentborder(const borderpick &pick, int dx) override;

    // For the report-element functions: the group number of a level (-1
    // for a level that does not exist) and the current value of a cell of
    // a group header row, a group footer row or the data row.
    int groupnumber(int level) const;
    bool groupheadervalue(int row, int cell, rules::EvalValue &out) const;
    bool groupfootervalue(int row, int cell, rules::EvalValue &out) const;
    bool groupdatavalue(int cell, rules::EvalValue &out) const;

private:
    bool lastrecord() const;
    bool isfirstrecord() const;
    void place(TxoTabulators *row, const RectI &c, int &used, bool markreset);

    std::unique_ptr<TxoGroupContent> m_content;
};

}  // namespace kelvo
