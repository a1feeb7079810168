#pragma once
// The fixed asset register: the asset groups (method and posting accounts)
// over the assets of the current group. Assets are not typed into the list:
// the purchase, disposal and history buttons under it open their dialogs on
// the current asset; the postings are the fixed-asset engine's.
#include "finance/engine/fixedassets/fixedassets.h"
#include "masterdata/masterframe.h"

#include <map>
#include <memory>

class QPushButton;

const tmasterdef &fixedassetdef();

class tfrmfixedassetfo : public tmasterframefo {
    Q_OBJECT
public:
    explicit tfrmfixedassetfo(QWidget *parent = nullptr);
    ~tfrmfixedassetfo() override;
    void updatelang() override;

    tfixedassets &engine();
    // The fields of the current group and asset.
    QString groupid() const;
    QString assetid() const;
    // Purchase, disposal and history of the current asset.
    void btnadd_execute();
    void btnremove_execute();
    void btndeprec_execute();
    // Disposal for an active saved asset, history for any saved one;
    // purchase and disposal only with the right to change the register.
    void updatebuttons();
    // Shows a refusal or failure of the engine.
    static void tell(const tfaresult &r);
    // The same, then the focus in the field the refusal names (`fields` by
    // the engine's field names).
    static void tell(const tfaresult &r, const std::map<QString, QWidget *> &fields);

    QPushButton *btnadd = nullptr, *btnremove = nullptr, *btndeprec = nullptr;
    // The bar's delete of an asset: the engine's, in one save.
    void recordbeforedelete(tqvdbbutton &bar) override;

protected:
    void preparewindow() override;
    void checkbeforepost(kit::DataSet &ds) override;

private:
    std::unique_ptr<tfixedassets> engine_;
};
