#pragma once
// The selling-package window: the packages (products of category 2) with
// their prices, and under them the components of the current package.
// Every posted or deleted component is stored and committed at once and the
// package's cost price is recomputed from the components then held. Without
// the package right both lists are read-only.
#include "masterdata/masterframe.h"

class QLabel;

const tmasterdef &packageproductdef();

class tfrmpackageproductfo : public tmasterframefo {
    Q_OBJECT
public:
    explicit tfrmpackageproductfo(QWidget *parent = nullptr);
    void updatelang() override;

    kit::SqlQuery *sqlpackage() const { return detailquery(); }
    kit::SqlQuery *sqlpackagedetail = nullptr;
    kit::SqlQuery *sqlfindproduct = nullptr; // the component's product
    kit::DbGrid *wproductpackage = nullptr;
    QLabel *wpackagetitle = nullptr, *wamtqty = nullptr, *wamttotal = nullptr;
    double amtqty() const { return amtqty_; }
    double amttotal() const { return amttotal_; }

    void sqlpackage_AfterScroll();
    void getsummary();
    // A product typed into a component: looked up by id (or alias); true
    // with its id when found, else the message is shown.
    bool wproductid_onsetvalue(QString &text);
    void wproductid_ondataentered();
    static void pickproduct(tmasterframefo &window, QString &value, bool &accepted);

protected:
    void preparewindow() override;
    // In the components grid: Insert, or Down on its last row, adds a
    // component; Ctrl+Delete deletes the current one after asking.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void addreportsources(const std::function<void(const QString &, kit::DataSet *)> &add,
                          kelvo::tkelvolookupbuffers &) override;

private:
    void findproduct(const QString &id);
    void componentapplied();
    void subtotal();
    QString openedfor_;
    double amtqty_ = 0, amttotal_ = 0;
    bool refreshing_ = false;
};
