// Build tool: turns a text source of one language into its language file.
//   zomrel_makelang <source.txt> <target.lang>
#include "app/langfile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: zomrel_makelang <source.txt> <target.lang>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "zomrel_makelang: cannot read %s\n", argv[1]);
        return 1;
    }
    try {
        const tlangsource src = parselangsource(QString::fromUtf8(in.readAll()));
        const QString target = QString::fromLocal8Bit(argv[2]);
        const QString tmp = target + QStringLiteral(".tmp");
        writelanguagefile(tmp, src);
        QFile::remove(target);
        if (!QFile::rename(tmp, target)) {
            std::fprintf(stderr, "zomrel_makelang: cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "zomrel_makelang: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
