#pragma once
// Wrapping the cell cursor of a grid around its columns: with it on, the
// Right key on the last visible column moves to the first visible column
// of the same row, and the Left key on the first moves to the last. The
// grids of the pickers and selection lists take it from the options'
// switch `wrotatecol` when they are created.
class QAbstractItemView;

void setrotatecol(QAbstractItemView *grid, bool on);
bool rotatecol(const QAbstractItemView *grid);
// The options' switch as it stands (off without the options module).
bool optionrotatecol();
