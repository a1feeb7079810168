// The stock on hand without cost: serial numbers and expiry dates kept, no
// cost or value, no grouping by cost price.
#include "reports/purchaseinventory/stockreportframe.h"
#include "reports/purchaseinventory/stockrows.h"

const treportdef &repinventory2def()
{
    static const treportdef def =
        inventoryrow("trepinventory2fo", "repinventory2", "cap_inventorybalancenocogs", "report/InventoryWithoutCOGS",
                     [](const treportdef &d) -> treportframefo * {
                         return new trepinventoryfo(d, reports::tinventorymember::nocogs);
                     });
    return def;
}
