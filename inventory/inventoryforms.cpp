#include "inventory/inventoryforms.h"

#include "app/main.h"
#include "inventory/frminventoryadjust.h"

// Registration: each window class the menu names, opened by the main window.
void registerinventoryforms()
{
    tmainfo::registerform(QStringLiteral("tfrminventoryadjustfo"), []() -> tdockform * { return new tfrminventoryadjustfo(); });
}
