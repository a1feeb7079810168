#include "app/version.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zomrel"));
    QMainWindow w;
    w.setObjectName(QStringLiteral("mainfo"));
    w.setWindowTitle(programversiontext());
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
