#pragma once
// The quantity keypad of the document lines, reached through a hook: the
// keypad lives with the sales windows, which the other document layers do
// not link, and the program's start-up sets the hook to it.
#include <QString>

#include <functional>

class QAction;
class QWidget;
namespace kit {
class DataSet;
}

// Opens the keypad for a line: its product code and current quantity; on
// OK setquantity receives the counted total, on cancel nothing is called.
using tinputqtykeypad =
    std::function<void(const QString &productcode, const std::function<void(double)> &setquantity, double qty)>;
void setinputqtykeypad(tinputqtykeypad keypad);
const tinputqtykeypad &inputqtykeypad();

// The keypad for the current line of `lines`: the text of its product field
// and the value of its quantity field. On OK the line is put into edit, the
// quantity field takes the total and its entered-value rule runs (the check
// it makes of typed values does not), then `after`. False, and nothing
// shown, without a keypad, a line or an editable line set.
bool inputlineqty(kit::DataSet *lines, const QString &productfield, const QString &qtyfield,
                  const std::function<void()> &after = {});

// While the focus is in `grid` (or an editor of its cells), the key of
// `action`'s shortcut triggers the action even when another action of the
// window shares the key (the export/import of a line bar shares F10 with
// the keypad item): Qt would otherwise find the key ambiguous and run none.
void gridshortcutfirst(QWidget *grid, QAction *action);
