#pragma once
// The giro lists of customers and suppliers: the giros and cheques of one
// currency due in a range of dates, filtered by division, party, payment
// type, users, amounts and execution state, with their count and sums. A
// giro of the list is executed on a date at confirmed rates (the execution
// date dialog) or its execution is cancelled; the giro book does either in
// one transaction, and the row shows its new state at once. The list
// prints with its filter as report variables.
#include "app/childform.h"
#include "finance/engine/payments/giro.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class tfrmexecgirofo;
namespace kit {
class DataSet;
class DateEdit;
class DbGrid;
class LookupBuffer;
class SqlQuery;
class StatFile;
} // namespace kit
namespace kelvo {
class TKelvo;
class tkelvodatasource;
class tkelvolookupbuffers;
} // namespace kelvo
namespace rules {
class tkelvodatasources;
}

class tgirolistfo : public tdockform {
    Q_OBJECT
public:
    explicit tgirolistfo(const tgiroside &side, QWidget *parent = nullptr);
    ~tgirolistfo() override;

    const tgiroside &side() const { return side_; }
    void updatelang() override;

    // The list by the filter; false when the filter cannot be run.
    bool btnprocess_onexecute();
    // The current giro executed after the date dialog, or its execution
    // cancelled after the question; true when it was done.
    bool executegiro();
    bool cancelgiro();
    void btnprint_onexecute();

    // The filter.
    kit::DateEdit *wdate1 = nullptr, *wdate2 = nullptr;
    QLineEdit *wdivision = nullptr, *wparty = nullptr, *wusercreate = nullptr, *wuseredit = nullptr;
    QComboBox *wcurrency = nullptr, *wtype = nullptr, *wgiroout = nullptr, *wgiroin = nullptr;
    QLineEdit *wgirooutvalue = nullptr, *wgiroinvalue = nullptr;
    QCheckBox *waccept = nullptr, *wnotaccept = nullptr;
    QPushButton *btnprocess = nullptr, *btnexecute = nullptr, *btncancelexec = nullptr, *btnprint = nullptr,
                *btncancel = nullptr;
    // The list and its totals.
    kit::DbGrid *wgrid = nullptr;
    QLineEdit *wcount = nullptr, *wsumin = nullptr, *wsumout = nullptr;
    // The rows of the last processed filter (a copy: an executed row stays
    // with its new state until the list is processed again).
    kit::DataSet *sqlgiro = nullptr;
    kit::SqlQuery *sqlparty = nullptr;
    tfrmexecgirofo *dialog = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;
    kit::StatFile *tstatfile1 = nullptr;
    // The dialog's answer (tests answer it); by default it is shown modally.
    std::function<bool(tfrmexecgirofo &)> askdate;
    std::function<bool(const QString &question)> askyes;

private:
    void build();
    void fillchoices();
    void presets();
    void showtotals();
    // The current row again as the database has it.
    void rereadrow(qint64 id);
    void showbuttons();
    QStringList alloweddivisions() const;
    QVariant right(const char *id) const;
    QString money(double v) const;
    void pickdivision();
    void pickusers(QLineEdit *edit);
    void pickparty();

    const tgiroside &side_;
    kit::DataSet *sqlkind_ = nullptr, *sqlaccepted_ = nullptr;
    kit::LookupBuffer *lbkind_ = nullptr;
    rules::tkelvodatasources *sources_ = nullptr;
    kelvo::tkelvolookupbuffers *lookups_ = nullptr;
    std::vector<std::unique_ptr<kelvo::tkelvodatasource>> items_;
};
