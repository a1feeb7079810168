// The master-detail report: for every master record a master row, then the
// records of a detail query whose parameter takes the master's key, under a
// detail header and closed by a detail footer with their totals.
#pragma once

#include "reporting/engine/kelvoclasses.h"

namespace kelvo {

class TxoMasterDetailReport;

// The master row; names the master field whose value the detail query gets.
class TMasterTabs : public TxoTabulators
{
public:
    explicit TMasterTabs(TxoReportTemplate *owner) : TxoTabulators(owner, false) {}
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }
    QString KeyField;
    void assign(const TMasterTabs &other);
};

// The detail row; names the parameter of its dataset that takes the key.
class TDetailTabs : public TxoTabulators
{
public:
    explicit TDetailTabs(TxoReportTemplate *owner) : TxoTabulators(owner, false) {}
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }
    QString Param;
    void assign(const TDetailTabs &other);
};

class TxoMasterDetailContent : public PropertyObject
{
public:
    explicit TxoMasterDetailContent(TxoMasterDetailReport *owner);
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    TMasterTabs *Master() const { return m_master.get(); }
    TNormalTabs *Detail_Header() const { return m_header.get(); }
    TSummaryTabs *Detail_Footer() const { return m_footer.get(); }
    TDetailTabs *Detail_Data() const { return m_data.get(); }

    int DetailRecordNumber = -1;
    int MasterRecordNumber = -1;
    bool DetailHeaderPending = true;
    bool MasterRowPending = true;
    bool DetailFooterCarried = false;

private:
    std::unique_ptr<TMasterTabs> m_master;
    std::unique_ptr<TNormalTabs> m_header;
    std::unique_ptr<TSummaryTabs> m_footer;
    std::unique_ptr<TDetailTabs> m_data;
};

class TxoMasterDetailReport : public TxoReportTemplate
{
public:
    explicit TxoMasterDetailReport(PropertyObject *owner);
    ~TxoMasterDetailReport() override;
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    TxoMasterDetailContent *Report_Content() const { return m_content.get(); }

    void applycontentpixelperunit(double newppu, double oldppu) override;
    void collectcontentdatasets(std::vector<kit::DataSet *> &list) const override;
    int buildcontent(const RectI &content, bool &finished) override;
    void beforebuild() override;
    void resetcontent() override;
    void paintcontent(kit::Canvas &canvas, const RectI &content) override;
    int RecordNumber() const override { return m_content->DetailRecordNumber; }
    int MasterNumber() const override { return m_content->MasterRecordNumber; }
    qint64 contentprogress() const override { return m_progress; }

    // Cell values for the report-element functions: 0 detail header,
    // 1 detail footer, 2 detail data.
    bool contentvalue(int row, int cell, rules::EvalValue &out) const;

    // The detail query of the current master record: the key goes into the
    // parameter, the query is read again and the detail row opened.
    void requerydetail();

private:
    std::vector<TxoTabulators *> rows() const;
    void printat(TxoTabulators *row, const RectI &c, int &y);
    std::unique_ptr<TxoMasterDetailContent> m_content;
    qint64 m_progress = 0;
};

}  // namespace kelvo

namespace kelvo {

// Gives the query behind `ds` the parameter value and reads it again; a
// dataset that is not a query shows the records whose field named as the
// parameter holds the value (one without such a parameter or field raises
// the kit's error).
void requerydataset(kit::DataSet *ds, const QString &param, const QVariant &value);

}  // namespace kelvo
