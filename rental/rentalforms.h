#pragma once
// The rental master lists: the item states, and the item groups with their
// items. Both are rows of the master-data frame; the windows add the rules
// that keep running rents sound (fixed states, busy items, groups that
// still hold items), the group's unit rule and the item's command test.
#include "masterdata/masterframe.h"
#include "rental/engine/itemcommand.h"

#include <QDateTime>

#include <functional>
#include <vector>

class tfrmrentproductstatusfo : public tmasterframefo {
    Q_OBJECT
public:
    explicit tfrmrentproductstatusfo(QWidget *parent = nullptr);
    QLabel *wnote = nullptr; // the fixed states, as a static text
    void recordbeforedelete(tqvdbbutton &bar) override;

protected:
    void preparewindow() override;
    void checkbeforepost(kit::DataSet &ds) override;
};

class tfrmrentproductfo : public tmasterframefo {
    Q_OBJECT
public:
    explicit tfrmrentproductfo(QWidget *parent = nullptr);
    void recordbeforedelete(tqvdbbutton &bar) override;
    // The group's main unit entered: the remaining unit follows it.
    void wmainunit1_ondataentered();
    // The linked product's units, for the unit cells of the current item.
    void refreshunits();

    // Picks of the cells' buttons.
    static void pickcustomer(tmasterframefo &window, QString &value, bool &accepted);
    static void pickservice(tmasterframefo &window, QString &value, bool &accepted);
    static void testcommand(tmasterframefo &window, QString &value, bool &accepted);
    // What the command test starts through, and the moment it takes as now
    // (tests replace them; by default the process runner and the clock).
    static rental::tcommandstarter &commandstarter();
    static std::function<QDateTime()> &clock();

protected:
    void preparewindow() override;
    // Empty cells of columns without nulls take their empty value; an item
    // names an existing service and units of its unit group.
    void checkbeforepost(kit::DataSet &ds) override;
    void newgroupdefaults(kit::DataSet &ds) override;
    void newdetaildefaults(kit::DataSet &ds) override;
};

// The rows of both windows, and their registration with the main window.
const std::vector<const tmasterdef *> &rentaldefs();
const tmasterdef &rentproductstatusdef();
const tmasterdef &rentproductdef();
void registerrentalforms();
