#pragma once
// The inventory layer's windows (stock adjustment, stock moves, product
// assembly, selling packages, group ids ...), registered once with the main
// window by class name.
#include <vector>

struct tmasterdef;

void registerinventoryforms();
// The inventory windows that are rows of the master-data family.
const std::vector<const tmasterdef *> &inventorymasterdefs();
