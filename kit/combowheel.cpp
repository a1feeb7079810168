/*
 * Keeps the wheel from changing a closed combo box in a dialog by sending it to the widget around
 * the combo instead. One event filter on the application object sees events before their receivers
 * do.
 */
#include "kit/combowheel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QWheelEvent>

namespace kit {

namespace {

class ComboWheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w)
            return false;
        // The combo itself, or the line box of an editable one.
        auto *combo = qobject_cast<QComboBox *>(w);
        if (!combo)
            combo = qobject_cast<QComboBox *>(w->parentWidget());
        // An open list keeps its wheel: returning false lets the delivery go on.
        if (!combo || (combo->view() && combo->view()->isVisible()))
            return false;
        if (!qobject_cast<QDialog *>(combo->window()))
            return false;
        QWidget *holder = combo->parentWidget();
        if (!holder)
            return true;
        auto *wheel = static_cast<QWheelEvent *>(event);
        // An event's position is relative to its receiver, so it is converted to the holder's
        // coordinates.
        const QPointF at = w->mapTo(holder, wheel->position());
        QWheelEvent moved(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                          wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                          wheel->pointingDevice());
        QCoreApplication::sendEvent(holder, &moved);
        return true;
    }
};

} // namespace

void guardcombowheel()
{
    static ComboWheelGuard *guard = nullptr;
    // A call before the application object exists records nothing, so a later one can still
    // install the filter.
    if (guard || !qApp)
        return;
    guard = new ComboWheelGuard(qApp);
    qApp->installEventFilter(guard);
}

} // namespace kit
