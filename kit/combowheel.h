#pragma once
// The mouse wheel over a closed combo box of a dialog scrolls what holds the
// combo (the grid of a column mapping, say) instead of changing the choice
// under the pointer; the wheel in an open list still moves through it.
// Installed once on the application; the program's application object does
// it itself.

namespace kit {

void guardcombowheel();

} // namespace kit
