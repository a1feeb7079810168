// The stock on hand without serial numbers: per division, departement and
// product only.
#include "reports/purchaseinventory/stockreportframe.h"
#include "reports/purchaseinventory/stockrows.h"

const treportdef &repinventory1def()
{
    static const treportdef def =
        inventoryrow("trepinventory1fo", "repinventory1", "cap_inventorybalancenosn", "report/InventoryWithoutSN",
                     [](const treportdef &d) -> treportframefo * {
                         return new trepinventoryfo(d, reports::tinventorymember::nosn);
                     });
    return def;
}
