/*
 * Saves a widget's picture: the folder is created, a hidden top-level window is shown at 800 by
 * 600 or larger, and pending events run before the grab so layout and painting have caught up.
 */
#include "screenshot.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

namespace ztest {

void screenshot(QWidget *widget, const QString &name)
{
    const char *dir = std::getenv("ZOMREL_SCREENSHOTS");
    if (!dir || !*dir || !widget)
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    QWidget *top = widget->window();
    if (!top->isVisible()) {
        top->resize(top->size().expandedTo(QSize(800, 600)));
        top->show();
    }
    QApplication::processEvents();
    widget->grab().save(QString::fromLocal8Bit(dir) + '/' + name + ".png");
}

} // namespace ztest
