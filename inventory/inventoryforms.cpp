#include "inventory/inventoryforms.h"

#include "app/main.h"
#include "inventory/frmproductassemble.h"

// Registration: each window class the menu names, opened by the main window.
void registerinventoryforms()
{
    tmainfo::registerform(QStringLiteral("tfrmproductassemblefo"),
                          []() -> tdockform * { return new tfrmproductassemblefo(); });
}
