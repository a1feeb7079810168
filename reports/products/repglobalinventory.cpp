// The stock on hand per product, serial number and expiry date over every
// location: a member of the stock balance family.
#include "reports/products/stockmovementrows.h"
#include "reports/purchaseinventory/stockreportframe.h"

const treportdef &repglobalinventorydef()
{
    static const treportdef def = inventoryrow("trepglobalinventoryfo", "repglobalinventory", "cap_inventorybalance",
                                               "report/GlobalInventory",
                                               [](const treportdef &d) -> treportframefo * {
                                                   return new trepinventoryfo(d, reports::tinventorymember::global);
                                               },
                                               false);
    return def;
}
