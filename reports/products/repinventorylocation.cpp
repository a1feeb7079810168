// The stock on hand per product, location, serial number and expiry date,
// inactive products included: a member of the stock balance family.
#include "reports/products/stockmovementrows.h"
#include "reports/purchaseinventory/stockreportframe.h"

const treportdef &repinventorylocationdef()
{
    static const treportdef def = inventoryrow("trepinventorylocationfo", "repinventorylocation",
                                               "cap_inventorybalanceloc", "report/InventoryLocation",
                                               [](const treportdef &d) -> treportframefo * {
                                                   return new trepinventoryfo(d, reports::tinventorymember::perlocation);
                                               });
    return def;
}
