#include "inventory/inventoryforms.h"

#include "app/main.h"

// Registration: each window class the menu names, opened by the main window.
void registerinventoryforms()
{
}
