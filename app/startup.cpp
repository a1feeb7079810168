#include "app/startup.h"

#include "kit/apppath.h"

#include <QFile>
#include <QTextStream>

QString readskinname()
{
    // A light reader of the one key needed before anything else exists.
    QFile f(kit::apppath() + QStringLiteral("config/config.sta"));
    if (!f.exists())
        return QStringLiteral("smooth-blue");
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("smooth-blue");
    QTextStream in(&f);
    bool insection = false;
    bool found = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith('[')) {
            insection = line.trimmed() == QLatin1String("[skintype]");
            found = found || insection;
            continue;
        }
        if (insection && line.startsWith(QLatin1String("value=")))
            return line.mid(6).trimmed().toLower();
    }
    return found ? QStringLiteral("smooth-blue") : QString();
}
