#include "inventory/inventoryforms.h"

#include "app/main.h"
#include "inventory/frminventoryadjust.h"
#include "inventory/frminventorymoving.h"
#include "inventory/frmproductassemble.h"
#include "inventory/inventoryadjust.h"
#include "inventory/inventorymoving.h"
#include "inventory/productassemble.h"

// Registration: each window class the menu names, opened by the main window.
void registerinventoryforms()
{
    tmainfo::registerform(QStringLiteral("tfrminventoryadjustfo"),
                          []() -> tdockform * { return new tfrminventoryadjustfo(); });
    tmainfo::registerform(QStringLiteral("tfrmproductassemblefo"),
                          []() -> tdockform * { return new tfrmproductassemblefo(); });
    // stock moving and send product, in the mode the menu entry set
    tmainfo::registerform(QStringLiteral("tfrminventorymovingfo"),
                          []() -> tdockform * { return new tfrminventorymovingfo(); });
    for (const tdocmode *m : {&inventoryadjustmode, &inventorymovingmode, &sendproductmode, &productassemblemode})
        registerdocmode(*m);
}
