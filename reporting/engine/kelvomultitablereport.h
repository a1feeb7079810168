// The multi-table report: several independent tables one under the other,
// each over its own dataset: header rows, data rows printed once per record
// (optionally only for records that satisfy a condition) and footer rows
// with summary cells. A table that does not fit continues on the next page;
// the next table starts right below the end of the previous one.
#pragma once

#include "reporting/engine/kelvoclasses.h"

namespace kelvo {

class TxoMultiTableReport;

enum hmultitableshowty { hmbs_FirstRowOnly, hmbs_EveryTopOfPage };
enum fmultitableshowty { fmbs_LastRowOnly, fmbs_EveryBottomOfPage };
enum fmultitableoption : uint { fmbo_PrintOnBottomPage = 1, fmbo_ResetEveryPage = 2 };

class TxoTable : public PropertyObject
{
public:
    explicit TxoTable(TxoMultiTableReport *owner);
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    bool PrintIfEmpty = true;
    double TableHeight = 0;
    TTabsCol Header_RowValues;
    double Header_Height = 0;
    hmultitableshowty Header_Show = hmbs_EveryTopOfPage;
    TTabsCol Footer_RowValues;
    double Footer_Height = 0;
    fmultitableshowty Footer_Show = fmbs_EveryBottomOfPage;
    uint Footer_Options = fmbo_PrintOnBottomPage | fmbo_ResetEveryPage;
    TTabsCol Data_RowValues;
    QString Data_PrintCondition;

    int recordcounter = 0;

    void assign(const TxoTable &other);
    TxoTabulators *firstdatarow() const { return Data_RowValues.count() > 0 ? Data_RowValues.row(0) : nullptr; }
    // Every row of the three lists.
    std::vector<TxoTabulators *> rows() const;

private:
    TxoMultiTableReport *m_owner;
};

class TMultiTableItem : public PropertyObject
{
public:
    explicit TMultiTableItem(TxoMultiTableReport *owner) : m_table(std::make_unique<TxoTable>(owner)) {}
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }
    TxoTable *Table() const { return m_table.get(); }
    void assign(const TMultiTableItem &other) { m_table->assign(*other.m_table); }

private:
    std::unique_ptr<TxoTable> m_table;
};

class TxoMultiTableReport : public TxoReportTemplate
{
public:
    explicit TxoMultiTableReport(PropertyObject *owner);
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    // Report_MultiTable.
    int tablecount() const { return int(m_tables.size()); }
    TMultiTableItem *tableitem(int i) const { return m_tables[size_t(i)].get(); }
    TxoTable *table(int i) const { return m_tables[size_t(i)]->Table(); }
    TxoTable *addtable();
    void settablecount(int n);

    int currenttable = 0;

    void applycontentpixelperunit(double newppu, double oldppu) override;
    void collectcontentdatasets(std::vector<kit::DataSet *> &list) const override;
    int buildcontent(const RectI &content, bool &finished) override;
    void beforebuild() override;
    void resetcontent() override;
    int RecordNumber() const override;
    int DataNumber() const override;
    qint64 contentprogress() const override { return m_progress; }
    void paintcontent(kit::Canvas &canvas, const RectI &content) override;
    void pickcontentborders(const PointI &pos, std::vector<borderpick> &hits) override;
    void movecontentborder(const borderpick &pick, int dx) override;

    // For the report-element functions: the current value of cell c of
    // header (or footer) row r of table t; false when an index is outside
    // its list.
    bool tableheadervalue(int t, int r, int c, rules::EvalValue &out) const;
    bool tablefootervalue(int t, int r, int c, rules::EvalValue &out) const;

private:
    // Builds one table into its area; `offset` grows by what it took.
    bool buildtable(TxoTable &t, const RectI &area, int &offset);
    bool printcondition(const TxoTable &t) const;
    bool lastrecordtest(const TxoTable &t, bool handled) const;

    std::vector<std::unique_ptr<TMultiTableItem>> m_tables;
    qint64 m_progress = 0;
};

}  // namespace kelvo
