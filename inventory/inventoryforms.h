#pragma once
// The inventory layer's windows (stock adjustment, stock moves, product
// assembly), registered once with the main window by class name.
void registerinventoryforms();
