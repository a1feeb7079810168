#include "screenshot.h"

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
    if (!widget->isVisible())
        widget->show();
    widget->grab().save(QString::fromLocal8Bit(dir) + '/' + name + ".png");
}

} // namespace ztest
