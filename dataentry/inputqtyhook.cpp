#include "dataentry/inputqtyhook.h"

#include "kit/db/dataset.h"
#include "kit/db/field.h"

#include <QAction>
#include <QPointer>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {
class tgridshortcut : public QObject {
public:
    tgridshortcut(QWidget *grid, QAction *action) : QObject(grid), action_(action) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        if (!action_ || action_->shortcut().isEmpty() ||
            QKeySequence(k->keyCombination()) != action_->shortcut())
            return false;
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept(); // the key comes as a key press instead of a shortcut
            return true;
        }
        if (action_->isEnabled())
            action_->trigger();
        return true;
    }

private:
    QPointer<QAction> action_;
};

tinputqtykeypad &keypadslot()
{
    static tinputqtykeypad keypad;
    return keypad;
}
} // namespace

void setinputqtykeypad(tinputqtykeypad keypad) { keypadslot() = std::move(keypad); }
const tinputqtykeypad &inputqtykeypad() { return keypadslot(); }

bool inputlineqty(kit::DataSet *lines, const QString &productfield, const QString &qtyfield,
                  const std::function<void()> &after)
{
    const tinputqtykeypad &keypad = keypadslot();
    if (!keypad || !lines || !lines->active() || lines->readOnly() || (lines->isEmpty() && !lines->editing()))
        return false;
    kit::Field *code = lines->findField(productfield);
    kit::Field *qty = lines->findField(qtyfield);
    if (!code || !qty || qty->readOnly())
        return false;
    keypad(code->asString(), [lines, qtyfield, after](double total) {
        if (!lines->active())
            return;
        if (!lines->editing())
            lines->edit();
        kit::Field *f = lines->findField(qtyfield);
        if (!lines->editing() || !f)
            return;
        f->setValue(total);
        if (f->ondataentered)
            f->ondataentered(*f);
        if (after)
            after();
    }, qty->asFloat());
    return true;
}

void gridshortcutfirst(QWidget *grid, QAction *action)
{
    if (grid && action)
        grid->installEventFilter(new tgridshortcut(grid, action));
}
