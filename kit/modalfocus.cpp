/*
 * Watches the events of the whole application and, after a dialog hides, activates a suitable
 * window if no other is active. The filter remembers the last activated window that is not a
 * dialog, and a hiding dialog queues a check that runs from the event loop. guardmodalfocus() does
 * nothing before the application object exists or when called again.
 */
#include "kit/modalfocus.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kit {

namespace {

bool isdialog(const QWidget *w) { return w->isModal() || qobject_cast<const QDialog *>(w); }

class ModalFocusGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WindowActivate && event->type() != QEvent::Hide)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            return false;
        if (event->type() == QEvent::WindowActivate) {
            if (!isdialog(w))
                lastwindow_ = w;
            return false;
        }
        if (!isdialog(w))
            return false;
        // The window it was opened over: its parent's, else the one last active.
        QPointer<QWidget> back = w->parentWidget() ? w->parentWidget()->window() : lastwindow_.data();
        // Guarded pointers, because the dialog or the window behind it may be deleted before the
        // queued check runs.
        QPointer<QWidget> gone(w);
        QTimer::singleShot(0, this, [back, gone] {
            // (the dialog itself may still count as active while it goes)
            QWidget *active = QApplication::activeWindow();
            if (active && active != gone && active->isVisible())
                return;
            // A modal dialog that is still open blocks the windows beneath it, so it goes before
            // back.
            QWidget *to = QApplication::activeModalWidget();
            if (!to || to == gone)
                to = back;
            if (to && to->isVisible())
                to->activateWindow();
        });
        return false;
    }

private:
    QPointer<QWidget> lastwindow_;
};

} // namespace

void guardmodalfocus()
{
    // One guard for the run, made with the application.
    const QString name = QStringLiteral("zomrel_modalfocus");
    if (!qApp || qApp->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *guard = new ModalFocusGuard(qApp);
    guard->setObjectName(name);
    qApp->installEventFilter(guard);
}

} // namespace kit
