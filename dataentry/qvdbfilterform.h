#pragma once
// The record filter dialog: an SQL condition from a field, an operator and
// one or two values (or a second field to compare with) restricts the
// dataset, which is reopened with it; removing the filter reopens it whole.
#include "kit/db/dataset.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>

#include <memory>
#include <optional>

class QLineEdit;
namespace Ui {
class tqvdbfilterfo;
}
namespace kit {
class tmysqlconnection;
}

// Kinds of filtered values.
enum filterkind : int {
    fk_text = 0,
    fk_integer = 1,
    fk_real = 2,
    fk_largeint = 3,
    fk_date = 4,
    fk_boolean = 5,
};

// The parameters of a filter condition.
struct findparamsty {
    int kind = fk_text;
    QString oper; // the operator: "=", "<>", ">", ">=", "<", "<=", "like", "between"
    QString textvalue1;
    qint32 intvalue1 = 0;
    std::optional<double> realvalue1; // empty when nothing was typed
    qint64 largevalue1 = 0;
    QDate datevalue1;
    bool boolvalue = false;
    QString textvalue2;
    qint32 intvalue2 = 0;
    std::optional<double> realvalue2;
    qint64 largevalue2 = 0;
    QDate datevalue2;
    QString comparedfield; // empty: compare with the values
};

// Which parts of a date take part in a date condition.
struct tdateparts {
    bool day = true;
    bool month = true;
    bool year = true;
};

// Whether a field of this type is offered for filtering, and its kind.
bool filterfieldoffered(kit::FieldType type);
int filterkindof(kit::FieldType type);

// The operators of a kind, in the order of the operator list, each with
// the index of its built-in description text.
struct tfilteroperator {
    const char *oper;
    int description;
};
const std::vector<tfilteroperator> &filteroperators(int kind);

// The condition text: prefix (the bar's table alias, with its "." already
// added, or empty) and field name, the operator, and the values as literals
// escaped by the connection; for "like" a "*" in the value becomes "%"
// ("%" and "_" typed keep their LIKE meaning). An operator that the kind
// does not have gives an empty condition, as does a date condition on a
// dataset without a MySQL connection (mysql false), a date with no part
// ticked, and an empty real value.
QString buildfiltercondition(const kit::tmysqlconnection *connection, bool mysql, const QString &prefix,
                             const QString &fieldname, const findparamsty &params, const tdateparts &parts);

class tqvdbfilterfo : public QDialog {
    Q_OBJECT
public:
    explicit tqvdbfilterfo(QWidget *parent = nullptr);
    ~tqvdbfilterfo() override;

    // Refills both field lists when the dataset differs from the current one
    // (or the list is empty: the dataset was closed before).
    void setdatasource(kit::DataSet *ds);
    kit::DataSet *datasource() const { return datasource_; }

    // The parameters as the controls hold them.
    findparamsty params() const;
    tdateparts dateparts() const;
    QString selectedfieldname() const;
    // The selected row of the field list and the operator, for the bar
    // that remembers them; an operator the field's kind lacks is ignored.
    int fieldindex() const;
    void setfieldindex(int index);
    QString operatortext() const;
    void setoperatortext(const QString &oper);
    // The condition of the selected field and the controls' parameters.
    QString buildfiltercondition() const;
    // The shown number box whose text is no number its field can hold
    // (nothing when every one reads), which the filter refuses.
    QLineEdit *refusednumber() const;

    // filterbtn: reopens the dataset restricted by the condition.
    void filterbtn_onexecute();
    // unfilterbtn: reopens it without the filter.
    void unfilterbtn_onexecute();

    Ui::tqvdbfilterfo *ui() const { return ui_.get(); }
    // Escape: as closebtn.
    void reject() override;

protected:
    // The table alias written before field names (empty for none).
    virtual QString customtablefilter() const { return QString(); }
    // closebtn and Escape: hide the dialog.
    virtual void doclose();
    void showEvent(QShowEvent *e) override;

private:
    void settexts();
    void fieldslist_onchange();
    void operand_onchange();
    void fieldlist2_onchange();
    void dateparts_onchange();
    void updateinputs();
    void run(void (tqvdbfilterfo::*what)());
    std::unique_ptr<Ui::tqvdbfilterfo> ui_;
    QPointer<kit::DataSet> datasource_;
};
