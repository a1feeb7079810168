// The stock on hand per division, departement and product, without serial
// numbers and without cost: a member of the stock balance family.
#include "reports/products/stockmovementrows.h"
#include "reports/purchaseinventory/stockreportframe.h"

const treportdef &repinventory3def()
{
    static const treportdef def = inventoryrow("trepinventory3fo", "repinventory3", "cap_inventorybalancenosncogs",
                                               "report/InventoryWithoutSNCOGS",
                                               [](const treportdef &d) -> treportframefo * {
                                                   return new trepinventoryfo(d, reports::tinventorymember::perdivision);
                                               });
    return def;
}
